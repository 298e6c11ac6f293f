#include "summary/ui/summary_render.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QScreen>
#include <QTextLayout>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "database/data_file.h"
#include "database/encodings.h"
#include "database/safe_file.h"

namespace mt6 {

namespace {

QColor colourOf(uint32_t rgb) {
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

// A run's text laid out once: the window paints its page again on every scroll and expose,
// and laying the text out again each time is most of what a paint costs. Drawing the glyphs
// of the layout gives the same pixels as drawText().
struct LaidOut {
    QList<QGlyphRun> glyphs;
    qreal ascent = 0;  // of the line, which the glyphs' positions include
};

const LaidOut& laidOut(const QString& text, const QFont& font) {
    static QFont laidOutFor;
    static QHash<QString, LaidOut> cache;
    // A different font (another screen) starts afresh, and so does a cache that has grown
    // with many edited texts.
    if (!(font == laidOutFor) || cache.size() > 4096) {
        cache.clear();
        laidOutFor = font;
    }
    auto it = cache.find(text);
    if (it == cache.end()) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        it = cache.insert(text, {layout.glyphRuns(), line.ascent()});
    }
    return *it;
}

// On the screen only, from the thread that owns the application: printing draws its own way.
bool drawsFromLayouts(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device && device->devType() != QInternal::Printer &&
           painter.transform().type() <= QTransform::TxTranslate && QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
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
    const bool fromLayouts = drawsFromLayouts(painter);
    for (const auto& r : page.runs) {
        painter.setPen(colourOf(r.colour));
        // Control characters as the text output shows them, on the screen and on paper.
        const std::string text = VisibleText(r.text);
        const QString line = QString::fromLatin1(text.data(), qsizetype(text.size()));
        const QPoint baseline(r.x, layout.lineTop(r.line) + ascent);
        if (!fromLayouts) {
            painter.drawText(baseline, line);
            continue;
        }
        const LaidOut& l = laidOut(line, layout.font);
        for (const QGlyphRun& glyphs : l.glyphs)
            painter.drawGlyphRun(baseline - QPointF(0, l.ascent), glyphs);
    }
    for (const auto& rule : page.rules) {
        painter.setPen(QPen(colourOf(rule.colour), 0));
        const int y = layout.lineTop(rule.line + 1) - 1;
        painter.drawLine(rule.x1, y, rule.x2, y);
    }
    painter.restore();
}

namespace {

// The pages onto a printer sheet or a PDF page, `sheet` being its printable area in device
// pixels.
void paintPages(QPainter& painter, QPagedPaintDevice& device, const QRectF& sheet,
                const std::vector<SummaryPage>& pages, const SummaryLayout& layout,
                const std::function<void(std::size_t)>& pagePrinted) {
    // Screen units to device pixels: the page keeps its size on paper.
    const double sx = device.logicalDpiX() / layout.dpiX;
    const double sy = device.logicalDpiY() / layout.dpiY;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) device.newPage();
        const double w = layout.width * sx;
        const double h = layout.pageHeight(pages[i]) * sy;
        const double fit = std::min({1.0, sheet.width() / w, sheet.height() / h});
        painter.save();
        painter.scale(sx * fit, sy * fit);
        PaintSummaryPage(painter, pages[i], layout);
        painter.restore();
        if (pagePrinted) pagePrinted(i);
    }
}

QString fileError(const QString& file, const std::string& reason) {
    return QString::fromStdString(FileErrorText(kCannotOpenFile, file.toStdString(), reason));
}

}  // namespace

bool WriteSummaryPdf(const QString& file, const QPageLayout& pageLayout, int resolution, const QString& title,
                     const std::vector<SummaryPage>& pages, const SummaryLayout& layout, QString* error,
                     const std::function<void(std::size_t)>& pagePrinted) {
    // Made whole in memory, then written as any other file: a full disk or a FIFO as the target
    // is a failure, and the old file stays.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(resolution);
        pdf.setPageLayout(pageLayout);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Quorvel Mt6 Programmer"));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            if (error) *error = fileError(file, "the PDF could not be started");
            return false;
        }
        paintPages(painter, pdf, pdf.pageLayout().paintRectPixels(pdf.resolution()), pages, layout,
                   pagePrinted);
        if (!painter.end()) {
            if (error) *error = fileError(file, "the PDF could not be finished");
            return false;
        }
    }
    const QByteArray& bytes = buffer.data();
    std::string reason;
    if (bytes.isEmpty() ||
        !WriteFileSafely(file.toStdString(), bytes.constData(), std::size_t(bytes.size()), &reason)) {
        if (error) *error = fileError(file, bytes.isEmpty() ? "the PDF came out empty" : reason);
        return false;
    }
    return true;
}

bool PrintSummaryPages(QPrinter& printer, const std::vector<SummaryPage>& pages, const SummaryLayout& layout,
                       QString* error, const std::function<void(std::size_t)>& pagePrinted) {
    // Printing to a file makes a PDF whatever the output format (Qt's print engines write PDF).
    if (!printer.outputFileName().isEmpty())
        return WriteSummaryPdf(printer.outputFileName(), printer.pageLayout(), printer.resolution(),
                               printer.docName(), pages, layout, error, pagePrinted);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) *error = QStringLiteral("The printer could not be started.");
        return false;
    }
    paintPages(painter, printer, printer.pageRect(QPrinter::DevicePixel), pages, layout, pagePrinted);
    if (!painter.end()) {
        if (error) *error = QStringLiteral("The printer could not finish the job.");
        return false;
    }
    return true;
}

}  // namespace mt6
