#pragma once
// mt6ctl's verbs. Each source file registers its own with a static CtlRegistrar, so that a
// new verb needs no edit elsewhere.

#include <string>
#include <vector>

#include "database/settings.h"

namespace mt6ctl {

// Exit codes: 0 success, 1 failure (message on stderr), 2 usage error.
using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
    std::string name;   // first word on the command line
    std::string usage;  // one or more lines shown by "mt6ctl help"
    CommandFn run;
    bool needsGui = false;  // draws (e.g. prints to PDF): runs under a GUI application
};

std::vector<Command>& registry();

struct CtlRegistrar {
    explicit CtlRegistrar(Command c) { registry().push_back(std::move(c)); }
};

int usageError(const std::string& message);

// ./mt6.ini, read once as the program reads it at start-up; what could not be used in it has
// been said on stderr before the verb runs.
const mt6::Settings& folderSettings();

}  // namespace mt6ctl
