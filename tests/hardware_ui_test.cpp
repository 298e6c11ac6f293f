// The hardware window and its slot dialogs through the real widgets, offscreen: captions,
// labels and object names, a refused OK that focuses and selects the field, one full flow per
// dialog kind by keys, and the list window's keys, menus and closing.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "editors/hardware/ui/hardware_dialogs.h"
#include "editors/hardware/ui/hardware_win.h"
#include "support/editor_ui.h"
#include "support/fake_host.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "widgets/ui/text_list_widget.h"

using namespace mt6;
using mt6::test::ExpectedPrompt;
using mt6::test::ScriptedPrompter;

namespace {

// Widgets need a running QApplication, so the constructor makes sure of one before a test builds a
// dialog. The prompts go to the scripted prompter instead of real message boxes.
struct DialogFixture : ::testing::Test {
    DialogFixture() { test::EnsureQApplication(); }
    ScriptedPrompter prompter;
    Session s;
    HardwareSlot edit{};
    ExtraUse extra{};
    Seams seams() { return test::PrompterSeams(prompter); }
    // Builds the dialog for a slot index counted from 0. The dialog edits the fixture's edit and
    // extra, so a test fills these before the call and reads them after the dialog has closed.
    std::unique_ptr<HardwareDialogBase> make(HardwareDialogKind k, int index = 0) {
        auto d = MakeHardwareDialog(k, index, edit, extra, s, seams(), nullptr);
        d->show();
        // Lets Qt deliver the show and focus events, since the key tests depend on which widget
        // has the focus.
        QApplication::processEvents();
        return d;
    }
};

}  // namespace

TEST_F(DialogFixture, CaptionsAndControls) {
    struct Case {
        HardwareDialogKind kind;
        int index;
        const char* caption;
        // A subset of the texts shown; the prefix "group:" marks the title of a group box, to tell
        // it from a label or button with the same words.
        QStringList texts;
    } cases[] = {
        {HardwareDialogKind::Digital,
         0,
         "INPUT  1 - DIGITAL",
         {"group:Debounce", "group:Input", "Interval", "sec", "min", "25 msec steps", "Normally High",
          "Normally Low", "Change Input Type", "OK", "Cancel"}},
        {HardwareDialogKind::Wdog,
         1,
         "INPUT  2 - WATCHDOG",
         {"group:Debounce", "group:Watchdog Timer", "group:Watchdog Reset", "Low to High", "High to Low",
          "Both"}},
        {HardwareDialogKind::Interval, 2, "INPUT  3 - INTERVAL", {"group:Time Scale", "group:Input"}},
        {HardwareDialogKind::Total, 3, "INPUT  4 - TOTALIZER", {"group:Count Changes", "Reset Input"}},
        {HardwareDialogKind::Analog, 4, "INPUT  5 - ANALOG", {"Change Input Type"}},
        {HardwareDialogKind::OnOff,
         5,
         "OUTPUT  6 - ON/OFF",
         {"Set and Reset codes are entered in the Points section", "Change to Timed Output"}},
        {HardwareDialogKind::Timed, 7, "OUTPUT  8 - TIMED", {"group:Timed Output ", "Change to On/Off"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        edit = HardwareSlot{};
        // Indexed by the dialog kind, so the order must match HardwareDialogKind: five input
        // types, then on/off and timed outputs.
        const uint8_t kinds[] = {0, InputWatchdog, InputInterval, InputTotalizer, kInputAnalogBit, 0, 1};
        edit.kind = kinds[int(c.kind)];
        auto d = make(c.kind, c.index);
        EXPECT_EQ(d->windowTitle(), c.caption);
        const QStringList shown = test::ShownTexts(*d);
        for (const auto& t : c.texts) EXPECT_TRUE(shown.contains(t)) << t.toStdString();
        // The OK button is found by its object name "1".
        EXPECT_EQ(test::Child<QPushButton>(*d, "1")->text(), "OK");
        EXPECT_TRUE(test::Child<QPushButton>(*d, "1")->isDefault());
        // Input dialogs come first in the enum, up to Analog. Its order is also that of the type
        // list, so the kind doubles as the expected list position.
        if (c.kind <= HardwareDialogKind::Analog) {
            auto* types = test::Child<QComboBox>(*d, "changeType");
            ASSERT_EQ(types->count(), 5);
            EXPECT_EQ(types->itemText(4), "ANALOG");
            EXPECT_EQ(types->currentIndex(), int(c.kind));
        }
    }
}

// The core returns the field to focus and a flag to select its text; this checks that the widgets
// act on both.
TEST_F(DialogFixture, ARefusedOkFocusesTheFieldAndSelectsItsText) {
    edit.kind = InputWatchdog;
    edit.debounce = 14;
    edit.timer = 5;
    edit.flags = kFlagTimerMinutes;
    auto d = make(HardwareDialogKind::Wdog);
    auto* timer = test::Child<QLineEdit>(*d, "timer");
    timer->setFocus();
    // Selecting first makes the typed text replace the loaded "5" instead of adding to it.
    timer->selectAll();
    QTest::keyClicks(timer, "0.5");
    prompter.expect("Error", "The watchdog interval cannot be less than 1 min.", Buttons::Ok, Icon::Stop);
    // Return in a field works as OK, because OK is the default button.
    QTest::keyClick(timer, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), timer);
    EXPECT_EQ(timer->selectedText(), "0.5");
    // The slot still has its old 5 minutes, since a refused OK writes nothing.
    EXPECT_EQ(edit.timer.get(), 5);
}

// One flow per dialog kind, by keys only.
TEST_F(DialogFixture, DigitalByKeys) {
    edit.debounce = 14;
    auto d = make(HardwareDialogKind::Digital, 2);
    auto* debounce = test::Child<QLineEdit>(*d, "debounce");
    EXPECT_EQ(QApplication::focusWidget(), debounce) << "the first control has the focus";
    QTest::keyClick(debounce, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(debounce, "3");
    // Tab to the checked "sec", then Right picks "min": the number stays, now in minutes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The next key goes to whatever has the focus, so a wrong tab order has to stop the test here,
    // before the key reaches another control.
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "debounceSec");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(test::Child<QLabel>(*d, "debounceSteps")->text(), "1 min steps");
    EXPECT_EQ(debounce->text(), "3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "normallyHigh");
    // Moves from "Normally High" to "Normally Low", which sets the polarity bit checked at the
    // end.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // 3 with the minutes flag is three minutes. Had the unit stayed in seconds, 3 sec would have
    // been stored as 120 steps.
    EXPECT_EQ(edit.debounce.get(), 3);
    EXPECT_TRUE(edit.flags & kFlagDebounceMinutes);
    EXPECT_TRUE(edit.kind & kInputPolarityBit);
}

// Each block resets the slot and runs one dialog to its OK. The blocks share the fixture's edit,
// so the assignment at the top of each is needed.
TEST_F(DialogFixture, WatchdogIntervalAndTotalizerByKeys) {
    {  // Watchdog: the timer to 2.5 seconds, restart on both changes.
        edit = HardwareSlot{InputWatchdog, {}, kFlagTimerMinutes, 0, 0, {}};
        edit.debounce = 2;
        edit.timer = 10;
        auto d = make(HardwareDialogKind::Wdog);
        auto* timer = test::Child<QLineEdit>(*d, "timer");
        timer->setFocus();
        QTest::keyClick(timer, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(timer, "2.5");
        QTest::keyClick(timer, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget()->objectName().toStdString(), "timerMin");
        // The timer loaded in minutes because of its flag; Left picks "sec" in the same radio
        // group.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        EXPECT_EQ(timer->text(), "2.5");  // has a point: left as it is
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);  // from "High to Low" to "Both"
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        // 2.5 sec / 0.025 = 100 steps.
        EXPECT_EQ(edit.timer.get(), 100);
        EXPECT_FALSE(edit.flags & kFlagTimerMinutes);
        EXPECT_TRUE(edit.kind & kInputBothEdgesBit);
    }
    {  // Interval: the time scale to minutes.
        edit = HardwareSlot{InputInterval, {}, 0, 0, 0, {}};
        edit.debounce = 2;
        auto d = make(HardwareDialogKind::Interval);
        // Seconds are the loaded choice because the flags are zero, so one Right moves to minutes.
        test::Child<QRadioButton>(*d, "scaleSec")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(edit.flags & kFlagIntervalMinutes);
    }
    {  // Totalizer: reset by input 2.
        edit = HardwareSlot{InputTotalizer, {}, 0, 0, 0, {}};
        edit.debounce = 2;
        extra = ExtraUse{};
        // Kinds of the eight inputs: input 1 is the totalizer being edited and the rest are
        // digital. Input 1 is therefore left out and the list goes from NONE straight to I/P 2.
        extra.kind = {InputTotalizer, 0, 0, 0, 0, 0, 0, 0};
        auto d = make(HardwareDialogKind::Total);
        auto* reset = test::Child<QComboBox>(*d, "resetInput");
        EXPECT_EQ(reset->itemText(0), "NONE");
        EXPECT_EQ(reset->itemText(1), "I/P 2");
        reset->setFocus();
        QTest::keyClick(reset, Qt::Key_Down);
        QTest::keyClick(reset, Qt::Key_Return);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        // The mask belongs to input 2, at index 1, and bit 0 stands for input 1, the totalizer it
        // resets.
        EXPECT_EQ(extra.resetMask[1], 1);
    }
}

// An accepted type change ends the dialog at once and reports it through typeChanged, so the
// caller can open the dialog of the new type. A refused one leaves the dialog open.
TEST_F(DialogFixture, TypeChangesByKeysEndTheDialog) {
    {  // Analog to digital: the question, then the dialog ends without OK.
        s.db.alm[0].pointType = kPointAnalog;
        edit.kind = kInputAnalogBit;
        auto d = make(HardwareDialogKind::Analog);
        auto* types = test::Child<QComboBox>(*d, "changeType");
        EXPECT_EQ(QApplication::focusWidget(), types);
        prompter.expect("Warning", "Changing input type will delete existing settings - Continue?",
                        Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::Yes);
        // Home goes to the first entry, DIGITAL. Moving through the list asks nothing; otherwise
        // the question would come up at each step of the arrow keys.
        QTest::keyClick(types, Qt::Key_Home);  // the line moves; the choice is Enter's
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(types, Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(d->typeChanged());
        EXPECT_EQ(edit.kind, 0);
        EXPECT_EQ(s.db.alm[0].pointType, 0);
    }
    {  // On/off to timed, answered No: nothing changes and the dialog stays.
        edit = HardwareSlot{};
        auto d = make(HardwareDialogKind::OnOff, 1);
        auto* change = test::Child<QPushButton>(*d, "changeOutput");
        change->setFocus();
        prompter.expect("Warning", "Changing output type will delete existing settings - Continue?",
                        Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::No);
        // Space presses the focused button, where Return could be taken for OK.
        QTest::keyClick(change, Qt::Key_Space);
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->typeChanged());
        QTest::keyClick(change, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Rejected);
    }
    {  // The ring output's timed dialog: only OK and Cancel can be used.
        // Output numbers in the general settings count from 1, so 3 is the output at index 2
        // opened below.
        s.db.gen.ringOutput = 3;
        edit = HardwareSlot{1, {}, 0, 0, 0, {}};
        edit.timer = 80;
        auto d = make(HardwareDialogKind::Timed, 2);
        EXPECT_FALSE(test::Child<QLineEdit>(*d, "timer")->isEnabled());
        EXPECT_FALSE(test::Child<QRadioButton>(*d, "timerMin")->isEnabled());
        EXPECT_FALSE(test::Child<QPushButton>(*d, "changeOutput")->isEnabled());
        EXPECT_EQ(test::Child<QLabel>(*d, "note")->text(), "Used for Ring Out");
        // The key is sent to the dialog itself because the timer field is disabled and cannot take
        // it.
        QTest::keyClick(d.get(), Qt::Key_Return);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        // OK on the locked dialog must leave the timer as it was: 80 steps, 2 sec.
        EXPECT_EQ(edit.timer.get(), 80);
    }
}

namespace {

// Runs the real window against a fake host whose prompts come from the script. The prompter is
// declared before the host, which holds its address, and so outlives it.
struct WindowFixture : ::testing::Test {
    WindowFixture() { test::EnsureQApplication(); }
    ScriptedPrompter prompter;
    test::FakeHost host{&prompter};
    // Becomes null when the window is destroyed, also when it deletes itself on closing. The
    // destructor's delete then has nothing to do, and a test can see whether the window is gone.
    QPointer<HardwareWin> win;

    void open(bool outputs) {
        win = new HardwareWin(host, outputs);
        win->openWindow();
        QApplication::processEvents();
    }
    ~WindowFixture() override { delete win.data(); }
    // Leaves out the heading lines, so row 0 is the first slot.
    int row() const { return win->list()->currentRow() - HardwareEditor::kFirstRow; }
};

}  // namespace

TEST_F(WindowFixture, TitleMenusFlagsAndTheEndsOfTheList) {
    open(false);
    EXPECT_EQ(win->windowTitle(), "INPUTS");
    QStringList menu;
    for (auto* a : win->menuBar()->actions()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{"E&xit and Save", "&Cancel", "&Edit Line"}));
    // A reference, so the check after the window is deleted reads the current flags and not a copy
    // from now.
    const auto& f = host.registry().flags;
    // The six flags are 0 while the window is open and 1 after it is gone, hence the sum of 6
    // below.
    EXPECT_EQ(f.inputson + f.outputson + f.pointson + f.grp1on + f.fileon + f.pgmon, 0);
    EXPECT_EQ(f.dirAon, 1);

    auto* list = win->list();
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(row(), 0);
    // Up on the first slot must not move into the heading lines.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(row(), 0);
    // The keypad plus steps down like the arrow key. Nine presses are more than eight rows need,
    // so the selection must stop at row 7.
    for (int i = 0; i < 9; ++i) QTest::keyClick(list, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(row(), 7);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(row(), 7);

    delete win.data();
    EXPECT_EQ(f.inputson + f.outputson + f.pointson + f.grp1on + f.fileon + f.pgmon, 6);
}

// Takes one edit from the list through the dialog to the working copy and on to the database,
// which changes at the last step only.
TEST_F(WindowFixture, EditLineByEnterThenSaveOrCancel) {
    // Set before the window opens, because opening takes the working copies.
    host.session().db.hardware[1].debounce = 14;
    open(false);
    // Replaces the modal run of the dialog, which would block the test while it waits for a user.
    // The function types the value and presses OK itself.
    win->runDialog = [](QDialog& d) {
        d.show();
        auto* edit = d.findChild<QLineEdit*>("debounce");
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "1.5");
        QTest::keyClick(edit, Qt::Key_Return);
    };
    QTest::keyClick(win->list(), Qt::Key_Down);
    QTest::keyClick(win->list(), Qt::Key_Return);
    // Index 3 is two heading lines plus slot index 1, that is input 2.
    EXPECT_EQ(win->list()->lines()[3].text, "  2  DIGITAL      1.500 sec Normally High Input");
    EXPECT_EQ(host.session().db.hardware[1].debounce.get(), 14) << "only a working copy so far";

    // Cancel asks; No keeps the window; Exit and Save stores.
    test::CancelRefusedThenExit(win, prompter, "the hardware inputs");
    // 1.5 sec / 0.025 = 60 steps.
    EXPECT_EQ(host.session().db.hardware[1].debounce.get(), 60);
    EXPECT_TRUE(host.session().DatabaseChanged);
}

// Ending the program has two phases: mayExit asks and reports the answer, and closeForExit does
// the closing. One window can thus refuse before another has been closed.
TEST_F(WindowFixture, TheProgramsEndAsksLikeTheCloseBoxAndNoKeepsTheWindow) {
    open(true);
    // Slot 8 is output 1, made timed in the working copy alone.
    win->editor().copies[8].kind = 1;
    prompter.expect(ExpectedPrompt::discard("the hardware outputs", Answer::No));
    EXPECT_FALSE(win->mayExit());
    // Carries out deletions that Qt has put off. If the refused exit had scheduled the window for
    // deletion, it would vanish here and the next check would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(win.isNull());
    EXPECT_EQ(win->editor().copies[8].kind, 1) << "the edit is still there";
    prompter.expect(ExpectedPrompt::discard("the hardware outputs", Answer::Yes));
    EXPECT_TRUE(win->mayExit());
    EXPECT_FALSE(win.isNull()) << "asking does not close";
    // Closes without a prompt, since the question was answered in mayExit.
    win->closeForExit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull());
    // The edit was dropped, so the stored output is still on/off.
    EXPECT_EQ(host.session().db.hardware[8].kind, 0);
}
