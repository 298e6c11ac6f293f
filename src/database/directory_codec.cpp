/*
 * Converts a directory's stored string to lines of commands and back, and answers quick questions
 * about the stored form. Reading is one pass with a few state flags: a command letter opens a
 * command, the bytes after it become its value, and '&' ends the line. Writing builds the whole
 * string apart before it touches the record. Both directions take the letter set and the digit
 * mapping from the encodings code, so a change there changes what is stored and what is read.
 */
#include "database/directory_codec.h"

#include <algorithm>
#include <cstring>

#include "database/encodings.h"

namespace mt6 {

namespace {

bool isDtmfValued(char letter) {
    return letter == 'P' || letter == 'Q' || letter == 'Z';
}

}  // namespace

std::vector<DirLine> ReadDirectory(const char* data, std::size_t size) {
    std::vector<DirLine> lines;
    bool inLine = false;
    bool dtmf = false;
    bool tap = false;
    bool tapFirst = false;
    for (std::size_t i = 0; i < size && data[i] != 0; ++i) {
        const char c = data[i];
        if (c == '&') {
            // A final '&' only ends the last line: "P1&&V&" gives P with "1", an empty line and V,
            // not a fourth line.
            if (i + 1 >= size || data[i + 1] == 0) break;
            if (!inLine) lines.emplace_back();  // "&&": an empty line in between
            inLine = false;
            continue;
        }
        if (IsCommandLetter(c)) {
            if (c == 'P' || c == 'Q' || c == 'Z') {
                dtmf = true;
            } else if (c != 'H') {
                dtmf = false;
            }
            tap = c == 'H';
            tapFirst = tap;
            if (!inLine) lines.emplace_back();
            inLine = true;
            lines.back().push_back({c, {}});
            continue;
        }
        if (!inLine) continue;  // value bytes before any command: nothing to attach them to
        char v = c;
        if (dtmf && v >= '0' && v <= '?') v = DecodeDtmfChar(v);
        if (tap) {
            if (!tapFirst) v = char(uint8_t(v) & 0x7F);
            tapFirst = false;
        }
        lines.back().back().value.push_back(v);
    }
    return lines;
}

std::string_view StoredForm(const DirectoryRecord& rec) {
    return {rec.data, strnlen(rec.data, sizeof rec.data)};
}

DirectoryEntries::iterator::iterator(std::string_view form, std::size_t at) : form_(form), at_(at) {
    // When no '&' is left, find gives npos and min turns it into the end of the form. A start past
    // the form skips the search; that is the end iterator.
    end_ = at_ > form_.size() ? at_ : std::min(form_.find('&', at_), form_.size());
}

DirectoryEntries::iterator& DirectoryEntries::iterator::operator++() {
    *this = iterator(form_, end_ + 1);
    return *this;
}

bool DirectoryInUse(const DirectoryRecord& rec) {
    return rec.data[0] != 0 && rec.data[0] != '&';
}

bool DirectoryStartsWell(const DirectoryRecord& rec) {
    const char c = rec.data[0];
    return c == 0 || c == '&' || c == 'P' || c == 'W' || c == 'X';
}

int DirectoryPercentUsed(std::size_t bytes) {
    return int(100 * bytes / sizeof(DirectoryRecord::data));
}

std::vector<DirLine> ReadDirectory(const DirectoryRecord& rec) {
    return ReadDirectory(rec.data, sizeof rec.data);
}

bool WriteDirectory(DirectoryRecord& rec, const std::vector<DirLine>& lines) {
    std::string out;
    // An empty first line drops the later lines too, because a form starting with '&' counts as
    // not in use.
    if (lines.empty() || lines.front().empty()) {
        out = "&";
    } else {
        for (const auto& line : lines) {
            if (line.empty()) continue;
            for (const auto& cmd : line) {
                out.push_back(cmd.letter);
                for (char v : cmd.value) {
                    // A Dial value "10" is stored as "1:".
                    if (isDtmfValued(cmd.letter)) {
                        v = EncodeDtmfChar(v);
                    } else if (cmd.letter == 'H' && (IsCommandLetter(v) || v == '&')) {
                        // The reader clears bit 7 of TAP characters, so a letter or '&'
                        // travels with it set rather than ending the command.
                        v = char(uint8_t(v) | 0x80);
                    }
                    out.push_back(v);
                }
            }
            out.push_back('&');
        }
    }
    // The longest form that fits is 255 characters, leaving one byte for the terminator.
    if (out.size() + 1 > sizeof rec.data) return false;
    std::memcpy(rec.data, out.data(), out.size());
    rec.data[out.size()] = 0;
    return true;
}

}  // namespace mt6
