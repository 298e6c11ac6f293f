// The points window's core and its dialogs: the list lines with their repairs and the
// acknowledge-input realignment, the port list and the order of the port-choice steps, every
// dialog's checks and stores, the Edit Line loop, and closing the window.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "database/defaults.h"
#include "database/encodings.h"
#include "database/point_types.h"
#include "editors/points/points_editor.h"
#include "fixtures/points/points_layout.h"
#include "support/scripted_prompter.h"

using namespace mt6;
using mt6::fixture::Bind;
using mt6::fixture::Layout;
using mt6::test::ExpectedPrompt;
using mt6::test::ScriptedPrompter;

namespace {

ExpectedPrompt error(std::string text) {
    return {"Error", std::move(text), Buttons::Ok, Icon::Stop};
}
// Marked ports are refused with the warning title and icon, whereas wrong codes and outputs in use
// by a group give an error. A mix-up here would make a case expect the wrong prompt.
ExpectedPrompt warning(std::string text) {
    return {"Warning", std::move(text), Buttons::Ok, Icon::Exclamation};
}
ExpectedPrompt question(std::string text, Answer a) {
    return {"Warning", std::move(text), Buttons::YesNo, Icon::Exclamation, a};
}
// Unlike the other yes-or-no questions this one has No as its default button, since a Yes clears
// the point.
ExpectedPrompt changePort(Answer a = Answer::Yes) {
    return {"Warning", "Changing the port will delete existing settings - Continue?", Buttons::YesNoDefaultNo,
            Icon::Exclamation, a};
}
const char* const kMarkedInput =
    "This input is being used for a special function and cannot be used as a point.";
const char* const kMarkedOutput =
    "This output is being used for a special function and cannot be used as a point.";

// A points window core opened on a database, and a dialog on one of its points.
struct Bench {
    // The editor is opened on the session's own database, not on the caller's, so tests look for
    // repairs and saves in s.db and for pending edits in e.copies and e.edit.
    Session s;
    PointsEditor e;
    explicit Bench(const Database& db) {
        s.db = db;
        e.open(s.db);
    }
    // Edit Line's first round on point n.
    PointDialogCore edit(int n) {
        // The order matters: selected is zero-based and must be set before beginEdit takes that
        // point's edit copy and backup, and beginRound then chooses the dialog. The dialog works
        // on the bench's editor and database, so the bench must outlive it.
        e.selected = n - 1;
        e.beginEdit();
        const PointDialogKind kind = e.beginRound();
        return PointDialogCore(kind, e.context(), s.db);
    }
    // Points follow the heading lines, so point n is found n - 1 rows after kFirstRow.
    std::string line(int n) const { return e.lines(s.db)[std::size_t(PointsEditor::kFirstRow + n - 1)].text; }
};

}  // namespace

// ---- the list -----------------------------------------------------------------------------

TEST(PointsLines, AcknowledgeInputPointsNameTheirGroups) {
    struct Case {
        std::vector<int> groups;  // 1-based groups whose local acknowledge input is input 8
        const char* tail;
    } cases[] = {
        {{1}, ", Ack: Group 1"},
        {{1, 2, 3}, ", Ack: Groups 1, 2 and 3"},
        {{2, 5}, ", Ack: Groups 2 and 5"},
        {{1, 2, 3, 4, 5, 6}, ", Ack: All Groups "},
        {{1, 2, 3, 4, 5, 6, 7}, ", Ack: Groups 1, 2, 3, 4, 5, 6 and 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        Database db = Layout();
        // The layout gives group 1 input 8 for its acknowledge. Clearing that first leaves the
        // case's own list to decide who uses the input.
        db.group[0].localAckInput = 0;
        uint8_t mask = 0;
        for (int g : c.groups) {
            db.group[g - 1].localAckInput = 8;
            mask |= uint8_t(1u << (g - 1));
        }
        Bind(db, 3, 7, "Ack Button", 0x02);
        Bench b(db);
        EXPECT_EQ(b.line(3),
                  std::string("  3  ON Ack Button       DIGITAL     I/P 8  1  Normal: High") + c.tail);
        // Opening has turned the copy into an acknowledge-input point: its own group 2 is dropped
        // and the acknowledging groups are kept as a bit mask instead.
        const PointRecord& p = b.e.copies[2];
        EXPECT_EQ(p.specialFunction, kSpecialAckInput);
        EXPECT_EQ(p.specialGroups, mask);
        EXPECT_EQ(p.groupMask, 0) << "shown as group 1";
        EXPECT_EQ(b.s.db.alm[2].specialFunction, 0) << "only the working copy is marked";
    }
}

TEST(PointsLines, EveryTypeWithItsDetails) {
    Database db = Layout();
    db.hardware[5].resetMask = 0x40;  // input 6 resets the totalizer on input 7
    // Group masks are listed as group numbers: 0x04 is group 3, 0x80 is group 8 and 0x40 is group
    // 7.
    Bind(db, 1, 5, "Door", 0x04);
    Bind(db, 2, 1, "Pump", 0x80, false);
    db.hardware[1].timer = 0;  // listed as 1 minute, and its minutes bit set
    db.hardware[1].flags = 0;
    Bind(db, 3, 2, "", 0x03);
    // The kind byte holds the input type together with edge and polarity bits. With both bits set
    // the line reads "Both changes", so the polarity does not show.
    db.hardware[2].kind = InputTotalizer | kInputBothEdgesBit | kInputPolarityBit;
    Bind(db, 4, 3, "Hours", 0x40);
    Bind(db, 5, 4, "Level");
    // The setpoints are scaled integers, so two places turn -5 into -00.05 and 1234 into +12.34.
    db.alm[4].decimalPlace = 2;
    db.alm[4].lowSetpoint = -5;
    db.alm[4].highSetpoint = 1234;
    Bind(db, 10, 8, "Siren");
    SetCode(db.alm[9].code, "12*#");
    Bind(db, 11, 14, "Horn");
    SetCode(db.alm[10].offCode, "0");
    Bind(db, 12, 15);
    SetCode(db.alm[11].code, "A");
    SetCode(db.alm[11].offCode, "B");
    Bind(db, 13, 9, "Valve");
    db.hardware[9].timer = 0;
    db.hardware[9].flags = 0;
    Bind(db, 14, 11);
    SetCode(db.alm[13].code, "7");
    Bind(db, 15, 15);
    SetCode(db.alm[14].offCode, "D");
    // Copied as raw bytes to get a zero inside the name, which a plain string would end at.
    std::memcpy(db.alm[15].name, "Ab\0d", 4);  // the unused point's name goes with the repair
    db.alm[16].pointType = 0x55;               // outside the table
    SetName(db.alm[16].name, "Ghost");
    Bind(db, 18, 6);
    // Bind sets up a valid point first, and the port is spoilt afterwards, so the port alone
    // causes the repair.
    db.alm[17].port = 9;  // no such port
    Bind(db, 19, 5);
    // On a point in use, a zero byte within the name is shown as a blank and the rest of the name
    // is kept.
    std::memcpy(db.alm[18].name, "Gap\0Name", 8);

    // The repairs are made when the editor opens, so the database has to be complete before this
    // line.
    Bench b(db);
    const std::vector<std::pair<int, std::string>> want = {
        {1, "  1  ON Door             DIGITAL     I/P 6  3  Normal: High, Hardware totalizer reset"},
        {2, "  2 OFF Pump             WATCHDOG    I/P 2  8  Restart: Low to High, Timer: 1 min "},
        {3, "  3  ON                  TOTALIZER   I/P 3  1  Restart: Both changes "},
        {4, "  4  ON Hours            INTERVAL    I/P 4  7  Timer resolution: seconds"},
        {5, "  5  ON Level            ANALOG      I/P 5  1  Low setpoint: -00.05, High setpoint: +12.34"},
        {10, " 10  ON Siren            ON/OFF OUT  O/P 1  1  On: 12*#, No Off Code "},
        {11, " 11  ON Horn             ON/OFF OUT  O/P 7  1  No On Code, Off: 0"},
        {12, " 12  ON                  TIMER OUT   O/P 8  1  Time: 5.000 sec, On: A, Off: B"},
        {13, " 13  ON Valve            TIMER OUT   O/P 2  1  Time: 1 min, No control codes"},
        {14, " 14  ON                  ON/OFF OUT  O/P 4  1  On: 7, No Off Code "},
        {15, " 15  ON                  TIMER OUT   O/P 8  1  Time: 5.000 sec, Off: D"},
        {16, " 16 OFF                  UNUSED     "},
        {17, " 17 OFF                  UNUSED     "},
        {18, " 18 OFF                  UNUSED     "},
        {19, " 19  ON Gap Name         DIGITAL     I/P 6  1  Normal: High, Hardware totalizer reset"},
        {20, " 20 OFF                  UNUSED     "},
    };
    for (const auto& [n, text] : want) EXPECT_EQ(b.line(n), text) << "point " << n;
    // Point repairs go into the working copies, but timer repairs go straight into the session's
    // hardware records. Neither sets the changed flag.
    EXPECT_EQ(b.e.copies[16].pointType, kPointUnused) << "an invalid type is set to 0";
    EXPECT_EQ(b.e.copies[17].port, 0) << "a point on a port above 8 becomes the unused point";
    EXPECT_TRUE(b.s.db.hardware[1].flags & kFlagTimerMinutes) << "the watchdog timer of 0 is in minutes now";
    EXPECT_TRUE(b.s.db.hardware[9].flags & kFlagTimerMinutes) << "so is the timed output's";
    EXPECT_FALSE(b.s.DatabaseChanged);

    const auto lines = b.e.lines(b.s.db);
    EXPECT_EQ(lines[0].text, " NO.    POINT NAME       TYPE        PORT  GRP");
    EXPECT_FALSE(lines[0].selectable);
    EXPECT_FALSE(lines[1].selectable);
    // Two heading lines and 30 points.
    ASSERT_EQ(lines.size(), 32u);
    // A point's first colour span follows its ON or OFF state: point 1 is enabled and point 2 is
    // not.
    EXPECT_EQ(lines[2].spans.front(), (ColourSpan{4, 4, kPointOnColour}));
    EXPECT_EQ(lines[3].spans.front(), (ColourSpan{4, 4, kPointOffColour}));
}

// The special bytes are derived data: opening clears them in the session as well as in the copies,
// and saving works them out again.
TEST(PointsEditor, OpeningZeroesTheSpecialFunctionBytesAndFindsTheTotalizerResets) {
    Database db = Layout();
    Bind(db, 10, 9);
    db.alm[9].specialFunction = kSpecialAlarmOutput;
    db.alm[9].specialGroups = 0x02;
    // Input 2 is a watchdog, so its mask leaves entry 1 false. Entry 0 is true because the
    // layout's digital input 1 carries a reset mask.
    db.hardware[1].resetMask = 0x04;  // a watchdog's mask does not count
    Bench b(db);
    EXPECT_EQ(b.s.db.alm[9].specialFunction, 0);
    EXPECT_EQ(b.s.db.alm[9].specialGroups, 0);
    EXPECT_EQ(b.e.copies[9].specialFunction, 0);
    EXPECT_EQ(b.e.totalizerReset,
              (std::array<bool, 8>{true, false, false, false, false, false, false, false}));
}

// ---- the port list -------------------------------------------------------------------------

TEST(PortList, SeventeenLinesWithTheMarkersEachDialogShows) {
    Database db = Layout();
    // The list falls back to digital for an unknown kind instead of leaving the type blank.
    db.hardware[6].kind = 0x0C;   // an unknown input type is listed as digital
    // A port with two uses shows both markers, the group's before the general one.
    db.group[2].alarmOutput = 5;  // output 5 is the ring output too
    // The marker set comes from the dialog kind's rules. The lines themselves are the same for
    // each kind, which keeps line numbers interchangeable between dialogs.
    const std::vector<std::string> all = PortLines(db, RulesOf(PointDialogKind::NewPoint).shown);
    const std::vector<std::string> want = {
        "I/P 1 DIGITAL   >RES<",
        "I/P 2 WATCHDOG  ",
        "I/P 3 TOTALIZER ",
        "I/P 4 INTERVAL  ",
        "I/P 5 ANALOG    ",
        "I/P 6 DIGITAL   ",
        "I/P 7 DIGITAL   ",
        "I/P 8 DIGITAL   >ACK<",
        "O/P 1 ON/OFF    ",
        "O/P 2 TIMED     <ALM>",
        "O/P 3 ON/OFF    <NEW>",
        "O/P 4 ON/OFF    <ACK>",
        "O/P 5 TIMED     <ALM><RING>",
        "O/P 6 ON/OFF    <CD>",
        "O/P 7 ON/OFF    ",
        "O/P 8 TIMED     ",
        "UNUSED",
    };
    EXPECT_EQ(all, want);
    for (auto kind :
         {PointDialogKind::Digital, PointDialogKind::Wdog, PointDialogKind::Output, PointDialogKind::Analog})
        EXPECT_EQ(PortLines(db, RulesOf(kind).shown), want);
    // These two kinds show the reset and alarm markers but leave out the ring and carrier detect
    // ones.
    for (auto kind : {PointDialogKind::Interval, PointDialogKind::Total}) {
        const auto lines = PortLines(db, RulesOf(kind).shown);
        EXPECT_EQ(lines[12], "O/P 5 TIMED     <ALM>");
        EXPECT_EQ(lines[13], "O/P 6 ON/OFF    ");
        EXPECT_EQ(lines[0], "I/P 1 DIGITAL   >RES<");
    }
    // Here it is the reset marker that is left out, while acknowledge and carrier detect stay.
    // Input 1 therefore looks free in this list although it resets a totalizer.
    const auto special = PortLines(db, RulesOf(PointDialogKind::Special).shown);
    EXPECT_EQ(special[0], "I/P 1 DIGITAL   ");
    EXPECT_EQ(special[7], "I/P 8 DIGITAL   >ACK<");
    EXPECT_EQ(special[13], "O/P 6 ON/OFF    <CD>");
}

TEST(PortList, TheLineOfAPointAndTheBindingOfALine) {
    Database db = Layout();
    Bind(db, 1, 10);
    EXPECT_EQ(db.alm[0].isOutput, 1);
    EXPECT_EQ(db.alm[0].port, 2) << "output 3";
    EXPECT_EQ(db.alm[0].pointType, kPointOnOffOut);
    EXPECT_EQ(PortLineOf(db.alm[0]), 10);
    EXPECT_EQ(PortLineOf(db.alm[1]), kUnusedLine);
    // An unused binding has the port and direction of input 1, so the point type has to be looked
    // at first to tell the two apart.
    const PortBinding unused = BindingOfLine(db, kUnusedLine);
    EXPECT_EQ(unused.pointType, kPointUnused);
    EXPECT_EQ(unused.port, 0);
    EXPECT_EQ(unused.isOutput, 0);
    // The type comes from the hardware set up on the slot: input 5 is analog and output 8 is
    // timed.
    EXPECT_EQ(BindingOfLine(db, 4).pointType, kPointAnalog);
    EXPECT_EQ(BindingOfLine(db, 15).pointType, kPointTimerOut);
}

// A digital input marked ">RES<" is refused before the totalizer question where marked lines
// are refused, and reaches the question in the interval, totalizer and acknowledge-input
// dialogs (whose lists may not even show the marker).
TEST(PortChoice, TheStepsRunInTheirOrder) {
    const std::string reset = "Input 1 is also used as a totalizer reset - Proceed?";
    struct Case {
        int point;  // bound to a port that the dialog's kind comes from
        int from;   // its line
        std::vector<ExpectedPrompt> prompts;
        bool moves;
    } cases[] = {
        {1, 5, {warning(kMarkedInput)}, false},                      // digital
        {2, 1, {warning(kMarkedInput)}, false},                      // watchdog
        {3, 6, {changePort(), question(reset, Answer::Yes)}, true},  // interval
        {4, 2, {changePort(), question(reset, Answer::Yes)}, true},  // totalizer
        {8, 7, {changePort(), question(reset, Answer::Yes)}, true},  // acknowledge input
        {5, 4, {warning(kMarkedInput)}, false},                      // analog
        {10, 8, {changePort()}, true},                               // output: no input check
        {3, 6, {changePort(), question(reset, Answer::No)}, false},  // No keeps the port
        {4, 2, {changePort(Answer::No)}, false},                     // No before the reset
        {3, 6, {changePort(Answer::Cancel)}, false},                 // closed: backing out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        Database db = Layout();
        Bind(db, c.point, c.from, "Named", 0x02);
        Bench b(db);
        auto d = b.edit(c.point);
        PointForm f = d.load();
        ScriptedPrompter p;
        for (const auto& e : c.prompts) p.expect(e);
        // True means that the point has moved. After a refusal or a No the form goes back to the
        // old line, so the dialog shows the port the point really has.
        EXPECT_EQ(d.choosePort(f, 0, p), c.moves);
        EXPECT_EQ(f.port, c.moves ? 0 : c.from);
        EXPECT_EQ(b.e.edit.port, c.moves ? 0 : b.s.db.alm[c.point - 1].port);
        if (!c.moves) {
            // A byte comparison catches a change to fields that the test does not name.
            EXPECT_EQ(std::memcmp(&b.e.edit, &b.e.backup, sizeof(PointRecord)), 0)
                << "the point is unchanged";
        }
    }
    // The new-point dialog refuses the marked input on OK.
    Bench b(Layout());
    // Point 20 is not bound to a port, so it gets the new-point dialog, which checks the chosen
    // line when OK closes it and not at the moment of choice.
    auto d = b.edit(20);
    EXPECT_EQ(d.kind(), PointDialogKind::NewPoint);
    PointForm f = d.load();
    f.port = 0;
    ScriptedPrompter p{warning(kMarkedInput)};
    const CloseResult r = d.close(f, CloseKind::Ok, b.s, p);
    EXPECT_FALSE(r.close);
    EXPECT_EQ(r.focus, PointDialogCore::kPort);
    // A refused choice is put back to the unused line, so a second OK would not meet the same
    // refusal.
    EXPECT_EQ(f.port, kUnusedLine);
}

TEST(PortChoice, GroupAndGeneralOutputsAreRefusedToOutputPoints) {
    const std::string tail = " special function.  This output is not available as a general purpose output.";
    const std::string alarm = "One of the Groups is using this output for the Alarm Present" + tail;
    const std::string ack = "One of the Groups is using this output for the Acknowledge Out" + tail;
    const std::string cd = "The General section is using this output for the Carrier Detect Out" + tail;
    struct Case {
        int line;
        std::function<void(Database&)> tweak;
        std::string text;  // empty: free, only the question
    } cases[] = {
        {9, {}, alarm},
        {10, {}, "One of the Groups is using this output for the New Alarm Out" + tail},
        {11, {}, ack},
        {12, {}, "The General section is using this output for the Ring Out" + tail},
        {13, {}, cd},
        {14, {}, ""},
        // Group by group, each with its alarm, new-alarm and acknowledge output.
        {11, [](Database& db) { db.group[1].alarmOutput = 4; }, ack},
        // The groups before the general record, its carrier detect before its ring output.
        {12, [](Database& db) { db.group[5].alarmOutput = 5; }, alarm},
        {13, [](Database& db) { db.gen.ringOutput = 6; }, cd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Database db = Layout();
        // The change must come before the bench copies the database into its session.
        if (c.tweak) c.tweak(db);
        Bind(db, 10, 8, "Siren");
        Bench b(db);
        auto d = b.edit(10);
        PointForm f = d.load();
        ScriptedPrompter p;
        // An output in use is refused before the change question is asked, so a case expects one
        // prompt or the other.
        if (!c.text.empty())
            p.expect(error(c.text));
        else
            p.expect(changePort(Answer::Yes));
        EXPECT_EQ(d.choosePort(f, c.line, p), c.text.empty());
        EXPECT_EQ(f.port, c.text.empty() ? c.line : 8);
    }
    // Groups 1 to 6 only; the marker of a seventh group's output does not refuse it.
    Database db = Layout();
    // Group 7 is outside the refusal check, so choosing its output leads to the ordinary change
    // question. The port list still marks it.
    db.group[6].alarmOutput = 7;
    Bind(db, 10, 8);
    Bench b(db);
    auto d = b.edit(10);
    PointForm f = d.load();
    EXPECT_EQ(f.ports[14], "O/P 7 ON/OFF    <ALM>");
    ScriptedPrompter p{changePort(Answer::No)};
    EXPECT_FALSE(d.choosePort(f, 14, p));
}

TEST(PortChoice, AnInputAnotherPointAcknowledgesWithIsRefused) {
    Database db = Layout();
    Bind(db, 8, 7, "Ack");  // point 8 is group 1's acknowledge input
    Bind(db, 3, 6);         // an interval point, whose list refuses no marker
    Bench b(db);
    auto d = b.edit(3);
    PointForm f = d.load();
    // The question comes first here and the refusal after the Yes, so agreeing to the change does
    // not yet move the point.
    ScriptedPrompter p{
        changePort(),
        error("Point 8 is using this input for the Acknowledge Input function - select a different I/O")};
    EXPECT_FALSE(d.choosePort(f, 7, p));
    EXPECT_EQ(f.port, 6);
}

TEST(PortChoice, TheTypeFollowsTheSlotAndTheMoveClearsThePoint) {
    // Digital, watchdog, analog and output dialogs report a type change through changedType. The
    // others leave it false even when the type differs, and endRound compares the types itself.
    struct Case {
        int point, from, to;
        uint8_t type;
        bool changedType;
        uint8_t disabled;
        bool offCodeCleared;
    } cases[] = {
        {1, 5, 4, kPointAnalog, true, 1, false},     // digital
        {2, 1, 3, kPointInterval, true, 1, false},   // watchdog
        {3, 6, 3, kPointInterval, false, 0, false},  // interval to interval
        {3, 6, 5, kPointDigital, false, 0, false},   // interval to digital: the loop sees the type
        {4, 2, 8, kPointOnOffOut, false, 1, false},  // totalizer
        {8, 7, 16, kPointUnused, false, 1, false},   // acknowledge input to unused
        {10, 8, 14, kPointOnOffOut, true, 0, true},  // output, same type: still runs again
        {10, 8, 15, kPointTimerOut, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point << " to " << c.to);
        Database db = Layout();
        // The point starts enabled, named, latched, in group 3 and with both codes, so that each
        // cleared field shows.
        Bind(db, c.point, c.from, "Named", 0x04, true);
        db.alm[c.point - 1].latched = 1;
        SetCode(db.alm[c.point - 1].code, "12");
        SetCode(db.alm[c.point - 1].offCode, "34");
        Bench b(db);
        auto d = b.edit(c.point);
        PointForm f = d.load();
        ScriptedPrompter p{changePort()};
        EXPECT_TRUE(d.choosePort(f, c.to, p));
        EXPECT_TRUE(d.portChanged());
        const PointRecord& r = b.e.edit;
        EXPECT_EQ(r.pointType, c.type);
        EXPECT_EQ(PortLineOf(r), c.to);
        EXPECT_EQ(b.e.changedType, c.changedType);
        // Whether the moved point ends up disabled depends on the dialog it was moved from:
        // interval and output points stay enabled, the others are switched off.
        EXPECT_EQ(r.disabled, c.disabled);
        EXPECT_EQ(r.latched, 0);
        EXPECT_EQ(r.groupMask, 0);
        EXPECT_EQ(NameText(r.name), "");
        // A cleared name is filled with blanks, not zeroes. NameText reads empty here, so the raw
        // byte is checked.
        EXPECT_EQ(r.name[15], ' ');
        EXPECT_EQ(r.code[0], 0);
        // The off code is cleared only when the move is made from the output dialog. The other
        // dialogs leave it in the record.
        EXPECT_EQ(CodeText(r.offCode), c.offCodeCleared ? "" : "34");
        ScriptedPrompter none;
        // Cancel does not take a move back. The type stays the new one because the question before
        // the move was the place to refuse it.
        EXPECT_TRUE(d.close(f, CloseKind::Cancel, b.s, none).close)
            << "a moved point closes without questions";
        EXPECT_EQ(r.pointType, c.type);
    }
}

// ---- Edit Line -----------------------------------------------------------------------------

TEST(PointsEditLine, UnusedAfterYesOffersTheNewPointDialog) {
    Database db = Layout();
    Bind(db, 1, 5, "Door");
    Bench b(db);
    auto d = b.edit(1);
    EXPECT_EQ(d.kind(), PointDialogKind::Digital);
    PointForm f = d.load();
    ScriptedPrompter p{changePort()};
    ASSERT_TRUE(d.choosePort(f, kUnusedLine, p));
    // endRound writes the edit copy back to the working copies and returns true when another
    // dialog should follow. The type is now unused, so that is the new-point dialog.
    EXPECT_TRUE(b.e.endRound());
    EXPECT_EQ(b.e.beginRound(), PointDialogKind::NewPoint);
    EXPECT_EQ(b.e.copies[0].pointType, kPointUnused);
    EXPECT_EQ(b.line(1), "  1 OFF                  UNUSED     ");

    // The new-point dialog binds it to input 7: a digital point, disabled, no name.
    PointDialogCore n(PointDialogKind::NewPoint, b.e.context(), b.s.db);
    PointForm nf = n.load();
    EXPECT_EQ(nf.caption, "SELECT A NEW INPUT OR OUTPUT PORT");
    EXPECT_EQ(nf.port, kUnusedLine);
    nf.port = 6;
    ScriptedPrompter none;
    EXPECT_TRUE(n.close(nf, CloseKind::Ok, b.s, none).close);
    EXPECT_TRUE(b.s.DatabaseChanged) << "type, port or direction changed";
    // True because the type changed from unused to interval, and the user still has to fill in the
    // new point.
    EXPECT_TRUE(b.e.endRound());
    EXPECT_EQ(b.e.beginRound(), PointDialogKind::Interval);
    EXPECT_EQ(b.e.copies[0].pointType, kPointInterval);
    EXPECT_EQ(b.e.copies[0].port, 6);
    EXPECT_EQ(b.e.copies[0].disabled, 1);
}

TEST(PointsEditLine, NewPointRefusalsKeepTheDialogOpenAndUnusedChangesNothing) {
    struct Case {
        int line;
        const char* text;
    } cases[] = {
        {0, kMarkedInput}, {7, kMarkedInput}, {9, kMarkedOutput}, {12, kMarkedOutput}, {13, kMarkedOutput}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Bench b(Layout());
        auto d = b.edit(5);
        PointForm f = d.load();
        f.port = c.line;
        ScriptedPrompter p{warning(c.text)};
        EXPECT_FALSE(d.close(f, CloseKind::Ok, b.s, p).close);
        // The check comes before the store, so a refused port leaves the record unused.
        EXPECT_EQ(b.e.edit.pointType, kPointUnused);
        EXPECT_FALSE(b.s.DatabaseChanged);
    }
    Bench b(Layout());
    auto d = b.edit(5);
    PointForm f = d.load();
    ScriptedPrompter none;
    // OK with the unused line still chosen is a valid way out. It stores no port and leaves the
    // changed flag clear.
    EXPECT_TRUE(d.close(f, CloseKind::Ok, b.s, none).close);
    EXPECT_FALSE(b.s.DatabaseChanged);
    EXPECT_FALSE(b.e.endRound()) << "still unused: the loop ends";
    // An unmarked input with a reset mask is asked about; No keeps the dialog.
    Database db = Layout();
    // The marker is shown for digital inputs, so this interval input looks free in the list. The
    // reset question goes by the mask and still comes up.
    db.hardware[6].resetMask = 0x04;  // left on interval input 7
    Bench r(db);
    auto rd = r.edit(5);
    PointForm rf = rd.load();
    EXPECT_EQ(rf.ports[6], "I/P 7 INTERVAL  ");
    rf.port = 6;
    ScriptedPrompter q{question("Input 7 is also used as a totalizer reset - Proceed?", Answer::No),
                       question("Input 7 is also used as a totalizer reset - Proceed?", Answer::Yes)};
    EXPECT_FALSE(rd.close(rf, CloseKind::Ok, r.s, q).close);
    EXPECT_EQ(rf.port, kUnusedLine);
    // The No above put the form back to the unused line, so the port has to be chosen again before
    // the second OK.
    rf.port = 6;
    EXPECT_TRUE(rd.close(rf, CloseKind::Ok, r.s, q).close);
    EXPECT_EQ(r.e.edit.pointType, kPointInterval);
}

TEST(PointsEditLine, TheTypeAfterTheDialogDecidesWhatTheCopyGets) {
    {  // Digital moved to the analog input: the analog starting values.
        Database db = Layout();
        Bind(db, 1, 5, "Door");
        // A unit left over from the old type, there to show that the starting values replace it.
        db.alm[0].unitName = 4;
        Bench b(db);
        auto d = b.edit(1);
        PointForm f = d.load();
        ScriptedPrompter p{changePort()};
        ASSERT_TRUE(d.choosePort(f, 4, p));
        EXPECT_TRUE(b.e.endRound());
        const PointRecord& c = b.e.copies[0];
        EXPECT_EQ(c.pointType, kPointAnalog);
        EXPECT_EQ(c.disabled, 1);
        EXPECT_EQ(c.binaryMax.get(), 255);
        EXPECT_EQ(c.decimalMax.get(), 1000);
        // The same counts as in the calibration example: 63 + 25 = 88 and 191 - 25 = 166.
        EXPECT_EQ(c.lowResetCounts.get(), 88);
        EXPECT_EQ(c.highResetCounts.get(), 166);
        EXPECT_EQ(c.scale.b[0], 0x03);
        EXPECT_EQ(c.scale.b[1], 0xEB);
        EXPECT_EQ(c.scale.b[2], 0xEB);
        EXPECT_EQ(c.unitName, 0);
        // Both copies have to get the starting values, because the next round loads its dialog
        // from the edit copy.
        EXPECT_EQ(std::memcmp(&b.e.edit, &c, sizeof c), 0) << "the edit copy too";
        EXPECT_EQ(b.e.beginRound(), PointDialogKind::Analog);
        // This second round changes no type, and that is what stops the loop.
        EXPECT_FALSE(b.e.endRound()) << "without an analog dialog the loop ends";
        EXPECT_EQ(
            b.line(1),
            "  1 OFF                  ANALOG      I/P 5  1  Low setpoint: +025.0, High setpoint: +075.0");
    }
    {  // An interval point moved to another interval input: the loop ends.
        Database db = Layout();
        Bind(db, 3, 6);
        // A marker value. The type stays interval, so the counts are left as they are and 7
        // survives the move.
        db.alm[2].lowResetCounts = 7;
        Bench b(db);
        auto d = b.edit(3);
        PointForm f = d.load();
        ScriptedPrompter p{changePort()};
        ASSERT_TRUE(d.choosePort(f, 3, p));
        EXPECT_FALSE(b.e.endRound());
        EXPECT_EQ(b.e.copies[2].port, 3);
        EXPECT_EQ(b.e.copies[2].lowResetCounts.get(), 7);
    }
    {  // A totalizer moved to a digital input: again, with the fixed counts.
        Database db = Layout();
        Bind(db, 4, 2);
        // Two values that differ from the fixed digital counts, a low reset of 0 and a high reset
        // of 1, so the overwrite can be seen.
        db.alm[3].lowResetCounts = 7;
        db.alm[3].highResetCounts = 9;
        Bench b(db);
        auto d = b.edit(4);
        PointForm f = d.load();
        ScriptedPrompter p{changePort()};
        ASSERT_TRUE(d.choosePort(f, 5, p));
        EXPECT_TRUE(b.e.endRound());
        EXPECT_EQ(b.e.copies[3].lowResetCounts.get(), 0);
        EXPECT_EQ(b.e.copies[3].highResetCounts.get(), 1);
        EXPECT_EQ(b.e.beginRound(), PointDialogKind::Digital);
    }
    {  // After a digital dialog the count fields are fixed even when nothing was edited.
        Database db = Layout();
        Bind(db, 1, 5);
        // Cancel restores the backup with its 40, and endRound still fixes the count afterwards,
        // because it goes by the point's type and not by how the dialog was closed.
        db.alm[0].highResetCounts = 40;
        Bench b(db);
        auto d = b.edit(1);
        PointForm f = d.load();
        ScriptedPrompter none;
        EXPECT_TRUE(d.close(f, CloseKind::Cancel, b.s, none).close);
        EXPECT_FALSE(b.e.endRound());
        EXPECT_EQ(b.e.copies[0].highResetCounts.get(), 1);
    }
}

TEST(PointsEditLine, EachTypeOpensItsDialog) {
    Database db = Layout();
    Bind(db, 1, 5);
    Bind(db, 2, 1);
    Bind(db, 3, 6);
    Bind(db, 4, 2);
    Bind(db, 5, 4);
    Bind(db, 6, 8);
    Bind(db, 7, 15);
    // Bound as a digital input like point 1, but input 8 is group 1's acknowledge input, so this
    // point opens the acknowledge dialog.
    Bind(db, 8, 7);
    const std::pair<int, PointDialogKind> want[] = {
        {1, PointDialogKind::Digital}, {2, PointDialogKind::Wdog},    {3, PointDialogKind::Interval},
        {4, PointDialogKind::Total},   {5, PointDialogKind::Analog},  {6, PointDialogKind::Output},
        {7, PointDialogKind::Output},  {8, PointDialogKind::Special}, {9, PointDialogKind::NewPoint},
    };
    Bench b(db);
    for (const auto& [n, kind] : want) {
        // The bench serves several points in a row. endRound is not called, so the working copies
        // stay as they were opened.
        b.e.selected = n - 1;
        b.e.beginEdit();
        EXPECT_EQ(b.e.beginRound(), kind) << n;
    }
}

// ---- the dialogs ---------------------------------------------------------------------------

TEST(PointDialogs, Captions) {
    Database db = Layout();
    Bind(db, 7, 8);
    Bind(db, 17, 15);
    // Index and caption differ by one: index 0 is point 1. The output caption reads the record to
    // tell on/off from timed, while the other kinds are given this empty one.
    PointRecord unused{};
    EXPECT_EQ(PointCaption(PointDialogKind::Digital, 0, unused), "ALARM POINT  1  - DIGITAL ");
    EXPECT_EQ(PointCaption(PointDialogKind::Wdog, 11, unused), "ALARM POINT  12  - WATCHDOG ");
    EXPECT_EQ(PointCaption(PointDialogKind::Output, 6, db.alm[6]), "ALARM POINT  7  - ON/OFF OUTPUT");
    EXPECT_EQ(PointCaption(PointDialogKind::Output, 16, db.alm[16]), "ALARM POINT  17  - TIMED OUTPUT");
    EXPECT_EQ(PointCaption(PointDialogKind::Interval, 2, unused), "ALARM POINT 3  - INTERVAL");
    EXPECT_EQ(PointCaption(PointDialogKind::Total, 29, unused), "ALARM POINT  30  - TOTALIZER");
    EXPECT_EQ(PointCaption(PointDialogKind::Special, 7, unused), "POINT 8  - ACKNOWLEDGE INPUT");
    EXPECT_EQ(PointCaption(PointDialogKind::NewPoint, 4, unused), "SELECT A NEW INPUT OR OUTPUT PORT");
}

TEST(PointDialogs, DigitalTagNameAndGroupRoundTrip) {
    Database db = Layout();
    // Mask 0x40 is group 7, which the dialog cannot show. It opens as group 1, and OK then stores
    // mask 1, so the old group is lost even if nobody touched the field.
    Bind(db, 1, 5, "Old Name", 0x40);  // not a group 1-6 bit
    Bench b(db);
    auto d = b.edit(1);
    PointForm f = d.load();
    EXPECT_EQ(f.group, 0) << "opens as group 1";
    EXPECT_EQ(f.name, "Old Name");
    f.name = "Pump";
    f.code = "12*#";
    // State 1 is the latched choice and is stored in the record's latched byte.
    f.alarmState = 1;
    f.enabled = false;
    ScriptedPrompter none;
    EXPECT_TRUE(d.close(f, CloseKind::Ok, b.s, none).close);
    const PointRecord& r = b.e.edit;
    EXPECT_EQ(std::string(r.name, 16), "Pump            ");
    // Codes are not stored as typed: '*' becomes ';' and '#' becomes '<'. The explicit length
    // takes in the ending zero byte, which a plain comparison would miss.
    EXPECT_EQ(std::string(r.code, 5), std::string("12;<\0", 5));
    EXPECT_EQ(r.groupMask, 1);
    EXPECT_EQ(r.latched, 1);
    EXPECT_EQ(r.disabled, 1);
    EXPECT_TRUE(b.s.DatabaseChanged);
    // Without this step the second edit would load the old working copy and the round trip would
    // test nothing.
    b.e.endRound();
    auto again = b.edit(1);
    const PointForm g = again.load();
    EXPECT_EQ(g.name, "Pump");
    EXPECT_EQ(g.code, "12*#");
    EXPECT_EQ(g.group, 0);
}

TEST(PointDialogs, DigitalAndWatchdogRefuseABadTagAndAskBeforeDroppingEdits) {
    const std::string bad = "Invalid digit found in the DTMF code, use 0-9, *, #, A, B, C and D only.";
    for (int n : {1, 2}) {  // digital, watchdog
        SCOPED_TRACE(n);
        Database db = Layout();
        Bind(db, 1, 5, "Door");
        Bind(db, 2, 1, "Dog");
        SetCode(db.alm[n - 1].code, "5");
        // A count that OK on the watchdog dialog has to overwrite. The refusals and cancels in the
        // loop leave it alone.
        db.alm[1].lowAlarmCounts = 9;
        Bench b(db);
        auto d = b.edit(n);
        PointForm f = d.load();
        for (const char* tag : {"12E", "1!"}) {
            f.code = tag;
            ScriptedPrompter p{error(bad)};
            // The tag is checked before anything is stored, so after a refusal the record still
            // holds the old code.
            const CloseResult r = d.close(f, CloseKind::Ok, b.s, p);
            EXPECT_FALSE(r.close);
            EXPECT_EQ(r.focus, PointDialogCore::kCode);
            EXPECT_TRUE(r.selectText);
            EXPECT_EQ(CodeText(b.e.edit.code), "5") << "nothing stored";
        }
        // Cancel after changing only the tag asks; No keeps the dialog and the changed tag.
        f.code = "56";
        {
            // The question says "Digital" for the watchdog dialog as well.
            ScriptedPrompter p{ExpectedPrompt::discard("Digital", Answer::No)};
            const CloseResult r = d.close(f, CloseKind::Cancel, b.s, p);
            EXPECT_FALSE(r.close);
            EXPECT_EQ(f.code, "56");
        }
        {                          // The close box too; Yes puts the backup back.
            b.e.edit.latched = 1;  // as if an earlier round had changed it
            ScriptedPrompter p{ExpectedPrompt::discard("Digital", Answer::Yes)};
            EXPECT_TRUE(d.close(f, CloseKind::CloseBox, b.s, p).close);
            // The latched byte was changed in the record and not in the form, so its return to 0
            // shows that the whole backup is put back.
            EXPECT_EQ(b.e.edit.latched, 0);
            EXPECT_EQ(CodeText(b.e.edit.code), "5");
            EXPECT_EQ(b.s.UniversalFlag, 0);
        }
        EXPECT_FALSE(b.s.DatabaseChanged);
    }
    // OK on a watchdog stores the fixed counts; OK without a change sets no flag.
    Database db = Layout();
    Bind(db, 2, 1, "Dog");
    db.alm[1].lowAlarmCounts = 9;
    Bench b(db);
    auto d = b.edit(2);
    PointForm f = d.load();
    ScriptedPrompter none;
    EXPECT_TRUE(d.close(f, CloseKind::Ok, b.s, none).close);
    // Fixing the count from 9 to 0 is not treated as an edit, so the changed flag stays clear.
    EXPECT_EQ(b.e.edit.lowAlarmCounts.get(), 0);
    EXPECT_FALSE(b.s.DatabaseChanged);
}

TEST(PointDialogs, AnOutputAGroupUsesTakesNoCodes) {
    struct Case {
        int line;  // output 2 alarm (group 2), 3 new alarm, 4 acknowledge (group 1)
        const char* on;
        const char* off;
        std::string text;
        const char* focus;
    } cases[] = {
        {9, "12", "",
         "This output is being used to indicate an alarm is present - DTMF codes are not allowed.", "code"},
        {10, "", "3",
         "This output is being used to indicate a new alarm is present - DTMF codes are not allowed.",
         "offCode"},
        {11, "1", "2",
         "This output is being used to indicate acknowledge has been received - DTMF codes are not allowed.",
         "code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Database db = Layout();
        // Bound directly, because choosing such an output in the dialog would already be refused.
        Bind(db, 10, c.line, "Lamp");
        Bench b(db);
        auto d = b.edit(10);
        PointForm f = d.load();
        f.code = c.on;
        f.offCode = c.off;
        ScriptedPrompter p{error(c.text)};
        const CloseResult r = d.close(f, CloseKind::Ok, b.s, p);
        EXPECT_FALSE(r.close);
        // The focus goes to the first box that has a code, so with both filled it is the on code.
        EXPECT_EQ(r.focus, c.focus);
        // The refusal empties both boxes, not just the focused one, so the next OK can pass.
        EXPECT_EQ(f.code, "");
        EXPECT_EQ(f.offCode, "");
        // With the boxes empty OK closes.
        ScriptedPrompter none;
        EXPECT_TRUE(d.close(f, CloseKind::Ok, b.s, none).close);
        EXPECT_EQ(b.e.edit.code[0], 0);
        EXPECT_FALSE(b.s.DatabaseChanged) << "left to the window's save";
    }
}

TEST(PointDialogs, OutputCodesAreCheckedAndCancelPutsTheBackupBack) {
    Database db = Layout();
    Bind(db, 10, 8, "Siren");
    SetCode(db.alm[9].code, "1");
    Bench b(db);
    auto d = b.edit(10);
    PointForm f = d.load();
    EXPECT_EQ(f.caption, "ALARM POINT  10  - ON/OFF OUTPUT");
    f.name = "Horn";
    f.code = "1E";
    {
        ScriptedPrompter p{
            error("Invalid digit found in the DTMF ON code, use 0-9, *, #, A, B, C and D only.")};
        const CloseResult r = d.close(f, CloseKind::Ok, b.s, p);
        EXPECT_EQ(r.focus, "code");
        EXPECT_TRUE(r.selectText);
    }
    // This dialog stores before it checks, unlike the digital one. That is why Cancel has to
    // compare with the backup and put it back.
    EXPECT_EQ(NameText(b.e.edit.name), "Horn") << "the entries are in the edit copy already";
    // A valid on code is needed to get as far as the off code's check, as the on code is checked
    // first.
    f.code = "2";
    f.offCode = "#x";
    {
        ScriptedPrompter p{
            error("Invalid digit found in the DTMF OFF code, use 0-9, *, #, A, B, C and D only.")};
        EXPECT_EQ(d.close(f, CloseKind::Ok, b.s, p).focus, "offCode");
    }
    {  // Cancel with a difference: No stays, Yes restores the backup.
        // Two prompts for two closings: the No leaves the entries in place, so the second Cancel
        // finds the same difference and asks again.
        ScriptedPrompter p{ExpectedPrompt::discard("Output", Answer::No),
                           ExpectedPrompt::discard("Output", Answer::Yes)};
        EXPECT_FALSE(d.close(f, CloseKind::Cancel, b.s, p).close);
        EXPECT_TRUE(d.close(f, CloseKind::Cancel, b.s, p).close);
    }
    EXPECT_EQ(std::memcmp(&b.e.edit, &b.e.backup, sizeof(PointRecord)), 0);
    // Valid codes on OK: stored, the flag left alone.
    auto d2 = b.edit(10);
    PointForm g = d2.load();
    g.code = "*0";
    g.offCode = "D";
    g.group = 5;
    ScriptedPrompter none;
    EXPECT_TRUE(d2.close(g, CloseKind::Ok, b.s, none).close);
    // In the stored form '*' is ';', '0' is ':' and 'D' is '0'. Group index 5 is group 6, so its
    // mask is 0x20.
    EXPECT_EQ(std::string(b.e.edit.code), ";:");
    EXPECT_EQ(std::string(b.e.edit.offCode), "0");
    EXPECT_EQ(b.e.edit.groupMask, 0x20);
    EXPECT_FALSE(b.s.DatabaseChanged);
}

TEST(PointDialogs, TotalizerAndInterval) {
    Database db = Layout();
    Bind(db, 4, 2, "Flow");
    SetCode(db.alm[3].code, "9");
    db.alm[3].decimalPlace = 2;
    db.alm[3].unitName = 8;
    Bind(db, 3, 6, "Run");
    Bench b(db);
    {  // An invalid clear code cannot be closed with OK; Cancel leaves the point as it was.
        auto d = b.edit(4);
        PointForm f = d.load();
        EXPECT_EQ(f.caption, "ALARM POINT  4  - TOTALIZER");
        EXPECT_EQ(f.decimalPlace, 2);
        // The form joins the three unit fields in the order prefix, name, suffix. Just the name is
        // set on this point.
        EXPECT_EQ(f.units, (std::array<uint8_t, 3>{0, 8, 0}));
        f.code = "9F";
        f.name = "Changed";
        ScriptedPrompter p{
            error("Invalid digit found in the Clear Code, use 0-9, *, #, A, B, C and D only.")};
        // The clear code is checked before the store, so the new name has not reached the record
        // either, and Cancel has nothing to undo.
        const CloseResult r = d.close(f, CloseKind::Ok, b.s, p);
        EXPECT_FALSE(r.close);
        EXPECT_EQ(r.focus, "code");
        EXPECT_TRUE(r.selectText);
        ScriptedPrompter none;
        EXPECT_TRUE(d.close(f, CloseKind::Cancel, b.s, none).close);
        EXPECT_EQ(std::memcmp(&b.e.edit, &b.e.backup, sizeof(PointRecord)), 0);
    }
    {  // OK stores the decimal place, the units and the clear code.
        auto d = b.edit(4);
        PointForm f = d.load();
        f.code = "#";
        f.decimalPlace = 4;
        // The same order goes back into the three separate record fields, and group index 2
        // becomes mask 0x04.
        f.units = {5, 4, 2};
        f.group = 2;
        ScriptedPrompter none;
        EXPECT_TRUE(d.close(f, CloseKind::Ok, b.s, none).close);
        const PointRecord& r = b.e.edit;
        EXPECT_EQ(std::string(r.code), "<");
        EXPECT_EQ(r.decimalPlace, 4);
        EXPECT_EQ(r.unitPrefix, 5);
        EXPECT_EQ(r.unitName, 4);
        EXPECT_EQ(r.unitSuffix, 2);
        EXPECT_EQ(r.groupMask, 0x04);
        // Hands the totalizer's edit copy back before the next block starts an edit on another
        // point.
        b.e.endRound();
    }
    {  // Interval: OK stores name, group and enable flag; Cancel drops them without asking.
        auto d = b.edit(3);
        PointForm f = d.load();
        EXPECT_EQ(f.caption, "ALARM POINT 3  - INTERVAL");
        f.name = "Hours";
        f.enabled = false;
        ScriptedPrompter none;
        // The close box drops the entries without a question but leaves them in the form, so the
        // OK two lines down can still store them.
        EXPECT_TRUE(d.close(f, CloseKind::CloseBox, b.s, none).close);
        EXPECT_EQ(NameText(b.e.edit.name), "Run");
        EXPECT_TRUE(d.close(f, CloseKind::Ok, b.s, none).close);
        EXPECT_EQ(NameText(b.e.edit.name), "Hours");
        EXPECT_EQ(b.e.edit.disabled, 1);
    }
    // The totalizer and interval dialogs leave the changed flag alone, even after an OK that
    // stored new values.
    EXPECT_FALSE(b.s.DatabaseChanged);
}

TEST(PointDialogs, TheAcknowledgeInputDialog) {
    Database db = Layout();
    Bind(db, 8, 7, "Ack", 0x01);
    // An old tag in the record. The dialog does not offer it for editing, and OK removes it.
    SetCode(db.alm[7].code, "4");
    Bench b(db);
    auto d = b.edit(8);
    ASSERT_EQ(d.kind(), PointDialogKind::Special);
    PointForm f = d.load();
    EXPECT_EQ(f.caption, "POINT 8  - ACKNOWLEDGE INPUT");
    f.name = "Ack Key";
    {
        // The changed name is enough to make Cancel ask, and the question carries the digital
        // dialog's title.
        ScriptedPrompter p{ExpectedPrompt::discard("Digital", Answer::No)};
        EXPECT_FALSE(d.close(f, CloseKind::Cancel, b.s, p).close);
    }
    ScriptedPrompter none;
    EXPECT_TRUE(d.close(f, CloseKind::Ok, b.s, none).close);
    EXPECT_EQ(NameText(b.e.edit.name), "Ack Key");
    EXPECT_EQ(b.e.edit.code[0], 0) << "an acknowledge input has no tag";
    EXPECT_TRUE(b.s.DatabaseChanged);
}

// ---- closing the window --------------------------------------------------------------------

TEST(PointsClosing, ExitAndSaveWithoutEditsMarksTheAcknowledgeInputPoints) {
    {
        Database db = Layout();
        Bind(db, 8, 7, "Ack", 0);
        Bench b(db);
        ScriptedPrompter none;
        // Opening cleared the special bytes and no edit was made. Saving writes them for point 8
        // with group 1's bit, and that difference alone sets the changed flag.
        EXPECT_TRUE(b.e.close(CloseKind::Ok, b.s, none).close);
        EXPECT_TRUE(b.s.DatabaseChanged);
        EXPECT_EQ(b.s.db.alm[7].specialFunction, kSpecialAckInput);
        EXPECT_EQ(b.s.db.alm[7].specialGroups, 0x01);
    }
    {
        Database db = Layout();
        Bind(db, 1, 5, "Door");
        Bench b(db);
        ScriptedPrompter none;
        EXPECT_TRUE(b.e.close(CloseKind::Ok, b.s, none).close);
        EXPECT_FALSE(b.s.DatabaseChanged) << "nothing to mark, nothing changed";
    }
}

TEST(PointsClosing, ClearedPointsAreListedWithoutChangingThem) {
    Session s;
    ClearDatabase(s, false);  // unused points with a high reset count of 1
    // A snapshot of the whole database, so the comparison at the end covers hardware and group
    // records too, not just the points.
    const Database cleared = s.db;
    PointsEditor e;
    e.open(s.db);
    EXPECT_EQ(e.lines(s.db)[2].text, "  1 OFF                  UNUSED     ");
    ScriptedPrompter none;
    // The same editor is closed twice. Cancel finds nothing to ask about, and the OK after it must
    // find nothing to write.
    EXPECT_TRUE(e.close(CloseKind::Cancel, s, none).close) << "no question";
    EXPECT_TRUE(e.close(CloseKind::Ok, s, none).close);
    EXPECT_FALSE(s.DatabaseChanged);
    EXPECT_EQ(std::memcmp(&cleared, &s.db, sizeof cleared), 0);
}

TEST(PointsClosing, CancelAsksOnlyAboutRealEdits) {
    Database db = Layout();
    Bind(db, 8, 7, "Ack", 0);
    Bench b(db);
    ScriptedPrompter none;
    // Point 8's copy already differs from the session in its special bytes. These are left out of
    // the comparison, or each Cancel would ask.
    EXPECT_TRUE(b.e.close(CloseKind::Cancel, b.s, none).close) << "recomputed bytes are no edit";

    Bench c(db);
    // Writes to a working copy directly, which is where a finished Edit Line leaves its result.
    SetName(c.e.copies[0].name, "Edited");
    {
        // No keeps the window open with the edit in the copies, so the next attempts to close ask
        // again.
        ScriptedPrompter p{ExpectedPrompt::discard("Points", Answer::No)};
        EXPECT_FALSE(c.e.close(CloseKind::Cancel, c.s, p).close);
    }
    {  // The close box keeps the cleared flag and asks again; closing the question stays.
        ScriptedPrompter p{ExpectedPrompt::discard("Points", Answer::Cancel)};
        EXPECT_FALSE(c.e.close(CloseKind::CloseBox, c.s, p).close);
    }
    {
        ScriptedPrompter p{ExpectedPrompt::discard("Points", Answer::Yes)};
        EXPECT_TRUE(c.e.close(CloseKind::CloseBox, c.s, p).close);
    }
    // The edit lived in the copies alone, so dropping it needs no repair of the session's
    // database.
    EXPECT_EQ(NameText(c.s.db.alm[0].name), "");
    EXPECT_FALSE(c.s.DatabaseChanged);

    // With the save flag already set, the close box stores the copies.
    Bench d(db);
    // The flag decides what the close box does: set, it saves like OK without asking, and clear,
    // it acts like Cancel.
    d.e.saveFlag = true;
    SetName(d.e.copies[0].name, "Kept");
    EXPECT_TRUE(d.e.close(CloseKind::CloseBox, d.s, none).close);
    EXPECT_EQ(NameText(d.s.db.alm[0].name), "Kept");
    EXPECT_TRUE(d.s.DatabaseChanged);
}
