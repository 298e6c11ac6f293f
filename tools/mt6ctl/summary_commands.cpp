// mt6ctl verbs of the summary: the warnings list and the summary pages, as text or printed to
// a PDF exactly as the summary window's Print prints them.

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli.h"
#include "command.h"
#include "database/data_file.h"
#include "database/safe_file.h"
#include "module.h"
#include "summary/summary_pager.h"
#include "summary/warnings.h"
#include "summary_pdf.h"

namespace mt6ctl {

namespace {

namespace fs = std::filesystem;
using mt6::SummaryCategory;

int cmdWarnings(const std::vector<std::string>& args) {
    auto app = MakeApp("warnings", "List the configuration warnings of a data file, one a line.");
    std::string file;
    AddArgument(*app, "FILE.dat", file, "the data file, - for standard input")->required();
    if (auto rc = Parse(*app, args)) return *rc;
    mt6::Database db{};
    std::string line;
    if (!LoadData(file, db, line)) return Fail(line);
    for (const auto& l : mt6::WarningsList(db)) std::cout << l << "\n";
    return kDone;
}

// Built on the first call. The same words are spelled out in the usage text of cmdSummary and in
// the registered help, so a new category has to be added in all three.
const std::map<std::string, SummaryCategory>& categories() {
    static const std::map<std::string, SummaryCategory> names = {
        {"all", SummaryCategory::All},           {"hardware", SummaryCategory::Hardware},
        {"groups", SummaryCategory::Groups},     {"general", SummaryCategory::General},
        {"points", SummaryCategory::Points},     {"directories", SummaryCategory::Directories},
        {"warnings", SummaryCategory::Warnings}, {"alarms", SummaryCategory::Alarms},
        {"outputs", SummaryCategory::Outputs},   {"basic-general", SummaryCategory::BasicGeneral},
    };
    return names;
}

// The PDF writer's module.
Mt6ctlSummaryPdfFn LoadPdfWriter(std::string& why) {
    if (void* handle = OpenModule("mt6ctl-pdf.so", why)) {
        if (void* fn = ::dlsym(handle, kSummaryPdfSymbol)) return reinterpret_cast<Mt6ctlSummaryPdfFn>(fn);
        why = ::dlerror();
        return nullptr;
    }
    if (why.empty()) why = "the PDF writer mt6ctl-pdf.so is not installed beside mt6ctl";
    return nullptr;
}

// The PDF for "-": written in a scratch folder of its own, then copied to standard output.
int PdfToStdout(Mt6ctlSummaryPdfFn write, const mt6::Database& db, SummaryCategory category) {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string scratch = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/mt6ctl-XXXXXX";
    if (!::mkdtemp(scratch.data()))
        return Fail(FileMessage("standard output", "",
                                std::string("cannot make a scratch folder: ") + std::strerror(errno)));
    const std::string file = scratch + "/summary.pdf";
    std::string error, reason;
    std::vector<uint8_t> bytes;
    const bool written = write(db, category, file.c_str(), error);
    const bool read = written && mt6::ReadWholeFile(file, bytes, &reason, std::size_t(1) << 30);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    if (!written) return Fail(BoxMessage("standard output", error));
    if (!read || !WriteOutput("-", bytes.data(), bytes.size(), reason))
        return Fail(FileMessage("standard output", "", reason));
    return kDone;
}

int cmdSummary(const std::vector<std::string>& args) {
    auto app = MakeApp("summary",
                       "The summary pages of a data file as text, form feeds between pages, or printed to\n"
                       "a PDF as the summary window's Print prints them.");
    std::string file, pdf, category = "all";
    AddArgument(*app, "FILE.dat", file, "the data file, - for standard input")->required();
    std::string names;
    for (const auto& [name, _] : categories()) names += (names.empty() ? "" : ", ") + name;
    app->add_option("--category", category, "one of " + names + " (default: all, in the file's mode)")
        ->type_name("C");
    app->add_option("--pdf", pdf, "print to the PDF file OUT.pdf, - for standard output")
        ->type_name("OUT.pdf");
    if (auto rc = Parse(*app, args)) return *rc;
    auto it = categories().find(category);
    if (it == categories().end()) return UsageError("summary", "unknown category \"" + category + "\"");
    // The output is checked before the long work.
    if (!pdf.empty())
        if (const std::string problem = OutputProblem(pdf, true); !problem.empty())
            return Fail(FileMessage(OutName(pdf), mt6::kCannotOpenFile, problem));

    mt6::Database db{};
    std::string line;
    if (!LoadData(file, db, line)) return Fail(line);

    if (pdf.empty()) {
        mt6::SummaryPager pager(db.gen.mode != 0);
        pager.choose(it->second, db);
        const auto pages = mt6::PrintedPages(pager, db);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) std::cout << "\f";
            std::cout << mt6::PageAsText(pages[i], pager.metrics());
        }
        return kDone;
    }
    std::string why;
    const Mt6ctlSummaryPdfFn write = LoadPdfWriter(why);
    if (!write) return Fail(FileMessage(OutName(pdf), "", why));
    if (IsStdio(pdf)) return PdfToStdout(write, db, it->second);
    std::string error;
    if (!write(db, it->second, pdf.c_str(), error)) return Fail(BoxMessage(pdf, error));
    return kDone;
}

const CtlRegistrar regWarnings({"warnings", "list the configuration warnings, one a line", cmdWarnings});
const CtlRegistrar regSummary({"summary", "the summary pages as text, or printed to a PDF", cmdSummary});

}  // namespace

}  // namespace mt6ctl
