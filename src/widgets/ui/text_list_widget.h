#pragma once
// The fixed-pitch list the hardware, points and directory windows share: the cores' TextLines
// in "Courier New", a selection bar, per-line highlight, and the keys and clicks those windows
// have in common. The windows' cores make the lines; this only shows them.

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QList>
#include <vector>

#include "database/text_line.h"

class QAction;

namespace mt6 {

class TextListWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextListWidget(QWidget* parent = nullptr);

    // "Courier New" at `points`, at the resolution of the widget's screen.
    static QFont listFont(const QWidget* onScreen = nullptr, int points = 8);

    // Replaces the lines. The current row stays where it was when it still exists and can be
    // selected; otherwise it moves to the nearest selectable line (or -1 when none).
    void setLines(std::vector<TextLine> lines);
    const std::vector<TextLine>& lines() const { return lines_; }
    int count() const { return int(lines_.size()); }

    int currentRow() const { return current_; }
    // Selects a row (nothing for -1), scrolls it into view, repaints the old and the new row
    // and tells currentRowChanged.
    void setCurrentRow(int row);

    int lineHeight() const { return lineHeight_; }
    int charWidth() const { return charWidth_; }
    // The width the widest line needs in the viewport, its margins included.
    int contentWidth() const;
    // Whole lines that fit in the viewport (at least 1).
    int visibleRows() const;
    int firstVisibleRow() const;

    // Clicks count only between these line heights from the top of the list (the windows'
    // "list band"); a click below the last line selects the last selectable one. Without a
    // band every click on a line counts.
    void setClickBand(int topLines, int bottomLines);
    // A right click in the band selects the row under the pointer and pops these up.
    void setContextActions(QList<QAction*> actions) { contextActions_ = std::move(actions); }

    // Without one the text follows the palette (dark palettes too).
    void setTextColour(const QColor& c);

signals:
    void currentRowChanged(int row);
    // Double click or Enter on a selectable row.
    void activated(int row);
    // A key the list does not use itself (Insert, Delete, letters ...).
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    // Without a name of its own the list is read by its window's title, which it follows.
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void nameByTitle();

    void updateMetrics();
    void updateScrollRange();
    void ensureVisible(int row);
    void repaintRow(int row);
    // The selectable row nearest to `row` searching in `step` direction first, -1 for none.
    int selectableFrom(int row, int step) const;
    void moveBy(int rows);
    // The row under a point of the viewport, -1 below the last line.
    int rowAt(const QPoint& viewportPos) const;
    // The row a click at this point selects, -1 for a click outside the band or on nothing.
    int clickRow(const QPoint& viewportPos) const;

    std::vector<TextLine> lines_;
    int current_ = -1;
    int lineHeight_ = 13;
    int charWidth_ = 7;
    static constexpr int leftMargin_ = 4;
    int bandTop_ = -1, bandBottom_ = -1;
    QList<QAction*> contextActions_;
    QColor textColour_;  // invalid: the palette's text colour
    const QColor highlightColour_ = QColor(0xFF, 0xFF, 0xA0);
    QWidget* titled_ = nullptr;  // the window whose title names the list
};

}  // namespace mt6
