// mt6ctl verbs on data files: new, repair, show, diff. They read and write exactly as the
// program's Clear Data, Open and Save do.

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

// Reports a failure on stderr as exit code 1, for verbs that work on whole data files. They follow
// two paths: new and repair go through SaveImage, and repair through LoadImage as well, so their
// data is treated as the program treats it, while show and diff copy the raw bytes into a database
// and only list its fields. Settings are needed on the first path alone. Argument errors are
// returned before a file is opened.
int fail(const std::string& message) {
    std::cerr << message << "\n";
    return 1;
}

// A file as it is, only the size checked (show and diff must not repair what they look at).
bool readAsItIs(const std::string& path, mt6::Database& db, std::string& message) {
    std::vector<uint8_t> bytes;
    std::string reason;
    // The limit is one byte more than a valid file, so a longer one cannot come out cut to exactly
    // the right size and pass the check below.
    if (!mt6::ReadWholeFile(path, bytes, &reason, mt6::dbasesize + 1)) {
        message = mt6::FileErrorText(mt6::kCannotOpenFile, path, reason);
        return false;
    }
    if (bytes.size() != mt6::dbasesize) {
        message = mt6::kWrongSize;
        return false;
    }
    // Relies on the size check: the copy itself has no bound, and a longer vector would run past
    // the end of db.
    std::copy(bytes.begin(), bytes.end(), db.bytes());
    return true;
}

// The one option a verb knows, then exactly one file name. 0, or the usage error's exit code.
int flagAndFile(const std::vector<std::string>& args, const std::string& verb, const std::string& flag,
                const std::string& usage, bool& flagSet, std::string& file) {
    std::vector<std::string> files;
    for (const auto& a : args) {
        // The flag may stand before or after the file name, and giving it twice does no harm.
        if (a == flag)
            flagSet = true;
        else if (a.starts_with("--"))
            return usageError(verb + ": unknown option " + a);
        else
            files.push_back(a);
    }
    if (files.size() != 1) return usageError(verb + ": usage: " + usage);
    // Set only on success. Callers return any result other than 0 as it is, so file is never used
    // after an error.
    file = files[0];
    return 0;
}

int cmdNew(const std::vector<std::string>& args) {
    bool basic = false;
    std::string file;
    if (int rc = flagAndFile(args, "new", "--basic", "mt6ctl new [--basic] OUT.dat", basic, file)) return rc;
    const mt6::Settings settings = folderSettings();
    mt6::Database db{};
    // The mode is put in before the clear, 1 for Basic and 0 for Advanced, so that ClearDatabase
    // is handed a database that already has it.
    db.gen.mode = basic ? 1 : 0;
    mt6::ClearDatabase(db, settings, false);
    std::string message;
    if (!mt6::SaveImage(file, db, settings, message)) return fail(message);
    return 0;
}

int cmdRepair(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0].starts_with("--") || args[1].starts_with("--"))
        return usageError("repair: usage: mt6ctl repair IN.dat OUT.dat");
    const mt6::Settings settings = folderSettings();
    mt6::Database db{};
    std::string message;
    // The repair is whatever loading and saving do to the data; nothing is changed in between. A
    // failed load returns before the output is written.
    if (!mt6::LoadImage(args[0], db, settings, message)) return fail(message);
    if (!mt6::SaveImage(args[1], db, settings, message)) return fail(message);
    return 0;
}

int cmdShow(const std::vector<std::string>& args) {
    bool json = false;
    std::string file;
    if (int rc = flagAndFile(args, "show", "--json", "mt6ctl show [--json] FILE.dat", json, file)) return rc;
    mt6::Database db{};
    std::string message;
    // Goes round LoadImage on purpose, so the listing shows the stored values.
    if (!readAsItIs(file, db, message)) return fail(message);
    const auto fields = mt6::ListFields(db);
    std::cout << (json ? mt6::FieldsJson(fields) : mt6::FieldsText(fields));
    return 0;
}

int cmdDiff(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0].starts_with("--") || args[1].starts_with("--"))
        return usageError("diff: usage: mt6ctl diff A.dat B.dat");
    mt6::Database a{}, b{};
    std::string message;
    // The files are read in turn, and the first that fails ends the verb with its message alone.
    if (!readAsItIs(args[0], a, message)) return fail(message);
    if (!readAsItIs(args[1], b, message)) return fail(message);
    const auto lines = mt6::DiffFields(mt6::ListFields(a), mt6::ListFields(b));
    for (const auto& l : lines) std::cout << l << "\n";
    // Exit code 1 stands both for differences and for an unreadable file; a script can tell them
    // apart by stderr, as differences go to stdout.
    return lines.empty() ? 0 : 1;
}

const CtlRegistrar regNew({"new",
                           "  new [--basic] OUT.dat       write a cleared database (Advanced, or Basic)",
                           cmdNew});
const CtlRegistrar regRepair(
    {"repair", "  repair IN.dat OUT.dat       read a data file as Open does, write it as Save does",
     cmdRepair});
const CtlRegistrar regShow({"show", "  show [--json] FILE.dat      list every field of a data file",
                            cmdShow});
const CtlRegistrar regDiff({"diff",
                            "  diff A.dat B.dat            list the fields that differ (exit 1 when any do)",
                            cmdDiff});

}  // namespace

}  // namespace mt6ctl
