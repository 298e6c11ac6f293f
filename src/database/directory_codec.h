#pragma once
// A directory record's stored string to lines of commands and back. ReadDirectory is the one
// reader of the stored form (its letter set is IsCommandLetter): the summary pages, the
// warnings, the field listing and the directory editor all take its line table.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "database/records.h"

namespace mt6 {

struct DirCommand {
    char letter = 0;    // 'P', 'N', ...
    std::string value;  // shown form: DTMF values decoded, WAIT digits as typed
    bool operator==(const DirCommand&) const = default;
};
// One line of the table: its commands in order, each with its letter and shown value.
using DirLine = std::vector<DirCommand>;

// Reads the stored form up to its zero byte (never past 256 bytes). An '&' followed by
// another '&' gives an empty line in between; value bytes before the first command are skipped.
std::vector<DirLine> ReadDirectory(const DirectoryRecord& rec);
// The same for any field in the stored line form (gen.callSequence), never past `size`.
std::vector<DirLine> ReadDirectory(const char* data, std::size_t size);
// Writes lines in the stored form; lines without commands are skipped, and an empty first
// line gives the empty directory. Bytes after the terminator keep what they held. Returns
// false (record untouched) when the result would not fit in 256 bytes with its terminator.
// In a TAP value a command letter or '&' is written with bit 7 set, which the reader clears.
bool WriteDirectory(DirectoryRecord& rec, const std::vector<DirLine>& lines);

// The stored form up to its zero byte, never past the record.
std::string_view StoredForm(const DirectoryRecord& rec);

// The stored entries in order: the runs of bytes between '&' separators, empty runs
// included ("P1V&&" gives "P1V", "", "").
class DirectoryEntries {
public:
    explicit DirectoryEntries(const DirectoryRecord& rec) : form_(StoredForm(rec)) {}
    // It reads the record in place: a temporary one would be gone before the loop starts.
    explicit DirectoryEntries(const DirectoryRecord&&) = delete;
    class iterator {
    public:
        std::string_view operator*() const { return form_.substr(at_, end_ - at_); }
        iterator& operator++();
        bool operator==(const iterator& o) const { return at_ == o.at_; }

    private:
        friend class DirectoryEntries;
        iterator(std::string_view form, std::size_t at);
        std::string_view form_;
        std::size_t at_ = 0;   // start of this entry; past the form at the end
        std::size_t end_ = 0;  // its '&' or the end of the form
    };
    iterator begin() const { return {form_, 0}; }
    iterator end() const { return {form_, form_.size() + 1}; }

private:
    std::string_view form_;
};

// Whether anything is stored: neither the empty form nor one starting with '&'.
bool DirectoryInUse(const DirectoryRecord& rec);
// Whether the first byte is one the directory window can start from: the empty form, '&',
// a Dial, a Wait or an Auto Ack. Other first bytes mean the record is corrupt.
bool DirectoryStartsWell(const DirectoryRecord& rec);
// The "% USED" figure of that many stored bytes, rounded down.
int DirectoryPercentUsed(std::size_t bytes);

}  // namespace mt6
