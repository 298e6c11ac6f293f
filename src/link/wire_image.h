#pragma once
// The database as it travels: the five blocks in file order, with the 16-bit fields the
// unit reads as words sent most significant byte first.

#include <array>
#include <cstdint>

#include "database/records.h"

namespace mt6 {

using WireBytes = std::array<uint8_t, dbasesize>;

WireBytes WireImage(const Database& db);
// The image received from the unit, back in memory order.
Database DatabaseFromWire(const uint8_t* wire);

// What a database write changes in the image before it is sent (and keeps afterwards):
// after a second-pass link the units 19 and 20 are cleared, and the transfer code becomes
// nine times `digit`.
void PrepareDatabase(Database& db, bool secondPass, char digit);

}  // namespace mt6
