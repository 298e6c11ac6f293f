#pragma once
// Conversions between an analog point's record form (counts, scaled integers, a fixed-point
// scale) and the engineering-unit texts the installer types and reads. The analog dialogs,
// the points list and the summary pages share them.

#include <cstdint>
#include <string>
#include <string_view>

#include "database/records.h"

namespace mt6 {

// The working form of an analog point.
struct AnalogBuffer {
    // Texts: binary values as whole counts, the rest in the decimal text format.
    std::string binaryMaxText, binaryMinText;
    std::string decimalMaxText, decimalMinText;
    std::string lowSetpointText, highSetpointText;
    std::string lowResetText, highResetText;

    // The record's analog fields (scale as one value).
    int binaryMin = 0, binaryMax = 0;
    int decimalMin = 0, decimalMax = 0;  // scaled integers
    int lowSetpoint = 0, highSetpoint = 0;
    int decimalPlace = 1;
    uint32_t scale = 0;
    int lowAlarmCounts = 0, highAlarmCounts = 0;
    int lowResetCounts = 0, highResetCounts = 0;

    uint8_t pointType = kPointAnalog;
    uint16_t port = 0;
    uint8_t isOutput = 0;
    uint8_t unitPrefix = 0, unitName = 0, unitSuffix = 0;

    int hysteresis = 10;      // percent, one of the list
    int hysteresisIndex = 5;  // its position in the list

    std::string name, tag;
    uint8_t latched = 0, disabled = 0, groupMask = 0;
    bool accepted = false;

    bool operator==(const AnalogBuffer&) const = default;
};

inline constexpr int kHysteresisCount = 10;
// "1%" ... "25%" and the percentages they stand for.
extern const char* const kHysteresisTexts[kHysteresisCount];
extern const int kHysteresisPercent[kHysteresisCount];

// Copies the analog fields, type, port and unit codes of a record into a buffer (texts
// untouched) and back.
void LoadAnalogBuffer(AnalogBuffer& b, const PointRecord& p);
void StoreAnalogFields(const AnalogBuffer& b, PointRecord& p);

// A scaled integer in the decimal text format: sign, at least four digits, a point before
// the last `decimalPlace` digits (250, 1 -> "+025.0").
std::string DecimalText(int value, int decimalPlace);

class AnalogRoutines {
public:
    explicit AnalogRoutines(AnalogBuffer& buffer) : b_(buffer) {}

    // Record numbers to texts.
    void AlarmtoCalib();
    // Texts to record numbers.
    void CalibtoAlarm();
    // Hysteresis from the counts; sets the buffer's percentage and returns its list position.
    int FindPercent();
    // Reset counts for the buffer's list position by the unit's divisors, then AlarmtoCalib.
    void FixHyst();

    // Decimal scaled integer for a count value, truncated toward zero.
    int Convert1(int counts) const;
    // The same without truncation.
    double Convert2(double x) const;

    // Decimal places a value allows: 1 from 100 up, 2 from 10, 3 from 1, else 4.
    static int FindScale(std::string_view text);
    // A decimal text to a scaled-integer text ("+0250") for the buffer's decimal places.
    std::string movedecimal(std::string_view text) const;
    // A whole-number text to the decimal text format.
    std::string SetDecimal(std::string_view text) const;

private:
    AnalogBuffer& b_;
};

}  // namespace mt6
