// The Basic editors through the real widgets, offscreen: titles, ids and items, what follows a
// choice, a refused OK that focuses and selects the field, and a flow per editor by keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "basic/ui/basic_dialogs.h"
#include "database/defaults.h"
#include "database/encodings.h"
#include "support/editor_ui.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"

using namespace mt6;
using mt6::test::Child;
using mt6::test::ExpectedPrompt;
using mt6::test::ScriptedPrompter;

namespace {

// Fixture shared by the editor tests. GoogleTest builds a new one for each test, so an edit
// accepted in one test never reaches the next. Dialogs work on the session s, so a test can
// prepare s before opening and read the results from it after OK.
struct UiFixture : ::testing::Test {
    UiFixture() {
        // Qt needs an application object before the first widget is constructed, so this comes
        // ahead of any dialog.
        test::EnsureQApplication();
        s.db.gen.mode = 1;
        // The tests count on the values this leaves. For example, a debounce of 40 is what they
        // look for after a refused or discarded edit.
        ClearDatabase(s.db, s.settings, false);
    }
    ScriptedPrompter prompter;
    Session s;
    Seams seams() { return test::PrompterSeams(prompter); }
    template <typename D>
    std::unique_ptr<D> open() {
        // The null parent leaves the unique_ptr as sole owner. With a parent, Qt would also try to
        // delete the dialog.
        auto d = std::make_unique<D>(s, seams(), nullptr);
        // show() returns at once, where exec() would block in its own event loop and the test
        // could send no keys.
        d->show();
        // Lets pending show and focus events arrive, so that focus and visibility can be checked
        // straight after opening.
        QApplication::processEvents();
        return d;
    }
    // Collects the entries in list order, so one comparison covers wording, order and count.
    static QStringList items(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    // Replaces the content by keystrokes rather than setText(), so length limits and edit signals
    // act as they do for a user. Ctrl+A selects the old text and the first character overwrites
    // it. An empty text would therefore leave the old content in place, merely selected.
    static void type(QLineEdit* e, const QString& text) {
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, text);
    }
};

}  // namespace

TEST_F(UiFixture, AlarmsControlsAndKeys) {
    // Set before opening so the dialog has it to show. Index 1 turns up in field 502, because the
    // name ids are 501 plus the zero-based alarm index.
    SetName(s.db.alm[1].name, "Back door");
    auto d = open<AlarmsDialog>();
    EXPECT_EQ(d->windowTitle(), "ALARMS");
    for (int i = 0; i < 8; ++i) {
        auto* name = Child<QLineEdit>(*d, QString::number(501 + i));
        EXPECT_EQ(name->maxLength(), 16);
        EXPECT_EQ(items(Child<QComboBox>(*d, QString::number(401 + i))),
                  (QStringList{"disabled", "DIR A", "DIR B"}));
    }
    EXPECT_EQ(Child<QLineEdit>(*d, "502")->text(), "Back door");
    EXPECT_EQ(
        items(Child<QComboBox>(*d, "409")),
        (QStringList{"Normally High", "Normally Low", "Normally High, Latching", "Normally Low, Latching"}));
    EXPECT_EQ(items(Child<QComboBox>(*d, "410")), (QStringList{"Sec.", "Min."}));
    EXPECT_EQ(Child<QLabel>(*d, "751")->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>(*d, "501")) << "the first name has the focus";

    // Alarm 3 to "disabled" by keys greys its name; back to DIR B enables it.
    auto* dir3 = Child<QComboBox>(*d, "403");
    auto* name3 = Child<QLineEdit>(*d, "503");
    dir3->setFocus();
    QTest::keyClick(dir3, Qt::Key_Up);
    EXPECT_EQ(dir3->currentText(), "disabled");
    EXPECT_FALSE(name3->isEnabled());
    // From "disabled" at index 0, two steps pass DIR A and land on DIR B at index 2. The group
    // mask of 2 checked after OK comes from this choice.
    QTest::keyClick(dir3, Qt::Key_Down);
    QTest::keyClick(dir3, Qt::Key_Down);
    EXPECT_EQ(dir3->currentText(), "DIR B");
    EXPECT_TRUE(name3->isEnabled());

    // Format and debounce, then a refused OK: the field gets the focus with its text selected.
    auto* format = Child<QComboBox>(*d, "409");
    format->setFocus();
    // End picks the last entry, "Normally Low, Latching". Its two halves are checked separately
    // after OK, as a polarity bit in hardware[7] and a latched flag in alm[7].
    QTest::keyClick(format, Qt::Key_End);
    auto* debounce = Child<QLineEdit>(*d, "509");
    type(debounce, "1700");
    // The expectation has to be queued before the key, because the prompt is raised and answered
    // while the key is being handled. 1700 is over the 1638 limit as long as the resolution is
    // seconds.
    prompter.expect("Error", "The debounce interval cannot be more than 1638 sec.", Buttons::Ok, Icon::Stop);
    QTest::keyClick(debounce, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), debounce);
    EXPECT_EQ(debounce->selectedText(), "1700");
    // A refused OK writes nothing: the stored debounce is still the default.
    EXPECT_EQ(s.db.hardware[0].debounce.get(), 40);

    // Minutes by keys with the number out of range for seconds: no warning; then OK.
    auto* resolution = Child<QComboBox>(*d, "410");
    resolution->setFocus();
    QTest::keyClick(resolution, Qt::Key_Down);
    EXPECT_EQ(debounce->text(), "1700");
    QTest::keyClick(resolution, Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(s.db.alm[2].groupMask, 2);
    // The number is stored as typed, with the unit held in a flag. 1700 minutes stays 1700 and is
    // not converted to 102000 seconds. Reading entry 5 shows that the single field reaches further
    // than the first alarm.
    EXPECT_EQ(s.db.hardware[5].debounce.get(), 1700);
    EXPECT_TRUE(s.db.hardware[5].flags & kFlagDebounceMinutes);
    EXPECT_TRUE(s.db.hardware[7].kind & kInputPolarityBit);
    EXPECT_EQ(s.db.alm[7].latched, 1);
    EXPECT_TRUE(s.DatabaseChanged);
}

TEST_F(UiFixture, AlarmsResolutionWarningAndDiscard) {
    auto d = open<AlarmsDialog>();
    auto* debounce = Child<QLineEdit>(*d, "509");
    // Zero raises no prompt while the unit is seconds. The switch to minutes triggers the check,
    // before any OK, and rewrites the field to 2.
    type(debounce, "0");
    auto* resolution = Child<QComboBox>(*d, "410");
    resolution->setFocus();
    prompter.expect("Warning",
                    "Debounce timer value cannot be less than 1 minute, it has been set to 2 minutes.",
                    Buttons::Ok, Icon::Exclamation);
    QTest::keyClick(resolution, Qt::Key_Down);
    EXPECT_EQ(debounce->text(), "2");
    // Escape with changes asks; No keeps the edits on screen.
    prompter.expect(ExpectedPrompt::discard(" Alarms", Answer::No));
    QTest::keyClick(resolution, Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(debounce->text(), "2");
    prompter.expect(ExpectedPrompt::discard(" Alarms", Answer::Yes));
    QTest::keyClick(resolution, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(s.db.hardware[0].debounce.get(), 40);
    EXPECT_FALSE(s.DatabaseChanged);
}

// Ids run in blocks by zero-based row r: format 401 + r, name 501 + r, ON code 509 + r, OFF code
// 514 + r, interval 519 + r. Row 4 thus has 512, 517 and 522. The interval block follows the rows
// up to row 5 (523), and 524 then belongs to row 8.
TEST_F(UiFixture, ControlsRowsFollowTheirFormat) {
    auto d = open<SimoutDialog>();
    EXPECT_EQ(d->windowTitle(), "OUTPUTS");
    const QStringList fixed = {"Carrier Detect", "Ring", "Any alarm", "New alarm", "Acknowledge"};
    for (int r = 0; r < 8; ++r) {
        auto* name = Child<QLineEdit>(*d, QString::number(501 + r));
        auto* format = Child<QComboBox>(*d, QString::number(401 + r));
        EXPECT_EQ(name->isEnabled(), r < 3) << r + 1;
        EXPECT_EQ(format->isEnabled(), r < 3) << r + 1;
        EXPECT_EQ(items(format), (QStringList{"ON/OFF", "TIMED"}));
        if (r >= 3) {
            EXPECT_EQ(name->text(), fixed[r - 3]);
        }
    }
    EXPECT_EQ(Child<QComboBox>(*d, "404")->currentText(), "TIMED");
    EXPECT_EQ(Child<QComboBox>(*d, "406")->currentText(), "ON/OFF");
    const auto labels = d->findChildren<QLabel*>();
    // Rows 4 to 8 have fixed names, yet four labels are expected, since row 4 takes a typed ON
    // code.
    EXPECT_EQ(std::count_if(labels.begin(), labels.end(),
                            [](QLabel* l) { return l->text() == "Hardware controlled"; }),
              4);
    EXPECT_EQ(items(Child<QComboBox>(*d, "409")), (QStringList{"sec.", "min."}));
    // Row 4: ON code and interval editable, OFF code hidden, resolution fixed; rows 5 and 8 shown only.
    EXPECT_TRUE(Child<QLineEdit>(*d, "512")->isVisible());
    EXPECT_FALSE(Child<QLineEdit>(*d, "517")->isVisible());
    EXPECT_TRUE(Child<QLineEdit>(*d, "522")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(*d, "412")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(*d, "513")->isVisible());
    EXPECT_TRUE(Child<QLineEdit>(*d, "523")->isVisible());
    EXPECT_FALSE(Child<QLineEdit>(*d, "523")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(*d, "524")->text(), "5");
    EXPECT_FALSE(Child<QLineEdit>(*d, "524")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(*d, "414")->isEnabled());

    auto* off = Child<QLabel>(*d, "752");
    auto* interval = Child<QLabel>(*d, "751");
    EXPECT_TRUE(off->isVisible());
    EXPECT_TRUE(interval->isVisible());
    // Rows 1 to 3 start as ON/OFF, showing an OFF code and no interval. One step down makes a row
    // TIMED and swaps the two fields.
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(Child<QLineEdit>(*d, QString::number(514 + r))->isVisible());
        EXPECT_FALSE(Child<QLineEdit>(*d, QString::number(519 + r))->isVisible());
        auto* format = Child<QComboBox>(*d, QString::number(401 + r));
        format->setFocus();
        QTest::keyClick(format, Qt::Key_Down);
        EXPECT_FALSE(Child<QLineEdit>(*d, QString::number(514 + r))->isVisible());
        EXPECT_TRUE(Child<QLineEdit>(*d, QString::number(519 + r))->isVisible());
        EXPECT_TRUE(Child<QComboBox>(*d, QString::number(409 + r))->isVisible());
    }
    // Row 6 still reads ON/OFF but does not keep this label up. The label follows the rows whose
    // format can be changed.
    EXPECT_FALSE(off->isVisible()) << "no ON/OFF row left";
    EXPECT_TRUE(interval->isVisible());
    auto* format1 = Child<QComboBox>(*d, "401");
    format1->setFocus();
    QTest::keyClick(format1, Qt::Key_Up);
    EXPECT_TRUE(off->isVisible());
}

TEST_F(UiFixture, ControlsRefusalAndKeysToOk) {
    auto d = open<SimoutDialog>();
    auto* on1 = Child<QLineEdit>(*d, "509");
    EXPECT_EQ(on1->maxLength(), 7);
    // The field accepts the "x" as it is typed. The character check comes with OK.
    type(on1, "1x");
    prompter.expect("Error", "Invalid digit found in the DTMF ON code, use 0-9, *, #, A, B, C and D only.",
                    Buttons::Ok, Icon::Stop);
    QTest::keyClick(on1, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), on1);
    EXPECT_EQ(on1->selectedText(), "1x");

    type(on1, "12");
    // Tab from the ON code reaches the OFF code of the same row.
    QTest::keyClick(on1, Qt::Key_Tab);
    // Fatal on failure, because the next keys go to whichever widget has the focus.
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "514");
    QTest::keyClicks(QApplication::focusWidget(), "34");
    type(Child<QLineEdit>(*d, "512"), "*9");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // Output row 1 is stored at alm[8], after the eight alarms at 0 to 7. Row 2 got no codes, so
    // alm[9] stays disabled.
    EXPECT_EQ(CodeText(s.db.alm[8].code), "12");
    EXPECT_EQ(CodeText(s.db.alm[8].offCode), "34");
    EXPECT_EQ(s.db.alm[8].disabled, 0);
    EXPECT_EQ(s.db.alm[9].disabled, 1);
    // The ON code of row 4 goes to the general settings, not to an alm entry, which is why another
    // editor can show it.
    EXPECT_EQ(CodeText(s.db.gen.modemEnableCode), "*9");

    // The General editor shows it as its Enable Modem Code.
    auto g = open<SimGenDialog>();
    EXPECT_EQ(Child<QLineEdit>(*g, "503")->text(), "*9");
    g->reject();
}

TEST_F(UiFixture, GeneralControlsRefusalsAndKeys) {
    // 45 minutes and 0 rings match no list entry. The first is shown as OFF and the second leaves
    // its list without a selection.
    s.db.gen.tempAckTime = 45;
    s.db.gen.ringsBeforeAnswer = 0;
    SetCode(s.db.gen.accessCode, "12");
    auto d = open<SimGenDialog>();
    EXPECT_EQ(d->windowTitle(), "GENERAL");
    EXPECT_EQ(Child<QLineEdit>(*d, "501")->maxLength(), 16);
    for (const char* id : {"502", "503", "504"}) EXPECT_EQ(Child<QLineEdit>(*d, id)->maxLength(), 7);
    auto* rings = Child<QComboBox>(*d, "401");
    EXPECT_EQ(items(rings), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(rings->currentIndex(), -1);
    auto* ack = Child<QComboBox>(*d, "421");
    EXPECT_EQ(items(ack), (QStringList{"OFF", "30 min", "60 min", "120 min", "240 min"}));
    EXPECT_EQ(ack->currentText(), "OFF");
    EXPECT_EQ(Child<QCheckBox>(*d, "311")->text(), "Enable Call Progress");

    // Tab in reading order from the site name to the codes.
    QStringList order;
    QWidget* w = Child<QLineEdit>(*d, "501");
    w->setFocus();
    for (int i = 0; i < 7; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"501", "401", "421", "311", "502", "503", "504"}));

    // Repeats the access code "12" set at the start. The refusal moves the focus to the access
    // code field, not to the one just edited.
    auto* modem = Child<QLineEdit>(*d, "503");
    type(modem, "12");
    prompter.expect("Error", "The Access code and Modem Enable code cannot be the same.", Buttons::Ok,
                    Icon::Stop);
    QTest::keyClick(modem, Qt::Key_Return);
    auto* access = Child<QLineEdit>(*d, "502");
    EXPECT_EQ(QApplication::focusWidget(), access);
    EXPECT_EQ(access->selectedText(), "12");

    // Emptied: the question, and Yes returns to the field.
    QTest::keyClick(access, Qt::Key_Delete);
    const std::string anyone =
        "ANYONE can remotely program the unit if the Access code is empty.\nDo you want to change this?";
    prompter.expect("Warning", anyone, Buttons::YesNo, Icon::Exclamation, Answer::Yes);
    QTest::keyClick(access, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), access);

    rings->setFocus();
    QTest::keyClick(rings, Qt::Key_End);
    // The question comes again at each OK while the code is empty. Yes means "change it" and keeps
    // the dialog open, and No lets the OK go through.
    prompter.expect("Warning", anyone, Buttons::YesNo, Icon::Exclamation, Answer::No);
    QTest::keyClick(rings, Qt::Key_Return);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(s.db.gen.ringsBeforeAnswer, 9);
    EXPECT_EQ(s.db.gen.tempAckTime, 0) << "45 was shown as OFF";
    // "12" is accepted here because the emptied access code no longer equals it.
    EXPECT_EQ(CodeText(s.db.gen.modemEnableCode), "12");
    EXPECT_EQ(CodeText(s.db.gen.accessCode), "");
}
