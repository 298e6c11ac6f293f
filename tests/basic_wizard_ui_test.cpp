// "BASIC SETUP WIZARD" through the real widgets, offscreen, by keys only: Run Basic Wizard from
// the Basic menu to a written Basic database, a refused answer, and Escape on the first question.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>

#include "basic/ui/basic_commands.h"
#include "basic/ui/wizard_dialog.h"
#include "database/command_ids.h"
#include "database/defaults.h"
#include "database/encodings.h"
#include "support/fake_host.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"

using namespace mt6;
using mt6::test::ScriptedPrompter;

namespace {

struct WizardUi : ::testing::Test {
    ScriptedPrompter prompter;
    test::FakeHost host{&prompter};
    std::function<void(WizardDialog&)> drive;
    bool ran = false;
    WizardUi() {
        test::EnsureQApplication();
        host.session_.db.gen.mode = 1;
        ClearDatabase(host.session_.db, Settings{}, false);
        BasicOptions o;
        o.wizard = BasicWizard(host, [this](QDialog& d) {
            ran = true;
            d.show();
            QApplication::setActiveWindow(&d);
            QApplication::processEvents();
            drive(static_cast<WizardDialog&>(d));
            EXPECT_FALSE(d.isVisible()) << "the steps close the wizard";
        });
        RegisterBasicCommands(host, o);
    }
    Database& db() { return host.session_.db; }
    static void key(Qt::Key k) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, k);
    }
    static void type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static QString shown(WizardDialog& d) { return d.findChild<QLabel*>("752")->text(); }
    // From Yes, which has the focus on its questions and takes Enter, by Tab to Next and Enter.
    static void next(WizardDialog& d) {
        for (int i = 0; i < 3; ++i) key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.findChild<QPushButton*>("701"));
        key(Qt::Key_Return);
    }
    void runWizard() {
        prompter.expect("Warning", "Running the Basic Wizard will erase all current entries.  Proceed?",
                        Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::Yes);
        ASSERT_TRUE(host.handlers.count(CM_RUNWIZARD));
        host.handlers[CM_RUNWIZARD]();
        EXPECT_TRUE(ran);
    }
};

}  // namespace

TEST_F(WizardUi, RunWizardByKeysToAWrittenDatabase) {
    const uint8_t rings = db().gen.ringsBeforeAnswer;
    drive = [this](WizardDialog& d) {
        EXPECT_EQ(d.windowTitle(), "BASIC SETUP WIZARD");
        auto* narrow = d.findChild<QComboBox*>("402");
        EXPECT_EQ(QApplication::focusWidget(), narrow);
        EXPECT_EQ(narrow->currentText(), "8");
        EXPECT_FALSE(d.findChild<QPushButton*>("702")->isVisible()) << "no Back on the first question";
        for (int i = 0; i < 6; ++i) key(Qt::Key_Up);
        key(Qt::Key_Return);  // two alarms
        EXPECT_EQ(shown(d), "Do you want to use Directory B as well?");
        EXPECT_EQ(QApplication::focusWidget(), d.findChild<QPushButton*>("703"));
        key(Qt::Key_Space);  // Yes: ask each
        EXPECT_EQ(QApplication::focusWidget(), d.findChild<QPushButton*>("703"));
        next(d);              // alarm 1 stays on A
        key(Qt::Key_Return);  // Enter on the focused Yes: alarm 2 to B
        EXPECT_EQ(shown(d), "Select what type of input format should be used?");
        EXPECT_TRUE(d.findChild<QComboBox*>("401")->isVisible());
        EXPECT_FALSE(d.findChild<QLineEdit*>("501")->isVisible());
        key(Qt::Key_Down);  // Normally Low
        key(Qt::Key_Return);
        key(Qt::Key_Return);  // seconds stay
        type("2");
        key(Qt::Key_Return);
        key(Qt::Key_Down);  // one output
        key(Qt::Key_Return);
        key(Qt::Key_Return);  // ON/OFF stays
        type("11");
        key(Qt::Key_Return);
        type("22");
        key(Qt::Key_Return);
        EXPECT_EQ(shown(d), "Enter the first phone number in Directory A");
        type("555-1234");
        key(Qt::Key_Return);
        next(d);  // no other number
        type("10");
        key(Qt::Key_Return);
        type("1");
        key(Qt::Key_Return);
        type("2");
        key(Qt::Key_Return);
        EXPECT_EQ(shown(d), "Enter the first phone number in Directory B");
        type("5559876");
        key(Qt::Key_Return);
        next(d);              // no other number
        key(Qt::Key_Return);  // cycle timer as shown
        type("3");
        key(Qt::Key_Return);
        type("4");
        key(Qt::Key_Return);
        EXPECT_EQ(shown(d), "How many rings before an incoming call is answered?");
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        key(Qt::Key_Space);  // call progress toggled
        type("5");
        key(Qt::Key_Return);
        type("6");
        key(Qt::Key_Return);
        EXPECT_EQ(shown(d), "What Modem Timer value (seconds) would you like for the unit?");
        auto* edit = d.findChild<QLineEdit*>("501");
        type("59");
        prompter.expect("Error", "The Modem Timer cannot be less than 60 seconds.", Buttons::Ok, Icon::Stop);
        key(Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), "59");
        type("90");
        prompter.expect(
            "COMPLETE",
            "The Basic Wizard is finished.\nYou will be returned to the main screen where all of the "
            "settings can be viewed and changed.",
            Buttons::Ok, Icon::Information);
        key(Qt::Key_Return);
    };
    runWizard();
    EXPECT_STREQ(db().dir[0].data, "P5551234V&&");
    EXPECT_STREQ(db().dir[1].data, "P5559876V&&");
    EXPECT_EQ(db().alm[0].disabled, 0);
    EXPECT_EQ(db().alm[2].disabled, 1);
    EXPECT_EQ(db().alm[1].groupMask, 2);
    EXPECT_TRUE(db().hardware[0].kind & kInputPolarityBit);
    EXPECT_EQ(db().hardware[3].debounce, 80);
    EXPECT_EQ(CodeText(db().alm[8].code), "11");
    EXPECT_EQ(CodeText(db().alm[8].offCode), "22");
    EXPECT_EQ(db().group[0].shortTimer, 10);
    EXPECT_EQ(CodeText(db().group[1].ackCode), "3");
    EXPECT_EQ(db().gen.ringsBeforeAnswer, rings >= 1 && rings <= 9 ? std::min(rings + 1, 9) : 1);
    EXPECT_EQ(CodeText(db().gen.accessCode), "5");
    EXPECT_EQ(CodeText(db().alm[11].code), "6");
    EXPECT_EQ(db().hardware[11].timer, 3600);
}

TEST_F(WizardUi, EscapeOnTheFirstQuestion) {
    std::strcpy(db().group[0].name, "changed");
    drive = [this](WizardDialog& d) {
        const char* q =
            "Exiting the Basic Wizard will result in the default Basic configuration.  Do you still want to "
            "exit?";
        prompter.expect("Exit the Basic Wizard", q, Buttons::YesNoDefaultNo, Icon::Question, Answer::No);
        key(Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        prompter.expect("Exit the Basic Wizard", q, Buttons::YesNoDefaultNo, Icon::Question, Answer::Yes);
        QTest::keyClick(&d, Qt::Key_E, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, 2000));
    };
    runWizard();
    Database cleared{};
    cleared.gen.mode = 1;
    ClearDatabase(cleared, Settings{}, false);
    EXPECT_EQ(std::memcmp(&cleared, &db(), sizeof cleared), 0) << "the cleared Basic database";
}
