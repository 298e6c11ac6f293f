#pragma once
// One line of a fixed-pitch list window (hardware, points, directories) as the core builds it:
// 8-bit text, colours of parts of it, and whether the line stands out.

#include <cstdint>
#include <string>
#include <vector>

namespace mt6 {

struct ColourSpan {
    int start = 0;     // first character
    int length = 0;    // characters
    uint32_t rgb = 0;  // 0xRRGGBB
    bool operator==(const ColourSpan&) const = default;
};

struct TextLine {
    std::string text;
    std::vector<ColourSpan> spans;  // the rest in the list's text colour
    bool highlighted = false;       // drawn on the list's highlight background
    bool selectable = true;         // headings and blank rows are passed over

    TextLine() = default;
    TextLine(std::string t, std::vector<ColourSpan> s = {}) : text(std::move(t)), spans(std::move(s)) {}
    static TextLine heading(std::string t) {
        TextLine l(std::move(t));
        l.selectable = false;
        return l;
    }
    // Colours characters from `start` to the end of the text as it is now.
    void colourFrom(int start, uint32_t rgb) { spans.push_back({start, int(text.size()) - start, rgb}); }
    bool operator==(const TextLine&) const = default;
};

}  // namespace mt6
