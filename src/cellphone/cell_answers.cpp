/*
 * Checks phone numbers typed by a user and picks values out of a cellular module's reply lines.
 * The parsers share no state: the caller passes one line, and a true result means that the line
 * was the reply the parser looks for. On false the output argument is left as it was, so a line
 * can be offered to one parser after another. Prefixes are compared without regard to case, and
 * the fields after them are mostly taken from fixed columns.
 */
#include "cellphone/cell_answers.h"

#include <cctype>

namespace mt6 {

// Keeps the digits and drops blanks, parentheses and hyphens, so "(555) 010-1234" gives
// 5550101234. On failure the number is emptied and a message set, so a partial number never
// reaches the caller.
static NumberCheck checkNumber(std::string_view text) {
    NumberCheck r;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            r.number += c;
        else if (c != ' ' && c != '(' && c != ')' && c != '-') {
            r.number.clear();
            r.message = kNumberNotDigits;
            return r;
        }
    }
    if (r.number.size() != 10) {
        r.number.clear();
        r.message = kNumberNot10Digits;
        return r;
    }
    r.ok = true;
    return r;
}

NumberCheck CheckMIN(std::string_view text) {
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return checkNumber(text);
}

NumberCheck CheckMDN(std::string_view text) {
    return checkNumber(text);
}

bool IsEcho(std::string_view line) {
    // Either letter in its place is enough, so a line whose first character was garbled still
    // counts as an echo.
    return (!line.empty() && line[0] == 'A') || (line.size() > 1 && line[1] == 'T');
}

bool PassesQuickfix(std::string_view line, int quickfix) {
    // Slot 0 is a filler that lets the filter number index the table directly; numbers outside 1
    // to 3 let every line through.
    static constexpr char first[] = {0, 'S', 'D', 'M'};
    if (quickfix <= 0 || quickfix > 3) return true;
    return !line.empty() && line[0] == first[quickfix];
}

bool StartsNoCase(std::string_view line, std::string_view prefix) {
    if (line.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The characters from `pos`, at most `n`; nothing when the line is shorter.
static std::string from(std::string_view line, size_t pos, size_t n = std::string_view::npos) {
    if (pos >= line.size()) return {};
    return std::string(line.substr(pos, n));
}

bool ParseOk(std::string_view line) {
    return line == "OK";
}

bool ParseModel(std::string_view line, std::string& model) {
    if (!StartsNoCase(line, "+GMM: ")) return false;
    model = from(line, 6, 10);
    return true;
}

bool ParseVersion(std::string_view line, std::string& version) {
    static constexpr std::string_view prefix = "+GMR: S/W VER: ";
    if (!StartsNoCase(line, prefix)) return false;
    std::string_view rest = line.substr(prefix.size());
    size_t blank = rest.find(' ');
    // The blank that ends the first word is kept, and two more follow as a gap before the part
    // starting at 'P'.
    version = std::string(blank == std::string_view::npos ? rest : rest.substr(0, blank + 1));
    version += "  ";
    size_t p = line.find('P');
    if (p != std::string_view::npos) version += from(line, p, 20);
    return true;
}

bool ParseSid(std::string_view line, SidInfo& out) {
    if (!StartsNoCase(line, "+CSS: ")) return false;
    // Cleared first, so a short line still returns true but with its absent fields empty.
    out = {};
    if (line.size() > 6) {
        switch (line[6]) {
            case '0':
                out.bandClass = "Unsupported";
                break;
            case '1':
                out.bandClass = "800 MHz";
                break;
            case '2':
                out.bandClass = "1900 MHz";
                break;
            default:
                break;
        }
    }
    out.band = from(line, 8, 1);
    out.sid = from(line, 10, 10);
    return true;
}

static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseEsn(std::string_view line, std::string& esn) {
    // 14 is the six-character prefix plus eight hex digits; anything after them is ignored.
    if (!StartsNoCase(line, "+GSN: ") || line.size() < 14) return false;
    unsigned long value = 0;
    for (size_t i = 6; i < 14; ++i) {
        int v = hexValue(line[i]);
        if (v < 0) return false;
        value = value * 16 + unsigned(v);
    }
    // The top 8 bits become three decimal digits and the low 24 bits eight: 80000001 gives "128
    // 00000001". The largest values, 255 and 16777215, just fill those widths, so the padding
    // counts below can't go negative.
    std::string maker = std::to_string(value >> 24);
    std::string serial = std::to_string(value & 0xFFFFFF);
    esn = std::string(3 - maker.size(), '0') + maker + " " + std::string(8 - serial.size(), '0') + serial;
    return true;
}

bool ParseProtocol(std::string_view line, std::string& protocol) {
    if (!StartsNoCase(line, "$QCPREV: ")) return false;
    protocol.clear();
    if (line.size() > 9) {
        switch (line[9]) {
            case '1':
                protocol = "JSTD008";
                break;
            case '3':
                protocol = "IS-95B";
                break;
            case '6':
                protocol = "IS-2000";
                break;
            default:
                break;
        }
    }
    return true;
}

bool ParseMdn(std::string_view line, std::string& mdn) {
    if (!StartsNoCase(line, "$KWDIR: ")) return false;
    mdn = from(line, 8, 10);
    return true;
}

bool ParseMin(std::string_view line, std::string& min) {
    if (!StartsNoCase(line, "$KWMSID: ")) return false;
    size_t pos = 9;
    // One extra blank may precede the number; skipping it keeps the ten characters aligned.
    if (line.size() > pos && line[pos] == ' ') ++pos;
    min = from(line, pos, 10);
    return true;
}

bool ParseSignal(std::string_view line, int& reading) {
    if (!StartsNoCase(line, "+CSQ: ")) return false;
    std::string_view field = line.substr(6);
    field = field.substr(0, field.find(','));
    // Ten characters at most also keep the sum below from overflowing.
    field = field.substr(0, 10);
    // Read as a number the way the module writes it: blanks, a sign, digits.
    size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    long long value = 0;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') value = value * 10 + (field[i++] - '0');
    if (negative || value > 75) value = 0;
    value /= 2;
    // Halving rounds down: 31 gives 15 and 33 gives 16, while 34 gives 17 and so reads as 0. A
    // field without digits also gives 0, still with a true result.
    if (value > 16) value = 0;
    reading = int(value);
    return true;
}

}  // namespace mt6
