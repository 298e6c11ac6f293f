#pragma once
// mt6sim's roles (unit, cell, ...). Each registers itself with a static SimRegistrar.

#include <string>
#include <vector>

namespace mt6sim {

using RoleFn = int (*)(const std::vector<std::string>& args);

struct Role {
    std::string name;
    std::string usage;
    RoleFn run;
};

std::vector<Role>& roles();

struct SimRegistrar {
    explicit SimRegistrar(Role r) { roles().push_back(std::move(r)); }
};

}  // namespace mt6sim
