#pragma once
// The list kinds of `mt6ctl lines`. Each file that adds a kind registers it with a static
// LinesRegistrar, so that a new list needs no edit elsewhere.

#include <functional>
#include <string>
#include <vector>

#include "database/records.h"

namespace mt6ctl {

struct LinesKind {
    std::string name;          // the word after "lines": "inputs", "points", "directory" ...
    bool takesLetter = false;  // "directory A" .. "directory F"
    // The lines of a loaded database (letter is 0 to 5 when takesLetter); false with a message
    // when the data cannot be shown.
    std::function<bool(const mt6::Database& db, int letter, std::vector<std::string>& lines,
                       std::string& error)>
        build;
};

std::vector<LinesKind>& linesKinds();

struct LinesRegistrar {
    explicit LinesRegistrar(LinesKind k) { linesKinds().push_back(std::move(k)); }
};

}  // namespace mt6ctl
