#pragma once
// The configuration warnings: settings that are legal but questionable, as lines of plain
// English. Nothing in the database changes and nothing is refused.

#include <string>
#include <vector>

#include "database/records.h"

namespace mt6 {

class Session;

// The whole list for the database's mode: warning lines, continuation lines (five leading
// blanks) and, in Advanced mode, two blank lines after each of the first four sections that
// said anything.
std::vector<std::string> WarningsList(const Database& db);
std::vector<std::string> WarningsList(const Session& s);

// Whether a character ends a directory command's argument as the warnings read it: the zero
// byte, '&' or a command letter of the stored-form reader other than X (AUTO ACK).
bool CheckChar(char c);

inline constexpr int kWarningLinesPerPage = 46;

// The number of Warnings pages a list fills (an empty list still gives one page).
int WarningsPageCount(std::size_t listLines);

}  // namespace mt6
