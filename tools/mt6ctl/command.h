#pragma once
// mt6ctl's verbs. Each source file registers its own with a static CtlRegistrar, so that a
// new verb needs no edit elsewhere.

#include <string>
#include <vector>

#include "database/settings.h"

class QGuiApplication;

namespace mt6ctl {

// Exit codes: 0 success, 1 failure (message on stderr), 2 usage error.
using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
    std::string name;   // first word on the command line
    std::string usage;  // one or more lines shown by "mt6ctl help"
    CommandFn run;
    // Draws on some paths (prints to PDF): gets no application object, and makes the one it
    // draws with by PaintingApplication() on those paths only.
    bool needsGui = false;
};

std::vector<Command>& registry();

// The GUI application a verb draws with, made on first use on the offscreen platform whatever
// the environment says: mt6ctl never needs a display.
QGuiApplication& PaintingApplication();

struct CtlRegistrar {
    explicit CtlRegistrar(Command c) { registry().push_back(std::move(c)); }
};

int usageError(const std::string& message);

// ./mt6.ini, read once as the program reads it at start-up; what could not be used in it has
// been said on stderr before the verb runs.
const mt6::Settings& folderSettings();

}  // namespace mt6ctl
