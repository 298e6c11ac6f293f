#pragma once
// How points follow the hardware slots of their ports, and the display repairs of slot and
// point types.

#include <cstdint>
#include <iterator>
#include <optional>

#include "database/records.h"

namespace mt6 {

// The point type a port of this slot gives (inputs: digital 0x01, watchdog 0x02, interval
// 0x21, totalizer 0x20, analog 0x13; outputs: on/off 0x60, timed 0x61).
uint8_t SlotPointType(const HardwareSlot& slot, bool isOutput);

// The input type names by SlotKind::listed(): the four types, then analog.
inline constexpr const char* kInputTypeNames[] = {"DIGITAL", "WATCHDOG", "INTERVAL", "TOTALIZER", "ANALOG"};
static_assert(std::size(kInputTypeNames) == kAnalogListed + 1);

struct PortBinding {
    uint8_t pointType = kPointUnused;
    uint16_t port = 0;
    uint8_t isOutput = 0;
};
// The binding for hardware slot 0-15, or the unused binding for nothing.
PortBinding PointTypeOfPort(const Database& db, std::optional<int> slot);

// Unbinds the points of one port: isOutput false -> port is an input 0-7; isOutput true ->
// port is the slot index 8-15. Cleared points are all zero with disabled 1.
void ClearPoints(Database& db, int port, bool isOutput);

// Reads an input slot's type for display (0 digital, 1 watchdog, 2 interval, 3 totalizer,
// 4 analog), zeroing a slot whose type is out of range.
int RepairInputSlotType(HardwareSlot& slot);
// Reads an output slot's type (0 on/off, 1 timed), zeroing a slot whose kind is above 1.
int RepairOutputSlotType(HardwareSlot& slot);
// A pointType outside the table becomes 0; a point of type 0 or port above 7 becomes the
// unused point. Returns the (repaired) type.
uint8_t RepairPointType(PointRecord& p);
// The shown name of a point type (" DIGITAL" ...), " UNUSED" outside the table.
const char* PointTypeName(uint8_t pointType);
// Its name on the summary pages ("Digital" ...), "Unused" outside the table.
const char* PointTypeSummaryName(uint8_t pointType);
// The unused point: type 0, port 0, input, disabled, no group, no codes, 16 blanks.
void MakeUnusedPoint(PointRecord& p);

}  // namespace mt6
