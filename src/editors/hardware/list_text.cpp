/*
 * Turns bit masks into the lists of numbers shown to the user, bit 0 standing for 1.
 */
#include "editors/hardware/list_text.h"

#include <vector>

#include "database/records.h"

namespace mt6 {

std::string GroupsText(uint8_t mask) {
    // Bits 6 and 7 never reach the text, so 0xC0 gives an empty string.
    mask &= 0x3F;
    std::vector<int> groups;
    for (int g = 0; g < kEditableGroups; ++g)
        if (mask & (1u << g)) groups.push_back(g + 1);
    if (groups.empty()) return "";
    if (groups.size() == 1) return "Group " + std::to_string(groups[0]);
    std::string out = "Groups ";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Mask 0x0B holds 1, 2 and 4 and gives "Groups 1, 2 and 4".
        if (i > 0) out += (i + 1 == groups.size()) ? " and " : ", ";
        out += std::to_string(groups[i]);
    }
    return out;
}

std::string NumberList(uint8_t mask, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (!(mask & (1u << i))) continue;
        if (!out.empty()) out += ", ";
        out += std::to_string(i + 1);
    }
    return out;
}

}  // namespace mt6
