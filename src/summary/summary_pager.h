#pragma once
// What the summary window shows: the category, the section within All, the page, and the
// paging commands with the enabling of Next Page and Last Page. Every command redraws, and
// every draw builds the page afresh from the database and learns from it whether more pages
// follow.

#include <array>
#include <vector>

#include "database/records.h"
#include "summary/summary_pages.h"

namespace mt6 {

enum class SummaryCategory : int {
    All = 0,
    Hardware = 1,
    Groups = 2,
    General = 3,
    Points = 4,
    Directories = 5,
    Warnings = 6,
    Alarms = 7,
    Outputs = 8,
    BasicGeneral = 9,
};

// The sections of All in a mode, in order.
const std::vector<SummaryCategory>& AllSections(bool basic);

class SummaryPager {
public:
    // Starts on Hardware, or Alarms in Basic mode.
    explicit SummaryPager(bool basic);

    void setMetrics(const PageMetrics& m) { metrics_ = m; }
    const PageMetrics& metrics() const { return metrics_; }

    // The category commands (CmPrintHardware ... CmPrintAll).
    void choose(SummaryCategory c, Database& db);
    // Forward one page (CmNextPage, Page Down).
    void CmNextPage(Database& db);
    // Back one page (CmLastPage, Page Up).
    void CmLastPage(Database& db);

    // Builds the page shown now, as a paint does; the database is only read.
    const PageBuild& draw(const Database& db);
    // Whether the commands since the last call brought special-function fields of points in
    // line (showing or printing the Points page does), so that other views can follow.
    bool takeAligned() {
        const bool a = aligned_;
        aligned_ = false;
        return a;
    }
    // The page of the last draw.
    const PageBuild& current() const { return current_; }

    // Printing: back to the first page of the category (All: its first section), then step
    // through the pages a printout prints; false when the last one has been reached.
    void startPrint(Database& db);
    bool stepPrint(Database& db);

    SummaryCategory category() const { return category_; }
    // The category on screen: the section within All.
    SummaryCategory shown() const { return category_ == SummaryCategory::All ? section_ : category_; }
    SummaryCategory section() const { return section_; }
    int page() const { return page_; }
    int lastPage() const { return lastPage_; }
    bool nextEnabled() const { return nextEnabled_; }
    bool lastEnabled() const { return lastEnabled_; }
    int pointsLastPage() const { return pointsLastPage_; }
    int directoriesLastPage() const { return dirsLastPage_; }
    // First item of each page known so far (entry 0 is 0); the table grows as pages are found.
    const std::vector<int>& pageStarts(SummaryCategory c) const { return starts_[std::size_t(c)]; }

private:
    static bool basic(const Database& db) { return db.gen.mode != 0; }
    void resetStarts(SummaryCategory c) { starts_[std::size_t(c)] = {0}; }
    int startOf(SummaryCategory c, int page) const;
    void learn(SummaryCategory c, const PageBuild& b);
    // The explicit step before the Points page is shown or printed.
    void align(Database& db);
    void alignAndDraw(Database& db) {
        align(db);
        draw(db);
    }

    PageMetrics metrics_;
    SummaryCategory category_;
    SummaryCategory section_;
    int page_ = 0;
    int lastPage_ = 0;
    bool nextEnabled_ = false;
    bool lastEnabled_ = false;
    int pointsLastPage_ = 0;
    int dirsLastPage_ = 0;
    std::array<std::vector<int>, 10> starts_;
    PageBuild current_;
    bool aligned_ = false;
};

}  // namespace mt6

namespace mt6 {

// Every page a printout of the pager's category prints, one per sheet, in order. Leaves the
// pager on the last of them, as printing does.
std::vector<SummaryPage> PrintedPages(SummaryPager& pager, Database& db);

}  // namespace mt6
