/*
 * Shows a scrolling list of fixed-pitch text lines with one current row, moved by keys and mouse.
 * Changes of lines, font, margin or size pass through updateScrollRange, which keeps the scroll
 * bars in step with the content; the vertical bar counts rows, the horizontal one pixels. Key and
 * mouse input ends in setCurrentRow, which scrolls the row into view and emits currentRowChanged.
 * Rows marked not selectable are skipped, and current_ is -1 while no row is current.
 */
#include "shell/ui/text_list_widget.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace mt6 {

// Latin-1 gives one character per byte, so span positions counted in the std::string also fit the
// QString. Passing the size keeps a zero byte from ending the line.
TextListLine TextListLine::fromLatin1(const std::string& text, std::vector<TextListSpan> spans) {
    TextListLine l(QString::fromLatin1(text.data(), qsizetype(text.size())));
    l.spans = std::move(spans);
    return l;
}

// Red is in the high byte of the low 24 bits: 0xFF8000 gives 255, 128, 0. Higher bits are ignored.
QColor TextListLine::colour(uint32_t rgb) {
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

TextListWidget::TextListWidget(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFont(listFont(parent));
    updateMetrics();
}

QFont TextListWidget::listFont(const QWidget* onScreen) {
    const QScreen* screen =
        onScreen && onScreen->screen() ? onScreen->screen() : QGuiApplication::primaryScreen();
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    // 8 points in pixels at the screen's density: at 96 dpi 8 * 96 / 72 = 10.67, rounded to 11.
    f.setPixelSize(std::max(1, int(std::lround(8.0 * dpiY / 72.0))));
    return f;
}

void TextListWidget::updateMetrics() {
    const QFontMetrics fm(font());
    // At least 1, because visibleRows and rowAt divide by it.
    lineHeight_ = std::max(1, fm.height());
    charWidth_ = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
    updateScrollRange();
}

void TextListWidget::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) updateMetrics();
    QAbstractScrollArea::changeEvent(e);
}

void TextListWidget::setLeftMargin(int px) {
    leftMargin_ = px;
    updateScrollRange();
    viewport()->update();
}

void TextListWidget::setTextColour(const QColor& c) {
    textColour_ = c;
    viewport()->update();
}

// Counts whole rows: 100 pixels at 16 a row give 6. The minimum of 1 keeps Page Up and Page Down
// moving in a very low window.
int TextListWidget::visibleRows() const {
    return std::max(1, viewport()->height() / lineHeight_);
}

int TextListWidget::firstVisibleRow() const {
    return verticalScrollBar()->value();
}

int TextListWidget::rowAt(const QPoint& pos) const {
    // Tested before dividing, since integer division rounds towards zero: -5 / 16 is 0 and would
    // hit the first visible row.
    if (pos.y() < 0) return -1;
    const int row = firstVisibleRow() + pos.y() / lineHeight_;
    return row < count() ? row : -1;
}

void TextListWidget::updateScrollRange() {
    const int rows = visibleRows();
    // With 50 lines and 6 visible the range is 0 to 44, so the last page ends on the last line.
    verticalScrollBar()->setRange(0, std::max(0, count() - rows));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setSingleStep(1);
    int widest = 0;
    for (const auto& l : lines_) widest = std::max(widest, int(l.text.size()));
    // Assumes charWidth_ for each character, as paintEvent does, with the margin on both sides.
    const int contentWidth = leftMargin_ + widest * charWidth_ + leftMargin_;
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(charWidth_);
}

void TextListWidget::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollRange();
}

// Searches from row in the direction of step, then the other way, and gives -1 if no row is
// selectable. Step must be 1 or -1, as 0 would never end. With a heading at 0 and a selectable row
// 1, a start at 0 with step -1 finds nothing above, turns round and returns 1.
int TextListWidget::selectableFrom(int row, int step) const {
    if (lines_.empty()) return -1;
    row = std::clamp(row, 0, count() - 1);
    for (int r = row; r >= 0 && r < count(); r += step)
        if (lines_[std::size_t(r)].selectable) return r;
    for (int r = row - step; r >= 0 && r < count(); r -= step)
        if (lines_[std::size_t(r)].selectable) return r;
    return -1;
}

// Keeps the row number, not the text: if the same number stays current, no signal is sent even
// though its line may be new. A row past the end becomes the last one, or -1 for an empty list.
void TextListWidget::setLines(std::vector<TextListLine> lines) {
    lines_ = std::move(lines);
    updateScrollRange();
    int row = current_;
    if (row >= count()) row = count() - 1;
    if (row >= 0 && !lines_[std::size_t(row)].selectable) row = selectableFrom(row, 1);
    if (row != current_) {
        current_ = row;
        emit currentRowChanged(current_);
    }
    viewport()->update();
}

// -1 clears the current row; rows out of range or not selectable are ignored.
void TextListWidget::setCurrentRow(int row) {
    if (row < -1 || row >= count()) return;
    if (row >= 0 && !lines_[std::size_t(row)].selectable) return;
    // Comes before the equality test, so choosing the current row again brings it back into view
    // after scrolling.
    ensureVisible(row);
    if (row == current_) return;
    current_ = row;
    viewport()->update();
    emit currentRowChanged(current_);
}

// Scrolls as little as possible: with 6 rows showing from 0, row 10 sets the bar to 10 - 6 + 1 = 5
// and becomes the last visible row.
void TextListWidget::ensureVisible(int row) {
    if (row < 0) return;
    const int first = firstVisibleRow();
    const int rows = visibleRows();
    if (row < first)
        verticalScrollBar()->setValue(row);
    else if (row >= first + rows)
        verticalScrollBar()->setValue(row - rows + 1);
}

void TextListWidget::moveBy(int rows) {
    if (lines_.empty()) return;
    // Without a current row the move starts just outside the list, so Down lands on row 0 and Up
    // on the last one.
    const int from = current_ < 0 ? (rows > 0 ? -1 : count()) : current_;
    const int step = rows > 0 ? 1 : -1;
    int target = std::clamp(from + rows, 0, count() - 1);
    // The search turns back at the ends, so Up from the first row below a heading stays where it
    // is.
    target = selectableFrom(target, step);
    if (target >= 0) setCurrentRow(target);
}

void TextListWidget::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Up:
            moveBy(-1);
            return;
        case Qt::Key_Down:
            moveBy(1);
            return;
        case Qt::Key_PageUp:
            moveBy(-visibleRows());
            return;
        case Qt::Key_PageDown:
            moveBy(visibleRows());
            return;
        case Qt::Key_Home:
            if (int r = selectableFrom(0, 1); r >= 0) setCurrentRow(r);
            verticalScrollBar()->setValue(0);  // headings above the first row show too
            return;
        case Qt::Key_End:
            if (int r = selectableFrom(count() - 1, -1); r >= 0) setCurrentRow(r);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (current_ >= 0) emit activated(current_);
            return;
        // A modifier pressed alone is not reported through keyPressed; it comes as the modifiers
        // of the next key.
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            break;
        default:
            emit keyPressed(e->key(), e->modifiers());
            break;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void TextListWidget::mousePressEvent(QMouseEvent* e) {
    const int row = rowAt(e->position().toPoint());
    if (row >= 0 && lines_[std::size_t(row)].selectable) setCurrentRow(row);
    QAbstractScrollArea::mousePressEvent(e);
}

void TextListWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    const int row = rowAt(e->position().toPoint());
    if (row >= 0 && lines_[std::size_t(row)].selectable) {
        setCurrentRow(row);
        emit activated(row);
    }
}

void TextListWidget::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QFontMetrics fm(font());
    const int first = firstVisibleRow();
    // One more than the whole rows, for the row cut off at the bottom edge.
    const int rows = visibleRows() + 1;
    const int x0 = leftMargin_ - horizontalScrollBar()->value();
    const QPalette& pal = palette();
    for (int r = first; r < std::min(count(), first + rows); ++r) {
        const TextListLine& line = lines_[std::size_t(r)];
        const QRect band(0, (r - first) * lineHeight_, viewport()->width(), lineHeight_);
        const bool selected = r == current_;
        if (selected)
            painter.fillRect(
                band, pal.color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
        else if (line.background.isValid())
            painter.fillRect(band, line.background);
        const QColor base = selected ? pal.color(QPalette::HighlightedText) : textColour_;
        const int baseline = band.top() + fm.ascent();
        // Each character cell in its colour: spans colour parts of the line.
        std::vector<QColor> colours(std::size_t(line.text.size()), base);
        // The current row keeps the highlight's text colour throughout, so its spans are left out.
        if (!selected) {
            // Spans are clipped to the line, and where two overlap the later one wins.
            for (const auto& s : line.spans)
                for (int i = std::max(0, s.start); i < std::min(int(line.text.size()), s.start + s.length);
                     ++i)
                    colours[std::size_t(i)] = s.colour;
        }
        // Draws each run of equal colour in one call, starting at its own cell: 10 characters with
        // a span at 3 of length 4 give the runs 0-2, 3-6 and 7-9.
        int i = 0;
        while (i < line.text.size()) {
            int j = i + 1;
            while (j < line.text.size() && colours[std::size_t(j)] == colours[std::size_t(i)]) ++j;
            painter.setPen(colours[std::size_t(i)]);
            painter.drawText(QPoint(x0 + i * charWidth_, baseline), line.text.mid(i, j - i));
            i = j;
        }
    }
}

}  // namespace mt6
