#pragma once
// "SPOKEN UNITS": the prefix, unit and suffix a reading is spoken with, picked from three lists.
// The units list is ordered by name, so its positions are not the unit codes.

#include <array>
#include <cstdint>
#include <string>

namespace mt6 {

inline constexpr int kUnitPrefixes = 8;
inline constexpr int kUnitNames = 21;
inline constexpr int kUnitSuffixes = 5;
extern const char* const kUnitPrefixTexts[kUnitPrefixes];
extern const char* const kUnitNameTexts[kUnitNames];  // in list order
extern const char* const kUnitSuffixTexts[kUnitSuffixes];
// The code of each position of the units list.
extern const uint8_t kUnitCodeOfPosition[kUnitNames];

// The units list position of a unit code; an unknown code shows as "NONE".
int UnitPositionOfCode(uint8_t code);
// "UNITS: " and the words of the three codes.
std::string UnitPreview(const std::array<uint8_t, 3>& codes);

struct UnitForm {
    int prefix = 0;  // list positions
    int unit = 0;
    int suffix = 0;
    std::string preview;
};

// Works on the caller's buffer of prefix, unit and suffix codes; the caller keeps them only
// when the dialog ends with OK.
class UnitDialogCore {
public:
    static constexpr const char* kTitle = "SPOKEN UNITS";

    explicit UnitDialogCore(std::array<uint8_t, 3>& codes) : codes_(codes) {}

    UnitForm load() const;
    // A selection changed: the codes into the buffer, the preview rebuilt.
    void changed(UnitForm& f);

private:
    std::array<uint8_t, 3>& codes_;
};

}  // namespace mt6
