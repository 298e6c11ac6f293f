// mt6ctl verbs of the configuration as text: export a data file as YAML, import a text onto a
// data file through the editors' rules.

#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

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
    if (args.empty() || args.size() > 2 || (args[0].starts_with("--")))
        return usageError("export: usage: mt6ctl export FILE.dat [OUT|-]");
    mt6::Database db{};
    std::string message;
    if (!mt6::LoadImage(args[0], db, folderSettings(), message)) {
        std::cerr << message << "\n";
        return 1;
    }
    const std::string text = mt6::text::ExportText(db);
    if (args.size() == 1 || args[1] == "-") {
        std::cout << text;
        return 0;
    }
    std::string reason;
    if (!mt6::WriteFileSafely(args[1], text.data(), text.size(), &reason)) {
        std::cerr << mt6::FileErrorText(mt6::kCannotOpenFile, args[1], reason) << "\n";
        return 1;
    }
    return 0;
}

int cmdImport(const std::vector<std::string>& args) {
    const char* usage = "import: usage: mt6ctl import TEXT|- OUT.dat [--onto BASE.dat]";
    std::vector<std::string> files;
    std::string onto;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--onto" && i + 1 < args.size())
            onto = args[++i];
        else if (args[i].starts_with("--onto="))
            onto = args[i].substr(7);
        else if (args[i].starts_with("--"))
            return usageError("import: unknown option " + args[i]);
        else
            files.push_back(args[i]);
    }
    if (files.size() != 2 || (args.size() > 0 && args.back() == "--onto")) return usageError(usage);
    const std::string& source = files[0];
    const std::string& target = files[1];
    if (!mt6::CheckFileExt(target)) {
        std::cerr << mt6::kNeedDatExtension << "\n";
        return 1;
    }

    std::string text;
    if (source == "-") {
        if (!readStdin(text, mt6::text::kMaxTextBytes)) {
            std::cerr << "mt6ctl: cannot read standard input: " << std::strerror(errno) << "\n";
            return 1;
        }
    } else {
        std::vector<uint8_t> bytes;
        std::string reason;
        if (!mt6::ReadWholeFile(source, bytes, &reason, mt6::text::kMaxTextBytes + 1)) {
            std::cerr << mt6::FileErrorText(mt6::kCannotOpenFile, source, reason) << "\n";
            return 1;
        }
        text.assign(bytes.begin(), bytes.end());
    }
    const std::string name = source == "-" ? "<stdin>" : source;

    const mt6::Settings& settings = folderSettings();
    mt6::Database db = mt6::text::ClearedDatabase(mt6::text::TextIsBasic(text), settings);
    if (!onto.empty()) {
        std::string message;
        if (!mt6::LoadImage(onto, db, settings, message)) {
            std::cerr << message << "\n";
            return 1;
        }
    }
    const mt6::text::ImportResult r = mt6::text::ImportText(text, db, settings);
    if (!r.ok) {
        std::cerr << "mt6ctl: " << name << ": " << (r.path.empty() ? "" : r.path + ": ") << r.message << "\n";
        return 1;
    }
    for (const auto& w : r.warnings) std::cerr << "mt6ctl: " << name << ": warning: " << w << "\n";
    std::string message;
    if (!mt6::SaveImage(target, db, settings, message)) {
        std::cerr << message << "\n";
        return 1;
    }
    for (const auto& line : mt6::WarningsList(db)) std::cout << line << "\n";
    return 0;
}

const CtlRegistrar regExport({"export",
                              "  export FILE.dat [OUT|-]     the whole configuration as YAML text (standard\n"
                              "                              output without OUT)",
                              cmdExport});
const CtlRegistrar regImport(
    {"import",
     "  import TEXT|- OUT.dat [--onto BASE.dat]\n"
     "                              apply a YAML text through the editors' rules and\n"
     "                              write OUT.dat; keys the text leaves out keep\n"
     "                              BASE.dat's values (default: a cleared database)",
     cmdImport});

}  // namespace

}  // namespace mt6ctl
