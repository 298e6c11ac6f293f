/*
 * Translates between what the records store and what the user sees or types: command letters and
 * names, DTMF digits, 25 ms counts, padded names and codes. The lookups scan two small constant
 * tables, and the field helpers are built on the character conversions. No state is kept between
 * calls, so the order of calls matters only where one text is converted twice. The check functions
 * look at characters alone, and an empty string passes each of them.
 */
#include "database/encodings.h"

#include <algorithm>
#include <cstring>

#include "database/directory_codec.h"
#include "database/time_count.h"

namespace mt6 {

namespace {

struct CommandEntry {
    char letter;
    const char* name;
};

// The leading blank is part of each name: ShrinkCommand compares it exactly, and the field listing
// relies on it to separate commands.
constexpr CommandEntry kCommands[] = {
    {'P', " [DIAL]"},     {'N', " [ALERT]"},  {'V', " [VOICE]"},  {'W', " [WAIT]"},
    {'X', " [AUTO ACK]"}, {'Q', " [DTMF]"},   {'M', " [ANSWER]"}, {'S', " [SIGNAL]"},
    {'H', " [TAP]"},      {'R', " [RADIO]"},  {'F', " [5 TONE]"}, {'T', " [2 TONE]"},
    {'G', " [VOICE+]"},   {'L', " [VOICE-]"}, {'Z', " [PATCH]"},  {' ', " "},
};

}  // namespace

// 'U' is a command here although it has no display name. 'Y' is not, so in the built-in call
// sequence it is read as the last byte of the P value before it.
bool IsCommandLetter(char c) {
    switch (c) {
        case 'F':
        case 'G':
        case 'H':
        case 'L':
        case 'M':
        case 'N':
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
        case 'T':
        case 'U':
        case 'V':
        case 'W':
        case 'X':
        case 'Z':
            return true;
        default:
            return false;
    }
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

const char* CommandName(char letter) {
    for (const auto& e : kCommands)
        if (e.letter == letter) return e.name;
    return nullptr;
}

char ShrinkCommand(std::string_view name) {
    for (const auto& e : kCommands)
        if (name == e.name) return e.letter;
    return 0;
}

void ExpandCommand(char letter, std::string& dst) {
    if (const char* n = CommandName(letter)) dst = n;
}

namespace {

// The stored DTMF form: each digit is the character 0x30 above its receiver code.
struct DtmfDigit {
    char shown;
    char stored;
};
// Each character appears once per column, so the table works both ways. Converting twice does not:
// 'D' becomes '0', and a second encoding makes that ':', which reads back as '0'.
constexpr DtmfDigit kDtmfDigits[] = {
    {'D', '0'}, {'1', '1'}, {'2', '2'}, {'3', '3'}, {'4', '4'}, {'5', '5'}, {'6', '6'}, {'7', '7'},
    {'8', '8'}, {'9', '9'}, {'0', ':'}, {'*', ';'}, {'#', '<'}, {'A', '='}, {'B', '>'}, {'C', '?'},
};

}  // namespace

char EncodeDtmfChar(char c) {
    // The letters are typed in either case.
    const char shown = (c >= 'a' && c <= 'd') ? char(c - 'a' + 'A') : c;
    for (const auto& d : kDtmfDigits)
        if (d.shown == shown) return d.stored;
    return c;
}

char DecodeDtmfChar(char c) {
    for (const auto& d : kDtmfDigits)
        if (d.stored == c) return d.shown;
    return c;  // anything outside the stored set
}

// The range '0' to '?' is exactly the table's 16 stored characters. The test comes first because
// DecodeDtmfChar would pass a stray byte through unchanged.
static char decodeStrict(char c) {
    if (c < '0' || c > '?') return '*';
    return DecodeDtmfChar(c);
}

void ASCII2DTMF(std::string& s) {
    for (auto& c : s) c = EncodeDtmfChar(c);
}

void ASCII2DTMF(char* s) {
    for (; *s; ++s) *s = EncodeDtmfChar(*s);
}

void DTMF2ASCII(std::string& s) {
    for (auto& c : s) c = decodeStrict(c);
}

void DTMF2ASCII(char* s) {
    for (; *s; ++s) *s = decodeStrict(*s);
}

std::string ExtractSeconds(uint16_t count) {
    return TimeCount{count == 0 ? uint16_t(2) : count}.secondsText();
}

std::string ExtractShowSeconds(uint16_t count) {
    return ExtractSeconds(count);
}

// Everything after the first zero is blanked, old text included: "AB", a zero and "CD" become "AB"
// and 14 blanks.
void PadTag(char* s) {
    bool padding = false;
    for (std::size_t i = 0; i < kNameSize; ++i) {
        if (s[i] == 0) padding = true;
        if (padding) s[i] = ' ';
    }
    s[kNameSize] = 0;
}

// The caller's string is changed even when the check fails: "555-12 34" becomes "5551234".
bool CheckPhone(std::string& s) {
    std::erase_if(s, [](char c) { return c == ' ' || c == '-'; });
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return !(isDigit(c) || c == '*' || c == '#' || c == '!'); });
}

bool CheckNumber(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return !isDigit(c); });
}

bool CheckDTMF(std::string_view s, bool codeField) {
    return std::any_of(s.begin(), s.end(), [codeField](char c) {
        if (isDigit(c) || c == '*' || c == '#') return false;
        if ((c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd')) return false;
        if (c == '!') return codeField;
        return true;
    });
}

bool CheckFloat(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (isDigit(c) || c == '.') continue;
        if (i == 0 && (c == '-' || c == '+')) continue;
        return true;
    }
    return false;
}

// Unlike DirectoryInUse, which looks at the first byte, this parses the whole record: "&P1" counts
// as used here but not there.
bool IsDirectoryUsed(const Database& db, int d) {
    if (d < 0 || d >= kDirectories) return false;
    const auto lines = ReadDirectory(db.dir[d]);
    return std::any_of(lines.begin(), lines.end(), [](const DirLine& l) { return !l.empty(); });
}

std::string NameText(const char (&field)[kNameSize]) {
    std::string s(field, strnlen(field, kNameSize));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void SetName(char (&field)[kNameSize], std::string_view text) {
    std::memset(field, ' ', kNameSize);
    if (!text.empty()) std::memcpy(field, text.data(), std::min(text.size(), kNameSize));
}

std::string CodeText(const char (&field)[kCodeSize]) {
    std::string s(field, strnlen(field, kCodeSize));
    DTMF2ASCII(s);
    return s;
}

// Filling with zeros first and cutting to 7 characters guarantees the terminator. "D0#" is stored
// as "0:<".
void SetCode(char (&field)[kCodeSize], std::string_view shown) {
    std::memset(field, 0, kCodeSize);
    std::string s(shown.substr(0, kCodeSize - 1));
    ASCII2DTMF(s);
    std::memcpy(field, s.data(), s.size());
}

std::string VisibleText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        uint8_t c = uint8_t(ch);
        // Clearing bit 7 leaves 0x00 to 0x1F, which the next test then writes in caret form: 0x9B
        // gives "M-" and then "^[".
        if (c >= 0x80 && c < 0xA0) {
            out += "M-";
            c &= 0x7F;
        }
        if (c < 0x20 || c == 0x7F) {
            out += '^';
            out += char(c == 0x7F ? '?' : c + '@');
        } else {
            out += char(c);
        }
    }
    return out;
}

}  // namespace mt6
