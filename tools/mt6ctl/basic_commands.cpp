// mt6ctl verbs of Basic mode: check-basic lists what keeps a data file from Basic mode, as the
// mode command's incompatibility dialog would; convert-basic converts as "Convert All" does,
// without the wizard.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "basic/basic_check.h"
#include "basic/basic_mode.h"
#include "cli.h"
#include "command.h"
#include "database/data_file.h"
#include "database/ui/settings_file.h"

namespace mt6ctl {

namespace {

int cmdCheckBasic(const std::vector<std::string>& args) {
    auto app = MakeApp("check-basic",
                       "List what keeps a data file from Basic mode, as the mode command's dialog would:\n"
                       "a command other than Dial or Voice in any directory included (even in A or B);\n"
                       "the warning row about A or B holding phone numbers alone leaves the status 0.\n"
                       "Exit status: 0 it fits, 1 it does not fit, 2 trouble (a file that cannot be read).");
    std::string file;
    AddArgument(*app, "FILE.dat", file, "the data file, - for standard input")->required();
    if (auto rc = Parse(*app, args)) return *rc;
    mt6::Session s;
    s.settings = folderSettings();
    std::string line;
    if (!LoadData(file, s.db, line)) return Fail(line, kUsage);
    mt6::Problems problems;
    problems.mask = mt6::CheckForSimple(s.db, problems);
    const bool fits = problems.mask == 0;
    for (const auto& row : mt6::IncompatibleRows(s.db, problems, mt6::WarningCaller::ModeCommand))
        std::cout << row.text << "\n";
    return fits ? 0 : 1;
}

int cmdConvertBasic(const std::vector<std::string>& args) {
    auto app = MakeApp("convert-basic",
                       "Convert a data file to a default Basic database as \"Convert All\" does (or\n"
                       "\"Directories Stay Unchanged\"), written as Save writes it.");
    bool keep = false;
    std::string in, out;
    AddArgument(*app, "IN.dat", in, "the data file to read, - for standard input")->required();
    AddArgument(*app, "OUT.dat", out, "the data file to write, - for standard output")->required();
    app->add_flag("--keep-directories", keep, "the directories stay unchanged");
    if (auto rc = Parse(*app, args)) return *rc;
    if (const std::string problem = OutputProblem(out, true); !problem.empty())
        return Fail(FileMessage(OutName(out), "", problem));
    mt6::Session s;
    s.settings = folderSettings();
    std::string line;
    if (!LoadData(in, s.db, line)) return Fail(line);
    mt6::ConvertToBasic(s, keep);
    std::string message;
    if (IsStdio(out)) {
        // A Basic image is written as it is, as Save writes one.
        std::string reason;
        if (!WriteOutput(out, s.db.bytes(), mt6::dbasesize, reason))
            return Fail(FileMessage(OutName(out), "", reason));
        return kDone;
    }
    if (!mt6::SaveImage(out, s.db, s.settings, message)) return Fail(BoxMessage(out, message));
    return kDone;
}

const CtlRegistrar regCheck({"check-basic",
                             "list what does not fit Basic mode (exit 1 when anything does not)",
                             cmdCheckBasic});
const CtlRegistrar regConvert({"convert-basic", "convert to a default Basic database as \"Convert All\" does",
                               cmdConvertBasic});

}  // namespace

}  // namespace mt6ctl
