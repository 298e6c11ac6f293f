/*
 * Turns a summary page, whose runs sit at free x positions, into plain strings and fixed-pitch
 * lines. Lookups by line go through one helper that sorts the runs from left to right, since
 * builders may add them in another order.
 */
#include "summary/summary_page.h"

#include <algorithm>

#include "database/encodings.h"

namespace mt6 {

namespace {

// The pointers lead into page.runs, so the page must stay alive and unchanged while they are used.
// Runs at the same x keep their insertion order.
std::vector<const TextRun*> runsOn(const SummaryPage& page, int line) {
    std::vector<const TextRun*> out;
    for (const auto& r : page.runs)
        if (r.line == line) out.push_back(&r);
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->x < b->x; });
    return out;
}

}  // namespace

std::string SummaryPage::lineText(int line) const {
    std::string out;
    for (auto* r : runsOn(*this, line)) {
        if (!out.empty()) out += ' ';
        out += r->text;
    }
    return out;
}

bool SummaryPage::hasRun(const std::string& text) const {
    return std::any_of(runs.begin(), runs.end(), [&](const TextRun& r) { return r.text == text; });
}

std::vector<TextLine> PageLines(const SummaryPage& page, const PageMetrics& m) {
    const int cw = std::max(1, m.charWidth);
    std::vector<TextLine> lines(std::size_t(std::max(page.lines, 0)));
    for (int l = 1; l <= page.lines; ++l) {
        TextLine& line = lines[std::size_t(l - 1)];
        std::string& out = line.text;
        for (auto* r : runsOn(page, l)) {
            // Rounds x to the nearest column: at width 7, x 30 gives (30 + 3) / 7 = 4. Negative
            // results go to column 0.
            std::size_t col = std::size_t(std::max(0, (r->x + cw / 2) / cw));
            // What overprints on the page stays readable here.
            if (col < out.size()) col = out.size() + 1;
            if (out.size() < col) out.resize(col, ' ');
            // Bytes of names and values that would break the line or the page show as text.
            const std::string shown = VisibleText(r->text);
            // Measured on the visible form, which may be longer than the stored text.
            if (r->colour != kTextColour) line.spans.push_back({int(out.size()), int(shown.size()), r->colour});
            out += shown;
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
    }
    while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
    return lines;
}

std::string PageAsText(const SummaryPage& page, const PageMetrics& m) {
    std::string text;
    for (const auto& l : PageLines(page, m)) text += l.text + "\n";
    return text;
}

}  // namespace mt6
