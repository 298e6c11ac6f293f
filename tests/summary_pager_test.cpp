// The summary window's paging: categories, the All sequence in both modes, Next Page and
// Last Page with their enabling, long categories, and the order printing follows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "database/encodings.h"
#include "fixtures/summary/full_fixture.h"
#include "summary/summary_pager.h"
#include "summary/warnings.h"

using namespace mt6;
using C = SummaryCategory;

namespace {

// One step of a walk through the pager: the section on view and its page, counted from 0. The
// defaulted comparison lets whole walks be compared as vectors and searched with std::find.
struct Shown {
    C category;
    int page;
    bool operator==(const Shown&) const = default;
};

// GoogleTest uses this to print a readable step when two walks differ.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "{category " << int(s.category) << ", page " << s.page << "}";
}

// Uses shown(), not category(): under All the chosen category stays the same while the section on
// view changes from page to page.
Shown shown(const SummaryPager& p) {
    return {p.shown(), p.page()};
}

// Presses Next Page until it disables itself, recording every page on the way.
std::vector<Shown> walkForward(SummaryPager& p, Database& db) {
    // The page already on view is recorded first, so a walk over n pages takes n - 1 presses.
    std::vector<Shown> seen{shown(p)};
    // The limit of 100 ends the test if Next Page fails to disable itself; the longest walk here
    // is far shorter.
    for (int i = 0; i < 100 && p.nextEnabled(); ++i) {
        p.CmNextPage(db);
        seen.push_back(shown(p));
    }
    return seen;
}

// An Advanced database whose warnings list has exactly `lines` lines (46 or 47 here): four
// enabled groups with nothing set give 40 lines and two blanks, a blank site name three more,
// and each totalizer without a reset one.
Database warningsOf(int lines) {
    Database db = fixture::Advanced();
    // Empties every group first, so that the four enabled below are the only ones that add lines.
    for (int g = 0; g < kGroups; ++g) db.group[g] = GroupRecord{};
    for (int g = 0; g < 4; ++g) {
        db.group[g].enabled = 1;
        db.group[g].shiftDir[0] = db.group[g].shiftDir[1] = db.group[g].shiftDir[2] =
            db.group[g].shiftDir[3] = 4;
    }
    // The fixture's own points, directories and hardware are removed as well, so that the length
    // of the list depends on what is set here and not on the fixture.
    for (int n = 1; n <= kPoints; ++n) fixture::unusedPoint(db, n);
    fixture::point(db, 1, "Door", kPointDigital, 1, 0x01);
    for (int d = 0; d < kDirectories; ++d) fixture::setDir(db, d, "&");
    for (int i = 0; i < kInputs; ++i) db.hardware[i] = {};
    // The outputs share the hardware array with the inputs and begin at index 8.
    for (int o = 0; o < kOutputs; ++o) db.hardware[8 + o] = {};
    SetCode(db.gen.accessCode, "1");
    db.gen.callProgress = 0;
    SetName(db.gen.siteName, "");
    // Without totalizers the list has 40 + 2 + 3 = 45 lines. This one makes it 46, and the one at
    // index 6 makes it 47.
    db.hardware[5].kind = InputTotalizer;
    if (lines == 47) db.hardware[6].kind = InputTotalizer;
    return db;
}

}  // namespace

// The constructor's flag is true for Basic mode, and it decides which section a new pager starts
// on.
TEST(Pager, StartsOnHardwareOrAlarms) {
    EXPECT_EQ(SummaryPager(false).category(), C::Hardware);
    EXPECT_EQ(SummaryPager(true).category(), C::Alarms);
}

TEST(Pager, AllInAdvancedModeWalksEverySectionInOrder) {
    Database db = fixture::Advanced();
    SummaryPager p(false);
    p.choose(C::All, db);
    EXPECT_TRUE(p.nextEnabled());
    EXPECT_FALSE(p.lastEnabled());
    // Hardware and General take one page each and Groups, Points and Directories two each, eight
    // in all.
    const std::vector<Shown> expected = {{C::Hardware, 0},    {C::Groups, 0},     {C::Groups, 1},
                                         {C::General, 0},     {C::Points, 0},     {C::Points, 1},
                                         {C::Directories, 0}, {C::Directories, 1}};
    EXPECT_EQ(walkForward(p, db), expected);
    EXPECT_FALSE(p.nextEnabled());
    EXPECT_TRUE(p.lastEnabled());
    // These are page indexes from 0, so 1 means that the section has two pages.
    EXPECT_EQ(p.pointsLastPage(), 1);
    EXPECT_EQ(p.directoriesLastPage(), 1);
    // Page Down there changes nothing.
    p.CmNextPage(db);
    EXPECT_EQ(shown(p), (Shown{C::Directories, 1}));
}

TEST(Pager, AllBackwardsRetracesTheSameAndStopsOnHardware) {
    Database db = fixture::Advanced();
    SummaryPager p(false);
    p.choose(C::All, db);
    std::vector<Shown> forward = walkForward(p, db);
    // Record the third line (the title) and the first content line of each page on the way back.
    std::vector<Shown> back{shown(p)};
    // Kept in step with back: both get one entry per page, so the same index means the same page
    // in each.
    std::vector<std::string> backFirst{p.current().page.lineText(6)};
    for (int i = 0; i < 100 && p.lastEnabled(); ++i) {
        p.CmLastPage(db);
        back.push_back(shown(p));
        backFirst.push_back(p.current().page.lineText(6));
    }
    // Reversed so that the way back can be compared with the way forward.
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, forward);
    EXPECT_FALSE(p.lastEnabled());
    EXPECT_TRUE(p.nextEnabled());
    // Coming back into Points, the last Points page starts where it did going forward (the
    // Directories pages did not overwrite its page starts).
    SummaryPager q(false);
    // A second pager that shows Points alone and reaches its second page going forward gives the
    // reference line.
    q.choose(C::Points, db);
    q.CmNextPage(db);
    const std::string points2 = q.current().page.lineText(6);
    auto it = std::find(back.begin(), back.end(), Shown{C::Points, 1});
    // Without a match the iterator would be end() and the index taken from it below would be past
    // the last entry.
    ASSERT_NE(it, back.end());
    std::reverse(backFirst.begin(), backFirst.end());
    // back was reversed earlier and backFirst just above; the shared index is right only once both
    // have been turned round.
    EXPECT_EQ(backFirst[std::size_t(it - back.begin())], points2);
    // Last Page on the first section does nothing.
    p.CmLastPage(db);
    EXPECT_EQ(shown(p), (Shown{C::Hardware, 0}));
}

// Going back from the first page of a section lands on the last page of the one before it. Next
// Page must then be enabled again, because under All later sections still follow.
TEST(Pager, BackIntoASectionKeepsNextPageUsable) {
    Database db = fixture::Advanced();
    SummaryPager p(false);
    p.choose(C::All, db);
    walkForward(p, db);
    p.CmLastPage(db);  // Directories page 1 -> 0
    p.CmLastPage(db);  // -> Points, its last page
    EXPECT_EQ(shown(p), (Shown{C::Points, 1}));
    EXPECT_TRUE(p.nextEnabled());
    p.CmLastPage(db);
    p.CmLastPage(db);  // Points 0 -> General
    p.CmLastPage(db);  // General -> Groups page 2
    EXPECT_EQ(shown(p), (Shown{C::Groups, 1}));
    p.CmLastPage(db);
    EXPECT_EQ(shown(p), (Shown{C::Groups, 0}));
    // From Groups page 0 the next step must be Groups page 1. A pager that still took the section
    // as finished from the walk forward would jump straight to General.
    p.CmNextPage(db);
    EXPECT_EQ(shown(p), (Shown{C::Groups, 1}));  // not skipped
    p.CmNextPage(db);
    EXPECT_EQ(shown(p), (Shown{C::General, 0}));
}

TEST(Pager, AllInBasicMode) {
    Database db = fixture::Basic();
    SummaryPager p(true);
    p.choose(C::All, db);
    // Basic mode has its own sequence of four sections, each one page long with this fixture.
    EXPECT_EQ(
        walkForward(p, db),
        (std::vector<Shown>{{C::Alarms, 0}, {C::Outputs, 0}, {C::BasicGeneral, 0}, {C::Directories, 0}}));
    EXPECT_FALSE(p.current().page.hasRun("Directory C"));
    p.CmLastPage(db);
    EXPECT_EQ(shown(p), (Shown{C::BasicGeneral, 0}));
    // Two presses: from the general page to Outputs, then to Alarms, the first section.
    p.CmLastPage(db);
    p.CmLastPage(db);
    EXPECT_EQ(shown(p), (Shown{C::Alarms, 0}));
    EXPECT_FALSE(p.lastEnabled());
    p.CmLastPage(db);  // nothing happens on the Alarms page
    EXPECT_EQ(shown(p), (Shown{C::Alarms, 0}));
    EXPECT_TRUE(p.nextEnabled());
}

TEST(Pager, GroupsFlipBetweenTwoPages) {
    Database db = fixture::Advanced();
    SummaryPager p(false);
    // With one category chosen the paging stops at that category's ends, unlike All, where Next
    // Page on the second Groups page goes on to General.
    p.choose(C::Groups, db);
    EXPECT_EQ(p.current().page.lineText(3), "Group Summary - Page 1");
    EXPECT_TRUE(p.nextEnabled());
    EXPECT_FALSE(p.lastEnabled());
    p.CmNextPage(db);
    EXPECT_EQ(p.current().page.lineText(3), "Group Summary - Page 2");
    EXPECT_FALSE(p.nextEnabled());
    EXPECT_TRUE(p.lastEnabled());
    p.CmLastPage(db);
    EXPECT_EQ(p.page(), 0);
    EXPECT_TRUE(p.nextEnabled());
    EXPECT_FALSE(p.lastEnabled());
}

TEST(Pager, SinglePageCategoriesStayPut) {
    Database db = fixture::Advanced();
    // The list includes sections of the Basic sequence although the pager is made for Advanced
    // mode: choosing a category directly works in either mode. Warnings belongs here because this
    // fixture's list fits on one page.
    for (C c : {C::Hardware, C::General, C::Alarms, C::Outputs, C::BasicGeneral, C::Warnings}) {
        SummaryPager p(false);
        p.choose(c, db);
        EXPECT_FALSE(p.nextEnabled()) << int(c);
        EXPECT_FALSE(p.lastEnabled()) << int(c);
        // Called although the button is disabled, so the pager itself has to ignore the press and
        // not rely on the window to hold it back.
        p.CmNextPage(db);
        EXPECT_EQ(p.page(), 0) << int(c);
        p.CmLastPage(db);
        EXPECT_EQ(p.page(), 0) << int(c);
        EXPECT_EQ(p.shown(), c);
    }
}

TEST(Pager, PointsPagesEnableNextUntilPoint30) {
    Database db = fixture::Advanced();
    SummaryPager p(false);
    p.choose(C::Points, db);
    EXPECT_TRUE(p.nextEnabled());  // the first page found more points
    EXPECT_FALSE(p.lastEnabled());
    // The index of the last page is already 1 while the first page is on view, because drawing
    // that page found where the next one starts.
    EXPECT_EQ(p.lastPage(), 1);
    p.CmNextPage(db);
    EXPECT_EQ(p.page(), 1);
    EXPECT_FALSE(p.nextEnabled());
    EXPECT_TRUE(p.lastEnabled());
    EXPECT_EQ(p.pointsLastPage(), 1);
    // One start per page: drawing the second page, which reaches the last point, adds no third
    // entry. The first start is 0.
    EXPECT_EQ(p.pageStarts(C::Points).size(), 2u);
    EXPECT_EQ(p.pageStarts(C::Points)[0], 0);
}

TEST(Pager, WarningsOf46And47Lines) {
    Database db46 = warningsOf(46);
    ASSERT_EQ(WarningsList(db46).size(), 46u);
    SummaryPager p(false);
    p.choose(C::Warnings, db46);
    EXPECT_FALSE(p.nextEnabled());
    EXPECT_EQ(p.current().page.lines, 50);

    Database db47 = warningsOf(47);
    const auto list = WarningsList(db47);
    ASSERT_EQ(list.size(), 47u);
    // The same pager is used again with another database, so choose() has to work out the pages
    // anew and go back to the first.
    p.choose(C::Warnings, db47);
    EXPECT_TRUE(p.nextEnabled());
    EXPECT_FALSE(p.lastEnabled());
    p.CmNextPage(db47);
    EXPECT_EQ(p.current().page.lineText(3), "Warnings - Page 2");
    // Index 46 is the 47th line, the only one that does not fit on the first page.
    EXPECT_EQ(p.current().page.lineText(5), list[46]);
    // Four lines of heading and one warning.
    EXPECT_EQ(p.current().page.lines, 5);
    EXPECT_FALSE(p.nextEnabled());
    EXPECT_TRUE(p.lastEnabled());
    p.CmLastPage(db47);
    EXPECT_EQ(p.page(), 0);
    EXPECT_FALSE(p.lastEnabled());
}

TEST(Pager, LongWarningsListsGrowThePageStartsBeyondFivePages) {
    // 30 enabled nameless points on one input: 30 + 435 lines and two blanks.
    Database db = fixture::Advanced();
    // Every pair of points sharing the input adds a line: 30 × 29 / 2 = 435. With the 30 others
    // and two blanks the list has 467 lines, which is ten pages of 46 and an eleventh with 7.
    for (int n = 1; n <= kPoints; ++n) fixture::point(db, n, "", kPointDigital, 1, 0x01);
    const auto list = WarningsList(db);
    const int pages = WarningsPageCount(list.size());
    ASSERT_GT(pages, 5);
    SummaryPager p(false);
    p.choose(C::Warnings, db);
    const auto seen = walkForward(p, db);
    EXPECT_EQ(int(seen.size()), pages);
    // The page starts must grow with the list, one for each page walked through.
    EXPECT_EQ(int(p.pageStarts(C::Warnings).size()), pages);
    EXPECT_EQ(p.current().page.lineText(3), "Warnings - Page " + std::to_string(pages));
    // Every list line is on exactly one page, in order.
    SummaryPager q(false);
    q.choose(C::Warnings, db);
    const auto printed = PrintedPages(q, db);
    ASSERT_EQ(int(printed.size()), pages);
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(printed[i / 46].lineText(5 + int(i % 46)), list[i]) << i;
}

TEST(Pager, AnEditShowsOnTheNextDraw) {
    Database db = fixture::Advanced();
    SummaryPager p(false);
    p.choose(C::General, db);
    EXPECT_TRUE(p.current().page.hasRun("Name: Riverside Pumps"));
    SetName(db.gen.siteName, "Changed");
    // current() gives the page as last drawn, so an edit needs a draw(); that rebuilds the page
    // from the database without choosing the category again.
    EXPECT_TRUE(p.draw(db).page.hasRun("Name: Changed"));
}

TEST(Pager, OnlyShowingOrPrintingThePointsPageAlignsTheSpecialFunctions) {
    Database db = fixture::Advanced();
    // Unmark every point: the groups still claim their ports.
    for (auto& pt : db.alm) pt.specialFunction = pt.specialGroups = 0;
    // A copy of the starting state, used both to detect writes to db and to give the printing run
    // below the same input.
    const Database unmarked = db;
    SummaryPager p(false);
    p.choose(C::Hardware, db);
    p.draw(db);
    EXPECT_EQ(std::memcmp(&db, &unmarked, sizeof db), 0);
    EXPECT_FALSE(p.takeAligned());
    p.choose(C::Points, db);
    // Choosing Points draws the page at once, and that writes the special functions back into the
    // database passed in. Callers must therefore expect their data to change just from showing it.
    EXPECT_NE(std::memcmp(&db, &unmarked, sizeof db), 0);
    EXPECT_TRUE(p.takeAligned());
    // Reading the flag also clears it, so one alignment is reported once.
    EXPECT_FALSE(p.takeAligned());
    Database again = unmarked;
    SummaryPager printer(false);
    printer.choose(C::All, again);
    // The pages are not needed here. Printing All passes through Points, and the database must end
    // up byte for byte as it did after showing that page.
    PrintedPages(printer, again);
    EXPECT_EQ(std::memcmp(&db, &again, sizeof db), 0) << "printing All aligns as showing Points does";
}

TEST(Printing, PrintsEveryPageOnceInOrder) {
    Database db = fixture::Advanced();
    SummaryPager p(false);
    p.choose(C::All, db);
    p.CmNextPage(db);
    p.CmNextPage(db);  // printing starts from the beginning wherever the window is
    // PrintedPages turns the pages on the pager it is given, so the caller's position is lost, as
    // the check after the titles shows.
    const auto pages = PrintedPages(p, db);
    std::vector<std::string> titles;
    for (const auto& page : pages) titles.push_back(page.lineText(3));
    EXPECT_EQ(titles, (std::vector<std::string>{"Hardware Summary", "Group Summary - Page 1",
                                                "Group Summary - Page 2", "General Summary",
                                                "Points Summary - Page 1", "Points Summary - Page 2",
                                                "Directory Summary - Page 1", "Directory Summary - Page 2"}));
    // The window is left on the last page printed.
    EXPECT_EQ(shown(p), (Shown{C::Directories, 1}));

    p.choose(C::Groups, db);
    // With a single category chosen, printing covers the pages of that category and nothing else.
    EXPECT_EQ(PrintedPages(p, db).size(), 2u);
    p.choose(C::Hardware, db);
    EXPECT_EQ(PrintedPages(p, db).size(), 1u);
    Database basic = fixture::Basic();
    SummaryPager b(true);
    b.choose(C::All, basic);
    // The four Basic sections at one page each, the same count as walking through them.
    EXPECT_EQ(PrintedPages(b, basic).size(), 4u);
    b.choose(C::Warnings, basic);
    EXPECT_EQ(PrintedPages(b, basic).size(), 1u);
}
