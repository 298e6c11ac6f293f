#pragma once
// Rules the Basic editors state the same way as the Advanced group and general editors: the
// code field checks, the empty access code question, the lists of the Temporary Ack Time and
// of the rings. Kept together so that they can be folded into one place with those editors.

#include <string>
#include <string_view>
#include <vector>

#include "database/prompter.h"

namespace mt6 {

// "Invalid digit found in the <what> code, use 0-9, *, #, A, B, C and D only." when the typed
// code holds anything else (the pause mark too); empty when it is valid.
std::string InvalidCodeMessage(std::string_view typed, std::string_view what);

// "<What> code has too may digits - maximum is 7" for 8 or more characters; else empty.
std::string LongCodeMessage(std::string_view typed, std::string_view what);

// The stored digits of a typed code, for telling whether two codes are the same to the unit.
std::string StoredCode(std::string_view typed);

// The empty access code question ("Warning", Yes/No): true when the user wants to change it
// (Yes) or backed out of the question.
bool AskEmptyAccessCode(Prompter& p);

// "OFF", "30 min", "60 min", "120 min", "240 min" and the minutes they stand for; any other
// stored value shows as "OFF".
const std::vector<std::string>& TempAckItems();
int TempAckIndex(int minutes);
int TempAckMinutes(int index);

// "1" to "9"; the entry of a stored count, -1 (none) for 0 or above 9; none stores 0.
const std::vector<std::string>& RingItems();
int RingIndex(int rings);
int RingCount(int index);

}  // namespace mt6
