// The shared fixed-pitch list widget of the hardware, points and directory windows:
// selection, keys, clicks, the pop-up and what it paints.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "support/qt_app.h"
#include "widgets/ui/text_list_widget.h"

using namespace mt6;

namespace {

// Row 0 is the heading, so the row index equals the point number: sample(30) gives 31 lines, and
// "30  Point" is row 30. The tests below rely on this when they use one number for both.
std::vector<TextLine> sample(int n) {
    std::vector<TextLine> lines;
    lines.push_back(TextLine::heading("No. Name"));
    for (int i = 1; i <= n; ++i) lines.emplace_back(QStringLiteral("%1  Point").arg(i, 2).toStdString());
    return lines;
}

// The height is ten text lines plus the frame on both sides, so paging and scrolling can be worked
// out in whole rows whatever the font's line height is.
struct ListFixture : ::testing::Test {
    void SetUp() override {
        // Qt needs the application object before the first widget is constructed, so this has to
        // stay ahead of make_unique.
        mt6::test::EnsureQApplication();
        list = std::make_unique<TextListWidget>();
        list->resize(300, 10 * list->lineHeight() + 2 * list->frameWidth());
        list->setLines(sample(30));
        list->show();
        // Delivers the pending show and resize events, so that the tests start from a laid-out
        // viewport.
        QApplication::processEvents();
    }
    std::unique_ptr<TextListWidget> list;
};

}  // namespace

TEST_F(ListFixture, KeysMoveTheSelectionOverSelectableLines) {
    // The spy starts after the fixture has set its lines, so it counts only what the keys below
    // cause.
    QSignalSpy changed(list.get(), &TextListWidget::currentRowChanged);
    EXPECT_EQ(list->currentRow(), -1);
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);  // the heading is passed over
    QTest::keyClick(list.get(), Qt::Key_Up);
    EXPECT_EQ(list->currentRow(), 1);
    QTest::keyClick(list.get(), Qt::Key_End);
    EXPECT_EQ(list->currentRow(), 30);
    // The last row has to be in view: with ten visible rows the first one must be at least 30 - 10
    // + 1 = 21.
    EXPECT_GE(list->firstVisibleRow(), 30 - list->visibleRows() + 1);
    QTest::keyClick(list.get(), Qt::Key_PageUp);
    EXPECT_EQ(list->currentRow(), 30 - list->visibleRows());
    QTest::keyClick(list.get(), Qt::Key_Home);
    EXPECT_EQ(list->currentRow(), 1);
    // Home selects row 1 but scrolls to row 0, so the heading comes back into view.
    EXPECT_EQ(list->firstVisibleRow(), 0);
    QTest::keyClick(list.get(), Qt::Key_PageDown);
    // A page is visibleRows() rows. With ten of them, Page Up went from 30 to 20 and Page Down
    // goes from 1 to 11. The five changes counted below are 1, 30, 20, 1 and 11.
    EXPECT_EQ(list->currentRow(), 1 + list->visibleRows());
    EXPECT_EQ(changed.count(), 5);  // Up on the first row changes nothing
}

TEST_F(ListFixture, ClickSelectsAndDoubleClickOrEnterActivates) {
    QSignalSpy activated(list.get(), &TextListWidget::activated);
    const int h = list->lineHeight();
    // Half a line is added to hit the middle of row 3, away from the borders between rows. The
    // list is not scrolled, so row 0 starts at y = 0.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 3 * h + h / 2));
    EXPECT_EQ(list->currentRow(), 3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, h / 2));  // the heading
    EXPECT_EQ(list->currentRow(), 3);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 5 * h + h / 2));
    // A failed ASSERT ends the test here, before at(0) could index an empty spy. The count of one
    // also shows that the double click activates once, not once per press.
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 5);
    QTest::keyClick(list.get(), Qt::Key_Return);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(1).at(0).toInt(), 5);
}

TEST_F(ListFixture, OtherKeysAreHandedOn) {
    QSignalSpy keys(list.get(), &TextListWidget::keyPressed);
    QTest::keyClick(list.get(), Qt::Key_Delete);
    QTest::keyClick(list.get(), Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(list.get(), Qt::Key_Plus);  // only the keypad's + moves
    ASSERT_EQ(keys.count(), 3);
    EXPECT_EQ(keys.at(0).at(0).toInt(), int(Qt::Key_Delete));
    EXPECT_EQ(keys.at(1).at(0).toInt(), int(Qt::Key_Insert));
    EXPECT_EQ(list->currentRow(), -1);
}

TEST_F(ListFixture, KeypadPlusAndMinusMoveButNotPastTheEnds) {
    list->setLines(sample(8));
    list->setCurrentRow(1);
    QTest::keyClick(list.get(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(list->currentRow(), 1);
    QTest::keyClick(list.get(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(list->currentRow(), 2);
    list->setCurrentRow(8);
    QTest::keyClick(list.get(), Qt::Key_Down);
    QTest::keyClick(list.get(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(list->currentRow(), 8);
}

TEST_F(ListFixture, TheClickBandAndThePopUp) {
    list->setLines(sample(5));  // rows 0 to 5
    // Rows 1 to 8 take clicks although the lines end at row 5. A click on row 7 is inside the band
    // and goes to the last line, while row 0 is outside and leaves the selection alone.
    list->setClickBand(1, 8);
    const int h = list->lineHeight();
    list->setCurrentRow(2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, h / 2));  // above the band
    EXPECT_EQ(list->currentRow(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 7 * h + h / 2));  // below the lines
    EXPECT_EQ(list->currentRow(), 5);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 9 * h));  // below the band
    EXPECT_EQ(list->currentRow(), 5);

    // The list is given the address of this local action, so it must stay alive for as long as a
    // pop-up can open.
    QAction edit("Edit Line");
    int edits = 0;
    QObject::connect(&edit, &QAction::triggered, [&] { ++edits; });
    list->setContextActions({&edit});
    // The pop-up runs its own loop: choose its one item as soon as it shows.
    QTimer::singleShot(50, [] {
        // With no pop-up open the cast gives null and no keys are sent.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    // The click returns only once the menu has closed, so the timer must be armed before it;
    // otherwise nothing would choose the item and the test would hang. Afterwards both results can
    // be checked at once.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(20, 3 * h + h / 2));
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(edits, 1);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(20, h / 2));  // outside: nothing
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(edits, 1);
}

// The row index is what is kept: 20 survives a cut to 25 points, a cut to 10 moves it to the last
// row, and an empty list resets it to -1.
TEST_F(ListFixture, NewLinesKeepTheSelectionWhereItCan) {
    list->setCurrentRow(20);
    list->setLines(sample(25));
    EXPECT_EQ(list->currentRow(), 20);
    list->setLines(sample(10));
    EXPECT_EQ(list->currentRow(), 10);
    list->setLines({});
    EXPECT_EQ(list->currentRow(), -1);
    list->setCurrentRow(3);  // nothing to select
    EXPECT_EQ(list->currentRow(), -1);
}

TEST_F(ListFixture, PaintsSpansHighlightAndSelection) {
    std::vector<TextLine> lines;
    // The span holds start, length and colour: columns 0 to 2 are red, and the lower-case word
    // from column 4 must keep the normal text colour.
    lines.push_back(TextLine("RED red", {{0, 3, 0xFF0000}}));
    TextLine lit("lit");
    lit.highlighted = true;
    lines.push_back(lit);
    lines.emplace_back("chosen");
    list->setLines(lines);
    list->setCurrentRow(2);
    QImage img(list->viewport()->size(), QImage::Format_RGB32);
    list->viewport()->render(&img);
    const int h = list->lineHeight();
    // QRect's right() and bottom() are the last pixels inside the rectangle, hence <= in both
    // loops.
    auto anyPixel = [&](QRect r, auto pred) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (pred(QColor(img.pixel(x, y)))) return true;
        return false;
    };
    const int cw = list->charWidth();
    // Text starts 4 pixels from the left edge, so column c begins at 4 + c * cw.
    EXPECT_TRUE(anyPixel(QRect(4, 0, 3 * cw, h), [](QColor c) { return c.red() > 200 && c.green() < 80; }));
    EXPECT_FALSE(
        anyPixel(QRect(4 + 4 * cw, 0, 3 * cw, h), [](QColor c) { return c.red() > 200 && c.green() < 80; }));
    // x = 250 lies well to the right of these short texts, so the pixel shows the row's fill and
    // no glyph.
    EXPECT_EQ(QColor(img.pixel(250, h + h / 2)), QColor(0xFF, 0xFF, 0xA0));
    EXPECT_EQ(QColor(img.pixel(250, 2 * h + h / 2)),
              list->palette().color(QPalette::Inactive, QPalette::Highlight))
        << "selection bar";
}

TEST_F(ListFixture, ADarkPaletteKeepsEveryPartReadable) {
    QPalette dark = list->palette();
    // Both groups are set so that the result does not depend on whether the window is active.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
        dark.setColor(group, QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    }
    list->setPalette(dark);
    std::vector<TextLine> lines;
    lines.emplace_back("PLAIN TEXT");
    lines.push_back(TextLine("BLUE NAVY", {{0, 4, 0x0000FF}, {5, 4, 0x000080}}));
    TextLine lit("LIT LINE");
    lit.highlighted = true;
    lines.push_back(lit);
    lines.emplace_back("x");
    list->setLines(lines);
    // Selecting the last row keeps the selection bar off the three rows measured below.
    list->setCurrentRow(3);
    QImage img(list->viewport()->size(), QImage::Format_RGB32);
    list->viewport()->render(&img);
    const int h = list->lineHeight(), cw = list->charWidth();
    // The most contrast any pixel of a cell range has against its background.
    auto contrast = [&](int row, int from, int chars) {
        // Each row is compared with its own fill, taken near the right edge past the text, so the
        // highlighted row is not measured against the dark base.
        const QColor bg(img.pixel(img.width() - 2, row * h + h / 2));
        int best = 0;
        for (int y = row * h; y < (row + 1) * h; ++y)
            for (int x = 4 + from * cw; x < 4 + (from + chars) * cw; ++x)
                best = std::max(best, std::abs(QColor(img.pixel(x, y)).lightness() - bg.lightness()));
        return best;
    };
    EXPECT_EQ(QColor(img.pixel(img.width() - 2, h / 2)), QColor(0x2A, 0x2A, 0x2A));
    EXPECT_GT(contrast(0, 0, 10), 120) << "plain text";
    EXPECT_GT(contrast(1, 0, 4), 60) << "blue part";
    // Navy unchanged has lightness 64 against 42 for the base, a difference of only 22, so passing
    // 60 requires the widget to paint it lighter. Pure blue, at 127, differs by 85.
    EXPECT_GT(contrast(1, 5, 4), 60) << "navy part";
    EXPECT_GT(contrast(2, 0, 8), 120) << "highlighted line";
}

TEST(ListFont, IsCourierNewEightPoints) {
    mt6::test::EnsureQApplication();
    const QFont f = TextListWidget::listFont();
    EXPECT_EQ(f.family(), QStringLiteral("Courier New"));
    EXPECT_TRUE(f.fixedPitch());
    // pixelSize() is -1 for a font sized in points, so this requires a size set in pixels.
    EXPECT_GT(f.pixelSize(), 0);
    const QFontMetrics fm(f);
    // Equal widths for the narrowest and widest letters test the face really in use; placing
    // columns by charWidth() depends on that.
    EXPECT_EQ(fm.horizontalAdvance(QLatin1Char('i')), fm.horizontalAdvance(QLatin1Char('W')));
}
