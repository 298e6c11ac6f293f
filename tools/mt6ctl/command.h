#pragma once
// mt6ctl's verbs. Each source file registers its own with a static CtlRegistrar, so that a
// new verb needs no edit elsewhere.

#include <string>
#include <vector>

#include "database/settings.h"

namespace mt6ctl {

// The words after the verb; returns the exit status (cli.h: done, failed, usage).
using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
    std::string name;     // first word on the command line
    std::string summary;  // one line in "mt6ctl --help"; the verb's own --help says the rest
    CommandFn run;
};

std::vector<Command>& registry();

struct CtlRegistrar {
    explicit CtlRegistrar(Command c) { registry().push_back(std::move(c)); }
};

// ./mt6.ini, read once as the program reads it at start-up; what could not be used in it has
// been said on stderr before the verb runs.
const mt6::Settings& folderSettings();

}  // namespace mt6ctl
