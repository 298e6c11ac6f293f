// The summary window's wiring: caption, menus of both modes with their ids, the paging
// commands and keys, repainting from the database, printing to a PDF, and the modal run.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "database/encodings.h"
#include "database/session.h"
#include "fixtures/summary/full_fixture.h"
#include "summary/ui/printout_win.h"
#include "support/qt_app.h"

using namespace mt6;
using C = SummaryCategory;

namespace {

// Each test gets its own session holding the advanced fixture database and a window already shown
// on it. The window is built from the session, so TearDown deletes it while the session member
// still exists.
struct WinFixture : ::testing::Test {
    void SetUp() override {
        mt6::test::EnsureQApplication();
        session.db = fixture::Advanced();
        win = new PrintoutWin(session);
        win->show();
        QApplication::processEvents();
    }
    // The QPointer turns null once the window is destroyed, so this deletes nothing after a test
    // that closed the window itself.
    void TearDown() override { delete win.data(); }

    void trigger(int id) {
        // A failed ASSERT returns only from this helper, so the calling test carries on, but the
        // null action is not dereferenced.
        QAction* a = win->action(id);
        ASSERT_NE(a, nullptr) << id;
        a->trigger();
    }
    // Paints the window now, as the screen would.
    void paint() { win->grab(); }

    Session session;
    QPointer<PrintoutWin> win;
};

// Counts page objects in the raw bytes of the PDF; -1 means the file could not be opened, which no
// expected count matches.
int pdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = f.readAll();
    // The character after "/Page" is part of each pattern so that the page tree node, "/Type
    // /Pages", is not counted as a page.
    return int(data.count("/Type /Page\n") + data.count("/Type /Page\r") + data.count("/Type /Page>>") +
               data.count("/Type /Page "));
}

}  // namespace

TEST_F(WinFixture, CaptionSizeAndFont) {
    EXPECT_EQ(win->windowTitle(), QStringLiteral("SUMMARY"));
    EXPECT_TRUE(win->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(win->isWindow());
    EXPECT_EQ(win->width(), 720);
    // The height is 25 text lines of the window's own layout, so it follows the font metrics,
    // while the width is a fixed number.
    EXPECT_EQ(win->height(), 25 * win->layout().lineHeight);
    EXPECT_EQ(win->layout().font.family(), QStringLiteral("Courier New"));
    EXPECT_EQ(win->pager().category(), C::Hardware);
}

TEST_F(WinFixture, AdvancedMenuIdsAndTexts) {
    EXPECT_FALSE(win->menuIsBasic());
    const std::pair<int, const char*> items[] = {
        {5704, "E&xit"},    {24337, "&Print"},   {24336, "&Setup"},    {5708, "&Hardware"},
        {5710, "&General"}, {5709, "G&roups"},   {5711, "P&oints"},    {5716, "&Directories"},
        {5712, "&All"},     {5713, "&Warnings"}, {5715, "&Last Page"}, {5714, "&Next Page"}};
    for (auto [id, text] : items) {
        QAction* a = win->action(id);
        ASSERT_NE(a, nullptr) << id;
        EXPECT_EQ(a->text(), QString::fromLatin1(text));
    }
    // These three ids belong to the basic menu, so looking them up in the advanced one must give
    // null.
    for (int id : {51682, 51683, 51684}) EXPECT_EQ(win->action(id), nullptr) << id;
    // Warnings, Last Page and Next Page sit on the bar; the categories in "&More".
    QStringList top;
    for (QAction* a : win->menuBar()->actions()) top << a->text();
    // Comparing the whole list checks the order too, and that nothing else sits on the bar.
    EXPECT_EQ(top, (QStringList{"&File", "&More", "&Warnings", "&Last Page", "&Next Page"}));
}

TEST_F(WinFixture, CategoriesAndPagingFollowThePager) {
    trigger(PrintoutWin::CM_PRINTGROUPS);
    EXPECT_EQ(win->pager().category(), C::Groups);
    // Groups fills two pages in this fixture. On page 0 only Next Page is enabled, on page 1 only
    // Last Page, which here means one page back.
    EXPECT_TRUE(win->action(PrintoutWin::CM_NEXTPAGE)->isEnabled());
    EXPECT_FALSE(win->action(PrintoutWin::CM_LASTPAGE)->isEnabled());
    trigger(PrintoutWin::CM_NEXTPAGE);
    EXPECT_EQ(win->pager().page(), 1);
    EXPECT_FALSE(win->action(PrintoutWin::CM_NEXTPAGE)->isEnabled());
    EXPECT_TRUE(win->action(PrintoutWin::CM_LASTPAGE)->isEnabled());
    // Page Up and Page Down work whatever the menu items say.
    QTest::keyClick(win->centralWidget(), Qt::Key_PageDown);
    // Page 1 is the end of Groups, so Page Down leaves the pager where it is.
    EXPECT_EQ(win->pager().page(), 1);
    QTest::keyClick(win->centralWidget(), Qt::Key_PageUp);
    EXPECT_EQ(win->pager().page(), 0);
    trigger(PrintoutWin::CM_PRINTALL);
    for (int i = 0; i < 5; ++i) QTest::keyClick(win->centralWidget(), Qt::Key_PageDown);
    // Under All, paging runs on from one category into the next, and shown() tells the category of
    // the page in view: Points after five steps, although All was chosen.
    EXPECT_EQ(win->pager().shown(), C::Points);
    trigger(PrintoutWin::CM_PRINTWARNINGS);
    EXPECT_EQ(win->pager().shown(), C::Warnings);
    // The pager was several pages into All; choosing a category starts at its first page, so there
    // is nothing to go back to.
    EXPECT_FALSE(win->action(PrintoutWin::CM_LASTPAGE)->isEnabled());
}

TEST_F(WinFixture, ArrowKeysScrollAndPageChangesScrollBack) {
    auto* area = qobject_cast<QAbstractScrollArea*>(win->centralWidget());
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 80);
    QTest::keyClick(area, Qt::Key_Down);
    QTest::keyClick(area, Qt::Key_Down);
    QTest::keyClick(area, Qt::Key_Plus, Qt::KeypadModifier);
    // Each key moves one step: two Downs and a keypad plus give 3, then keypad minus and Up bring
    // it to 1.
    EXPECT_EQ(bar->value(), 3);
    QTest::keyClick(area, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(area, Qt::Key_Up);
    EXPECT_EQ(bar->value(), 1);
    // The bar stands at 1 here, not 0, so the next check can tell a real scroll back from a bar
    // that never moved.
    trigger(PrintoutWin::CM_PRINTPOINTS);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(WinFixture, RepaintsFromTheDatabase) {
    trigger(PrintoutWin::CM_PRINTGENERAL);
    paint();
    EXPECT_TRUE(win->pager().current().page.hasRun("Name: Riverside Pumps"));
    // SetName is handed only the field, not the session, so the change is announced separately by
    // markChanged() before the second paint.
    SetName(session.db.gen.siteName, "Edited Site");
    session.markChanged();
    paint();
    EXPECT_TRUE(win->pager().current().page.hasRun("Name: Edited Site"));
}

TEST_F(WinFixture, ABasicDatabaseBringsTheBasicMenu) {
    session.db = fixture::Basic();
    // Assigning session.db is a plain member write; the notification is what makes the open
    // window, built with the advanced menu in SetUp, switch over.
    session.notify(SessionEvent::DataChanged);
    EXPECT_TRUE(win->menuIsBasic());
    // The window stood on Hardware, which the basic menu does not offer, so the category moves to
    // Alarms.
    EXPECT_EQ(win->pager().category(), C::Alarms);
    // The last three ids, Directories, All and Warnings, are found in both menus; the four in the
    // next loop are in the advanced one only.
    for (int id : {51682, 51683, 51684, 5716, 5712, 5713}) EXPECT_NE(win->action(id), nullptr) << id;
    for (int id : {5708, 5709, 5710, 5711}) EXPECT_EQ(win->action(id), nullptr) << id;
    EXPECT_EQ(win->action(51682)->text(), QStringLiteral("A&Larms"));
    trigger(PrintoutWin::CM_PRINTSIMOUT);
    EXPECT_EQ(win->pager().category(), C::Outputs);
}

TEST_F(WinFixture, ClosingRemovesTheListener) {
    QPointer<PrintoutWin> w = win;
    win->close();
    QApplication::processEvents();
    // Closing a WA_DeleteOnClose window only posts its deletion, and processEvents() called
    // outside a running event loop does not carry that out, so it is forced here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    session.markChanged();  // nothing left to call
}

TEST_F(WinFixture, PrintsEveryPageOfAllToAPdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath("summary.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    trigger(PrintoutWin::CM_PRINTALL);
    // The spy must be connected before printTo(), since it records only signals emitted after its
    // creation.
    QSignalSpy printed(win.data(), &PrintoutWin::pagePrinted);
    ASSERT_TRUE(win->printTo(printer));
    EXPECT_EQ(pdfPages(path), 8);
    // Each sheet is told once, in order (the main window's pause after printing hangs on it).
    ASSERT_EQ(printed.count(), 8);
    // The signal carries a page index counted from zero, so eight sheets report 0 to 7.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(printed.at(i).at(0).toInt(), i);
    EXPECT_EQ(win->pager().shown(), C::Directories);
    trigger(PrintoutWin::CM_PRINTHARDWARE);
    QPrinter one(QPrinter::HighResolution);
    one.setOutputFormat(QPrinter::PdfFormat);
    one.setOutputFileName(dir.filePath("hardware.pdf"));
    ASSERT_TRUE(win->printTo(one));
    // Printing covers the chosen category only: one page for Hardware, against eight for All.
    EXPECT_EQ(pdfPages(dir.filePath("hardware.pdf")), 1);
}

// A print to file proposes the data file's name beside it, not the home folder, and follows
// the file that is open when printing.
TEST_F(WinFixture, APdfIsProposedBesideTheDataFile) {
    struct Case {
        std::string data, programDir;
        QString pdf;
    };
    // Only the last extension is replaced, so north.gate.dat gives north.gate.pdf; a name without
    // one gets .pdf added. With no data file the proposal is summary.pdf in the program folder.
    const std::vector<Case> cases = {
        {"/srv/site/Mt6.dat", "/opt/mt6", "/srv/site/Mt6.pdf"},
        {"/srv/site/north.gate.dat", "", "/srv/site/north.gate.pdf"},
        {"/srv/site/NOEXT", "", "/srv/site/NOEXT.pdf"},
        {"", "/opt/mt6", "/opt/mt6/summary.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // The same window serves every case, so the proposal has to be worked out from the session
        // at each call.
        session.workingFile = c.data;
        session.programDir = c.programDir;
        EXPECT_EQ(win->proposedPdf(), c.pdf);
    }
}

TEST_F(WinFixture, AFailedPrintSaysWhy) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName("/nonexistent-folder/x.pdf");
    QString error;
    EXPECT_FALSE(win->printTo(printer, &error));
    EXPECT_TRUE(error.contains("/nonexistent-folder/x.pdf"));
}

TEST_F(WinFixture, PrintingOverAFileThatCannotBeWrittenKeepsIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.pdf");
    {
        // The inner scope closes the file, so "old" is on disk before the printer touches the
        // path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Permission bits do not stop root from writing, so this test needs to run as an ordinary
    // user.
    QFile::setPermissions(path, QFile::ReadOwner);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QString error;
    EXPECT_FALSE(win->printTo(printer, &error));
    EXPECT_EQ(error, " CANNOT OPEN FILE \ncannot open " + path + ": Permission denied");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old content must survive, so a failed print may not truncate the file first.
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

TEST(RunModal, WaitsUntilTheWindowCloses) {
    mt6::test::EnsureQApplication();
    Session session;
    session.db = fixture::Advanced();
    bool sawModal = false;
    PrintoutWin* setUp = nullptr;
    bool hiddenAtSetup = false, sameWindow = false;
    // runModal() blocks until the window closes, so the closing has to be scheduled beforehand and
    // fires inside the modal run. Capturing locals by reference works because they outlive that
    // call.
    QTimer::singleShot(50, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<PrintoutWin*>(w)) {
                sawModal = p->isModal() || p->windowModality() == Qt::ApplicationModal;
                sameWindow = p == setUp;
                p->close();
            }
        }
    });
    // The caller's setup sees the window before it shows, to connect it.
    EXPECT_EQ(PrintoutWin::runModal(session, nullptr,
                                    [&](PrintoutWin* w) {
                                        setUp = w;
                                        hiddenAtSetup = !w->isVisible();
                                    }),
              1);
    EXPECT_TRUE(sawModal);
    EXPECT_TRUE(sameWindow);
    EXPECT_TRUE(hiddenAtSetup);
}

namespace {

// Each page as drawText() draws it, run by run, with its rules.
QImage DrawnByText(const SummaryPage& page, const SummaryLayout& layout, const QTransform& transform) {
    // Size, format and white ground match those in Painted(), because the images are compared as a
    // whole.
    QImage image(720, 800, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(transform);
    painter.setFont(layout.font);
    // drawText() places text by its baseline, so the ascent is added to the top of the line.
    const int ascent = QFontMetrics(layout.font).ascent();
    for (const auto& r : page.runs) {
        // Colours are packed as 0xRRGGBB: 0x123456 gives red 18, green 52 and blue 86.
        painter.setPen(QColor(int(r.colour >> 16 & 0xFF), int(r.colour >> 8 & 0xFF), int(r.colour & 0xFF)));
        const std::string text = VisibleText(r.text);
        painter.drawText(QPoint(r.x, layout.lineTop(r.line) + ascent),
                         QString::fromLatin1(text.data(), qsizetype(text.size())));
    }
    for (const auto& rule : page.rules) {
        // A pen of width 0 is cosmetic, so the rule stays one pixel thick when the transform
        // scales by 1.5.
        painter.setPen(QPen(
            QColor(int(rule.colour >> 16 & 0xFF), int(rule.colour >> 8 & 0xFF), int(rule.colour & 0xFF)), 0));
        const int y = layout.lineTop(rule.line + 1) - 1;
        painter.drawLine(rule.x1, y, rule.x2, y);
    }
    return image;
}

// No font is set on the painter here, so PaintSummaryPage() has to take it from the layout to
// match the reference.
QImage Painted(const SummaryPage& page, const SummaryLayout& layout, const QTransform& transform) {
    QImage image(720, 800, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(transform);
    PaintSummaryPage(painter, page, layout);
    return image;
}

}  // namespace

TEST(PaintSummaryPage, DrawsEveryPageAsDrawTextDoesScrolledScaledAndAgain) {
    mt6::test::EnsureQApplication();
    const SummaryLayout layout = MakeSummaryLayout(96, 96, 700);
    std::vector<SummaryPage> pages;
    for (Database db : {fixture::Advanced(), fixture::Basic()}) {
        SummaryPager pager(db.gen.mode != 0);
        pager.setMetrics(layout.metrics());
        pager.choose(C::All, db);
        for (auto& page : PrintedPages(pager, db)) pages.push_back(std::move(page));
    }
    // Without enough pages the loops below would pass having compared little or nothing.
    ASSERT_GT(pages.size(), 5u);
    // As the window paints (scrolled by whole units), and scaled as a printout is.
    for (const QTransform& t :
         {QTransform(), QTransform::fromTranslate(0, -30), QTransform::fromScale(1.5, 1.5)}) {
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const QImage expected = DrawnByText(pages[i], layout, t);
            EXPECT_EQ(Painted(pages[i], layout, t), expected)
                << "page " << i << ", transform " << int(t.type());
            // Painting the same page a second time must give the same pixels, so nothing kept from
            // the first paint may alter the result.
            EXPECT_EQ(Painted(pages[i], layout, t), expected) << "page " << i << " again";
        }
    }
}
