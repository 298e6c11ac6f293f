// Every dialog of the program walked through the real widgets, offscreen: Enter on each
// question that erases or clears data keeps the data (real message boxes, real keys), every
// control has its What's This help and an accessible name, and at its minimum size no control
// covers another.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWhatsThis>
#include <cstring>
#include <functional>
#include <memory>

#include "basic/basic_check.h"
#include "basic/ui/basic_dialogs.h"
#include "basic/ui/mode_dialogs.h"
#include "basic/ui/sim_dir_dialog.h"
#include "basic/ui/wizard_dialog.h"
#include "basic/wizard_core.h"
#include "cellphone/ui/cell_phone_dialog.h"
#include "database/defaults.h"
#include "database/encodings.h"
#include "database/ui/qt_prompter.h"
#include "editors/groups/group_editor.h"
#include "editors/directories/ui/dir_dialog.h"
#include "editors/directories/ui/dir_win.h"
#include "editors/general/ui/general_dialog.h"
#include "editors/groups/ui/group_dialog.h"
#include "editors/points/analog_routines.h"
#include "editors/points/points_editor.h"
#include "editors/points/ui/analog_dialog.h"
#include "editors/points/ui/calib_dialog.h"
#include "editors/hardware/ui/hardware_dialogs.h"
#include "editors/points/ui/point_dialogs.h"
#include "editors/points/ui/points_win.h"
#include "editors/points/ui/unit_dialog.h"
#include "fixtures/points/points_layout.h"
#include "fixtures/summary/full_fixture.h"
#include "link/ui/modem_dialog.h"
#include "link/ui/pgm_dialog.h"
#include "link/ui/port_settings_dialog.h"
#include "shell/main_commands.h"
#include "shell/ui/about_dialog.h"
#include "shell/ui/main_window.h"
#include "support/fake_host.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "voice/ui/vedit_dialog.h"
#include "voice/ui/wave_dialog.h"
#include "widgets/ui/text_list_widget.h"

using namespace mt6;

namespace {

// The program's own message boxes, each answered by Enter alone, sent to the control that
// has the focus as a keyboard would.
class EnterPrompter : public Prompter {
public:
    Answer ask(std::string_view title, std::string_view text, Buttons buttons, Icon icon) override {
        // The text is recorded and the timer started before the real box opens, because ask does
        // not return until the box is answered; the Enter has to come from the box's own event
        // loop.
        asked.emplace_back(text);
        pressEnterOnNextBox();
        return answers.emplace_back(real_.ask(title, text, buttons, icon));
    }
    Answer warningDialog(std::string_view subject) override {
        // A warning is built from a subject, not a full text, so the same WarningText that the
        // "discarding changes" case expects is what gets recorded.
        asked.push_back(WarningText(subject));
        pressEnterOnNextBox();
        return answers.emplace_back(real_.warningDialog(subject));
    }
    // Question n and its answer share index n while questions come one after another. An entry
    // lands here when the question is put, and in answers once its box has closed.
    std::vector<std::string> asked;
    std::vector<Answer> answers;

private:
    // Arms one Enter for the next modal box. It polls because the box does not exist yet when this
    // is called; the ticks arrive while the box runs its event loop.
    static void pressEnterOnNextBox() {
        // A dialog that is already modal when the question comes up must not get the Enter, so it
        // is remembered and told apart from the new box.
        QWidget* before = QApplication::activeModalWidget();
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, before] {
            QWidget* box = QApplication::activeModalWidget();
            // No box yet, still the earlier one, or one not yet on screen: return and let the next
            // tick, 5 ms later, look again.
            if (!box || box == before || !box->isVisible()) return;
            // The timer is stopped before the key goes out, so no later tick can press Enter on a
            // second box while this one is closing. It is deleted later, not at once, because this
            // code runs inside its own signal.
            poll->deleteLater();
            poll->stop();
            // A key press needs an active window, and offscreen there is no user to bring the box
            // to the front.
            QApplication::setActiveWindow(box);
            // The control with the focus gets the key, so the result depends on the default the
            // box really offers; the box itself gets it when no child has the focus.
            QWidget* target = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(target, Qt::Key_Return);
        });
        poll->start(5);
    }
    QtPrompter real_;
};

// Answers nothing it is not asked; the walks below only look.
struct Silent : Prompter {
    Answer ask(std::string_view, std::string_view, Buttons, Icon) override { return Answer::Cancel; }
};

// Null when no window is active, so the tests call showActive or setActiveWindow before they send
// keys here.
QWidget* focused() {
    return QApplication::focusWidget();
}

void showActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    // Lets the show and activation events through, so that the focus has settled before the first
    // key is sent.
    QApplication::processEvents();
}

struct Questions : ::testing::Test {
    Questions() {
        test::EnsureQApplication();
        s.db = fixture::Layout();
        // Point numbers count from 1 and slots from 0: Bind(1, 5) fills alm[0] on hardware[5],
        // which is input 6, and Bind(6, 8) fills alm[5] on hardware[8], the first output.
        fixture::Bind(s.db, 1, 5, "Door");   // digital on input 6
        fixture::Bind(s.db, 6, 8, "Siren");  // on/off output 1
        seams.prompter = &enter;
    }
    EnterPrompter enter;
    Session s;
    Seams seams;
};

// Each case brings up its question by keys, Enter answers it, and the data stay as they were.
TEST_F(Questions, EnterAloneNeverErases) {
    // One question and the way to reach it. The loop below compares the question word for word, so
    // a change of wording in the program has to be made here too.
    struct Case {
        const char* name;
        std::string question;
        std::function<void(Questions&)> run;
        Answer safe = Answer::No;  // what Enter answers
    };
    const std::vector<Case> cases = {
        {"Clear Data", "All data will be erased - Continue?",
         [](Questions& t) {
             // A copy of the whole database compared byte by byte, so a change in any field fails
             // the case, not just one in the fields bound above.
             const Database before = t.s.db;
             EXPECT_FALSE(CmClearData(t.s, t.enter));
             EXPECT_EQ(std::memcmp(&before, &t.s.db, sizeof before), 0);
         }},
        {"Run Basic Wizard", "Running the Basic Wizard will erase all current entries.  Proceed?",
         [](Questions& t) {
             const Database before = t.s.db;
             // Stands in for the wizard: the callback would run only if the question were answered
             // with yes.
             bool ran = false;
             CmRunWizard(t.s, t.enter, [&](Session&, bool) { ran = true; });
             EXPECT_FALSE(ran);
             EXPECT_EQ(std::memcmp(&before, &t.s.db, sizeof before), 0);
         }},
        {"input type", "Changing input type will delete existing settings - Continue?",
         [](Questions& t) {
             // The dialog works on this copy of the slot. Both sides are checked afterwards: the
             // copy keeps its kind, and the point in the database keeps its type.
             HardwareSlot edit = t.s.db.hardware[5];
             ExtraUse extra;
             auto d = MakeHardwareDialog(HardwareDialogKind::Digital, 5, edit, extra, t.s, t.seams, nullptr);
             showActive(*d);
             d->findChild<QComboBox*>("changeType")->setFocus();
             // End goes to the last entry of the list, a type other than the present one, and
             // Enter follows as a user would type it. The two keys together must raise exactly one
             // question, which the loop checks.
             QTest::keyClick(focused(), Qt::Key_End);
             QTest::keyClick(focused(), Qt::Key_Return);
             EXPECT_TRUE(d->isVisible());
             EXPECT_FALSE(d->typeChanged());
             EXPECT_EQ(edit.kind, t.s.db.hardware[5].kind);
             EXPECT_EQ(t.s.db.alm[0].pointType, kPointDigital) << "the point on the input stays";
         }},
        {"output type", "Changing output type will delete existing settings - Continue?",
         [](Questions& t) {
             HardwareSlot edit = t.s.db.hardware[8];
             ExtraUse extra;
             // Output dialogs count from 0 within the outputs: slot 8 is output index 0, the same
             // sum that slotDialog does with 8 % 8.
             auto d = MakeHardwareDialog(HardwareDialogKind::OnOff, 0, edit, extra, t.s, t.seams, nullptr);
             showActive(*d);
             d->findChild<QPushButton*>("changeOutput")->setFocus();
             QTest::keyClick(focused(), Qt::Key_Space);
             EXPECT_TRUE(d->isVisible());
             EXPECT_EQ(edit.kind, t.s.db.hardware[8].kind);
             EXPECT_EQ(t.s.db.alm[5].pointType, kPointOnOffOut);
         }},
        {"point port", "Changing the port will delete existing settings - Continue?",
         [](Questions& t) {
             PointsEditor e;
             e.open(t.s.db);
             // The order matters: open loads the points, selected picks point 1 by its index 0,
             // beginEdit starts the edit of that point, and beginRound then says which dialog fits
             // it.
             e.selected = 0;
             e.beginEdit();
             auto d = MakePointDialog(e.beginRound(), e.context(), t.s, t.seams, nullptr);
             showActive(*d);
             d->findChild<QComboBox*>("port")->setFocus();
             QTest::keyClick(focused(), Qt::Key_Down);
             QTest::keyClick(focused(), Qt::Key_Return);
             EXPECT_TRUE(d->isVisible());
             EXPECT_FALSE(d->portChanged());
             // Port 5 and the D of "Door" are what Bind put there; a port change that went through
             // would show in one of them.
             EXPECT_EQ(e.edit.port, 5);
             EXPECT_EQ(e.edit.name[0], 'D') << "the point keeps its settings";
         }},
        {"group output",
         "Output 1 is presently being used as a controlled output in Points.  Changing it to the "
         "Alarm Out function will remove it from Points - Proceed?",
         [](Questions& t) {
             GroupDialog d(t.s, 2, t.seams, nullptr);
             showActive(d);
             auto* alarm = d.findChild<QComboBox*>(GroupEditor::kAlarm);
             // A failed ASSERT leaves only this lambda. The loop then finds no question asked, and
             // its own ASSERT ends the test.
             ASSERT_NE(alarm, nullptr);
             alarm->setFocus();
             QTest::keyClick(focused(), Qt::Key_Down);  // output 1
             QTest::keyClick(focused(), Qt::Key_Return);
             EXPECT_TRUE(d.isVisible());
             EXPECT_EQ(t.s.db.alm[5].pointType, kPointOnOffOut) << "the output keeps its point";
             EXPECT_EQ(t.s.db.group[2].alarmOutput, 0);
         }},
        {"full directory",
         "The directory is already full, inserting a new number will delete the last number.  "
         "Continue?",
         [](Questions& t) {
             // This dialog works on the host's session, so the directory is filled there and not
             // in the fixture's session.
             test::FakeHost host(&t.enter);
             host.session_.db.gen.mode = 1;
             ClearDatabase(host.session_.db, Settings{}, false);
             std::string full;
             // Each entry has 10 characters, such as P5551230V&, so 20 entries make 200 characters
             // and the closing zero. The last digit runs from 0 to 9 twice.
             for (int i = 0; i < 20; ++i) full += "P555123" + std::to_string(i % 10) + "V&";
             // For i = 19 this gives 5551239. If a number were inserted and the last one dropped,
             // 5551238 would stand at the end, while the count would still be 20; that is why the
             // last number is checked as well as the size.
             const std::string last = "555123" + std::to_string(19 % 10);
             std::strcpy(host.session_.db.dir[0].data, full.c_str());
             SimDirDialog d(host, nullptr);
             bool numberAsked = false;
             // Takes the place of running the number dialog, which would otherwise wait for input.
             // The flag shows whether the program got past the question.
             d.runDialog = [&](QDialog&) { numberAsked = true; };
             showActive(d);
             QTest::keyClick(&d, Qt::Key_I, Qt::AltModifier);  // the button presses a moment later
             // The wait runs the event loop, and with it the delayed press, the question and its
             // Enter. The question is answered inside that loop, so its answer is there when the
             // wait returns.
             EXPECT_TRUE(QTest::qWaitFor([&] { return !t.enter.asked.empty(); }, 2000));
             EXPECT_FALSE(numberAsked);
             EXPECT_EQ(d.core().numbers(0).size(), 20u);
             EXPECT_EQ(d.core().numbers(0).back(), last);
         }},
        {"leaving the wizard",
         "Exiting the Basic Wizard will result in the default Basic configuration.  Do you still want to "
         "exit?",
         [](Questions& t) {
             t.s.db.gen.mode = 1;
             ClearDatabase(t.s.db, Settings{}, false);
             WizardDialog d(t.s, t.seams, false, nullptr);
             showActive(d);
             QTest::keyClick(focused(), Qt::Key_Escape);
             EXPECT_TRUE(d.isVisible()) << "the wizard stays, its answers kept";
         }},
        {"pasting over a line",
         "The selected line contains commands.  Do you want to replace these commands?",
         [](Questions& t) {
             test::FakeHost host(&t.enter);
             std::strcpy(host.session_.db.dir[0].data, "P5551111V&P5552222V&");
             // The window lives on the heap and may go away when it closes; the QPointer then
             // turns null, and the delete at the end does nothing.
             QPointer<DirWin> w = new DirWin(host, 0);
             w->openWindow();
             QApplication::setActiveWindow(w);
             // Copies the line selected at opening, the one with 5551111. Down then moves to index
             // 1, the line with 5552222, so that the paste meets a line that already has commands.
             w->CopyLine();  // line 1
             QTest::keyClick(w->list(), Qt::Key_Down);
             ASSERT_EQ(w->editor().selected(), 1);
             // The table is copied by value, so the comparison after the paste is with the old
             // contents and not with the table itself.
             const auto before = w->editor().table();
             w->PasteLine();  // over line 2, with commands
             EXPECT_TRUE(w->editor().table() == before) << "line 2 keeps its commands";
             delete w.data();
         },
         Answer::Cancel},
        {"discarding changes", Prompter::WarningText(" this Group"),
         [](Questions& t) {
             GroupDialog d(t.s, 0, t.seams, nullptr);
             showActive(d);
             // The X lands in the name field, which has the focus at the start and is empty; the
             // check below for exactly "X" relies on both. Without a change there would be nothing
             // to discard.
             QTest::keyClicks(focused(), "X");
             QTest::keyClick(focused(), Qt::Key_Escape);
             EXPECT_TRUE(d.isVisible());
             EXPECT_EQ(d.findChild<QLineEdit*>(GroupEditor::kName)->text(), "X");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases change the database, and the wizard case even clears it, so each one starts from a
        // fresh copy with the same two points.
        s.db = fixture::Layout();
        fixture::Bind(s.db, 1, 5, "Door");
        fixture::Bind(s.db, 6, 8, "Siren");
        // Emptied for each case, so that the count below covers this case alone.
        enter.asked.clear();
        enter.answers.clear();
        c.run(*this);
        // Exactly one question: none would mean the keys did not reach it, and two that a second
        // Enter was needed. It also guards the index 0 used below.
        ASSERT_EQ(enter.asked.size(), 1u);
        EXPECT_EQ(enter.asked[0], c.question);
        EXPECT_EQ(enter.answers[0], c.safe);
    }
}

// Shift+F1 and then a click on an editor window's menu command shows the command's help and
// does not run it; the next click runs it.
TEST(EditorWindowHelp, AMenuCommandClickedForHelpDoesNotRun) {
    test::EnsureQApplication();
    test::ScriptedPrompter prompter;
    test::FakeHost host(&prompter);
    host.session_.db = fixture::Layout();
    // Running the command may destroy the window, so it is held by a pointer that turns null with
    // it; the last check accepts either a hidden or a destroyed window.
    QPointer<PointsWin> win = new PointsWin(host);
    win->open();
    QApplication::setActiveWindow(win);
    QApplication::processEvents();
    QMenuBar* bar = win->menuBar();
    // Commands are looked up by their full menu text, ampersand included.
    QAction* exit = win->command("E&xit and Save");
    ASSERT_NE(exit, nullptr);
    for (const char* text : {"E&xit and Save", "&Cancel", "&Edit Line"})
        EXPECT_FALSE(win->command(text)->whatsThis().isEmpty()) << text;

    QWhatsThis::enterWhatsThisMode();
    // The command sits on the menu bar itself, so a click on the middle of its rectangle would run
    // it at once outside help mode.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(exit).center());
    QApplication::processEvents();
    ASSERT_FALSE(win.isNull());
    EXPECT_TRUE(win->isVisible()) << "the command did not run";
    // One click uses up the help mode, which is why the trigger further down acts as a normal
    // command again.
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    bool shown = false;
    // Qt shows the help in a window of its internal class QWhatsThat, which has no public header,
    // so it is found by its class name among the top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && QByteArray(w->metaObject()->className()) == "QWhatsThat") shown = true;
    EXPECT_TRUE(shown) << "the command's help is shown";
    // Closes the help window, so that it is not left open over the next step or the next test.
    QWhatsThis::hideText();

    exit->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(win.isNull() || !win->isVisible()) << "outside help mode the command runs";
}

// ---- the walks over every dialog ------------------------------------------------------------

struct Walk : ::testing::Test {
    // The fixture's seams and the host's seams are separate, and dialogs are built from one or the
    // other, so both get the silent prompter.
    Walk() {
        test::EnsureQApplication();
        seams.prompter = &silent;
        host.seams_.prompter = &silent;
    }
    Silent silent;
    Seams seams;
    test::FakeHost host;
    Session s;
    PointsEditor points;
    // The slot, the buffers and the line are members and not locals of the functions that build
    // the dialogs, so they are still there while a returned dialog is in use.
    HardwareSlot slot{};
    ExtraUse extra;
    AnalogBuffer buffer;
    std::array<uint8_t, 3> units{};
    EditLine line;
    Problems problems;
    std::unique_ptr<SimpleWarning> warning;
    WindowRegistry registry;
    test::ScriptedChooser chooser;

    // One database with a point for each kind of point dialog: for example point 2 on slot 1 for
    // the watchdog and point 5 on slot 4 for the analog one. Point 12 stays unbound and leads to
    // the dialog for a new point. The editor opens the database last, after the points are bound.
    void advanced() {
        s.db = fixture::Layout();
        fixture::Bind(s.db, 1, 5, "Door");
        fixture::Bind(s.db, 2, 1, "Dog");
        fixture::Bind(s.db, 3, 6, "Run");
        fixture::Bind(s.db, 4, 2, "Flow");
        fixture::Bind(s.db, 5, 4, "Level");
        fixture::Bind(s.db, 6, 8, "Siren");
        fixture::Bind(s.db, 7, 15, "Horn");
        fixture::Bind(s.db, 8, 7, "Ack", 0);
        points.open(s.db);
    }
    void basic(Session& into) {
        into.db.gen.mode = 1;
        ClearDatabase(into.db, Settings{}, false);
    }
    // Takes the point number counted from 1, so pointDialog(5) selects index 4, "Level". Call
    // advanced first: it loads the points into the editor.
    std::unique_ptr<QDialog> pointDialog(int n) {
        points.selected = n - 1;
        points.beginEdit();
        const PointDialogKind k = points.beginRound();
        // The analog dialog is built directly here, the other kinds through MakePointDialog.
        if (k == PointDialogKind::Analog)
            return std::make_unique<AnalogPointDialog>(points.context(), s, seams, nullptr);
        return MakePointDialog(k, points.context(), s, seams, nullptr);
    }
    std::unique_ptr<QDialog> slotDialog(HardwareDialogKind k, int slotIndex) {
        slot = s.db.hardware[std::size_t(slotIndex)];
        // The dialog also gets the kind and reset mask of the first eight slots, the inputs,
        // whichever slot it is opened for.
        for (int i = 0; i < 8; ++i) {
            extra.kind[std::size_t(i)] = s.db.hardware[std::size_t(i)].kind;
            extra.resetMask[std::size_t(i)] = s.db.hardware[std::size_t(i)].resetMask;
        }
        // Inputs and outputs each count from 0 in their dialogs: slot 4 stays 4, and slot 9
        // becomes 1, the second output.
        return MakeHardwareDialog(k, slotIndex % 8, slot, extra, s, seams, nullptr);
    }

    // The name is also the object name that the dialog must carry; the help test compares the two.
    // Each make function sets up the data its dialog needs, so an entry does not depend on the
    // ones before it.
    struct Entry {
        const char* name;
        std::function<std::unique_ptr<QDialog>(Walk&)> make;
    };
    // New entries go before VeditDialog: the access key test takes the last entry as the voice
    // editor.
    static std::vector<Entry> Dialogs() {
        using K = HardwareDialogKind;
        // The inner function runs after slotOf has returned, so it keeps its own copies of the
        // kind and the index.
        auto slotOf = [](K k, int i) {
            return [k, i](Walk& w) {
                w.advanced();
                return w.slotDialog(k, i);
            };
        };
        auto pointOf = [](int n) {
            return [n](Walk& w) {
                w.advanced();
                return w.pointDialog(n);
            };
        };
        return {
            {"DigitalDialog", slotOf(K::Digital, 0)},
            {"WdogDialog", slotOf(K::Wdog, 1)},
            {"TotalDialog", slotOf(K::Total, 2)},
            {"IntervalDialog", slotOf(K::Interval, 3)},
            {"AnalogDialog", slotOf(K::Analog, 4)},
            {"OnOffDialog", slotOf(K::OnOff, 8)},
            {"TimedDialog", slotOf(K::Timed, 9)},
            {"DigitalPointDialog", pointOf(1)},
            {"WdogPointDialog", pointOf(2)},
            {"IntervalPointDialog", pointOf(3)},
            {"TotalPointDialog", pointOf(4)},
            {"AnalogPointDialog", pointOf(5)},
            {"OutputPointDialog", pointOf(6)},
            {"SpecialDialog", pointOf(8)},
            {"NewPointDialog", pointOf(12)},
            {"CalibDialog",
             [](Walk& w) {
                 w.advanced();
                 // alm[4] is point 5, "Level", the analog point that advanced has just bound to
                 // slot 4.
                 LoadAnalogBuffer(w.buffer, w.s.db.alm[4]);
                 return std::make_unique<CalibDialog>(w.buffer, w.s, w.seams, nullptr);
             }},
            {"UnitDialog", [](Walk& w) { return std::make_unique<UnitDialog>(w.units, w.seams, nullptr); }},
            {"GroupDialog", [](Walk& w) { return std::make_unique<GroupDialog>(w.s, 0, w.seams, nullptr); }},
            {"GeneralDialog", [](Walk& w) { return std::make_unique<GeneralDialog>(w.s, w.seams, nullptr); }},
            {"ACTIONS",
             [](Walk& w) {
                 // A line with two commands, the first with a number and the second with no value.
                 // It is reset first, so nothing from an earlier use stays in it.
                 w.line = EditLine{};
                 w.line.names[0] = CommandName('P');
                 w.line.values[0] = "5551234";
                 w.line.names[1] = CommandName('V');
                 return std::make_unique<DirDialog>(w.line, 0, 0, w.s, w.seams, nullptr);
             }},
            {"AlarmsDialog",
             [](Walk& w) {
                 w.basic(w.s);
                 return std::make_unique<AlarmsDialog>(w.s, w.seams, nullptr);
             }},
            {"SimoutDialog",
             [](Walk& w) {
                 w.basic(w.s);
                 return std::make_unique<SimoutDialog>(w.s, w.seams, nullptr);
             }},
            {"SimGenDialog",
             [](Walk& w) {
                 w.basic(w.s);
                 return std::make_unique<SimGenDialog>(w.s, w.seams, nullptr);
             }},
            {"PhoneNumberDialog",
             [](Walk& w) { return std::make_unique<PhoneNumberDialog>(w.s, w.seams, "5551234", nullptr); }},
            {"SimDirDialog",
             [](Walk& w) {
                 w.basic(w.host.session_);
                 std::strcpy(w.host.session_.db.dir[0].data, "P5551234V&P5559876V&");
                 return std::make_unique<SimDirDialog>(w.host, nullptr);
             }},
            {"WizardDialog",
             [](Walk& w) {
                 w.basic(w.s);
                 return std::make_unique<WizardDialog>(w.s, w.seams, false, nullptr);
             }},
            {"SimpleWarningDialog",
             [](Walk& w) {
                 w.s.db = fixture::Advanced();
                 w.problems = Problems{};
                 // The check both fills the problems and returns the mask stored in them, and it
                 // must run before the warning is built from them.
                 w.problems.mask = CheckForSimple(w.s.db, w.problems);
                 w.warning = std::make_unique<SimpleWarning>(w.s, w.problems, WarningCaller::ModeCommand);
                 return std::make_unique<SimpleWarningDialog>(*w.warning, w.seams, WizardHook{}, nullptr);
             }},
            {"SimpleRulesDialog", [](Walk&) { return std::make_unique<SimpleRulesDialog>(nullptr); }},
            {"AdvancedRulesDialog", [](Walk&) { return std::make_unique<AdvancedRulesDialog>(nullptr); }},
            {"PgmDialog",
             [](Walk& w) {
                 PgmSeams ps;
                 ps.prompter = &w.silent;
                 ps.files = &w.chooser;
                 return std::make_unique<PgmDialog>(w.s, nullptr, PgmDialog::OpenWindow{},
                                                    PgmDialog::OpenWindow{}, ps);
             }},
            {"ModemDialog",
             [](Walk& w) {
                 ModemSeams ms;
                 ms.prompter = &w.silent;
                 ms.files = &w.chooser;
                 // Supplies default settings, so the dialog does not start from settings stored
                 // elsewhere.
                 ms.settings = [] { return ModemSettings{}; };
                 return std::make_unique<ModemDialog>(
                     w.s, w.registry, nullptr, ModemDialog::OpenWindow{}, ModemDialog::OpenWindow{}, [] {},
                     ms);
             }},
            {"ModemConfigureDialog",
             [](Walk& w) {
                 return std::make_unique<ModemConfigureDialog>(ModemDialog::remembered(),
                                                               Location{"1", "613"}, nullptr, &w.silent);
             }},
            {"PortSettingsDialog",
             [](Walk& w) {
                 // Hands the dialog one made-up port, so its list is the same whatever is plugged
                 // into the machine running the test.
                 auto lister = [] {
                     return std::vector<FoundPort>{
                         {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_A1-if00", "USB serial", "FTDI", "A1"}};
                 };
                 return std::make_unique<PortSettingsDialog>(std::string{}, std::array<std::string, 8>{},
                                                             w.silent, nullptr, lister);
             }},
            {"CellPhoneDialog",
             [](Walk& w) { return std::make_unique<CellPhoneDialog>(w.s, nullptr, &w.silent); }},
            {"WaveDialog",
             [](Walk& w) { return std::make_unique<WaveDialog>(w.s, nullptr, &w.chooser, &w.silent); }},
            {"Mt6AboutDlg", [](Walk&) { return std::make_unique<Mt6AboutDlg>(nullptr); }},
            {"VeditDialog", [](Walk& w) { return std::make_unique<VeditDialog>(w.s, w.seams, nullptr); }},
        };
    }
};

QString describe(const QWidget* w) {
    // Builds the label used in failure messages: a QComboBox with the object name port reads
    // QComboBox 'port', and a button has its text added in double quotes.
    QString s = w->metaObject()->className();
    if (!w->objectName().isEmpty()) s += " '" + w->objectName() + "'";
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) s += " \"" + b->text() + "\"";
    return s;
}

// The controls a user acts on, besides those the form table binds.
bool isControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

TEST_F(Walk, EveryControlOfEveryDialogHasItsHelp) {
    for (const Entry& e : Dialogs()) {
        SCOPED_TRACE(e.name);
        auto d = e.make(*this);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->objectName(), e.name);
        QStringList missing;
        if (auto* editor = qobject_cast<EditorDialog*>(d.get())) {
            // Bound controls need help even while hidden; the loop after this one passes over
            // hidden controls.
            for (QWidget* c : editor->boundControls())
                if (c->whatsThis().isEmpty()) missing << describe(c);
        }
        for (QWidget* c : d->findChildren<QWidget*>()) {
            // The dialog is not shown in this test, so isVisible would be false for every control.
            // isVisibleTo asks whether the control would appear if the dialog did.
            if (!isControl(c) || c->whatsThis().isEmpty() == false || !c->isVisibleTo(d.get())) continue;
            if (qobject_cast<QAbstractItemView*>(c->parentWidget())) continue;  // an item view's parts
            if (qobject_cast<QComboBox*>(c->parentWidget()) || qobject_cast<QTabBar*>(c->parentWidget()))
                continue;
            missing << describe(c);
        }
        // A bound button or field can be found by both loops; it should be reported once.
        missing.removeDuplicates();
        EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    }
}

// The controls a keyboard reaches whose screen reader name is empty, and those whose caption
// label names them otherwise.
QStringList Unnamed(QWidget* root) {
    QStringList out;
    for (QWidget* c : root->findChildren<QWidget*>()) {
        // Only controls reached with Tab count. Children that are windows of their own, such as
        // popups, are left out.
        if (!(c->focusPolicy() & Qt::TabFocus) || !c->isVisibleTo(root) || c->isWindow()) continue;
        QWidget* p = c->parentWidget();
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QTabBar*>(p)) continue;  // parts of a control
        // Looks two levels up, because the parts of an item view can sit on its viewport and not
        // on the view itself.
        if (qobject_cast<QAbstractItemView*>(p) || (p && qobject_cast<QAbstractItemView*>(p->parentWidget())))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
        // A control without an accessible interface is reported just like one with an empty name.
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty()) out << describe(c);
    }
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (!l->buddy() || !l->buddy()->isVisibleTo(root)) continue;
        // Turns label text into the words a reader sees. A doubled ampersand is parked as \x01
        // while the single ones are removed: "Cut && &Paste" becomes "Cut \x01 Paste" and then
        // "Cut & Paste".
        const QString caption =
            QString(l->text()).replace("&&", "\x01").remove('&').replace('\x01', '&').trimmed();
        // Compares the name set on the control itself, and exactly: a colon at the end of the
        // caption has to be in the name too.
        if (l->buddy()->accessibleName() != caption)
            out << describe(l->buddy()) + " is named \"" + l->buddy()->accessibleName() + "\", not \"" +
                       caption + "\"";
    }
    return out;
}

TEST_F(Walk, EveryControlOfEveryDialogHasAnAccessibleName) {
    for (const Entry& e : Dialogs()) {
        SCOPED_TRACE(e.name);
        auto d = e.make(*this);
        showActive(*d);
        const QStringList unnamed = Unnamed(d.get());
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
    }
}

// The main window and the list windows: each list is read by its window's title, and follows it.
TEST_F(Walk, TheMainWindowAndTheListWindowsNameTheirControls) {
    test::TempDir dir{"mt6-a11y"};
    Session session;
    test::ScriptedPrompter prompter;
    MainOptions o;
    // The program works in a scratch folder, so the test does not touch a user's files.
    o.dir = dir.path.string();
    o.startupReport = false;
    o.prompter = &prompter;
    o.files = &chooser;
    Main main(session, o);
    // The frame is used only after InitInstance has run.
    main.InitInstance();
    showActive(*main.frame());
    QStringList unnamed = Unnamed(main.frame());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();

    host.session_.db = fixture::Layout();
    // This local name hides the fixture's points editor for the rest of the test.
    QPointer<PointsWin> points = new PointsWin(host);
    points->open();
    QApplication::processEvents();
    unnamed = Unnamed(points);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
    EXPECT_EQ(points->list()->accessibleName(), points->windowTitle().trimmed());
    // A new title must reach the list's name at once; no events are processed between the change
    // and the check.
    points->setWindowTitle("Renamed");
    EXPECT_EQ(points->list()->accessibleName(), "Renamed");
    delete points.data();

    std::strcpy(host.session_.db.dir[0].data, "P5551111V&");
    QPointer<DirWin> dirWin = new DirWin(host, 0);
    dirWin->openWindow();
    QApplication::processEvents();
    EXPECT_FALSE(dirWin->windowTitle().trimmed().isEmpty());
    EXPECT_EQ(dirWin->list()->accessibleName(), dirWin->windowTitle().trimmed());
    delete dirWin.data();
}

// The access keys of a window's controls and labels: each letter once.
QStringList RepeatedAccessKeys(QWidget* root) {
    QMap<QChar, QStringList> owners;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        // An ampersand in a label is an access key only when the label has a buddy to pass the
        // focus to, so other labels are skipped.
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) text = l->text();
        const int amp = text.indexOf('&');
        // Upper and lower case are the same key, so "&Edit" and "R&eset" are both filed under e
        // and reported together. Hidden controls count as well, since there is no visibility
        // check.
        if (amp >= 0 && amp + 1 < text.size() && text[amp + 1] != '&')
            owners[text[amp + 1].toLower()] << text;
    }
    QStringList out;
    for (auto it = owners.begin(); it != owners.end(); ++it)
        if (it->size() > 1) out << it->join(" / ");
    return out;
}

TEST_F(Walk, AccessKeysAreUniqueInEachDialog) {
    for (const Entry& e : Dialogs()) {
        SCOPED_TRACE(e.name);
        auto d = e.make(*this);
        const QStringList repeated = RepeatedAccessKeys(d.get());
        EXPECT_TRUE(repeated.isEmpty()) << repeated.join("; ").toStdString();
    }
    // The voice editor's buttons all have one.
    auto d = Dialogs().back().make(*this);
    for (auto* b : d->findChildren<QPushButton*>())
        EXPECT_TRUE(b->text().contains('&')) << b->text().toStdString();
}

// Visible sibling controls whose rectangles cross, and controls that stick out of their
// parent, at the dialog's present size.
QStringList Overlaps(QWidget* parent) {
    // Works on real positions, so the dialog must be shown and its events processed before the
    // call; children that are not visible are skipped.
    QStringList out;
    QList<QWidget*> kids;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && w->isVisible()) kids << w;
    }
    for (int i = 0; i < kids.size(); ++i) {
        // Starting at i + 1 looks at each pair once. Rectangles that merely touch do not cross:
        // one covering pixels 0 to 99 and a neighbour starting at 100 pass.
        for (int j = i + 1; j < kids.size(); ++j)
            if (kids[i]->geometry().intersects(kids[j]->geometry()))
                out << describe(kids[i]) + " covers " + describe(kids[j]);
        if (!parent->rect().contains(kids[i]->geometry()))
            out << describe(kids[i]) + " sticks out of " + describe(parent);
        // Goes down only into group boxes and plain QWidgets. The class is compared exactly, so
        // the inner parts of a combo box or a list are not taken for overlapping controls.
        const bool container =
            qobject_cast<QGroupBox*>(kids[i]) || kids[i]->metaObject() == &QWidget::staticMetaObject;
        if (container) out << Overlaps(kids[i]);
    }
    return out;
}

TEST_F(Walk, AtItsMinimumSizeNoDialogOverlaps) {
    for (const Entry& e : Dialogs()) {
        SCOPED_TRACE(e.name);
        auto d = e.make(*this);
        showActive(*d);
        ASSERT_NE(d->layout(), nullptr);
        // The minimum must cover what the layout asks for; a smaller one would let the user shrink
        // the dialog until its controls are squeezed.
        const QSize least = d->minimumSize();
        EXPECT_TRUE(least.width() >= d->layout()->totalMinimumSize().width() &&
                    least.height() >= d->layout()->totalMinimumSize().height())
            << "minimum " << least.width() << "x" << least.height() << ", the layout needs "
            << d->layout()->totalMinimumSize().width() << "x" << d->layout()->totalMinimumSize().height();
        // Qt holds a resize at the minimum size, so asking for 1 by 1 gives the smallest dialog a
        // user can reach. The events then let the layout place the controls before they are
        // measured.
        d->resize(1, 1);
        QApplication::processEvents();
        EXPECT_EQ(d->size(), least);
        const QStringList overlaps = Overlaps(d.get());
        EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join("; ").toStdString();
    }
}

// The voice editor keeps its size on every tab, and nothing on a tab overlaps.
TEST_F(Walk, TheVoiceEditorKeepsItsSizeOnEveryTab) {
    VeditDialog d(s, seams, nullptr);
    showActive(d);
    const QSize shown = d.size();
    // Tab 0 comes last, so it is reached by a real change from tab 2; setting the index a tab bar
    // already has would change nothing.
    for (int tab : {1, 2, 0}) {
        SCOPED_TRACE(tab);
        // The tab bar is found by its object name, 900.
        d.findChild<QTabBar*>("900")->setCurrentIndex(tab);
        QApplication::processEvents();
        EXPECT_EQ(d.size(), shown);
        EXPECT_EQ(d.minimumSize(), shown) << "shown at its least size";
        const QStringList overlaps = Overlaps(&d);
        EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join("; ").toStdString();
    }
}

}  // namespace
