#pragma once
// A slot time as stored: a 16-bit count of 25 ms steps (40 to the second), or of whole minutes
// when the slot's minutes flag is set. Every editor, the wizard, the text and the summary read
// and write seconds through this one type.

#include <cstdint>
#include <string>

namespace mt6 {

struct TimeCount {
    static constexpr int kStepsPerSecond = 40;
    static constexpr int kStepMs = 1000 / kStepsPerSecond;
    // The most whole seconds a count holds (65535 steps are 1638.375 s).
    static constexpr int kMaxWholeSeconds = 65535 / kStepsPerSecond;
    static constexpr int kMaxMinutes = 65535;

    uint16_t count = 0;

    // Whole seconds, truncated.
    constexpr int wholeSeconds() const { return count / kStepsPerSecond; }
    constexpr uint32_t millis() const { return uint32_t(count) * kStepMs; }

    // Whole seconds to steps; the caller has checked the range.
    static constexpr uint16_t fromSeconds(long long seconds) { return uint16_t(seconds * kStepsPerSecond); }
    // Seconds given as value / one (a fixed-point reading), truncated to whole steps.
    static constexpr uint16_t fromScaled(long long value, long long one) {
        return uint16_t(value * kStepsPerSecond / one);
    }
    // Thousandths of a second, truncated to whole steps; longer than a count holds gives the
    // largest count.
    static constexpr uint16_t fromMillis(long long ms) {
        const long long steps = ms / kStepMs;
        return uint16_t(steps > 65535 ? 65535 : steps);
    }

    // "0.350": seconds with three decimals.
    std::string secondsText() const;
    // "1", "1.5", "0.025": seconds without trailing zeros.
    std::string shortSecondsText() const;
};

}  // namespace mt6
