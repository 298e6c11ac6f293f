// mt6ctl lines: a list window's lines as it paints them, one a line, for scripts and for
// comparing configurations.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "command.h"
#include "database/data_file.h"
#include "editors/hardware_points/hardware_editor.h"
#include "lines.h"

namespace mt6ctl {

std::vector<LinesKind>& linesKinds() {
    static std::vector<LinesKind> kinds;
    return kinds;
}

namespace {

std::string usage() {
    std::string names;
    for (const auto& k : linesKinds()) names += (names.empty() ? "" : "|") + k.name + (k.takesLetter ? " A..F" : "");
    return "lines " + names + " FILE.dat";
}

int runLines(const std::vector<std::string>& args) {
    const auto kind = std::find_if(linesKinds().begin(), linesKinds().end(),
                                   [&](const LinesKind& k) { return !args.empty() && k.name == args[0]; });
    if (kind == linesKinds().end()) return usageError("lines: usage: " + usage());
    int letter = -1;
    std::size_t file = 1;
    if (kind->takesLetter) {
        if (args.size() < 2 || args[1].size() != 1 || std::toupper(args[1][0]) < 'A' || std::toupper(args[1][0]) > 'F')
            return usageError("lines: usage: " + usage());
        letter = std::toupper(args[1][0]) - 'A';
        file = 2;
    }
    if (args.size() != file + 1) return usageError("lines: usage: " + usage());

    // As Open reads it, so that the lines are those the window shows for this file.
    mt6::Database db{};
    std::string message;
    if (!mt6::LoadImage(args[file], db, folderSettings(), message)) {
        std::cerr << message << "\n";
        return 1;
    }
    std::vector<std::string> lines;
    std::string error;
    if (!kind->build(db, letter, lines, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    for (const auto& line : lines) std::cout << line << "\n";
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "lines: cannot write the output\n";
        return 1;
    }
    return 0;
}

const CtlRegistrar reg({"lines", "lines KIND [A..F] FILE.dat\n    a list window's lines as it paints them; \"mt6ctl lines\" names the kinds",
                        runLines});

bool hardwareLines(const mt6::Database& db, bool outputs, std::vector<std::string>& lines, std::string& error) {
    if (mt6::HardwareCorrupt(db)) {
        error = "The hardware portion of the database is corrupt";
        return false;
    }
    for (const auto& l : mt6::HardwareLines(db, outputs)) lines.push_back(l.text);
    return true;
}

const LinesRegistrar inputs({"inputs", false, [](const mt6::Database& db, int, auto& lines, auto& error) {
                                 return hardwareLines(db, false, lines, error);
                             }});
const LinesRegistrar outputs({"outputs", false, [](const mt6::Database& db, int, auto& lines, auto& error) {
                                  return hardwareLines(db, true, lines, error);
                              }});

}  // namespace

}  // namespace mt6ctl
