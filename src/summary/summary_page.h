#pragma once
// One summary page as the screen and the printer draw it: runs of text placed at an x in
// window units on a line (line 1 at the top), in a colour, and thin horizontal rules.

#include <cstdint>
#include <string>
#include <vector>

#include "database/text_line.h"

namespace mt6 {

inline constexpr uint32_t kTextColour = 0x000000;
inline constexpr uint32_t kRuleColour = 0xC0C0C0;  // light grey under each point

inline constexpr const char* kSummaryHeader =
    "Mt6 Cellular Alarm Reporting Unit  ---  Halvorn Engineering Ltd.";

struct TextRun {
    int x = 0;     // window units from the left edge
    int line = 1;  // 1-based
    std::string text;
    uint32_t colour = kTextColour;  // 0xRRGGBB
    bool operator==(const TextRun&) const = default;
};

// A rule drawn under `line` from x1 to x2.
struct PageRule {
    int line = 1;
    int x1 = 0, x2 = 0;
    uint32_t colour = kRuleColour;
    bool operator==(const PageRule&) const = default;
};

struct SummaryPage {
    std::vector<TextRun> runs;
    std::vector<PageRule> rules;
    int lines = 0;  // the last line that holds something

    // The text of one line (runs joined by x order, blanks between); for tests and searches.
    std::string lineText(int line) const;
    // Whether some run on any line holds exactly `text`.
    bool hasRun(const std::string& text) const;
};

// Metrics of the summary font in window units. The font is fixed pitch, so one advance
// serves every character; the page builders need it for tab stops and the widest name.
struct PageMetrics {
    int charWidth = 7;
    int pageWidth = 700;  // the window's client width; the rules end 10 units short of it
};

// A page as fixed-pitch lines, the list windows' line type: each run at the column of its x
// (runs that would overlap move right), coloured runs as spans, control characters in a visible
// form, trailing blanks and blank lines dropped.
std::vector<TextLine> PageLines(const SummaryPage& page, const PageMetrics& m);
// The same lines as plain text, one a line.
std::string PageAsText(const SummaryPage& page, const PageMetrics& m);

}  // namespace mt6
