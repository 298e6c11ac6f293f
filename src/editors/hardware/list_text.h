#pragma once
// Texts and colours the list windows and the summary share.

#include <cstdint>
#include <string>

#include "database/records.h"

namespace mt6 {

// "Group 3", "Groups 1 and 3", "Groups 1, 2 and 3" for a mask of groups 1-6 (bit 0 = 1).
std::string GroupsText(uint8_t mask);
// The numbers of the set bits among the first `count`, from 1, joined by ", ".
std::string NumberList(uint8_t mask, int count);

// The groups 1-6 (as a mask, bit 0 = group 1) whose port field, picked by `field`, is n.
template <typename F>
uint8_t GroupsWhere(const Database& db, F field, int n) {
    uint8_t mask = 0;
    for (int g = 0; g < kEditableGroups; ++g)
        if (field(db.group[g]) == n) mask |= uint8_t(1u << g);
    return mask;
}

inline constexpr uint32_t kListHeadingColour = 0x000080;
inline constexpr uint32_t kListTypeColour = 0x000080;
inline constexpr uint32_t kListNoteColour = 0x800000;

}  // namespace mt6
