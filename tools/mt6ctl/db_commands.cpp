// mt6ctl verbs on data files: new, repair, show, diff. They read and write exactly as the
// program's Clear Data, Open and Save do; show and diff can also list the bytes as stored.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "command.h"
#include "database/data_file.h"
#include "database/defaults.h"
#include "database/field_listing.h"
#include "database/safe_file.h"

namespace mt6ctl {

namespace {

int fail(const std::string& message) {
    std::cerr << message << "\n";
    return 1;
}

// A data file as Open reads it; `raw`: the bytes as stored, only the size checked.
bool readDataFile(const std::string& path, bool raw, mt6::Database& db, std::string& message) {
    if (!raw) return mt6::LoadImage(path, db, folderSettings(), message);
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!mt6::ReadWholeFile(path, bytes, &reason, mt6::dbasesize + 1)) {
        message = mt6::FileErrorText(mt6::kCannotOpenFile, path, reason);
        return false;
    }
    if (bytes.size() != mt6::dbasesize) {
        message = mt6::kWrongSize;
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), db.bytes());
    return true;
}

// The options a verb knows, then `count` file names. 0, or the usage error's exit code.
int flagsAndFiles(const std::vector<std::string>& args, const std::string& verb,
                  const std::vector<std::pair<std::string, bool*>>& flags, std::size_t count,
                  const std::string& usage, std::vector<std::string>& files) {
    for (const auto& a : args) {
        auto flag = std::find_if(flags.begin(), flags.end(), [&](const auto& f) { return f.first == a; });
        if (flag != flags.end())
            *flag->second = true;
        else if (a.starts_with("--"))
            return usageError(verb + ": unknown option " + a);
        else
            files.push_back(a);
    }
    if (files.size() != count) return usageError(verb + ": usage: " + usage);
    return 0;
}

int cmdNew(const std::vector<std::string>& args) {
    bool basic = false;
    std::vector<std::string> files;
    if (int rc = flagsAndFiles(args, "new", {{"--basic", &basic}}, 1, "mt6ctl new [--basic] OUT.dat", files))
        return rc;
    const mt6::Settings settings = folderSettings();
    mt6::Database db{};
    db.gen.mode = basic ? 1 : 0;
    mt6::ClearDatabase(db, settings, false);
    std::string message;
    if (!mt6::SaveImage(files[0], db, settings, message)) return fail(message);
    return 0;
}

int cmdRepair(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0].starts_with("--") || args[1].starts_with("--"))
        return usageError("repair: usage: mt6ctl repair IN.dat OUT.dat");
    const mt6::Settings settings = folderSettings();
    mt6::Database db{};
    std::string message;
    if (!mt6::LoadImage(args[0], db, settings, message)) return fail(message);
    if (!mt6::SaveImage(args[1], db, settings, message)) return fail(message);
    return 0;
}

int cmdShow(const std::vector<std::string>& args) {
    bool json = false, raw = false;
    std::vector<std::string> files;
    if (int rc = flagsAndFiles(args, "show", {{"--json", &json}, {"--raw", &raw}}, 1,
                               "mt6ctl show [--json] [--raw] FILE.dat", files))
        return rc;
    mt6::Database db{};
    std::string message;
    if (!readDataFile(files[0], raw, db, message)) return fail(message);
    const auto fields = mt6::ListFields(db);
    std::cout << (json ? mt6::FieldsJson(fields) : mt6::FieldsText(fields));
    return 0;
}

int cmdDiff(const std::vector<std::string>& args) {
    bool raw = false;
    std::vector<std::string> files;
    if (int rc = flagsAndFiles(args, "diff", {{"--raw", &raw}}, 2, "mt6ctl diff [--raw] A.dat B.dat", files))
        return rc;
    mt6::Database a{}, b{};
    std::string message;
    if (!readDataFile(files[0], raw, a, message)) return fail(message);
    if (!readDataFile(files[1], raw, b, message)) return fail(message);
    const auto lines = mt6::DiffFields(mt6::ListFields(a), mt6::ListFields(b));
    for (const auto& l : lines) std::cout << l << "\n";
    return lines.empty() ? 0 : 1;
}

const CtlRegistrar regNew({"new",
                           "  new [--basic] OUT.dat       write a cleared database (Advanced, or Basic)",
                           cmdNew});
const CtlRegistrar regRepair(
    {"repair", "  repair IN.dat OUT.dat       read a data file as Open does, write it as Save does",
     cmdRepair});
const CtlRegistrar regShow({"show",
                            "  show [--json] [--raw] FILE.dat\n"
                            "                              list every field of a data file as Open reads it\n"
                            "                              (--raw: the bytes as stored, unrepaired)",
                            cmdShow});
const CtlRegistrar regDiff(
    {"diff",
     "  diff [--raw] A.dat B.dat    list the fields that differ, read as Open reads them\n"
     "                              (exit 1 when any do; --raw: the bytes as stored)",
     cmdDiff});

}  // namespace

}  // namespace mt6ctl
