// mt6ctl lines: a list window's lines as it paints them, one a line, for scripts and for
// comparing configurations.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "command.h"
#include "database/data_file.h"
#include "editors/hardware/hardware_editor.h"
#include "lines.h"

namespace mt6ctl {

// Holds the table of list kinds and serves it to the verb that prints them. The table is a static
// inside the function, so it exists as soon as the first registrar calls in, whatever order the
// source files are initialised in. runLines looks up the kind by name, loads the file unrepaired,
// lets the kind's build function fill the lines and prints them. The hardware lists, inputs and
// outputs, are registered here too.
std::vector<LinesKind>& linesKinds() {
    static std::vector<LinesKind> kinds;
    return kinds;
}

namespace {

std::string kindNames() {
    std::string names;
    for (const auto& k : linesKinds())
        names += (names.empty() ? "" : ", ") + k.name + (k.takesLetter ? " A..F" : "");
    return names;
}

int runLines(const std::vector<std::string>& args) {
    auto app =
        MakeApp("lines", "A list window's lines as it paints them, one a line.\nKINDS: " + kindNames() + ".");
    std::string kindName;
    std::vector<std::string> rest;
    AddArgument(*app, "KIND", kindName, "the list window")->required();
    app->add_option("ARGS", rest,
                    "A..F for the kinds that take a letter, then FILE.dat (- for standard input)")
        ->type_name("[A..F] FILE.dat")
        ->required();
    if (auto rc = Parse(*app, args)) return *rc;
    const auto kind = std::find_if(linesKinds().begin(), linesKinds().end(),
                                   [&](const LinesKind& k) { return k.name == kindName; });
    if (kind == linesKinds().end())
        return UsageError("lines", "unknown kind \"" + kindName + "\" (kinds: " + kindNames() + ")");
    int letter = -1;
    if (kind->takesLetter) {
        if (rest.size() != 2 || rest[0].size() != 1 || std::toupper(rest[0][0]) < 'A' ||
            std::toupper(rest[0][0]) > 'F')
            return UsageError("lines", kindName + " takes a letter A..F, then FILE.dat");
        letter = std::toupper(rest[0][0]) - 'A';
        rest.erase(rest.begin());
    }
    if (rest.size() != 1) return UsageError("lines", kindName + " takes one FILE.dat");

    // As Open reads it, so that the lines are those the window shows for this file.
    mt6::Database db{};
    std::string line;
    if (!LoadData(rest[0], db, line)) return Fail(line);
    std::vector<std::string> lines;
    std::string error;
    if (!kind->build(db, letter, lines, error)) return Fail(FileMessage(rest[0], error, ""));
    for (const auto& l : lines) std::cout << l << "\n";
    return kDone;
}

const CtlRegistrar reg({"lines", "a list window's lines as it paints them", runLines});

bool hardwareLines(const mt6::Database& db, bool outputs, std::vector<std::string>& lines,
                   std::string& error) {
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
