// The analog conversion routines: the decimal text format, scaled integers from typed texts,
// calibration to record and back, hysteresis, with the worked examples of the calibration.

#include <gtest/gtest.h>

#include <string>

#include "editors/points/analog_routines.h"

using namespace mt6;

namespace {

// Fills just the typed side of the buffer. The scaled limits, scale and counts keep their defaults
// until CalibtoAlarm derives them from these texts.
AnalogBuffer calibration(const char* bmin, const char* bmax, const char* dmin, const char* dmax,
                         const char* low, const char* high, int percent) {
    AnalogBuffer b;
    b.binaryMinText = bmin;
    b.binaryMaxText = bmax;
    b.decimalMinText = dmin;
    b.decimalMaxText = dmax;
    b.lowSetpointText = low;
    b.highSetpointText = high;
    b.hysteresis = percent;
    return b;
}

}  // namespace

// The value is an integer scaled by ten to the power d. It is padded to four digits before the
// point goes in, so -5 with two places becomes 0005 and then -00.05. A fifth digit widens the text
// instead of being lost.
TEST(DecimalText, SignFourDigitsAndPoint) {
    struct {
        int value, d;
        const char* text;
    } cases[] = {
        {250, 1, "+025.0"},     {-5, 2, "-00.05"},   {0, 1, "+000.0"},    {5000, 3, "+5.000"},
        {-1000, 2, "-10.00"},   {1500, 1, "+150.0"}, {9999, 3, "+9.999"}, {10000, 3, "+10.000"},
        {-32768, 1, "-3276.8"}, {7, 0, "+0007"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecimalText(c.value, c.d), c.text) << c.value << " " << c.d;
}

// The result falls as the magnitude grows: 1 from 100 up, 2 from 10, 3 from 1, and 4 below that.
// Sign and leading zeros do not count, so "+025.0" gives 2, and an empty text counts as zero.
TEST(AnalogRoutines, FindScaleByMagnitude) {
    struct {
        const char* text;
        int scale;
    } cases[] = {{"100", 1}, {"-150.0", 1}, {"99.9", 2}, {"10", 2},     {"-10.0", 2}, {"9.999", 3},
                 {"1", 3},   {"0.999", 4},  {"0", 4},    {"+025.0", 2}, {"", 4}};
    for (const auto& c : cases) EXPECT_EQ(AnalogRoutines::FindScale(c.text), c.scale) << c.text;
}

// The text is scaled by the buffer's decimal place: 12.34 with one place is 123.4 and gives 123.
// With three places 9.9996 is 9999.6 and gives 10000, while 0.05 with one place is half a unit and
// gives 0.
TEST(AnalogRoutines, MovedecimalGivesTheScaledInteger) {
    struct {
        int d;
        const char* text;
        const char* out;
    } cases[] = {
        {1, "25", "+0250"},
        {1, "12.34", "+0123"},
        {1, "0.5", "+0005"},
        {1, "150.0", "+1500"},
        {1, "-50.0", "-0500"},
        {1, "0.05", "+0000"},
        {1, "5", "+0050"},
        {2, "-10.0", "-1000"},
        {2, "0.5", "+0050"},
        {2, "15", "+1500"},
        {3, "5.000", "+5000"},
        {3, "0.5", "+0500"},
        {3, "0.05", "+0050"},
        {3, "0.005", "+0005"},
        {3, "9.9994", "+9999"},
        {3, "0", "+0000"},
        {1, "+025.0", "+0250"},
        {1, "999.94", "+9999"},
        // The rounding carries into a fifth digit: the value stays right, it does not drop tenfold.
        {3, "9.9996", "+10000"},
        {1, "99.996", "+1000"},
        {3, "0.99996", "+1000"},
        {3, "0.099996", "+0100"},
    };
    for (const auto& c : cases) {
        AnalogBuffer b;
        b.decimalPlace = c.d;
        EXPECT_EQ(AnalogRoutines(b).movedecimal(c.text), c.out) << c.text << " d=" << c.d;
    }
}

// The input is already scaled, as movedecimal leaves it, so this step merely places the point:
// "250" with one place reads 25.0.
TEST(AnalogRoutines, SetDecimalFormatsAWholeNumber) {
    AnalogBuffer b;
    b.decimalPlace = 2;
    EXPECT_EQ(AnalogRoutines(b).SetDecimal("-5"), "-00.05");
    b.decimalPlace = 1;
    EXPECT_EQ(AnalogRoutines(b).SetDecimal("250"), "+025.0");
}

TEST(AnalogRoutines, CalibrationExampleZeroToHundred) {
    AnalogBuffer b = calibration("0", "255", "0.0", "100.0", "25.0", "75.0", 10);
    AnalogRoutines r(b);
    // The steps build on each other: the limits fix the decimal place, that scales the limits and
    // setpoints, the limits give the scale, and the scale turns setpoints into counts.
    r.CalibtoAlarm();
    EXPECT_EQ(b.decimalPlace, 1);
    EXPECT_EQ(b.decimalMin, 0);
    EXPECT_EQ(b.decimalMax, 1000);
    // The scale is decimal units per count times 65536: 1000 * 65536 / 255 = 257003.9, cut to a
    // whole number.
    EXPECT_EQ(b.scale, 257003u);
    // 250 * 65536 / 257003 is 63.75 and is cut to 63. The high setpoint's 191.25 becomes 191 in
    // the same way.
    EXPECT_EQ(b.lowAlarmCounts, 63);
    EXPECT_EQ(b.highAlarmCounts, 191);
    EXPECT_EQ(b.lowResetCounts, 88);  // 25.5 counts of hysteresis is not rounded up
    EXPECT_EQ(b.highResetCounts, 166);
    EXPECT_EQ(b.lowSetpoint, 250);
    EXPECT_EQ(b.highSetpoint, 750);
    PointRecord p{};
    StoreAnalogFields(b, p);
    // The record keeps the 24-bit scale with its high byte first: 257003 is 0x03EBEB.
    EXPECT_EQ(p.scale.b[0], 0x03);
    EXPECT_EQ(p.scale.b[1], 0xEB);
    EXPECT_EQ(p.scale.b[2], 0xEB);
}

TEST(AnalogRoutines, CalibrationExampleMinusFiftyToOneFifty) {
    AnalogBuffer b = calibration("51", "204", "-50.0", "150.0", "0.0", "100.0", 10);
    AnalogRoutines r(b);
    r.CalibtoAlarm();
    EXPECT_EQ(b.decimalPlace, 1);
    EXPECT_EQ(b.decimalMin, -500);
    EXPECT_EQ(b.decimalMax, 1500);
    // 2000 tenths over 153 counts: 2000 * 65536 / 153 = 856679.7, cut.
    EXPECT_EQ(b.scale, 856679u);
    PointRecord p{};
    StoreAnalogFields(b, p);
    EXPECT_EQ(p.scale.b[0], 0x0D);
    EXPECT_EQ(p.scale.b[1], 0x12);
    EXPECT_EQ(p.scale.b[2], 0x67);
    // Counts start at the binary minimum. The low setpoint 0.0 lies 500 tenths above -50.0, which
    // is 38.25 counts, so 51 + 38 = 89. The high one is 51 + 114 = 165.
    EXPECT_EQ(b.lowAlarmCounts, 89);
    EXPECT_EQ(b.highAlarmCounts, 165);
    r.AlarmtoCalib();
    // This text comes from the stored maximum. Converting 204 counts back would give 1499, because
    // the scale was cut.
    EXPECT_EQ(b.decimalMaxText, "+150.0");
    EXPECT_EQ(b.decimalMinText, "-050.0");
    EXPECT_EQ(b.binaryMinText, "51");
    EXPECT_EQ(b.binaryMaxText, "204");
}

// The smaller FindScale result of the two limits wins: "0.000" gives 4 and "5.000" gives 3, so
// three places are used.
TEST(AnalogRoutines, DecimalPlacesFromBothLimits) {
    AnalogBuffer b = calibration("0", "255", "0.000", "5.000", "1", "4", 5);
    AnalogRoutines(b).CalibtoAlarm();
    EXPECT_EQ(b.decimalPlace, 3);
    EXPECT_EQ(b.decimalMin, 0);
    EXPECT_EQ(b.decimalMax, 5000);
    b = calibration("0", "255", "0", "9.9994", "1", "4", 5);
    AnalogRoutines(b).CalibtoAlarm();
    EXPECT_EQ(b.decimalMax, 9999);
    b = calibration("0", "255", "-50.0", "-10.0", "-40", "-20", 5);
    AnalogRoutines r(b);
    r.CalibtoAlarm();
    EXPECT_EQ(b.decimalPlace, 2);
    EXPECT_EQ(b.decimalMax, -1000);
    r.AlarmtoCalib();
    // Typed as -10.0, the limit comes back with two places because both limits lie between 10 and
    // 100 in magnitude.
    EXPECT_EQ(b.decimalMaxText, "-10.00");
}

TEST(AnalogRoutines, HysteresisCountsByPercentAndByDivisor) {
    // 12 % over 0-255: the record gets 31 counts (30.6 rounded up), the divisor gives 32.
    AnalogBuffer b = calibration("0", "255", "0.0", "100.0", "25.0", "75.0", 12);
    AnalogRoutines r(b);
    r.CalibtoAlarm();
    EXPECT_EQ(b.lowResetCounts - b.lowAlarmCounts, 31);
    EXPECT_EQ(b.highAlarmCounts - b.highResetCounts, 31);
    // CalibtoAlarm used the percentage, FixHyst uses the list position. It moves the two resets
    // and rewrites their texts, and the routines see this change because they work on the same
    // buffer.
    b.hysteresisIndex = 6;
    r.FixHyst();
    EXPECT_EQ(b.lowResetCounts - b.lowAlarmCounts, 32);
    EXPECT_EQ(b.highAlarmCounts - b.highResetCounts, 32);
    EXPECT_EQ(b.hysteresisIndex, 6);
    EXPECT_EQ(b.lowResetText, DecimalText(r.Convert1(b.lowResetCounts), 1));
    // 10 % of 255 is exactly 25.5 counts by either route: not increased.
    b.hysteresisIndex = 5;
    r.FixHyst();
    EXPECT_EQ(b.lowResetCounts - b.lowAlarmCounts, 25);
    // 8 % is a thirteenth: 19.6 counts -> 20.
    b.hysteresisIndex = 4;
    r.FixHyst();
    EXPECT_EQ(b.lowResetCounts - b.lowAlarmCounts, 20);
    // FixHyst also sets the percentage that belongs to the position, here 8 for position 4.
    EXPECT_EQ(b.hysteresis, 8);
}

// The distance from low alarm to low reset is matched to a list position. At a span of 255 a
// distance of 70 still gives the last position, 9, and 71 falls back to 5. A span of zero gives 3.
TEST(AnalogRoutines, FindPercentFromTheCounts) {
    struct {
        int span, diff, pos;
    } cases[] = {{255, 2, 0},  {255, 3, 0},  {255, 4, 1},  {255, 25, 5}, {255, 28, 5},
                 {255, 31, 6}, {255, 64, 9}, {255, 70, 9}, {255, 71, 5}, {100, 40, 5},
                 {100, 6, 3},  {100, 7, 4},  {0, 0, 3}};
    for (const auto& c : cases) {
        AnalogBuffer b;
        // The offsets of 10 and 50 show that differences matter here, not the absolute counts.
        b.binaryMin = 10;
        b.binaryMax = 10 + c.span;
        b.lowAlarmCounts = 50;
        b.lowResetCounts = 50 + c.diff;
        EXPECT_EQ(AnalogRoutines(b).FindPercent(), c.pos) << c.span << " " << c.diff;
        EXPECT_EQ(b.hysteresis, kHysteresisPercent[c.pos]);
    }
}

TEST(AnalogRoutines, Convert1TruncatesTowardZeroAndConvert2DoesNot) {
    AnalogBuffer b;
    b.binaryMin = 51;
    b.decimalMin = -500;
    b.scale = 856679;
    AnalogRoutines r(b);
    EXPECT_EQ(r.Convert1(51), -500);
    // 153 * 856679 / 65536 is 1999.998, and adding -500 leaves a little under 1500. Counts below
    // the minimum convert too: 51 counts under it subtract 666.
    EXPECT_EQ(r.Convert1(204), 1499);  // 1499.99 truncated
    EXPECT_EQ(r.Convert1(0), -500 - 666);
    EXPECT_NEAR(r.Convert2(204), 1499.99828, 0.00001);
    // A full 24-bit scale times 255 counts does not wrap around.
    b.binaryMin = 0;
    b.decimalMin = 0;
    b.scale = 0xFFFFFF;
    // The product is 4278189825, beyond a signed 32-bit integer, so it has to be formed in 64
    // bits.
    EXPECT_EQ(r.Convert1(255), int(int64_t(255) * 0xFFFFFF / 65536));
}

TEST(AnalogRoutines, EqualBinaryLimitsGiveTheDefaultScale) {
    // A span of zero counts cannot be divided by, so a fixed scale is used.
    AnalogBuffer b = calibration("100", "100", "0.0", "100.0", "25.0", "75.0", 10);
    AnalogRoutines(b).CalibtoAlarm();
    EXPECT_EQ(b.scale, 0x7FFFu);
    b = calibration("0", "255", "50.0", "50.0", "50.0", "50.0", 10);
    AnalogRoutines(b).CalibtoAlarm();  // a zero scale has no inverse: the counts stay at the minimum
    EXPECT_EQ(b.scale, 0u);
    EXPECT_EQ(b.lowAlarmCounts, 0);
}

TEST(AnalogRoutines, RecordRoundTrip) {
    PointRecord p{};
    p.binaryMin = 51;
    p.binaryMax = 204;
    p.decimalMin = -500;
    p.decimalMax = 1500;
    p.decimalPlace = 1;
    p.scale = 856679;
    p.lowSetpoint = 0;
    p.highSetpoint = 1000;
    p.lowAlarmCounts = 89;
    p.highAlarmCounts = 165;
    p.lowResetCounts = 104;
    p.highResetCounts = 150;
    p.unitName = 19;
    AnalogBuffer b;
    LoadAnalogBuffer(b, p);
    AnalogRoutines r(b);
    r.AlarmtoCalib();
    EXPECT_EQ(b.lowSetpointText, "+000.0");
    EXPECT_EQ(b.highSetpointText, "+100.0");
    // The reset lies 104 - 89 = 15 counts away on a span of 153, close to 10 %, which is position
    // 5.
    EXPECT_EQ(b.hysteresisIndex, 5);
    r.CalibtoAlarm();
    // Starting from zeroes means that each matching field below was really written by the store.
    PointRecord q{};
    StoreAnalogFields(b, q);
    EXPECT_EQ(q.scale.get(), p.scale.get());
    EXPECT_EQ(q.lowAlarmCounts, p.lowAlarmCounts);
    EXPECT_EQ(q.highAlarmCounts, p.highAlarmCounts);
    EXPECT_EQ(q.unitName, 19);
    EXPECT_EQ(int(q.decimalMax), 1500);
}
