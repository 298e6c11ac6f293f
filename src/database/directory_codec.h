#pragma once
// A directory record's stored string to lines of commands and back. ReadDirectory is the one
// reader of the stored form (its letter set is IsCommandLetter): the summary pages, the
// warnings, the field listing and the directory editor all take its line table.

#include <cstddef>
#include <string>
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

}  // namespace mt6
