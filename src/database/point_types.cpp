/*
 * Derives a point's type and port from a hardware slot, and resets slot and point records whose
 * types are out of range. Slots 0 to 7 are inputs and 8 to 15 outputs, while a point counts an
 * output's port from 0 and sets isOutput, so the code converts between the two. The repair
 * functions may change the record they are given as well as returning its type.
 */
#include "database/point_types.h"

#include <cstring>

namespace mt6 {

uint8_t SlotPointType(const HardwareSlot& slot, bool isOutput) {
    if (isOutput) return slot.kind == 1 ? kPointTimerOut : kPointOnOffOut;
    // Tested before the low four bits: kind 0x13 is analog, though its low bits alone would say
    // totalizer.
    if (slot.kind & kInputAnalogBit) return kPointAnalog;
    switch (SlotKind{slot.kind}.type()) {
        case InputWatchdog:
            return kPointWatchdog;
        case InputInterval:
            return kPointInterval;
        case InputTotalizer:
            return kPointTotalizer;
        default:
            return kPointDigital;
    }
}

PortBinding PointTypeOfPort(const Database& db, std::optional<int> slot) {
    if (!slot || *slot < 0 || *slot >= kSlots) return {};
    const bool out = *slot >= kInputs;
    // Slot 10 gives port 2 with isOutput 1; slot 2 gives port 2 with isOutput 0.
    return {SlotPointType(db.hardware[*slot], out), uint16_t(out ? *slot - kInputs : *slot), uint8_t(out)};
}

void ClearPoints(Database& db, int port, bool isOutput) {
    const int want = isOutput ? port - kInputs : port;
    for (auto& p : db.alm) {
        if (p.isOutput == (isOutput ? 1 : 0) && p.port == want) {
            // This leaves the name all zeros, where MakeUnusedPoint fills it with blanks.
            p = PointRecord{};
            p.disabled = 1;
        }
    }
}

int RepairInputSlotType(HardwareSlot& slot) {
    if (slot.kind & kInputAnalogBit) return kAnalogListed;
    const int type = SlotKind{slot.kind}.type();
    if (type > InputTotalizer) {
        // The whole slot goes, with its debounce, timer and edge bits: kind 0x45 has type 5 and
        // ends as 0.
        slot = HardwareSlot{};
        return InputDigital;
    }
    return type;
}

int RepairOutputSlotType(HardwareSlot& slot) {
    if (slot.kind > 1) {
        slot = HardwareSlot{};
        return 0;
    }
    return slot.kind & 1;
}

namespace {

// Each point type with its name in the points list and on the summary pages.
struct PointTypeNames {
    uint8_t type;
    const char* list;
    const char* summary;
};
// The unused entry must stay first, since namesOf falls back to index 0.
constexpr PointTypeNames kPointTypes[] = {
    {kPointUnused, " UNUSED", "Unused"},           {kPointDigital, " DIGITAL", "Digital"},
    {kPointWatchdog, " WATCHDOG", "Watchdog"},     {kPointAnalog, " ANALOG", "Analog"},
    {kPointTotalizer, " TOTALIZER", "Totalizer"},  {kPointInterval, " INTERVAL", "Interval"},
    {kPointOnOffOut, " ON/OFF OUT", "On/Off Out"}, {kPointTimerOut, " TIMER OUT", "Timer Out"},
};

const PointTypeNames* findPointType(uint8_t t) {
    for (const PointTypeNames& n : kPointTypes)
        if (n.type == t) return &n;
    return nullptr;
}

// A type outside the table is named as unused.
const PointTypeNames& namesOf(uint8_t t) {
    const PointTypeNames* n = findPointType(t);
    return n ? *n : kPointTypes[0];
}

}  // namespace

const char* PointTypeName(uint8_t pointType) {
    return namesOf(pointType).list;
}

const char* PointTypeSummaryName(uint8_t pointType) {
    return namesOf(pointType).summary;
}

uint8_t RepairPointType(PointRecord& p) {
    if (!findPointType(p.pointType)) p.pointType = kPointUnused;
    // Runs after the type repair, so a point of unknown type is wiped too, as is a valid one on
    // port 8.
    if (p.pointType == kPointUnused || p.port > 7) MakeUnusedPoint(p);
    return p.pointType;
}

void MakeUnusedPoint(PointRecord& p) {
    p = PointRecord{};
    std::memset(p.name, ' ', sizeof p.name);
    p.disabled = 1;
}

}  // namespace mt6
