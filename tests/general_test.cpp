// The group and general editors' cores: loading repairs, OK's checks in their order with every
// question and note, the claims on points and slots and what they leave in the records,
// the discard question, the special-function marks and the call progress warning.
// Each case states the full prompt script and the record difference (mt6ctl diff's lines).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "database/defaults.h"
#include "database/encodings.h"
#include "database/field_listing.h"
#include "editors/general/general_editor.h"
#include "editors/groups/group_editor.h"
#include "editors/groups/special_ports.h"
#include "support/scripted_prompter.h"

using namespace mt6;
using mt6::test::ExpectedPrompt;
using mt6::test::ScriptedPrompter;

namespace {

// An Advanced database as Clear Data leaves it: every slot digital or on/off with a 50 ms
// debounce and a 10 minute timer, the group timers 5 / 4 / 30, every point unused.
Database Base() {
    // Zeroed before it is filled: databases are compared field by field and with memcmp, so no
    // byte may be left indeterminate.
    Database db{};
    ClearDatabase(db, Settings{}, false);
    return db;
}

// The builders differ in icon and buttons: error has the stop icon, note no icon and warning the
// exclamation mark, each with OK alone. Picking the builder therefore states which kind of message
// a case expects.
ExpectedPrompt error(std::string text) {
    return {"Error", std::move(text), Buttons::Ok, Icon::Stop};
}
ExpectedPrompt note(std::string text) {
    return {"Warning", std::move(text), Buttons::Ok, Icon::None};
}
ExpectedPrompt warning(std::string text) {
    return {"Warning", std::move(text), Buttons::Ok, Icon::Exclamation};
}
// The answer is what the scripted user gives back. Answer::Cancel stands for closing the question
// without choosing a button.
ExpectedPrompt question(std::string text, Answer a) {
    return {"Warning", std::move(text), Buttons::YesNo, Icon::Exclamation, a};
}
// A question whose Yes takes points away: Enter answers No.
ExpectedPrompt clearing(std::string text, Answer a) {
    return {"Warning", std::move(text), Buttons::YesNoDefaultNo, Icon::Exclamation, a};
}

// Point `point` (1-based) as an on/off output point on output `output` with codes 12 / 34.
void BindOutput(Database& db, int point, int output) {
    // Points and outputs are numbered from 1 in the arguments and from 0 in the records: point 5
    // on output 6 is alm[4] with port 5.
    PointRecord& p = db.alm[point - 1];
    SetName(p.name, "PUMP");
    p.pointType = kPointOnOffOut;
    p.isOutput = 1;
    p.port = uint16_t(output - 1);
    p.disabled = 0;
    // Unbinding keeps this mask and the name, which is why Unbound() lists neither.
    p.groupMask = 1;
    SetCode(p.code, "12");
    SetCode(p.offCode, "34");
}

// The input counterpart: input 3 is stored as port 2. Name, mask and code differ from those of
// BindOutput, and there is no off code.
void BindInput(Database& db, int point, int input, uint8_t type = kPointDigital) {
    PointRecord& p = db.alm[point - 1];
    SetName(p.name, "DOOR");
    p.pointType = type;
    p.isOutput = 0;
    p.port = uint16_t(input - 1);
    p.disabled = 0;
    p.groupMask = 2;
    SetCode(p.code, "5");
}

// What unbinding a BindOutput point leaves.
std::vector<std::string> Unbound(int point, int output) {
    // The listing numbers points from 1, so point 5 appears as "alm[5]." although it is alm[4] in
    // memory.
    const std::string n = "alm[" + std::to_string(point) + "].";
    // A code gives two lines, one for its readable text and one for its stored bytes. The port
    // line needs an output above 1: output 1 has port 0, and 0 -> 0 would be no difference.
    return {n + "code: \"12\" -> \"\"",    n + "code.stored: \"12\" -> \"\"",
            n + "disabled: 0 -> 1",        n + "pointType: 96 -> 0",
            n + "isOutput: 1 -> 0",        n + "port: " + std::to_string(output - 1) + " -> 0",
            n + "offCode: \"34\" -> \"\"", n + "offCode.stored: \"34\" -> \"\""};
}

// A Base slot forced to on/off, to the acknowledge time, ring time or carrier detect time.
std::vector<std::string> Slot(int output, std::initializer_list<std::string> changes) {
    std::vector<std::string> out;
    for (const auto& c : changes) out.push_back("hardware[O" + std::to_string(output) + "]." + c);
    return out;
}
// A Base slot already has kind 0, so forcing it to on/off shows in its flags and timer alone.
std::vector<std::string> ForcedOnOff(int output) {
    return Slot(output, {"flags: 2 -> 0", "timer: 10 -> 0"});
}
// The timer is in steps of 25 ms: 200 is 5 seconds, 80 is 2 seconds and 2400 is 60 seconds.
std::vector<std::string> ForcedTimed(int output, int timer) {
    return Slot(output, {"kind: 0 -> 1", "flags: 2 -> 0", "timer: 10 -> " + std::to_string(timer)});
}

// Lets a case put its own field lines beside those of Unbound() and the slot helpers. Order does
// not matter, since the runners sort the result.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Both the real and the expected differences are sorted before they are compared, so a case must
// name each changed field but not in listing order. An unexpected extra change fails the case just
// like a missing one.
std::vector<std::string> Diff(const Database& a, const Database& b) {
    return Sorted(DiffFields(ListFields(a), ListFields(b)));
}

// Compared member by member, so a failure tells whether the closing, the focus or the text
// selection is wrong.
void ExpectResult(const CloseResult& got, const CloseResult& want) {
    EXPECT_EQ(got.close, want.close);
    EXPECT_EQ(got.focus, want.focus);
    EXPECT_EQ(got.selectText, want.selectText);
}

// One pass through load, edit and close. Changes made by setup belong to the starting state and
// must not be listed in diff. setup and edit may be left empty, and prompts are given in the order
// they appear.
struct GroupCase {
    const char* what;
    int group;  // 0-based
    std::function<void(Database&)> setup;
    std::function<void(GroupForm&)> edit;
    std::vector<ExpectedPrompt> prompts;
    CloseResult result;
    std::vector<std::string> diff;
};

void RunGroupCases(const std::vector<GroupCase>& cases, CloseKind kind = CloseKind::Ok) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.db = Base();
        if (c.setup) c.setup(s.db);
        // Taken after setup and before load, so diff holds what the editor did and nothing of the
        // preparation.
        const Database before = s.db;
        GroupEditor e(c.group);
        GroupForm f = e.load(s);
        if (c.edit) c.edit(f);
        // A new prompter for each case, so prompts left over from one cannot answer the next.
        ScriptedPrompter p;
        for (const auto& x : c.prompts) p.expect(x);
        ExpectResult(e.close(f, kind, s, p), c.result);
        EXPECT_EQ(Diff(before, s.db), Sorted(c.diff));
        // This holds for refused closes too: a point unbound before a later check fails has
        // changed the database, and the flag must say so.
        EXPECT_EQ(s.DatabaseChanged, !c.diff.empty()) << "changed exactly when a byte changed";
    }
}

// The controls that get the focus when the claim of the alarm, new alarm or acknowledge output is
// refused.
const char* kField409 = GroupEditor::kAlarm;
const char* kField419 = GroupEditor::kNewAlarm;
const char* kField408 = GroupEditor::kAck;

}  // namespace

TEST(GroupEditorLoad, ShowsTheRecordAndRepairsWhatIsOutOfRange) {
    Session s;
    s.db = Base();
    // Index 2 is the third group, which the caption shows as 3.
    GroupRecord& g = s.db.group[2];
    SetName(g.name, "NORTH WING");
    std::memcpy(g.ackCode, "12345678", 8);  // eight digits: no room for the terminator
    SetCode(g.interrogateCode, "0*#A");
    // Too large for the short cycles, which fall back to 1. The timers of 20 and 255 below are in
    // range and stay.
    g.shortCycles = 12;
    g.shortTimer = 20;
    g.longTimer = 255;
    g.shiftDir[0] = 2;
    // Not a directory the list offers, so it loads as 0, while the valid 2 before it is kept.
    g.shiftDir[1] = 7;
    // 2 counts as enabled here, whereas the general record's call progress of 2 reads as off.
    g.enabled = 2;
    g.ackRequest = 1;
    g.alarmOutput = 9;
    g.newAlarmOutput = 7;
    g.ackOutput = 8;
    g.localAckInput = 2;
    // Input 1 digital, 2 analog, 3 digital normally low, 4 watchdog; 5 to 8 totalizers.
    s.db.hardware[1].kind = kInputAnalogBit;
    s.db.hardware[2].kind = kInputPolarityBit;
    s.db.hardware[3].kind = InputWatchdog;
    for (int i = 4; i < 8; ++i) s.db.hardware[i].kind = InputTotalizer;

    GroupEditor e(2);
    const GroupForm f = e.load(s);
    EXPECT_EQ(f.caption, "EDITING GROUP 3");
    EXPECT_EQ(f.name, "NORTH WING");
    EXPECT_EQ(f.ackCode, "") << "an eight-digit code opens empty";
    EXPECT_EQ(f.interrogateCode, "0*#A");
    EXPECT_EQ(f.shortCycles, "1");
    EXPECT_EQ(f.shortTimer, "20");
    EXPECT_EQ(f.longTimer, "255");
    EXPECT_EQ(f.shift, (std::array<int, 4>{2, 0, 0, 0}));
    EXPECT_TRUE(f.enabled);
    EXPECT_FALSE(f.autoAck);
    EXPECT_TRUE(f.ackRequest);
    EXPECT_EQ(f.alarm, 0) << "output 9 shows OFF";
    EXPECT_EQ(f.newAlarm, 7);
    EXPECT_EQ(f.ack, 8);
    // The list offers just the digital inputs after OFF. Analog, watchdog and totalizer inputs are
    // left out, and so is none of the normally low kind, as input 3 shows.
    EXPECT_EQ(f.localAckItems, (std::vector<std::string>{"OFF", "1", "3"}));
    EXPECT_EQ(f.localAck, 0) << "analog input 2 is not listed";
    // The repairs are in the working copy, so they count as changes.
    EXPECT_EQ(e.copy().shortCycles, 1);
    EXPECT_EQ(e.copy().shiftDir[1], 0);
    EXPECT_EQ(e.copy().alarmOutput, 0);
    EXPECT_EQ(e.copy().ackCode[0], 0);

    s.db.group[2].localAckInput = 3;
    GroupEditor again(2);
    // localAck is a position in the list and not an input number: OFF is 0, input 1 is 1 and input
    // 3 is 2, because input 2 is missing.
    EXPECT_EQ(again.load(s).localAck, 2) << "the entry of input 3";
}

TEST(GroupEditorClose, CancelAndTheCloseBoxAskOnlyWhenSomethingDiffers) {
    // The leading blank belongs to the subject and gives the two blanks in the full text checked
    // below.
    const std::string subject = " this Group";
    const ExpectedPrompt discardYes = ExpectedPrompt::discard(subject, Answer::Yes);
    EXPECT_EQ(discardYes.text, "All changes made to  this Group will be lost.\nProceed?");
    for (CloseKind kind : {CloseKind::Cancel, CloseKind::CloseBox}) {
        // Every case here expects an empty difference: leaving this way stores nothing, whatever
        // the answer. A Yes closes, while No and closing the question keep the dialog open.
        RunGroupCases(
            {
                {"nothing changed", 0, {}, {}, {}, CloseResult::Close(), {}},
                {"an edit, discarded",
                 0,
                 {},
                 [](GroupForm& f) { f.name = "X"; },
                 {discardYes},
                 CloseResult::Close(),
                 {}},
                {"an edit, kept",
                 0,
                 {},
                 [](GroupForm& f) { f.shortTimer = "9"; },
                 {ExpectedPrompt::discard(subject, Answer::No)},
                 CloseResult::Stay(),
                 {}},
                {"the question's close box keeps the dialog",
                 0,
                 {},
                 [](GroupForm& f) { f.alarm = 2; },
                 {ExpectedPrompt::discard(subject, Answer::Cancel)},
                 CloseResult::Stay(),
                 {}},
                {"short cycles 12 shows 1: a change",
                 1,
                 [](Database& db) { db.group[1].shortCycles = 12; },
                 {},
                 {discardYes},
                 CloseResult::Close(),
                 {}},
                {"a local ACK input that is not digital reads as OFF: a change",
                 1,
                 [](Database& db) {
                     // Input 2 is made analog, so load cannot list it and the form reads OFF. The
                     // working copy then differs from the record without any edit, and the discard
                     // question comes.
                     db.hardware[1].kind = kInputAnalogBit;
                     db.group[1].localAckInput = 2;
                 },
                 {},
                 {discardYes},
                 CloseResult::Close(),
                 {}},
            },
            kind);
    }
}

TEST(GroupEditorOk, OutputsUsedTwiceInTheGroupOrByOtherGroups) {
    // Builds an edit that sets all three outputs at once, in the order alarm, new alarm,
    // acknowledge. 0 is OFF and clashes with nothing, even when two functions have it.
    auto outputs = [](int a, int n, int k) {
        return [a, n, k](GroupForm& f) {
            f.alarm = a;
            f.newAlarm = n;
            f.ack = k;
        };
    };
    // A clash inside the group stays without naming a control, since two fields are involved. A
    // clash with another group names the field of this group that caused it. Both are found before
    // anything is claimed, so the refused cases leave no difference.
    RunGroupCases({
        {"no change: nothing asked, nothing marked", 0, {}, {}, {}, CloseResult::Close(), {}},
        {"alarm and new alarm",
         0,
         {},
         outputs(3, 3, 0),
         {error("Output 3 is being used for Alarm and New Alarm - both are not allowed.")},
         CloseResult::Stay(),
         {}},
        {"alarm and acknowledge",
         0,
         {},
         outputs(2, 0, 2),
         {error("Output 2 is being used for Alarm and Acknowledge - both are not allowed.")},
         CloseResult::Stay(),
         {}},
        {"new alarm and acknowledge",
         0,
         {},
         outputs(0, 4, 4),
         {error("Output 4 is being used for New Alarm and Acknowledge - both are not allowed.")},
         CloseResult::Stay(),
         {}},
        {"the same function in two groups is allowed",
         0,
         [](Database& db) { db.group[1].alarmOutput = 3; },
         outputs(3, 0, 0),
         {},
         CloseResult::Close(),
         Join({{"group[1].alarmOutput: 0 -> 3"}, ForcedOnOff(3)})},
        {"alarm against group 2's new alarm",
         0,
         [](Database& db) { db.group[1].newAlarmOutput = 3; },
         outputs(3, 0, 0),
         {error("Conflict found! Alarm Out (Output 3) is also being used for New Alarm Out by Group 2 - both "
                "are "
                "not allowed.")},
         CloseResult::Stay(kField409),
         {}},
        {"new alarm against group 2's alarm: two blanks before by",
         0,
         [](Database& db) { db.group[1].alarmOutput = 3; },
         outputs(0, 3, 0),
         {error("Conflict found! New Alarm Out (Output 3) is also being used for Alarm Out  by Group 2 - "
                "both are "
                "not allowed.")},
         CloseResult::Stay(kField419),
         {}},
        {"acknowledge against group 7, which no one edits",
         0,
         [](Database& db) { db.group[6].newAlarmOutput = 5; },
         outputs(0, 0, 5),
         {error("Conflict found! Ack Out (Output 5) is also being used for New Alarm Out by Group 7 - both "
                "are not "
                "allowed.")},
         CloseResult::Stay(kField408),
         {}},
        {"alarm against group 8's acknowledge",
         2,
         [](Database& db) { db.group[7].ackOutput = 1; },
         outputs(1, 0, 0),
         {error(
             "Conflict found! Alarm Out (Output 1) is also being used for Ack Out by Group 8 - both are not "
             "allowed.")},
         CloseResult::Stay(kField409),
         {}},
        {"the others' new alarm outputs are tried before their acknowledge outputs",
         0,
         [](Database& db) {
             // Group 2 has the acknowledge and group 3 the new alarm on output 3, and group 3 is
             // reported. The search takes one function through all the groups before it goes to
             // the next, so the lower group number does not win.
             db.group[1].ackOutput = 3;
             db.group[2].newAlarmOutput = 3;
         },
         outputs(3, 0, 0),
         {error("Conflict found! Alarm Out (Output 3) is also being used for New Alarm Out by Group 3 - both "
                "are "
                "not allowed.")},
         CloseResult::Stay(kField409),
         {}},
        {"the group's own stored outputs are no conflict",
         1,
         [](Database& db) {
             // The group moves output 3 from alarm to new alarm. Its own stored record is left out
             // of the search for conflicts, or this move would be refused.
             db.group[1].alarmOutput = 3;
             // Output 3's slot is put in the state that the claim leaves, on/off with no flags and
             // no timer, so the two group fields are the whole difference.
             db.hardware[10] = HardwareSlot{0, {}, 0, 0, 0, {}};
             db.hardware[10].debounce = 2;
         },
         outputs(0, 3, 0),
         {},
         CloseResult::Close(),
         {"group[2].alarmOutput: 3 -> 0", "group[2].newAlarmOutput: 0 -> 3"}},
    });
}

TEST(GroupEditorOk, OutputsAgainstTheGeneralRecord) {
    // Gives both outputs of the general record different numbers, so each message shows which of
    // the two was hit.
    auto ring5cd4 = [](Database& db) {
        db.gen.ringOutput = 5;
        db.gen.modemCdOutput = 4;
    };
    RunGroupCases({
        {"acknowledge on the ring output",
         0,
         ring5cd4,
         [](GroupForm& f) { f.ack = 5; },
         {error("Output 5 is being used for Ack Out and for Ring Output (General) - both are not allowed.")},
         CloseResult::Stay(kField408),
         {}},
        {"alarm on the carrier detect output",
         0,
         ring5cd4,
         [](GroupForm& f) { f.alarm = 4; },
         {error("Output 4 is being used for Alarm Out and for Carrier Detect Output (General) - both are not "
                "allowed.")},
         CloseResult::Stay(kField409),
         {}},
        {"new alarm on the carrier detect output",
         0,
         ring5cd4,
         [](GroupForm& f) { f.newAlarm = 4; },
         {error("Output 4 is being used for New Alarm Out and for Carrier Detect Output (General) - both are "
                "not "
                "allowed.")},
         CloseResult::Stay(kField419),
         {}},
        {"the ring output is tested first",
         0,
         ring5cd4,
         [](GroupForm& f) {
             // Alarm clashes with the carrier detect and acknowledge with the ring. The
             // acknowledge is reported, so all three functions are tested against the ring output
             // before any is tested against the carrier detect.
             f.alarm = 4;
             f.ack = 5;
         },
         {error("Output 5 is being used for Ack Out and for Ring Output (General) - both are not allowed.")},
         CloseResult::Stay(kField408),
         {}},
        {"new alarm on the ring output",
         0,
         ring5cd4,
         [](GroupForm& f) { f.newAlarm = 5; },
         {error("Output 5 is being used for New Alarm Out and for Ring Output (General) - both are not "
                "allowed.")},
         CloseResult::Stay(kField419),
         {}},
    });
}

TEST(GroupEditorOk, ClaimingOutputsFromPointsAndForcingTheirSlots) {
    // Expected whenever a point is bound to output 6 and the alarm takes that output; the cases
    // differ in the answer.
    const std::string alarmQuestion =
        "Output 6 is presently being used as a controlled output in Points.  Changing it to the Alarm Out "
        "function "
        "will remove it from Points - Proceed?";
    auto timed = [](int output, uint16_t timer) {
        return [output, timer](Database& db) {
            // Cleared first so that the flags are 0 already. Forcing this slot to on/off then
            // changes just kind and timer, without the flags line of ForcedOnOff().
            db.hardware[7 + output] = HardwareSlot{};
            db.hardware[7 + output].kind = 1;
            db.hardware[7 + output].debounce = 2;
            db.hardware[7 + output].timer = timer;
        };
    };
    // For each function the claim goes in a fixed order: ask about points, unbind them, tell of a
    // change of type, force the slot. The group record is stored at the very end, so a refusal
    // half way shows no group line. Alarm and new alarm need an on/off output, acknowledge a timed
    // one of 5 seconds.
    RunGroupCases({
        {"point question, No: the point stays bound",
         0,
         [](Database& db) { BindOutput(db, 5, 6); },
         [](GroupForm& f) { f.alarm = 6; },
         {clearing(alarmQuestion, Answer::No)},
         CloseResult::Stay(kField409),
         {}},
        {"point question closed: the same as No",
         0,
         [](Database& db) { BindOutput(db, 5, 6); },
         [](GroupForm& f) { f.alarm = 6; },
         {clearing(alarmQuestion, Answer::Cancel)},
         CloseResult::Stay(kField409),
         {}},
        {"point question, Yes: unbound with its name, asked once for two points",
         0,
         [](Database& db) {
             // Two points share output 6. One question covers both, and a Yes unbinds each of
             // them.
             BindOutput(db, 5, 6);
             BindOutput(db, 9, 6);
         },
         [](GroupForm& f) { f.alarm = 6; },
         {clearing(alarmQuestion, Answer::Yes)},
         CloseResult::Close(),
         Join({{"group[1].alarmOutput: 0 -> 6"}, Unbound(5, 6), Unbound(9, 6), ForcedOnOff(6)})},
        {"new alarm and acknowledge name their functions",
         0,
         [](Database& db) {
             // Point 1 is on the output the new alarm will take and point 2 on the one for the
             // acknowledge, so two questions come in turn.
             BindOutput(db, 1, 2);
             BindOutput(db, 2, 3);
         },
         [](GroupForm& f) {
             // The Yes for the new alarm takes effect before the acknowledge is asked about. The
             // No then stops the OK with point 1 already unbound and output 2 forced, but with
             // point 2 untouched and no group field stored.
             f.newAlarm = 2;
             f.ack = 3;
         },
         {clearing(
              "Output 2 is presently being used as a controlled output in Points.  Changing it to the New "
              "Alarm Out function will remove it from Points - Proceed?",
              Answer::Yes),
          clearing("Output 3 is presently being used as a controlled output in Points.  Changing it to the "
                   "Acknowledge Out function will remove it from Points - Proceed?",
                   Answer::No)},
         CloseResult::Stay(kField408),
         Join({Unbound(1, 2), ForcedOnOff(2)})},
        {"alarm on a timed output: the note, then on/off",
         0,
         timed(2, 400),
         [](GroupForm& f) { f.alarm = 2; },
         {note("Output 2 will be changed from a timed type to an on/off type for the Alarm Present Output.")},
         CloseResult::Close(),
         Join({{"group[1].alarmOutput: 0 -> 2"}, Slot(2, {"kind: 1 -> 0", "timer: 400 -> 0"})})},
        {"new alarm on a timed output",
         0,
         timed(7, 40),
         [](GroupForm& f) { f.newAlarm = 7; },
         {note("Output 7 will be changed from a timed type to an on/off type for the New Alarm Output.")},
         CloseResult::Close(),
         Join({{"group[1].newAlarmOutput: 0 -> 7"}, Slot(7, {"kind: 1 -> 0", "timer: 40 -> 0"})})},
        {"acknowledge on an on/off output: the note, then timed 5 seconds",
         0,
         {},
         [](GroupForm& f) { f.ack = 4; },
         {note("Output 4 will be changed from an on/off type to a timed type for the Acknowledge Output.")},
         CloseResult::Close(),
         Join({{"group[1].ackOutput: 0 -> 4"}, ForcedTimed(4, 200)})},
        {"acknowledge on a timed output of another time: no note, still 5 seconds",
         0,
         timed(4, 80),
         [](GroupForm& f) { f.ack = 4; },
         {},
         CloseResult::Close(),
         Join({{"group[1].ackOutput: 0 -> 4"}, Slot(4, {"timer: 80 -> 200"})})},
        {"a stored output is claimed again on every OK",
         0,
         [](Database& db) {
             // The form is not edited here. OK claims the stored output all the same and turns its
             // on/off slot back into a timed one, so the slot is the whole difference.
             db.group[0].ackOutput = 4;
             db.hardware[11].timer = 1;  // on/off, as the hardware editor may have left it
         },
         {},
         {note("Output 4 will be changed from an on/off type to a timed type for the Acknowledge Output.")},
         CloseResult::Close(),
         Slot(4, {"kind: 0 -> 1", "flags: 2 -> 0", "timer: 1 -> 200"})},
    });
}

TEST(GroupEditorOk, CodesAndTimersAfterTheClaims) {
    // The claims of outputs run before the codes are checked, and the codes before the timers. The
    // cases below show this by what has already changed when a later check refuses.
    const std::string newAlarmQuestion =
        "Output 2 is presently being used as a controlled output in Points.  Changing it to the New Alarm "
        "Out "
        "function will remove it from Points - Proceed?";
    const std::string badAck = "Invalid digit found in the Ack code, use 0-9, *, #, A, B, C and D only.";
    RunGroupCases({
        {"an invalid code after the point question: the point stays unbound",
         0,
         [](Database& db) { BindOutput(db, 3, 2); },
         [](GroupForm& f) {
             // The code is invalid, yet point 3 is unbound and output 2 forced by the time it is
             // noticed. The refused OK therefore still leaves a difference.
             f.ackCode = "12X";
             f.newAlarm = 2;
         },
         {clearing(newAlarmQuestion, Answer::Yes), error(badAck)},
         CloseResult::Refuse(GroupEditor::kAckCode),
         Join({Unbound(3, 2), ForcedOnOff(2)})},
        {"the pause mark is no code digit",
         0,
         {},
         [](GroupForm& f) { f.interrogateCode = "12!"; },
         {error("Invalid digit found in the Interrogate code, use 0-9, *, #, A, B, C and D only.")},
         CloseResult::Refuse(GroupEditor::kInterrogateCode),
         {}},
        {"the ack code is checked first",
         0,
         {},
         [](GroupForm& f) {
             // Both codes are invalid, but one message comes: the check stops at the first bad
             // field and puts the focus there.
             f.ackCode = "E";
             f.interrogateCode = "F";
         },
         {error(badAck)},
         CloseResult::Refuse(GroupEditor::kAckCode),
         {}},
        {"short timer too large",
         0,
         {},
         [](GroupForm& f) { f.shortTimer = "256"; },
         {error("Short Timer is too large, maximum is 255.")},
         CloseResult::Refuse(GroupEditor::kShortTimer),
         {}},
        {"long timer too large",
         0,
         {},
         [](GroupForm& f) { f.longTimer = "999"; },
         {error("Long Timer is too large, maximum is 255.")},
         CloseResult::Refuse(GroupEditor::kLongTimer),
         {}},
        {"every field stored",
         0,
         {},
         [](GroupForm& f) {
             // Names are stored padded with blanks to 16 characters, which is why the old and new
             // texts in the difference are of equal length.
             f.name = "SOUTH";
             // Letters are taken in either case and stored as capitals. In stored form 0 is ':',
             // '*' is ';', '#' is '<' and A is '=', so 1a0# becomes "1=:<".
             f.ackCode = "1a0#";
             f.interrogateCode = "*D";
             f.enabled = true;
             f.autoAck = true;
             // The largest timer that is accepted; 256 is refused above.
             f.shortTimer = "255";
             f.shortCycles = "7";
             f.longTimer = "12x";  // the leading number
             f.shift = {1, 2, 3, 5};
         },
         {},
         CloseResult::Close(),
         {"group[1].name: \"                \" -> \"SOUTH           \"", "group[1].ackCode: \"\" -> \"1A0#\"",
          "group[1].ackCode.stored: \"\" -> \"1=:<\"", "group[1].interrogateCode: \"\" -> \"*D\"",
          "group[1].interrogateCode.stored: \"\" -> \";0\"", "group[1].enabled: 0 -> 1",
          "group[1].autoAck: 0 -> 1", "group[1].shortTimer: 4 -> 255", "group[1].shortCycles: 5 -> 7",
          "group[1].longTimer: 30 -> 12", "group[1].shiftDir[1]: 0 -> 1", "group[1].shiftDir[2]: 0 -> 2",
          "group[1].shiftDir[3]: 0 -> 3", "group[1].shiftDir[4]: 0 -> 5"}},
        {"an empty timer is 0",
         0,
         {},
         [](GroupForm& f) { f.shortTimer = ""; },
         {},
         CloseResult::Close(),
         {"group[1].shortTimer: 4 -> 0"}},
    });
}

TEST(GroupEditorOk, TheLocalAcknowledgeInput) {
    // The input is asked about after all other checks, and its wording differs from that for
    // outputs.
    const std::string inputQuestion =
        "Input 3 is presently being used as an alarm input in Points.  Changing it to the Acknowledge Input "
        "function will remove it from Points - Proceed?";
    // Sets up input 3. The count is in steps of 25 ms unless the flag makes it minutes, so 60
    // steps read as 1.500 seconds. At 40 steps, which is 1 second, no reminder comes.
    auto debounce = [](uint16_t count, bool minutes) {
        return [count, minutes](Database& db) {
            db.hardware[2].debounce = count;
            // Replaces all the flags of the slot, so no flag that Base set on it takes part.
            db.hardware[2].flags = minutes ? kFlagDebounceMinutes : 0;
        };
    };
    // Base makes every input digital, so here the position in the list is the same as the input
    // number.
    auto pick3 = [](GroupForm& f) { f.localAck = 3; };  // "OFF", "1", "2", "3"
    const std::string stored = "group[1].localAckInput: 0 -> 3";
    // The debounce message is a reminder and does not stop the OK. A Yes to the question goes
    // further than for an output: the whole point record is cleared, with its name and group mask,
    // where an output point keeps both.
    RunGroupCases({
        {"1 minute",
         0,
         debounce(1, true),
         pick3,
         {warning("Input 3 has a debounce of 1 minute - change it in Hardware if incorrect.")},
         CloseResult::Close(),
         {stored}},
        {"2 minutes",
         0,
         debounce(2, true),
         pick3,
         {warning("Input 3 has a debounce of 2 minutes - change it in Hardware if incorrect.")},
         CloseResult::Close(),
         {stored}},
        {"60 steps",
         0,
         debounce(60, false),
         pick3,
         {warning("Input 3 has a debounce of 1.500 seconds - change it in Hardware if incorrect.")},
         CloseResult::Close(),
         {stored}},
        {"40 steps: no reminder", 0, debounce(40, false), pick3, {}, CloseResult::Close(), {stored}},
        {"an alarm point on the input, No",
         0,
         [](Database& db) { BindInput(db, 4, 3); },
         pick3,
         {clearing(inputQuestion, Answer::No)},
         CloseResult::Stay(GroupEditor::kLocalAck),
         {}},
        {"an alarm point on the input, Yes: the whole record zeroed",
         0,
         [](Database& db) { BindInput(db, 4, 3); },
         pick3,
         {clearing(inputQuestion, Answer::Yes)},
         CloseResult::Close(),
         {stored, "alm[4].name: \"DOOR            \" -> \"\"", "alm[4].code: \"5\" -> \"\"",
          "alm[4].code.stored: \"5\" -> \"\"", "alm[4].groupMask: 2 -> 0", "alm[4].pointType: 1 -> 0",
          "alm[4].port: 2 -> 0", "alm[4].highResetCounts: 1 -> 0"}},
        {"the question comes after the timers",
         0,
         [](Database& db) { BindInput(db, 4, 3); },
         [](GroupForm& f) {
             // The timer of 300 is refused first, so the question about the point is not reached
             // and the point keeps its input.
             f.localAck = 3;
             f.longTimer = "300";
         },
         {error("Long Timer is too large, maximum is 255.")},
         CloseResult::Refuse(GroupEditor::kLongTimer),
         {}},
        {"a point of no type on the input is marked for the group",
         1,
         [](Database& db) {
             // Point 7 refers to input 3 but has no type, so there is nothing to ask about. It is
             // marked with the acknowledge input function, and the 2 in its groups is the bit of
             // group 2.
             db.alm[6].port = 2;  // left on input 3 without a type
         },
         pick3,
         {},
         CloseResult::Close(),
         {"group[2].localAckInput: 0 -> 3", "alm[7].specialFunction: 0 -> 4",
          "alm[7].specialGroups: 0 -> 2"}},
    });
}

TEST(GroupEditorOk, FunctionsSetToOffReleaseWhatOnlyThisGroupHeld) {
    // Builds a point that carries the acknowledge input. groups has one bit for each group: 1 is
    // group 1 alone, 3 is groups 1 and 2.
    auto ackPoint = [](uint8_t groups) {
        return [groups](Database& db) {
            db.group[0].localAckInput = 3;
            // Keeps the record of group 2 in step with its bit in the mask, so the point's marks
            // and the group records agree.
            db.group[1].localAckInput = groups & 2 ? 3 : 0;
            BindInput(db, 4, 3);
            db.alm[3].groupMask = 0;
            db.alm[3].specialFunction = kSpecialAckInput;
            db.alm[3].specialGroups = groups;
        };
    };
    auto outputPoint = [](int function, uint8_t groups) {
        return [function, groups](Database& db) {
            // A member pointer picks the group field that belongs to the function, so one setup
            // serves alarm, new alarm and acknowledge.
            uint8_t GroupRecord::*field = function == kAlarmFunction      ? &GroupRecord::alarmOutput
                                          : function == kNewAlarmFunction ? &GroupRecord::newAlarmOutput
                                                                          : &GroupRecord::ackOutput;
            db.group[0].*field = 6;
            if (groups & 2) db.group[1].*field = 6;
            BindOutput(db, 9, 6);
            // A point that serves a function belongs to no group in this setup, so the return of
            // the mask to 1 is visible when it is freed.
            db.alm[8].groupMask = 0;
            db.alm[8].specialFunction = uint8_t(function);
            db.alm[8].specialGroups = groups;
            // Output 6's slot gets the kind its function calls for: timed for the acknowledge,
            // on/off for the other two.
            db.hardware[13].kind = function == kAckFunction ? 1 : 0;
        };
    };
    // Turns off all four functions at once. Those that were off before bring no message and no
    // change, so each case shows just the one it set up.
    auto off = [](GroupForm& f) {
        f.localAck = 0;
        f.alarm = f.newAlarm = f.ack = 0;
    };
    // What a point freed from the alarm function shows: both marks are cleared and the mask
    // becomes 1, so it is an ordinary point again.
    const std::vector<std::string> freedPoint9 = {
        "alm[9].groupMask: 0 -> 1", "alm[9].specialFunction: 1 -> 0", "alm[9].specialGroups: 1 -> 0"};
    // Setting a function to OFF takes this group's bit from the point. With groups 1 nothing is
    // left, so the point is freed and the user told; with 3 the bit of group 2 remains and no
    // message comes. Moving the function to another output does not count as OFF, so the point
    // keeps its marks.
    RunGroupCases({
        {"ack input held by this group alone",
         0,
         ackPoint(1),
         off,
         {warning(
             "Input 3 is no longer used for Ack In by any group - it is now available as an alarm input.")},
         CloseResult::Close(),
         {"group[1].localAckInput: 3 -> 0", "alm[4].groupMask: 0 -> 1", "alm[4].specialFunction: 4 -> 0",
          "alm[4].specialGroups: 1 -> 0"}},
        {"ack input shared with group 2: only the bit goes",
         0,
         ackPoint(3),
         off,
         {},
         CloseResult::Close(),
         {"group[1].localAckInput: 3 -> 0", "alm[4].specialGroups: 3 -> 2"}},
        {"alarm output",
         0,
         outputPoint(kAlarmFunction, 1),
         off,
         {warning("Output 6 is no longer used for Alarm Out by any group - it is now available as a general "
                  "purpose output.")},
         CloseResult::Close(),
         Join({{"group[1].alarmOutput: 6 -> 0"}, freedPoint9})},
        {"new alarm output",
         0,
         outputPoint(kNewAlarmFunction, 1),
         off,
         {warning(
             "Output 6 is no longer used for New Alarm Out by any group - it is now available as a general "
             "purpose output.")},
         CloseResult::Close(),
         {"group[1].newAlarmOutput: 6 -> 0", "alm[9].groupMask: 0 -> 1", "alm[9].specialFunction: 2 -> 0",
          "alm[9].specialGroups: 1 -> 0"}},
        {"acknowledge output",
         0,
         outputPoint(kAckFunction, 1),
         off,
         {warning("Output 6 is no longer used for Ack Output by any group - it is now available as a general "
                  "purpose output.")},
         CloseResult::Close(),
         {"group[1].ackOutput: 6 -> 0", "alm[9].groupMask: 0 -> 1", "alm[9].specialFunction: 3 -> 0",
          "alm[9].specialGroups: 1 -> 0"}},
        {"alarm output shared with group 2",
         0,
         outputPoint(kAlarmFunction, 3),
         off,
         {},
         CloseResult::Close(),
         {"group[1].alarmOutput: 6 -> 0", "alm[9].specialGroups: 3 -> 2"}},
        {"moving a function to another port releases nothing",
         0,
         outputPoint(kAlarmFunction, 1),
         [](GroupForm& f) { f.alarm = 7; },
         {},
         CloseResult::Close(),
         Join({{"group[1].alarmOutput: 6 -> 7"}, ForcedOnOff(7)})},
    });
}

TEST(GroupEditorOk, DatabaseChangedStaysAsItWasWhenNothingChanges) {
    // Both starting values are needed: OK must not set the flag when nothing changed, and must not
    // clear one set by earlier work.
    for (bool changedBefore : {false, true}) {
        Session s;
        s.db = Base();
        // With an output stored, OK still runs a claim. The test thus covers a claim that writes
        // the values already there.
        s.db.group[0].alarmOutput = 2;
        s.db.hardware[9] = HardwareSlot{};  // already the on/off slot the claim makes
        s.db.hardware[9].debounce = 2;
        s.DatabaseChanged = changedBefore;
        const Database before = s.db;
        GroupEditor e(0);
        GroupForm f = e.load(s);
        ScriptedPrompter p;
        EXPECT_TRUE(e.close(f, CloseKind::Ok, s, p).close);
        EXPECT_EQ(s.DatabaseChanged, changedBefore);
        // Compares all the bytes of the database, so it also catches a change in a field that the
        // listing leaves out.
        EXPECT_EQ(std::memcmp(&before, &s.db, sizeof before), 0);
    }
}

TEST(GroupEditorOk, ARefusedOkThenCancelKeepsThePointsUnboundAndAsksToDiscard) {
    Session s;
    s.db = Base();
    // Point 3 holds the output that the new alarm will take, so the OK below has something to
    // unbind before it fails.
    BindOutput(s.db, 3, 2);
    GroupEditor e(0);
    GroupForm f = e.load(s);
    // Makes the OK fail after the claim of the output has been carried out.
    f.ackCode = "12X";
    f.newAlarm = 2;
    {
        // Each close has its own prompter, so a prompt cannot be answered by the script of the
        // other step.
        ScriptedPrompter p{
            clearing("Output 2 is presently being used as a controlled output in Points.  Changing it "
                     "to the New Alarm Out function will remove it from Points - Proceed?",
                     Answer::Yes),
            error("Invalid digit found in the Ack code, use 0-9, *, #, A, B, C and D only.")};
        EXPECT_FALSE(e.close(f, CloseKind::Ok, s, p).close);
    }
    EXPECT_TRUE(s.DatabaseChanged) << "the unbinding is a change that must not be lost";
    {
        // The form still holds the bad code and the new output, so leaving asks as it would for
        // any edit.
        ScriptedPrompter p{ExpectedPrompt::discard(" this Group", Answer::Yes)};
        EXPECT_TRUE(e.close(f, CloseKind::Cancel, s, p).close);
    }
    // Discarding drops the form alone. What the refused OK took from the points is not given back.
    EXPECT_EQ(s.db.alm[2].pointType, kPointUnused);
    EXPECT_EQ(s.db.alm[2].isOutput, 0);
    EXPECT_EQ(NameText(s.db.alm[2].name), "PUMP");
    EXPECT_EQ(s.db.group[0].newAlarmOutput, 0) << "the group record was not stored";
}

TEST(GroupEditorOk, AStoredInputThatIsNotListedIsStoredAsNone) {
    RunGroupCases({{"input 2 analog",
                    0,
                    [](Database& db) {
                        // The analog input is not in the list, so the form shows OFF. OK stores
                        // that without a question, where Cancel would have asked about the same
                        // difference.
                        db.hardware[1].kind = kInputAnalogBit;
                        db.group[0].localAckInput = 2;
                    },
                    {},
                    {},
                    CloseResult::Close(),
                    {"group[1].localAckInput: 2 -> 0"}}});
}

namespace {

// The same shape as GroupCase but without a group number, since there is one general record.
struct GeneralCase {
    const char* what;
    std::function<void(Database&)> setup;
    std::function<void(GeneralForm&)> edit;
    std::vector<ExpectedPrompt> prompts;
    CloseResult result;
    std::vector<std::string> diff;
};

// Unless a case says otherwise the access code is set, so that OK does not ask about it.
void RunGeneralCases(const std::vector<GeneralCase>& cases, CloseKind kind = CloseKind::Ok) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.db = Base();
        // Set before setup runs, so a case can still overwrite it. This is the "99" that appears
        // as the old value in the differences of the access code.
        SetCode(s.db.gen.accessCode, "99");
        if (c.setup) c.setup(s.db);
        // Taken after the access code and setup, so neither shows up as a change made by the
        // editor.
        const Database before = s.db;
        GeneralEditor e;
        GeneralForm f = e.load(s);
        if (c.edit) c.edit(f);
        ScriptedPrompter p;
        for (const auto& x : c.prompts) p.expect(x);
        ExpectResult(e.close(f, kind, s, p), c.result);
        EXPECT_EQ(Diff(before, s.db), Sorted(c.diff));
        // As for the groups, a refused OK that has already forced a slot counts as a change.
        EXPECT_EQ(s.DatabaseChanged, !c.diff.empty());
    }
}

// Builds an edit that picks the ring and carrier detect outputs, with 0 for None.
auto RingCd(int ring, int cd) {
    return [ring, cd](GeneralForm& f) {
        f.ring = ring;
        f.modemCd = cd;
    };
}

const char* kRing = GeneralEditor::kRing;
const char* kModemCd = GeneralEditor::kModemCd;

}  // namespace

TEST(GeneralEditorLoad, ShowsTheRecordAndWhatIsOutOfRange) {
    Session s;
    s.db = Base();
    // A reference into the session: the later assignments change what the next load reads.
    GeneralRecord& g = s.db.gen;
    SetName(g.siteName, "PLANT 4");
    // The form holds a position in the list and not minutes. 120 is the fourth entry after OFF, 30
    // and 60, so position 3.
    g.tempAckTime = 120;
    g.securityLevel = 2;
    std::memcpy(g.accessCode, "1234567", 7);
    // The stored bytes stand for 1, 0, *, #, A, B and C; the eighth is dropped. The group editor
    // treats a full eight digits differently and opens that code empty.
    std::memcpy(g.shiftChangeCode, "1:;<=>?0", 8);  // eight stored: the first seven shown
    SetCode(g.modemEnableCode, "77");
    // Rings are stored from 1 and the list counts from 0, so 9 shows as position 8.
    g.ringsBeforeAnswer = 9;
    g.callProgress = 1;
    g.modemCdOutput = 8;
    g.ringOutput = 12;
    GeneralEditor e;
    const GeneralForm f = e.load(s);
    EXPECT_EQ(f.siteName, "PLANT 4");
    EXPECT_EQ(f.tempAck, 3);
    EXPECT_EQ(f.security, 2);
    EXPECT_EQ(f.accessCode, "1234567");
    EXPECT_EQ(f.shiftChangeCode, "10*#ABC");
    EXPECT_EQ(f.modemEnableCode, "77");
    EXPECT_EQ(f.rings, 8);
    EXPECT_TRUE(f.callProgress);
    EXPECT_EQ(f.modemCd, 8);
    EXPECT_EQ(f.ring, 0) << "output 12 shows None";

    // 1 to 9 fit the list. 0, 10 and 255 select nothing, which the form gives as -1.
    for (auto [stored, shown] : {std::pair{0, -1}, {255, -1}, {10, -1}, {1, 0}}) {
        g.ringsBeforeAnswer = uint8_t(stored);
        EXPECT_EQ(GeneralEditor().load(s).rings, shown) << stored;
    }
    // 45 is not one of the offered times and shows as OFF, unlike the rings, where a value outside
    // the list selects nothing.
    for (auto [stored, shown] : {std::pair{45, 0}, {240, 4}, {0, 0}}) {
        g.tempAckTime = uint8_t(stored);
        EXPECT_EQ(GeneralEditor().load(s).tempAck, shown) << stored;
    }
    // Levels 0 to 2 have a button; with 3 none is chosen.
    g.securityLevel = 3;
    EXPECT_EQ(GeneralEditor().load(s).security, -1);
    // 2 is not taken as on: the box stays unchecked.
    g.callProgress = 2;
    EXPECT_FALSE(GeneralEditor().load(s).callProgress);
    EXPECT_EQ(GeneralEditor::outputItems().front(), "None");
    EXPECT_EQ(GeneralEditor::tempAckItems(),
              (std::vector<std::string>{"OFF", "30 min", "60 min", "120 min", "240 min"}));
}

TEST(GeneralEditorClose, TheRingAndCarrierDetectClashBlocksEveryWayOut) {
    const ExpectedPrompt clash =
        error("Carrier Detect Output and Ring Output cannot be set to the same output");
    // The clash is tested before anything else, even on Cancel. The form has been edited, yet no
    // discard question comes, because the user must first part the two outputs.
    for (CloseKind kind : {CloseKind::Ok, CloseKind::Cancel, CloseKind::CloseBox}) {
        RunGeneralCases({{"ring 3 and modem CD 3", {}, RingCd(3, 3), {clash}, CloseResult::Stay(kRing), {}}},
                        kind);
    }
    // The same output for both is a clash just when it is a real one: None for both passes. The
    // ring slot is set to 80 steps, which is 2 seconds.
    RunGeneralCases({{"ring 3 alone",
                      {},
                      RingCd(3, 0),
                      {note("Output 3 will be changed from an on/off type to timed for ringing.")},
                      CloseResult::Close(),
                      Join({{"gen.ringOutput: 0 -> 3"}, ForcedTimed(3, 80)})},
                     {"both None", {}, RingCd(0, 0), {}, CloseResult::Close(), {}}});
    // Cancel asks when form and record differ, and a stored value that the form cannot show counts
    // as a difference. Closing the question keeps the dialog open.
    RunGeneralCases(
        {
            {"nothing changed", {}, {}, {}, CloseResult::Close(), {}},
            {"a change, discarded",
             {},
             [](GeneralForm& f) { f.siteName = "X"; },
             {ExpectedPrompt::discard(" General", Answer::Yes)},
             CloseResult::Close(),
             {}},
            {"a change, kept",
             {},
             [](GeneralForm& f) { f.rings = 3; },
             {ExpectedPrompt::discard(" General", Answer::No)},
             CloseResult::Stay(),
             {}},
            {"a stored ring output of 12 reads as None: a change",
             [](Database& db) { db.gen.ringOutput = 12; },
             {},
             {ExpectedPrompt::discard(" General", Answer::Cancel)},
             CloseResult::Stay(),
             {}},
        },
        CloseKind::Cancel);
    EXPECT_EQ(ExpectedPrompt::discard(" General", Answer::Yes).text,
              "All changes made to  General will be lost.\nProceed?");
}

TEST(GeneralEditorOk, RingAndCarrierDetectAgainstTheGroups) {
    // The ring is checked and claimed in full before the carrier detect is looked at. In the last
    // case output 3 has therefore been forced already when output 4 is refused, while the general
    // record stays as it was. The focus goes to whichever of the two failed.
    RunGeneralCases({
        {"ring on group 1's alarm output: two blanks before the dash",
         [](Database& db) { db.group[0].alarmOutput = 2; },
         RingCd(2, 0),
         {error("Conflict found! Output 2 is being used by Group 1 for Alarm Out  - both are not allowed.")},
         CloseResult::Stay(kRing),
         {}},
        {"ring on group 7's new alarm output",
         [](Database& db) { db.group[6].newAlarmOutput = 2; },
         RingCd(2, 0),
         {error(
             "Conflict found! Output 2 is being used by Group 7 for New Alarm Out  - both are not allowed.")},
         CloseResult::Stay(kRing),
         {}},
        {"ring on group 8's acknowledge output",
         [](Database& db) { db.group[7].ackOutput = 2; },
         RingCd(2, 0),
         {error("Conflict found! Output 2 is being used by Group 8 for Ack Out  - both are not allowed.")},
         CloseResult::Stay(kRing),
         {}},
        {"groups in order, each group's functions in order",
         [](Database& db) {
             // Group 2 has two functions on output 5 and group 5 one. Group 2's new alarm is
             // reported: here each group is gone through completely, in the order alarm, new
             // alarm, acknowledge, before the next. The group editor searches by function first.
             db.group[1].ackOutput = 5;
             db.group[1].newAlarmOutput = 5;
             db.group[4].alarmOutput = 5;
         },
         RingCd(0, 5),
         {error("Conflict found with CD output! Output 5 is being used by Group 2 for New Alarm Out  - both "
                "are not "
                "allowed.")},
         CloseResult::Stay(kModemCd),
         {}},
        {"the ring's slot is forced before the carrier detect is refused",
         [](Database& db) { db.group[0].ackOutput = 4; },
         RingCd(3, 4),
         {note("Output 3 will be changed from an on/off type to timed for ringing."),
          error(
              "Conflict found with CD output! Output 4 is being used by Group 1 for Ack Out  - both are not "
              "allowed.")},
         CloseResult::Stay(kModemCd),
         ForcedTimed(3, 80)},
    });
}

TEST(GeneralEditorOk, ClaimingTheOutputs) {
    // Changes the Base slot in place, so its debounce stays. With the flags cleared already, a
    // claim that keeps or alters the timer shows nothing else.
    auto timed = [](int output, uint16_t timer) {
        return [output, timer](Database& db) {
            db.hardware[7 + output].kind = 1;
            db.hardware[7 + output].flags = 0;
            db.hardware[7 + output].timer = timer;
        };
    };
    const std::string ringQuestion =
        "Output 6 is presently being used as a controlled output in Points.  Changing it to the Ring Out "
        "function "
        "will remove it from Points - Proceed?";
    // The carrier detect has its own name for the function in this question, so it cannot share
    // the text of the ring.
    const std::string cdQuestion =
        "Output 6 is presently being used as a controlled output in Points.  Changing it to the Modem "
        "Enable/Carrier Detect Out function will remove it from Points - Proceed?";
    // The two outputs treat a slot that is already timed differently. The ring sets 80 steps
    // whatever was there, so 400 becomes 80. The carrier detect keeps an existing time such as
    // 200, and sets 2400 only when it turns an on/off slot into a timed one. With a point on the
    // output, the question comes before the note about the type.
    RunGeneralCases({
        {"ring on a timed output of 10 seconds: no note, 80 steps",
         timed(1, 400),
         RingCd(1, 0),
         {},
         CloseResult::Close(),
         Join({{"gen.ringOutput: 0 -> 1"}, Slot(1, {"timer: 400 -> 80"})})},
        {"modem CD on an on/off output: the note, 2400 steps",
         {},
         RingCd(0, 6),
         {note("Output 6 will be changed from an on/off type to a timed type for Modem Enable/Carrier "
               "Detect.")},
         CloseResult::Close(),
         Join({{"gen.modemCdOutput: 0 -> 6"}, ForcedTimed(6, 2400)})},
        {"modem CD on a timed output of 5 seconds keeps 5 seconds",
         timed(6, 200),
         RingCd(0, 6),
         {},
         CloseResult::Close(),
         {"gen.modemCdOutput: 0 -> 6"}},
        {"ring point question, No",
         [](Database& db) { BindOutput(db, 2, 6); },
         RingCd(6, 0),
         {clearing(ringQuestion, Answer::No)},
         CloseResult::Stay(kRing),
         {}},
        {"modem CD point question, No",
         [](Database& db) { BindOutput(db, 2, 6); },
         RingCd(0, 6),
         {clearing(cdQuestion, Answer::No)},
         CloseResult::Stay(kModemCd),
         {}},
        {"modem CD point question, Yes",
         [](Database& db) { BindOutput(db, 2, 6); },
         RingCd(0, 6),
         {clearing(cdQuestion, Answer::Yes), note("Output 6 will be changed from an on/off type to a timed "
                                                  "type for Modem Enable/Carrier Detect.")},
         CloseResult::Close(),
         Join({{"gen.modemCdOutput: 0 -> 6"}, Unbound(2, 6), ForcedTimed(6, 2400)})},
    });
}

TEST(GeneralEditorOk, CodesAndTheEmptyAccessCode) {
    // The arguments are in the order in which OK checks the codes: shift change, modem enable,
    // access.
    auto codes = [](const char* shift, const char* modem, const char* access) {
        return [=](GeneralForm& f) {
            f.shiftChangeCode = shift;
            f.modemEnableCode = modem;
            f.accessCode = access;
        };
    };
    // Levels are stored from 0, so level(1) is what the user sees as Level 2.
    auto level = [](int l) { return [l](Database& db) { db.gen.securityLevel = uint8_t(l); }; };
    // Level 1 warns that anyone can get in; the higher levels warn that nobody can. Each case
    // picks the text that fits its stored level.
    const std::string anyone =
        "ANYONE can remotely program the unit if the Access code is empty.\nDo you want to "
        "change this?";
    const std::string remote =
        "Remote programming will not be available without an Access code.\nDo you want to "
        "change this?";
    // The empty code question asks whether to change it, so No lets the OK go on and Yes returns
    // to the field. Closing it also returns. This is the reverse of the questions about points,
    // where No is what stops the OK. An invalid code is refused before the question about an empty
    // one can come.
    RunGeneralCases({
        {"all three invalid: the shift change code first",
         {},
         codes("X", "Y", "Z"),
         {error("Invalid digit found in the Shift Change code, use 0-9, *, #, A, B, C and D only.")},
         CloseResult::Refuse(GeneralEditor::kShiftChangeCode),
         {}},
        {"then the modem enable code",
         {},
         codes("1", "1!", "Z"),
         {error("Invalid digit found in the Modem Enable code, use 0-9, *, #, A, B, C and D only.")},
         CloseResult::Refuse(GeneralEditor::kModemEnableCode),
         {}},
        {"then the access code",
         {},
         codes("", "", "12E"),
         {error("Invalid digit found in the Access code, use 0-9, *, #, A, B, C and D only.")},
         CloseResult::Refuse(GeneralEditor::kAccessCode),
         {}},
        {"empty with Level 1, No: stored",
         {},
         codes("", "", ""),
         {question(anyone, Answer::No)},
         CloseResult::Close(),
         {"gen.accessCode: \"99\" -> \"\"", "gen.accessCode.stored: \"99\" -> \"\""}},
        {"empty with Level 1, Yes: back to the access code",
         {},
         codes("", "", ""),
         {question(anyone, Answer::Yes)},
         CloseResult::Refuse(GeneralEditor::kAccessCode),
         {}},
        {"empty with Level 2, question closed: back too",
         level(1),
         codes("", "", ""),
         {question(remote, Answer::Cancel)},
         CloseResult::Refuse(GeneralEditor::kAccessCode),
         {}},
        {"empty with Level 3",
         level(2),
         codes("", "", ""),
         {question(remote, Answer::No)},
         CloseResult::Close(),
         {"gen.accessCode: \"99\" -> \"\"", "gen.accessCode.stored: \"99\" -> \"\""}},
        {"codes are stored in their stored form",
         {},
         codes("*0", "d", "#1"),
         {},
         CloseResult::Close(),
         {"gen.shiftChangeCode: \"\" -> \"*0\"", "gen.shiftChangeCode.stored: \"\" -> \";:\"",
          "gen.modemEnableCode: \"\" -> \"D\"", "gen.modemEnableCode.stored: \"\" -> \"0\"",
          "gen.accessCode: \"99\" -> \"#1\"", "gen.accessCode.stored: \"99\" -> \"<1\""}},
    });
}

TEST(GeneralEditorOk, WhatTheListsAndBoxesStore) {
    // Nothing selected in the rings list is -1, and OK stores position + 1, so 0 stays 0 and 255
    // becomes 0. An unknown security level is not written back at all. A code is written over
    // seven bytes: "5" and six zeros replace the first seven, and the eighth keeps its old '8'.
    RunGeneralCases({
        {"no change, rings 0 stays 0",
         [](Database& db) { db.gen.ringsBeforeAnswer = 0; },
         {},
         {},
         CloseResult::Close(),
         {}},
        {"rings 255 shows nothing and stores 0",
         [](Database& db) { db.gen.ringsBeforeAnswer = 255; },
         {},
         {},
         CloseResult::Close(),
         {"gen.ringsBeforeAnswer: 255 -> 0"}},
        {"a stored ring output of 12 is stored as 0",
         [](Database& db) { db.gen.ringOutput = 12; },
         {},
         {},
         CloseResult::Close(),
         {"gen.ringOutput: 12 -> 0"}},
        {"temporary ack 45 is stored as 0",
         [](Database& db) { db.gen.tempAckTime = 45; },
         {},
         {},
         CloseResult::Close(),
         {"gen.tempAckTime: 45 -> 0"}},
        {"a security level none of the buttons shows is kept",
         [](Database& db) { db.gen.securityLevel = 7; },
         {},
         {},
         CloseResult::Close(),
         {}},
        {"everything else",
         {},
         [](GeneralForm& f) {
             f.siteName = "DEPOT";
             // Position 4 in the list is stored as its 240 minutes.
             f.tempAck = 4;
             f.security = 1;
             // Position 2 is stored as 3 rings, one up from the 2 that Base has.
             f.rings = 2;
             f.callProgress = true;
         },
         {},
         CloseResult::Close(),
         {"gen.siteName: \"                \" -> \"DEPOT           \"", "gen.tempAckTime: 0 -> 240",
          "gen.securityLevel: 0 -> 1", "gen.ringsBeforeAnswer: 2 -> 3", "gen.callProgress: 0 -> 1"}},
        {"an eighth stored code byte stays",
         [](Database& db) { std::memcpy(db.gen.modemEnableCode, "12345678", 8); },
         [](GeneralForm& f) { f.modemEnableCode = "5"; },
         {},
         CloseResult::Close(),
         {"gen.modemEnableCode: \"12345678\" -> \"5\"",
          "gen.modemEnableCode.stored: \"12345678\" -> "
          "\"5\\x00\\x00\\x00\\x00\\x00\\x008\""}},
    });
}

TEST(GeneralEditorOk, DatabaseChangedStaysAsItWasWhenNothingChanges) {
    // Run with the flag both clear and set, so neither a needless setting nor a needless clearing
    // can pass.
    for (bool changedBefore : {false, true}) {
        Session s;
        s.db = Base();
        // An empty access code would bring a question, and this script expects no prompt.
        SetCode(s.db.gen.accessCode, "1");
        // A stored output makes OK go through a claim, which must leave the slot's timer alone.
        s.db.gen.modemCdOutput = 6;
        s.db.hardware[13].kind = 1;  // timed: the claim keeps it
        s.DatabaseChanged = changedBefore;
        GeneralEditor e;
        GeneralForm f = e.load(s);
        ScriptedPrompter p;
        EXPECT_TRUE(e.close(f, CloseKind::Ok, s, p).close);
        EXPECT_EQ(s.DatabaseChanged, changedBefore);
    }
}

TEST(GeneralEditorCallProgress, WarnsForADialDirectlyBeforeAnAnswer) {
    // The end of the message is the same for each case; the list of directories goes between head
    // and tail.
    const std::string tail =
        "\nUsing Call Progress and ANSWER duplicates the requirement for a response by the called party."
        "\nUse the What's This help for Call Progress to get a full explanation.";
    const std::string head = "The ANSWER command appears immediately after a Dial command in ";
    // Each text is in stored form, where P starts a dial with its digits, M is the answer command
    // and '&' ends a line. A warning needs the two side by side in one line: "P1NM&" has a command
    // between them and "P1&M&" a line end, so both stay silent, while in "P1P2M&" the second dial
    // counts.
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> dirs;  // directory, stored form
        std::string list;                               // "" for no warning
    } cases[] = {
        {"DIAL then ANSWER on two lines: once", {{0, "P1234567M&P7654321M&"}}, "Directory A"},
        {"three directories", {{0, "P1M&"}, {1, "N&P2M&"}, {3, "P33M&"}}, "Directories A, B and D."},
        {"two directories", {{1, "P1M&"}, {3, "P2M&"}}, "Directories B and D."},
        {"DIAL, ALERT, ANSWER", {{0, "P1NM&"}}, ""},
        {"DIAL, DIAL, ANSWER", {{2, "P1P2M&"}}, "Directory C"},
        {"the DIAL on one line, the ANSWER on the next", {{0, "P1&M&"}}, ""},
        {"ANSWER first", {{0, "MP1&"}}, ""},
        {"an empty directory", {{0, "&"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Database db = Base();
        // Copies the terminator too, so the directory's text ends where the case ends it.
        for (auto [d, text] : c.dirs) std::strcpy(db.dir[d].data, text);
        const Database before = db;
        GeneralEditor e;
        ScriptedPrompter p;
        // One directory is named without a full stop; several are joined with commas and "and" and
        // end in one. A directory with several matches is named once.
        if (!c.list.empty()) p.expect(warning(head + c.list + tail));
        e.progressChanged(true, db, p);
        // An empty script: a prompt on unchecking would have no entry to answer it.
        ScriptedPrompter none;
        e.progressChanged(false, db, none);  // unchecking says nothing
        EXPECT_EQ(std::memcmp(&before, &db, sizeof db), 0) << "the warning changes nothing";
    }
}

TEST(GroupRecordLines, OneLinePerRecordOneToEight) {
    Database db = Base();
    GroupRecord& g = db.group[1];
    // The quotes inside the name must come out escaped, or the end of the quoted field could not
    // be told.
    SetName(g.name, "EAST \"GATE\"");
    SetCode(g.ackCode, "1A0#");
    g.enabled = 1;
    // Shift directories print as letters from A for 0, so 1 is B. The 9 set below has no letter
    // and is printed as a number.
    g.shiftDir[0] = 1;
    g.shiftDir[3] = 9;
    g.alarmOutput = 3;
    g.localAckInput = 2;
    const auto lines = GroupRecordLines(db);
    // Fatal on a mismatch, because lines[1] and lines[7] are read below.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(
        lines[1],
        "group 2 name=\"EAST \\\"GATE\\\"\" enabled=1 ackCode=\"1A0#\" interrogateCode=\"\" shortTimer=4 "
        "shortCycles=5 longTimer=30 shifts=B,A,A,9 autoAck=0 ackRequest=0 alarmOutput=3 newAlarmOutput=0 "
        "ackOutput=0 localAckInput=2");
    // The first 19 characters reach into the third field, enough to show the record number and
    // that an all-blank name prints as empty.
    EXPECT_EQ(lines[7].substr(0, 19), "group 8 name=\"\" ena");
}
