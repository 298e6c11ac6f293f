#pragma once
// The fixed-pitch list the hardware, points and directory windows share: lines of text with
// coloured spans in "Courier New", a selection bar, per-line highlight, and the keys and
// clicks of those windows. The windows' cores make the lines; this only shows them.

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace mt6 {

struct TextListSpan {
    int start = 0;   // first character
    int length = 0;  // characters
    QColor colour;
};

struct TextListLine {
    QString text;
    std::vector<TextListSpan> spans;  // colours of parts; the rest in the list's text colour
    QColor background;                // a valid colour highlights the whole line
    bool selectable = true;           // headings and separators are passed over

    TextListLine() = default;
    TextListLine(QString t) : text(std::move(t)) {}
    // From a core line: the record's 8-bit text.
    static TextListLine fromLatin1(const std::string& text, std::vector<TextListSpan> spans = {});
    // A core colour, 0xRRGGBB.
    static QColor colour(uint32_t rgb);
};

class TextListWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextListWidget(QWidget* parent = nullptr);

    // "Courier New", 8 points, at the resolution of the widget's screen.
    static QFont listFont(const QWidget* onScreen = nullptr);

    // Replaces the lines. The current row stays where it was when it still exists and can be
    // selected; otherwise it moves to the nearest selectable line (or -1 when none).
    void setLines(std::vector<TextListLine> lines);
    const std::vector<TextListLine>& lines() const { return lines_; }
    int count() const { return int(lines_.size()); }

    int currentRow() const { return current_; }
    // Selects a row (nothing for -1), scrolls it into view, and tells currentRowChanged.
    void setCurrentRow(int row);

    int lineHeight() const { return lineHeight_; }
    int charWidth() const { return charWidth_; }
    // Whole lines that fit in the viewport (at least 1).
    int visibleRows() const;
    int firstVisibleRow() const;
    // The row under a point of the viewport, -1 below the last line.
    int rowAt(const QPoint& viewportPos) const;

    void setLeftMargin(int px);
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

private:
    void updateMetrics();
    void updateScrollRange();
    void ensureVisible(int row);
    // The selectable row nearest to `row` searching in `step` direction first, -1 for none.
    int selectableFrom(int row, int step) const;
    void moveBy(int rows);

    std::vector<TextListLine> lines_;
    int current_ = -1;
    int lineHeight_ = 13;
    int charWidth_ = 7;
    int leftMargin_ = 4;
    QColor textColour_ = Qt::black;
};

}  // namespace mt6
