// The analog point dialog, calibration and spoken units through the real widgets, offscreen:
// captions and controls, each refusal focusing its field with the text selected, the notice
// and the two OKs, the display mode by keys, and a flow by keys from the points window through
// the three dialogs to a saved database.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "database/command_ids.h"
#include "database/data_file.h"
#include "database/encodings.h"
#include "editors/points/ui/analog_dialog.h"
#include "editors/points/ui/calib_dialog.h"
#include "editors/points/ui/points_win.h"
#include "editors/points/ui/unit_dialog.h"
#include "fixtures/points/points_layout.h"
#include "support/editor_ui.h"
#include "support/fake_host.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "widgets/ui/text_list_widget.h"

using namespace mt6;
using mt6::test::Child;
using mt6::test::ExpectedPrompt;
using mt6::test::ScriptedPrompter;

namespace {

// Null while no widget of the application has focus. focusName and selected turn that into an
// empty string, whereas key and type hand the pointer on, so a dialog must be shown before keys
// are sent.
QWidget* focused() {
    return QApplication::focusWidget();
}
std::string focusName() {
    return focused() ? focused()->objectName().toStdString() : "";
}
// Empty both when nothing is selected and when the focus is not on a line edit, so a test of a
// selection also has to check that the result is not empty.
std::string selected() {
    auto* e = qobject_cast<QLineEdit*>(focused());
    return e ? e->selectedText().toStdString() : "";
}
// The target is looked up at the moment of the call, so after a Tab the next key goes to the newly
// focused widget.
void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(focused(), k, m);
}
void type(const char* text) {
    QTest::keyClicks(focused(), text);
}
// Activation is what makes focusWidget() report this dialog's field, and the event pass lets it
// take effect. The flow test calls this again on an outer dialog after an inner one has closed.
void show(QDialog& d) {
    d.show();
    d.activateWindow();
    QApplication::processEvents();
}
std::string labelText(QWidget& d, const char* name) {
    auto* l = Child<QLabel>(d, name);
    return l ? l->text().toStdString() : "";
}
ExpectedPrompt error(const std::string& text) {
    return {"Error", text, Buttons::Ok, Icon::Stop};
}

Database Analog() {
    Database db = fixture::Layout();
    fixture::Bind(db, 5, 4, "Level");
    SetAnalogStartingValues(db.alm[4]);
    db.alm[4].disabled = 0;
    db.alm[4].groupMask = 1;
    return db;
}

// Point 5 is already in an Edit Line round when a test body starts. The directory is declared
// first, so it is destroyed last and outlives the session and editor.
struct AnalogUi : ::testing::Test {
    // The application object must exist before the first widget. The editor steps keep their
    // order: open makes the copies, selected picks the zero-based point, and beginEdit and
    // beginRound prepare the context that the dialogs receive.
    AnalogUi() {
        test::EnsureQApplication();
        s.db = Analog();
        s.programDir = dir.str();
        e.open(s.db);
        e.selected = 4;
        e.beginEdit();
        e.beginRound();
    }
    test::TempDir dir;
    ScriptedPrompter prompter;
    Session s;
    PointsEditor e;
    Seams seams() { return test::PrompterSeams(prompter); }
};

}  // namespace

TEST_F(AnalogUi, TheAnalogDialogsControlsAndItsTagRefusal) {
    AnalogPointDialog d(e.context(), s, seams(), nullptr);
    show(d);
    EXPECT_EQ(d.windowTitle(), "ALARM POINT  5  - ANALOG");
    QStringList texts;
    // The prefix keeps group box titles apart from button and label texts, so "Alarm State" counts
    // only if it is a group title. Mnemonic ampersands stay in the text that Qt returns.
    for (auto* g : d.findChildren<QGroupBox*>()) texts << "group:" + g->title();
    for (auto* b : d.findChildren<QAbstractButton*>()) texts << b->text();
    for (auto* l : d.findChildren<QLabel*>()) texts << l->text();
    for (const char* t : {"Name", "Enabled", "group:Alarm State", "When Active", "Latched", "C&alibrate",
                          "Selected I/O Port", "DTMF Tag", "&Units", "Using Group",
                          "High Alarm:", "Low Alarm:", "+075.0", "+025.0", "OK", "Cancel"})
        EXPECT_TRUE(texts.contains(t)) << t;

    // Tab runs in reading order.
    EXPECT_EQ(focusName(), "name");
    // The Alarm State pair takes one Tab stop, at whenActive, which is why Latched is missing from
    // the expected order.
    std::vector<std::string> order;
    for (int i = 0; i < 9; ++i) {
        key(Qt::Key_Tab);
        order.push_back(focusName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"enabled", "whenActive", "calibrate", "port", "tag", "units",
                                               "group", "1", "2"}));

    // A bad tag is refused on OK and on Escape alike, focused and selected.
    Child<QLineEdit>(d, "tag")->setFocus();
    type("12E");
    // Tab first moves the focus off the tag, so finding it there afterwards shows that the refusal
    // brought it back. The second pass starts from the selection the first one left.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Escape}) {
        prompter.expect(error("Invalid digit found in the DTMF code, use 0-9, *, #, A, B, C and D only."));
        key(Qt::Key_Tab);
        key(k);
        ASSERT_TRUE(d.isVisible());
        EXPECT_EQ(focusName(), "tag");
        EXPECT_EQ(selected(), "12E");
    }
    // The whole tag is still selected, so one Backspace empties it and the form equals the loaded
    // point again.
    key(Qt::Key_Backspace);
    key(Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible()) << "nothing changed: no question";
}

TEST_F(AnalogUi, EachCalibrationRefusalFocusesItsFieldWithTheTextSelected) {
    // The texts are judged against 0-255 counts, 0.0-100.0 and 10 % hysteresis. A low setpoint of
    // 70 is 178 counts, and its reset 25 counts higher, at 203, passes the high setpoint's 191. A
    // high setpoint of 1000 has four digits before the point where 100.0 has three.
    const struct {
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {"binaryMin", "x", "The Binary Minimum is not a valid number."},
        {"binaryMax", "256", "Binary Maximum cannot be greater than 255."},
        {"decimalMin", "-1000", "The Decimal Minimum value cannot be less than -999.9."},
        {"decimalMax", "+000.5", "The Decimal Minimum and Decimal Maximum cannot be equal."},
        {"lowSetpoint", "70",
         "The low alarm reset value will be larger than the high setpoint.  Reduce "
         "hysteresis or change setpoints."},
        {"highSetpoint", "1000",
         "High Setpoint is too large.  It cannot have more digits to the left of the "
         "decimal place than the Decimal Maximum."},
    };
    // load() fills the buffer from the point being edited. The calibration dialogs work on that
    // buffer, not on the record, so this object has to outlive them.
    AnalogDialogCore a(e.context(), s.db);
    a.load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        CalibDialog d(a.buffer, s, seams(), nullptr);
        show(d);
        auto* edit = Child<QLineEdit>(d, c.field);
        edit->setFocus();
        edit->selectAll();
        type(c.text);
        key(Qt::Key_Home);  // nothing selected when OK is pressed
        prompter.expect(error(c.message));
        key(Qt::Key_Return);
        ASSERT_TRUE(d.isVisible());
        // Equal limits are reported at the minimum even though the maximum was typed. In the other
        // cases the field just edited gets the focus.
        const std::string want = std::string(c.field) == "decimalMax" ? "decimalMin" : c.field;
        EXPECT_EQ(focusName(), want);
        // Comparing with the field's full text shows that the selection covers it all. The next
        // check rules out two empty strings matching each other.
        EXPECT_EQ(selected(), Child<QLineEdit>(d, want.c_str())->text().toStdString());
        EXPECT_FALSE(selected().empty());
        // The refused text is still in the field, so Escape asks. Yes drops it, and the next case
        // can open on the same buffer.
        prompter.expect(ExpectedPrompt::discard("Calibration", Answer::Yes));
        key(Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    }
}

TEST_F(AnalogUi, TheNoticeTheTwoOksTheHysteresisAndTheModeByKeys) {
    AnalogDialogCore a(e.context(), s.db);
    a.load();
    CalibDialog d(a.buffer, s, seams(), nullptr);
    show(d);
    EXPECT_EQ(d.windowTitle(), "ANALOG POINT CALIBRATION");
    EXPECT_EQ(focusName(), "binaryMin");
    EXPECT_EQ(labelText(d, "notice"), "Changes will be updated when OK is pressed") << "the first focus";
    // The label names the mode the button would switch to, so "Show as volts" means that binary
    // counts are on display.
    EXPECT_EQ(labelText(d, "modeLabel"), "Show as volts");
    EXPECT_EQ(labelText(d, "binaryMaxVolts"), "");

    // Tab order: the binary values, the mode button, the decimal values, the hysteresis.
    std::vector<std::string> order;
    // Seven Tabs from binaryMin end on the hysteresis list, which the next arrow key needs to have
    // the focus.
    for (int i = 0; i < 7; ++i) {
        key(Qt::Key_Tab);
        order.push_back(focusName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"binaryMax", "mode", "decimalMin", "decimalMax", "lowSetpoint",
                                               "highSetpoint", "hysteresis"}));

    // "12%" by arrow keys: the resets 32 counts away.
    key(Qt::Key_Down);
    // The low reset is 63 + 32 = 95 counts, which converts to 372 tenths, and the high reset is
    // 191 - 32 = 159 counts, which converts to 623. The fractions are cut off.
    EXPECT_EQ(labelText(d, "lowReset"), "+037.2");
    EXPECT_EQ(labelText(d, "highReset"), "+062.3");

    // The mode button by Space: volts shown and kept in the settings file.
    Child<QPushButton>(d, "mode")->setFocus();
    key(Qt::Key_Space);
    // Full scale, 255 counts, reads as 5 volts.
    EXPECT_EQ(Child<QLineEdit>(d, "binaryMax")->text(), "5.000");
    EXPECT_EQ(labelText(d, "binaryMaxVolts"), "Volts");
    EXPECT_EQ(labelText(d, "modeLabel"), "Show as binary");
    EXPECT_EQ(s.cfg.calibDisplay, 1);
    // The mode is written to the program directory as soon as the button is pressed, without
    // waiting for OK.
    ConfigRecord cfg{};
    ASSERT_EQ(ReadConfigFile(dir / "Mt6.cfg", cfg, nullptr), ConfigRead::Read);
    EXPECT_EQ(cfg.calibDisplay, 1);

    // 2.5 volts; the first OK recomputes and stays, the second closes.
    auto* max = Child<QLineEdit>(d, "binaryMax");
    max->setFocus();
    max->selectAll();
    type("2.5");
    key(Qt::Key_Return);
    ASSERT_TRUE(d.isVisible());
    // The first OK clears the notice and leaves the buffer unaccepted. With no edit in between,
    // the second OK accepts it.
    EXPECT_EQ(labelText(d, "notice"), "");
    EXPECT_FALSE(a.buffer.accepted);
    key(Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(a.buffer.accepted);
    // The buffer keeps counts even while volts are shown: 2.5 / 5 * 255 = 127.5, rounded to 128.
    EXPECT_EQ(a.buffer.binaryMaxText, "128");
    EXPECT_TRUE(s.DatabaseChanged);
}

TEST_F(AnalogUi, TheUnitsDialogByKeys) {
    // The codes stand in the order prefix, unit, suffix. A unit's code is not its place in the
    // list: code 4 is found at index 15. A code of 0 adds no word to the preview.
    std::array<uint8_t, 3> codes{0, 4, 0};
    UnitDialog d(codes, seams(), nullptr);
    show(d);
    EXPECT_EQ(d.windowTitle(), "SPOKEN UNITS");
    EXPECT_EQ(Child<QComboBox>(d, "unit")->currentIndex(), 15);
    EXPECT_EQ(Child<QComboBox>(d, "unit")->currentText(), "PSI");
    EXPECT_EQ(labelText(d, "preview"), "UNITS: PSI ");
    EXPECT_EQ(focusName(), "prefix");
    for (int i = 0; i < 5; ++i) key(Qt::Key_Down);  // "KILO"
    // Two Tabs pass over the unit list to the suffix, so PSI stays chosen.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    key(Qt::Key_Down);
    key(Qt::Key_Down);  // "PER HOUR"
    EXPECT_EQ(labelText(d, "preview"), "UNITS: KILO PSI PER HOUR ");
    key(Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(codes, (std::array<uint8_t, 3>{5, 4, 2}));

    // The callback takes the place of the modal loop and drives the dialog by keys. A cancelled
    // run returns false and leaves the caller's array alone.
    std::array<uint8_t, 3> kept{5, 4, 2};
    EXPECT_FALSE(RunUnitDialog(kept, seams(), nullptr, [](QDialog& u) {
        show(u);
        key(Qt::Key_Home);  // "NONE"
        key(Qt::Key_Escape);
    }));
    EXPECT_EQ(kept, (std::array<uint8_t, 3>{5, 4, 2})) << "Cancel keeps the point's codes";
}

TEST(AnalogFlow, FromThePointsWindowThroughCalibrationAndUnitsToASavedDatabase) {
    test::EnsureQApplication();
    test::TempDir dir;
    ScriptedPrompter prompter;
    test::FakeHost host{&prompter};
    host.session().db = Analog();
    host.session().programDir = dir.str();
    std::vector<std::string> ran;
    // Called once for each dialog opened, and re-entered: Space on calibrate or units runs the
    // inner dialog to its end before the outer branch goes on. The names are recorded on entry,
    // which gives the opening order.
    auto runner = [&ran](QDialog& d) {
        ran.push_back(d.objectName().toStdString());
        show(d);
        if (d.objectName() == "AnalogPointDialog") {
            type("Tank");  // the name's end
            key(Qt::Key_Tab);
            key(Qt::Key_Tab);
            key(Qt::Key_Tab);
            ASSERT_EQ(focusName(), "calibrate");
            key(Qt::Key_Space);
            show(d);  // back from the calibration
            EXPECT_EQ(focusName(), "calibrate");
            // The outer dialog has taken the new high setpoint over from the calibration before
            // its own OK.
            EXPECT_EQ(labelText(d, "highAlarm"), "+090.0");
            key(Qt::Key_Tab);
            key(Qt::Key_Tab);
            key(Qt::Key_Tab);
            ASSERT_EQ(focusName(), "units");
            key(Qt::Key_Space);
            show(d);
            ASSERT_EQ(focusName(), "units");
            // Return closes the point dialog with OK although the units button has the focus.
            key(Qt::Key_Return);
        } else if (d.objectName() == "CalibDialog") {
            // From binaryMin the six stops are binaryMax, mode, decimalMin, decimalMax,
            // lowSetpoint and highSetpoint.
            for (int i = 0; i < 6; ++i) key(Qt::Key_Tab);
            ASSERT_EQ(focusName(), "highSetpoint");
            type("90.0");  // Tab selected the old text
            key(Qt::Key_Return);
            ASSERT_TRUE(d.isVisible()) << "the first OK recomputes";
            key(Qt::Key_Return);
        } else if (d.objectName() == "UnitDialog") {
            key(Qt::Key_Tab);
            key(Qt::Key_End);  // "PARTS PER MILLION"
            key(Qt::Key_Return);
        }
    };
    RegisterPointsCommands(host, AnalogPlugins(runner));
    host.handlers.at(CM_POINTS)();
    // A QPointer becomes null when its object is destroyed, which the check after closing relies
    // on.
    QPointer<PointsWin> win;
    for (auto& [h, w] : host.windows)
        if (auto* p = qobject_cast<PointsWin*>(w.data())) win = p;
    ASSERT_NE(win, nullptr);
    QApplication::processEvents();
    auto* list = win->list();
    // The list starts on point 1, so four steps reach point 5. Return then runs the whole edit,
    // and the dialogs are finished when the call comes back.
    for (int i = 0; i < 4; ++i) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(ran, (std::vector<std::string>{"AnalogPointDialog", "CalibDialog", "UnitDialog"}));
    // Two heading lines come before the points, so point 5 is at index 6.
    EXPECT_EQ(list->lines()[6].text,
              "  5  ON LevelTank        ANALOG      I/P 5  1  Low setpoint: +025.0, High setpoint: +090.0");
    win->CmWinExit();
    // The window is deleted later through a posted event. No event loop is running here to deliver
    // it, so it is sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull());

    const PointRecord& r = host.session().db.alm[4];
    EXPECT_EQ(NameText(r.name), "LevelTank");
    // 90.0 is stored in tenths. 900 * 65536 / 257003 is 229.5 and is cut to 229 counts, with the
    // reset 25 counts below.
    EXPECT_EQ(int(r.highSetpoint), 900);
    EXPECT_EQ(int(r.highAlarmCounts), 229);
    EXPECT_EQ(int(r.highResetCounts), 229 - 25);
    EXPECT_EQ(r.unitName, 20);
    EXPECT_TRUE(host.session().DatabaseChanged);
}
