#pragma once
// Whether a database fits the fixed Basic arrangement: the check with its mask, item flags and
// kind list, the directory check of the wizard and the Basic directory editor, and the rows
// and detail texts of the "INCOMPATIBLE ITEMS FOR BASIC MODE" dialog.

#include <cstdint>
#include <string>
#include <vector>

#include "database/records.h"

namespace mt6 {

// The kinds of misfit and their mask bits, in the order the check finds them.
enum IncompatibleKind : int {
    kKindInputType = 0,          // an input that is not digital
    kKindInputDebounce = 1,      // an input 2-8 with another debounce than input 1
    kKindInputPolarity = 2,      // an input 2-8 with another Normally Open/Closed than input 1
    kKindPointNotDigital = 3,    // a point 1-8 not a digital input
    kKindPointGroup = 4,         // a point 1-8 on a group other than 1 or 2
    kKindHighPointUsed = 5,      // a point 17-30 in use
    kKindHighPointEnabled = 7,   // a point 17-30 enabled
    kKindLatchMix = 8,           // a point 2-8 latched differently from point 1
    kKindOutputPoint = 9,        // a point 9-11 that is not an output
    kKindGroupEnabled = 10,      // a group 3-8 enabled
    kKindAlarmIsOutput = 11,     // a point 1-8 that is an output
    kKindOtherDirectories = 16,  // Dial or Voice in directories C-F
    kKindDirCommands = 17,       // a command other than Dial and Voice in any directory
};

uint32_t KindBit(int kind);

// The result of the last check ("problems"): the mask, one row of item flags per kind, and
// the kinds found in order. Never stored in a file.
struct Problems {
    uint32_t mask = 0;           // stored by the caller of the check
    uint8_t flags[32][30] = {};  // flags[kind][item]: item 0-based input, point or group
    uint32_t kinds[32] = {};
    int count = 0;  // the meaningful entries of `kinds`
};

// The check: clears and sets the flags, writes the kind list and returns the mask (the caller
// stores it in problems.mask).
uint32_t CheckForSimple(const Database& db, Problems& problems);

inline constexpr uint32_t kDirACommands = 0x20000;   // directory A holds a command other than Dial/Voice
inline constexpr uint32_t kDirBFCommands = 0x40000;  // directories B-F do
inline constexpr uint32_t kDirCFEntries = 0x10000;   // directories C-F hold Dial or Voice
// The directories alone; writes nothing.
uint32_t CheckForSimpleDir(const Database& db);

// Who shows the incompatibility dialog: 1 the user asked for Basic mode, 0 a Basic data file
// was opened that does not fit.
enum class WarningCaller : int { OpenedFile = 0, ModeCommand = 1 };

struct ProblemRow {
    int kind = 0;
    std::string text;
    bool operator==(const ProblemRow&) const = default;
};

// "Point 3", "Points 2, 5 and 7": the word, then the 1-based numbers of the flagged items.
std::string ItemList(const char* word, const std::vector<int>& numbers);

// The dialog's rows for the stored mask, in their fixed order; commands other than Dial and
// Voice get a row per directory that names them. For the mode command a last row warns about
// commands in directory A or B, and showing it adds its bit to problems.mask.
std::vector<ProblemRow> IncompatibleRows(const Database& db, Problems& problems, WarningCaller caller);

// The detail text of a row's kind ("Show Detail for Selected Item").
std::string DetailText(int kind);

}  // namespace mt6
