// The Basic Alarms, Controls and General editors without windows: loading, every check with
// its message, what each writes, and closing with and without changes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "basic/alarms_editor.h"
#include "basic/basic_time.h"
#include "basic/shared_rules.h"
#include "basic/simgen_editor.h"
#include "basic/simout_editor.h"
#include "database/defaults.h"
#include "database/encodings.h"
#include "support/scripted_prompter.h"

using namespace mt6;
using mt6::test::ExpectedPrompt;
using mt6::test::ScriptedPrompter;

namespace {

// Gives each test the same starting point: a zeroed Database in mode 1, filled by ClearDatabase().
// The tests of the editors change single fields from here, so expected values they do not set
// themselves come from those defaults.
Database FreshBasic() {
    Database db{};
    db.gen.mode = 1;
    ClearDatabase(db, Settings{}, false);
    return db;
}

// The test framework makes a new fixture for each test, so the session and the scripted prompts do
// not carry over. Loops inside one test have to reset s.db and DatabaseChanged themselves.
struct EditorFixture : ::testing::Test {
    Session s;
    ScriptedPrompter p;
    EditorFixture() { s.db = FreshBasic(); }
    void expectError(const std::string& text) { p.expect("Error", text, Buttons::Ok, Icon::Stop); }
    void expectWarning(const std::string& text) { p.expect("Warning", text, Buttons::Ok, Icon::Exclamation); }
};

std::string Stored(const char (&field)[8]) {
    // The length is bounded by the field, because a code that fills all 8 bytes would have no
    // terminating zero.
    return std::string(field, strnlen(field, 8));
}

}  // namespace

TEST(BasicTime, ShownAndStored) {
    // Seconds are stored as 40 counts each and shown rounded down: 79 counts show 1, and 65535 /
    // 40 = 1638.4 shows 1638. Minutes are stored as they are. Zero seconds is stored as 2 counts,
    // which shows as 0 again.
    EXPECT_EQ(ShowBasicTime(2, false), "0");
    EXPECT_EQ(ShowBasicTime(79, false), "1");
    EXPECT_EQ(ShowBasicTime(65535, false), "1638");
    EXPECT_EQ(ShowBasicTime(5, true), "5");
    EXPECT_EQ(StoreBasicTime(0, false), 2);
    EXPECT_EQ(StoreBasicTime(1638, false), 65520);
    EXPECT_EQ(StoreBasicTime(65535, true), 65535);
    // Reading stops at the first character that is no digit, and text without a leading number
    // gives 0. The editors' range checks work on this result, so "12x" passes as 12.
    EXPECT_EQ(LeadingNumber("12x"), 12);
    EXPECT_EQ(LeadingNumber("abc"), 0);
    EXPECT_EQ(LeadingNumber(" -3"), -3);
    EXPECT_GT(LeadingNumber("99999999999999999999999"), 65535) << "no wrap into range";
}

// ---- Alarms --------------------------------------------------------------------------------

TEST_F(EditorFixture, AlarmsLoad) {
    SetName(s.db.alm[0].name, "Front door");
    s.db.alm[1].disabled = 1;
    s.db.alm[1].groupMask = 2;  // disabled wins over the mask
    s.db.alm[2].groupMask = 2;
    s.db.alm[3].groupMask = 4;  // no Basic directory: no entry
    const AlarmsForm f = AlarmsEditor::Load(s.db);
    EXPECT_EQ(f.names[0], "Front door");
    EXPECT_EQ(f.names[1], "");
    // Entry 0 stands for disabled, 1 and 2 for masks of the same value, and -1 for a mask without
    // an entry. Alarm 2 shows 0 although its mask is 2.
    EXPECT_EQ(f.dirs, (std::array<int, 8>{1, 0, 2, -1, 1, 1, 1, 1}));
    // The name field follows the disabled state only: the alarm whose mask has no entry can still
    // be named.
    EXPECT_FALSE(f.nameEnabled(1));
    EXPECT_TRUE(f.nameEnabled(3));
    EXPECT_EQ(f.debounce, "1");  // 40 counts
    EXPECT_EQ(f.resolution, 0);

    // The shown format is the polarity bit plus 2 for latched, so both together give 3. The last
    // case adds another type bit to show that only the polarity bit is looked at. Changing the
    // first input and alarm is enough, as the form takes the format from there.
    struct Format {
        uint8_t kind;
        uint8_t latched;
        int shown;
    } formats[] = {
        {0, 0, 0}, {kInputPolarityBit, 0, 1}, {0, 1, 2}, {kInputPolarityBit | InputWatchdog, 1, 3}};
    for (const auto& c : formats) {
        s.db.hardware[0].kind = c.kind;
        s.db.alm[0].latched = c.latched;
        EXPECT_EQ(AlarmsEditor::Load(s.db).format, c.shown);
    }
    s.db.hardware[0].flags = kFlagDebounceMinutes;
    // With the minutes flag 7 stays 7; read as seconds the same 7 counts would show as 0.
    s.db.hardware[0].debounce = 7;
    EXPECT_EQ(AlarmsEditor::Load(s.db).debounce, "7");
    EXPECT_EQ(AlarmsEditor::Load(s.db).resolution, 1);
}

// Each case types one number with one unit and closes with OK. Accepted numbers end up on the
// inputs as counts (12 seconds as 480) or as plain minutes; refused ones must leave the database
// untouched. The pairs 1638 and 1639, and 65535 and 65536, sit on either side of the upper limits.
TEST_F(EditorFixture, AlarmsDebounceChecksAndWhatIsStored) {
    struct Case {
        const char* text;
        int resolution;
        std::vector<ExpectedPrompt> prompts;
        bool refused;
        uint16_t count;
    } cases[] = {
        {"0", 0, {}, false, 2},
        {"1638", 0, {}, false, 65520},
        {"abc", 0, {}, false, 2},
        {"12x", 0, {}, false, 480},
        {"-1",
         0,
         {{"Error", "The debounce interval cannot be less than zero sec.", Buttons::Ok, Icon::Stop}},
         true,
         0},
        {"1639",
         0,
         {{"Error", "The debounce interval cannot be more than 1638 sec.", Buttons::Ok, Icon::Stop}},
         true,
         0},
        {"1",
         1,
         {{"Warning",
           "Setting the debounce interval to 1 minute with 1 minute resolution will result in a time between "
           "zero and "
           "1 minute.  Use the Seconds setting for short times.",
           Buttons::Ok, Icon::Exclamation}},
         false,
         1},
        {"0",
         1,
         {{"Error", "The debounce interval cannot be less than 1 min.", Buttons::Ok, Icon::Stop}},
         true,
         0},
        {"65535", 1, {}, false, 65535},
        {"65536",
         1,
         {{"Error", "The debounce interval cannot be greater than 65535 min.", Buttons::Ok, Icon::Stop}},
         true,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.resolution ? " min" : " sec"));
        // An accepted case writes to the session, so the next one needs a new database and a
        // cleared change mark; otherwise the refused cases could not expect the mark to be false.
        s.db = FreshBasic();
        s.DatabaseChanged = false;
        const Database before = s.db;
        AlarmsEditor e(s.db);
        AlarmsForm f = e.shown();
        f.debounce = c.text;
        f.resolution = c.resolution;
        for (const auto& x : c.prompts) p.expect(x);
        const CloseResult r = e.close(f, CloseKind::Ok, s, p);
        EXPECT_TRUE(p.done());
        if (c.refused) {
            // A refusal keeps the editor open and names the control to return to, with its text
            // selected for retyping. The byte comparison rules out a partial write of the other
            // fields.
            EXPECT_FALSE(r.close);
            EXPECT_EQ(r.focus, "509");
            EXPECT_TRUE(r.selectText);
            EXPECT_EQ(std::memcmp(&s.db, &before, sizeof before), 0);
            EXPECT_FALSE(s.DatabaseChanged);
            continue;
        }
        EXPECT_TRUE(r.close);
        // The form has a single debounce, yet it goes to each of the kInputs inputs together with
        // the unit flag. The flag is checked for seconds too, so a stale minutes flag would be
        // noticed.
        for (int i = 0; i < kInputs; ++i) {
            EXPECT_EQ(s.db.hardware[i].debounce.get(), c.count) << "input " << i + 1;
            EXPECT_EQ(s.db.hardware[i].flags & kFlagDebounceMinutes, c.resolution ? kFlagDebounceMinutes : 0);
        }
    }
    // 0 seconds reopens as 0.
    s.db = FreshBasic();
    // Zero is stored as 2 counts, and this round trip makes sure that the user sees the 0 that was
    // typed.
    AlarmsEditor zero(s.db);
    AlarmsForm f = zero.shown();
    f.debounce = "0";
    zero.close(f, CloseKind::Ok, s, p);
    EXPECT_EQ(AlarmsEditor::Load(s.db).debounce, "0");
    EXPECT_TRUE(s.DatabaseChanged);
}

// Switching the unit does not convert the number; it only pulls it into the range of the new unit.
// Just the form is edited here, and nothing is stored before close().
TEST_F(EditorFixture, AlarmsResolutionSwitchOnlyBringsTheNumberIntoRange) {
    AlarmsEditor e(s.db);
    AlarmsForm f = e.shown();
    f.debounce = "2000";
    f.resolution = 1;
    e.resolutionChanged(f, p);  // minutes can hold 2000
    EXPECT_EQ(f.debounce, "2000");
    f.resolution = 0;
    expectWarning("Debounce timer is out of range, it has been set to maximum for seconds: 1638.");
    e.resolutionChanged(f, p);
    EXPECT_EQ(f.debounce, "1638");
    // Zero is allowed in seconds but not in minutes, where it becomes 2 rather than the smallest
    // permitted 1, since 1 minute draws a warning of its own when the editor closes.
    f.debounce = "0";
    f.resolution = 1;
    expectWarning("Debounce timer value cannot be less than 1 minute, it has been set to 2 minutes.");
    e.resolutionChanged(f, p);
    EXPECT_EQ(f.debounce, "2");
    // A number already in range passes without a prompt, so none is scripted here.
    f.debounce = "5";
    e.resolutionChanged(f, p);
    EXPECT_EQ(f.debounce, "5");
}

TEST_F(EditorFixture, AlarmsDisabledKeepsItsMaskAndTheFormatReachesAllEight) {
    s.db.alm[2].groupMask = 2;
    s.db.hardware[4].kind = InputWatchdog;  // other type bits are not the editor's
    AlarmsEditor e(s.db);
    AlarmsForm f = e.shown();
    f.dirs[2] = 0;
    f.names[2] = "A name of more than sixteen";
    f.format = 3;  // "Normally Low, Latching"
    ASSERT_TRUE(e.close(f, CloseKind::Ok, s, p).close);
    EXPECT_EQ(s.db.alm[2].disabled, 1);
    // Disabling sets the flag and leaves the mask at 2, so the earlier directory is not lost while
    // the alarm is off.
    EXPECT_EQ(s.db.alm[2].groupMask, 2);
    // Names are fixed fields of 16 characters without a terminator: longer text is cut and shorter
    // text padded with spaces, which is why an empty name compares equal to 16 spaces.
    EXPECT_EQ(std::string(s.db.alm[2].name, 16), "A name of more t");
    EXPECT_EQ(std::string(s.db.alm[0].name, 16), std::string(16, ' '));
    // Format 3 was chosen once, but the polarity bit and the latch are checked on all eight, since
    // the loader looks at the first only and would not show a missed one.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s.db.hardware[i].kind & kInputPolarityBit, kInputPolarityBit);
        EXPECT_EQ(s.db.alm[i].latched, 1);
    }
    // The low five bits must come through unchanged: the editor may set or clear the polarity bit
    // but not replace the whole kind byte.
    EXPECT_EQ(s.db.hardware[4].kind & 0x1F, InputWatchdog);
    EXPECT_EQ(AlarmsEditor::Load(s.db).dirs[2], 0);

    // DIR B later needs no other change; DIR A moves it.
    AlarmsEditor again(s.db);
    f = again.shown();
    // Alarm 3 still has mask 2 from before, so choosing 2 only has to clear its disabled flag.
    // Alarm 5 moves from mask 1 to 2, and alarm 6 is switched off with its mask of 1 kept.
    f.dirs[2] = 2;
    f.dirs[4] = 2;
    f.dirs[5] = 0;
    f.format = 0;
    ASSERT_TRUE(again.close(f, CloseKind::Ok, s, p).close);
    EXPECT_EQ(s.db.alm[2].disabled, 0);
    EXPECT_EQ(s.db.alm[2].groupMask, 2);
    EXPECT_EQ(s.db.alm[4].groupMask, 2);
    EXPECT_EQ(s.db.alm[5].disabled, 1);
    EXPECT_EQ(s.db.alm[5].groupMask, 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s.db.hardware[i].kind & kInputPolarityBit, 0);
        EXPECT_EQ(s.db.alm[i].latched, 0);
    }

    // An alarm on a mask the editor does not show keeps it.
    s.db.alm[6].groupMask = 4;
    // Mask 4 loads as -1, which is not a choice. Closing with OK must treat it as no choice and
    // write neither a mask nor the disabled flag.
    AlarmsEditor odd(s.db);
    f = odd.shown();
    ASSERT_TRUE(odd.close(f, CloseKind::Ok, s, p).close);
    EXPECT_EQ(s.db.alm[6].groupMask, 4);
    EXPECT_EQ(s.db.alm[6].disabled, 0);
}

TEST_F(EditorFixture, AlarmsClosing) {
    // Unchanged: OK writes the shown values back (rounded) without a change mark; Cancel and
    // the close box write nothing.
    for (CloseKind k : {CloseKind::Ok, CloseKind::Cancel, CloseKind::CloseBox}) {
        s.db = FreshBasic();
        // 41 counts show as 1 second, which is stored again as 40. That makes a write visible even
        // though the form was not touched.
        for (int i = 0; i < 8; ++i) s.db.hardware[i].debounce = 41;
        s.DatabaseChanged = false;
        AlarmsEditor e(s.db);
        AlarmsForm f = e.shown();
        EXPECT_TRUE(e.close(f, k, s, p).close);
        EXPECT_EQ(s.db.hardware[3].debounce.get(), k == CloseKind::Ok ? 40 : 41);
        EXPECT_FALSE(s.DatabaseChanged);
    }
    // Changed: Cancel asks; No stays, Yes closes without writing.
    s.db = FreshBasic();
    const Database before = s.db;
    AlarmsEditor e(s.db);
    AlarmsForm f = e.shown();
    // One changed field is enough for the discard question. The same editor and form are then
    // closed several times, so each refused close has to leave both usable for the next.
    f.names[0] = "Pump";
    p.expect(ExpectedPrompt::discard(" Alarms", Answer::No));
    const CloseResult stay = e.close(f, CloseKind::Cancel, s, p);
    EXPECT_FALSE(stay.close);
    EXPECT_EQ(s.UniversalFlag, 1);
    // The two spaces before the name are expected: the name handed to the question starts with a
    // space of its own.
    EXPECT_EQ(p.asked.back().text, "All changes made to  Alarms will be lost.\nProceed?");
    p.expect(ExpectedPrompt::discard(" Alarms", Answer::Cancel));
    EXPECT_FALSE(e.close(f, CloseKind::CloseBox, s, p).close) << "a closed question keeps the editor";
    p.expect(ExpectedPrompt::discard(" Alarms", Answer::Yes));
    EXPECT_TRUE(e.close(f, CloseKind::Cancel, s, p).close);
    EXPECT_EQ(std::memcmp(&s.db, &before, sizeof before), 0);
    EXPECT_FALSE(s.DatabaseChanged);
    // Changed and OK: stored and marked.
    EXPECT_TRUE(e.close(f, CloseKind::Ok, s, p).close);
    EXPECT_EQ(NameText(s.db.alm[0].name), "Pump");
    EXPECT_TRUE(s.DatabaseChanged);
}

// ---- Controls ------------------------------------------------------------------------------

TEST_F(EditorFixture, ControlsLoadAndWhatIsShown) {
    // Row 1 of the form is point 9, so row index k belongs to index k + 8 in alm and hardware. The
    // ON code of row 4 is the exception: it is read from the general settings.
    SetName(s.db.alm[8].name, "Siren");
    SetCode(s.db.alm[8].code, "1A");
    SetCode(s.db.alm[8].offCode, "2#");
    SetCode(s.db.gen.modemEnableCode, "77");
    SetCode(s.db.alm[11].code, "99");  // the point's own copy is not what row 4 shows
    s.db.hardware[9].kind = 1;
    s.db.hardware[9].timer = 3;
    s.db.hardware[9].flags = kFlagTimerMinutes;
    s.db.alm[12].isOutput = 0;
    SimoutEditor e(s);
    // The constructor itself sets isOutput on points 9 to 13, and point 14 shows that it stops
    // there. This write happens on opening, before any close, and does not count as a change by
    // the user.
    for (int k = 8; k < 13; ++k) EXPECT_EQ(s.db.alm[k].isOutput, 1) << "opening marks point " << k + 1;
    EXPECT_EQ(s.db.alm[13].isOutput, 0);
    EXPECT_FALSE(s.DatabaseChanged);
    const SimoutForm& f = e.shown();
    EXPECT_EQ(f.names, (std::array<std::string, 8>{"Siren", "", "", "Carrier Detect", "Ring", "Any alarm",
                                                   "New alarm", "Acknowledge"}));
    // 1 stands for a timed output and 0 for one with ON and OFF codes. The second entry is 1
    // because hardware[9].kind was set above.
    EXPECT_EQ(f.formats, (std::array<int, 8>{0, 1, 0, 1, 1, 0, 0, 1}));
    EXPECT_EQ(f.on[0], "1A");
    EXPECT_EQ(f.off[0], "2#");
    EXPECT_EQ(f.on[3], "77");
    // There are six intervals for eight rows: rows 6 and 7 show none, so index 5 belongs to row 8.
    // The second is 3 because minutes are not divided by 40.
    EXPECT_EQ(f.intervals, (std::array<std::string, 6>{"10", "3", "10", "60", "2", "5"}));
    EXPECT_EQ(f.resolutions, (std::array<int, 6>{0, 1, 0, 0, 0, 0}));

    struct Row {
        int row;
        bool on, off, interval;
    } rows[] = {{0, true, true, false},  {1, true, false, true},   {3, true, false, true},
                {4, false, false, true}, {5, false, false, false}, {6, false, false, false},
                {7, false, false, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row + 1);
        // Rows are passed by index, not by number. A row in ON/OFF format shows an OFF code and no
        // interval, a timed one the reverse; rows 5 and 8 have an interval but no code that can be
        // typed.
        EXPECT_EQ(SimoutEditor::OnCodeShown(f, r.row), r.on);
        EXPECT_EQ(SimoutEditor::OffCodeShown(f, r.row), r.off);
        EXPECT_EQ(SimoutEditor::IntervalShown(f, r.row), r.interval);
    }
    EXPECT_TRUE(SimoutEditor::OffHeaderShown(f));
    EXPECT_TRUE(SimoutEditor::IntervalHeaderShown(f));
    SimoutForm timed = f;
    // Row 2 is timed already, so this leaves none of the first three rows with an OFF code, and
    // the column heading goes away with the last of them.
    timed.formats[0] = timed.formats[2] = 1;
    EXPECT_FALSE(SimoutEditor::OffHeaderShown(timed));
    EXPECT_TRUE(SimoutEditor::IntervalHeaderShown(timed)) << "rows 4 and 5 are always timed";
}

// Fills rows of each kind and follows them into three places: the point, its hardware entry and
// the general settings. Two more editors are then opened on the result to show that what was
// written loads again.
TEST_F(EditorFixture, ControlsWriteCodesFormatsAndTimes) {
    SimoutEditor e(s);
    SimoutForm f = e.shown();
    f.names[0] = "Gate";
    f.on[0] = "0*#a";
    f.off[0] = "D";
    f.formats[1] = 1;
    f.on[1] = "";  // a timed output without an ON code is allowed, and written disabled
    f.intervals[1] = "3";
    f.resolutions[1] = 1;
    f.on[3] = "4455";
    f.intervals[3] = "30";
    f.intervals[5] = "7";
    // The question comes up during close(), not when the form is filled, so it can be scripted
    // before the interval that causes it is set.
    p.expect("Warning", std::string(kTimerTexts.oneMinute), Buttons::Ok, Icon::Exclamation);
    f.intervals[2] = "1";
    f.resolutions[2] = 1;
    ASSERT_TRUE(e.close(f, CloseKind::Ok, s, p).close);
    EXPECT_TRUE(s.DatabaseChanged);
    EXPECT_EQ(NameText(s.db.alm[8].name), "Gate");
    // Codes are stored in their own digits: 0 becomes ':', * becomes ';', # becomes '<' and A
    // becomes '=', with small letters accepted. D is stored as '0', which is free because the
    // digit 0 has moved.
    EXPECT_EQ(Stored(s.db.alm[8].code), ":;<=");
    EXPECT_EQ(Stored(s.db.alm[8].offCode), "0");
    EXPECT_EQ(s.db.alm[8].disabled, 0);
    // The format is kept twice, as the point's type and as the hardware's kind, and both have to
    // agree after each write.
    EXPECT_EQ(s.db.alm[8].pointType, kPointOnOffOut);
    EXPECT_EQ(s.db.hardware[8].kind, 0);
    EXPECT_EQ(s.db.alm[9].pointType, kPointTimerOut);
    EXPECT_EQ(s.db.hardware[9].kind, 1);
    EXPECT_EQ(s.db.alm[9].disabled, 1);
    EXPECT_EQ(s.db.hardware[9].timer.get(), 3);
    EXPECT_EQ(s.db.hardware[9].flags & kFlagTimerMinutes, kFlagTimerMinutes);
    EXPECT_EQ(s.db.hardware[10].timer.get(), 1);
    // Output 3 has an interval but no ON code, so it is stored as disabled while its one minute is
    // kept.
    EXPECT_EQ(s.db.alm[10].disabled, 1);
    EXPECT_EQ(Stored(s.db.alm[11].code), "4455");
    EXPECT_EQ(s.db.alm[11].disabled, 0);
    // The ON code of row 4 is written to the point and to the general settings. Loading reads the
    // latter, so leaving one out would let the two drift apart.
    EXPECT_EQ(Stored(s.db.gen.modemEnableCode), "4455");
    // 30 seconds make 1200 counts and the 7 seconds of row 8 make 280, stored at index 15 and not
    // at 13 where the interval's own index would lead.
    EXPECT_EQ(s.db.hardware[11].timer.get(), 1200);
    EXPECT_EQ(s.db.hardware[15].timer.get(), 280);
    EXPECT_EQ(s.db.hardware[12].timer.get(), 80) << "output 5 keeps its 2 seconds";

    // The ON code of row 4 is the General editor's Enable Modem Code.
    EXPECT_EQ(SimGenEditor::Load(s.db).modem, "4455");

    // Typing an ON code enables the output again; emptying it disables.
    SimoutEditor again(s);
    f = again.shown();
    f.on[1] = "5";
    f.on[0] = "";
    p.expect("Warning", std::string(kTimerTexts.oneMinute), Buttons::Ok,
             Icon::Exclamation);  // output 3 still 1 min
    ASSERT_TRUE(again.close(f, CloseKind::Ok, s, p).close);
    EXPECT_EQ(s.db.alm[9].disabled, 0);
    EXPECT_EQ(s.db.alm[8].disabled, 1);
}

// Several cases plant two mistakes and script one error, which fixes the order: codes row by row
// with ON before OFF, then intervals row by row. The first mistake ends the checking, and nothing
// is stored.
TEST_F(EditorFixture, ControlsChecksInOrder) {
    struct Case {
        const char* what;
        std::function<void(SimoutForm&)> change;
        std::vector<ExpectedPrompt> prompts;
        std::string focus;
    } cases[] = {
        {"ON before OFF on a row",
         [](SimoutForm& f) {
             f.on[0] = "1!";
             f.off[0] = "x";
         },
         {{"Error", "Invalid digit found in the DTMF ON code, use 0-9, *, #, A, B, C and D only.",
           Buttons::Ok, Icon::Stop}},
         "509"},
        {"row 1's OFF before row 2's ON",
         [](SimoutForm& f) {
             f.off[0] = "E";
             f.on[1] = "E";
         },
         {{"Error", "Invalid digit found in the DTMF OFF code, use 0-9, *, #, A, B, C and D only.",
           Buttons::Ok, Icon::Stop}},
         "514"},
        {"the modem code of row 4",
         [](SimoutForm& f) { f.on[3] = "1-2"; },
         {{"Error", "Invalid digit found in the DTMF ON code, use 0-9, *, #, A, B, C and D only.",
           Buttons::Ok, Icon::Stop}},
         "512"},
        {"codes before times",
         [](SimoutForm& f) {
             // 2000 is above the 1638 seconds allowed, yet the error names the code of row 3: all
             // codes are checked before the first interval.
             f.intervals[0] = "2000";
             f.on[2] = "?";
         },
         {{"Error", "Invalid digit found in the DTMF ON code, use 0-9, *, #, A, B, C and D only.",
           Buttons::Ok, Icon::Stop}},
         "511"},
        {"too many seconds",
         [](SimoutForm& f) { f.intervals[0] = "1639"; },
         {{"Error", "The timer interval cannot be more than 1638 sec.", Buttons::Ok, Icon::Stop}},
         "519"},
        {"below zero",
         [](SimoutForm& f) { f.intervals[3] = "-2"; },
         {{"Error", "The timer interval cannot be less than zero.", Buttons::Ok, Icon::Stop}},
         "522"},
        {"row 8 in minutes",
         [](SimoutForm& f) {
             // Index 5 is row 8, and the expected control follows the intervals' numbering: 519
             // for index 0, so 524 here.
             f.intervals[5] = "0";
             f.resolutions[5] = 1;
         },
         {{"Error", "The timer interval cannot be less than 1 min.", Buttons::Ok, Icon::Stop}},
         "524"},
        {"too many minutes",
         [](SimoutForm& f) {
             // 70000 would become 4464 if it were cut to 16 bits and would then pass, so the range
             // check has to see the full number.
             f.intervals[1] = "70000";
             f.resolutions[1] = 1;
         },
         {{"Error", "The timer interval cannot be greater than 65535 min.", Buttons::Ok, Icon::Stop}},
         "520"},
        {"one minute warns, the next one refuses",
         [](SimoutForm& f) {
             f.intervals[0] = "1";
             f.resolutions[0] = 1;
             // The warning for row 1 does not end the checking. Row 2 then fails, and row 1's
             // accepted minute must not have been stored either.
             f.intervals[1] = "2000";
         },
         {{"Warning", kTimerTexts.oneMinute, Buttons::Ok, Icon::Exclamation},
          {"Error", "The timer interval cannot be more than 1638 sec.", Buttons::Ok, Icon::Stop}},
         "520"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.db = FreshBasic();
        SimoutEditor e(s);
        // The copy is taken after the editor is constructed because opening it may mark points as
        // outputs. Taken earlier, it could differ without any write by close().
        const Database before = s.db;
        SimoutForm f = e.shown();
        c.change(f);
        for (const auto& x : c.prompts) p.expect(x);
        const CloseResult r = e.close(f, CloseKind::Ok, s, p);
        EXPECT_TRUE(p.done());
        EXPECT_FALSE(r.close);
        EXPECT_EQ(r.focus, c.focus);
        EXPECT_TRUE(r.selectText);
        EXPECT_EQ(std::memcmp(&s.db, &before, sizeof before), 0);
    }
}

TEST_F(EditorFixture, ControlsResolutionSwitchAndClosing) {
    SimoutEditor e(s);
    SimoutForm f = e.shown();
    f.intervals[0] = "5000";
    f.resolutions[0] = 0;
    expectWarning("Timer is out of range, it has been set to maximum for seconds: 1638.");
    // The second argument is the index into the intervals, so the later call with 5 concerns row
    // 8.
    e.resolutionChanged(f, 0, p);
    EXPECT_EQ(f.intervals[0], "1638");
    f.intervals[5] = "0";
    f.resolutions[5] = 1;
    expectWarning("Timer value cannot be less than 1 minute, it has been set to 2 minutes.");
    e.resolutionChanged(f, 5, p);
    EXPECT_EQ(f.intervals[5], "2");

    // The corrected numbers still differ from the loaded ones, so closing asks first. Yes drops
    // them, and the comparison below shows that resolutionChanged() had stored nothing.
    p.expect(ExpectedPrompt::discard(" Outputs", Answer::Yes));
    const Database before = s.db;
    EXPECT_TRUE(e.close(f, CloseKind::CloseBox, s, p).close);
    EXPECT_EQ(std::memcmp(&s.db, &before, sizeof before), 0);

    // Unchanged Cancel writes nothing; unchanged OK writes the rounded times, unmarked.
    s.db.hardware[8].timer = 401;
    // A new editor is needed because the form is taken when the editor is constructed. 401 counts
    // show as 10 seconds and come back as 400.
    SimoutEditor round(s);
    f = round.shown();
    EXPECT_TRUE(round.close(f, CloseKind::Cancel, s, p).close);
    EXPECT_EQ(s.db.hardware[8].timer.get(), 401);
    EXPECT_TRUE(round.close(f, CloseKind::Ok, s, p).close);
    EXPECT_EQ(s.db.hardware[8].timer.get(), 400);
    EXPECT_FALSE(s.DatabaseChanged);
}

TEST_F(EditorFixture, CancelWithNothingChangedLeavesTheDatabaseAsItWas) {
    // Times the editors show rounded: a debounce of 50 steps (1.25 s shown as 1 s), output
    // timers of 450 steps, the hidden ones of outputs 6 and 7 too.
    Database file = FreshBasic();
    for (int i = 0; i < 8; ++i) file.hardware[i].debounce = 50;
    for (int i = 8; i < 16; ++i) file.hardware[i].timer = 450;
    // With the marks already set, the constructor of Controls has nothing to add, and the
    // comparison with `file` tests the closing alone.
    for (int k = 8; k < 13; ++k) file.alm[k].isOutput = 1;  // as Controls arranges them
    struct Case {
        const char* what;
        // Each entry constructs its own editor and closes it at once, hiding the different form
        // types so that both editors run through the same loop.
        std::function<bool(Session&, Prompter&, CloseKind)> run;
    } cases[] = {
        {"Alarms",
         [](Session& s, Prompter& p, CloseKind k) {
             AlarmsEditor e(s.db);
             AlarmsForm f = e.shown();
             return e.close(f, k, s, p).close;
         }},
        {"Controls",
         [](Session& s, Prompter& p, CloseKind k) {
             SimoutEditor e(s);
             SimoutForm f = e.shown();
             return e.close(f, k, s, p).close;
         }},
    };
    for (const auto& c : cases) {
        // Both starting values are needed: a mark wrongly set shows only from false, and one
        // wrongly cleared only from true.
        for (bool changed : {false, true}) {
            for (CloseKind k : {CloseKind::Cancel, CloseKind::CloseBox}) {
                SCOPED_TRACE(std::string(c.what) + (changed ? ", changed before" : "") +
                             (k == CloseKind::Cancel ? ", Cancel" : ", close box"));
                s.db = file;
                s.DatabaseChanged = changed;
                int events = 0;
                // The listener refers to a local counter, so it is removed before the counter goes
                // out of scope at the end of the round.
                const int id = s.addListener([&](SessionEvent) { ++events; });
                EXPECT_TRUE(c.run(s, p, k));
                s.removeListener(id);
                // Had the rounded form been written back, 50 would have become 40 and 450 would
                // have become 440.
                EXPECT_EQ(std::memcmp(&s.db, &file, sizeof file), 0);
                EXPECT_EQ(s.DatabaseChanged, changed);
                EXPECT_EQ(events, 0) << "nothing to repaint";
            }
        }
    }
    // Opening Controls still marks points 12 and 13 as outputs where a file lacks it.
    s.db = FreshBasic();
    s.db.alm[12].isOutput = 0;
    SimoutEditor controls(s);
    EXPECT_EQ(s.db.alm[12].isOutput, 1);
}

// ---- General -------------------------------------------------------------------------------

TEST_F(EditorFixture, GeneralLoadAndWrite) {
    SetName(s.db.gen.siteName, "Plant 4");
    // 45 is none of the offered times, which are 30, 60, 120 and 240 minutes at entries 1 to 4;
    // any other value falls to entry 0, OFF.
    s.db.gen.tempAckTime = 45;
    s.db.gen.ringsBeforeAnswer = 0;
    s.db.gen.callProgress = 1;
    SetCode(s.db.gen.accessCode, "1234");
    SetCode(s.db.gen.shiftChangeCode, "*0");
    SimGenEditor e(s.db);
    SimGenForm f = e.shown();
    EXPECT_EQ(f.siteName, "Plant 4");
    EXPECT_EQ(f.tempAck, 0) << "45 shows OFF";
    // The ring entry is one less than the stored number, so 0 rings has no entry and loads as -1.
    // 255 does the same further down.
    EXPECT_EQ(f.rings, -1);
    EXPECT_TRUE(f.callProgress);
    EXPECT_EQ(f.access, "1234");
    EXPECT_EQ(f.dirControl, "*0");
    for (int m : {30, 60, 120, 240}) {
        s.db.gen.tempAckTime = uint8_t(m);
        EXPECT_EQ(TempAckMinutes(SimGenEditor::Load(s.db).tempAck), m);
    }
    s.db.gen.tempAckTime = 45;
    s.db.gen.ringsBeforeAnswer = 255;
    EXPECT_EQ(SimGenEditor::Load(s.db).rings, -1);

    // OK without choosing: rings 0 and the odd ack time written as 0, nothing marked.
    ASSERT_TRUE(e.close(f, CloseKind::Ok, s, p).close);
    EXPECT_EQ(s.db.gen.tempAckTime, 0);
    EXPECT_EQ(s.db.gen.ringsBeforeAnswer, 0);
    EXPECT_FALSE(s.DatabaseChanged);

    SimGenEditor again(s.db);
    f = again.shown();
    f.rings = 4;
    f.tempAck = 3;
    f.callProgress = false;
    f.siteName = "North";
    f.modem = "9c";
    ASSERT_TRUE(again.close(f, CloseKind::Ok, s, p).close);
    EXPECT_TRUE(s.DatabaseChanged);
    // Entry 4 is stored as 5 rings, and entry 3 of the times as 120 minutes.
    EXPECT_EQ(s.db.gen.ringsBeforeAnswer, 5);
    EXPECT_EQ(s.db.gen.tempAckTime, 120);
    EXPECT_EQ(s.db.gen.callProgress, 0);
    EXPECT_EQ(std::string(s.db.gen.siteName, 16), "North           ");
    // Small c is stored as '?', following the same code digits as the outputs.
    EXPECT_EQ(Stored(s.db.gen.modemEnableCode), "9?");
    // This field was not edited: "*0" came in from the database, was shown as typed and goes back
    // in its stored form.
    EXPECT_EQ(Stored(s.db.gen.shiftChangeCode), ";:");
}

// The codes are checked in the order modem, directory control, access, each for length and then
// for its digits. An empty access code is asked about next, and only then are the codes compared
// with each other. A refused case leaves the database and the mark as they were.
TEST_F(EditorFixture, GeneralChecksInOrder) {
    const std::string anyone =
        "ANYONE can remotely program the unit if the Access code is empty.\nDo you want to change this?";
    struct Case {
        // Wrong entries are often put in more than one field, so the focus tells which check came
        // first: with "12!", "E" and "x" it is the modem code.
        const char* modem;
        const char* dir;
        const char* access;
        std::vector<ExpectedPrompt> prompts;
        std::string focus;  // empty: closes
    } cases[] = {
        {"12345678",
         "",
         "1",
         {{"Error", "Modem Enable code has too may digits - maximum is 7", Buttons::Ok, Icon::Stop}},
         "503"},
        {"12!",
         "E",
         "x",
         {{"Error", "Invalid digit found in the Modem Enable code, use 0-9, *, #, A, B, C and D only.",
           Buttons::Ok, Icon::Stop}},
         "503"},
        {"",
         "ABCD1234",
         "1",
         {{"Error", "Directory Control code has too may digits - maximum is 7", Buttons::Ok, Icon::Stop}},
         "504"},
        {"",
         "E",
         "1",
         {{"Error", "Invalid digit found in the Directory Control code, use 0-9, *, #, A, B, C and D only.",
           Buttons::Ok, Icon::Stop}},
         "504"},
        {"",
         "",
         "12345678",
         {{"Error", "Access code has too may digits - maximum is 7", Buttons::Ok, Icon::Stop}},
         "502"},
        {"",
         "",
         "1 2",
         {{"Error", "Invalid digit found in the Access code, use 0-9, *, #, A, B, C and D only.", Buttons::Ok,
           Icon::Stop}},
         "502"},
        {"", "", "", {{"Warning", anyone, Buttons::YesNo, Icon::Exclamation, Answer::No}}, ""},
        {"", "", "", {{"Warning", anyone, Buttons::YesNo, Icon::Exclamation, Answer::Yes}}, "502"},
        {"", "", "", {{"Warning", anyone, Buttons::YesNo, Icon::Exclamation, Answer::Cancel}}, "502"},
        {"55",
         "55",
         "",
         {{"Warning", anyone, Buttons::YesNo, Icon::Exclamation, Answer::No},
          {"Error", "The Modem Enable code and Directory Control code cannot be the same.", Buttons::Ok,
           Icon::Stop}},
         "503"},
        {"123",
         "",
         "123",
         {{"Error", "The Access code and Modem Enable code cannot be the same.", Buttons::Ok, Icon::Stop}},
         "502"},
        {"A1",
         "",
         "a1",
         {{"Error", "The Access code and Modem Enable code cannot be the same.", Buttons::Ok, Icon::Stop}},
         "502"},
        {"9",
         "123",
         "123",
         {{"Error", "The Access code and Directory Control code cannot be the same.", Buttons::Ok,
           Icon::Stop}},
         "502"},
        {"123",
         "123",
         "123",
         {{"Error", "The Access code and Modem Enable code cannot be the same.", Buttons::Ok, Icon::Stop}},
         "502"},
        {"55",
         "55",
         "1",
         {{"Error", "The Modem Enable code and Directory Control code cannot be the same.", Buttons::Ok,
           Icon::Stop}},
         "503"},
        {"", "5", "1", {}, ""},
        {"5", "", "1", {}, ""},
    };
    // Answering No accepts an empty access code but does not skip the comparisons, so the two
    // codes "55" are still refused. Yes and Cancel both lead back to the field. "A1" and "a1"
    // count as equal, while empty codes are not reported as the same.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.modem) + " / " + c.dir + " / " + c.access);
        s.db = FreshBasic();
        s.DatabaseChanged = false;
        const Database before = s.db;
        SimGenEditor e(s.db);
        SimGenForm f = e.shown();
        f.modem = c.modem;
        f.dirControl = c.dir;
        f.access = c.access;
        for (const auto& x : c.prompts) p.expect(x);
        const CloseResult r = e.close(f, CloseKind::Ok, s, p);
        EXPECT_TRUE(p.done());
        // An empty focus marks a case that must close. Its access code is compared in stored form,
        // because the digits are not kept as typed.
        if (c.focus.empty()) {
            EXPECT_TRUE(r.close);
            EXPECT_EQ(Stored(s.db.gen.accessCode), StoredCode(c.access));
            continue;
        }
        EXPECT_FALSE(r.close);
        EXPECT_EQ(r.focus, c.focus);
        EXPECT_TRUE(r.selectText);
        EXPECT_EQ(std::memcmp(&s.db, &before, sizeof before), 0);
        EXPECT_FALSE(s.DatabaseChanged);
    }
}

TEST_F(EditorFixture, GeneralClosingWithoutOk) {
    s.db.gen.tempAckTime = 45;
    SimGenEditor e(s.db);
    SimGenForm f = e.shown();
    EXPECT_TRUE(e.close(f, CloseKind::Cancel, s, p).close);
    // The form shows OFF for 45, so any write by Cancel would have turned it into 0.
    EXPECT_EQ(s.db.gen.tempAckTime, 45) << "Cancel writes nothing here";
    // A changed form brings the question for the close box and for Cancel alike. No keeps the
    // editor open, and Yes closes it with the stored setting still 0.
    f.callProgress = true;
    p.expect(ExpectedPrompt::discard(" System Settings", Answer::No));
    EXPECT_FALSE(e.close(f, CloseKind::CloseBox, s, p).close);
    p.expect(ExpectedPrompt::discard(" System Settings", Answer::Yes));
    EXPECT_TRUE(e.close(f, CloseKind::Cancel, s, p).close);
    EXPECT_EQ(s.db.gen.callProgress, 0);
    EXPECT_FALSE(s.DatabaseChanged);
}
