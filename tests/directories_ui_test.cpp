// The directory window and "ACTIONS" through the real widgets, offscreen: rows, selection by
// keys and buttons, a refused OK's focus and selection, three windows cascaded, the menus and
// the modal run for the Basic directory editor.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <tuple>

#include "database/command_ids.h"
#include "database/encodings.h"
#include "editors/directories/ui/dir_dialog.h"
#include "editors/directories/ui/dir_win.h"
#include "support/fake_host.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "widgets/ui/text_list_widget.h"

using namespace mt6;
using mt6::test::ExpectedPrompt;
using mt6::test::ScriptedPrompter;

namespace {

// Drives the directory window and its line dialog with simulated keys and clicks, then checks
// widgets, focus, prompts and the bytes left in the session. The fixture joins a scripted prompter
// to a fake host, and the host supplies the session, command handlers and list of open windows.
// Dialog tests work on an EditLine owned by the test, which must outlive the dialog, while window
// tests go through a directory command or the modal run. win() looks up a handler, so
// RegisterDirectoryCommands has to run before it. Expected prompts are queued before the key or
// click that raises them.
struct DirUi : ::testing::Test {
    DirUi() : host(&prompter) { test::EnsureQApplication(); }
    ScriptedPrompter prompter;
    // Takes the prompter's address, so it is declared after the prompter and destroyed before it.
    test::FakeHost host;
    Session& s() { return host.session(); }
    // The terminator is not copied. It comes from zeroing all 256 bytes first, which also removes
    // the tail of a longer earlier directory; stored must therefore be shorter than 256
    // characters.
    void setDir(int d, const char* stored) {
        std::memset(s().db.dir[d].data, 0, 256);
        std::memcpy(s().db.dir[d].data, stored, std::strlen(stored));
    }
    std::unique_ptr<DirDialog> dialog(EditLine& e) {
        auto d = std::make_unique<DirDialog>(e, 0, 0, s(), host.seams(), nullptr);
        d->show();
        d->activateWindow();
        // focusWidget() is null while no window of the application is active, so the focus checks
        // would fail without this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
    DirWin* win(int d) {
        // at() throws when the command was not registered, so a forgotten registration shows up
        // here and not as a null window.
        host.handlers.at(kDirCommands[d])();
        QApplication::processEvents();
        // qobject_cast gives null for a null pointer as well as for another window type, so both
        // kinds of entry are passed over. The directory number then tells several open windows
        // apart.
        for (auto& [h, w] : host.windows)
            if (auto* dw = qobject_cast<DirWin*>(w.data()); dw && dw->editor().directory() == d) return dw;
        return nullptr;
    }
};

QWidget* focused() {
    return QApplication::focusWidget();
}

// A command button by the keyboard: Tab lands on it, Space presses it.
void press(QPushButton* b) {
    // keyClick sends its event straight to b. Without this line the button would be pressed while
    // the focus stayed on another widget.
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_Space);
}

}  // namespace

TEST_F(DirUi, DialogRowsCommandsAndSelection) {
    EditLine e;
    auto d = dialog(e);
    EXPECT_EQ(d->windowTitle(), "EDITING DIRECTORY A - LINE 1");
    // The empty line: only row 1's select button and its marker.
    EXPECT_TRUE(d->selectButton(0)->isVisible());
    EXPECT_FALSE(d->selectButton(1)->isVisible());
    EXPECT_FALSE(d->valueEdit(0)->isVisible());
    // Object names count up by row: 751 + row is the command name and 763 + row the marker, with
    // rows from 0. "764" below is thus the marker of the second row.
    EXPECT_EQ(d->findChild<QLabel*>("763")->text(), "->");

    press(d->commandButton('P'));  // "&Dial"
    EXPECT_EQ(d->findChild<QLabel*>("751")->text(), " [DIAL]");
    EXPECT_EQ(d->valueEdit(0)->text(), "0000");
    // Giving the first row a command moves the selection to the next row, so the next command
    // button fills that one.
    EXPECT_EQ(d->form.current, 1);
    EXPECT_EQ(d->findChild<QLabel*>("764")->text(), "->");
    EXPECT_EQ(d->findChild<QLabel*>("763")->text(), "");
    EXPECT_TRUE(d->selectButton(1)->isChecked());
    // One empty row is offered at a time: with the first row filled, the second can be selected
    // and the third stays hidden.
    EXPECT_FALSE(d->selectButton(2)->isVisible());

    press(d->commandButton('V'));  // "&Voice" on row 2
    EXPECT_EQ(d->findChild<QLabel*>("752")->text(), " [VOICE]");
    EXPECT_FALSE(d->valueEdit(1)->isEnabled());

    // Row 1 by its button: the value gets the focus with its text selected; typing replaces it.
    QTest::mouseClick(d->selectButton(0), Qt::LeftButton);
    EXPECT_EQ(d->form.current, 0);
    EXPECT_EQ(focused(), d->valueEdit(0));
    EXPECT_EQ(d->valueEdit(0)->selectedText(), "0000");
    QTest::keyClicks(d->valueEdit(0), "555123");
    EXPECT_EQ(d->valueEdit(0)->maxLength(), kDirValueChars);
    // Enter moves to the next row instead of closing.
    QTest::keyClick(d->valueEdit(0), Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->form.current, 1);
    // The row after the first empty one cannot be selected.
    press(d->commandButton('W'));
    ASSERT_EQ(d->form.names[1], " [WAIT]");
    // The length limit follows the command in the row: kDirValueChars for the dial value above,
    // kDirWaitChars for a wait.
    EXPECT_EQ(d->valueEdit(1)->maxLength(), kDirWaitChars);
    EXPECT_EQ(d->form.current, 1);  // the row after held VOICE
}

TEST_F(DirUi, RefusedOkFocusesAndSelectsTheValue) {
    EditLine e;
    e.names = {" [DIAL]", " [VOICE]"};
    e.values = {"5551234", ""};
    auto d = dialog(e);
    EXPECT_EQ(focused(), d->valueEdit(0));
    // Selects the old number so that the typed one replaces it.
    QTest::keyClick(d->valueEdit(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d->valueEdit(0), "9115551234");
    prompter.expect(
        "Error",
        "Not a valid phone number -  The first digits cannot be 911.\nThis will result in an Emergency call.",
        Buttons::Ok, Icon::Stop);
    QTest::mouseClick(d->findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(e.accepted);
    EXPECT_EQ(focused(), d->valueEdit(0));
    // The refused text is left selected, so the next typing replaces it without another Ctrl+A.
    EXPECT_EQ(d->valueEdit(0)->selectedText(), "9115551234");
    // Blanks and dashes go when OK takes the number.
    QTest::keyClicks(d->valueEdit(0), "555-12 34");
    QTest::mouseClick(d->findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    // The stored number equals the one the line started with, so it is this flag that shows OK
    // went through.
    EXPECT_TRUE(e.accepted);
    EXPECT_EQ(e.values[0], "5551234");
}

TEST_F(DirUi, EscapeAsksForTypedChanges) {
    EditLine e;
    e.names = {" [DIAL]", " [VOICE]"};
    e.values = {"5551234", ""};
    auto d = dialog(e);
    // Typing straight away replaces 5551234 instead of adding to it, as the check for 5559999
    // below shows.
    QTest::keyClicks(d->valueEdit(0), "5559999");
    prompter.expect(ExpectedPrompt::discard("this Directory line", Answer::No));
    QTest::keyClick(d->valueEdit(0), Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->valueEdit(0)->text(), "5559999");
    prompter.expect(ExpectedPrompt::discard("this Directory line", Answer::Yes));
    QTest::keyClick(d->valueEdit(0), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    // Edits stay in the dialog until OK, so a discarded change leaves the caller's line as it was.
    EXPECT_EQ(e.values[0], "5551234");
}

TEST_F(DirUi, ThreeWindowsCascadeAndTheFlagsFollow) {
    RegisterDirectoryCommands(host);
    DirWin* a = win(0);
    DirWin* c = win(2);
    DirWin* f = win(5);
    ASSERT_TRUE(a && c && f);
    EXPECT_EQ(host.registry().DirsOpen, 3);
    // Each further window opens 10 pixels right and down of the one before: C as the second is at
    // 10, F as the third at 20.
    EXPECT_EQ(c->pos() - a->pos(), QPoint(10, 10));
    EXPECT_EQ(f->pos() - a->pos(), QPoint(20, 20));
    EXPECT_EQ(c->windowTitle(), "DIRECTORY C");
    // The flag is 0 while that directory's window is open and 1 otherwise. fileon and pgmon stay 0
    // until the last directory window has closed.
    EXPECT_EQ(host.registry().flags.dirOn(0), 0);
    EXPECT_EQ(host.registry().flags.dirOn(1), 1);
    EXPECT_EQ(host.registry().flags.fileon, 0);
    EXPECT_EQ(host.registry().flags.pgmon, 0);
    QPointer<DirWin> pc = c;
    c->CmWinCancel();
    QApplication::processEvents();
    // processEvents() outside a running event loop does not carry out deleteLater(), so the
    // deferred deletion is sent by hand before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pc.isNull());
    EXPECT_EQ(host.registry().DirsOpen, 2);
    EXPECT_EQ(host.registry().flags.dirOn(2), 1);
    EXPECT_EQ(host.registry().flags.fileon, 0);
    a->CmWinCancel();
    f->CmWinCancel();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.registry().DirsOpen, 0);
    EXPECT_EQ(host.registry().flags.fileon, 1);
    EXPECT_EQ(host.registry().flags.pgmon, 1);
}

TEST_F(DirUi, WindowKeysMenusAndSave) {
    RegisterDirectoryCommands(host);
    setDir(1, "P5551234V&W10&");
    DirWin* w = win(1);
    ASSERT_TRUE(w);
    TextListWidget* list = w->list();
    QStringList menu;
    for (QAction* act : w->menuBar()->actions()) menu << act->text();
    EXPECT_EQ(menu, (QStringList{"E&xit and Save", "&Cancel", "&Edit Line", "&Insert Line", "&Delete Line",
                                 "C&opy Line", "&Paste Line"}));
    // Row 0 is not a directory line, rows 1 and 2 are the stored lines and row 3 is the first
    // empty one.
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(w->command("C&opy Line")->isEnabled());
    EXPECT_FALSE(w->command("&Paste Line")->isEnabled());
    // Down stops at the first empty line, where there is nothing to copy.
    for (int i = 0; i < 5; ++i) QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_FALSE(w->command("C&opy Line")->isEnabled());
    QTest::keyClick(list, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(w->editor().selected(), 1);
    w->CopyLine();
    EXPECT_TRUE(w->command("&Paste Line")->isEnabled());
    // Delete on line 2, then Insert before line 1 by keys with the dialog run by keys.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(w->editor().linesInUse(), 1);
    QTest::keyClick(list, Qt::Key_Up);
    // Stands in for the modal run, which would block the test. It has to leave the dialog accepted
    // and closed, because the insert goes on as soon as it returns.
    w->runDialog = [](QDialog& dlg) {
        auto& d = static_cast<DirDialog&>(dlg);
        d.show();
        press(d.commandButton('W'));
        // Choosing the wait moved the selection to the second row, so the first row is selected
        // again before its value is typed.
        QTest::keyClick(d.selectButton(0), Qt::Key_Space);
        QTest::keyClick(d.valueEdit(0), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.valueEdit(0), "254");
        d.findChild<QPushButton*>("1")->setFocus();
        QTest::keyClick(d.findChild<QPushButton*>("1"), Qt::Key_Return);  // Enter on OK closes
    };
    QTest::keyClick(list, Qt::Key_Insert);
    EXPECT_EQ(w->editor().linesInUse(), 2);
    EXPECT_EQ(list->lines()[1].text.substr(0, 16), "  1   [WAIT]254 ");
    w->CmWinExit();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(std::string(s().db.dir[1].data), "W254&P5551234V&");
    EXPECT_EQ(s().UniversalFlag, 1);
    EXPECT_TRUE(s().DatabaseChanged);
}

TEST_F(DirUi, RunsModallyForTheBasicEditor) {
    for (bool save : {true, false}) {
        // Stored anew on each pass, since the saving pass empties the directory.
        setDir(0, "P5551234V&");
        // Queued before runModal because that call blocks; the timer fires inside its event loop,
        // where the window can be found and closed.
        QTimer::singleShot(0, [save] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<DirWin*>(top); w && w->isVisible()) {
                    EXPECT_TRUE(w->isModal());
                    // Makes a change, so that cancelling has something to ask about.
                    w->editor().deleteLine();
                    if (save)
                        w->CmWinExit();
                    else
                        w->CmWinCancel();
                }
        });
        if (!save) prompter.expect(ExpectedPrompt::discard("this Directory", Answer::Yes));
        EXPECT_EQ(DirWin::runModal(host, 0), save);
        // The second pass starts with the 1 left by the first, so the 0 shows that a cancelled run
        // resets the flag.
        EXPECT_EQ(s().UniversalFlag, save ? 1 : 0);
        EXPECT_EQ(host.registry().DirsOpen, 0);
        // Deleting the one line and saving leaves a directory that begins with its end mark;
        // cancelling keeps the dial.
        EXPECT_EQ(s().db.dir[0].data[0], save ? '&' : 'P');
    }
}

// Tab goes down the rows a stop a row (the value, or the select button of a row without one),
// then down the command buttons to OK and Cancel; Shift+Tab goes back up the same way.
TEST_F(DirUi, TabOrderFollowsTheLayout) {
    EditLine e;
    for (auto [row, letter, value] : {std::tuple{0, 'P', "5551234"}, std::tuple{1, 'Q', "12"},
                                      std::tuple{2, 'V', ""}, std::tuple{3, 'W', "010"}}) {
        e.names[std::size_t(row)] = CommandName(letter);
        e.values[std::size_t(row)] = value;
    }
    auto d = dialog(e);
    auto name = [] { return focused() ? focused()->objectName() : QString("none"); };
    // Gives the row that shows the arrow, or -1 when none of the five does.
    auto marker = [&] {
        for (int r = 0; r < 5; ++r)
            if (d->findChild<QLabel*>(QString::number(763 + r))->text() == "->") return r;
        return -1;
    };
    // 501 + row is a value and 210 + row a select button. Row 2 holds voice and row 4 is empty, so
    // these two stop at 212 and 214.
    const QStringList down = {"501", "502", "212", "504", "214", "701", "702", "703",
                              "704", "705", "706", "707", "708", "709", "1",   "2"};
    const int rows[] = {0, 1, 2, 3, 4};
    QStringList seen;
    for (int i = 0; i < down.size(); ++i) {
        seen << name();
        if (i < 5) {
            EXPECT_EQ(marker(), rows[i]) << "the row follows the focus: " << i;
        }
        // No Tab after the last stop: the focus must still be on Cancel when the way back starts.
        if (i + 1 < down.size()) QTest::keyClick(focused(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    EXPECT_EQ(seen, down);
    QStringList up;
    for (int i = 0; i < down.size(); ++i) {
        // Prepending turns the upward walk into downward order, so it can be compared with the
        // same list.
        up.prepend(name());
        if (i + 1 < down.size()) QTest::keyClick(focused(), Qt::Key_Backtab);
        QApplication::processEvents();
    }
    EXPECT_EQ(up, down) << "Shift+Tab retraces the same stops";
    EXPECT_EQ(marker(), 0);
}
