#pragma once
// A directory record's stored string to lines of commands and back.

#include <string>
#include <vector>

#include "database/records.h"

namespace mt6 {

struct DirCommand {
    char letter = 0;    // 'P', 'N', ...
    std::string value;  // shown form: DTMF values decoded, WAIT digits as typed
    bool operator==(const DirCommand&) const = default;
};
using DirLine = std::vector<DirCommand>;

// Reads the stored form up to its zero byte (never past 256 bytes).
std::vector<DirLine> ReadDirectory(const DirectoryRecord& rec);
// Writes lines in the stored form; lines without commands are skipped. Bytes after the
// terminator keep what they held. Returns false (record untouched) when the result would not
// fit in 256 bytes with its terminator.
bool WriteDirectory(DirectoryRecord& rec, const std::vector<DirLine>& lines);

}  // namespace mt6
