/*
 * Draws lines of text on a grid of equal character cells and turns keys and clicks into one
 * current row. The cell size comes from the font, and scroll range, hit testing and painting are
 * all computed from it, so a font change has to pass through updateMetrics() first. Keys and
 * clicks end in setCurrentRow(), which scrolls, repaints and then signals; setLines() is the other
 * place where the current row changes. Vertical scrolling counts whole lines while horizontal
 * scrolling counts pixels.
 */
#include "widgets/ui/text_list_widget.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace mt6 {

TextListWidget::TextListWidget(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The font is set before the metrics are taken, because the cell size and both scroll ranges
    // are derived from it.
    setFont(listFont(parent));
    updateMetrics();
}

QFont TextListWidget::listFont(const QWidget* onScreen, int points) {
    const QScreen* screen =
        onScreen && onScreen->screen() ? onScreen->screen() : QGuiApplication::primaryScreen();
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    // A point is 1/72 inch, so 8 points at 96 dpi give 10.67, rounded to 11 pixels, and 10 points
    // give 13. The floor of 1 keeps the size valid for setPixelSize().
    f.setPixelSize(std::max(1, int(std::lround(points * dpiY / 72.0))));
    return f;
}

void TextListWidget::updateMetrics() {
    const QFontMetrics fm(font());
    // Both sizes are at least 1 because lineHeight_ is a divisor in the row calculations and
    // charWidth_ is the horizontal scroll step.
    lineHeight_ = std::max(1, fm.height());
    charWidth_ = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
    updateScrollRange();
}

void TextListWidget::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) updateMetrics();
    QAbstractScrollArea::changeEvent(e);
}

void TextListWidget::showEvent(QShowEvent* e) {
    QWidget* w = window();
    // The window is looked up at show time since the list may have been reparented. A name set by
    // the caller before the first show is kept: titled_ is still null then, so no filter is
    // installed. Once the list follows a title, a move to another window shifts the filter there.
    if (w != this && w != titled_ && (accessibleName().isEmpty() || titled_)) {
        if (titled_) titled_->removeEventFilter(this);
        titled_ = w;
        w->installEventFilter(this);
    }
    nameByTitle();
    QAbstractScrollArea::showEvent(e);
}

bool TextListWidget::eventFilter(QObject* watched, QEvent* e) {
    if (watched == titled_ && e->type() == QEvent::WindowTitleChange) nameByTitle();
    return QAbstractScrollArea::eventFilter(watched, e);
}

void TextListWidget::nameByTitle() {
    if (titled_) setAccessibleName(titled_->windowTitle().trimmed());
}

void TextListWidget::setTextColour(const QColor& c) {
    textColour_ = c;
    viewport()->update();
}

void TextListWidget::setClickBand(int topLines, int bottomLines) {
    bandTop_ = topLines;
    bandBottom_ = bottomLines;
}

int TextListWidget::visibleRows() const {
    // A line that is cut off does not count: 100 pixels at 13 per line give 7. The minimum of 1
    // keeps page moves from becoming moves by zero.
    return std::max(1, viewport()->height() / lineHeight_);
}

int TextListWidget::firstVisibleRow() const {
    return verticalScrollBar()->value();
}

int TextListWidget::rowAt(const QPoint& pos) const {
    if (pos.y() < 0) return -1;
    const int row = firstVisibleRow() + pos.y() / lineHeight_;
    return row < count() ? row : -1;
}

int TextListWidget::clickRow(const QPoint& pos) const {
    // Both edges belong to the band: with lines of 13 pixels, a band of 2 to 10 accepts y from 26
    // to 130. A negative bandTop_ switches the test off.
    if (bandTop_ >= 0 && (pos.y() < bandTop_ * lineHeight_ || pos.y() > bandBottom_ * lineHeight_)) return -1;
    const int last = selectableFrom(count() - 1, -1);
    int row = rowAt(pos);
    // A click below the last selectable line, on trailing text or on empty space, falls back to
    // that line. An unselectable line further up is not redirected and gives -1 at the end.
    if (row < 0 || (last >= 0 && row > last)) {
        if (pos.y() < 0 || last < 0) return -1;
        row = last;
    }
    return row >= 0 && row < count() && lines_[std::size_t(row)].selectable ? row : -1;
}

int TextListWidget::contentWidth() const {
    int widest = 0;
    for (const auto& l : lines_) widest = std::max(widest, int(l.text.size()));
    // Text is counted in cells, not measured: 40 characters of 7 pixels with two margins of 4 need
    // 288 pixels.
    return leftMargin_ + widest * charWidth_ + leftMargin_;
}

void TextListWidget::updateScrollRange() {
    const int rows = visibleRows();
    // The maximum is the first row of the last full page, so 30 lines with 7 visible scroll from 0
    // to 23. A list that fits gets the range 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, count() - rows));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(charWidth_);
}

void TextListWidget::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollRange();
}

int TextListWidget::selectableFrom(int row, int step) const {
    if (lines_.empty()) return -1;
    // The start is clamped, so callers may pass count() or more. With 7 lines of which 2 and 5 are
    // selectable, row 3 and step 1 find 5; row 6 finds nothing ahead and comes back to 5. The step
    // has to be 1 or -1, as 0 would not advance the loops.
    row = std::clamp(row, 0, count() - 1);
    for (int r = row; r >= 0 && r < count(); r += step)
        if (lines_[std::size_t(r)].selectable) return r;
    for (int r = row - step; r >= 0 && r < count(); r -= step)
        if (lines_[std::size_t(r)].selectable) return r;
    return -1;
}

void TextListWidget::setLines(std::vector<TextLine> lines) {
    lines_ = std::move(lines);
    updateScrollRange();
    // The old index is clamped to the new lines and then moved off an unselectable one, looking
    // downwards first. The signal is sent only if the index changes, so listeners hear nothing
    // when the same row merely has new text. An index of -1 stays -1.
    int row = current_;
    if (row >= count()) row = count() - 1;
    if (row >= 0 && !lines_[std::size_t(row)].selectable) row = selectableFrom(row, 1);
    if (row != current_) {
        current_ = row;
        emit currentRowChanged(current_);
    }
    viewport()->update();
}

void TextListWidget::repaintRow(int row) {
    if (row < 0) return;
    const int y = (row - firstVisibleRow()) * lineHeight_;
    viewport()->update(QRect(0, y, viewport()->width(), lineHeight_));
}

void TextListWidget::setCurrentRow(int row) {
    if (row < -1 || row >= count()) return;
    if (row >= 0 && !lines_[std::size_t(row)].selectable) return;
    // The scroll position is remembered before ensureVisible() so that a scroll can be detected
    // below. Scrolling also happens before the test for the same row: choosing the current row
    // again brings it back into view without a signal.
    const int first = firstVisibleRow();
    ensureVisible(row);
    if (row == current_) return;
    const int old = current_;
    current_ = row;
    // After a scroll each visible line sits at another height, so repainting two rows would not be
    // enough.
    if (first != firstVisibleRow()) {
        viewport()->update();
    } else {
        repaintRow(old);
        repaintRow(row);
    }
    emit currentRowChanged(current_);
}

void TextListWidget::ensureVisible(int row) {
    if (row < 0) return;
    const int first = firstVisibleRow();
    const int rows = visibleRows();
    // Scrolls by the least amount: with 7 visible rows from row 3, going to row 12 sets the bar to
    // 6 and makes 12 the bottom line.
    if (row < first)
        verticalScrollBar()->setValue(row);
    else if (row >= first + rows)
        verticalScrollBar()->setValue(row - rows + 1);
}

void TextListWidget::moveBy(int rows) {
    if (lines_.empty()) return;
    const int step = rows > 0 ? 1 : -1;
    if (current_ < 0) {
        // Without a current row the distance is ignored: a move down starts at the first
        // selectable line, a move up at the last.
        if (int r = selectableFrom(rows > 0 ? 0 : count() - 1, step); r >= 0) setCurrentRow(r);
        return;
    }
    // Never past the first or the last selectable line.
    int target = std::clamp(current_ + rows, 0, count() - 1);
    while (target != current_ && !lines_[std::size_t(target)].selectable) target -= step;
    setCurrentRow(target);
}

void TextListWidget::keyPressEvent(QKeyEvent* e) {
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    switch (e->key()) {
        case Qt::Key_Up:
            moveBy(-1);
            return;
        case Qt::Key_Down:
            moveBy(1);
            return;
        case Qt::Key_Plus:
            // Only the keypad's plus and minus move the selection; those of the main keyboard
            // leave the switch and are reported through keyPressed.
            if (!keypad) break;
            moveBy(1);
            return;
        case Qt::Key_Minus:
            if (!keypad) break;
            moveBy(-1);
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
        // A modifier pressed alone goes to the base class without keyPressed, so listeners are not
        // told of a key before the real one arrives.
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            QAbstractScrollArea::keyPressEvent(e);
            return;
        default:
            break;
    }
    emit keyPressed(e->key(), e->modifiers());
    QAbstractScrollArea::keyPressEvent(e);
}

void TextListWidget::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        if (int row = clickRow(pos); row >= 0) setCurrentRow(row);
    } else if (e->button() == Qt::RightButton) {
        const int row = clickRow(pos);
        if (row < 0) return;  // outside the band nothing happens
        // The row is selected before the menu opens because exec() blocks until an action is
        // chosen, and that action should find the clicked row current.
        setCurrentRow(row);
        if (!contextActions_.isEmpty()) {
            QMenu menu(this);
            menu.addActions(contextActions_);
            menu.exec(viewport()->mapToGlobal(pos));
        }
        return;
    }
    QAbstractScrollArea::mousePressEvent(e);
}

void TextListWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int row = clickRow(e->position().toPoint());
    if (row >= 0) {
        setCurrentRow(row);
        emit activated(row);
    }
}

namespace {
QColor colour(uint32_t rgb) {
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

// A coloured part of a line stays readable on a dark background: its colour keeps its hue
// and gets light enough. The cores' black means the plain text colour.
QColor Readable(const QColor& c, const QColor& background, const QColor& text) {
    // A lightness of 128 or more counts as a light background and leaves the colour as it is.
    if (background.lightness() >= 128) return c;
    if (c.rgb() == qRgb(0, 0, 0)) return text;
    QColor hsv = c.toHsv();
    // Dark blue (0, 0, 128) has value 128 and saturation 255, and becomes value 220 with
    // saturation 160 at the same hue. Colours with a value of 220 or more pass unchanged.
    if (hsv.value() < 220) hsv.setHsv(hsv.hue(), std::min(hsv.saturation(), 160), 220);
    return hsv.toRgb();
}
}  // namespace

void TextListWidget::paintEvent(QPaintEvent* e) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QFontMetrics fm(font());
    const int first = firstVisibleRow();
    const int x0 = leftMargin_ - horizontalScrollBar()->value();
    const QPalette& pal = palette();
    // Only rows touched by the update rectangle are drawn. Its bottom is an inclusive pixel and
    // `to` is exclusive, hence the + 1: pixels 0 to 12 with lines of 13 give exactly one row.
    const int from = first + std::max(0, e->rect().top() / lineHeight_);
    const int to = std::min(count(), first + e->rect().bottom() / lineHeight_ + 1);
    for (int r = from; r < to; ++r) {
        const TextLine& line = lines_[std::size_t(r)];
        const QRect band(0, (r - first) * lineHeight_, viewport()->width(), lineHeight_);
        const bool selected = r == current_;
        if (selected)
            painter.fillRect(
                band, pal.color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
        else if (line.highlighted)
            painter.fillRect(band, highlightColour_);
        // On the light highlight band the palette's text may be light too: dark text there.
        const QColor plain = textColour_.isValid()           ? textColour_
                             : line.highlighted && !selected ? QColor(Qt::black)
                                                             : pal.color(QPalette::Text);
        const QColor background = selected           ? pal.color(QPalette::Highlight)
                                  : line.highlighted ? highlightColour_
                                                     : pal.color(QPalette::Base);
        const QColor base = selected ? pal.color(QPalette::HighlightedText) : plain;
        const int baseline = band.top() + fm.ascent();
        // Latin-1 maps each byte to one character, which keeps the span offsets, counted in the
        // stored text, in step with the cells.
        const QString text = QString::fromLatin1(line.text.data(), qsizetype(line.text.size()));
        // Each character cell in its colour: spans colour parts of the line.
        std::vector<QColor> colours(std::size_t(text.size()), base);
        // Spans are ignored on the selected row so that its text keeps the colour meant for the
        // selection bar. Elsewhere they are clipped to the text, and a later span wins where two
        // overlap.
        if (!selected) {
            for (const auto& s : line.spans)
                for (int i = std::max(0, s.start); i < std::min(int(text.size()), s.start + s.length); ++i)
                    colours[std::size_t(i)] = Readable(colour(s.rgb), background, plain);
        }
        // One cell at a time: the font's own advance is fractional, so a run drawn in one piece
        // would drift off the columns that the other lines and the clicks use.
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char(' ')) continue;
            painter.setPen(colours[std::size_t(i)]);
            painter.drawText(QPoint(x0 + i * charWidth_, baseline), QString(text[i]));
        }
    }
}

}  // namespace mt6
