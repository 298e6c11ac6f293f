// The group and General dialogs through the real widgets, offscreen and by keys: every control
// under its id with its text, the Tab order, where the focus and the selection are after each
// refusal, the ring / modem CD clash blocking OK, Cancel and the close box, the call progress
// warning from the check box, and the Group and General commands opening their dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>

#include "database/command_ids.h"
#include "database/defaults.h"
#include "database/encodings.h"
#include "editors/general/ui/general_dialog.h"
#include "editors/general/ui/group_general_commands.h"
#include "editors/groups/ui/group_dialog.h"
#include "support/editor_ui.h"
#include "support/fake_host.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"

using namespace mt6;
using mt6::test::Child;
using mt6::test::ExpectedPrompt;
using mt6::test::ScriptedPrompter;

namespace {

// Builds the prompt expected for a refusal: title "Error", a lone OK button and the Stop icon, so
// a test gives just the message text. Warnings and yes/no questions differ in buttons and icon and
// are spelled out where they are used.
ExpectedPrompt error(std::string text) {
    return {"Error", std::move(text), Buttons::Ok, Icon::Stop};
}

// Gives each test a cleared session and a prompter scripted in advance. A test declares its dialog
// as a local, so the dialog is destroyed before the session and the prompter it was opened with.
struct Fixture : ::testing::Test {
    Fixture() {
        // The application object has to exist before the first widget is constructed, so this
        // comes ahead of everything else.
        test::EnsureQApplication();
        ClearDatabase(s, false);
    }
    ScriptedPrompter prompter;
    Session s;
    Seams seams() { return test::PrompterSeams(prompter); }
    // Constructs dialog D with the session first, then the caller's arguments, then the seams and
    // no parent: open<GroupDialog>(1) edits index 1, which is group 2. It uses show() rather than
    // exec(), so control returns to the test. The events are processed before returning because
    // the tests read the focus right away. The caller owns the dialog, so its result can still be
    // read after it has closed.
    template <typename D, typename... A>
    std::unique_ptr<D> open(A&&... args) {
        auto d = std::make_unique<D>(s, std::forward<A>(args)..., seams(), nullptr);
        d->show();
        QApplication::processEvents();
        return d;
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    static QString focusName() { return focused() ? focused()->objectName() : QString(); }
    // Looks up the focus widget anew for each key, so repeated Tabs walk on from control to
    // control. Some widget must have the focus when this is called.
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(focused(), Qt::Key(k), m);
    }
    // Replaces the text of a line edit as the user does: focus, select all, type.
    static void type(QLineEdit* e, const char* text) {
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        // An empty string would send no keys and leave the selected old text in place, so Delete
        // clears it instead.
        if (*text)
            QTest::keyClicks(e, text);
        else
            QTest::keyClick(e, Qt::Key_Delete);
    }
    static QStringList items(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    // Collects group titles and label texts in one list. The "group:" prefix keeps a title from
    // satisfying a check meant for a label: the box "Timers" appears as "group:Timers".
    static QStringList texts(QWidget& d) {
        QStringList out;
        for (auto* g : d.findChildren<QGroupBox*>()) out << "group:" + g->title();
        for (auto* l : d.findChildren<QLabel*>()) out << l->text();
        return out;
    }
};

// The position in this list equals the output number, with 0 for OFF. The key counts and list
// positions used below rely on that: two Downs from OFF give "2".
const QStringList kOutputItems = {"OFF", "1", "2", "3", "4", "5", "6", "7", "8"};

}  // namespace

// Stores recognisable values in group 2 before the dialog opens, then checks that each one shows
// up under its control id. The edits reading "5" and "30" are not set here, so those are what a
// cleared group shows.
TEST_F(Fixture, GroupDialogControlsAndTabOrder) {
    SetName(s.db.group[1].name, "YARD");
    SetCode(s.db.group[1].ackCode, "12");
    // Shifts and directions both count from 0: this is Shift 3 with direction E, the button with
    // id 219 + 4 = 223.
    s.db.group[1].shiftDir[2] = 4;
    s.db.group[1].newAlarmOutput = 7;
    // Index 1 is input 2. Being analog, it drops out of the Local ACK list, so from there on a
    // position no longer equals the input number: position 2 holds "3".
    s.db.hardware[1].kind = kInputAnalogBit;
    auto d = open<GroupDialog>(1);
    EXPECT_EQ(d->windowTitle(), "EDITING GROUP 2");

    const struct {
        const char* id;
        int maxLength;
        const char* text;
    } edits[] = {{"501", 16, "YARD"}, {"508", 7, "12"}, {"505", 7, ""},
                 {"513", 3, "4"},     {"514", 1, "5"},  {"506", 3, "30"}};
    for (const auto& e : edits) {
        auto* w = Child<QLineEdit>(*d, e.id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->maxLength(), e.maxLength) << e.id;
        EXPECT_EQ(w->text(), e.text) << e.id;
    }
    const struct {
        const char* id;
        const char* text;
    } boxes[] = {{"335", "This Group"}, {"336", "Auto ACK"}, {"337", "ACK Request"}};
    for (const auto& b : boxes) EXPECT_EQ(Child<QCheckBox>(*d, b.id)->text(), b.text);
    for (const char* id : {"409", "419", "408"})
        EXPECT_EQ(items(Child<QComboBox>(*d, id)), kOutputItems) << id;
    EXPECT_EQ(Child<QComboBox>(*d, "419")->currentText(), "7");
    EXPECT_EQ(items(Child<QComboBox>(*d, "418")), (QStringList{"OFF", "1", "3", "4", "5", "6", "7", "8"}))
        << "only digital inputs";
    // The first button id of each shift. The steps between them are uneven (12, 6, 6), so they are
    // listed rather than computed.
    const int firstIds[] = {201, 213, 219, 225};
    for (int sh = 0; sh < 4; ++sh) {
        for (int dir = 0; dir < 6; ++dir) {
            auto* r = Child<QRadioButton>(*d, QString::number(firstIds[sh] + dir));
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->text(), QString("DIR %1").arg(QChar('A' + dir)));
            // Shift 3 has direction index 4 checked as stored above; the other three shifts stand
            // on index 0, DIR A.
            EXPECT_EQ(r->isChecked(), dir == (sh == 2 ? 4 : 0));
            EXPECT_EQ(qobject_cast<QGroupBox*>(r->parentWidget())->title(), QString("Shift %1").arg(sh + 1));
        }
    }
    const QStringList shown = texts(*d);
    for (const char* t :
         {"group:Enable", "group:Timers", "group:Output Controls", "group:Input Control",
          "group:Shift Selection", "Group Name", "Acknowledge Code", "Interrogate Code", "Short Timer",
          "Short Cycles", "Long Timer", "Min.", "Alarm", "New Alarm", "ACK", "Local ACK"})
        EXPECT_TRUE(shown.contains(t)) << t;
    EXPECT_EQ(Child<QPushButton>(*d, "1")->text(), "OK");
    EXPECT_TRUE(Child<QPushButton>(*d, "1")->isDefault());
    EXPECT_EQ(Child<QPushButton>(*d, "2")->text(), "Cancel");

    // Reading order; a shift's group is entered on its checked button.
    EXPECT_EQ(focusName(), "501");
    QStringList order;
    // Eighteen Tabs take in the twelve remaining edits, boxes and lists, one stop for each of the
    // four shifts, then OK and Cancel. Shift 3 is entered at 223, its checked button, where the
    // others are entered at their first.
    for (int i = 0; i < 18; ++i) {
        key(Qt::Key_Tab);
        order << focusName();
    }
    EXPECT_EQ(order, (QStringList{"508", "505", "335", "336", "337", "513", "514", "506", "409", "419", "408",
                                  "418", "201", "213", "223", "225", "1", "2"}));
}

// Runs one dialog through a chain of refusals, correcting one entry at a time, until OK accepts.
// The steps build on each other: each starts from the values and the focus the last one left, so
// inserting or reordering one changes what the later key presses do.
TEST_F(Fixture, GroupDialogRefusalsPutTheFocusWhereTheyName) {
    s.db.group[2].newAlarmOutput = 3;  // group 3 holds output 3 for New Alarm
    auto d = open<GroupDialog>(0);
    auto* ackCode = Child<QLineEdit>(*d, "508");
    auto* shortTimer = Child<QLineEdit>(*d, "513");
    auto* alarm = Child<QComboBox>(*d, "409");
    auto* newAlarm = Child<QComboBox>(*d, "419");

    // The same output twice: the message, and the focus stays where it was.
    alarm->setFocus();
    key(Qt::Key_Down);
    key(Qt::Key_Down);  // "2"
    newAlarm->setFocus();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    prompter.expect(error("Output 2 is being used for Alarm and New Alarm - both are not allowed."));
    // Return in a list reaches the default button, so this is the same as pressing OK.
    key(Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(focused(), newAlarm);

    // Another group's output: the focus goes to this function's list.
    key(Qt::Key_Up);
    key(Qt::Key_Up);  // New Alarm "OFF"
    alarm->setFocus();
    key(Qt::Key_Down);  // Alarm "3"
    // Moves the focus off the Alarm list first. Otherwise finding it there after the refusal would
    // not show that the dialog had put it there.
    ackCode->setFocus();
    prompter.expect(
        error("Conflict found! Alarm Out (Output 3) is also being used for New Alarm Out by Group 3 - "
              "both are not allowed."));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), alarm);
    key(Qt::Key_Up);  // Alarm "2"

    // A code: the focus and the whole text; the slot of output 2 is already forced.
    type(ackCode, "1E2");
    // Typing left the focus in the code field, so it is moved away before OK for the return to it
    // to mean something.
    shortTimer->setFocus();
    prompter.expect(error("Invalid digit found in the Ack code, use 0-9, *, #, A, B, C and D only."));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), ackCode);
    EXPECT_EQ(ackCode->selectedText(), "1E2");
    // Outputs follow the eight inputs in the hardware table, so output 2 is slot 8 + 2 - 1 = 9.
    EXPECT_EQ(s.db.hardware[9].timer.get(), 0) << "claimed before the code was refused";
    // The group record still has its old output although the hardware slot was already claimed: a
    // refused OK can leave a trace in the hardware table, but the group's choice is not stored
    // yet.
    EXPECT_EQ(s.db.group[0].alarmOutput, 0);

    // The code has to be valid now, so that the check gets as far as the timer and the timer's
    // message is the one that appears.
    type(ackCode, "1D2");
    type(shortTimer, "300");
    ackCode->setFocus();
    prompter.expect(error("Short Timer is too large, maximum is 255."));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), shortTimer);
    EXPECT_EQ(shortTimer->selectedText(), "300");

    // Escape asks to discard the entered values; No keeps them.
    prompter.expect(ExpectedPrompt::discard(" this Group", Answer::No));
    key(Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(shortTimer->text(), "300");

    // 25 is within the limit of 255, which removes the last reason to refuse. OK then closes the
    // dialog and stores everything entered along the way.
    type(shortTimer, "25");
    key(Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(s.db.group[0].alarmOutput, 2);
    EXPECT_EQ(s.db.group[0].shortTimer, 25);
    EXPECT_EQ(CodeText(s.db.group[0].ackCode), "1D2");
    EXPECT_TRUE(s.DatabaseChanged);
}

// Covers a question rather than a refusal: the input can be taken over, but the user answers No.
// The dialog must stay open on the list concerned and the point must remain as it was.
TEST_F(Fixture, GroupDialogQuestionsAnsweredNoKeepTheDialogOnTheirList) {
    PointRecord& p = s.db.alm[0];
    p.pointType = kPointDigital;
    p.port = 1;  // input 2
    p.disabled = 0;
    auto d = open<GroupDialog>(0);
    auto* localAck = Child<QComboBox>(*d, "418");
    localAck->setFocus();
    key(Qt::Key_Down);
    key(Qt::Key_Down);  // "2"
    // The name field takes the focus, so that its return to the Local ACK list is the dialog's
    // doing.
    Child<QLineEdit>(*d, "501")->setFocus();
    prompter.expect(
        "Warning",
        "Input 2 is presently being used as an alarm input in Points.  Changing it to the Acknowledge "
        "Input function will remove it from Points - Proceed?",
        Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::No);
    key(Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(focused(), localAck);
    EXPECT_EQ(s.db.alm[0].pointType, kPointDigital);

    // The close box asks like Cancel.
    prompter.expect(ExpectedPrompt::discard(" this Group", Answer::Yes));
    // QWidget's own close() sends a close event, the same route the window's title bar takes,
    // rather than pressing Cancel.
    d->QWidget::close();  // the close box
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    // Input 2 was still selected in the list when the dialog closed; discarding must keep it out
    // of the group record.
    EXPECT_EQ(s.db.group[0].localAckInput, 0);
    EXPECT_FALSE(s.DatabaseChanged);
}

// Opens on stored values that include two the lists cannot show, 0 rings and modem CD output 9, to
// pin down what appears in their place.
TEST_F(Fixture, GeneralDialogControls) {
    SetName(s.db.gen.siteName, "MILL");
    SetCode(s.db.gen.accessCode, "4#");
    s.db.gen.securityLevel = 1;
    s.db.gen.ringsBeforeAnswer = 0;
    s.db.gen.tempAckTime = 60;
    s.db.gen.ringOutput = 5;
    // The list ends at output 8, so this value has no entry of its own.
    s.db.gen.modemCdOutput = 9;
    auto d = open<GeneralDialog>();
    EXPECT_EQ(d->windowTitle(), "GENERAL");
    EXPECT_EQ(Child<QLineEdit>(*d, "501")->text(), "MILL");
    EXPECT_EQ(Child<QLineEdit>(*d, "501")->maxLength(), 16);
    for (const char* id : {"505", "515", "525"}) EXPECT_EQ(Child<QLineEdit>(*d, id)->maxLength(), 7) << id;
    EXPECT_EQ(Child<QLineEdit>(*d, "505")->text(), "4#");
    auto* temp = Child<QComboBox>(*d, "408");
    EXPECT_EQ(items(temp), (QStringList{"OFF", "30 min", "60 min", "120 min", "240 min"}));
    EXPECT_EQ(temp->currentText(), "60 min");
    auto* rings = Child<QComboBox>(*d, "402");
    EXPECT_EQ(items(rings), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(rings->currentIndex(), -1) << "0 rings selects nothing";
    const QStringList outputs = {"None", "1", "2", "3", "4", "5", "6", "7", "8"};
    EXPECT_EQ(items(Child<QComboBox>(*d, "425")), outputs);
    EXPECT_EQ(Child<QComboBox>(*d, "425")->currentText(), "None");
    EXPECT_EQ(Child<QComboBox>(*d, "424")->currentText(), "5");
    // The stored level counts from 0 and the captions from 1: the stored 1 checks "Level 2", the
    // button with id 216 + 1 = 217. That button is also where Tab enters the group below.
    for (int i = 0; i < 3; ++i) {
        auto* r = Child<QRadioButton>(*d, QString::number(216 + i));
        EXPECT_EQ(r->text(), QString("Level %1").arg(i + 1));
        EXPECT_EQ(r->isChecked(), i == 1);
    }
    auto* progress = Child<QCheckBox>(*d, "328");
    EXPECT_EQ(progress->text(), "Enable Call Progress");
    EXPECT_FALSE(progress->whatsThis().isEmpty()) << "the warning sends the user to it";
    const QStringList shown = texts(*d);
    for (const char* t :
         {"group:Security", "group:Output Controls", "Site Name", "Temporary Ack Time", "Access Code",
          "Rings Before Answer", "Shift Change Code", "Enable Modem Code", "Modem CD", "Ring"})
        EXPECT_TRUE(shown.contains(t)) << t;

    EXPECT_EQ(focusName(), "501");
    QStringList order;
    // Eleven Tabs cover the eight other fields and lists, the one stop for the security levels,
    // and the two buttons, ending on Cancel.
    for (int i = 0; i < 11; ++i) {
        key(Qt::Key_Tab);
        order << focusName();
    }
    EXPECT_EQ(order, (QStringList{"408", "217", "505", "402", "515", "525", "328", "425", "424", "1", "2"}));

    // The modem CD of 9 reads as None, which is a change: Escape asks.
    prompter.expect(ExpectedPrompt::discard(" General", Answer::Yes));
    key(Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(Fixture, GeneralDialogTheClashBlocksOkCancelAndTheCloseBox) {
    // An empty access code can bring up a question of its own on OK. Filling it in leaves the
    // clash as the only thing to report.
    SetCode(s.db.gen.accessCode, "1");
    auto d = open<GeneralDialog>();
    auto* ring = Child<QComboBox>(*d, "424");
    auto* cd = Child<QComboBox>(*d, "425");
    cd->setFocus();
    // Three Downs from None select output 3, and the ring list then gets the same three, which
    // creates the clash. Neither choice prompts by itself; the message comes when the dialog is
    // asked to close.
    for (int i = 0; i < 3; ++i) key(Qt::Key_Down);
    ring->setFocus();
    for (int i = 0; i < 3; ++i) key(Qt::Key_Down);
    Child<QLineEdit>(*d, "501")->setFocus();
    // One expected prompt serves all four ways of closing, since each must show the identical
    // message.
    const ExpectedPrompt clash =
        error("Carrier Detect Output and Ring Output cannot be set to the same output");

    prompter.expect(clash);
    key(Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(focused(), ring);

    // The focus is moved away again, as the previous refusal already left it on the ring list.
    Child<QLineEdit>(*d, "501")->setFocus();
    prompter.expect(clash);
    key(Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(focused(), ring);

    prompter.expect(clash);
    QTest::mouseClick(Child<QPushButton>(*d, "2"), Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());

    prompter.expect(clash);
    d->QWidget::close();  // the close box
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(focused(), ring);

    // Ring back to None: Cancel now asks about the modem CD change.
    for (int i = 0; i < 3; ++i) key(Qt::Key_Up);
    // The Up keys reached the ring list only because the last refusal had put the focus there.
    // Three of them take it from "3" back to "None".
    EXPECT_EQ(ring->currentText(), "None");
    prompter.expect(ExpectedPrompt::discard(" General", Answer::Yes));
    key(Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(s.db.gen.modemCdOutput, 0);
    EXPECT_FALSE(s.DatabaseChanged);
}

TEST_F(Fixture, GeneralDialogCallProgressAndTheAccessCode) {
    // Index 1 is Directory B, the one named in the warning. The text is in place before the dialog
    // opens, since checking the box is what triggers the look at it.
    std::strcpy(s.db.dir[1].data, "P12M&");
    auto d = open<GeneralDialog>();
    auto* progress = Child<QCheckBox>(*d, "328");
    progress->setFocus();
    prompter.expect(
        "Warning",
        "The ANSWER command appears immediately after a Dial command in Directory B\nUsing Call Progress "
        "and ANSWER duplicates the requirement for a response by the called party.\nUse the What's This "
        "help for Call Progress to get a full explanation.",
        Buttons::Ok, Icon::Exclamation);
    key(Qt::Key_Space);
    EXPECT_TRUE(progress->isChecked()) << "the box stays checked";
    // Checked before any further key, which shows that the warning comes from checking the box and
    // does not wait for OK.
    ASSERT_TRUE(prompter.done());
    key(Qt::Key_Space);  // unchecking says nothing
    EXPECT_FALSE(progress->isChecked());
    ASSERT_TRUE(prompter.done());
    // The first prompt asked in this test is the warning above, so checking the box a second time
    // must bring the same one again.
    prompter.expect(prompter.asked.front());
    key(Qt::Key_Space);
    ASSERT_TRUE(prompter.done());

    // An empty access code at Level 1: Yes goes back to it.
    prompter.expect(
        "Warning",
        "ANYONE can remotely program the unit if the Access code is empty.\nDo you want to change this?",
        Buttons::YesNo, Icon::Exclamation, Answer::Yes);
    key(Qt::Key_Return);
    auto* access = Child<QLineEdit>(*d, "505");
    EXPECT_EQ(focused(), access);
    EXPECT_TRUE(d->isVisible());

    prompter.expect(error("Invalid digit found in the Access code, use 0-9, *, #, A, B, C and D only."));
    // The edit accepts the "!" as typed; the characters are judged on OK.
    QTest::keyClicks(access, "12!");
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), access);
    EXPECT_EQ(access->selectedText(), "12!");

    // The refusal left "12!" selected, so typing replaces it and the code becomes "2580", without
    // clearing the field first.
    QTest::keyClicks(access, "2580");
    key(Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(CodeText(s.db.gen.accessCode), "2580");
    EXPECT_EQ(s.db.gen.callProgress, 1);
    EXPECT_TRUE(s.DatabaseChanged);
}

// Calls each registered handler as a menu choice would and checks which dialog it opened. The host
// has a session of its own, so that one is cleared here in addition to the fixture's.
TEST_F(Fixture, TheGroupAndGeneralCommandsOpenTheirDialogsModally) {
    test::FakeHost host(&prompter);
    ClearDatabase(host.session(), false);
    RegisterGroupGeneralCommands(host);
    struct Case {
        int id;
        QString title;
    } cases[] = {{CM_GROUP1, "EDITING GROUP 1"}, {CM_GROUP2, "EDITING GROUP 2"},
                 {CM_GROUP3, "EDITING GROUP 3"}, {CM_GROUP4, "EDITING GROUP 4"},
                 {CM_GROUP5, "EDITING GROUP 5"}, {CM_GROUP6, "EDITING GROUP 6"},
                 {CM_GENERAL, "GENERAL"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(host.handlers.count(c.id)) << c.id;
        QString seen;
        // The handler does not return while its modal dialog is open, so the look at the dialog
        // must be queued beforehand. The zero timer fires once the dialog's event loop runs, notes
        // the title and presses Escape, which lets the handler return. If no modal dialog is up,
        // the title stays empty and the comparison below fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                seen = m->windowTitle();
                QTest::keyClick(m, Qt::Key_Escape);
            }
        });
        host.handlers[c.id]();
        EXPECT_EQ(seen, c.title);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Each kind of refusal, entered in the controls and confirmed with Enter from the first field:
// where the focus lands and whether the field's text is selected.
TEST_F(Fixture, EveryRefusalFocusesItsControl) {
    // One row of the table: setup prepares the database before the dialog opens, enter changes its
    // controls afterwards, and prompts lists what OK must then show.
    struct Case {
        const char* what;
        bool general;
        std::function<void(Database&)> setup;
        std::function<void(QWidget&)> enter;
        std::vector<ExpectedPrompt> prompts;
        const char* focus;
        const char* selected;  // nullptr: not an edit
    };
    // Returns a function that makes the choice later, once the dialog exists. It copies the id
    // pointer and not the text, which is fine for the string literals passed here. For output
    // lists the position is the output number.
    auto pick = [](const char* id, int position) {
        return [id, position](QWidget& d) { d.findChild<QComboBox*>(id)->setCurrentIndex(position); };
    };
    auto write = [](const char* id, const char* text) {
        return [id, text](QWidget& d) { d.findChild<QLineEdit*>(id)->setText(text); };
    };
    // To add a case, leave setup as {} if no data is needed, and give nullptr as the last value
    // when the focus lands on a list.
    const std::vector<Case> cases = {
        {"group: ring output of the general record",
         false,
         [](Database& db) { db.gen.ringOutput = 4; },
         pick("408", 4),
         {error("Output 4 is being used for Ack Out and for Ring Output (General) - both are not allowed.")},
         "408",
         nullptr},
        {"group: a controlled output kept",
         false,
         [](Database& db) {
             db.alm[0].pointType = kPointOnOffOut;
             db.alm[0].isOutput = 1;
             // Ports count from 0, so port 4 is output 5, the one this case then picks for New
             // Alarm.
             db.alm[0].port = 4;
         },
         pick("419", 5),
         {{"Warning",
           "Output 5 is presently being used as a controlled output in Points.  Changing it to the New Alarm "
           "Out "
           "function will remove it from Points - Proceed?",
           Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::No}},
         "419",
         nullptr},
        {"group: interrogate code",
         false,
         {},
         write("505", "7#!"),
         {error("Invalid digit found in the Interrogate code, use 0-9, *, #, A, B, C and D only.")},
         "505",
         "7#!"},
        {"group: long timer",
         false,
         {},
         write("506", "256"),
         {error("Long Timer is too large, maximum is 255.")},
         "506",
         "256"},
        {"general: modem CD used by group 2",
         true,
         [](Database& db) { db.group[1].alarmOutput = 6; },
         pick("425", 6),
         {error(
             "Conflict found with CD output! Output 6 is being used by Group 2 for Alarm Out  - both are not "
             "allowed.")},
         "425",
         nullptr},
        {"general: ring output kept for a point",
         true,
         [](Database& db) {
             // A timer point occupies its output just as the on/off point above does, and the same
             // question is expected. Port 1 is output 2.
             db.alm[3].pointType = kPointTimerOut;
             db.alm[3].isOutput = 1;
             db.alm[3].port = 1;
         },
         pick("424", 2),
         {{"Warning",
           "Output 2 is presently being used as a controlled output in Points.  Changing it to the Ring Out "
           "function "
           "will remove it from Points - Proceed?",
           Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::No}},
         "424",
         nullptr},
        {"general: shift change code",
         true,
         {},
         write("515", "12Q"),
         {error("Invalid digit found in the Shift Change code, use 0-9, *, #, A, B, C and D only.")},
         "515",
         "12Q"},
        {"general: modem enable code",
         true,
         {},
         write("525", "9 9"),
         {error("Invalid digit found in the Modem Enable code, use 0-9, *, #, A, B, C and D only.")},
         "525",
         "9 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the session again on each pass, so one case's points and outputs cannot cause a
        // conflict in the next.
        ClearDatabase(s, false);
        SetCode(s.db.gen.accessCode, "1");
        // A row written with {} holds an empty function, and calling that would throw.
        if (c.setup) c.setup(s.db);
        std::unique_ptr<QDialog> d;
        if (c.general)
            d = open<GeneralDialog>();
        else
            d = open<GroupDialog>(0);
        // Comes after opening, because the controls would otherwise not exist yet; the database
        // set up above is what they were filled from.
        c.enter(*d);
        for (const auto& p : c.prompts) prompter.expect(p);
        // None of the cases expects the focus on 501, so starting there shows that the refusal
        // moved it.
        Child<QLineEdit>(*d, "501")->setFocus();
        key(Qt::Key_Return);
        ASSERT_TRUE(prompter.done());
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(focusName(), c.focus);
        if (c.selected) {
            EXPECT_EQ(qobject_cast<QLineEdit*>(focused())->selectedText(), c.selected);
        }
        // Hiding sends no close event, so the entered value does not raise the discard question,
        // for which no answer is scripted.
        d->hide();
    }
}
