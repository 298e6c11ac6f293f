/*
 * Converts a database between its layout in memory and the byte order used on the link, and makes
 * the changes a write needs before sending. WireImage and DatabaseFromWire each copy the whole
 * image and swap the same listed fields. PrepareDatabase changes its argument in place, so a
 * caller that still needs the original must pass a copy.
 */
#include "link/wire_image.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace mt6 {

namespace {

// The 16-bit fields sent high byte first; the setpoints travel as they are stored.
constexpr size_t kPointWords[] = {offsetof(PointRecord, lowAlarmCounts),
                                  offsetof(PointRecord, highAlarmCounts),
                                  offsetof(PointRecord, port),
                                  offsetof(PointRecord, decimalMax),
                                  offsetof(PointRecord, binaryMin),
                                  offsetof(PointRecord, lowResetCounts),
                                  offsetof(PointRecord, highResetCounts),
                                  offsetof(PointRecord, decimalMin),
                                  offsetof(PointRecord, binaryMax)};
constexpr size_t kSlotWords[] = {offsetof(HardwareSlot, debounce), offsetof(HardwareSlot, timer)};

// The swap is its own inverse, so one routine serves both directions.
void SwapWords(uint8_t* image) {
    for (int p = 0; p < kPoints; ++p) {
        uint8_t* rec = image + offsetof(Database, alm) + size_t(p) * sizeof(PointRecord);
        // On a little-endian machine 0x0102 lies in memory as 02 01 and leaves as 01 02.
        for (size_t off : kPointWords) std::swap(rec[off], rec[off + 1]);
    }
    for (int s = 0; s < kSlots; ++s) {
        uint8_t* rec = image + offsetof(Database, hardware) + size_t(s) * sizeof(HardwareSlot);
        for (size_t off : kSlotWords) std::swap(rec[off], rec[off + 1]);
    }
}

}  // namespace

WireBytes WireImage(const Database& db) {
    WireBytes w;
    std::memcpy(w.data(), db.bytes(), dbasesize);
    SwapWords(w.data());
    return w;
}

Database DatabaseFromWire(const uint8_t* wire) {
    Database db;
    // wire must point to at least dbasesize bytes, as no length is passed.
    std::memcpy(db.bytes(), wire, dbasesize);
    SwapWords(db.bytes());
    return db;
}

void PrepareDatabase(Database& db, bool secondPass, char digit) {
    if (secondPass)
        for (auto& p : db.alm)
            if (p.unitName == 19 || p.unitName == 20) p.unitName = 0;
    // The last byte is kept for the terminating zero; digit '5' fills the bytes before it with 5s.
    constexpr std::size_t digits = sizeof db.gen.transferCode - 1;
    std::memset(db.gen.transferCode, digit, digits);
    db.gen.transferCode[digits] = 0;
}

}  // namespace mt6
