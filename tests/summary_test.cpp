// The configuration warnings: each rule of both rule sets against a quiet database, the
// scanning of directory strings, the blank separators, and the page code that cuts the list.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "database/encodings.h"
#include "database/session.h"
#include "fixtures/summary/full_fixture.h"
#include "summary/summary_pages.h"
#include "summary/warnings.h"

using namespace mt6;
using fixture::dial;
using fixture::setDir;
using Lines = std::vector<std::string>;

namespace {

// An Advanced database with no warning: one named group reporting through directory A, one
// named digital point, on/off outputs no one uses.
Database QuietAdvanced() {
    // Zeroing leaves the mode at Advanced, the groups disabled and every shift on directory A, so
    // nothing below has to set these.
    Database db{};
    for (int d = 0; d < kDirectories; ++d) setDir(db, d, "&");
    // Seven digits are the least that raises no short-number warning, and the enabled group needs
    // a directory that is not empty.
    setDir(db, 0, dial("5551234") + "V&");
    for (int g = 0; g < kGroups; ++g) {
        SetName(db.group[g].name, "");
        // Filled in for the disabled groups too. A test that enables one of them then gets
        // warnings about the fields it changed or that are left blank here, not about zero timers.
        db.group[g].shortCycles = 5;
        db.group[g].shortTimer = 4;
        db.group[g].longTimer = 30;
    }
    // The one enabled group needs a name and both codes; without any one of them the list would
    // have a line for group 1.
    GroupRecord& g1 = db.group[0];
    SetName(g1.name, "Pumps");
    SetCode(g1.ackCode, "12");
    SetCode(g1.interrogateCode, "34");
    g1.enabled = 1;
    for (int i = 0; i < kInputs; ++i) db.hardware[i].debounce = 2;
    for (int o = 0; o < kOutputs; ++o) db.hardware[8 + o].timer = 10;
    // Must run before point 1 is set up, because it goes over every point and would wipe the
    // record again.
    for (int p = 0; p < kPoints; ++p) fixture::unusedPoint(db, p + 1);
    fixture::point(db, 1, "Door", kPointDigital, 1, 0x01);
    SetName(db.gen.siteName, "Site");
    // At the lowest security level an empty access code gives no line. It is filled in so that a
    // test can raise the level without a second change.
    SetCode(db.gen.accessCode, "1");
    return db;
}

// A Basic database with no warning.
Database QuietBasic() {
    // Same idea as the Advanced one, but the Basic rules read the records differently: points 1 to
    // 8 are the alarms and points 9 to 12 the outputs 1 to 4.
    Database db{};
    for (int d = 0; d < kDirectories; ++d) setDir(db, d, "&");
    setDir(db, 0, dial("5551234") + "V&");
    for (int p = 0; p < kPoints; ++p) fixture::unusedPoint(db, p + 1);
    // Alarm n uses input n. A mask of 1 sends it to directory A; tests set 2 to send it to B.
    for (int n = 1; n <= 8; ++n) fixture::point(db, n, "Alarm", kPointDigital, n, 1);
    // n - 8 turns the point number into the output number. Both codes are present, since an On/Off
    // output with an On code but no Off code gives a warning.
    for (int n = 9; n <= 12; ++n) {
        fixture::point(db, n, "Out", kPointOnOffOut, n - 8, 1, false);
        SetCode(db.alm[n - 1].code, "1");
        SetCode(db.alm[n - 1].offCode, "2");
    }
    // In Basic mode the codes of the first group belong to directory A and those of the second to
    // B. B stays empty, so its missing codes are not reported.
    SetCode(db.group[0].ackCode, "5");
    SetCode(db.group[0].interrogateCode, "6");
    SetCode(db.gen.accessCode, "7");
    SetCode(db.gen.modemEnableCode, "8");
    SetName(db.gen.siteName, "Site");
    // Set to a non-zero value so that WarningsList picks the Basic rule set.
    db.gen.mode = 1;
    return db;
}

// One case of a parameterised test: a change made to a fresh quiet database and the full list it
// must produce. The name becomes part of the test's name, so it has to be unique within its suite
// and made of letters and digits.
struct RuleCase {
    const char* name;
    std::function<void(Database&)> change;
    Lines expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

// Two empty lines close each of the first four Advanced sections that has something to say.
const Lines kBlank2 = {"", ""};

// Takes the list by value, so it can be extended in place and returned. Use it for sections 1 to
// 4; section 5 is the last one and adds no blanks.
Lines withBlanks(Lines l) {
    l.insert(l.end(), kBlank2.begin(), kBlank2.end());
    return l;
}

}  // namespace

// The base of the suites below: they apply one change and compare the whole list, which works only
// while these two databases give no lines of their own.
TEST(Warnings, QuietDatabasesGiveNoLines) {
    EXPECT_EQ(WarningsList(QuietAdvanced()), Lines{});
    EXPECT_EQ(WarningsList(QuietBasic()), Lines{});
    // Covers the overload that takes a session, which must look at the database held in it.
    Session s;
    s.db = QuietAdvanced();
    EXPECT_TRUE(WarningsList(s).empty());
}

class BasicRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(BasicRules, GiveTheirLines) {
    // Built anew for every case, so no change can leak from one case into the next.
    Database db = QuietBasic();
    GetParam().change(db);
    // Compares the complete list. A warning too many fails the case just like a missing or
    // misplaced one.
    EXPECT_EQ(WarningsList(db), GetParam().expected);
}

// Basic results have no blank separators, so the expected lists are written without withBlanks.
// The explanation under an output warning is a list entry of its own, with five blanks in front.
// For the outputs, alm[8] to alm[11] are outputs 1 to 4.
INSTANTIATE_TEST_SUITE_P(
    Each, BasicRules,
    ::testing::Values(
        RuleCase{"AccessCode",
                 [](Database& db) { db.gen.accessCode[0] = 0; },
                 {"The Access Code is empty - program and control access to the Mt6 will be unrestricted."}},
        RuleCase{"ModemCode",
                 [](Database& db) { db.gen.modemEnableCode[0] = 0; },
                 {"The Modem Enable Code is empty - remote data transfer will not be available."}},
        RuleCase{"SiteName",
                 [](Database& db) { SetName(db.gen.siteName, ""); },
                 {"There is no Site Name in the General section."}},
        RuleCase{"SiteNameZero",
                 [](Database& db) { std::memset(db.gen.siteName, 0, 16); },
                 {"There is no Site Name in the General section."}},
        RuleCase{"OnOffWithoutOff",
                 [](Database& db) { db.alm[9].offCode[0] = 0; },
                 {"Output 2 is an On/Off type with an On code but no Off Code.",
                  "     Once this output is activated it cannot be turned off."}},
        RuleCase{"OnOffWithoutAnyCode",
                 [](Database& db) {
                     // With both codes gone the output cannot be switched on by code, so the rule
                     // about a missing Off code has nothing to report.
                     db.alm[9].offCode[0] = 0;
                     db.alm[9].code[0] = 0;
                 },
                 {}},
        RuleCase{"TimedWithoutOn",
                 [](Database& db) {
                     // The record was an On/Off output with both codes. Its Off code is left in
                     // place, which shows that a timed output is judged by its On code alone.
                     db.alm[10].pointType = kPointTimerOut;
                     db.alm[10].code[0] = 0;
                 },
                 {"Output 3 is a Timed type without an On code.", "     The output can never be activated."}},
        RuleCase{"Output4UnusedWithoutCode",
                 [](Database& db) {
                     // Point type 0 is not a timed output, yet output 4 is reported with the text
                     // for one. Compare this with the case above, where the type is set
                     // explicitly.
                     db.alm[11].pointType = 0;
                     db.alm[11].code[0] = 0;
                 },
                 {"Output 4 is a Timed type without an On code.", "     The output can never be activated."}},
        RuleCase{"OutputsInTurnBeforeRule5",
                 [](Database& db) {
                     // Breaks outputs 1 and 4 and disables all alarms at once. The outputs must be
                     // reported by number, each with its explanation directly after it, and the
                     // line about the alarms comes last.
                     db.alm[8].offCode[0] = 0;
                     db.alm[11].pointType = kPointTimerOut;
                     db.alm[11].code[0] = 0;
                     for (int i = 0; i < 8; ++i) db.alm[i].disabled = 1;
                 },
                 {"Output 1 is an On/Off type with an On code but no Off Code.",
                  "     Once this output is activated it cannot be turned off.",
                  "Output 4 is a Timed type without an On code.", "     The output can never be activated.",
                  "All of the alarms are disabled. No reporting will occur."}},
        RuleCase{"DirectoryAWithoutNumbers",
                 [](Database& db) { setDir(db, 0, "W5&"); },
                 {"Directory A is being used by some alarms but it has no phone numbers."}},
        RuleCase{"DirectoryBWithoutNumbers",
                 [](Database& db) { db.alm[3].groupMask = 2; },
                 {"Directory B is being used by some alarms but it has no phone numbers."}},
        RuleCase{"DisabledAlarmDoesNotUseB",
                 [](Database& db) {
                     // Directory B has no phone number, which would give a line if an enabled
                     // alarm used it. Disabling the alarm must remove that line.
                     db.alm[3].groupMask = 2;
                     db.alm[3].disabled = 1;
                 },
                 {}},
        RuleCase{"DirectoryBCodes",
                 [](Database& db) { setDir(db, 1, dial("5559876") + "V&"); },
                 {"Directory B does not have an Acknowledge Code.",
                  "Directory B does not have an Interrogate Code."}},
        RuleCase{"DirectoryACodes",
                 [](Database& db) {
                     // A code counts as empty once its first byte is zero. Both lines are
                     // expected, with the acknowledge code first.
                     db.group[0].ackCode[0] = 0;
                     db.group[0].interrogateCode[0] = 0;
                 },
                 {"Directory A does not have an Acknowledge Code.",
                  "Directory A does not have an Interrogate Code."}},
        RuleCase{"ShortNumberA",
                 [](Database& db) { setDir(db, 0, dial("5551234") + "V&" + dial("555123") + "V&"); },
                 {"Directory A has one or more phone numbers with less than 7 digits."}},
        RuleCase{"ShortNumbersGiveOneLine",
                 [](Database& db) { setDir(db, 0, dial("55") + "V&" + dial("123") + "V&"); },
                 {"Directory A has one or more phone numbers with less than 7 digits."}},
        RuleCase{"ZerosCount", [](Database& db) { setDir(db, 0, dial("5000100") + "V&"); }, {}},
        RuleCase{"PauseStarHashCount", [](Database& db) { setDir(db, 0, dial("9!55*#1") + "V&"); }, {}},
        // A stored D ('0') decodes to D, which is no dial character and ends the number.
        RuleCase{"DEndsTheNumber",
                 [](Database& db) { setDir(db, 0, "P123D4567V&"); },
                 {"Directory A has one or more phone numbers with less than 7 digits."}},
        RuleCase{"ShortNumberB",
                 [](Database& db) {
                     // The number has four digits. Both codes for B are supplied because a
                     // directory holding a number is also checked for them, which would add two
                     // more lines.
                     setDir(db, 1, dial("5551") + "V&");
                     SetCode(db.group[1].ackCode, "1");
                     SetCode(db.group[1].interrogateCode, "1");
                 },
                 {"Directory B has one or more phone numbers with less than 7 digits."}},
        // Two Dials on one line: the second one is checked too.
        RuleCase{"DialRightAfterDial",
                 [](Database& db) { setDir(db, 0, dial("5551234") + dial("12") + "&"); },
                 {"Directory A has one or more phone numbers with less than 7 digits."}}),
    [](const auto& info) { return std::string(info.param.name); });

// Same scheme as BasicRules, but the cases are split over five instantiations, one for each
// section of the Advanced list.
class AdvancedRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(AdvancedRules, GiveTheirLines) {
    Database db = QuietAdvanced();
    GetParam().change(db);
    EXPECT_EQ(WarningsList(db), GetParam().expected);
}

// Section 1 holds the warnings about the database as a whole. Each expected list is wrapped in
// withBlanks because a section that reports something ends with two empty lines, even when no
// other section follows.
INSTANTIATE_TEST_SUITE_P(
    Section1, AdvancedRules,
    ::testing::Values(
        RuleCase{
            "SecurityWithoutAccess",
            [](Database& db) {
                // The level is stored from 0 and shown from 1, so a stored 2 must appear as 3 in
                // the message. The next case stays at the lowest level, where a missing access
                // code is accepted.
                db.gen.securityLevel = 2;
                db.gen.accessCode[0] = 0;
            },
            withBlanks({"Security level in General is 3 but there is no Access Code.  No one can call in!"})},
        RuleCase{"LowestSecurityWithoutAccess", [](Database& db) { db.gen.accessCode[0] = 0; }, {}},
        RuleCase{"DifferentShiftsOnce",
                 [](Database& db) {
                     // Shift 4 moves to directory B while the other shifts stay on A.
                     db.group[0].shiftDir[3] = 1;
                     // B gets an entry so that the rule about shifts using an empty directory
                     // stays quiet.
                     setDir(db, 1, dial("5550000") + "&");
                     // Copies the name, the codes and the enabled flag along with the shifts.
                     // Group 2 then has the same difference and no other defect, so the result
                     // shows that the line appears once and not per group.
                     db.group[1] = db.group[0];
                 },
                 withBlanks(
                     {"One or more groups have different shifts - the Shift Change Code in General should be "
                      "used."})},
        RuleCase{"DisabledGroupShiftsDoNotCount", [](Database& db) { db.group[2].shiftDir[1] = 3; }, {}},
        RuleCase{"SiteName", [](Database& db) { SetName(db.gen.siteName, ""); },
                 withBlanks({"There is no Site Name in the General section."})},
        RuleCase{"AnswerInB",
                 [](Database& db) {
                     // The rule works only while call progress is on. "AnswerWithoutCallProgress"
                     // uses the same directory string with the flag off and expects nothing.
                     db.gen.callProgress = 1;
                     setDir(db, 1, dial("5550000") + "M&");
                 },
                 withBlanks({"The ANSWER command appears immediately after a Dial command in Directory B"})},
        RuleCase{
            "AnswerInBAndD",
            [](Database& db) {
                db.gen.callProgress = 1;
                setDir(db, 1, dial("5550000") + "M&");
                // Y does not end an argument, so it belongs to the number and M still counts as
                // coming straight after the Dial. The entry in front shows that the search goes
                // past the first line.
                setDir(db, 3, "W5&" + dial("5550000") + "YM&");
            },
            withBlanks(
                {"The ANSWER command appears immediately after a Dial command in Directories B and D."})},
        RuleCase{
            "AnswerInThree",
            [](Database& db) {
                db.gen.callProgress = 1;
                // Indexes 0, 2 and 4 are directories A, C and E. Three names test the comma as
                // well as the "and"; the single-directory message has neither, and no full stop.
                for (int d : {0, 2, 4}) setDir(db, d, dial("5550000") + "M&");
            },
            withBlanks({"The ANSWER command appears immediately after a Dial command in Directories A, C and "
                        "E."})},
        RuleCase{
            "AnswerWithoutCallProgress", [](Database& db) { setDir(db, 1, dial("5550000") + "M&"); }, {}},
        RuleCase{"AnswerAfterVoiceIsNotFlagged",
                 [](Database& db) {
                     // The V stands between the number and the first M, and the second M opens an
                     // entry of its own, so neither follows a Dial directly.
                     db.gen.callProgress = 1;
                     setDir(db, 1, dial("5550000") + "VM&M&");
                 },
                 {}},
        RuleCase{"AnswerAfterSecondDialOfALine",
                 [](Database& db) {
                     // After the first number comes another Dial and not an ANSWER. The scan must
                     // carry on with the second Dial to find the M behind it.
                     db.gen.callProgress = 1;
                     setDir(db, 1, dial("5550000") + dial("5551111") + "M&");
                 },
                 withBlanks({"The ANSWER command appears immediately after a Dial command in Directory B"})}),
    [](const auto& info) { return std::string(info.param.name); });

// Section 2 goes through the groups. Output rules look at disabled groups too, while the codes,
// shifts, timers and name of a group are checked once it is enabled.
INSTANTIATE_TEST_SUITE_P(
    Section2, AdvancedRules,
    ::testing::Values(
        RuleCase{
            "TimedAlarmOutEvenDisabled",
            [](Database& db) {
                // Outputs start at index 8, so index 10 is output 3. Group 3 is not enabled here,
                // and the line is still expected.
                db.hardware[10].kind = 1;
                db.group[2].alarmOutput = 3;
            },
            withBlanks({"Group 3 is using Timed output 3 for Alarm Out - it will only stay on for the timed "
                        "interval."})},
        RuleCase{
            "TimedNewAlarmOut",
            [](Database& db) {
                // Index 15 is output 8, the highest output number a group can be matched with; the
                // case with number 9 further down must give no line.
                db.hardware[15].kind = 1;
                db.group[0].newAlarmOutput = 8;
            },
            withBlanks(
                {"Group 1 is using Timed output 8 for New Alarm Out - it will only stay on for the timed "
                 "interval."})},
        RuleCase{"OnOffAckOut", [](Database& db) { db.group[0].ackOutput = 2; },
                 withBlanks({"Group 1 is using On/Off output 2 for Ack Out - it will never turn off when "
                             "acknowledged."})},
        RuleCase{"TimedAckOutIsFine",
                 [](Database& db) {
                     // Index 9 is output 2. The case above uses the same output with kind 0,
                     // On/Off, and does get a warning, so the kind alone makes the difference.
                     db.hardware[9].kind = 1;
                     db.group[0].ackOutput = 2;
                 },
                 {}},
        RuleCase{"OutputNumberBeyond8", [](Database& db) { db.group[0].ackOutput = 9; }, {}},
        RuleCase{"DisabledGroupWithPointsOnce",
                 [](Database& db) {
                     // Mask 0x04 is bit 2, group 3, which is disabled. Two points use it, and the
                     // group must still be named just once.
                     fixture::point(db, 2, "A", kPointDigital, 2, 0x04);
                     fixture::point(db, 3, "B", kPointDigital, 3, 0x04);
                 },
                 withBlanks({"Group 3 is disabled but has enabled Points using it."})},
        RuleCase{"HighestBitIsTheGroup", [](Database& db) { db.alm[0].groupMask = 0x05; },
                 withBlanks({"Group 3 is disabled but has enabled Points using it."})},
        RuleCase{"EmptyMaskUsesNoGroup", [](Database& db) { db.alm[0].groupMask = 0; }, {}},
        RuleCase{"DisabledPointDoesNotCount",
                 [](Database& db) { fixture::point(db, 2, "A", kPointDigital, 2, 0x04, false); },
                 {}},
        RuleCase{
            "EnabledGroupAllRules",
            [](Database& db) {
                // Triggers all the rules for an enabled group together to fix their order: codes,
                // shifts, short timer, short cycles, long timer, name. The name and codes were
                // blank from the start. The unequal shifts also produce the line of section 1,
                // with its two blanks in front of this section.
                GroupRecord& g = db.group[1];
                g.enabled = 1;
                g.shortCycles = g.shortTimer = g.longTimer = 0;
                // Shift 1 stays on directory A, which has an entry, so the lines about an empty
                // directory start with shift 2.
                g.shiftDir[0] = 0;
                g.shiftDir[1] = g.shiftDir[2] = g.shiftDir[3] = 1;
            },
            {"One or more groups have different shifts - the Shift Change Code in General should be used.",
             "", "", "Group 2 does not have an acknowledge code.",
             "Group 2 does not have an interrogate code.",
             "Group 2, Shift 2 uses directory B which is empty.",
             "Group 2, Shift 3 uses directory B which is empty.",
             "Group 2, Shift 4 uses directory B which is empty.", "Group 2 Short Timer is set to zero.",
             "Group 2 Short Cycles is set to zero.", "Group 2 Long Timer is set to zero.",
             "Group 2 does not have a name.", "", ""}},
        RuleCase{"AutoAckOnlyDirectoryIsInUse", [](Database& db) { setDir(db, 0, "X&"); },
                 withBlanks({"Directory A has Auto Ack as the only entry - no alarms will be reported."})},
        RuleCase{
            "ShiftDirectoryBeyondF",
            [](Database& db) { db.group[0].shiftDir[0] = 7; },
            {"One or more groups have different shifts - the Shift Change Code in General should be used.",
             "", "", "Group 1, Shift 1 uses directory ? which is empty.", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Section 3 covers the points. Point 1 of the quiet database is enabled on input 1, which is why
// the cases about shared ports need to add just one more point on that input.
INSTANTIATE_TEST_SUITE_P(
    Section3, AdvancedRules,
    ::testing::Values(
        RuleCase{"NoPointEnabled", [](Database& db) { db.alm[0].disabled = 1; },
                 withBlanks({"There are no points enabled - no alarm reporting will occur."})},
        RuleCase{"OnOffOutputCodes",
                 [](Database& db) { fixture::point(db, 2, "Siren", kPointOnOffOut, 3, 0); },
                 withBlanks({"Point 2 is an On/Off output with no DTMF ON code.",
                             "Point 2 is an On/Off output with no DTMF OFF code."})},
        RuleCase{"TimedOutputCode",
                 [](Database& db) {
                     // Output 3 is made timed in the hardware table as well, to agree with the
                     // type of the point.
                     db.hardware[10].kind = 1;
                     fixture::point(db, 2, "Siren", kPointTimerOut, 3, 0);
                     // An Off code does not make up for the missing On code, and a timed output is
                     // not asked for an Off code.
                     SetCode(db.alm[1].offCode, "1");
                 },
                 withBlanks({"Point 2 is a Timed output with no DTMF ON code."})},
        RuleCase{"GroupOutputNeedsNoCodes",
                 [](Database& db) {
                     // Without the group setting on the next line this point would get both lines
                     // about missing codes, as in "OnOffOutputCodes".
                     fixture::point(db, 2, "Lamp", kPointOnOffOut, 3, 0);
                     db.group[5].newAlarmOutput = 3;  // a disabled group's output counts too
                 },
                 {}},
        RuleCase{"DisabledOutputIsQuiet",
                 [](Database& db) { fixture::point(db, 2, "Siren", kPointOnOffOut, 3, 0, false); },
                 {}},
        RuleCase{"BlankNamesPointByPoint",
                 [](Database& db) {
                     // Point 2 has two defects and point 3 has one. The expected order shows that
                     // a point's lines stay together before the next point is looked at.
                     fixture::point(db, 2, "", kPointOnOffOut, 3, 0);
                     SetCode(db.alm[1].code, "1");
                     fixture::point(db, 3, "", kPointDigital, 4, 1);
                 },
                 withBlanks({"Point 2 is an On/Off output with no DTMF OFF code.",
                             "Point 2 does not have a name.", "Point 3 does not have a name."})},
        RuleCase{"TwoPointsOneInput", [](Database& db) { fixture::point(db, 5, "B", kPointDigital, 1, 1); },
                 withBlanks({"Point 1 and Point 5 are both using input 1"})},
        RuleCase{"ThreePointsOneInput",
                 [](Database& db) {
                     // Three points on one input give a line per pair, 1-2, 1-3 and 2-3, with the
                     // lower number first.
                     fixture::point(db, 2, "B", kPointDigital, 1, 1);
                     fixture::point(db, 3, "C", kPointDigital, 1, 1);
                 },
                 withBlanks({"Point 1 and Point 2 are both using input 1",
                             "Point 1 and Point 3 are both using input 1",
                             "Point 2 and Point 3 are both using input 1"})},
        RuleCase{"OutputsClash",
                 [](Database& db) {
                     // Both points get their On and Off codes, so the shared output is the one
                     // thing left to report.
                     for (int n : {4, 9}) {
                         fixture::point(db, n, "Bell", kPointOnOffOut, 8, 0);
                         SetCode(db.alm[n - 1].code, "1");
                         SetCode(db.alm[n - 1].offCode, "2");
                     }
                 },
                 withBlanks({"Point 4 and Point 9 are both using output 8"})},
        RuleCase{"InputAndOutputOnOnePortDoNotClash",
                 [](Database& db) {
                     // Output 1 and input 1 have the same port number, and point 1 already uses
                     // input 1. Ports may be compared only between points of the same direction.
                     fixture::point(db, 2, "Bell", kPointOnOffOut, 1, 0);
                     SetCode(db.alm[1].code, "1");
                     SetCode(db.alm[1].offCode, "2");
                 },
                 {}},
        RuleCase{"DisabledPointsDoNotClash",
                 [](Database& db) { fixture::point(db, 2, "B", kPointDigital, 1, 1, false); },
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Section 4 scans the directory strings, where P is Dial, Q is DTMF, W is Wait and "&" ends a
// line. The argument runs up to the next character CheckChar accepts. The stored default "::::" is
// matched for Dial and DTMF, but Wait is compared with "0000" as it stands, so "W::::" passes. For
// a Dial the default is tested before the length, so "P::::" gives one line and not two.
INSTANTIATE_TEST_SUITE_P(
    Section4, AdvancedRules,
    ::testing::Values(
        RuleCase{"MixedLines", [](Database& db) { setDir(db, 1, "P123&W&Q::::"); },
                 withBlanks({"Directory B, Line 1 has a Dial command with less than 7 digits.",
                             "Directory B, Line 2 contains a Wait command with no value.",
                             "Directory B, Line 3 contains a DTMF command with the default value '0000'."})},
        RuleCase{"DialDefaultBeforeShort", [](Database& db) { setDir(db, 0, "P::::V&"); },
                 withBlanks({"Directory A, Line 1 has a Dial command with the default value '0000'."})},
        RuleCase{"DialEmpty", [](Database& db) { setDir(db, 0, dial("5551234") + "&PV&"); },
                 withBlanks({"Directory A, Line 2 has a Dial command without any numbers."})},
        RuleCase{"DtmfEmpty", [](Database& db) { setDir(db, 0, dial("5551234") + "Q&"); },
                 withBlanks({"Directory A, Line 1 contains a DTMF command with no digits."})},
        RuleCase{"WaitDefaultIsNotDecoded",
                 [](Database& db) { setDir(db, 0, dial("5551234") + "&W0000&W::::&"); },
                 withBlanks({"Directory A, Line 2 contains a Wait command with the default value '0000'."})},
        // X and Y do not end an argument, so the Y of a stored number counts as a character.
        RuleCase{"YIsPartOfTheNumber", [](Database& db) { setDir(db, 0, dial("555123") + "Y&"); }, {}},
        RuleCase{"ArgumentsAreNotCommands", [](Database& db) { setDir(db, 0, dial("5551234") + "XQ&"); },
                 withBlanks({"Directory A, Line 1 contains a DTMF command with no digits."})},
        // An AUTO ACK after a number belongs to its argument; any other command ends it.
        RuleCase{
            "AutoAckDoesNotEndAnArgument", [](Database& db) { setDir(db, 0, dial("55512") + "X6&"); }, {}},
        RuleCase{"TapEndsAnArgument", [](Database& db) { setDir(db, 0, dial("555123") + "H4&"); },
                 withBlanks({"Directory A, Line 1 has a Dial command with less than 7 digits."})},
        RuleCase{"BytesBeforeTheFirstCommandCountNoLine",
                 [](Database& db) { setDir(db, 0, "12&" + dial("5551234") + "&&P1&"); },
                 withBlanks({"Directory A, Line 4 has a Dial command with less than 7 digits."})},
        RuleCase{"OneLinePerCommand", [](Database& db) { setDir(db, 2, "PQW&"); },
                 withBlanks({"Directory C, Line 1 has a Dial command without any numbers.",
                             "Directory C, Line 1 contains a DTMF command with no digits.",
                             "Directory C, Line 1 contains a Wait command with no value."})},
        RuleCase{"NoTerminatorStopsAt256",
                 [](Database& db) {
                     std::memset(db.dir[2].data, 'V', 256);
                     db.dir[2].data[0] = 'W';
                     db.dir[2].data[254] = 'P';
                     db.dir[2].data[255] = '1';
                 },
                 withBlanks({"Directory C, Line 1 contains a Wait command with no value.",
                             "Directory C, Line 1 has a Dial command with less than 7 digits."})}),
    [](const auto& info) { return std::string(info.param.name); });

// Section 5 looks for totalizers that nothing can reset. It is the last section, so its lines come
// without the two blanks and the lists are not wrapped.
INSTANTIATE_TEST_SUITE_P(
    Section5, AdvancedRules,
    ::testing::Values(RuleCase{"TotalizerWithoutReset",
                               [](Database& db) { db.hardware[2].kind = InputTotalizer; },
                               {"Input 3 is a totalizer without a hardware or code reset."}},
                      RuleCase{"CodeResetOfADisabledPoint",
                               [](Database& db) {
                                   // The edge bit shares the byte with the kind and must not hide
                                   // the totalizer. The reset code on the point for input 3 is
                                   // enough to silence the warning, even though that point is
                                   // disabled.
                                   db.hardware[2].kind = InputTotalizer | kInputBothEdgesBit;
                                   fixture::point(db, 4, "Count", kPointTotalizer, 3, 1, false);
                                   SetCode(db.alm[3].code, "9");
                               },
                               {}},
                      RuleCase{"HardwareReset",
                               [](Database& db) {
                                   db.hardware[2].kind = InputTotalizer;
                                   // Bit 2 of the mask is input 3, reset here by input 7, whose
                                   // kind was left at zero.
                                   db.hardware[6].resetMask = 0x04;
                               },
                               {}},
                      RuleCase{"ResetByAWatchdogDoesNotCount",
                               [](Database& db) {
                                   db.hardware[2].kind = InputTotalizer;
                                   // The same mask on a watchdog input is ignored, so input 3
                                   // counts as having no reset.
                                   db.hardware[6].kind = InputWatchdog;
                                   db.hardware[6].resetMask = 0x04;
                               },
                               {"Input 3 is a totalizer without a hardware or code reset."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Warnings, SectionsComeInOrderWithSeparators) {
    // One defect is planted for each of the five sections. The result has four pairs of blanks
    // between five lines and none at the end, since the last section adds no separator.
    Database db = QuietAdvanced();
    SetName(db.gen.siteName, "");
    db.group[0].ackCode[0] = 0;
    // Clears just the first byte; the remaining letters of "Door" are still in the field, yet the
    // name counts as missing.
    db.alm[0].name[0] = 0;
    // Index 5 is directory F. No group uses it, but the directory scan does not depend on use.
    setDir(db, 5, "W&");
    db.hardware[7].kind = InputTotalizer;
    EXPECT_EQ(WarningsList(db),
              (Lines{"There is no Site Name in the General section.", "", "",
                     "Group 1 does not have an acknowledge code.", "", "", "Point 1 does not have a name.",
                     "", "", "Directory F, Line 1 contains a Wait command with no value.", "", "",
                     "Input 8 is a totalizer without a hardware or code reset."}));
}

TEST(Warnings, BasicDatabaseUsesOnlyTheBasicRules) {
    Database db = QuietBasic();
    setDir(db, 2, "P1&");  // directory C and groups 3-6 are not looked at in Basic mode
    // In Advanced mode this group would be reported for its missing codes and zero timers, and the
    // short number in C as well. The empty list shows that neither rule set leaks into the other.
    db.group[3].enabled = 1;
    EXPECT_EQ(WarningsList(db), Lines{});
    db.gen.mode = 2;  // any non-zero flag is Basic
    db.gen.accessCode[0] = 0;
    // With the access code gone one Basic line appears, which proves that mode 2 really ran the
    // Basic rules and did not just skip everything.
    EXPECT_EQ(WarningsList(db).size(), 1u);
}

TEST(Warnings, TheFixtureFindsWhatItWasBuiltFor) {
    // The full Advanced list of the fixture is not fixed here. The three lines looked up are
    // enough, so the fixture can gain other warnings without breaking this test.
    const Lines adv = WarningsList(fixture::Advanced());
    // Looks for a whole entry, so the text has to match exactly, including a closing full stop
    // where there is one.
    auto has = [&](const Lines& l, const std::string& t) {
        return std::find(l.begin(), l.end(), t) != l.end();
    };
    EXPECT_TRUE(has(adv, "Point 6 and Point 7 are both using input 6"));
    EXPECT_TRUE(has(adv, "Input 7 is a totalizer without a hardware or code reset."));
    EXPECT_TRUE(
        has(adv, "The ANSWER command appears immediately after a Dial command in Directories C and D."));
    // Here the whole list is compared, in contrast to the Advanced one, so any change to the Basic
    // fixture that adds or removes a warning has to be followed here.
    const Lines basic = WarningsList(fixture::Basic());
    EXPECT_EQ(basic, (Lines{"Output 3 is an On/Off type with an On code but no Off Code.",
                            "     Once this output is activated it cannot be turned off.",
                            "Directory B does not have an Interrogate Code.",
                            "Directory B has one or more phone numbers with less than 7 digits."}));
}

TEST(Warnings, CheckCharEndsArguments) {
    // Command letters and "&" end an argument. The directory scan and the ANSWER rule both depend
    // on this set: a letter added or dropped changes where a number is taken to end.
    for (char c : std::string("FGHLMNPQRSTUVWZ&")) EXPECT_TRUE(CheckChar(c)) << c;
    // A zero byte ends an argument as well, so a string cut short by padding does not run on.
    EXPECT_TRUE(CheckChar(0));
    // X and Y are commands but are left out of the set, so they count as part of an argument. The
    // characters from ':' to '?' can occur in stored numbers and must not cut them.
    for (char c : std::string("XY0123456789:;<=>?!*#AaBE")) EXPECT_FALSE(CheckChar(c)) << c;
}

// ---- the Warnings pages ----

TEST(WarningsPages, FortySixLinesPerPage) {
    EXPECT_EQ(WarningsPageCount(0), 1);
    EXPECT_EQ(WarningsPageCount(46), 1);
    EXPECT_EQ(WarningsPageCount(47), 2);
    EXPECT_EQ(WarningsPageCount(92), 2);
    EXPECT_EQ(WarningsPageCount(93), 3);
}

TEST(WarningsPages, EmptyListGivesHeaderAndTitleOnly) {
    const PageBuild b = BuildWarningsPage({}, 0, 0, PageMetrics{});
    ASSERT_EQ(b.page.runs.size(), 2u);
    // The size was asserted first because the runs are indexed here. Header and title are present
    // even with nothing to list.
    EXPECT_EQ(b.page.runs[0], (TextRun{10, 1, kSummaryHeader}));
    EXPECT_EQ(b.page.runs[1], (TextRun{10, 3, "Warnings - Page 1"}));
    EXPECT_FALSE(b.more);
    EXPECT_TRUE(b.last);
}

TEST(WarningsPages, ContinuationLineOpensPage2) {
    Lines list;
    // 45 fillers put the output warning at index 45, the last place on page 1, and its explanation
    // at index 46.
    for (int i = 1; i <= 45; ++i) list.push_back("Line " + std::to_string(i));
    list.push_back("Output 1 is an On/Off type with an On code but no Off Code.");
    list.push_back("     Once this output is activated it cannot be turned off.");
    const PageBuild p1 = BuildWarningsPage(list, 0, 0, PageMetrics{});
    EXPECT_TRUE(p1.more);
    // The index of the first entry not shown, to be passed on as the start of the next page. The
    // cut goes by count alone and does not keep a warning and its explanation together.
    EXPECT_EQ(p1.nextStart, 46);
    EXPECT_EQ(p1.page.lineText(5), "Line 1");
    EXPECT_EQ(p1.page.lineText(50), list[45]);
    EXPECT_EQ(p1.page.lines, 50);
    const PageBuild p2 = BuildWarningsPage(list, 1, p1.nextStart, PageMetrics{});
    EXPECT_EQ(p2.page.lineText(3), "Warnings - Page 2");
    // Blanks inside a run are kept: the continuation keeps its five-blank indent.
    ASSERT_EQ(p2.page.runs.size(), 3u);
    // Runs 0 and 1 are the header and the title, so the first entry of the page is run 2. The run
    // keeps x 10 and the indent is made of blanks in the text.
    EXPECT_EQ(p2.page.runs[2],
              (TextRun{10, 5, "     Once this output is activated it cannot be turned off."}));
    // With 47 entries, the second page holds one and nothing is left over.
    EXPECT_FALSE(p2.more);
}
