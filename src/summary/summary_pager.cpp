/*
 * Moves through the summary page by page and remembers where the pages of variable length begin. A
 * command sets category, section, page and provisional button states, then aligns and draws; the
 * draw feeds its result to learn, which corrects the last page and the start table. A page start
 * is therefore known only after the page before it has been drawn. Printing uses the same forward
 * step as the screen.
 */
#include "summary/summary_pager.h"

#include <algorithm>

#include "summary/warnings.h"

namespace mt6 {

namespace {

using C = SummaryCategory;

// These sections can need a second page, so CmNextPage enters them with a provisional last page of
// 1.
bool multiPage(C c) {
    return c == C::Groups || c == C::Points || c == C::Directories;
}

}  // namespace

const std::vector<SummaryCategory>& AllSections(bool basic) {
    static const std::vector<C> advanced = {C::Hardware, C::Groups, C::General, C::Points, C::Directories};
    static const std::vector<C> simple = {C::Alarms, C::Outputs, C::BasicGeneral, C::Directories};
    return basic ? simple : advanced;
}

SummaryPager::SummaryPager(bool basic)
    : category_(basic ? C::Alarms : C::Hardware), section_(AllSections(basic).front()) {
    for (auto& s : starts_) s = {0};
}

// Page 0 starts at item 0, and later entries exist once the preceding page has been drawn.
int SummaryPager::startOf(SummaryCategory c, int page) const {
    const auto& t = starts_[std::size_t(c)];
    if (page >= 0 && std::size_t(page) < t.size()) return t[std::size_t(page)];
    return 1 << 20;  // a page the table does not know holds nothing
}

// Records what the drawn page says about its successor. Other categories return early because
// their page count is fixed by the commands.
void SummaryPager::learn(SummaryCategory c, const PageBuild& b) {
    if (c != C::Points && c != C::Directories && c != C::Warnings) return;
    auto& t = starts_[std::size_t(c)];
    if (b.more) {
        // The table needs an entry for page_ + 1, hence a size of page_ + 2: after page 0 it holds
        // two starts.
        if (t.size() < std::size_t(page_) + 2) t.resize(std::size_t(page_) + 2, 0);
        t[std::size_t(page_) + 1] = b.nextStart;
        lastPage_ = page_ + 1;
        nextEnabled_ = true;
    }
    // Also replaces a provisional last page: a Points section that fits on one page goes from 1
    // back to 0. The remembered values let CmLastPage re-enter the section from behind.
    if (b.last) {
        lastPage_ = page_;
        if (c == C::Points) pointsLastPage_ = page_;
        if (c == C::Directories) dirsLastPage_ = page_;
    }
    if (c == C::Warnings) nextEnabled_ = b.more;
}

// The flag accumulates over several commands until takeAligned reads and clears it.
void SummaryPager::align(Database& db) {
    if (shown() == C::Points) aligned_ |= AlignSpecialFunctions(db);
}

// The returned reference is to current_, which the next draw overwrites.
const PageBuild& SummaryPager::draw(const Database& db) {
    const C c = shown();
    switch (c) {
        case C::Hardware:
            current_ = BuildHardwarePage(db, metrics_);
            break;
        case C::Groups:
            current_ = BuildGroupsPage(db, page_, metrics_);
            break;
        case C::General:
            current_ = BuildGeneralPage(db, metrics_);
            break;
        case C::Points:
            current_ = BuildPointsPage(db, page_, startOf(c, page_), metrics_);
            break;
        case C::Directories:
            current_ =
                BuildDirectoriesPage(db, page_, startOf(c, page_), basic(db) ? 2 : kDirectories, metrics_);
            break;
        case C::Warnings:
            current_ = BuildWarningsPage(WarningsList(db), page_, startOf(c, page_), metrics_);
            break;
        case C::Alarms:
            current_ = BuildAlarmsPage(db, metrics_);
            break;
        case C::Outputs:
            current_ = BuildOutputsPage(db, metrics_);
            break;
        case C::BasicGeneral:
            current_ = BuildBasicGeneralPage(db, metrics_);
            break;
        // Not reached through shown(), which replaces All by its section.
        case C::All:
            current_ = {};
            break;
    }
    learn(c, current_);
    return current_;
}

void SummaryPager::choose(SummaryCategory c, Database& db) {
    category_ = c;
    page_ = 0;
    lastEnabled_ = false;
    if (c == C::All) {
        section_ = AllSections(basic(db)).front();
        nextEnabled_ = true;
        lastPage_ = 0;
        resetStarts(section_);
    } else if (c == C::Groups) {
        nextEnabled_ = true;
        lastPage_ = 1;
    } else {
        // Set before drawing, because learn turns Next Page on again when the first page reports
        // more.
        nextEnabled_ = false;
        lastPage_ = 0;
        resetStarts(c);
    }
    alignAndDraw(db);
}

void SummaryPager::CmNextPage(Database& db) {
    // On the last page, All goes on to the next section, while a single category just disables
    // Next Page and redraws.
    if (page_ >= lastPage_) {
        if (category_ == C::All && section_ != C::Directories) {
            const auto& order = AllSections(basic(db));
            auto it = std::find(order.begin(), order.end(), section_);
            // A section missing from the current mode's order, as after a change of mode, leads to
            // Directories, which ends both orders.
            section_ = (it == order.end() || it + 1 == order.end()) ? C::Directories : *(it + 1);
            lastEnabled_ = true;
            if (section_ == C::Directories) nextEnabled_ = false;
            page_ = 0;
            lastPage_ = multiPage(section_) ? 1 : 0;
            resetStarts(section_);
        } else {
            nextEnabled_ = false;
        }
        alignAndDraw(db);
        return;
    }
    ++page_;
    lastEnabled_ = true;
    // Within All the button stays enabled, since another section follows unless this is
    // Directories. The draw below may enable it again if the page turns out to have a successor.
    if (page_ == lastPage_ && (category_ != C::All || section_ == C::Directories)) nextEnabled_ = false;
    alignAndDraw(db);
}

void SummaryPager::CmLastPage(Database& db) {
    const auto& order = AllSections(basic(db));
    const C first = order.front();
    // From page 0 the only way back is the previous section of All.
    if (page_ == 0) {
        if (category_ != C::All) {
            lastEnabled_ = false;
            alignAndDraw(db);
            return;
        }
        if (section_ == first) return;
        auto it = std::find(order.begin(), order.end(), section_);
        section_ = (it == order.end() || it == order.begin()) ? first : *(it - 1);
        // Forward from here always leads on to the following section.
        nextEnabled_ = true;
        if (section_ == first) lastEnabled_ = false;
        switch (section_) {
            case C::Groups:
                page_ = 1;
                break;
            case C::Points:
                // The start table is not reset on the way back, because startOf needs the entries
                // learned going forward.
                page_ = pointsLastPage_;
                break;
            case C::Directories:
                page_ = dirsLastPage_;
                break;
            default:
                page_ = 0;
                break;
        }
        lastPage_ = page_;
        alignAndDraw(db);
        return;
    }
    nextEnabled_ = true;
    --page_;
    if (page_ == 0 && (category_ != C::All || section_ == first)) lastEnabled_ = false;
    alignAndDraw(db);
}

void SummaryPager::startPrint(Database& db) {
    choose(category_, db);
}

bool SummaryPager::stepPrint(Database& db) {
    // lastPage_ is current here, since the preceding choose or step has already drawn its page.
    if (page_ < lastPage_ || (category_ == C::All && section_ != C::Directories)) {
        CmNextPage(db);
        return true;
    }
    return false;
}

}  // namespace mt6

namespace mt6 {

// Copies the page before stepping, because the step draws into the same current_.
std::vector<SummaryPage> PrintedPages(SummaryPager& pager, Database& db) {
    std::vector<SummaryPage> pages;
    pager.startPrint(db);
    // Each step moves a page or a section on, so this ends; the cap guards a broken image.
    do {
        pages.push_back(pager.current().page);
    } while (pages.size() < 1000 && pager.stepPrint(db));
    return pages;
}

}  // namespace mt6
