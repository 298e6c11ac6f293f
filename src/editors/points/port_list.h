#pragma once
// "Selected I/O Port", the list every point dialog shares: 17 lines (inputs 1-8, outputs 1-8,
// "UNUSED") with the markers of the ports that groups and the general record claim, and the
// steps that run before a point moves to another port.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/point_types.h"
#include "database/prompter.h"
#include "database/records.h"

namespace mt6 {

// The dialogs of the points list, named after the type they edit.
enum class PointDialogKind { NewPoint, Special, Digital, Wdog, Analog, Total, Interval, Output };

inline constexpr int kPortLines = 17;
inline constexpr int kUnusedLine = 16;

// The markers of a port line, in the order they follow the type text.
enum PortMarker : unsigned {
    MarkRes = 1u << 0,     // ">RES<" a digital input that resets a totalizer
    MarkAckIn = 1u << 1,   // ">ACK<" a group's local acknowledge input
    MarkAckOut = 1u << 2,  // "<ACK>" a group's acknowledge output
    MarkNew = 1u << 3,     // "<NEW>" a group's new-alarm output
    MarkAlm = 1u << 4,     // "<ALM>" a group's alarm output
    MarkRing = 1u << 5,    // "<RING>" the general record's ring output
    MarkCd = 1u << 6,      // "<CD>" the general record's carrier-detect output
};
inline constexpr unsigned kAllMarkers = 0x7F;

// Which steps of the port choice a dialog runs, and what a move leaves in the point.
struct PortRules {
    unsigned shown = kAllMarkers;       // the markers its list shows
    bool refuseMarked = false;          // a marked line cannot carry a point
    bool refuseClaimedOutputs = false;  // group and general outputs, with their own messages
    bool askFirst = false;              // "Changing the port will delete existing settings"
    bool checkInputs = false;           // acknowledge inputs of other points, totalizer resets
    bool flagsChangedType = false;      // a move runs Edit Line again even with the same type
    uint8_t disabledAfterMove = 1;
    bool clearsOffCode = false;
};
PortRules RulesOf(PointDialogKind kind);

// The markers a line carries for the database's claims.
unsigned PortMarkers(const Database& db, int line);
// "I/P 1 DIGITAL   >RES<": the port and its type padded to a fixed width, then the markers
// of `shown` that the line carries.
std::string PortLineText(const Database& db, int line, unsigned shown);
std::vector<std::string> PortLines(const Database& db, unsigned shown);

// The line of a point's port (input p at p, output p at 8 + p, "UNUSED" for an unused point).
int PortLineOf(const PointRecord& p);
// The hardware slot of a line, nothing for "UNUSED".
std::optional<int> SlotOfLine(int line);
// The binding a line gives: the type follows the slot's current type.
PortBinding BindingOfLine(const Database& db, int line);

// Steps 1 to 4 of moving point `index` to `line`, as far as `rules` has them: every refusal is
// shown and every question asked here. True when the point may move.
bool MayMoveToPort(const PortRules& rules, int index, int line,
                   const std::array<PointRecord, kPoints>& copies, const Database& db, Prompter& p);

// The groups 1 to `groups` whose claim (selected by `field`) is port number n (1-8), as a mask.
template <typename F>
uint8_t GroupsClaiming(const Database& db, F field, int n, int groups = kGroups) {
    uint8_t mask = 0;
    for (int g = 0; g < groups; ++g)
        if (field(db.group[g]) == n) mask |= uint8_t(1u << g);
    return mask;
}

}  // namespace mt6
