/*
 * Turns the three unit codes into list positions and a spoken phrase, and list choices back into
 * codes. load() fills the form from the caller's buffer; changed() writes the buffer from the form
 * and rebuilds the preview from it. Prefix and suffix codes equal their list positions, while unit
 * codes go through kUnitCodeOfPosition in both directions.
 */
#include "editors/points/unit_dialog.h"

namespace mt6 {

const char* const kUnitPrefixTexts[kUnitPrefixes] = {"NONE",  "THOUSAND", "MILLION", "MILLI",
                                                     "CENTI", "KILO",     "MEGA",    "GIGA"};
const char* const kUnitNameTexts[kUnitNames] = {
    "NONE",   "AMPS",    "BARRELS", "CUBIC FEET", "CUBIC METERS", "CUBIC YARDS", "DEGREES",
    "FEET",   "GALLONS", "GRAMS",   "INCHES",     "kPa",          "LITRES",      "METERS",
    "POUNDS", "PSI",     "RPM",     "VOLTS",      "WATTS",        "PERCENT",     "PARTS PER MILLION"};
const char* const kUnitSuffixTexts[kUnitSuffixes] = {"NONE", "PER DAY", "PER HOUR", "PER MINUTE",
                                                     "PER SECOND"};
// Each code from 0 to 20 stands here once, so the mapping can be reversed. It runs parallel to
// kUnitNameTexts: position 1, AMPS, gives code 15.
const uint8_t kUnitCodeOfPosition[kUnitNames] = {0,  15, 9, 3, 1, 2, 18, 12, 8,  17, 11,
                                                 13, 10, 6, 5, 4, 7, 14, 16, 19, 20};

namespace {

// The suffix words as the preview ends with them.
const char* const kSuffixPreview[kUnitSuffixes] = {"", "PER DAY ", "PER HOUR ", "PER MINUTE ", "PER SECOND"};

int clampPosition(int pos, int count) {
    return pos >= 0 && pos < count ? pos : 0;
}

}  // namespace

int UnitPositionOfCode(uint8_t code) {
    for (int i = 0; i < kUnitNames; ++i)
        if (kUnitCodeOfPosition[i] == code) return i;
    return 0;
}

std::string UnitPreview(const std::array<uint8_t, 3>& codes) {
    std::string s = "UNITS: ";
    // An out-of-range code adds no word. Codes {5, 4, 2} give "UNITS: KILO PSI PER HOUR ", with
    // the trailing blank kept.
    if (codes[0] != 0 && codes[0] < kUnitPrefixes) s += std::string(kUnitPrefixTexts[codes[0]]) + " ";
    const int unit = UnitPositionOfCode(codes[1]);
    if (unit != 0) s += std::string(kUnitNameTexts[unit]) + " ";
    if (codes[2] < kUnitSuffixes) s += kSuffixPreview[codes[2]];
    return s;
}

// The buffer stays untouched, so an unknown code shown as NONE survives until changed() runs.
UnitForm UnitDialogCore::load() const {
    UnitForm f;
    f.prefix = clampPosition(codes_[0], kUnitPrefixes);
    f.unit = UnitPositionOfCode(codes_[1]);
    f.suffix = clampPosition(codes_[2], kUnitSuffixes);
    f.preview = UnitPreview(codes_);
    return f;
}

// All three codes are rewritten, even if one selection changed; an out-of-range position becomes
// 0.
void UnitDialogCore::changed(UnitForm& f) {
    codes_[0] = uint8_t(clampPosition(f.prefix, kUnitPrefixes));
    codes_[1] = kUnitCodeOfPosition[clampPosition(f.unit, kUnitNames)];
    codes_[2] = uint8_t(clampPosition(f.suffix, kUnitSuffixes));
    f.preview = UnitPreview(codes_);
}

}  // namespace mt6
