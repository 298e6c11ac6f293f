// The summary pages: what each page shows and where, the Points page's updates of the
// special-function fields, page breaks, and the text form of a page.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "database/defaults.h"
#include "database/encodings.h"
#include "fixtures/summary/full_fixture.h"
#include "summary/summary_pages.h"

using namespace mt6;
using fixture::dial;
using fixture::setDir;

namespace {

// Default metrics shared by the page tests. Positions that depend on the character width are
// computed from kM.charWidth or kM.pageWidth, while fixed columns such as 20 or 40 are written out
// as numbers.
const PageMetrics kM{};

// The x of the run holding `text`, -1 when there is none.
int xOf(const SummaryPage& p, const std::string& text) {
    // The first run with exactly this text wins. A short text such as "1" therefore reports the
    // earliest place it was drawn, and a blank more or less makes the search miss.
    for (const auto& r : p.runs)
        if (r.text == text) return r.x;
    return -1;
}
int lineOf(const SummaryPage& p, const std::string& text) {
    for (const auto& r : p.runs)
        if (r.text == text) return r.line;
    return -1;
}

// expectLines unpacks this with a structured binding, which goes by declaration order: the line
// number must stay first and the text second.
struct LineExpect {
    int line;
    std::string text;
};

// Every listed line of a page holds exactly its text.
void expectLines(const SummaryPage& p, const std::vector<LineExpect>& lines) {
    // EXPECT rather than ASSERT, so one wrong line does not hide the others; the line number in
    // the message tells which entry failed.
    for (const auto& [line, text] : lines) EXPECT_EQ(p.lineText(line), text) << "line " << line;
}

// A zeroed mode means Advanced, so no mode is set here. Directories get a lone "&", which the
// pages show as (Empty), and points are marked unused, so a test sees just the records it fills in
// itself.
Database blankAdvanced() {
    Database db{};
    for (int d = 0; d < kDirectories; ++d) setDir(db, d, "&");
    for (int n = 1; n <= kPoints; ++n) fixture::unusedPoint(db, n);
    for (auto& g : db.group) SetName(g.name, "");
    SetName(db.gen.siteName, "");
    return db;
}

}  // namespace

TEST(HardwarePage, InputsAndOutputsInTheirColumns) {
    const Database db = fixture::Advanced();
    // The runs of this page are checked in two ways: lineText joins the runs of a line with a
    // blank, and xOf checks the column of a single run.
    const SummaryPage p = BuildHardwarePage(db, kM).page;
    EXPECT_EQ(p.runs[0], (TextRun{10, 1, kSummaryHeader}));
    EXPECT_EQ(lineOf(p, "Hardware Summary"), 3);
    EXPECT_EQ(xOf(p, "Inputs:"), 20);
    // The first pair fixes the element type as const char* and int; the bare braces after it take
    // the same type.
    for (auto [text, x] :
         {std::pair{"Type", 40}, {"Debounce", 120}, {"Timer", 220}, {"Operation", 320}, {"Other", 470}})
        EXPECT_EQ(xOf(p, text), x) << text;
    // "\t1\tDigital": the number at the first tab stop, the type at the second.
    const int l1 = lineOf(p, "Digital");
    // The two blanks after "sec" are expected: the time text ends with a blank of its own, and
    // joining the runs adds another.
    EXPECT_EQ(p.lineText(l1), "1 Digital 0.350 sec  Normally Low Resets totalizer 3");
    EXPECT_EQ(xOf(p, "1"), 20);
    EXPECT_EQ(xOf(p, "Digital"), 40);
    EXPECT_EQ(p.lineText(l1 + 1), "2 Watchdog 1.000 sec  5 min  Restart: Both");
    EXPECT_EQ(p.lineText(l1 + 2), "3 Totalizer 0.050 sec  Count: Low to High Reset by I/P 1");
    EXPECT_EQ(p.lineText(l1 + 3), "4 Interval 1 min  Normally High Resolution: minutes");
    EXPECT_EQ(p.lineText(l1 + 4), "5 Analog");
    // One line is used per input, so input 7 stands six lines below input 1. Input 6, at l1 + 5,
    // is not checked here.
    EXPECT_EQ(p.lineText(l1 + 6), "7 Totalizer 0.200 sec  Count: High to Low");
    EXPECT_EQ(xOf(p, "Outputs:"), 20);
    const int o1 = lineOf(p, "On/Off");
    EXPECT_EQ(p.lineText(o1), "1 On/Off (DTMF codes are set in Points)");
    EXPECT_EQ(p.lineText(o1 + 1), "2 Timed 10.000 sec  (DTMF codes are set in Points)");
    EXPECT_EQ(p.lineText(o1 + 2), "3 Timed 2 min  (DTMF codes are set in Points)");
    // The first run with this text belongs to output 1, which shows no time, so the note stands in
    // the column that inputs use for their timer.
    EXPECT_EQ(xOf(p, "(DTMF codes are set in Points)"), 220);
}

// The same masks are read in both directions. Forwards, 0x0C has bits 2 and 3 set, which names
// inputs 3 and 4. Backwards, input 3 finds bit 2 in the masks of inputs 1 and 2, while input 4
// finds bit 3 in that of input 1 alone.
TEST(HardwarePage, SeveralResettersAndTotalizersAreAllNamed) {
    Database db = blankAdvanced();
    db.hardware[0].resetMask = 0x0C;  // input 1 resets 3 and 4
    db.hardware[1].resetMask = 0x04;  // input 2 resets 3 too
    db.hardware[2].kind = InputTotalizer;
    // The edge bit is stored in the same byte as the input kind. Input 4 must still be recognised
    // as a totalizer with that bit set, and it then shows "Count: Both".
    db.hardware[3].kind = InputTotalizer | kInputBothEdgesBit;
    const SummaryPage p = BuildHardwarePage(db, kM).page;
    EXPECT_TRUE(p.hasRun("Resets totalizers 3, 4"));
    EXPECT_TRUE(p.hasRun("Reset by I/P 1, 2"));
    EXPECT_TRUE(p.hasRun("Reset by I/P 1"));
    EXPECT_TRUE(p.hasRun("Count: Both"));
}

TEST(GroupsPage, TwoPagesOfGroupsWithTheirLines) {
    const Database db = fixture::Advanced();
    // The page argument counts from 0 but the title counts from 1, so page 0 is headed "Page 1".
    const PageBuild b1 = BuildGroupsPage(db, 0, kM);
    EXPECT_EQ(b1.page.runs[0], (TextRun{20, 1, kSummaryHeader}));
    EXPECT_EQ(b1.page.runs[1], (TextRun{20, 3, "Group Summary - Page 1"}));
    EXPECT_TRUE(b1.more);
    EXPECT_FALSE(b1.last);
    const SummaryPage& p = b1.page;
    // A group's title is followed by an empty line, so its details begin two lines below the
    // title.
    EXPECT_EQ(p.lineText(5), "Group 1  - Enabled");
    EXPECT_EQ(p.lineText(7), "Name: North Pumps      Short Timer: 4 min. AutoAck: Enabled");
    // A line is made of up to three runs at fixed columns, so a short name does not pull the timer
    // text to the left.
    EXPECT_EQ(xOf(p, "Short Timer: 4 min."), 210);
    EXPECT_EQ(xOf(p, "AutoAck: Enabled"), 350);
    EXPECT_EQ(p.lineText(8), "Acknowledge Code: 1234 Short Times: 5 AckRequest: Enabled");
    EXPECT_EQ(p.lineText(9), "Interrogate Code: 5678 Long Timer: 30 min.");
    EXPECT_EQ(p.lineText(10), "Shift 1 uses Directory A Output 6 indicates this group has an alarm present.");
    EXPECT_EQ(p.lineText(11), "Shift 2 uses Directory A Output 7 indicates this group has a new alarm.");
    EXPECT_EQ(p.lineText(12),
              "Shift 3 uses Directory A Output 8 indicates this group has been acknowledged.");
    EXPECT_EQ(p.lineText(13), "Shift 4 uses Directory A Input 8 acknowledges this group.");
    // Eleven lines a group, so four fit above line 50.
    EXPECT_EQ(p.lineText(16), "Group 2  - Enabled");
    EXPECT_EQ(p.lineText(20), "Interrogate Code: (None) Long Timer: 30 min.");
    // With eleven lines a group, group 4 starts on 5 + 3 * 11 = 38 and its name line is 40. Just
    // the start of that line is compared, because the timer and AutoAck runs follow on it.
    EXPECT_EQ(p.lineText(38), "Group 4  - Enabled");
    EXPECT_EQ(p.lineText(40).substr(0, 12), "Name: (None)");
    EXPECT_LE(p.lines, 50);
    const PageBuild b2 = BuildGroupsPage(db, 1, kM);
    EXPECT_EQ(b2.page.lineText(3), "Group Summary - Page 2");
    // Four of the six groups are on the first page, so this one starts with group 5 and is the
    // last.
    EXPECT_EQ(b2.page.lineText(5), "Group 5  - Disabled");
    EXPECT_EQ(b2.page.lineText(16), "Group 6  - Disabled");
    EXPECT_TRUE(b2.last);
}

// Both 255 and 0 rings must read "Never ". The first build uses 255, the second 0.
TEST(GeneralPage, EveryLineAtX30) {
    Database db = fixture::Advanced();
    db.gen.ringsBeforeAnswer = 255;
    const SummaryPage p = BuildGeneralPage(db, kM).page;
    const char* expected[] = {"Name: Riverside Pumps",
                              "Temporary Acknowledge Time: 60 min",
                              "Security Level: 2",
                              "Access Code: (None)",
                              "Number of rings before answer: Never ",
                              "Shift Change Code: 99",
                              "Enable Modem Code: 4321",
                              "Call Progress: Enabled",
                              "Modem CD Output: Not used ",
                              "Ring Indicator Output: Output 5"};
    // The trailing blanks in "Never " and "Not used " belong to the expected text, because xOf
    // compares whole runs. It also proves that each of these lines is one single run at x 30.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(p.lineText(5 + i), expected[i]);
        EXPECT_EQ(xOf(p, expected[i]), 30);
    }
    // The page holds copies of the texts, so changed settings need a second build; p still
    // describes the earlier values.
    db.gen.tempAckTime = 0;
    db.gen.ringsBeforeAnswer = 0;
    const SummaryPage q = BuildGeneralPage(db, kM).page;
    EXPECT_TRUE(q.hasRun("Temporary Acknowledge Time: OFF"));
    EXPECT_TRUE(q.hasRun("Number of rings before answer: Never "));
}

// The calibration figures can be followed by hand: 204 - 51 = 153 counts cover 200.0 units from
// -50.0. The resets agree with whole counts, not with a round 20.0 and 80.0: 53 * 200 / 153 - 50 =
// 19.28, shown as +019.2, and 99 * 200 / 153 - 50 = 79.41, shown as +079.4.
TEST(PointsPage, ColumnsAndDetailsOfEveryType) {
    Database db = fixture::Advanced();
    const PageBuild b = BuildPointsPage(db, 0, 0, kM);
    const SummaryPage& p = b.page;
    EXPECT_EQ(lineOf(p, "Points Summary - Page 1"), 3);
    // The Group column is not fixed: it starts ten units past the widest name, and names start at
    // 185.
    const int groupX = 195 + 16 * kM.charWidth;  // the fixture's names fill 16 characters
    EXPECT_EQ(xOf(p, "Group"), groupX);
    EXPECT_EQ(xOf(p, "Type"), 65);
    EXPECT_EQ(xOf(p, "Port"), 140);
    EXPECT_EQ(xOf(p, "Name"), 185);
    // Point 1 on the line after the headings, its first detail beside it.
    EXPECT_EQ(p.lineText(6), "1 On Digital I/P 1 Door Contact     1 Input: Normally Low");
    // Details have their own column 40 units to the right of Group, so they too move with the
    // widest name.
    EXPECT_EQ(xOf(p, "Input: Normally Low"), groupX + 40);
    EXPECT_EQ(p.lineText(7), "Debounce: 0.350 sec ");
    EXPECT_EQ(p.lineText(8), "Resets totalizer 3");
    EXPECT_EQ(p.lineText(9), "DTMF Tag: 11");
    EXPECT_TRUE(p.hasRun("Restart: Both"));
    EXPECT_TRUE(p.hasRun("Timer: 5 min "));
    EXPECT_TRUE(p.hasRun("Latching alarm"));
    EXPECT_TRUE(p.hasRun("Count: Low to High"));
    EXPECT_TRUE(p.hasRun("Resolution: minutes"));
    // The analog point of the calibration example.
    for (const char* t :
         {"Binary Minimum: 51", "Binary Maximum: 204", "Decimal Minimum: -050.0", "Decimal Maximum: +150.0",
          "Low Setpoint: +000.0", "High Setpoint: +100.0", "Low Reset: +019.2 (Low Setpoint +10%)",
          "High Reset: +079.4 (High Setpoint -10%)", "DTMF Tag: 55"})
        EXPECT_TRUE(p.hasRun(t)) << t;
    // A missing off code is written as "empty " with a closing blank, while a code such as 80 in
    // the next check ends the text directly.
    EXPECT_TRUE(p.hasRun("DTMF On Code: 71 DTMF Off Code: empty "));
    EXPECT_TRUE(p.hasRun("DTMF On Code: 81 DTMF Off Code: 80"));
    EXPECT_TRUE(p.hasRun("DTMF On Code: empty DTMF Off Code: empty "));
    EXPECT_TRUE(p.hasRun("Ring Output"));
    EXPECT_TRUE(p.hasRun("Timer: 10.000 sec "));
    // A grey rule under each point's last line.
    ASSERT_FALSE(p.rules.empty());
    EXPECT_EQ(p.rules[0], (PageRule{9, 10, kM.pageWidth - 10, kRuleColour}));
    // The fixture's points run past line 50: the page ends with the point that crossed it.
    EXPECT_TRUE(b.more);
    EXPECT_FALSE(b.last);
    const int lastLine = p.rules.back().line;
    EXPECT_GT(lastLine, kPageLineLimit);
    // Needs at least two rules on the page, since the index would wrap round with fewer. Together
    // with the check above it shows that the break is tested after a whole point: the one before
    // last was still inside the limit.
    const int before = p.rules[p.rules.size() - 2].line;
    EXPECT_LE(before, kPageLineLimit);
    // One rule is drawn per point and this page began at index 0, so the number of rules is also
    // the index of the next point.
    EXPECT_EQ(int(p.rules.size()), b.nextStart);
    const PageBuild b2 = BuildPointsPage(db, 1, b.nextStart, kM);
    // nextStart is an index from 0 and the page shows numbers from 1, hence the + 1. Comparing two
    // characters works for a two-digit number, so the fixture must break the page after at least
    // nine points.
    EXPECT_EQ(b2.page.lineText(6).substr(0, 2), std::to_string(b.nextStart + 1));
    EXPECT_TRUE(b2.last);
    EXPECT_TRUE(b2.page.hasRun("Unused"));
}

TEST(PointsPage, TimerOutOfTwoGroupsBecomesTheirAlarmOutput) {
    Database db = blankAdvanced();
    // Outputs follow the eight inputs in the hardware table, so output 3 is index 8 + 3 - 1 = 10.
    // Kind 1 makes it a timed output.
    db.hardware[10].kind = 1;
    fixture::point(db, 4, "Horn", kPointTimerOut, 3, 0x01);
    db.group[0].alarmOutput = 3;
    db.group[2].alarmOutput = 3;
    // A byte copy taken before the build, to prove that the page works out the special function by
    // itself without storing it.
    const Database before = db;
    EXPECT_TRUE(BuildPointsPage(db, 0, 0, kM).page.hasRun("Alarm Output for Groups 1 and 3"));
    EXPECT_EQ(std::memcmp(&before, &db, sizeof db), 0) << "building a page only reads";
    // The result tells whether a field was changed. The second call must return false, so the
    // update settles after one pass.
    EXPECT_TRUE(AlignSpecialFunctions(db));
    EXPECT_FALSE(AlignSpecialFunctions(db)) << "in line already";
    const SummaryPage p = BuildPointsPage(db, 0, 0, kM).page;
    EXPECT_TRUE(p.hasRun("Alarm Output for Groups 1 and 3"));
    EXPECT_EQ(db.alm[3].groupMask, 0);
    EXPECT_EQ(db.alm[3].specialFunction, kSpecialAlarmOutput);
    // Bits 0 and 2 stand for groups 1 and 3. The point's own groupMask was 0x01 and has been
    // cleared, because the groups now come from the special function.
    EXPECT_EQ(db.alm[3].specialGroups, 0x05);
    // Shown with its port (it has a special function) and without a group.
    EXPECT_EQ(p.lineText(9).substr(0, 27), "4 On Timer Out O/P 3 Horn  ");
    EXPECT_TRUE(p.hasRun("O/P 3"));
    const int groupX = xOf(p, "Group");
    // Looks at positions rather than texts: whatever the column might hold, nothing may be drawn
    // under Group on this line.
    for (const auto& r : p.runs) EXPECT_FALSE(r.line == 9 && r.x == groupX) << r.text;
}

TEST(PointsPage, TheLastFunctionFoundIsShown) {
    Database db = blankAdvanced();
    // The output is claimed by four groups in three roles. The alarm role must win over the
    // acknowledge and new-alarm roles, and the ring output set further down must win over the
    // alarm role.
    fixture::point(db, 1, "Lamp", kPointOnOffOut, 2, 0x02);
    db.group[1].ackOutput = 2;
    db.group[3].newAlarmOutput = 2;
    db.group[4].alarmOutput = 2;
    db.group[5].alarmOutput = 2;
    // Copied before the fields are aligned, so the ring case starts from a point that has no
    // special function stored yet.
    Database ring = db;
    AlignSpecialFunctions(db);
    const SummaryPage p = BuildPointsPage(db, 0, 0, kM).page;
    EXPECT_TRUE(p.hasRun("Alarm Output for Groups 5 and 6"));
    EXPECT_FALSE(p.hasRun("Ack Output for Group 2"));
    EXPECT_EQ(db.alm[0].specialFunction, kSpecialAlarmOutput);
    // Bits 4 and 5, for groups 5 and 6. Groups 2 and 4, which use the output in other roles, leave
    // no bit behind.
    EXPECT_EQ(db.alm[0].specialGroups, 0x30);
    ring.gen.ringOutput = 2;
    EXPECT_TRUE(BuildPointsPage(ring, 0, 0, kM).page.hasRun("Ring Output"));
}

TEST(PointsPage, AckInputAndNoFunctionLeaveOrSetTheFields) {
    Database db = blankAdvanced();
    fixture::point(db, 1, "Ack", kPointDigital, 3, 0x01);
    fixture::point(db, 2, "All", kPointDigital, 5, 0x01);
    fixture::point(db, 3, "Plain", kPointDigital, 6, 0x04);
    // All six groups start on input 5, then groups 1 and 2 move to input 3. That leaves groups 3
    // to 6 for the second point.
    for (int g = 0; g < 6; ++g) db.group[g].localAckInput = 5;
    db.group[0].localAckInput = 3;
    db.group[1].localAckInput = 3;
    AlignSpecialFunctions(db);
    const SummaryPage p = BuildPointsPage(db, 0, 0, kM).page;
    EXPECT_TRUE(p.hasRun("Ack Input for: Groups 1 and 2"));
    EXPECT_EQ(db.alm[0].specialFunction, kSpecialAckInput);
    EXPECT_EQ(db.alm[0].specialGroups, 0x03);
    EXPECT_EQ(db.alm[0].groupMask, 0);
    EXPECT_TRUE(p.hasRun("Ack Input for: Groups 3, 4, 5 and 6"));
    // Puts groups 1 and 2 back, so input 5 now serves all six and the text changes from a list of
    // numbers to "All Groups ".
    for (int g = 0; g < 6; ++g) db.group[g].localAckInput = 5;
    AlignSpecialFunctions(db);
    EXPECT_TRUE(BuildPointsPage(db, 0, 0, kM).page.hasRun("Ack Input for: All Groups "));
    // Point 3 uses input 6, which no group acknowledges with. Its mask must have survived both
    // alignment passes.
    EXPECT_EQ(db.alm[2].groupMask, 0x04);
    EXPECT_EQ(db.alm[2].specialFunction, 0);
}

TEST(PointsPage, GroupColumnFollowsTheWidestName) {
    Database db = blankAdvanced();
    // Clears the names of unused points as well, so none of them can be the widest and decide the
    // column.
    for (auto& p : db.alm) std::memset(p.name, 0, 16);
    fixture::point(db, 1, "", kPointDigital, 1, 0x01);
    std::memset(db.alm[0].name, 0, 16);
    // Four letters followed by zero bytes, without blank padding. The width must come from the
    // four letters, not from the 16 bytes of the field: 195 + 4 * charWidth.
    std::memcpy(db.alm[0].name, "Pump", 4);
    const SummaryPage p = BuildPointsPage(db, 0, 0, kM).page;
    EXPECT_EQ(xOf(p, "Group"), 195 + 4 * kM.charWidth);
    EXPECT_EQ(xOf(p, "1"), 10);
    // No group column for an unused point.
    EXPECT_EQ(p.lineText(8), "2 Off Unused");
}

TEST(PointsPage, BlocksAreNeverSplit) {
    // Analog points of ten lines each: page 1 ends with the block that passed line 50.
    Database db = blankAdvanced();
    // Ten detail lines per point: two binary limits, two decimal limits, two setpoints and two
    // resets make eight, and the latch flag and the code add the last two.
    for (int n = 1; n <= kPoints; ++n) {
        fixture::point(db, n, "Level", kPointAnalog, 5, 0x01);
        db.alm[n - 1].latched = 1;
        SetCode(db.alm[n - 1].code, "1");
        db.alm[n - 1].binaryMax = 255;
        db.alm[n - 1].decimalPlace = 1;
    }
    const PageBuild b = BuildPointsPage(db, 0, 0, kM);
    // Blocks of ten from line 6: the fifth ends on line 55.
    EXPECT_EQ(b.nextStart, 5);
    EXPECT_EQ(b.page.rules.back().line, 55);
    const PageBuild b2 = BuildPointsPage(db, 1, 5, kM);
    EXPECT_EQ(b2.nextStart, 10);
    EXPECT_EQ(b2.page.lineText(6).substr(0, 8), "6 On Ana");
}

TEST(DirectoriesPage, EntriesAsCommandNamesAndShownValues) {
    Database db = blankAdvanced();
    setDir(db, 0, dial("5551234") + "V&" + fixture::dtmf("1A0#") + "W30&&");
    setDir(db, 1, "H\xC1\xC2X&");
    // The arguments after the database are the page index, the first directory and the end of the
    // range. The last is a bound, not a count from the first.
    const PageBuild b = BuildDirectoriesPage(db, 0, 0, kDirectories, kM);
    const SummaryPage& p = b.page;
    EXPECT_EQ(p.lineText(3), "Directory Summary - Page 1");
    EXPECT_EQ(p.lineText(5), "Directory A");
    EXPECT_EQ(xOf(p, "Directory A"), 30);
    EXPECT_EQ(p.lineText(7), " [DIAL]5551234 [VOICE]");
    EXPECT_EQ(p.lineText(8), " [DTMF]1A0# [WAIT]30");
    EXPECT_EQ(p.lineText(10), "Directory B");
    // The expected text is split into two literals because B is a hex digit and would otherwise be
    // read as part of the \xC1 escape.
    EXPECT_EQ(p.lineText(12),
              " [TAP]\xC1"
              "B [AUTO ACK]");
    EXPECT_EQ(p.lineText(14), "Directory C");
    EXPECT_EQ(p.lineText(16), "(Empty)");
    EXPECT_TRUE(b.last);
    EXPECT_FALSE(b.more);
}

TEST(DirectoriesPage, AnAmpersandAloneIsEmpty) {
    Database db = blankAdvanced();
    const SummaryPage p = BuildDirectoriesPage(db, 0, 0, 1, kM).page;
    EXPECT_EQ(p.lineText(5), "Directory A");
    EXPECT_EQ(p.lineText(7), "(Empty)");
    // The count stops at the last printed line; no separator line is added after the last
    // directory shown.
    EXPECT_EQ(p.lines, 7);
}

TEST(DirectoriesPage, NextDirectoryThatWouldPassLine50StartsThePage) {
    Database db = blankAdvanced();
    std::string twenty;
    // An entry takes nine bytes, the dial command with seven digits and the "&", so twenty take
    // 180 and fit the 256 bytes of a directory.
    for (int i = 0; i < 20; ++i) twenty += dial("5550000") + "&";
    setDir(db, 0, twenty);  // title on line 5, entries 7-26, a blank: 27 line feeds
    setDir(db, 1, twenty);  // 27 + 20 = 47 fits; then 50 line feeds
    setDir(db, 2, "W5&");   // 50 + 1 passes 50
    PageBuild b = BuildDirectoriesPage(db, 0, 0, kDirectories, kM);
    EXPECT_TRUE(b.more);
    EXPECT_EQ(b.nextStart, 2);
    // The break is decided before the title is written, so nothing of directory C may be left on
    // the first page.
    EXPECT_FALSE(b.page.hasRun("Directory C"));
    b = BuildDirectoriesPage(db, 1, 2, kDirectories, kM);
    EXPECT_EQ(b.page.lineText(5), "Directory C");
    EXPECT_TRUE(b.last);
    // In Basic mode only A and B are shown.
    b = BuildDirectoriesPage(db, 0, 0, 2, kM);
    // The bound of 2 ends the output after B, so the page counts as the last although directory C
    // holds an entry.
    EXPECT_TRUE(b.last);
    EXPECT_FALSE(b.more);
}

TEST(BasicPages, FreshConversionShowsDirectoryAAndOneSecond) {
    // Goes through ClearDatabase with default settings instead of a fixture, so a change of the
    // defaults shows up in these texts.
    Database db{};
    db.gen.mode = 1;
    ClearDatabase(db, Settings{}, false);
    const SummaryPage p = BuildAlarmsPage(db, kM).page;
    EXPECT_EQ(p.lineText(3), "Alarm Summary");
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(p.lineText(4 + n),
                  "Alarm " + std::to_string(n) + ": -- empty name -- is using Directory A");
    // The sentence is one run, so the name and the directory are placed by padding within the text
    // and not by columns of their own.
    EXPECT_EQ(xOf(p, "Alarm 1: -- empty name -- is using Directory A"), 20);
    EXPECT_EQ(p.lineText(14), "Input Format is Normally High.");
    EXPECT_EQ(p.lineText(16), "Debounce timers are 1 second.");
}

TEST(BasicPages, AlarmFormatsAndDebounceTexts) {
    Database db = fixture::Basic();
    // Without the minutes flag the debounce counts steps of 25 ms: 60 * 0.025 = 1.5 seconds, and 2
    // * 0.025 = 0.05 is shown as 0 seconds. With the flag the value is in minutes, where 1 must
    // give the singular.
    struct {
        uint8_t kind, latched, flags;
        uint16_t debounce;
        const char *format, *debounceText;
    } cases[] = {
        {0x80, 0, 0, 2, "Input Format is Normally Low.", "Debounce timers are 0 seconds."},
        {0x00, 1, 0, 60, "Input Format is Normally High, Latching.", "Debounce timers are 1.5 seconds."},
        {0x80, 1, kFlagDebounceMinutes, 1, "Input Format is Normally Low, Latching.",
         "Debounce timers are 1 minute."},
        {0x00, 0, kFlagDebounceMinutes, 3, "Input Format is Normally High.",
         "Debounce timers are 3 minutes."},
    };
    for (const auto& c : cases) {
        // The page has one format line and one debounce line for all alarms. Changing input 1 and
        // alarm 1 alone must be enough to change both.
        db.hardware[0].kind = c.kind;
        db.hardware[0].flags = c.flags;
        db.hardware[0].debounce = c.debounce;
        db.alm[0].latched = c.latched;
        const SummaryPage p = BuildAlarmsPage(db, kM).page;
        EXPECT_EQ(p.lineText(14), c.format);
        EXPECT_EQ(p.lineText(16), c.debounceText);
    }
    const SummaryPage p = BuildAlarmsPage(fixture::Basic(), kM).page;
    EXPECT_EQ(p.lineText(7), "Alarm 3: -- empty name -- is using Directory A");
    EXPECT_EQ(p.lineText(9), "Alarm 5: High Water       is using Directory B");
    // A disabled alarm shows its state in place of the directory it would use.
    EXPECT_EQ(p.lineText(11), "Alarm 7: Pump Trip        is Disabled");
}

TEST(BasicPages, OutputsWithTheirCodesAndIntervals) {
    const SummaryPage p = BuildOutputsPage(fixture::Basic(), kM).page;
    // Names, types and codes are padded so that the columns line up, which is why the whole line
    // is compared, blanks included.
    expectLines(
        p, {
               {3, "Output Summary"},
               {5, "Output 1: Gate             is an On/Off type,  ON code: 31     , OFF code: 30     "},
               {6, "Output 2: Heater           is a Timed type,    ON code: 41     , Interval: 10 seconds."},
               {7, "Output 3: -- empty name -- is an On/Off type,  ON code: 51     , OFF code:   empty"},
               {8, "Output 4: Carrier Detect   is a Timed type,    ON code: 246    , Interval: 60 seconds."},
               {9, "Output 5: Ring             is a Timed type,    Hardware control, Interval: 2 seconds."},
               {10, "Output 6: Any Alarm        is an On/Off type,  Hardware control"},
               {11, "Output 7: New Alarm        is an On/Off type,  Hardware control"},
               {12, "Output 8: Acknowledge      is a Timed type,    Hardware control, Interval: 5 seconds."},
           });
    Database db = fixture::Basic();
    // Index 15 is output 8 and index 12 is output 5. The 40 steps of 25 ms make exactly one
    // second, so both changes test the singular form.
    db.hardware[15].flags = kFlagTimerMinutes;
    db.hardware[15].timer = 1;
    db.hardware[12].timer = 40;
    // In Basic mode point 10 is output 2. A zero first byte makes the code empty, whatever follows
    // it.
    db.alm[9].code[0] = 0;
    expectLines(
        BuildOutputsPage(db, kM).page,
        {
            {12, "Output 8: Acknowledge      is a Timed type,    Hardware control, Interval: 1 minute."},
            {9, "Output 5: Ring             is a Timed type,    Hardware control, Interval: 1 second."},
            {6, "Output 2: Heater           is a Timed type,    ON code:   empty, Interval: 10 seconds."},
        });
}

TEST(BasicPages, NamesPaddedWithZerosAddNoZeroBytes) {
    Database db = fixture::Basic();
    std::memset(db.alm[0].name, 0, 16);
    std::memcpy(db.alm[0].name, "Gate", 4);
    db.alm[0].disabled = 1;
    std::memset(db.alm[8].name, 0, 16);
    std::memcpy(db.alm[8].name, "Bell", 4);
    // The zero-padded name is followed by a single blank, while a blank-padded name keeps its full
    // width of 16, as "Pump Trip" does in the fixture.
    EXPECT_EQ(BuildAlarmsPage(db, kM).page.lineText(5), "Alarm 1: Gate is Disabled");
    const std::string out1 = BuildOutputsPage(db, kM).page.lineText(5);
    EXPECT_EQ(out1.substr(0, 34), "Output 1: Bell is an On/Off type, ");
    // std::string can carry zero bytes in the middle, so a name copied with its padding would be
    // found here although it prints like a clean line.
    EXPECT_EQ(out1.find('\0'), std::string::npos);
}

TEST(BasicPages, GeneralPage) {
    const SummaryPage p = BuildBasicGeneralPage(fixture::Basic(), kM).page;
    EXPECT_EQ(p.lineText(3), "General Summary");
    const char* expected[] = {
        "Name: Hilltop Station",  "Number of rings before answer: 2",   "Access Code: 7777",
        "Modem Enable Code: 246", "Temporary Acknowledge Time: 30 min", "Call Progress: Disabled"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p.lineText(5 + i), expected[i]);
        EXPECT_EQ(xOf(p, expected[i]), 30);
    }
}

TEST(PageText, RunsAtTheirColumnsAndOverprintKeptReadable) {
    SummaryPage p;
    // The runs are out of order and partly overlap on purpose. Columns are x / charWidth rounded
    // to the nearest: 10 / 7 gives 1, 20 / 7 gives 3 and 40 / 7 gives 6. "Next" would start inside
    // "A long run", so it is moved to one blank after it.
    p.runs = {{10, 1, "Head"}, {70, 3, "Col"}, {14, 3, "Left"}, {20, 4, "A long run"}, {40, 4, "Next"}};
    p.lines = 6;
    const PageMetrics m{7, 700};
    // "Left" comes before "Col" although it was added later. The page claims six lines, but the
    // text stops after the last one that has content.
    EXPECT_EQ(PageAsText(p, m), " Head\n\n  Left    Col\n   A long run Next\n");
    // The same lines as the list windows' TextLines: coloured runs become spans there.
    p.runs.push_back({70, 6, "Red\x0c", 0xFF0000});
    const auto lines = PageLines(p, m);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5].text, "          Red^L");
    EXPECT_EQ(lines[5].spans, (std::vector<ColourSpan>{{10, 5, 0xFF0000}}));
    EXPECT_TRUE(lines[2].spans.empty());
}

TEST(SharedTexts, GroupsAndTimes) {
    EXPECT_EQ(GroupsText(0x01), "Group 1");
    EXPECT_EQ(GroupsText(0x05), "Groups 1 and 3");
    // 0x2B is 32 + 8 + 2 + 1, so bits 0, 1, 3 and 5 are set, for groups 1, 2, 4 and 6.
    EXPECT_EQ(GroupsText(0x2B), "Groups 1, 2, 4 and 6");
    EXPECT_EQ(GroupsText(0), "");
    // 14 steps of 25 ms are 0.350 s. A stored 0 does not read as zero but as 0.050, and with the
    // minutes flag the number is shown as it is.
    EXPECT_EQ(SlotTimeText(14, false), "0.350 sec ");
    EXPECT_EQ(SlotTimeText(0, false), "0.050 sec ");
    EXPECT_EQ(SlotTimeText(12, true), "12 min ");
}
