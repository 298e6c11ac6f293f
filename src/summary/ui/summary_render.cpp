/*
 * Draws summary pages, text runs first and then horizontal rules, through one routine for both
 * window and printer. ScreenSummaryLayout derives font, line height and width from a screen, and
 * PaintSummaryPage places everything in those units. PrintSummaryPages hands it the same layout on
 * a scaled painter, so paper keeps the window's positions and proportions.
 */
#include "summary/ui/summary_render.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "database/encodings.h"

namespace mt6 {

namespace {

QColor colourOf(uint32_t rgb) {
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

}  // namespace

QFont SummaryFont(double dpiY) {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setWeight(QFont::Normal);
    // A point is 1/72 inch, so 8 points at 96 dpi make 10.67, rounded to 11 pixels. A size in
    // pixels stays tied to the layout's units, where a point size would be resolved again for the
    // printer.
    f.setPixelSize(std::max(1, int(std::lround(8.0 * dpiY / 72.0))));
    return f;
}

SummaryLayout MakeSummaryLayout(double dpiX, double dpiY, int width) {
    SummaryLayout l;
    l.font = SummaryFont(dpiY);
    const QFontMetrics fm(l.font);
    l.lineHeight = std::max(1, fm.boundingRect(QStringLiteral("SIZETEST")).height());
    l.lineHeight = std::max(l.lineHeight, fm.height());
    l.charWidth = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
    l.width = width;
    l.dpiX = dpiX;
    l.dpiY = dpiY;
    return l;
}

int SummaryWindowWidth(int screenWidth) {
    return screenWidth < 800 ? 620 : 720;
}

SummaryLayout ScreenSummaryLayout(const QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    constexpr int kScrollBarAndFrame = 20;
    return MakeSummaryLayout(dpiX, dpiY, SummaryWindowWidth(screenWidth) - kScrollBarAndFrame);
}

void PaintSummaryPage(QPainter& painter, const SummaryPage& page, const SummaryLayout& layout) {
    painter.save();
    painter.setFont(layout.font);
    const int ascent = QFontMetrics(layout.font).ascent();
    for (const auto& r : page.runs) {
        painter.setPen(colourOf(r.colour));
        // Control characters as the text output shows them, on the screen and on paper.
        const std::string text = VisibleText(r.text);
        painter.drawText(QPoint(r.x, layout.lineTop(r.line) + ascent),
                         QString::fromLatin1(text.data(), qsizetype(text.size())));
    }
    for (const auto& rule : page.rules) {
        // Width 0 makes a cosmetic pen, one device pixel wide however the painter is scaled.
        painter.setPen(QPen(colourOf(rule.colour), 0));
        const int y = layout.lineTop(rule.line + 1) - 1;
        painter.drawLine(rule.x1, y, rule.x2, y);
    }
    painter.restore();
}

bool PrintSummaryPages(QPrinter& printer, const std::vector<SummaryPage>& pages, const SummaryLayout& layout,
                       QString* error, const std::function<void(std::size_t)>& pagePrinted) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) {
            *error = printer.outputFileName().isEmpty()
                         ? QStringLiteral("The printer could not be started.")
                         : QStringLiteral("The file %1 could not be written.").arg(printer.outputFileName());
        }
        return false;
    }
    const QRectF sheet = printer.pageRect(QPrinter::DevicePixel);
    // Screen units to printer pixels: the page keeps its size on paper.
    const double sx = printer.logicalDpiX() / layout.dpiX;
    const double sy = printer.logicalDpiY() / layout.dpiY;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // begin() has already opened the first sheet, so a newPage() before it would leave a blank
        // one.
        if (i > 0) printer.newPage();
        const double w = layout.width * sx;
        const double h = layout.pageHeight(pages[i]) * sy;
        // One factor for both axes keeps the proportions, and 1.0 rules out enlarging. A 700 unit
        // page at 96 dpi is 4375 pixels wide at 600 dpi; on a printable width of 4000 the factor
        // is 0.914.
        const double fit = std::min({1.0, sheet.width() / w, sheet.height() / h});
        // Without save and restore the scales of successive pages would multiply.
        painter.save();
        painter.scale(sx * fit, sy * fit);
        PaintSummaryPage(painter, pages[i], layout);
        painter.restore();
        if (pagePrinted) pagePrinted(i);
    }
    painter.end();
    return true;
}

}  // namespace mt6
