// Basic mode without windows: the compatibility check over every kind and its edges, the rows
// and detail texts of the incompatibility dialog, the conversion and the mode command both
// ways, each with its full prompt script.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "basic/basic_check.h"
#include "basic/basic_mode.h"
#include "database/data_file.h"
#include "database/defaults.h"
#include "database/encodings.h"
#include "support/scripted_prompter.h"

using namespace mt6;
using mt6::test::ScriptedPrompter;

namespace {

// Begins with a zeroed image and sets the mode before the clear, so two calls give the same bytes.
// The mode command tests compare whole databases with this one by memcmp.
Database FreshBasic() {
    Database db{};
    db.gen.mode = 1;
    ClearDatabase(db, Settings{}, false);
    return db;
}

// memcpy brings no terminator along; the zeros written first supply it. The stored text must
// therefore be shorter than the record.
void SetDir(Database& db, int d, const char* stored) {
    std::memset(db.dir[d].data, 0, sizeof db.dir[d].data);
    std::memcpy(db.dir[d].data, stored, std::strlen(stored));
}

// Reads the raw database image straight into the structure, so the fixture depends on the size and
// layout of Database and must be made again if these change.
Database FullAdvanced() {
    Database db{};
    std::ifstream in(std::string(MT6_SOURCE_DIR) + "/tests/fixtures/summary/full_advanced.dat",
                     std::ios::binary);
    in.read(reinterpret_cast<char*>(&db), sizeof db);
    // A file shorter than the structure also fails here, since a read that ends early sets the
    // stream's fail state.
    EXPECT_TRUE(in) << "fixture missing";
    return db;
}

std::vector<std::string> Texts(const std::vector<ProblemRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.text);
    return out;
}

}  // namespace

// ---- the check -----------------------------------------------------------------------------

TEST(CheckForSimple, AFreshConversionPassesWithNothingFlagged) {
    // Two opposite starting points, an all-zero database and one full of Advanced settings, must
    // both end in an arrangement that the check accepts.
    for (Database db : {Database{}, FullAdvanced()}) {
        Session s;
        s.db = db;
        ConvertToBasic(s, false);
        Problems pr;
        std::memset(pr.flags, 1, sizeof pr.flags);  // the check clears what an earlier one left
        // A stale count would make the kind list look five entries long, so the check has to reset
        // it together with the flags.
        pr.count = 5;
        EXPECT_EQ(CheckForSimple(s.db, pr), 0u);
        EXPECT_EQ(pr.count, 0);
        for (auto& row : pr.flags)
            for (uint8_t f : row) ASSERT_EQ(f, 0);
        // The separate directory check must agree: with false as the second argument the
        // conversion leaves no entries in the directories, not even those of the full Advanced
        // database.
        EXPECT_EQ(CheckForSimpleDir(s.db), 0u);
    }
}

// Each case changes a fitting database in one respect and follows it through all three results:
// the mask, the list of kinds and the row texts. The mask bit is not simply 1 shifted by the kind:
// kind 5 has bit 0x80 but kind 7 has 0x400 and kind 8 has 0x20.
TEST(CheckForSimple, EveryKindAndItsRowTexts) {
    struct Case {
        const char* what;
        // Applied to a new Basic database for each case, so the change is the sole difference from
        // an arrangement that fits.
        std::function<void(Database&)> change;
        uint32_t mask;
        std::vector<uint32_t> kinds;
        std::vector<std::string> rows;  // for the mode command
    };
    // Takes point numbers as the user sees them, both ends included, and turns them into array
    // indices: 17 to 26 changes alm[16] to alm[25], ten points.
    auto points = [](Database& db, int from, int to, auto f) {
        for (int n = from; n <= to; ++n) f(db.alm[n - 1]);
    };
    const Case cases[] = {
        {"one analog input",
         [](Database& db) { db.hardware[2].kind = kInputAnalogBit; },
         0x1,
         {0},
         {"Input 3 is not a digital type."}},
        {"two inputs of other types",
         [](Database& db) {
             // Indices count from 0 and texts from 1, so hardware[1] and hardware[4] appear as
             // inputs 2 and 5. Two items also switch the sentence to its plural form.
             db.hardware[1].kind = InputWatchdog;
             db.hardware[4].kind = InputTotalizer;
         },
         0x1,
         {0},
         {"Inputs 2 and 5 are not digital types."}},
        {"the polarity bit is not a type",
         [](Database& db) { db.hardware[0].kind = kInputPolarityBit; },
         0x4,
         {2},
         {"Inputs 2, 3, 4, 5, 6, 7 and 8 are set for Normally Open but input 1 is set for Normally Closed."}},
        {"one input Normally Closed",
         [](Database& db) { db.hardware[5].kind = kInputPolarityBit; },
         0x4,
         {2},
         {"Input 6 is set for Normally Closed but input 1 is set for Normally Open."}},
        {"one debounce time",
         [](Database& db) { db.hardware[3].debounce = 80; },
         0x2,
         {1},
         {"Input 4 has a debounce setting that is different than input 1"}},
        {"a resolution and a time",
         [](Database& db) {
             // The time unit counts as part of the debounce setting. Input 2 differs by its unit
             // flag and input 8 by its number, and both land in the same row.
             db.hardware[1].flags = kFlagDebounceMinutes;
             db.hardware[7].debounce = 41;
         },
         0x2,
         {1},
         {"Inputs 2 and 8 have a debounce setting that is different than input 1."}},
        {"input 1's other flags do not count",
         [](Database& db) { db.hardware[0].flags = kFlagTimerMinutes; },
         0,
         {},
         {}},
        {"an analog alarm point",
         [](Database& db) { db.alm[1].pointType = kPointAnalog; },
         0x8,
         {3},
         {"Point 2 is not set for digital operation."}},
        {"an output point among the alarms alone",
         [](Database& db) {
             // The point type is no longer digital either, yet kind 3 is not reported: for a point
             // marked as an output, kind 11 alone is raised.
             db.alm[3].pointType = kPointOnOffOut;
             db.alm[3].isOutput = 1;
         },
         0x200,
         {11},
         {"Point 4 is set as an output instead of an input."}},
        {"two outputs among the alarms",
         [](Database& db) {
             // The type is left digital here, which shows that the output flag by itself is enough
             // for kind 11.
             db.alm[3].isOutput = 1;
             db.alm[5].isOutput = 1;
         },
         0x200,
         {11},
         {"Points 4 and 6 are set for outputs instead of inputs."}},
        {"a group mask above 2",
         [](Database& db) { db.alm[2].groupMask = 4; },
         0x10,
         {4},
         {"Point 3 is using a group other than 1 or 2."}},
        {"masks 0 and 0x80 fit (signed)",
         [](Database& db) {
             // The mask is compared as a signed byte, so 0x80 is -128 and not above 2. Masks 4 and
             // 8 in the neighbouring cases are above 2 and are reported.
             db.alm[2].groupMask = 0;
             db.alm[4].groupMask = 0x80;
         },
         0,
         {},
         {}},
        {"five alarms on other groups",
         [&](Database& db) { points(db, 1, 5, [](PointRecord& p) { p.groupMask = 8; }); },
         0x10,
         {4},
         {"Points 1, 2, 3, 4 and 5 are using groups other than 1 or 2."}},
        {"six alarms on other groups",
         [&](Database& db) { points(db, 1, 6, [](PointRecord& p) { p.groupMask = 8; }); },
         0x10,
         {4},
         {"Several points are using groups other than 1 or 2."}},
        {"points 17, 18 and 20 used",
         [](Database& db) {
             // Point 19 is left out on purpose of the list, so the text must name single points
             // and not a range from 17 to 20.
             for (int n : {17, 18, 20}) db.alm[n - 1].pointType = kPointDigital;
         },
         0x80,
         {5},
         {"Points 17, 18 and 20 are being used."}},
        {"ten high points used",
         [&](Database& db) { points(db, 17, 26, [](PointRecord& p) { p.pointType = kPointDigital; }); },
         0x80,
         {5},
         {"Points 17, 18, 19, 20, 21, 22, 23, 24, 25 and 26 are being used."}},
        {"eleven high points used",
         [&](Database& db) { points(db, 17, 27, [](PointRecord& p) { p.pointType = kPointDigital; }); },
         0x80,
         {5},
         {"Several points above point 16 are not set as unused."}},
        {"point 30 enabled",
         [](Database& db) { db.alm[29].disabled = 0; },
         0x400,
         {7},
         {"Point 30 is enabled."}},
        {"eleven high points enabled",
         [&](Database& db) { points(db, 20, 30, [](PointRecord& p) { p.disabled = 0; }); },
         0x400,
         {7},
         {"More than 10 points above point 16 are enabled."}},
        {"points 12 to 16 are free",
         [&](Database& db) { points(db, 12, 16, [](PointRecord& p) { p.pointType = kPointAnalog; }); },
         0,
         {},
         {}},
        {"alarm 3 latched",
         [](Database& db) { db.alm[2].latched = 1; },
         0x20,
         {8},
         {"Point 3 is set for Latched but point 1 is set for Momentary."}},
        {"alarm 1 latched",
         [](Database& db) { db.alm[0].latched = 1; },
         0x20,
         {8},
         {"Points 2, 3, 4, 5, 6, 7 and 8 are set for Momentary but point 1 is set for Latched."}},
        {"an output not an output",
         [](Database& db) { db.alm[9].isOutput = 0; },
         0x40,
         {9},
         {"Point 10 is not set up as an output."}},
        {"no outputs",
         [&](Database& db) { points(db, 9, 11, [](PointRecord& p) { p.isOutput = 0; }); },
         0x40,
         {9},
         {"Points 9, 10 and 11 are not set up as outputs."}},
        {"group 3 enabled",
         [](Database& db) { db.group[2].enabled = 1; },
         0x100,
         {10},
         {"Group 3 is enabled and should not be."}},
        {"groups 3 and 8 enabled",
         [](Database& db) {
             // The second group is enabled with 2 instead of 1, so a value other than zero counts
             // as enabled.
             db.group[2].enabled = 1;
             db.group[7].enabled = 2;
         },
         0x100,
         {10},
         {"Groups 3 and 8 are enabled and should not be."}},
        {"a dial in directory C",
         [](Database& db) { SetDir(db, 2, "P1=3&"); },
         0x10000,
         {16},
         {"Directories other than A or B have entries in them."}},
        {"a voice in directory F",
         [](Database& db) { SetDir(db, 5, "V&"); },
         0x10000,
         {16},
         {"Directories other than A or B have entries in them."}},
        {"a wait in directory D alone is named",
         [](Database& db) { SetDir(db, 3, "W5&"); },
         0x20000,
         {17},
         {"Directory D has a command other than Dial or Voice (WAIT)."}},
        {"a wait in directory A",
         [](Database& db) { SetDir(db, 0, "P123&W5&"); },
         0x20000,
         {17},
         {"Directory A has a command other than Dial or Voice (WAIT).",
          "Directory A or B have commands present (Warning only - These can be left unchanged)."}},
        {"several commands in two directories, each named once in one row",
         [](Database& db) {
             // W occurs twice in directory B but WAIT is named once, and the commands of B and E
             // are merged into one row. The second row appears because B is in use; the case with
             // directory D alone does not get it.
             SetDir(db, 1, "Q1W5&N&W9&");
             SetDir(db, 4, "X&");
         },
         0x20000,
         {17},
         {"Directories B and E have commands other than Dial or Voice (DTMF, WAIT, ALERT and AUTO ACK).",
          "Directory A or B have commands present (Warning only - These can be left unchanged)."}},
        {"phone numbers only in directory A",
         [](Database& db) { SetDir(db, 0, "P1234567V&P89&"); },
         0,
         {},
         {"Directory A or B have commands present (Warning only - These can be left unchanged)."}},
        {"bytes after the end are not read",
         [](Database& db) {
             // The clear leaves byte 1 at zero, so the W5 copied to byte 2 lies behind the end of
             // directory C.
             SetDir(db, 2, "&");
             std::memcpy(db.dir[2].data + 2, "W5&", 3);
         },
         0,
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Database db = FreshBasic();
        // The arrangement stays Basic while the flag says Advanced, which is the state the mode
        // command meets when it checks whether a database fits.
        db.gen.mode = 0;
        c.change(db);
        Problems pr;
        // The returned mask is stored in the structure by the caller, because the rows are built
        // from it afterwards.
        pr.mask = CheckForSimple(db, pr);
        EXPECT_EQ(pr.mask, c.mask);
        // The first count entries of the kind array are the valid ones, so the comparison stops
        // there.
        EXPECT_EQ(std::vector<uint32_t>(pr.kinds, pr.kinds + pr.count), c.kinds);
        // The rows are built after the mask has been compared, because building them for the mode
        // command can add the directory bit to it.
        EXPECT_EQ(Texts(IncompatibleRows(db, pr, WarningCaller::ModeCommand)), c.rows);
    }
}

// The five changes are made from high kind to low, so the rising order of kinds and rows below
// must come from the check and not from the order of the changes.
TEST(CheckForSimple, ItemFlagsKindListAndRowOrder) {
    Database db = FreshBasic();
    db.group[5].enabled = 1;                // kind 10
    db.alm[25].disabled = 0;                // kind 7
    db.alm[1].latched = 1;                  // kind 8
    db.alm[20].pointType = 1;               // kind 5
    db.hardware[7].kind = kInputAnalogBit;  // kind 0
    Problems pr;
    pr.mask = CheckForSimple(db, pr);
    EXPECT_EQ(pr.mask, 0x1u | 0x80 | 0x400 | 0x20 | 0x100);
    EXPECT_EQ(std::vector<uint32_t>(pr.kinds, pr.kinds + pr.count), (std::vector<uint32_t>{0, 5, 7, 8, 10}));
    // The first index is the kind and the second the item counted from 0, so flags[5][20] stands
    // for point 21.
    EXPECT_EQ(pr.flags[0][7], 1);
    EXPECT_EQ(pr.flags[5][20], 1);
    EXPECT_EQ(pr.flags[7][25], 1);
    EXPECT_EQ(pr.flags[8][1], 1);
    EXPECT_EQ(pr.flags[10][5], 1);
    // The sum over the whole table shows that no flag is set besides the five checked above.
    int set = 0;
    for (auto& row : pr.flags)
        for (uint8_t f : row) set += f;
    EXPECT_EQ(set, 5);
    const auto rows = IncompatibleRows(db, pr, WarningCaller::ModeCommand);
    std::vector<int> kinds;
    for (const auto& r : rows) kinds.push_back(r.kind);
    EXPECT_EQ(kinds, (std::vector<int>{0, 5, 7, 8, 10})) << "0x80 and 0x400 come before 0x20";
}

// Phone numbers in directory A fit the Basic mode, so the check reports the latch bit 0x20 alone.
// The directory row is a warning that the row builder adds for one of its two callers.
TEST(CheckForSimple, TheDirectoryRowIsTheModeCommandsOnlyAndAddsItsBit) {
    Database db = FreshBasic();
    db.alm[2].latched = 1;
    SetDir(db, 0, "P555&P1234567V&");  // directory A with phone numbers only
    Problems pr;
    pr.mask = CheckForSimple(db, pr);
    ASSERT_EQ(pr.mask, 0x20u);
    // A copy, because building the rows may change the mask; both callers have to start from the
    // same result.
    Problems opened = pr;
    EXPECT_EQ(Texts(IncompatibleRows(db, opened, WarningCaller::OpenedFile)),
              (std::vector<std::string>{"Point 3 is set for Latched but point 1 is set for Momentary."}));
    EXPECT_EQ(opened.mask, 0x20u);
    const auto rows = IncompatibleRows(db, pr, WarningCaller::ModeCommand);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].kind, 17);
    // The new bit 0x20000 goes with kind 17, so the mask now matches the rows that are shown.
    EXPECT_EQ(pr.mask, 0x20u | 0x20000);
    EXPECT_EQ(DetailText(rows[1].kind),
              "Basic Directories can only contain phone numbers.\nConverting with the Convert All button "
              "will clear "
              "all directories.\nConverting with Directories stay Unchanged will leave the directories as "
              "the are.");
}

// Both comparisons are relative. What is listed are the items that differ from the first one,
// whichever setting that has.
TEST(CheckForSimple, PolarityAndLatchRowsTakeTheirWordsFromInput1AndPoint1) {
    // The polarity and latch rows take their words from input 1 and point 1.
    Database db = FreshBasic();
    // Inputs 1 and 2 are now both Normally Closed, so input 2 agrees with input 1 and the text
    // begins with input 3.
    db.hardware[0].kind = kInputPolarityBit;
    db.hardware[1].kind = kInputPolarityBit;
    db.alm[0].latched = 1;
    // Together with point 1 this latches points 3 to 8 and leaves point 2 as the one that differs,
    // which gives the singular sentence.
    for (int i = 2; i < 8; ++i) db.alm[i].latched = 1;
    Problems pr;
    pr.mask = CheckForSimple(db, pr);
    EXPECT_EQ(
        Texts(IncompatibleRows(db, pr, WarningCaller::ModeCommand)),
        (std::vector<std::string>{
            "Inputs 3, 4, 5, 6, 7 and 8 are set for Normally Open but input 1 is set for Normally Closed.",
            "Point 2 is set for Momentary but point 1 is set for Latched."}));
}

// Directory A has a bit of its own for commands, B to F share another, and C to F have one for
// entries. Dial and voice entries in A or B set none of them.
TEST(CheckForSimpleDir, EachDirectoryBit) {
    struct Case {
        int dir;
        const char* stored;
        uint32_t mask;
    } cases[] = {
        {0, "P123V&", 0},          {0, "N&", kDirACommands},
        {1, "X&", kDirBFCommands}, {5, "Q12&", kDirBFCommands | 0},
        {2, "P1&", kDirCFEntries}, {4, "P1&W5&", kDirCFEntries | kDirBFCommands},
        {1, "P1&V&", 0},           {3, "&", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Database db = FreshBasic();
        SetDir(db, c.dir, c.stored);
        // One directory can set two bits: "P1&W5&" in directory E has a dial entry, which counts
        // from C on, and a command besides dial and voice.
        EXPECT_EQ(CheckForSimpleDir(db), c.mask);
    }
    Database full = FreshBasic();
    SetDir(full, 0, "M&");
    SetDir(full, 3, "V&");
    // The bits of different directories are combined: A contributes its command and D its voice
    // entry.
    EXPECT_EQ(CheckForSimpleDir(full), kDirACommands | kDirCFEntries);
    // A directory without its zero is read to its 256th byte and no further.
    std::memset(full.dir[5].data, 'S', 256);
    EXPECT_EQ(CheckForSimpleDir(full), kDirACommands | kDirCFEntries | kDirBFCommands);
}

TEST(IncompatibleRows, ItemListsAndDetailTexts) {
    // One item takes the singular, two are joined by "and", and longer lists use commas with "and"
    // before the last item.
    EXPECT_EQ(ItemList("Point", {3}), "Point 3");
    EXPECT_EQ(ItemList("Point", {2, 5}), "Points 2 and 5");
    EXPECT_EQ(ItemList("Point", {2, 5, 7}), "Points 2, 5 and 7");
    EXPECT_EQ(ItemList("Group", {3, 4, 5, 6}), "Groups 3, 4, 5 and 6");
    EXPECT_EQ(DetailText(0),
              "Hardware Inputs 1 to 8 must be set as Digital types. \nOther types such as Analog, Totalizer, "
              "etc. are "
              "not allowed.\nChanging to Basic mode will make the 8 inputs digital types");
    EXPECT_EQ(DetailText(1),
              "All of the Hardware Inputs must have the same debounce setting.\nChanging to Basic mode will "
              "make all "
              "of the inputs have the same debounce settings.\nThe default debounce is 1 second.");
    EXPECT_EQ(
        DetailText(5),
        "Points above 17 and above are not used with the Basic mode.\nChanging to Basic mode will eliminate "
        "these points.\nIn Basic mode:\n   8 inputs correspond to 8 alarms\n   Outputs 1 to 4 are user "
        "controlled\n   Outputs 5 to 8 are hardware controlled");
    // Three kinds share one explanation, so a change to the text for points above 16 shows up for
    // group masks as well.
    EXPECT_EQ(DetailText(4), DetailText(5));
    EXPECT_EQ(DetailText(7), DetailText(5));
    EXPECT_EQ(DetailText(10),
              "Only Groups 1 and 2 are used in Basic mode.\nChanging to Basic mode will eliminate Groups 3 - "
              "6.\nIn "
              "Basic mode:\n   Group 1 is always mapped to Directory A\n   Group 2 is always mapped to "
              "Directory B\n  "
              " Groups assignment automatic and not visible");
    EXPECT_EQ(
        DetailText(16),
        "Only Directory A and Directory B are used in Basic mode.\nChanging to Basic mode will eliminate "
        "Directories C to F.");
    // For these kinds the test asks just for some text and does not fix the wording.
    for (int k : {2, 3, 8, 9, 11}) EXPECT_FALSE(DetailText(k).empty()) << k;
}

// ---- the incompatibility dialog's core -----------------------------------------------------

namespace {

struct WarningFixture : ::testing::Test {
    Session s;
    Problems pr;
    ScriptedPrompter p;
    int wizardRuns = 0;
    bool wizardSkipped = false;
    // The checks inside run at the moment of the call, so they prove the order: the conversion
    // comes first, and the wizard gets the very session of the fixture, not a copy.
    WizardHook wizard = [this](Session& session, bool skip) {
        EXPECT_EQ(&session, &s);
        EXPECT_TRUE(session.basicMode()) << "the wizard starts from a Basic database";
        ++wizardRuns;
        wizardSkipped = skip;
    };
    // The mask is taken from the same database that the dialog will convert, so rows and data
    // belong together.
    void SetUp() override {
        s.db = FullAdvanced();
        pr.mask = CheckForSimple(s.db, pr);
    }
};

// The question asked after a conversion from the incompatibility dialog. The mode command has a
// different wording for a database that already fits.
constexpr const char* kWizardQuestion =
    "Do you want to use the Basic Wizard?\nIf you select No, a default Basic database will be created.";

}  // namespace

TEST_F(WarningFixture, TextsAndDetails) {
    SimpleWarning mode(s, pr, WarningCaller::ModeCommand);
    EXPECT_EQ(mode.line1, "The Mt6 database is not presently configured for the Basic mode of operation.");
    EXPECT_EQ(mode.line2,
              "The settings that are not compatible with a Basic configuration are listed below.");
    EXPECT_EQ(mode.line3, "");
    EXPECT_EQ(mode.selected, 0);
    ASSERT_GE(mode.rows().size(), 3u);
    // Building the dialog core also puts the row texts into the session, where they can be read
    // after the dialog is gone.
    EXPECT_EQ(s.problems, Texts(mode.rows()));
    // A second, separate result, because the mode command's rows may have added the directory bit
    // to the first one.
    Problems again;
    again.mask = CheckForSimple(s.db, again);
    SimpleWarning opened(s, again, WarningCaller::OpenedFile);
    EXPECT_EQ(opened.line1,
              "The Mt6 database that you have opened is not configured for the Basic mode of operation.");
    EXPECT_EQ(opened.rows().size() + 1, mode.rows().size()) << "no directory row for an opened file";

    // One prompt is queued for three calls. The row numbers -1 and size(), the first past the end,
    // must pass without a message.
    p.expect("Basic Configuration Infomation", DetailText(mode.rows()[2].kind), Buttons::Ok,
             Icon::Information);
    mode.showDetail(2, p);
    mode.showDetail(-1, p);  // no row selected: nothing to tell
    mode.showDetail(int(mode.rows().size()), p);
}

TEST_F(WarningFixture, ConvertAllClearsEverythingAndOffersTheWizardWhenThereIsOne) {
    // Built by hand from the same start: set the mode to Basic, then clear. The conversion must
    // give exactly these bytes, with the session's own settings used for the defaults.
    Database expected = s.db;
    expected.gen.mode = 1;
    ClearDatabase(expected, s.settings, false);
    {
        SimpleWarning w(s, pr, WarningCaller::ModeCommand);
        // An empty hook means that there is no wizard, so the conversion runs without asking and p
        // needs no script entry.
        w.convertAll(p, {});  // no wizard yet: no question
        EXPECT_EQ(w.outcome(), SimpleWarning::Outcome::ConvertAll);
        EXPECT_EQ(std::memcmp(&s.db, &expected, sizeof expected), 0);
    }
    // The answer decides about the wizard alone. The database is converted in all three rounds,
    // and the run count of 1 below belongs to Yes.
    for (Answer a : {Answer::No, Answer::Cancel, Answer::Yes}) {
        s.db = FullAdvanced();
        SimpleWarning w(s, pr, WarningCaller::ModeCommand);
        p.expect("Question", kWizardQuestion, Buttons::YesNo, Icon::Question, a);
        w.convertAll(p, wizard);
        EXPECT_EQ(std::memcmp(&s.db, &expected, sizeof expected), 0);
    }
    EXPECT_EQ(wizardRuns, 1);
    EXPECT_FALSE(wizardSkipped) << "Convert All asks the phone numbers";
}

TEST_F(WarningFixture, DirectoriesStayUnchangedByteForByte) {
    // Odd bytes after the terminators must survive too.
    for (auto& d : s.db.dir) d.data[200] = char(0xA5);
    // Taken after the odd bytes were set, so the comparison covers them as well.
    const Database before = s.db;
    SimpleWarning w(s, pr, WarningCaller::ModeCommand);
    p.expect("Question", kWizardQuestion, Buttons::YesNo, Icon::Question, Answer::Yes);
    w.keepDirectories(p, wizard);
    EXPECT_EQ(w.outcome(), SimpleWarning::Outcome::KeepDirectories);
    EXPECT_EQ(std::memcmp(s.db.dir, before.dir, sizeof before.dir), 0);
    EXPECT_EQ(s.db.gen.mode, 1);
    Problems after;
    // The kept directories may still hold what Basic does not use, so their two bits are masked
    // out. Everything else must fit after the conversion.
    EXPECT_EQ(CheckForSimple(s.db, after) & ~(kDirACommands | kDirCFEntries), 0u);
    EXPECT_EQ(wizardRuns, 1);
    // With the directories kept, the wizard is told to skip the phone numbers; Convert All passes
    // false instead.
    EXPECT_TRUE(wizardSkipped);
}

TEST_F(WarningFixture, LeaveAdvancedTouchesNothingButTheFlag) {
    const Database before = s.db;
    SimpleWarning w(s, pr, WarningCaller::OpenedFile);
    // Set after the copy was taken, so the comparison below succeeds only if leaveAdvanced puts
    // the flag back to its earlier value.
    s.db.gen.mode = 1;  // an opened Basic file
    w.leaveAdvanced();
    EXPECT_EQ(w.outcome(), SimpleWarning::Outcome::LeaveAdvanced);
    EXPECT_EQ(std::memcmp(&s.db, &before, sizeof before), 0);
}

// ---- the mode command ----------------------------------------------------------------------

namespace {

// The question for a database that already fits: Yes shows the rules first, No converts straight
// away and Cancel gives up.
constexpr const char* kToBasic =
    "Changing to the Basic mode will remove some programming options.\nDo you want to see a summary of these "
    "limitations?";
constexpr const char* kToAdvanced =
    "Changing to the Advanced mode will allow all available parameters to be programmed.  Some of these "
    "variables "
    "are not accessible by the telephone programming.  Do you want to view a summary of these limitations?";
// Asked when a directory holds entries. A lone "&" counts as empty and brings no question.
constexpr const char* kKeepDirs =
    "The Directories are not empty.\nDo you want to leave the Directories unchanged?";
constexpr const char* kModeWizard =
    "Do you want to use the Basic Wizard for configuration?\nPressing No will result in a default database "
    "that you "
    "can edit.";

// Replaces the windows of the mode command by counters and fixed answers, so a test can tell which
// dialogs were opened and how often. The wizard hook stays empty unless a test installs one.
struct ModeFixture : ::testing::Test {
    Session s;
    Problems pr;
    ScriptedPrompter p;
    ModeDialogs dialogs;
    int incompatibleRuns = 0, simpleRulesRuns = 0, advancedRulesRuns = 0, wizardRuns = 0;
    bool rulesOk = true;
    std::function<void(SimpleWarning&)> press;  // what the user does in the incompatibility dialog
    std::vector<SessionEvent> events;

    ModeFixture() {
        dialogs.incompatible = [this](SimpleWarning& w) {
            // Counted even if no button is set: an empty press then acts as a user who closes the
            // dialog without choosing.
            ++incompatibleRuns;
            if (press) press(w);
        };
        // The comma operator counts the call and then returns rulesOk, which stands for OK or
        // Cancel in the rules dialog.
        dialogs.simpleRules = [this] { return ++simpleRulesRuns, rulesOk; };
        dialogs.advancedRules = [this] { return ++advancedRulesRuns, rulesOk; };
        // Events are kept in a list so that a test can also prove that no mode change was
        // announced.
        s.addListener([this](SessionEvent e) { events.push_back(e); });
    }
    // An Advanced database that fits: the Basic arrangement with the Advanced flag.
    void fitting() {
        s.db = FreshBasic();
        s.db.gen.mode = 0;
    }
    // The hook counts its runs and leaves the database alone, so a comparison afterwards sees the
    // result of the conversion itself.
    void withWizard() {
        dialogs.wizard = [this](Session&, bool) { ++wizardRuns; };
    }
    bool modeChanged() const {
        return std::count(events.begin(), events.end(), SessionEvent::ModeChanged) > 0;
    }
};

}  // namespace

// A database that does not fit goes to the incompatibility dialog without the question about the
// rules. With no wizard installed, no prompt is expected at all.
TEST_F(ModeFixture, AMisfitGoesThroughTheDialogAndItsButtons) {
    s.db = FullAdvanced();
    press = [this](SimpleWarning& w) { w.convertAll(p, dialogs.wizard); };
    CmMode(s, p, pr, dialogs);
    EXPECT_EQ(incompatibleRuns, 1);
    EXPECT_NE(pr.mask & 0x1, 0u);
    EXPECT_NE(pr.mask & 0x20000, 0u) << "the shown directory row adds its bit";
    EXPECT_TRUE(s.basicMode());
    // basicMode() tells what the database says and uiBasic() what the interface shows; after a
    // conversion both must have followed.
    EXPECT_TRUE(s.uiBasic());
    EXPECT_TRUE(s.DatabaseChanged);
    EXPECT_TRUE(modeChanged());
    EXPECT_EQ(s.problems.size(), 13u);
}

TEST_F(ModeFixture, ClosingTheDialogWithoutAConversionChangesNothing) {
    // The first round closes the dialog without a button and the second presses the one that
    // leaves the database Advanced. Both must come out the same.
    for (bool leave : {false, true}) {
        SCOPED_TRACE(leave);
        s.db = FullAdvanced();
        const Database before = s.db;
        events.clear();
        press = [leave](SimpleWarning& w) {
            if (leave) w.leaveAdvanced();
        };
        CmMode(s, p, pr, dialogs);
        EXPECT_EQ(std::memcmp(&s.db, &before, sizeof before), 0);
        EXPECT_FALSE(s.uiBasic());
        EXPECT_FALSE(s.DatabaseChanged);
        EXPECT_FALSE(modeChanged());
    }
}

// The questions come in a fixed order: the rules, the directories, the wizard. The conversion
// waits until all of them are answered, so Cancel at the last one still leaves the database byte
// for byte as it was.
TEST_F(ModeFixture, AFittingDatabaseAsksFirstAndEveryBackingOutLeavesItAsItWas) {
    struct Case {
        const char* what;
        std::vector<test::ExpectedPrompt> script;
        bool rulesOk;
        // True puts a number into directory B. The database still fits the Basic mode, but the
        // question about keeping the directories is then asked.
        bool dirsUsed;
        bool wizard;
        bool converted;
        int rulesRuns;
    } cases[] = {
        {"Cancel",
         {{"Changing Mode", kToBasic, Buttons::YesNoCancel, Icon::Exclamation, Answer::Cancel}},
         true,
         false,
         false,
         false,
         0},
        {"Yes, rules cancelled",
         {{"Changing Mode", kToBasic, Buttons::YesNoCancel, Icon::Exclamation, Answer::Yes}},
         false,
         false,
         false,
         false,
         1},
        {"Yes, rules OK",
         {{"Changing Mode", kToBasic, Buttons::YesNoCancel, Icon::Exclamation, Answer::Yes}},
         true,
         false,
         false,
         true,
         1},
        {"No",
         {{"Changing Mode", kToBasic, Buttons::YesNoCancel, Icon::Exclamation, Answer::No}},
         true,
         false,
         false,
         true,
         0},
        {"directory question backed out",
         {{"Changing Mode", kToBasic, Buttons::YesNoCancel, Icon::Exclamation, Answer::No},
          {"Query", kKeepDirs, Buttons::YesNo, Icon::Question, Answer::Cancel}},
         true,
         true,
         false,
         false,
         0},
        {"wizard question backed out",
         {{"Changing Mode", kToBasic, Buttons::YesNoCancel, Icon::Exclamation, Answer::No},
          {"Query", kModeWizard, Buttons::YesNo, Icon::Question, Answer::Cancel}},
         true,
         false,
         true,
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fitting();
        if (c.dirsUsed) SetDir(s.db, 1, "P12&");
        SetDir(s.db, 4, "&");
        // A case that converted leaves the session Basic and marked as changed, so flags, events,
        // counter and wizard hook are put back before the next one.
        s.DatabaseChanged = false;
        s.setUiMode(false);
        events.clear();
        simpleRulesRuns = 0;
        dialogs.wizard = {};
        if (c.wizard) withWizard();
        rulesOk = c.rulesOk;
        for (const auto& e : c.script) p.expect(e);
        // Taken after the directories were prepared, so it is the exact state that backing out has
        // to return.
        const Database before = s.db;
        CmMode(s, p, pr, dialogs);
        // A prompt left in the script would mean that a question was skipped.
        EXPECT_TRUE(p.done());
        EXPECT_EQ(incompatibleRuns, 0);
        EXPECT_EQ(pr.mask, 0u);
        EXPECT_EQ(simpleRulesRuns, c.rulesRuns);
        EXPECT_EQ(s.basicMode(), c.converted);
        EXPECT_EQ(s.uiBasic(), c.converted);
        EXPECT_EQ(s.DatabaseChanged, c.converted);
        // The cases that convert have empty directories, so the result is the plain default Basic
        // database.
        const Database expected = c.converted ? FreshBasic() : before;
        EXPECT_EQ(std::memcmp(&s.db, &expected, sizeof expected), 0);
    }
    EXPECT_EQ(wizardRuns, 0);
}

TEST_F(ModeFixture, UsedDirectoriesAreKeptOnYesAndTheWizardSkipsTheirNumbers) {
    for (Answer keep : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(keep == Answer::Yes ? "keep" : "clear");
        fitting();
        SetDir(s.db, 0, "P1234&V&");
        // A byte behind the terminator, included in the later comparison, shows that Yes keeps the
        // record whole and not just its text.
        s.db.dir[0].data[100] = 'x';
        const DirectoryRecord a = s.db.dir[0];
        // The first round ends with the interface in Basic mode, so it is set back for the second.
        s.setUiMode(false);
        bool skipped = false;
        dialogs.wizard = [&](Session& session, bool skip) {
            EXPECT_TRUE(session.basicMode());
            skipped = skip;
            ++wizardRuns;
        };
        p.expect("Changing Mode", kToBasic, Buttons::YesNoCancel, Icon::Exclamation, Answer::No);
        p.expect("Query", kKeepDirs, Buttons::YesNo, Icon::Question, keep);
        p.expect("Query", kModeWizard, Buttons::YesNo, Icon::Question, Answer::Yes);
        CmMode(s, p, pr, dialogs);
        EXPECT_TRUE(s.uiBasic());
        // The wizard is told to skip the phone numbers when they were kept; after No the directory
        // is empty and it may ask for them.
        EXPECT_EQ(skipped, keep == Answer::Yes);
        if (keep == Answer::Yes) {
            EXPECT_EQ(std::memcmp(&s.db.dir[0], &a, sizeof a), 0);
        } else {
            EXPECT_STREQ(s.db.dir[0].data, "&");
        }
    }
    EXPECT_EQ(wizardRuns, 2);
}

// Going to Advanced asks a single question. The data is kept apart from the points behind the
// eleven that Basic uses, which are reset.
TEST_F(ModeFixture, ToAdvancedKeepsTheDataButPoints12To30) {
    struct Case {
        Answer answer;
        bool rulesOk;
        bool changed;
        int rulesRuns;
    } cases[] = {{Answer::Cancel, true, false, 0},
                 {Answer::Yes, false, false, 1},
                 {Answer::Yes, true, true, 1},
                 {Answer::No, true, true, 0}};
    for (const auto& c : cases) {
        s.db = FreshBasic();
        // alm[11] is point 12, the first that must be reset; it gets a name and a code so that the
        // reset can be seen. The name given to point 1 must survive.
        SetName(s.db.alm[11].name, "modem");
        SetCode(s.db.alm[11].code, "12");
        s.db.alm[12].isOutput = 1;
        SetName(s.db.alm[0].name, "Door");
        s.setUiMode(true);
        s.DatabaseChanged = false;
        advancedRulesRuns = 0;
        rulesOk = c.rulesOk;
        const Database before = s.db;
        p.expect("Changing Mode", kToAdvanced, Buttons::YesNoCancel, Icon::Exclamation, c.answer);
        CmMode(s, p, pr, dialogs);
        EXPECT_EQ(advancedRulesRuns, c.rulesRuns);
        if (!c.changed) {
            EXPECT_EQ(std::memcmp(&s.db, &before, sizeof before), 0);
            EXPECT_TRUE(s.uiBasic());
            EXPECT_FALSE(s.DatabaseChanged);
            continue;
        }
        EXPECT_EQ(s.db.gen.mode, 0);
        EXPECT_FALSE(s.uiBasic());
        EXPECT_TRUE(s.DatabaseChanged);
        // Basic uses 8 alarms and 3 outputs, so the first 11 records have to stay byte for byte.
        EXPECT_EQ(std::memcmp(s.db.alm, before.alm, 11 * sizeof(PointRecord)), 0);
        for (int k = 11; k < kPoints; ++k) {
            // A reset point is all zeros except for disabled, so no name, code or output flag is
            // left behind.
            PointRecord expected{};
            expected.disabled = 1;
            EXPECT_EQ(std::memcmp(&s.db.alm[k], &expected, sizeof expected), 0) << "point " << k + 1;
        }
        EXPECT_EQ(std::memcmp(s.db.hardware, before.hardware, sizeof before.hardware), 0);
        EXPECT_EQ(std::memcmp(s.db.dir, before.dir, sizeof before.dir), 0);
    }
}

TEST_F(ModeFixture, BasicToAdvancedAndBackGivesTheBasicArrangementAgain) {
    withWizard();
    s.db = FreshBasic();
    SetName(s.db.alm[2].name, "Pump");
    // All inputs get the same value. The check compares with input 1 and not with the default, so
    // this edited database still fits.
    for (int i = 0; i < kInputs; ++i) s.db.hardware[i].debounce = 80;
    s.setUiMode(true);
    p.expect("Changing Mode", kToAdvanced, Buttons::YesNoCancel, Icon::Exclamation, Answer::No);
    CmMode(s, p, pr, dialogs);
    ASSERT_FALSE(s.basicMode());
    Problems check;
    // Checked between the two mode changes: this is why the way back takes the short path with
    // questions and not the incompatibility dialog.
    EXPECT_EQ(CheckForSimple(s.db, check), 0u) << "an edited Basic database still fits";
    p.expect("Changing Mode", kToBasic, Buttons::YesNoCancel, Icon::Exclamation, Answer::No);
    p.expect("Query", kModeWizard, Buttons::YesNo, Icon::Question, Answer::No);
    CmMode(s, p, pr, dialogs);
    const Database expected = FreshBasic();
    // The way back does not restore the edits. The name "Pump" and the debounce of 80 are gone,
    // because the conversion begins again from the defaults.
    EXPECT_EQ(std::memcmp(&s.db, &expected, sizeof expected), 0);
    EXPECT_TRUE(s.uiBasic());
    EXPECT_EQ(wizardRuns, 0);
}

TEST(ChangeMode, MarksChangedAndFollowsTheImagesMode) {
    Session s;
    std::vector<SessionEvent> events;
    s.addListener([&](SessionEvent e) { events.push_back(e); });
    // The mode is written into the database first and ChangeMode then follows it; the function
    // takes no target mode of its own.
    s.db.gen.mode = 1;
    ChangeMode(s);
    EXPECT_TRUE(s.DatabaseChanged);
    EXPECT_EQ(s.ransimple, 1);
    EXPECT_EQ(s.rancomplex, 0);
    EXPECT_NE(std::find(events.begin(), events.end(), SessionEvent::ModeChanged), events.end());
    s.db.gen.mode = 0;
    ChangeMode(s);
    // The two flags are opposites and both have to be written on a change, or one would keep its
    // value from the mode before.
    EXPECT_EQ(s.ransimple, 0);
    EXPECT_EQ(s.rancomplex, 1);
}

TEST(RulesDialogs, Texts) {
    const auto& basic = SimpleRulesLines();
    const auto& advanced = AdvancedRulesLines();
    // The sizes are asserted because the lines below use fixed positions and iterator ranges that
    // need that many entries.
    ASSERT_EQ(basic.size(), 16u);
    ASSERT_EQ(advanced.size(), 15u);
    EXPECT_EQ(basic.front(),
              "Basic mode programming eliminates the need to configure hardware, groups and points as in the "
              "Advanced "
              "mode. ");
    EXPECT_EQ(basic.back(),
              "Voice message programming and cell phone interrogation are available in either mode.");
    // The Advanced text has one more line ahead of the rules, so its seven rules are at 3 to 9,
    // against 2 to 8 in the Basic text.
    EXPECT_EQ(advanced[2], "This simplified Basic method has the following rules:");
    // The seven rule lines are the same in both.
    EXPECT_TRUE(std::equal(basic.begin() + 2, basic.begin() + 9, advanced.begin() + 3));
    // Position 10 is the first line behind the shared rules, where the Advanced text goes on with
    // its own remarks.
    EXPECT_EQ(
        advanced[10],
        "The items listed above can be remotely editied with a DTMF (TouchTone) phone only if the unit was "
        "programmed");
    EXPECT_EQ(advanced.back(), "Converting a Basic configuration to Advanced leaves all of the data intact.");
}
