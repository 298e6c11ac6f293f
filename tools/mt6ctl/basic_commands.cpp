// mt6ctl verbs of Basic mode: check-basic lists what keeps a data file from Basic mode, as the
// mode command's incompatibility dialog would; convert-basic converts as "Convert All" does,
// without the wizard.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "basic/basic_check.h"
#include "basic/basic_mode.h"
#include "command.h"
#include "database/data_file.h"
#include "database/ui/settings_file.h"

namespace mt6ctl {

namespace {

int fail(const std::string& message) {
    std::cerr << message << "\n";
    return 1;
}

int cmdCheckBasic(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].starts_with("--"))
        return usageError("check-basic: usage: mt6ctl check-basic FILE.dat");
    mt6::Session s;
    s.settings = mt6::LoadSettings(std::filesystem::current_path().string());
    std::string message;
    if (!mt6::LoadImage(args[0], s.db, s.settings, message)) return fail(message);
    mt6::Problems problems;
    problems.mask = mt6::CheckForSimple(s.db, problems);
    const bool fits = problems.mask == 0;
    for (const auto& row : mt6::IncompatibleRows(s.db, problems, mt6::WarningCaller::ModeCommand))
        std::cout << row.text << "\n";
    return fits ? 0 : 1;
}

int cmdConvertBasic(const std::vector<std::string>& args) {
    bool keep = false;
    std::vector<std::string> files;
    for (const auto& a : args) {
        if (a == "--keep-directories")
            keep = true;
        else if (a.starts_with("--"))
            return usageError("convert-basic: unknown option " + a);
        else
            files.push_back(a);
    }
    if (files.size() != 2)
        return usageError("convert-basic: usage: mt6ctl convert-basic IN.dat OUT.dat [--keep-directories]");
    mt6::Session s;
    s.settings = mt6::LoadSettings(std::filesystem::current_path().string());
    std::string message;
    if (!mt6::LoadImage(files[0], s.db, s.settings, message)) return fail(message);
    mt6::ConvertToBasic(s, keep);
    if (!mt6::SaveImage(files[1], s.db, s.settings, message)) return fail(message);
    return 0;
}

const CtlRegistrar regCheck(
    {"check-basic",
     "  check-basic FILE.dat        list what does not fit Basic mode: exit 1 when anything does\n"
     "                              not, a command other than Dial or Voice in any directory\n"
     "                              included (even in A or B); the warning row about A or B\n"
     "                              holding phone numbers alone leaves the exit status 0",
     cmdCheckBasic});
const CtlRegistrar regConvert(
    {"convert-basic",
     "  convert-basic IN.dat OUT.dat [--keep-directories]\n"
     "                              convert to a default Basic database as \"Convert All\" does\n"
     "                              (or \"Directories Stay Unchanged\"), written as Save writes it",
     cmdConvertBasic});

}  // namespace

}  // namespace mt6ctl
