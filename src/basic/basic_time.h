#pragma once
// The one time encoding of the Basic editors: a 16-bit count with a minutes flag. With the flag
// clear the count is in 1/40 s and whole seconds are shown; with it set, whole minutes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "database/prompter.h"
#include "database/session.h"

namespace mt6 {

// The leading decimal number of a text, as the editors read numbers (no number: 0); far too
// large values stay far too large instead of wrapping.
long long LeadingNumber(std::string_view text);

// count / 40 in seconds (a count of 2 shows 0), the count itself in minutes.
std::string ShowBasicTime(uint16_t count, bool minutes);
// Seconds x 40, 2 for 0 seconds; minutes as they are. The value has passed its range check.
uint16_t StoreBasicTime(long long value, bool minutes);

// The words of one editor's time messages.
struct BasicTimeTexts {
    const char* toSecondsClamped;  // switching to seconds with more than 1638
    const char* toMinutesRaised;   // switching to minutes with 0
    const char* belowZeroSec;
    const char* aboveSec;
    const char* oneMinute;  // the warning for exactly 1 minute
    const char* belowOneMin;
    const char* aboveMin;
};
extern const BasicTimeTexts kDebounceTexts;
extern const BasicTimeTexts kTimerTexts;

// The resolution list changed: converts nothing, only brings the number into the new range.
void SwitchBasicResolution(std::string& text, bool toMinutes, const BasicTimeTexts& t, Prompter& p);

// The OK check of one time: false after an error (the field is refused); exactly 1 minute only
// warns.
bool CheckBasicTime(std::string_view text, bool minutes, const BasicTimeTexts& t, Prompter& p);

// Writes a Basic editor's values into the database. The database counts as changed when the
// user changed something the editor showed and the write changed a byte; a write that only
// rounds what was shown is no change. Views repaint whenever a byte changed.
void StoreBasicEdit(Session& s, bool formChanged, const std::function<void(Database&)>& write);

}  // namespace mt6
