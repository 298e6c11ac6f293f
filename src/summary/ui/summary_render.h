#pragma once
// Drawing summary pages with QPainter: on the window, on a printer sheet and into a PDF, all
// through the same code.

#include <QFont>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

#include "summary/summary_page.h"

class QPageLayout;
class QPainter;
class QScreen;
class QPrinter;

namespace mt6 {

// The summary font and the measures the pages are laid out with, in window units (screen
// pixels).
struct SummaryLayout {
    QFont font;
    int lineHeight = 13;  // the height of "SIZETEST"
    int charWidth = 7;
    int topMargin = 10;
    int width = 700;              // the client width the page is drawn for
    double dpiX = 96, dpiY = 96;  // of the screen the units belong to

    // Line `line` (from 1) has its top here.
    int lineTop(int line) const { return topMargin + (line - 1) * lineHeight; }
    // The height a page needs.
    int pageHeight(const SummaryPage& page) const { return lineTop(page.lines + 1) + topMargin; }
    PageMetrics metrics() const { return PageMetrics{charWidth, width}; }
};

// "Courier New", 8 points at the given vertical resolution.
QFont SummaryFont(double dpiY);
// The layout for a screen of this resolution and a client of this width.
SummaryLayout MakeSummaryLayout(double dpiX, double dpiY, int width);

// The summary window's width on a screen this wide: 720, or 620 below 800 pixels.
int SummaryWindowWidth(int screenWidth);
// The layout of the summary window on a screen (the primary one for nullptr): its client
// width is the window's less the vertical scroll bar. Print and mt6ctl's PDF use the same.
SummaryLayout ScreenSummaryLayout(const QScreen* screen);

// Draws one page in window units onto whatever the painter paints (white is the caller's).
void PaintSummaryPage(QPainter& painter, const SummaryPage& page, const SummaryLayout& layout);

// Prints pages one per sheet, each scaled from screen to printer resolution and shrunk further
// only when it would not fit the printable area. A printer set to print to a file prints through
// WriteSummaryPdf. False, with a reason, when printing failed. `pagePrinted` hears of each
// sheet (0-based) once it has been drawn.
bool PrintSummaryPages(QPrinter& printer, const std::vector<SummaryPage>& pages, const SummaryLayout& layout,
                       QString* error = nullptr, const std::function<void(std::size_t)>& pagePrinted = {});

// The pages as PrintSummaryPages prints them, as a PDF of these pages and resolution, written
// through the safe writer: a failure (" CANNOT OPEN FILE " and the reason) leaves the old file.
bool WriteSummaryPdf(const QString& file, const QPageLayout& pageLayout, int resolution, const QString& title,
                     const std::vector<SummaryPage>& pages, const SummaryLayout& layout,
                     QString* error = nullptr, const std::function<void(std::size_t)>& pagePrinted = {});

}  // namespace mt6
