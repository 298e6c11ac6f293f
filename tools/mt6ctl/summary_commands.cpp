// mt6ctl verbs of the summary: the warnings list and the summary pages, as text or printed to
// a PDF exactly as the summary window's Print prints them.

#include <QPrinter>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "command.h"
#include "database/data_file.h"
#include "summary/summary_pager.h"
#include "summary/ui/summary_render.h"
#include "summary/warnings.h"

namespace mt6ctl {

namespace {

using mt6::SummaryCategory;

bool load(const std::string& path, mt6::Database& db) {
    std::string message;
    if (!mt6::LoadImage(path, db, folderSettings(), message)) {
        std::cerr << message << "\n";
        return false;
    }
    return true;
}

int cmdWarnings(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].starts_with("--"))
        return usageError("warnings: usage: mt6ctl warnings FILE.dat");
    mt6::Database db{};
    if (!load(args[0], db)) return 1;
    for (const auto& line : mt6::WarningsList(db)) std::cout << line << "\n";
    return 0;
}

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

int cmdSummary(const std::vector<std::string>& args) {
    const std::string usage =
        "summary: usage: mt6ctl summary FILE.dat [--category all|hardware|groups|general|points|directories|"
        "warnings|alarms|outputs|basic-general] [--pdf OUT.pdf]";
    std::string file, pdf, category = "all";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--category" || args[i] == "--pdf") {
            if (i + 1 >= args.size()) return usageError(usage);
            std::string& target = args[i] == "--pdf" ? pdf : category;
            target = args[++i];
        } else if (args[i].starts_with("--") || !file.empty()) {
            return usageError(usage);
        } else {
            file = args[i];
        }
    }
    if (file.empty()) return usageError(usage);
    auto it = categories().find(category);
    if (it == categories().end()) return usageError("summary: unknown category \"" + category + "\"");

    mt6::Database db{};
    if (!load(file, db)) return 1;
    mt6::SummaryPager pager(db.gen.mode != 0);

    if (pdf.empty()) {
        pager.choose(it->second, db);
        const auto pages = mt6::PrintedPages(pager, db);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) std::cout << "\f";
            std::cout << mt6::PageAsText(pages[i], pager.metrics());
        }
        return 0;
    }

    PaintingApplication();
    const mt6::SummaryLayout layout = mt6::ScreenSummaryLayout(nullptr);
    pager.setMetrics(layout.metrics());
    pager.choose(it->second, db);
    // The sheets of Print to a PDF file: the PDF printer's page layout and resolution.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QString error;
    if (!mt6::WriteSummaryPdf(QString::fromStdString(pdf), printer.pageLayout(), printer.resolution(),
                              QStringLiteral("PRINTOUT"), mt6::PrintedPages(pager, db), layout, &error)) {
        std::cerr << error.toStdString() << "\n";
        return 1;
    }
    return 0;
}

const CtlRegistrar regWarnings({"warnings",
                                "  warnings FILE.dat           list the configuration warnings, one a line",
                                cmdWarnings});
const CtlRegistrar regSummary(
    {"summary",
     "  summary FILE.dat [--category C] [--pdf OUT.pdf]\n"
     "                              the summary pages as text, form feeds between pages, or printed\n"
     "                              to a PDF; C: all (the default, in the file's mode), hardware,\n"
     "                              groups, general, points, directories, warnings, alarms, outputs,\n"
     "                              basic-general",
     cmdSummary, true});

}  // namespace

}  // namespace mt6ctl
