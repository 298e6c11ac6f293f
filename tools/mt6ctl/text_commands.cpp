// mt6ctl verbs of the configuration as text: export a data file as YAML, import a text onto a
// data file through the editors' rules.

#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "command.h"
#include "database/data_file.h"
#include "database/safe_file.h"
#include "summary/warnings.h"
#include "text/text_format.h"

namespace mt6ctl {

namespace {

// Standard input, never more than `limit` bytes; false on a read error.
bool readStdin(std::string& out, std::size_t limit) {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(0, buf, sizeof buf);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out.append(buf, std::size_t(n));
        if (out.size() > limit) return true;
    }
}

int cmdExport(const std::vector<std::string>& args) {
    auto app = MakeApp("export", "The whole configuration of a data file as YAML text.");
    std::string file, out = "-";
    AddArgument(*app, "FILE.dat", file, "the data file, - for standard input")->required();
    AddArgument(*app, "OUT", out, "the text file to write (default -, standard output)");
    if (auto rc = Parse(*app, args)) return *rc;
    if (const std::string problem = OutputProblem(out, false); !problem.empty())
        return Fail(FileMessage(OutName(out), mt6::kCannotOpenFile, problem));
    mt6::Database db{};
    std::string line;
    if (!LoadData(file, db, line)) return Fail(line);
    const std::string text = mt6::text::ExportText(db);
    std::string reason;
    if (!WriteOutput(out, text.data(), text.size(), reason))
        return Fail(FileMessage(OutName(out), mt6::kCannotOpenFile, reason));
    return kDone;
}

int cmdImport(const std::vector<std::string>& args) {
    auto app = MakeApp("import",
                       "Apply a YAML text through the editors' rules and write OUT.dat; keys the text\n"
                       "leaves out keep BASE.dat's values (default: a cleared database).");
    std::string source, target, onto;
    AddArgument(*app, "TEXT", source, "the text, - for standard input")->required();
    AddArgument(*app, "OUT.dat", target, "the data file to write")->required();
    app->add_option("--onto", onto, "the data file whose values the text changes")->type_name("BASE.dat");
    if (auto rc = Parse(*app, args)) return *rc;
    if (!mt6::CheckFileExt(target)) return Fail(FileMessage(target, mt6::kNeedDatExtension, ""));

    std::string text;
    if (IsStdio(source)) {
        if (!readStdin(text, mt6::text::kMaxTextBytes))
            return Fail(FileMessage(source, "", std::string("cannot read: ") + std::strerror(errno)));
    } else {
        std::vector<uint8_t> bytes;
        std::string reason;
        if (!mt6::ReadWholeFile(source, bytes, &reason, mt6::text::kMaxTextBytes + 1))
            return Fail(FileMessage(source, mt6::kCannotOpenFile, reason));
        text.assign(bytes.begin(), bytes.end());
    }
    const std::string name = IsStdio(source) ? "<stdin>" : source;

    const mt6::Settings& settings = folderSettings();
    mt6::Database db = mt6::text::ClearedDatabase(mt6::text::TextIsBasic(text), settings);
    std::string line;
    if (!onto.empty() && !LoadData(onto, db, line)) return Fail(line);
    const mt6::text::ImportResult r = mt6::text::ImportText(text, db, settings);
    if (!r.ok) return Fail(name + ": " + (r.path.empty() ? "" : r.path + ": ") + r.message);
    for (const auto& w : r.warnings) std::cerr << "mt6ctl: " << name << ": warning: " << w << "\n";
    std::string message;
    if (!mt6::SaveImage(target, db, settings, message)) return Fail(BoxMessage(target, message));
    for (const auto& l : mt6::WarningsList(db)) std::cout << l << "\n";
    return kDone;
}

const CtlRegistrar regExport({"export", "the whole configuration as YAML text", cmdExport});
const CtlRegistrar regImport({"import", "apply a YAML text through the editors' rules, write a data file",
                              cmdImport});

}  // namespace

}  // namespace mt6ctl
