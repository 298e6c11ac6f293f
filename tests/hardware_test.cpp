// The hardware editor's core: storing and switching times, the list lines, the type changes
// with what they clear, the Edit Line loop and closing the window.

#include <gtest/gtest.h>

#include <cstring>

#include "database/defaults.h"
#include "editors/hardware/hardware_editor.h"
#include "support/scripted_prompter.h"

using namespace mt6;
using mt6::test::ExpectedPrompt;
using mt6::test::ScriptedPrompter;

namespace {

// Builds a slot with a 10 minute timer. The default debounce of 14 counts 25 msec steps, 14 x
// 0.025 = 0.350 sec. The kind argument replaces the whole kind byte, so despite its name the
// helper also makes watchdog, totalizer and interval slots.
HardwareSlot digital(uint16_t debounce = 14, uint8_t kind = 0) {
    HardwareSlot s{};
    s.kind = kind;
    s.debounce = debounce;
    s.timer = 10;
    // With the minutes flag on the timer alone, the debounce is read as 25 msec steps and the
    // timer as whole minutes.
    s.flags = kFlagTimerMinutes;
    return s;
}

// Holds what a dialog works on. An accepted close writes into edit, which the tests read back
// afterwards, so the fixture has to outlive the dialogs it makes.
struct DialogFixture {
    Session s;
    HardwareSlot edit{};
    ExtraUse extra{};
    HardwareDialog dialog(HardwareDialogKind k, int index = 0) { return HardwareDialog(k, index, edit, extra, s.db); }
};

// The two one-button prompts differ in outcome: a Stop box goes with a refused value, an
// Exclamation box with a value that is taken or adjusted.
ExpectedPrompt error(std::string text) { return {"Error", std::move(text), Buttons::Ok, Icon::Stop}; }
ExpectedPrompt warning(std::string text) { return {"Warning", std::move(text), Buttons::Ok, Icon::Exclamation}; }

}  // namespace

// Each row types a debounce, presses OK and checks either the stored count or the refusal.
// Fractions are cut, not rounded: 0.03 sec is 1.2 steps and stores 1, and 2.9 min stores 2. The
// top for seconds is 1638, which is 1638 x 40 = 65520 steps and still fits 16 bits.
TEST(HardwareTimes, OkStoresOrRefusesWithTheFieldToFocus) {
    // One minute is accepted with this warning: the row that expects it also expects a stored
    // count of 1.
    const std::string oneMinute =
        "Setting the debounce interval to 1 minute with 1 minute resolution will result in a time between zero and 1 "
        "minute.  Use the Seconds setting for short times.";
    // Unit 0 is seconds and 1 is minutes, as in the form. The count is in 25 msec steps or in
    // minutes, depending on the last field. Both are ignored in rows that are refused.
    struct Case {
        const char* text;
        int unit;
        std::vector<ExpectedPrompt> prompts;
        bool stored;
        uint16_t count;
        bool minutes;
    } cases[] = {
        {"1", 1, {warning(oneMinute)}, true, 1, true},
        {"0.5", 1, {error("The debounce interval cannot be less than 1 min.")}, false, 0, false},
        {"65536", 1, {error("The debounce interval cannot be greater than 65535 min.")}, false, 0, false},
        {"65535", 1, {}, true, 65535, true},
        {"2.9", 1, {}, true, 2, true},
        {"0.03", 0, {}, true, 1, false},
        {"0.075", 0, {}, true, 3, false},  // exact decimal: not 2.99999 steps
        {"1638", 0, {}, true, 65520, false},
        {"1638.01", 0, {error("The debounce interval cannot be more than 1638 sec.")}, false, 0, false},
        {"0.024", 0, {error("The debounce interval cannot be less than .025 sec.")}, false, 0, false},
        {"abc", 0, {error("The debounce interval cannot be less than .025 sec.")}, false, 0, false},
        {"-5", 0, {error("The debounce interval cannot be less than .025 sec.")}, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DialogFixture fx;
        // Each row starts from 14, a count that no accepted row produces, so a stored value cannot
        // be mistaken for the old one.
        fx.edit = digital(14);
        auto d = fx.dialog(HardwareDialogKind::Digital);
        HardwareForm f = d.load();
        f.debounce.text = c.text;
        f.debounce.unit = c.unit;
        ScriptedPrompter p;
        // The answers have to be queued before close runs, because close asks while it checks the
        // form.
        for (const auto& e : c.prompts) p.expect(e);
        const CloseResult r = d.close(f, CloseKind::Ok, p);
        EXPECT_EQ(r.close, c.stored);
        if (c.stored) {
            EXPECT_EQ(fx.edit.debounce.get(), c.count);
            // The flag test yields a bit mask, so it is turned into a bool before it is compared
            // with the expected true or false.
            EXPECT_EQ(bool(fx.edit.flags & kFlagDebounceMinutes), c.minutes);
        } else {
            // A refusal also tells the caller which field to focus and that its text should be
            // selected, so the user can type over it.
            EXPECT_EQ(r.focus, HardwareDialog::kDebounce);
            EXPECT_TRUE(r.selectText);
            EXPECT_EQ(fx.edit.debounce.get(), 14) << "nothing is stored";
        }
    }
}

// Close checks the debounce first and the timer second, and stores after both have passed. The
// wording of the error depends on the dialog: "watchdog interval" for an input, "timer interval"
// for an output.
TEST(HardwareTimes, TheWatchdogAndOutputTimersUseTheirOwnWordsAfterTheDebounce) {
    DialogFixture fx;
    fx.edit = digital(14, InputWatchdog);
    auto d = fx.dialog(HardwareDialogKind::Wdog);
    HardwareForm f = d.load();
    EXPECT_EQ(f.caption, "INPUT  1 - WATCHDOG");
    f.debounce.text = "0";
    // Half a minute is already too small for the timer here, yet the first close reports the
    // debounce alone, which shows that checking stops at the first bad field.
    f.timer = {"0.5", 1, "1 min steps"};
    {
        ScriptedPrompter p{error("The debounce interval cannot be less than .025 sec.")};
        EXPECT_EQ(d.close(f, CloseKind::Ok, p).focus, "debounce");
    }
    // 0.5 sec is a valid debounce of 20 steps, so this time the check gets as far as the timer.
    f.debounce.text = "0.5";
    {
        ScriptedPrompter p{error("The watchdog interval cannot be less than 1 min.")};
        EXPECT_EQ(d.close(f, CloseKind::Ok, p).focus, "timer");
        // The debounce passed its own check but stays at 14, because storing it before the timer
        // is checked would leave a half-applied slot.
        EXPECT_EQ(fx.edit.debounce.get(), 14) << "a refused OK stores nothing";
    }

    DialogFixture out;
    // Kind 1 is a timed output. With all flags zero its timer loads in seconds, so the 1639 typed
    // below runs into the limit for seconds.
    out.edit = HardwareSlot{1, {}, 0, 0, 0, {}};
    // Indexes count from 0 and captions from 1: index 2 is output 3.
    auto t = out.dialog(HardwareDialogKind::Timed, 2);
    HardwareForm tf = t.load();
    EXPECT_EQ(tf.caption, "OUTPUT  3 - TIMED");
    tf.timer.text = "1639";
    ScriptedPrompter p{error("The timer interval cannot be more than 1638 sec.")};
    EXPECT_EQ(t.close(tf, CloseKind::Ok, p).focus, "timer");
}

// Switching the unit keeps the number and not the duration: "10.000" sec becomes "10" min. A
// number the new unit cannot hold is replaced with a warning. Below one minute it becomes 2, not
// 1; for seconds it is held between 0.025 and 1638.
TEST(HardwareTimes, SwitchingUnitsReinterpretsTheNumber) {
    // An empty warning means that the switch is expected to ask nothing.
    struct Case {
        TimeKind which;
        const char* text;
        bool toMinutes;
        const char* result;
        std::string warning;
    } cases[] = {
        {TimeKind::Debounce, "10.000", true, "10", ""},
        {TimeKind::Debounce, "2", false, "2.000", ""},
        {TimeKind::Debounce, "0.5", true, "2",
         "Debounce timer value cannot be less than 1 minute, it has been set to 2 minutes."},
        {TimeKind::Debounce, "2000", false, "1638",
         "Debounce timer is out of range, it has been set to maximum for seconds: 1638."},
        {TimeKind::Debounce, "0.01", false, "0.025",
         "Debounce timer cannot be less than 25 msec, it has been set to 25 msec."},
        {TimeKind::Watchdog, "0", false, "0.025",
         "Watchdog timer cannot be less than 25 msec, it has been set to 25 msec."},
        {TimeKind::Output, "0.9", true, "2", "Timer value cannot be less than 1 minute, it has been set to 2 minutes."},
        {TimeKind::Output, "99999", false, "1638", "Timer is out of range, it has been set to maximum for seconds: 1638."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DialogFixture fx;
        fx.edit = digital();
        // The watchdog dialog has both a debounce and a timer field, so one form serves all rows.
        // The Output rows use its timer field too, and TimeKind alone selects their wording.
        auto d = fx.dialog(HardwareDialogKind::Wdog);
        HardwareForm f = d.load();
        // Has to be a reference into the form: switchUnit rewrites the form's own field, and the
        // checks below read the result through it.
        TimeField& t = c.which == TimeKind::Debounce ? f.debounce : f.timer;
        t.text = c.text;
        ScriptedPrompter p;
        if (!c.warning.empty()) p.expect(warning(c.warning));
        d.switchUnit(f, c.which, c.toMinutes, p);
        EXPECT_EQ(t.text, c.result);
        // Unit and step label are checked for the replaced values too, since a warning does not
        // stop the switch.
        EXPECT_EQ(t.unit, c.toMinutes ? 1 : 0);
        EXPECT_EQ(t.steps, c.toMinutes ? "1 min steps" : "25 msec steps");
    }
}

// ShowTime turns a stored count into the field's text, unit and step label. Zero minutes is shown
// as 1. Seconds have no upper cut here: 65535 x 0.025 gives 1638.375, although a switch to seconds
// would set 1638.
TEST(HardwareTimes, ShownAsSecondsOrMinutes) {
    EXPECT_EQ(ShowTime(14, false), (TimeField{"0.350", 0, "25 msec steps"}));
    EXPECT_EQ(ShowTime(0, true), (TimeField{"1", 1, "1 min steps"}));
    EXPECT_EQ(ShowTime(65535, false).text, "1638.375");
}

// One database covers both lists: slots 0 to 7 are the inputs and slots 8 to 15 the outputs. Slots
// with odd contents are included to show how the lines repair what they display.
TEST(HardwareLines, InputsWithResetsAndOutputsWithTheirSpecialFunctions) {
    Database db{};
    db.hardware[0] = digital(14, kInputPolarityBit);
    db.hardware[0].resetMask = 0b00010100;  // resets totalizers 3 and 5
    // The both-edges bit gives "Both changes". 40 steps make 1.000 sec, and the timer of 5 set
    // next is read as minutes because of the flag that digital() sets.
    db.hardware[1] = digital(40, InputWatchdog | kInputBothEdgesBit);
    db.hardware[1].timer = 5;
    // The polarity bit reads differently by type: "Normally Low" for a digital input, "Low to High
    // changes" for a totalizer or a watchdog.
    db.hardware[2] = digital(2, InputTotalizer | kInputPolarityBit);
    db.hardware[3] = digital(1, InputInterval);
    // Replaces the flags from digital(), so the debounce of 1 now means one minute, and the
    // interval flag gives the "minutes" resolution.
    db.hardware[3].flags = kFlagDebounceMinutes | kFlagIntervalMinutes;
    db.hardware[4] = digital(2, InputTotalizer);
    db.hardware[5].kind = kInputAnalogBit;
    db.hardware[6].kind = 0x05;  // out of range: shown as digital, the slot zeroed
    db.hardware[7] = digital(8, InputWatchdog | kInputPolarityBit);
    // A zero watchdog timer without the minutes flag is shown as 0.050 sec, which is 2 steps. A
    // zero debounce is shown the same way, as the line for input 7 expects.
    db.hardware[7].timer = 0;
    db.hardware[7].flags = 0;
    db.hardware[8].kind = 0;
    db.hardware[9].kind = 1;
    db.hardware[9].timer = 0;  // shown as 60 seconds
    db.hardware[10].kind = 1;
    db.hardware[10].timer = 3;
    db.hardware[10].flags = kFlagTimerMinutes;
    db.hardware[11].kind = 7;  // invalid: on/off
    // Output numbers in groups and general settings count from 1, and 0 means none. Two groups on
    // the same output are joined in one line as "Groups 1 and 3".
    db.group[0].ackOutput = 1;
    db.group[2].ackOutput = 1;
    db.group[1].newAlarmOutput = 2;
    db.group[3].alarmOutput = 4;
    db.gen.ringOutput = 3;
    // Output 4 now has two functions, from group 4 and from the modem setting. Its line lists
    // both, the group's first.
    db.gen.modemCdOutput = 4;

    std::vector<std::string> inputs, outputs;
    for (const auto& l : HardwareLines(db, false)) inputs.push_back(l.text);
    for (const auto& l : HardwareLines(db, true)) outputs.push_back(l.text);
    // The first two entries are the heading and a blank line, so slot n stands at index n + 2.
    // Trailing blanks belong to the expected text. "Reset by I/P 1" appears on the totalizers'
    // lines although the link is stored in input 1's reset mask.
    const std::vector<std::string> wantIn = {
        " I/P  TYPE       DEBOUNCE",
        "",
        "  1  DIGITAL      0.350 sec Normally Low Input, Resets totalizers 3, 5",
        "  2  WATCHDOG     1.000 sec Restart: Both changes, Watchdog timer: 5 min ",
        "  3  TOTALIZER    0.050 sec Count: Low to High changes, Reset by I/P 1",
        "  4  INTERVAL         1 min Normally High Input, Timer resolution: minutes",
        "  5  TOTALIZER    0.050 sec Count: High to Low changes, Reset by I/P 1",
        "  6  ANALOG    ",
        "  7  DIGITAL      0.050 sec Normally High Input",
        "  8  WATCHDOG     0.200 sec Restart: Low to High changes, Watchdog timer: 0.050 sec ",
    };
    const std::vector<std::string> wantOut = {
        " O/P  TYPE     ",
        "",
        "  1  ON/OFF                               Ack Output: Groups 1 and 3",
        "  2  TIMED       Interval: 60.000 sec     New Alarm Output: Group 2",
        "  3  TIMED       Interval: 3 min          Ring Output ",
        "  4  ON/OFF                               Alarm Output: Group 4 Carrier Detect Output ",
        "  5  ON/OFF     ",
        "  6  ON/OFF     ",
        "  7  ON/OFF     ",
        "  8  ON/OFF     ",
    };
    EXPECT_EQ(inputs, wantIn);
    EXPECT_EQ(outputs, wantOut);
    // Only what is shown was repaired: the stored block is untouched.
    EXPECT_EQ(db.hardware[6].kind, 0x05);
    // The line above says 60.000 sec for this output while its stored timer is still 0.
    EXPECT_EQ(db.hardware[9].timer.get(), 0);
}

// Opening the editor checks the whole block. One bad kind clears all slots, not just the one that
// holds it.
TEST(HardwareEditor, TheCorruptBlockIsReportedAndCleared) {
    Session s;
    s.db.hardware[3].kind = 0x21;
    // This slot has a valid kind, so its timer can go to zero only if the entire block is cleared.
    s.db.hardware[12].timer = 99;
    HardwareEditor e(false);
    ScriptedPrompter p{{"Error", "The hardware portion of the database is corrupt, it will now be cleared", Buttons::Ok,
                        Icon::Stop}};
    e.open(s, p);
    for (const auto& slot : s.db.hardware) EXPECT_EQ(slot.kind | slot.timer.get(), 0);
    // The working copies have to show the cleared block too, or a later save could bring the old
    // values back.
    EXPECT_EQ(e.copies[12].timer.get(), 0);
    // Clearing a corrupt block does not mark the database as changed by itself.
    EXPECT_FALSE(s.DatabaseChanged);
}

namespace {

// A Session with inputs 1 digital resetting totalizers 3 and 5, a point on input 1 and groups
// 2 and 4 acknowledging on input 1.
Session resettingInput() {
    Session s;
    // Covers the inputs alone; the output slots keep the values of a fresh Session.
    for (int i = 0; i < kInputs; ++i) s.db.hardware[i] = digital();
    // Bit n stands for input n + 1: 0b10100 has bits 2 and 4 set, for inputs 3 and 5, which are
    // made totalizers below.
    s.db.hardware[0].resetMask = 0b10100;
    s.db.hardware[2].kind = InputTotalizer;
    s.db.hardware[4].kind = InputTotalizer;
    // The name field is 16 characters padded with blanks, so exactly 16 bytes are copied and the
    // terminator is left out.
    std::memcpy(s.db.alm[0].name, "DOOR            ", 16);
    s.db.alm[0].pointType = kPointDigital;
    s.db.alm[0].disabled = 0;
    s.db.alm[1].pointType = kPointDigital;
    // A point's port counts from 0, so 1 is input 2. The groups' localAckInput below counts from
    // 1, so there 1 is input 1.
    s.db.alm[1].port = 1;
    s.db.group[1].localAckInput = 1;
    s.db.group[3].localAckInput = 1;
    return s;
}

}  // namespace

// Follows one type change through both layers: the dialog clears points and groups in the database
// at once, while the slot itself reaches the editor's working copies in endEdit.
TEST(HardwareEditor, ChangingADigitalInputThatResetsTotalizersToAWatchdog) {
    Session s = resettingInput();
    HardwareEditor e(false);
    ScriptedPrompter none;
    e.open(s, none);
    e.beginEdit();
    ASSERT_EQ(e.dialogKind(), HardwareDialogKind::Digital);
    // The dialog is given the editor's own edit and extra, which is how endEdit finds what the
    // dialog did.
    HardwareDialog d(e.dialogKind(), 0, e.edit, e.extra, s.db);
    HardwareForm f = d.load();
    // The order matters: first the question, then one notice for each totalizer that loses its
    // reset input, then a single notice naming all the groups.
    ScriptedPrompter p{
        {"Warning", "Changing input type will delete existing settings - Continue?", Buttons::YesNoDefaultNo,
         Icon::Exclamation, Answer::Yes},
        {"Warning", "The totalizer using input port 3 will no longer be reset by this digital input",
         Buttons::Ok, Icon::None},
        {"Warning", "The totalizer using input port 5 will no longer be reset by this digital input",
         Buttons::Ok, Icon::None},
        warning("Groups 2 and 4 are using this input for local Acknowledge - this function will be deleted."),
    };
    // The number is the position in the type list: 0 digital, 1 watchdog, 3 totalizer.
    EXPECT_TRUE(d.changeInputType(f, 1, s, p));
    // The points of input 1 and the groups' acknowledge input went at once.
    EXPECT_EQ(s.db.alm[0].pointType, 0);
    // Clearing a point also sets disabled to 1, which the fixture had set to 0 so that the change
    // can be seen.
    EXPECT_EQ(s.db.alm[0].disabled, 1);
    EXPECT_EQ(s.db.alm[1].pointType, kPointDigital) << "input 2 keeps its point";
    EXPECT_EQ(s.db.group[1].localAckInput, 0);
    EXPECT_EQ(s.db.group[3].localAckInput, 0);
    EXPECT_TRUE(e.endEdit(d.typeChanged()));
    EXPECT_EQ(e.dialogKind(), HardwareDialogKind::Wdog) << "the loop goes on with the new type";
    // Equal to the bare type, so no polarity or edge bit is carried over from the old kind.
    EXPECT_EQ(e.copies[0].kind, InputWatchdog);
    // A new watchdog starts from defaults: a timer of 10 minutes and a debounce of 2 steps, 0.050
    // sec.
    EXPECT_EQ(e.copies[0].timer.get(), 10);
    EXPECT_EQ(e.copies[0].debounce.get(), 2);
    EXPECT_EQ(e.copies[0].flags, kFlagTimerMinutes);
    const auto lines = e.lines(s.db);
    // The first 2 skips the heading lines and the second is the slot index, so this is input 3.
    // With input 1's mask gone, neither totalizer may name a reset input.
    EXPECT_EQ(lines[2 + 2].text.find("Reset by"), std::string::npos);
    EXPECT_EQ(lines[2 + 4].text.find("Reset by"), std::string::npos);
}

// The reset link lives in the other input's mask, so changing a totalizer has to edit a slot that
// is not the selected one.
TEST(HardwareEditor, ATotalizerThatChangesTypeIsResetByNoOneAfterwards) {
    Session s = resettingInput();
    HardwareEditor e(false);
    ScriptedPrompter none;
    e.open(s, none);
    e.selected = 2;
    e.beginEdit();
    HardwareDialog d(HardwareDialogKind::Total, 2, e.edit, e.extra, s.db);
    HardwareForm f = d.load();
    // The question is the sole prompt here: the groups acknowledge on input 1, not on input 3,
    // which changes.
    ScriptedPrompter p{{"Warning", "Changing input type will delete existing settings - Continue?",
                        Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::Yes}};
    ASSERT_TRUE(d.changeInputType(f, 0, s, p));
    e.endEdit(true);
    // Bit 2, for input 3, is taken out of 0b10100 and bit 4 stays.
    EXPECT_EQ(e.copies[0].resetMask, 0b10000) << "only totalizer 5 is reset by input 1 now";
    EXPECT_NE(e.lines(s.db)[2].text.find(", Resets totalizer 5"), std::string::npos);
}

TEST(HardwareEditor, TheTypeQuestionAnsweredNoPutsTheListBack) {
    Session s = resettingInput();
    HardwareSlot edit = s.db.hardware[0];
    ExtraUse extra{};
    HardwareDialog d(HardwareDialogKind::Digital, 0, edit, extra, s.db);
    HardwareForm f = d.load();
    // Mimics the list box, which has already moved to the new type when the question is asked. A
    // refusal therefore has to set the form back to the old type.
    f.inputType = 3;
    // Cancel counts as No.
    for (Answer a : {Answer::No, Answer::Cancel}) {
        ScriptedPrompter p{{"Warning", "Changing input type will delete existing settings - Continue?",
                            Buttons::YesNoDefaultNo, Icon::Exclamation, a}};
        EXPECT_FALSE(d.changeInputType(f, 3, s, p));
        EXPECT_EQ(f.inputType, 0);
    }
    // The question comes before any clearing, so a refused change leaves the point bound.
    EXPECT_EQ(s.db.alm[0].pointType, kPointDigital);
}

TEST(HardwareEditor, ADigitalInputTurnedTotalizerIsNotOfferedAsItsOwnResetInput) {
    Session s = resettingInput();
    s.db.group[1].localAckInput = 0;
    // Group 4's acknowledge on input 2 brings no prompt when input 6 changes, nor does it take I/P
    // 2 off the reset list checked below.
    s.db.group[3].localAckInput = 2;  // input 2, not the one that changes
    HardwareEditor e(false);
    ScriptedPrompter none;
    e.open(s, none);
    e.selected = 5;  // input 6, digital
    e.beginEdit();
    {
        HardwareDialog d(HardwareDialogKind::Digital, 5, e.edit, e.extra, s.db);
        HardwareForm f = d.load();
        ScriptedPrompter p{{"Warning", "Changing input type will delete existing settings - Continue?",
                            Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::Yes}};
        ASSERT_TRUE(d.changeInputType(f, 3, s, p));
        // True means that the loop goes on: edit and extra now describe input 6 as a totalizer,
        // ready for the second dialog.
        ASSERT_TRUE(e.endEdit(true));
    }
    ASSERT_EQ(e.dialogKind(), HardwareDialogKind::Total);
    HardwareDialog d(HardwareDialogKind::Total, 5, e.edit, e.extra, s.db);
    HardwareForm f = d.load();
    // Digital inputs are offered. Inputs 3 and 5 are totalizers and input 6 is the one being
    // edited, so the list has gaps, and a position in it is not an input number.
    EXPECT_EQ(f.resetItems, (std::vector<std::string>{"NONE", "I/P 1", "I/P 2", "I/P 4", "I/P 7", "I/P 8"}));
    EXPECT_EQ(f.resetChoice, 0);
    // Position 4 after NONE, I/P 1, I/P 2 and I/P 4.
    f.resetChoice = 4;  // I/P 7
    ScriptedPrompter p;
    EXPECT_TRUE(d.close(f, CloseKind::Ok, p).close);
    e.endEdit(false);
    // The choice is stored with input 7, at index 6: bit 5 stands for input 6, the totalizer it
    // resets.
    EXPECT_EQ(e.copies[6].resetMask, 0b100000);
    EXPECT_NE(e.lines(s.db)[2 + 5].text.find(", Reset by I/P 7"), std::string::npos);
}

// The reset choice lives outside the slot, in extra, so it needs its own check that neither a
// refused OK nor Cancel takes it over.
TEST(HardwareEditor, CancellingATotalizerDialogKeepsItsResetInput) {
    Session s = resettingInput();
    HardwareEditor e(false);
    ScriptedPrompter none;
    e.open(s, none);
    e.selected = 2;
    e.beginEdit();
    HardwareDialog d(HardwareDialogKind::Total, 2, e.edit, e.extra, s.db);
    HardwareForm f = d.load();
    EXPECT_EQ(f.resetItems[std::size_t(f.resetChoice)], "I/P 1");
    // Picks NONE. If the choice were stored before the debounce is checked, input 1 would lose bit
    // 2 of its mask.
    f.resetChoice = 0;
    f.debounce.text = "0";  // refused: nothing is taken
    ScriptedPrompter p{error("The debounce interval cannot be less than .025 sec.")};
    EXPECT_FALSE(d.close(f, CloseKind::Ok, p).close);
    EXPECT_TRUE(d.close(f, CloseKind::Cancel, p).close);
    // Called after Cancel as well, because endEdit is what carries extra back into the copies.
    e.endEdit(false);
    EXPECT_EQ(e.copies[0].resetMask, 0b10100);
}

TEST(HardwareEditor, OutputTypeChangesClearTheOutputsPointsAndStartAtTenMinutes) {
    Session s;
    s.db.alm[3].pointType = kPointOnOffOut;
    // The port number alone would also fit input 5; isOutput makes this a point of output 5.
    s.db.alm[3].isOutput = 1;
    s.db.alm[3].port = 4;
    HardwareEditor e(true);
    ScriptedPrompter none;
    e.open(s, none);
    // In the outputs window, selected counts from the first output, so 4 is output 5.
    e.selected = 4;
    e.beginEdit();
    ASSERT_EQ(e.dialogKind(), HardwareDialogKind::OnOff);
    HardwareDialog d(HardwareDialogKind::OnOff, 4, e.edit, e.extra, s.db);
    HardwareForm f = d.load();
    EXPECT_EQ(f.note, "Set and Reset codes are entered in the Points section");
    ScriptedPrompter p{{"Warning", "Changing output type will delete existing settings - Continue?",
                        Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::Yes}};
    ASSERT_TRUE(d.changeOutputType(f, s, p));
    EXPECT_EQ(s.db.alm[3].pointType, 0);
    ASSERT_TRUE(e.endEdit(true));
    EXPECT_EQ(e.dialogKind(), HardwareDialogKind::Timed);
    EXPECT_EQ(e.lines(s.db)[2 + 4].text, "  5  TIMED       Interval: 10 min ");
}

// Checks which controls a special function locks. The ring output locks all of them, the modem
// output leaves the timer, and group functions leave timer and units. The type can be changed only
// on an output without a function.
TEST(HardwareEditor, OutputDialogsFollowTheSpecialFunctions) {
    Session s;
    s.db.hardware[8 + 1].kind = 1;
    s.db.hardware[8 + 2].kind = 1;
    s.db.hardware[8 + 3].kind = 1;
    s.db.group[4].alarmOutput = 1;
    // Output 1 has two functions here. Group 3 comes before group 5, so the note names the new
    // alarm and not the alarm.
    s.db.group[2].newAlarmOutput = 1;  // an earlier group: its function is named
    s.db.gen.ringOutput = 2;
    s.db.gen.modemCdOutput = 3;
    s.db.group[0].ackOutput = 4;
    HardwareSlot edit{};
    ExtraUse extra{};
    struct Case {
        HardwareDialogKind kind;
        int index;
        const char* note;
        bool timer, units, change;
    } cases[] = {
        {HardwareDialogKind::OnOff, 0, "Used for New Alarm out", true, true, false},
        {HardwareDialogKind::Timed, 1, "Used for Ring Out", false, false, false},
        {HardwareDialogKind::Timed, 2, "Used for Modem Enable/Carrier Detect Out", true, false, false},
        {HardwareDialogKind::Timed, 3, "Used for Acknowledge out", true, true, false},
        {HardwareDialogKind::Timed, 4, "", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        HardwareForm f = HardwareDialog(c.kind, c.index, edit, extra, s.db).load();
        EXPECT_EQ(f.note, c.note);
        EXPECT_EQ(f.timerEnabled, c.timer);
        EXPECT_EQ(f.unitsEnabled, c.units);
        EXPECT_EQ(f.changeEnabled, c.change);
    }
}

TEST(HardwareEditor, ClosingSavesOrAsksBeforeDroppingChanges) {
    // Opens the editor afresh and alters one working copy directly, standing in for a finished
    // Edit Line.
    auto edited = [](Session& s, HardwareEditor& e) {
        ScriptedPrompter none;
        e.open(s, none);
        e.copies[1].debounce = 99;
    };
    {  // Exit and Save stores and marks the change; without edits nothing is marked.
        Session s;
        HardwareEditor e(false);
        ScriptedPrompter none;
        e.open(s, none);
        EXPECT_TRUE(e.close(CloseKind::Ok, s, none).close);
        // Saving without a difference must not mark the database, or the user would be told of
        // changes that do not exist.
        EXPECT_FALSE(s.DatabaseChanged);
        edited(s, e);
        EXPECT_TRUE(e.close(CloseKind::Ok, s, none).close);
        EXPECT_TRUE(s.DatabaseChanged);
        EXPECT_EQ(s.db.hardware[1].debounce.get(), 99);
    }
    {  // Cancel: No keeps the window and the edits; Yes drops them.
        Session s;
        HardwareEditor e(false);
        edited(s, e);
        // The answers are used in order by the three closes below: the Cancel item first, then the
        // close box twice.
        ScriptedPrompter p{ExpectedPrompt::discard("the hardware inputs", Answer::No),
                           ExpectedPrompt::discard("the hardware inputs", Answer::Cancel),
                           ExpectedPrompt::discard("the hardware inputs", Answer::Yes)};
        EXPECT_FALSE(e.close(CloseKind::Cancel, s, p).close);
        EXPECT_EQ(s.UniversalFlag, 1);
        // Answering Cancel to the question keeps the window just as No does.
        EXPECT_FALSE(e.close(CloseKind::CloseBox, s, p).close) << "the box closed by its close box stays";
        EXPECT_EQ(e.copies[1].debounce.get(), 99);
        EXPECT_TRUE(e.close(CloseKind::CloseBox, s, p).close);
        EXPECT_EQ(s.db.hardware[1].debounce.get(), 0);
        EXPECT_FALSE(s.DatabaseChanged);
    }
    {  // The outputs window compares every slot, and a 0 s timed output shown as 60 s counts.
        Session s;
        // The stored timer is 0, but the working copy holds the 60 sec that is shown. The two
        // differ without any edit, so Cancel asks.
        s.db.hardware[9].kind = 1;
        HardwareEditor e(true);
        ScriptedPrompter none;
        e.open(s, none);
        ScriptedPrompter p{ExpectedPrompt::discard("the hardware outputs", Answer::Yes)};
        EXPECT_TRUE(e.close(CloseKind::Cancel, s, p).close);
    }
}

namespace {

// Input 2 with its point and groups 1 to 3 acknowledging on it; output 3 with its point.
Session typeChangeFixture() {
    Session s;
    for (int i = 0; i < kInputs; ++i) s.db.hardware[i] = digital();
    auto point = [&](int k, uint8_t type, bool output, int port) {
        PointRecord& p = s.db.alm[k];
        // The name and the group mask are filled so that a restore which brought back the point
        // type alone would fail the byte comparison in the tests.
        std::memcpy(p.name, "KEPT            ", 16);
        p.pointType = type;
        p.isOutput = output ? 1 : 0;
        p.port = uint8_t(port);
        p.groupMask = 1;
    };
    point(1, kPointDigital, false, 1);
    // Record 6 is bound to output port 2, which is output 3.
    point(6, kPointOnOffOut, true, 2);
    for (int g = 0; g < 3; ++g) s.db.group[g].localAckInput = 2;
    return s;
}

// One Edit Line whose dialog changes the type (yes to the question), and whose next dialog,
// of the new type, is cancelled.
void changeTypeThenCancel(HardwareEditor& e, Session& s, int index) {
    e.selected = index;
    e.beginEdit();
    // Each dialog runs between beforeDialog and afterDialog. Both receive the database because a
    // type change clears points and groups there at once, ahead of any save.
    e.beforeDialog(s.db);
    HardwareDialog d(e.dialogKind(), index, e.edit, e.extra, s.db);
    HardwareForm f = d.load();
    ScriptedPrompter p;
    if (e.outputs()) {
        p.expect("Warning", "Changing output type will delete existing settings - Continue?", Buttons::YesNoDefaultNo,
                 Icon::Exclamation, Answer::Yes);
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // the call would still run.
        ASSERT_TRUE(d.changeOutputType(f, s, p));
    } else {
        p.expect("Warning", "Changing input type will delete existing settings - Continue?", Buttons::YesNoDefaultNo,
                 Icon::Exclamation, Answer::Yes);
        // Ties this branch to input 2 of typeChangeFixture, where the three groups acknowledge.
        p.expect(warning(
            "Groups 1, 2 and 3 are using this input for local Acknowledge - this function will be deleted."));
        ASSERT_TRUE(d.changeInputType(f, 1, s, p));
    }
    e.afterDialog(s.db);
    ASSERT_TRUE(e.endEdit(d.typeChanged()));
    e.beforeDialog(s.db);
    HardwareDialog next(e.dialogKind(), index, e.edit, e.extra, s.db);
    HardwareForm nf = next.load();
    // Cancelling the second dialog gives up its own entries, not the type change accepted in the
    // first.
    EXPECT_TRUE(next.close(nf, CloseKind::Cancel, p).close);
    e.afterDialog(s.db);
    EXPECT_FALSE(e.endEdit(false));
}

}  // namespace

// Type changes write to the database before the window is saved, so dropping the window has to
// undo them. Both ways of dropping it are tried, for an input and for an output.
TEST(HardwareEditor, DiscardingTheWindowPutsBackWhatItsTypeChangesCleared) {
    struct Case {
        const char* what;
        bool outputs;
        int index;
        int point;  // the point the type change clears
        bool groups;
    } cases[] = {
        {"input 2 to watchdog", false, 1, 1, true},
        {"output 3 to timed", true, 2, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (CloseKind kind : {CloseKind::Cancel, CloseKind::CloseBox}) {
            Session s = typeChangeFixture();
            // A full copy, taken before the editor opens, serves as the reference for the byte
            // comparison.
            const Database before = s.db;
            HardwareEditor e(c.outputs);
            ScriptedPrompter none;
            e.open(s, none);
            changeTypeThenCancel(e, s, c.index);
            ASSERT_EQ(s.db.alm[c.point].pointType, kPointUnused) << "cleared at once";
            if (c.groups) {
                ASSERT_EQ(s.db.group[0].localAckInput, 0);
            }
            const std::string subject = c.outputs ? "the hardware outputs" : "the hardware inputs";
            // No keeps the window with the type change; Yes drops it and puts everything back.
            ScriptedPrompter p{ExpectedPrompt::discard(subject, Answer::No),
                               ExpectedPrompt::discard(subject, Answer::Yes)};
            EXPECT_FALSE(e.close(kind, s, p).close);
            EXPECT_EQ(s.db.alm[c.point].pointType, kPointUnused);
            EXPECT_TRUE(e.close(kind, s, p).close);
            // Comparing the whole image also catches a side effect left in a record that no other
            // check looks at.
            EXPECT_EQ(std::memcmp(&s.db, &before, sizeof before), 0) << "the image as it was";
            EXPECT_FALSE(s.DatabaseChanged);
        }
        {  // Exit and Save keeps the clearing and marks it.
            Session s = typeChangeFixture();
            HardwareEditor e(c.outputs);
            ScriptedPrompter none;
            e.open(s, none);
            changeTypeThenCancel(e, s, c.index);
            EXPECT_TRUE(e.close(CloseKind::Ok, s, none).close);
            EXPECT_EQ(s.db.alm[c.point].pointType, kPointUnused);
            // Output changes do not touch acknowledge inputs, so in that row the groups still
            // point to input 2.
            EXPECT_EQ(s.db.group[0].localAckInput, c.groups ? 0 : 2);
            EXPECT_TRUE(s.DatabaseChanged);
        }
    }
}

TEST(HardwareEditor, ATypeChangeThatChangesNoSlotStillMarksItsClearingWhenSaved) {
    // Watchdog and back to digital: the slot ends as the defaults it had, the point is gone.
    Session s = typeChangeFixture();
    // These are the values a type change gives a slot: debounce 2, timer 10 in minutes, kind 0.
    // Going to watchdog and back therefore ends exactly here.
    s.db.hardware[1] = HardwareSlot{};
    s.db.hardware[1].debounce = 2;
    s.db.hardware[1].timer = 10;
    s.db.hardware[1].flags = kFlagTimerMinutes;
    HardwareEditor e(false);
    ScriptedPrompter none;
    e.open(s, none);
    changeTypeThenCancel(e, s, 1);
    // Stands in for the change back to digital. Comparing slots now finds no difference, so the
    // mark has to come from the cleared point.
    e.copies[1] = s.db.hardware[1];
    EXPECT_TRUE(e.close(CloseKind::Ok, s, none).close);
    EXPECT_EQ(s.db.alm[1].pointType, kPointUnused);
    EXPECT_TRUE(s.DatabaseChanged) << "the cleared point must reach the file";
}

// The undo works record by record: a point stays cleared if its output was claimed or if it was
// bound again, and the remaining records still return.
TEST(HardwareEditor, WhatWasSetAgainSinceIsNotPutBack) {
    Session s = typeChangeFixture();
    HardwareEditor e(true);
    ScriptedPrompter none;
    e.open(s, none);
    changeTypeThenCancel(e, s, 2);
    // Meanwhile the general settings claimed output 3 for the ring.
    s.db.gen.ringOutput = 3;
    ScriptedPrompter p{ExpectedPrompt::discard("the hardware outputs", Answer::Yes)};
    EXPECT_TRUE(e.close(CloseKind::Cancel, s, p).close);
    EXPECT_EQ(s.db.alm[6].pointType, kPointUnused) << "the ring output keeps no points";

    Session t = typeChangeFixture();
    HardwareEditor f(false);
    f.open(t, none);
    changeTypeThenCancel(f, t, 1);
    // Giving the point a type marks it as in use again, so putting the old one back would
    // overwrite newer work.
    t.db.alm[1].pointType = kPointWatchdog;  // bound again since
    ScriptedPrompter q{ExpectedPrompt::discard("the hardware inputs", Answer::Yes)};
    EXPECT_TRUE(f.close(CloseKind::Cancel, t, q).close);
    EXPECT_EQ(t.db.alm[1].pointType, kPointWatchdog);
    EXPECT_EQ(t.db.group[2].localAckInput, 2) << "the groups come back all the same";
}
