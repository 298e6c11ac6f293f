/*
 * Stateless helpers for code fields and for two fixed-choice lists. The message functions return
 * the text to show, with an empty string meaning that the code passed that check. The index and
 * value functions translate between a stored number and a list row, falling back to a default for
 * values outside the list.
 */
#include "basic/shared_rules.h"

#include "database/encodings.h"

namespace mt6 {

std::string InvalidCodeMessage(std::string_view typed, std::string_view what) {
    if (!CheckDTMF(typed, true)) return {};
    return "Invalid digit found in the " + std::string(what) + " code, use 0-9, *, #, A, B, C and D only.";
}

std::string LongCodeMessage(std::string_view typed, std::string_view what) {
    if (typed.size() < 8) return {};
    return std::string(what) + " code has too may digits - maximum is 7";
}

std::string StoredCode(std::string_view typed) {
    std::string s(typed);
    ASCII2DTMF(s);
    return s;
}

bool AskEmptyAccessCode(Prompter& p) {
    return p.ask("Warning",
                 "ANYONE can remotely program the unit if the Access code is empty.\nDo you want to change "
                 "this?",
                 Buttons::YesNo, Icon::Exclamation) != Answer::No;
}

const std::vector<std::string>& TempAckItems() {
    static const std::vector<std::string> items = {"OFF", "30 min", "60 min", "120 min", "240 min"};
    return items;
}

// These cases, TempAckItems and the array in TempAckMinutes share one order, so a new duration
// must go into all three. A stored 45 gives row 0, which maps back to 0 minutes.
int TempAckIndex(int minutes) {
    switch (minutes) {
        case 30:
            return 1;
        case 60:
            return 2;
        case 120:
            return 3;
        case 240:
            return 4;
        default:
            return 0;
    }
}

int TempAckMinutes(int index) {
    static const int minutes[] = {0, 30, 60, 120, 240};
    return index >= 0 && index < 5 ? minutes[index] : 0;
}

const std::vector<std::string>& RingItems() {
    static const std::vector<std::string> items = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    return items;
}

// Inverse of RingCount for 1 to 9: 3 rings is row 2, and row 2 is 3 rings. A stored 12 gives -1,
// which RingCount turns into 0.
int RingIndex(int rings) {
    return rings >= 1 && rings <= 9 ? rings - 1 : -1;
}

int RingCount(int index) {
    return index >= 0 && index < 9 ? index + 1 : 0;
}

}  // namespace mt6
