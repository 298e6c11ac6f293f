#pragma once
// The contents of every summary page, built from the database each time it is drawn.

#include <string>
#include <vector>

#include "database/records.h"
#include "editors/hardware/list_text.h"
#include "summary/summary_page.h"

namespace mt6 {

// What a page found while it was built, for the pagination.
struct PageBuild {
    SummaryPage page;
    bool more = false;  // something is left for a further page
    int nextStart = 0;  // its first item (point, directory or warnings line) when `more`
    bool last = false;  // the category's last item is on this page
};

// A page is full once this many line feeds have been counted.
inline constexpr int kPageLineLimit = 50;

PageBuild BuildHardwarePage(const Database& db, const PageMetrics& m);
// page 0: groups 1-4, page 1: groups 5-6.
PageBuild BuildGroupsPage(const Database& db, int page, const PageMetrics& m);
PageBuild BuildGeneralPage(const Database& db, const PageMetrics& m);
// Brings the special-function fields of output and acknowledge-input points in line with the
// groups, as showing or printing the Points page does. True when a byte changed.
bool AlignSpecialFunctions(Database& db);
// Points from `firstPoint` (0-based) on.
PageBuild BuildPointsPage(const Database& db, int page, int firstPoint, const PageMetrics& m);
// Directories from `firstDir` on, up to `dirCount` (6 Advanced, 2 Basic).
PageBuild BuildDirectoriesPage(const Database& db, int page, int firstDir, int dirCount,
                               const PageMetrics& m);
PageBuild BuildWarningsPage(const std::vector<std::string>& list, int page, int firstLine,
                            const PageMetrics& m);
PageBuild BuildAlarmsPage(const Database& db, const PageMetrics& m);
PageBuild BuildOutputsPage(const Database& db, const PageMetrics& m);
PageBuild BuildBasicGeneralPage(const Database& db, const PageMetrics& m);

// Shared texts.
// Debounce or timer of a slot: "0.350 sec " or "5 min " by the given minutes bit of flags.
std::string SlotTimeText(uint16_t count, bool minutes);

}  // namespace mt6
