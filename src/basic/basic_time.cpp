/*
 * Turns the typed time of a Basic editor into its 16-bit stored count and back, and reports values
 * that are out of range. An editor shows a count with ShowBasicTime, calls SwitchBasicResolution
 * when the unit changes, and on OK runs CheckBasicTime before StoreBasicTime, which relies on that
 * range check. StoreBasicEdit wraps the write and decides what the session is told.
 */
#include "basic/basic_time.h"

#include <cstring>

#include "database/time_count.h"

namespace mt6 {

// Filled by position: the strings must keep the member order of BasicTimeTexts, and a swap would
// still compile.
const BasicTimeTexts kDebounceTexts = {
    "Debounce timer is out of range, it has been set to maximum for seconds: 1638.",
    "Debounce timer value cannot be less than 1 minute, it has been set to 2 minutes.",
    "The debounce interval cannot be less than zero sec.",
    "The debounce interval cannot be more than 1638 sec.",
    "Setting the debounce interval to 1 minute with 1 minute resolution will result in a time between zero "
    "and 1 "
    "minute.  Use the Seconds setting for short times.",
    "The debounce interval cannot be less than 1 min.",
    "The debounce interval cannot be greater than 65535 min.",
};

const BasicTimeTexts kTimerTexts = {
    "Timer is out of range, it has been set to maximum for seconds: 1638.",
    "Timer value cannot be less than 1 minute, it has been set to 2 minutes.",
    "The timer interval cannot be less than zero.",
    "The timer interval cannot be more than 1638 sec.",
    "Setting the timer interval to 1 minute with 1 minute resolution will result in a time between zero and "
    "1 "
    "minute.  Use the Seconds setting for short times.",
    "The timer interval cannot be less than 1 min.",
    "The timer interval cannot be greater than 65535 min.",
};

long long LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long v = 0;
    // Once v reaches 1'000'000'000'000, further digits are read but not added, so v stays below
    // ten times that and cannot overflow.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (v < 1'000'000'000'000LL) v = v * 10 + (text[i] - '0');
    return negative ? -v : v;
}

std::string ShowBasicTime(uint16_t count, bool minutes) {
    return std::to_string(minutes ? count : TimeCount{count}.wholeSeconds());
}

uint16_t StoreBasicTime(long long value, bool minutes) {
    // The cast keeps just the low 16 bits: an unchecked 65536 would become 0.
    if (minutes) return uint16_t(value);
    return value == 0 ? 2 : TimeCount::fromSeconds(value);
}

namespace {

void warn(Prompter& p, const char* text) {
    p.ask("Warning", text, Buttons::Ok, Icon::Exclamation);
}
void error(Prompter& p, const char* text) {
    p.ask("Error", text, Buttons::Ok, Icon::Stop);
}

}  // namespace

// 90 sec. becomes 90 min. Negative numbers, and 1 when going to minutes, pass through here and are
// left to CheckBasicTime.
void SwitchBasicResolution(std::string& text, bool toMinutes, const BasicTimeTexts& t, Prompter& p) {
    const long long v = LeadingNumber(text);
    if (!toMinutes && v > TimeCount::kMaxWholeSeconds) {
        text = "1638";
        warn(p, t.toSecondsClamped);
    } else if (toMinutes && v == 0) {
        text = "2";
        warn(p, t.toMinutesRaised);
    }
}

bool CheckBasicTime(std::string_view text, bool minutes, const BasicTimeTexts& t, Prompter& p) {
    const long long v = LeadingNumber(text);
    if (!minutes) {
        if (v < 0) return error(p, t.belowZeroSec), false;
        if (v > TimeCount::kMaxWholeSeconds) return error(p, t.aboveSec), false;
        return true;
    }
    // No return here: 1 gets its warning, passes both range tests below and is accepted.
    if (v == 1) warn(p, t.oneMinute);
    if (v < 1) return error(p, t.belowOneMin), false;
    if (v > TimeCount::kMaxMinutes) return error(p, t.aboveMin), false;
    return true;
}

void StoreBasicEdit(Session& s, bool formChanged, const std::function<void(Database&)>& write) {
    const Database before = s.db;
    write(s.db);
    if (std::memcmp(&before, &s.db, sizeof before) == 0) return;
    // A stored 130 shows as 3 sec. and is written back as 120: the bytes differ though the form
    // did not, so the session gets DataChanged instead of a change mark.
    if (formChanged)
        s.markChanged();
    else
        s.notify(SessionEvent::DataChanged);
}

}  // namespace mt6
