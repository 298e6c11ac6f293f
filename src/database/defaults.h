#pragma once
// Repair, clearing and the small record helpers.

#include <cstdint>
#include <string>

#include "database/records.h"
#include "database/settings.h"

namespace mt6 {

class Session;

// The 31-character built-in call sequence for the two configured numbers:
// P<number1 stored>Y&W5&P<number2 stored>Y&
std::string BuildCallSequence(const Settings& settings);

// Fills every field whose zero is not allowed (zero times, out-of-range unit codes, unused
// points' disabled flag, group timers, empty directories), pads the names and writes the
// built-in call sequence.
void DefaultValues(Database& db, const Settings& settings);
void DefaultValues(Session& s);

// Empties the image to the factory state of its current mode (gen.mode survives).
void ClearDatabase(Database& db, const Settings& settings, bool keepDirectories);
void ClearDatabase(Session& s, bool keepDirectories);

void PadAllTags(Database& db);

uint8_t MakeMask(int n);
uint8_t MakeNotMask(int n);
uint16_t FixInt(uint16_t v);

}  // namespace mt6
