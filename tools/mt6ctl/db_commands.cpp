// mt6ctl verbs on data files: new, repair, show, diff. They read and write exactly as the
// program's Clear Data, Open and Save do; show and diff can also list the bytes as stored.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "command.h"
#include "database/data_file.h"
#include "database/defaults.h"
#include "database/field_listing.h"
#include "database/safe_file.h"

namespace mt6ctl {

namespace {

// A data file as Open reads it; `raw`: the bytes as stored, only the size checked.
bool readDataFile(const std::string& path, bool raw, mt6::Database& db, std::string& line) {
    return raw ? ReadRawData(path, db, line) : LoadData(path, db, line);
}

// Save's writing of `db` to `path`, or to standard output for "-" (no .dat name to check).
int save(const std::string& path, mt6::Database& db) {
    std::string message;
    if (!IsStdio(path)) {
        if (mt6::SaveImage(path, db, folderSettings(), message)) return kDone;
        return Fail(BoxMessage(path, message));
    }
    if (db.gen.mode == 0) mt6::DefaultValues(db, folderSettings());
    std::string reason;
    if (!WriteOutput(path, db.bytes(), mt6::dbasesize, reason))
        return Fail(FileMessage(OutName(path), "", reason));
    return kDone;
}

int cmdNew(const std::vector<std::string>& args) {
    auto app =
        MakeApp("new", "Write a cleared database (Advanced, or Basic with --basic), as Clear Data does.");
    bool basic = false;
    std::string out;
    app->add_flag("--basic", basic, "a Basic database");
    AddArgument(*app, "OUT.dat", out, "the data file to write, - for standard output")->required();
    if (auto rc = Parse(*app, args)) return *rc;
    if (const std::string problem = OutputProblem(out, true); IsStdio(out) && !problem.empty())
        return Fail(FileMessage(OutName(out), "", problem));
    mt6::Database db{};
    db.gen.mode = basic ? 1 : 0;
    mt6::ClearDatabase(db, folderSettings(), false);
    return save(out, db);
}

int cmdRepair(const std::vector<std::string>& args) {
    auto app = MakeApp("repair", "Read a data file as Open does and write it as Save does.");
    std::string in, out;
    AddArgument(*app, "IN.dat", in, "the data file to read, - for standard input")->required();
    AddArgument(*app, "OUT.dat", out, "the data file to write, - for standard output")->required();
    if (auto rc = Parse(*app, args)) return *rc;
    if (const std::string problem = OutputProblem(out, true); IsStdio(out) && !problem.empty())
        return Fail(FileMessage(OutName(out), "", problem));
    mt6::Database db{};
    std::string line;
    if (!LoadData(in, db, line)) return Fail(line);
    return save(out, db);
}

int cmdShow(const std::vector<std::string>& args) {
    auto app = MakeApp("show", "List every field of a data file as Open reads it.");
    bool json = false, raw = false;
    std::string file;
    app->add_flag("--json", json, "as JSON");
    app->add_flag("--raw", raw, "the bytes as stored, unrepaired");
    AddArgument(*app, "FILE.dat", file, "the data file, - for standard input")->required();
    if (auto rc = Parse(*app, args)) return *rc;
    mt6::Database db{};
    std::string line;
    if (!readDataFile(file, raw, db, line)) return Fail(line);
    const auto fields = mt6::ListFields(db);
    std::cout << (json ? mt6::FieldsJson(fields) : mt6::FieldsText(fields));
    return kDone;
}

int cmdDiff(const std::vector<std::string>& args) {
    auto app = MakeApp("diff",
                       "List the fields that differ between two data files, read as Open reads them.\n"
                       "Exit status: 0 the same, 1 they differ, 2 trouble (a file that cannot be read).");
    bool raw = false;
    std::string a, b;
    app->add_flag("--raw", raw, "the bytes as stored, unrepaired");
    AddArgument(*app, "A.dat", a, "the first data file, - for standard input")->required();
    AddArgument(*app, "B.dat", b, "the second data file, - for standard input")->required();
    if (auto rc = Parse(*app, args)) return *rc;
    if (IsStdio(a) && IsStdio(b)) return UsageError("diff", "only one side can be standard input");
    mt6::Database da{}, db{};
    std::string line;
    if (!readDataFile(a, raw, da, line) || !readDataFile(b, raw, db, line)) return Fail(line, kUsage);
    const auto lines = mt6::DiffFields(mt6::ListFields(da), mt6::ListFields(db));
    for (const auto& l : lines) std::cout << l << "\n";
    return lines.empty() ? 0 : 1;
}

const CtlRegistrar regNew({"new", "write a cleared database (Advanced, or Basic)", cmdNew});
const CtlRegistrar regRepair({"repair", "read a data file as Open does, write it as Save does", cmdRepair});
const CtlRegistrar regShow({"show", "list every field of a data file as Open reads it", cmdShow});
const CtlRegistrar regDiff({"diff", "list the fields that differ between two data files", cmdDiff});

}  // namespace

}  // namespace mt6ctl
