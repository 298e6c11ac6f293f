// mt6ctl: the programmer's functions for scripts and for checking files without a display.

#include <QGuiApplication>
#include <algorithm>
#include <memory>
#include <iostream>

#include "command.h"

namespace mt6ctl {

std::vector<Command>& registry() {
    static std::vector<Command> commands;
    return commands;
}

int usageError(const std::string& message) {
    std::cerr << "mt6ctl: " << message << "\n(run \"mt6ctl help\" for the list of commands)\n";
    return 2;
}

static void printHelp(std::ostream& out) {
    auto cmds = registry();
    std::sort(cmds.begin(), cmds.end(), [](auto& a, auto& b) { return a.name < b.name; });
    out << "usage: mt6ctl COMMAND [ARGS...]\n\ncommands:\n";
    for (auto& c : cmds) out << c.usage << "\n";
}

}  // namespace mt6ctl

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        mt6ctl::printHelp(std::cerr);
        return 2;
    }
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        mt6ctl::printHelp(std::cout);
        return 0;
    }
    for (auto& c : mt6ctl::registry()) {
        if (c.name != args[0]) continue;
        std::unique_ptr<QCoreApplication> app;
        if (c.needsGui) {
            // Drawing text needs a GUI application; mt6ctl never shows a window.
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QGuiApplication>(argc, argv);
        } else {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        return c.run({args.begin() + 1, args.end()});
    }
    return mt6ctl::usageError("unknown command \"" + args[0] + "\"");
}
