// The summary pages printed to a PDF, loaded by mt6ctl only when asked for one.

#include "../summary_pdf.h"

#include "../quiet_qt.h"

#include <QGuiApplication>
#include <QPrinter>
#include <memory>

#include "summary/summary_pager.h"
#include "summary/ui/summary_render.h"

namespace {

// Drawing text needs a GUI application, never a window: a display named in the environment
// (or missing from it) must not stop mt6ctl, so the offscreen platform is forced, and the
// program's own arguments are kept from Qt. Made for one PDF, gone after it.
std::unique_ptr<QGuiApplication> PaintingApplication() {
    if (QCoreApplication::instance()) return nullptr;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    static int argc = 3;
    static char name[] = "mt6ctl", option[] = "-platform", offscreen[] = "offscreen";
    static char* argv[] = {name, option, offscreen, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool mt6ctl_summary_pdf(const mt6::Database& db,
                                                                          mt6::SummaryCategory category,
                                                                          const char* path,
                                                                          std::string& error) {
    qInstallMessageHandler(mt6ctl::QuietQt);
    const auto app = PaintingApplication();
    mt6::Database image = db;
    mt6::SummaryPager pager(image.gen.mode != 0);
    const mt6::SummaryLayout layout = mt6::ScreenSummaryLayout(nullptr);
    pager.setMetrics(layout.metrics());
    pager.choose(category, image);
    // The sheets of Print to a PDF file: the PDF printer's page layout and resolution.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QString why;
    if (mt6::WriteSummaryPdf(QString::fromStdString(path), printer.pageLayout(), printer.resolution(),
                             QStringLiteral("PRINTOUT"), mt6::PrintedPages(pager, image), layout, &why))
        return true;
    error = why.toStdString();
    return false;
}
