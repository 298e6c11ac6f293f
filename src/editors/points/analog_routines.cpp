/*
 * Converts an analog point between raw counts, scaled decimal integers and the texts used for
 * calibration. AlarmtoCalib turns the buffer's numbers into texts; CalibtoAlarm reads texts back
 * and derives the decimal place, scale, alarm counts and reset counts. Both work in place on one
 * AnalogBuffer, which LoadAnalogBuffer and StoreAnalogFields exchange with the record. The scale
 * is decimal units per count times 65536. Hysteresis is the gap between an alarm and its reset,
 * and its list position is found again from the counts.
 */
#include "editors/points/analog_routines.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "database/numbers.h"

namespace mt6 {

const char* const kHysteresisTexts[kHysteresisCount] = {"1%",  "2%",  "4%",  "5%",  "8%",
                                                        "10%", "12%", "15%", "20%", "25%"};
// Text, percentage, divisor and bound share one index, so a change to one table needs a matching
// change in the others; the fallback position 5 must stay the 10% entry.
const int kHysteresisPercent[kHysteresisCount] = {1, 2, 4, 5, 8, 10, 12, 15, 20, 25};

namespace {

// The unit divides the span by these instead of multiplying by the percentage.
constexpr int kHysteresisDivisor[kHysteresisCount] = {100, 50, 25, 20, 13, 10, 8, 7, 5, 4};
// Upper bounds of the percentage ranges that select each list position.
constexpr float kPercentBound[kHysteresisCount] = {1.5f,  3.0f,  4.5f,  6.5f,  9.0f,
                                                   11.0f, 13.5f, 17.5f, 22.5f, 27.5f};

long wholeOf(std::string_view text) {
    std::string s(text);
    return std::strtol(s.c_str(), nullptr, 10);
}

// Decimal exponent of |x| as printed with `digits` significant digits: the position of the
// decimal point relative to the first digit (12.3 -> 2, 0.5 -> 0).
int decimalPoint(double ax, int digits, std::string* mantissa) {
    const std::string s = ScientificText(ax, digits - 1);
    const auto e = s.find('e');
    if (mantissa) {
        mantissa->clear();
        for (std::size_t i = 0; i < e; ++i)
            if (s[i] >= '0' && s[i] <= '9') mantissa->push_back(s[i]);
    }
    const char* exponent = s.c_str() + e + 1;
    // from_chars doesn't accept a leading plus sign and would leave x at 0.
    if (*exponent == '+') ++exponent;
    int x = 0;
    std::from_chars(exponent, s.c_str() + s.size(), x);
    return x + 1;
}

}  // namespace

void LoadAnalogBuffer(AnalogBuffer& b, const PointRecord& p) {
    b.binaryMin = p.binaryMin;
    b.binaryMax = p.binaryMax;
    b.decimalMin = p.decimalMin;
    b.decimalMax = p.decimalMax;
    b.lowSetpoint = p.lowSetpoint;
    b.highSetpoint = p.highSetpoint;
    b.decimalPlace = p.decimalPlace;
    b.scale = p.scale;
    b.lowAlarmCounts = p.lowAlarmCounts;
    b.highAlarmCounts = p.highAlarmCounts;
    b.lowResetCounts = p.lowResetCounts;
    b.highResetCounts = p.highResetCounts;
    b.pointType = p.pointType;
    b.port = p.port;
    b.isOutput = p.isOutput;
    b.unitPrefix = p.unitPrefix;
    b.unitName = p.unitName;
    b.unitSuffix = p.unitSuffix;
}

void StoreAnalogFields(const AnalogBuffer& b, PointRecord& p) {
    p.binaryMin = uint16_t(b.binaryMin);
    p.binaryMax = uint16_t(b.binaryMax);
    p.decimalMin = int16_t(b.decimalMin);
    p.decimalMax = int16_t(b.decimalMax);
    p.lowSetpoint = int16_t(b.lowSetpoint);
    p.highSetpoint = int16_t(b.highSetpoint);
    p.decimalPlace = uint8_t(b.decimalPlace);
    p.scale = b.scale & 0xFFFFFF;
    p.lowAlarmCounts = uint16_t(b.lowAlarmCounts);
    p.highAlarmCounts = uint16_t(b.highAlarmCounts);
    p.lowResetCounts = uint16_t(b.lowResetCounts);
    p.highResetCounts = uint16_t(b.highResetCounts);
    p.unitPrefix = b.unitPrefix;
    p.unitName = b.unitName;
    p.unitSuffix = b.unitSuffix;
}

std::string DecimalText(int value, int decimalPlace) {
    const int d = decimalPlace < 0 ? 0 : decimalPlace;
    std::string digits = std::to_string(std::abs(long(value)));
    // At least four digits, and one before the point in any case: 5 with two decimals becomes
    // "0005", then "+00.05"; with four decimals it is "+0.0005".
    const std::size_t width = std::max<std::size_t>(4, std::size_t(d) + 1);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    if (d > 0) digits.insert(digits.size() - std::size_t(d), 1, '.');
    return (value < 0 ? "-" : "+") + digits;
}

// Tells how many decimals fit beside the whole part in four digits: 123.4 gives 1, 12.3 gives 2
// and 5 gives 3. The sign is ignored.
int AnalogRoutines::FindScale(std::string_view text) {
    const double m = std::fabs(NumberOf(text));
    if (m >= 100) return 1;
    if (m >= 10) return 2;
    if (m >= 1) return 3;
    return 4;
}

// Takes four significant digits and cuts them down to decimalPlace decimals. With decimalPlace 1,
// "5" has FindScale 3, so shift is 2; its digits 5000 are divided by ten twice and leave "+0050",
// which stands for 5.0.
std::string AnalogRoutines::movedecimal(std::string_view text) const {
    const int d = b_.decimalPlace;
    const int s = FindScale(text);
    double x = NumberOf(text);
    int shift = 0;
    if (d - s > 0) {
        x *= std::pow(10.0, d - s);
    } else {
        shift = s - d;
    }
    const bool negative = x < 0;
    const double ax = std::fabs(x);
    long digits = 0;
    if (ax > 0) {
        std::string mantissa;
        const int point = decimalPoint(ax, 4, &mantissa);
        digits = std::atol(mantissa.c_str());
        if (point <= 0) {
            // Below 1: the digits move right behind zeros and the shift depends on d alone.
            shift = (1 - point) + (3 - d);
        } else if (point != decimalPoint(ax, 21, nullptr)) {
            // The rounding carried into a fifth digit (9.9996 -> 10.00): the four digits
            // "1000" stand for ten times what the shift assumes.
            digits *= 10;
        }
        for (int i = 0; i < shift; ++i) digits /= 10;
    }
    std::string out = std::to_string(digits);
    if (out.size() < 4) out.insert(0, 4 - out.size(), '0');
    return (negative ? "-" : "+") + out;
}

std::string AnalogRoutines::SetDecimal(std::string_view text) const {
    return DecimalText(int(wholeOf(text)), b_.decimalPlace);
}

int AnalogRoutines::Convert1(int counts) const {
    // A 64-bit product: the 24-bit scale times a count span can pass 2^31.
    const int64_t product = int64_t(counts - b_.binaryMin) * int64_t(b_.scale);
    // The division truncates toward zero, dropping the fraction that Convert2 keeps. With scale
    // 32768, half a unit per count, 101 counts above binaryMin add 50.
    return b_.decimalMin + int(product / 65536);
}

double AnalogRoutines::Convert2(double x) const {
    return b_.decimalMin + double(b_.scale) * (x - b_.binaryMin) / 65536.0;
}

int AnalogRoutines::FindPercent() {
    const int span = b_.binaryMax - b_.binaryMin;
    // A zero span can't be divided by, so it counts as 5%. With span 1000 and a gap of 48, q is
    // 4.8: past 4.5 but within 6.5, so position 3, 5%. The first bound that fits wins, so a
    // negative gap gives 1%.
    const float q = span == 0 ? 5.0f : float(b_.lowResetCounts - b_.lowAlarmCounts) * 100.0f / float(span);
    int pos = 5;  // above the last range: 10 %
    for (int i = 0; i < kHysteresisCount; ++i) {
        if (q <= kPercentBound[i]) {
            pos = i;
            break;
        }
    }
    b_.hysteresisIndex = pos;
    b_.hysteresis = kHysteresisPercent[pos];
    return pos;
}

void AnalogRoutines::AlarmtoCalib() {
    FindPercent();
    const int d = b_.decimalPlace;
    b_.lowSetpointText = DecimalText(b_.lowSetpoint, d);
    b_.highSetpointText = DecimalText(b_.highSetpoint, d);
    b_.decimalMaxText = DecimalText(b_.decimalMax, d);
    b_.decimalMinText = DecimalText(b_.decimalMin, d);
    // Resets are kept as counts, so they go through the scale first; setpoints and limits are
    // decimal already.
    b_.lowResetText = DecimalText(Convert1(b_.lowResetCounts), d);
    b_.highResetText = DecimalText(Convert1(b_.highResetCounts), d);
    b_.binaryMaxText = std::to_string(b_.binaryMax);
    b_.binaryMinText = std::to_string(b_.binaryMin);
}

void AnalogRoutines::CalibtoAlarm() {
    const int bmax = int(wholeOf(b_.binaryMaxText));
    const int bmin = int(wholeOf(b_.binaryMinText));

    int dmax = FindScale(b_.decimalMaxText);
    int dmin = FindScale(b_.decimalMinText);
    if (dmax == 4) dmax = 3;
    if (dmin == 4) dmin = 3;
    // Must be set before the movedecimal calls, which read it. The limit with fewer decimals
    // decides: "100.0" gives 1 and "0.5" gives 4, cut to 3, so one decimal is used.
    b_.decimalPlace = std::min(dmax, dmin);

    const int decmin = std::atoi(movedecimal(b_.decimalMinText).c_str());
    const int decmax = std::atoi(movedecimal(b_.decimalMaxText).c_str());
    const int low = std::atoi(movedecimal(b_.lowSetpointText).c_str());
    const int high = std::atoi(movedecimal(b_.highSetpointText).c_str());

    int32_t scale = 0x7FFF;
    // Equal count limits would divide by zero, so 0x7FFF stays. Otherwise 0 to 1000 over 4000
    // counts gives 65536 * 1000 / 4000 = 16384, and a setpoint of 250 then comes to 1000 counts.
    if (bmax != bmin) scale = int32_t(65536.0f * float(decmax - decmin) / float(bmax - bmin));
    b_.scale = uint32_t(scale) & 0xFFFFFF;

    auto counts = [&](int value) {
        // A zero scale (equal decimal limits) has no inverse; the limits check refuses it.
        if (b_.scale == 0) return bmin;
        return int(float(bmin) + float(value - decmin) * 65536.0f / float(b_.scale));
    };
    b_.lowAlarmCounts = counts(low);
    b_.highAlarmCounts = counts(high);
    b_.lowSetpoint = low;
    b_.highSetpoint = high;

    const int span = bmax - bmin;
    const int p = b_.hysteresis;
    int h = span * p / 100;
    // Rounds up when more than a half was cut off: span 156 at 5% is 7.8, so h becomes 8. The low
    // reset then lies above its alarm and the high reset below.
    if (double(span) * p * 0.01 - h > 0.5) ++h;
    b_.lowResetCounts = b_.lowAlarmCounts + h;
    b_.highResetCounts = b_.highAlarmCounts - h;

    b_.decimalMin = decmin;
    b_.decimalMax = decmax;
    b_.binaryMin = bmin;
    b_.binaryMax = bmax;
}

void AnalogRoutines::FixHyst() {
    const long span = wholeOf(b_.binaryMaxText) - wholeOf(b_.binaryMinText);
    int pos = b_.hysteresisIndex;
    if (pos < 0 || pos >= kHysteresisCount) pos = 5;
    // span / divisor in whole numbers, so an exact half stays a half.
    const long div = kHysteresisDivisor[pos];
    long h = span / div;
    // Span 4000 at 8% uses divisor 13: 307 with remainder 9, and 18 > 13 rounds it to 308. An
    // exact half is not rounded up.
    const long rem = span % div;
    if (2 * rem > div) ++h;
    b_.lowResetCounts = b_.lowAlarmCounts + int(h);
    b_.highResetCounts = b_.highAlarmCounts - int(h);
    // Refreshes the texts and also derives the position again from the new resets: 308 of a stored
    // span of 4000 is 7.7%, within the 9.0 bound, so 8% stays chosen.
    AlarmtoCalib();
}

}  // namespace mt6
