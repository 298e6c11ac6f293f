#include "database/time_count.h"

namespace mt6 {

namespace {

// Thousandths as three digits.
std::string fraction(uint32_t ms) {
    std::string frac = std::to_string(ms % 1000);
    frac.insert(0, 3 - frac.size(), '0');
    return frac;
}

}  // namespace

std::string TimeCount::secondsText() const {
    // Integer milliseconds, so 65535 steps show 1638.375 exactly.
    return std::to_string(millis() / 1000) + "." + fraction(millis());
}

std::string TimeCount::shortSecondsText() const {
    std::string out = std::to_string(millis() / 1000);
    if (millis() % 1000) {
        std::string frac = fraction(millis());
        while (frac.back() == '0') frac.pop_back();
        out += "." + frac;
    }
    return out;
}

}  // namespace mt6
