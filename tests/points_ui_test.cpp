// The points window and its dialogs through the real widgets, offscreen: captions, labels and
// object names, refused OKs that focus and select the field, one flow per dialog kind by keys,
// the port choice from the keyboard, and the list window's keys, Edit Line loop and closing.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "database/command_ids.h"
#include "editors/points/ui/point_dialogs.h"
#include "editors/points/ui/points_win.h"
#include "fixtures/points/points_layout.h"
#include "support/editor_ui.h"
#include "support/fake_host.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "widgets/ui/text_list_widget.h"

using namespace mt6;
using mt6::fixture::Bind;
using mt6::fixture::Layout;
using mt6::test::ExpectedPrompt;
using mt6::test::ScriptedPrompter;

namespace {

// This question guards the loss of a point's settings, so No is its default button. Tests that go
// through with the change use it as it stands with Yes; the arrow-key test copies it and swaps the
// answer for No.
const ExpectedPrompt kChangePort{"Warning", "Changing the port will delete existing settings - Continue?",
                                 Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::Yes};

// Null when no widget has the focus. key() and type() pass the result straight to QTest, so a test
// needs a shown window with a focused field before it sends anything.
QWidget* focused() {
    return QApplication::focusWidget();
}
// Gives an empty string instead of following a null pointer, so a lost focus appears as a failed
// name comparison.
std::string focusName() {
    return focused() ? focused()->objectName().toStdString() : "";
}
// Keys go to whichever widget has the focus at that moment, not to a named field. After a Tab the
// next key reaches the next field, so the tests also check the real tab order.
void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(focused(), k, m);
}
void type(const char* text) {
    QTest::keyClicks(focused(), text);
}

// Inputs and outputs as in the core tests, with a point of every kind.
Database Points() {
    Database db = Layout();
    Bind(db, 1, 5, "Door", 0x02);  // digital on input 6
    Bind(db, 2, 1, "Dog");         // watchdog on input 2
    Bind(db, 3, 6, "Run");         // interval on input 7
    Bind(db, 4, 2, "Flow");        // totalizer on input 3
    Bind(db, 5, 4, "Level");       // analog on input 5
    Bind(db, 6, 8, "Siren");       // on/off output 1
    Bind(db, 7, 15, "Horn");       // timed output 8
    Bind(db, 8, 7, "Ack", 0);      // group 1's acknowledge input
    Bind(db, 9, 10, "New Lamp");   // group 1's new-alarm output
    return db;
}

// Runs one dialog at a time without the points window. The dialog works on the edit copy in e, so
// tests read results from e.edit, while s.db keeps the starting records for comparison.
struct DialogFixture : ::testing::Test {
    // The application object has to exist before a widget is built, and the database has to be
    // filled before the editor opens it.
    DialogFixture() {
        test::EnsureQApplication();
        s.db = Points();
        e.open(s.db);
    }
    ScriptedPrompter prompter;
    Session s;
    PointsEditor e;
    PointPlugins plugins;

    Seams seams() { return test::PrompterSeams(prompter); }
    // Takes a point number from 1, while e.selected counts from 0. beginEdit() comes before the
    // dialog is built so that it starts from the stored point; calling make() again for the same
    // point drops an accepted edit that was not committed. Showing the dialog instead of executing
    // it lets the test send keys and read result() afterwards. Returns null when the factory has
    // no dialog for the type.
    std::unique_ptr<PointDialogBase> make(int n) {
        e.selected = n - 1;
        e.beginEdit();
        auto d = MakePointDialog(e.beginRound(), e.context(), s, seams(), nullptr, plugins);
        if (!d) return d;
        d->show();
        // Lets the show and focus events run, since callers type into the focused field straight
        // away.
        QApplication::processEvents();
        return d;
    }
};

}  // namespace

TEST_F(DialogFixture, CaptionsControlsAndIds) {
    // texts lists only what must be present, so further labels on a dialog do not fail the test.
    // The captions are compared exactly, including their uneven blanks and the one that ends the
    // digital caption.
    struct Case {
        int point;
        const char* className;
        const char* caption;
        QStringList texts;
        bool hasCode, hasGroup;
    } cases[] = {
        {1,
         "DigitalPointDialog",
         "ALARM POINT  1  - DIGITAL ",
         {"Name", "Enabled", "group:Alarm State", "When Active", "Latched", "Selected I/O Port", "DTMF Tag",
          "Using Group", "OK", "Cancel"},
         true,
         true},
        {2, "WdogPointDialog", "ALARM POINT  2  - WATCHDOG ", {"group:Alarm State", "DTMF Tag"}, true, true},
        {3,
         "IntervalPointDialog",
         "ALARM POINT 3  - INTERVAL",
         {"Name", "Enabled", "Selected I/O Port", "Using Group"},
         false,
         true},
        {4,
         "TotalPointDialog",
         "ALARM POINT  4  - TOTALIZER",
         {"Clear Code", "group:Decimal Place", "XXXXX.", "XXXX.Y", "XXX.YY", "XX.YYY", "X.YYYY", "&Units"},
         true,
         true},
        {6,
         "OutputPointDialog",
         "ALARM POINT  6  - ON/OFF OUTPUT",
         {"DTMF ON Code", "DTMF OFF Code"},
         true,
         true},
        {7, "OutputPointDialog", "ALARM POINT  7  - TIMED OUTPUT", {"DTMF ON Code"}, true, true},
        {8,
         "SpecialDialog",
         "POINT 8  - ACKNOWLEDGE INPUT",
         {"Name", "Enabled", "Selected I/O Port"},
         false,
         false},
    };
    // Each dialog is destroyed at the end of its pass, before the next one is shown and expected
    // to take the focus.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        auto d = make(c.point);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->objectName(), c.className);
        EXPECT_EQ(d->windowTitle(), c.caption);
        const QStringList shown = test::ShownTexts(*d);
        for (const auto& t : c.texts) EXPECT_TRUE(shown.contains(t)) << t.toStdString();
        // The key tests depend on this: Return in an edit field reaches OK only because it is the
        // default button.
        EXPECT_TRUE(test::Child<QPushButton>(*d, "1")->isDefault());
        EXPECT_EQ(test::Child<QPushButton>(*d, "2")->text(), "Cancel");
        // Matches the stored name, which is 16 characters padded with blanks.
        EXPECT_EQ(test::Child<QLineEdit>(*d, "name")->maxLength(), 16);
        EXPECT_EQ(focused(), d->findChild<QLineEdit*>("name")) << "the first control has the focus";
        auto* ports = test::Child<QComboBox>(*d, "port");
        // Eight inputs, eight outputs and the "UNUSED" line, which is last at index 16.
        ASSERT_EQ(ports->count(), 17);
        EXPECT_EQ(ports->itemText(16), "UNUSED");
        EXPECT_EQ(ports->currentIndex(), PortLineOf(s.db.alm[c.point - 1]));
        // Compared in both directions, so a code field that turns up on an interval point fails
        // just as a missing one on a digital point does.
        EXPECT_EQ(d->findChild<QLineEdit*>("code") != nullptr, c.hasCode);
        if (c.hasCode) {
            EXPECT_EQ(d->findChild<QLineEdit*>("code")->maxLength(), 7);
        }
        EXPECT_EQ(d->findChild<QComboBox*>("group") != nullptr, c.hasGroup);
        if (c.hasGroup) {
            EXPECT_EQ(d->findChild<QComboBox*>("group")->count(), 6);
        }
    }
    auto total = make(4);
    // No units plug-in is set in this test; the button is enabled once plugins.units holds a
    // function.
    EXPECT_FALSE(test::Child<QPushButton>(*total, "units")->isEnabled()) << "no spoken-units dialog yet";
    EXPECT_EQ(test::Child<QComboBox>(*total, "port")->itemText(12), "O/P 5 TIMED     ")
        << "no <RING> in this list";
    auto special = make(8);
    EXPECT_EQ(test::Child<QComboBox>(*special, "port")->itemText(0), "I/P 1 DIGITAL   ")
        << "no >RES< in this list";
    EXPECT_EQ(make(5), nullptr) << "the analog point dialog is not part of this window";
}

TEST_F(DialogFixture, RefusedCodesFocusAndSelectTheirField) {
    struct Case {
        int point;
        const char* field;
        const char* typed;
        std::string text;
        const char* subject;  // of the question Cancel asks afterwards, if any
    } cases[] = {
        {1, "code", "12E", "Invalid digit found in the DTMF code, use 0-9, *, #, A, B, C and D only.",
         "Digital"},
        {4, "code", "9F", "Invalid digit found in the Clear Code, use 0-9, *, #, A, B, C and D only.",
         nullptr},
        {6, "offCode", "#x", "Invalid digit found in the DTMF OFF code, use 0-9, *, #, A, B, C and D only.",
         "Output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Taken from the database before the dialog opens; the edit copy is later compared with it
        // byte by byte.
        const PointRecord before = s.db.alm[c.point - 1];
        auto d = make(c.point);
        auto* edit = test::Child<QLineEdit>(*d, c.field);
        edit->setFocus();
        type(c.typed);
        // Has to be queued before Return, because the message is raised while the key is being
        // handled.
        prompter.expect("Error", c.text, Buttons::Ok, Icon::Stop);
        key(Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(focused(), edit);
        // The whole entry is selected, so typing again replaces the bad code instead of adding to
        // it.
        EXPECT_EQ(edit->selectedText(), c.typed);
        if (c.point != 6) {  // the output dialog holds the entries in the edit copy already
            EXPECT_EQ(std::memcmp(&e.edit, &before, sizeof before), 0) << "nothing stored";
        }
        // The totalizer has no subject: its Escape closes without a question even though a code
        // was typed, and a question there would fail as unexpected.
        if (c.subject) prompter.expect(ExpectedPrompt::discard(c.subject, Answer::Yes));
        key(Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(std::memcmp(&e.edit, &before, sizeof before), 0) << "nothing kept";
    }
}

TEST_F(DialogFixture, DigitalByKeys) {
    auto d = make(1);
    ASSERT_EQ(focusName(), "name");
    // Selects the old name so that "Pump" replaces "Door" wherever the cursor stands.
    key(Qt::Key_A, Qt::ControlModifier);
    type("Pump");
    key(Qt::Key_Tab);
    ASSERT_EQ(focusName(), "enabled");
    key(Qt::Key_Space);  // disabled now
    key(Qt::Key_Tab);
    ASSERT_EQ(focusName(), "whenActive");
    // Moves the choice in the alarm state group from "When Active" to "Latched", which the test
    // later reads as latched == 1.
    key(Qt::Key_Right);
    key(Qt::Key_Tab);
    ASSERT_EQ(focusName(), "port");
    // Leaving the port field with its line unchanged must not ask anything; no prompt is queued
    // here.
    key(Qt::Key_Tab);
    ASSERT_EQ(focusName(), "code");
    type("12*#");
    key(Qt::Key_Tab);
    ASSERT_EQ(focusName(), "group");
    // The point starts with mask 0x02, shown as group 2. One Down selects group 3, which is stored
    // as bit 2, or 0x04.
    EXPECT_EQ(test::Child<QComboBox>(*d, "group")->currentText(), "2");
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // The stored name is filled to 16 characters with blanks, so the length is given explicitly
    // and the padding is checked too.
    EXPECT_EQ(std::string(e.edit.name, 16), "Pump            ");
    // Codes are not stored as typed: '*' becomes ';' and '#' becomes '<', while digits stay the
    // same, so "12*#" is kept as "12;<".
    EXPECT_EQ(std::string(e.edit.code), "12;<");
    EXPECT_EQ(e.edit.groupMask, 0x04);
    EXPECT_EQ(e.edit.latched, 1);
    EXPECT_EQ(e.edit.disabled, 1);
    // OK marks the session as changed although the result is still only in the edit copy.
    EXPECT_TRUE(s.DatabaseChanged);
}

TEST_F(DialogFixture, CancellingAfterChangingOnlyTheTagAsks) {
    auto d = make(2);  // a watchdog point asks about "Digital" too
    test::Child<QLineEdit>(*d, "code")->setFocus();
    type("7");
    prompter.expect(ExpectedPrompt::discard("Digital", Answer::No));
    key(Qt::Key_Escape);
    ASSERT_TRUE(d->isVisible());
    // Answering No has to leave the typed tag in place, so the user can carry on from there.
    EXPECT_EQ(test::Child<QLineEdit>(*d, "code")->text(), "7");
    prompter.expect(ExpectedPrompt::discard("Digital", Answer::Yes));
    key(Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    // The tag was typed into the field only; after Yes the edit copy still has an empty code.
    EXPECT_EQ(e.edit.code[0], 0);
}

// The arrow keys only move through the ports: nothing is asked about the ones passed over, and
// the rules run once, when the field is left.
TEST_F(DialogFixture, ArrowKeysPassOverPortsWithoutAsking) {
    auto d = make(1);  // the digital point on input 6
    auto* ports = test::Child<QComboBox>(*d, "port");
    ports->setFocus();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Up);  // the scripted prompter fails on any question here
    EXPECT_EQ(ports->currentIndex(), 6);
    EXPECT_TRUE(d->isVisible());
    // Same question as the shared one, but answered No.
    ExpectedPrompt no = kChangePort;
    no.answer = Answer::No;
    prompter.expect(no);
    key(Qt::Key_Tab);
    // The question may come after the Tab key has been handled, so the test runs the event loop
    // for up to a second until the prompt is used up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompter.done(); }, 1000)) << "asked on leaving the field";
    // One question for the final line, none for the ports passed on the way.
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(ports->currentIndex(), 5) << "No keeps the port";
    EXPECT_FALSE(d->portChanged());
    // Escape drops a choice still to be made.
    ports->setFocus();
    key(Qt::Key_Down);
    // Escape takes the focus out of play without running the port rules: no prompt is queued, and
    // the edit copy keeps port 5.
    key(Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(e.edit.port, 5);
}

TEST_F(DialogFixture, ChoosingAPortFromTheKeyboard) {
    {  // Digital point on input 6, Up to the analog input 5: asked, moved, the dialog ends.
        auto d = make(1);
        auto* ports = test::Child<QComboBox>(*d, "port");
        ports->setFocus();
        prompter.expect(kChangePort);
        key(Qt::Key_Up);
        key(Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Accepted);
        // Tells the caller that the dialog ended because of the port, so that a dialog for the new
        // type can follow. The moved point also comes out disabled.
        EXPECT_TRUE(d->portChanged());
        EXPECT_EQ(e.edit.pointType, kPointAnalog);
        EXPECT_TRUE(e.changedType);
        EXPECT_EQ(e.edit.disabled, 1);
    }
    {  // Up again onto the input that resets a totalizer: refused, the list goes back.
        auto d = make(1);
        auto* ports = test::Child<QComboBox>(*d, "port");
        ports->setFocus();
        prompter.expect("Warning",
                        "This input is being used for a special function and cannot be used as a point.",
                        Buttons::Ok, Icon::Exclamation);
        key(Qt::Key_Home);
        key(Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(ports->currentIndex(), 5);
        EXPECT_FALSE(d->portChanged());
    }
    {  // An output point onto the output group 2 alarms with: refused with its own message.
        auto d = make(6);
        auto* ports = test::Child<QComboBox>(*d, "port");
        ports->setFocus();
        prompter.expect(
            "Error",
            "One of the Groups is using this output for the Alarm Present special function.  This output "
            "is not available as a general purpose output.",
            Buttons::Ok, Icon::Stop);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(ports->currentIndex(), 8);
        key(Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
    }
}

TEST_F(DialogFixture, AnOutputAGroupUsesLosesBothCodes) {
    auto d = make(9);
    auto* on = test::Child<QLineEdit>(*d, "code");
    auto* off = test::Child<QLineEdit>(*d, "offCode");
    on->setFocus();
    type("12");
    key(Qt::Key_Tab);
    type("3");
    // Both codes consist of valid digits, so this refusal comes from the use of the output and not
    // from the digit check.
    prompter.expect(
        "Error", "This output is being used to indicate a new alarm is present - DTMF codes are not allowed.",
        Buttons::Ok, Icon::Stop);
    key(Qt::Key_Return);
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(on->text(), "");
    EXPECT_EQ(off->text(), "");
    EXPECT_EQ(focused(), on);
    // With both fields emptied by the refusal, the same key is now accepted.
    key(Qt::Key_Return);
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(DialogFixture, NewPointByKeysAndByDoubleClick) {
    {
        // An unbound point gets the port list instead of a type's own dialog, and the list starts
        // on "UNUSED".
        auto d = make(20);
        ASSERT_EQ(d->objectName(), "NewPointDialog");
        EXPECT_EQ(d->windowTitle(), "SELECT A NEW INPUT OR OUTPUT PORT");
        auto* list = test::Child<QListWidget>(*d, "port");
        ASSERT_EQ(list->count(), 17);
        EXPECT_EQ(focused(), list);
        EXPECT_EQ(list->currentRow(), kUnusedLine);
        EXPECT_EQ(list->item(7)->text(), "I/P 8 DIGITAL   >ACK<");
        // The input marked ">RES<": refused, back on "UNUSED", the dialog stays.
        key(Qt::Key_Home);
        prompter.expect("Warning",
                        "This input is being used for a special function and cannot be used as a point.",
                        Buttons::Ok, Icon::Exclamation);
        key(Qt::Key_Return);
        ASSERT_TRUE(d->isVisible());
        EXPECT_EQ(list->currentRow(), kUnusedLine);
        EXPECT_EQ(focused(), list);
        // Output 8, one line up: bound without a question.
        key(Qt::Key_Up);
        key(Qt::Key_Return);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(e.edit.pointType, kPointTimerOut);
        EXPECT_EQ(e.edit.port, 7);
        EXPECT_EQ(e.edit.disabled, 1);
        EXPECT_TRUE(s.DatabaseChanged);
    }
    {
        auto d = make(21);
        auto* list = test::Child<QListWidget>(*d, "port");
        QListWidgetItem* item = list->item(14);  // output 7
        // The click is sent to viewport coordinates, so the item has to be scrolled into view
        // before its rectangle is read.
        list->scrollToItem(item);
        const QRect r = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(e.edit.pointType, kPointOnOffOut);
        EXPECT_EQ(e.edit.port, 6);
    }
}

TEST_F(DialogFixture, SpecialIntervalAndTotalByKeys) {
    {  // The acknowledge input: a new name asks on Escape, OK stores it.
        auto d = make(8);
        // Puts the cursor behind "Ack", so the typed text is appended and gives "AckKey".
        key(Qt::Key_End);
        type("Key");
        // The acknowledge input uses the subject "Digital" in its question as well.
        prompter.expect(ExpectedPrompt::discard("Digital", Answer::No));
        key(Qt::Key_Escape);
        ASSERT_TRUE(d->isVisible());
        key(Qt::Key_Return);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(NameText(e.edit.name), "AckKey");
    }
    {  // Interval: Escape drops the edits without a question.
        auto d = make(3);
        type("X");
        key(Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(NameText(e.edit.name), "Run");
    }
    {  // Totalizer: the decimal place by arrow keys.
        auto d = make(4);
        test::Child<QLineEdit>(*d, "code")->setFocus();
        type("*");
        key(Qt::Key_Tab);
        ASSERT_EQ(focusName(), "port");
        key(Qt::Key_Tab);
        ASSERT_EQ(focusName(), "decimalPlace0");
        // Two steps from the first button, "XXXXX.", reach "XXX.YY", which is stored as decimal
        // place 2.
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        key(Qt::Key_Tab);
        ASSERT_EQ(focusName(), "group");
        key(Qt::Key_Return);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(e.edit.decimalPlace, 2);
        EXPECT_EQ(std::string(e.edit.code), ";");
    }
}

TEST_F(DialogFixture, TheUnitsButtonRunsThePluggedInDialog) {
    int runs = 0;
    // Stands in for the spoken-units dialog. The three codes are the prefix, name and suffix in
    // that order; returning true reports them as chosen. It has to be set before make() passes the
    // plug-ins to the factory.
    plugins.units = [&runs](std::array<uint8_t, 3>& codes, const Seams&, QWidget*) {
        ++runs;
        codes = {5, 4, 2};
        return true;
    };
    auto d = make(4);
    auto* units = test::Child<QPushButton>(*d, "units");
    ASSERT_TRUE(units->isEnabled());
    units->setFocus();
    key(Qt::Key_Space);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(e.edit.unitName, 0) << "taken on OK only";
    // The units button was the last one used, yet Return has to mean OK. If the button became the
    // default on focus, this key would run the plug-in again and store nothing.
    key(Qt::Key_Return);
    EXPECT_EQ(e.edit.unitPrefix, 5);
    EXPECT_EQ(e.edit.unitName, 4);
    EXPECT_EQ(e.edit.unitSuffix, 2);
}

// ---- the window ----------------------------------------------------------------------------

namespace {

// Runs the whole window against a fake host. The prompter is declared before the host because the
// host is built with its address. The window pointer clears itself when the window is deleted, so
// tests may close it themselves.
struct WindowFixture : ::testing::Test {
    WindowFixture() {
        test::EnsureQApplication();
        // Filled in before open(), as the window works on copies of the points it finds in the
        // session.
        host.session().db = Points();
    }
    ScriptedPrompter prompter;
    test::FakeHost host{&prompter};
    QPointer<PointsWin> win;
    std::vector<std::string> opened;  // the dialogs Edit Line ran

    // Opens the window as the program would: registers the commands, runs the CM_POINTS handler,
    // then looks for a PointsWin among the host's windows. Plug-ins have to be passed here, at
    // registration. A failed assertion leaves only this function, not the calling test.
    void open(PointPlugins plugins = {}) {
        RegisterPointsCommands(host, std::move(plugins));
        host.handlers.at(CM_POINTS)();
        for (auto& [h, w] : host.windows)
            if (auto* p = qobject_cast<PointsWin*>(w.data())) win = p;
        ASSERT_NE(win, nullptr);
        QApplication::processEvents();
    }
    // The body runs before the members are destroyed, so the window goes while its host and
    // prompter still exist. Deleting null is harmless when a test has already closed it.
    ~WindowFixture() override { delete win.data(); }
    // The heading lines are subtracted, so point 1 is row 0; select() and line() take the point
    // number from 1.
    int row() const { return win->list()->currentRow() - PointsEditor::kFirstRow; }
    void select(int n) { win->list()->setCurrentRow(PointsEditor::kFirstRow + n - 1); }
    std::string line(int n) const {
        return win->list()->lines()[std::size_t(PointsEditor::kFirstRow + n - 1)].text;
    }
};

}  // namespace

TEST_F(WindowFixture, TitleSizeMenusFlagsAndKeys) {
    open();
    EXPECT_EQ(win->windowTitle(), "ALARM AND CONTROL POINT SUMMARY");
    // The set width, grown so that the analog point's line shows whole.
    EXPECT_GE(win->width(), win->screen()->availableGeometry().width() < 810 ? 620 : 720);
    EXPECT_EQ(line(5).substr(0, 50), "  5  ON Level            ANALOG      I/P 5  1  Low");
    EXPECT_GE(win->list()->viewport()->width(), win->list()->contentWidth());
    EXPECT_EQ(win->list()->horizontalScrollBar()->maximum(), 0) << "nothing to scroll to";
    QStringList menu;
    for (auto* a : win->menuBar()->actions()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{"E&xit and Save", "&Cancel", "&Edit Line"}));
    const auto& f = host.registry().flags;
    // Eight flags added up: zero while the window is open, and 8 once it is deleted, when each is
    // on again.
    EXPECT_EQ(f.inputson + f.outputson + f.hardwareon + f.pointson + f.grp1on + f.grp6on + f.fileon + f.pgmon,
              0);
    EXPECT_EQ(f.dirAon, 1);
    EXPECT_EQ(line(8), "  8  ON Ack              DIGITAL     I/P 8  1  Normal: High, Ack: Group 1");

    auto* list = win->list();
    EXPECT_EQ(focused(), list);
    EXPECT_EQ(row(), 0);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(row(), 0);
    QTest::keyClick(list, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(row(), 0);
    // From row 0, 29 presses reach the last of 30 points; the other two check that the selection
    // stops there.
    for (int i = 0; i < 31; ++i) QTest::keyClick(list, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(row(), 29);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(row(), 29);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(row(), 28);

    // A right click in the heading changes nothing and pops nothing up.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(20, list->lineHeight() / 2));
    EXPECT_EQ(row(), 28);
    // A left click on a line selects it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->lineHeight() * 4 + 2));
    EXPECT_EQ(row(), 2);

    // The flags are restored as the window goes away. f stays valid because it refers to the
    // host's registry.
    delete win.data();
    EXPECT_EQ(f.inputson + f.outputson + f.hardwareon + f.pointson + f.grp1on + f.grp6on + f.fileon + f.pgmon,
              8);
}

TEST_F(WindowFixture, EditLineOpensTheDialogOfEachType) {
    open();
    // Replaces the way the window runs its dialogs, so no modal loop waits for a user. Each dialog
    // is noted by object name and cancelled at once.
    win->runDialog = [this](QDialog& d) {
        opened.push_back(d.objectName().toStdString());
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
    };
    // Ten points give nine dialogs, since analog point 5 has no plug-in. Point 10 is unbound and
    // ends the list with the new-point dialog.
    for (int n = 1; n <= 10; ++n) {
        select(n);
        QTest::keyClick(win->list(), Qt::Key_Return);
    }
    EXPECT_EQ(opened,
              (std::vector<std::string>{"DigitalPointDialog", "WdogPointDialog", "IntervalPointDialog",
                                        "TotalPointDialog", "OutputPointDialog", "OutputPointDialog",
                                        "SpecialDialog", "OutputPointDialog", "NewPointDialog"}))
        << "point 5 is analog: nothing opens for it";
    // After each dialog the list has to be usable and focused again, or the next Return would not
    // reach it.
    EXPECT_TRUE(win->list()->isEnabled());
    EXPECT_EQ(focused(), win->list());
    EXPECT_FALSE(host.session().DatabaseChanged);
}

TEST_F(WindowFixture, AnAnalogPointGoesToThePluggedInDialog) {
    std::vector<int> asked;
    PointPlugins plugins;
    // Changes the working record directly, without showing a dialog. The index counts from 0, so
    // point 5 arrives as 4.
    plugins.analog = [&asked](PointEdit& edit, Session&, const Seams&, QWidget*) {
        asked.push_back(edit.index);
        SetName(edit.edit.name, "Tank");
    };
    open(plugins);
    select(5);
    win->EditLine();
    EXPECT_EQ(asked, std::vector<int>{4});
    // The new name shows that the line is rebuilt from the working record once the plug-in
    // returns.
    EXPECT_EQ(line(5),
              "  5  ON Tank             ANALOG      I/P 5  1  Low setpoint: +0000, High setpoint: +0000");
}

TEST_F(WindowFixture, UnusedByKeysThenTheNewPointDialogThenSave) {
    open();
    win->runDialog = [this](QDialog& d) {
        opened.push_back(d.objectName().toStdString());
        d.show();
        // Edit Line runs again when a port change alters the type: the digital dialog ends on
        // "UNUSED" and the new-point dialog follows. The number of dialogs opened tells the two
        // rounds apart.
        if (opened.size() == 1) {  // the digital point: its port to "UNUSED" with End
            auto* ports = d.findChild<QComboBox*>("port");
            ports->setFocus();
            prompter.expect(kChangePort);
            QTest::keyClick(ports, Qt::Key_End);
            QTest::keyClick(ports, Qt::Key_Return);
        } else {  // the new-point dialog: cancelled
            // Cancelling the second dialog does not undo the first round; the point stays unused.
            QTest::keyClick(&d, Qt::Key_Escape);
        }
    };
    QTest::keyClick(win->list(), Qt::Key_Return);
    EXPECT_EQ(opened, (std::vector<std::string>{"DigitalPointDialog", "NewPointDialog"}));
    EXPECT_EQ(line(1), "  1 OFF                  UNUSED     ");
    EXPECT_EQ(host.session().db.alm[0].pointType, kPointDigital) << "only the working copy so far";

    // Cancel asks about "Points"; No keeps the window; "E&xit and Save" stores.
    test::CancelRefusedThenExit(win, prompter, "Points");
    EXPECT_EQ(host.session().db.alm[0].pointType, kPointUnused);
    // Saving writes the other points back as well, and point 8 must keep its special function.
    EXPECT_EQ(host.session().db.alm[7].specialFunction, kSpecialAckInput);
    EXPECT_TRUE(host.session().DatabaseChanged);
    // Shows that the window has closed, as the flag is 0 while it is open.
    EXPECT_EQ(host.registry().flags.pointson, 1);
}

TEST_F(WindowFixture, TheEndOfTheProgramAsksBeforeDroppingTheCopies) {
    open();
    // Edits a working copy directly, which is enough for the window to count as changed.
    SetName(win->editor().copies[0].name, "Edited");
    prompter.expect(ExpectedPrompt::discard("Points", Answer::No));
    EXPECT_FALSE(win->mayExit());
    EXPECT_EQ(NameText(win->editor().copies[0].name), "Edited");
    prompter.expect(ExpectedPrompt::discard("Points", Answer::Yes));
    EXPECT_TRUE(win->mayExit());
    win->closeForExit();
    // Deferred deletes are not carried out by ordinary event processing here, so they are sent
    // explicitly before checking that the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull());
    // The session still has the old name, so agreeing to discard really dropped the working copy.
    EXPECT_EQ(NameText(host.session().db.alm[0].name), "Door");
}
