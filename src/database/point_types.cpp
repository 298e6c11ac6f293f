#include "database/point_types.h"

#include <cstring>

namespace mt6 {

uint8_t SlotPointType(const HardwareSlot& slot, bool isOutput) {
    if (isOutput) return slot.kind == 1 ? kPointTimerOut : kPointOnOffOut;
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
    return {SlotPointType(db.hardware[*slot], out), uint16_t(out ? *slot - kInputs : *slot), uint8_t(out)};
}

void ClearPoints(Database& db, int port, bool isOutput) {
    const int want = isOutput ? port - kInputs : port;
    for (auto& p : db.alm) {
        if (p.isOutput == (isOutput ? 1 : 0) && p.port == want) {
            p = PointRecord{};
            p.disabled = 1;
        }
    }
}

int RepairInputSlotType(HardwareSlot& slot) {
    if (slot.kind & kInputAnalogBit) return kAnalogListed;
    const int type = SlotKind{slot.kind}.type();
    if (type > InputTotalizer) {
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

const char* PointTypeName(uint8_t pointType) {
    switch (pointType) {
        case kPointDigital:
            return " DIGITAL";
        case kPointWatchdog:
            return " WATCHDOG";
        case kPointAnalog:
            return " ANALOG";
        case kPointTotalizer:
            return " TOTALIZER";
        case kPointInterval:
            return " INTERVAL";
        case kPointOnOffOut:
            return " ON/OFF OUT";
        case kPointTimerOut:
            return " TIMER OUT";
        default:
            return " UNUSED";
    }
}

static bool knownPointType(uint8_t t) {
    switch (t) {
        case kPointUnused:
        case kPointDigital:
        case kPointWatchdog:
        case kPointAnalog:
        case kPointTotalizer:
        case kPointInterval:
        case kPointOnOffOut:
        case kPointTimerOut:
            return true;
        default:
            return false;
    }
}

uint8_t RepairPointType(PointRecord& p) {
    if (!knownPointType(p.pointType)) p.pointType = kPointUnused;
    if (p.pointType == kPointUnused || p.port > 7) MakeUnusedPoint(p);
    return p.pointType;
}

void MakeUnusedPoint(PointRecord& p) {
    p = PointRecord{};
    std::memset(p.name, ' ', sizeof p.name);
    p.disabled = 1;
}

}  // namespace mt6
