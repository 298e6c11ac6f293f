#pragma once
// "ANALOG POINT CALIBRATION": the two calibration points, the setpoints and the hysteresis of
// an analog point, on a copy of the caller's AnalogBuffer. The binary values show as counts or
// as volts; the choice is kept in the settings file.

#include <optional>
#include <string>

#include "database/editor.h"
#include "editors/points/analog_routines.h"

namespace mt6 {

// Counts as volts: c x 5 / 255 to four significant digits, then cut to three decimals
// (1 count "0.019", 255 counts "5.000").
std::string VoltsText(int counts);
// Entered volts as counts, the fraction above 0.499 rounding up (2.5 V -> 128).
int CountsOfVolts(double volts);
// A decimal value of the messages: sign, four significant digits, the point ("-116.7").
std::string SignedFourDigits(double value);

struct CalibForm {
    std::string binaryMin, binaryMax;  // counts or volts
    std::string voltsLabel;            // "Volts" beside each in volts mode
    std::string modeLabel;             // "Show as binary" in volts mode, "Show as volts" in counts
    std::string decimalMin, decimalMax, lowSetpoint, highSetpoint;
    int hysteresis = 5;  // list position
    std::string lowReset, highReset;
    std::string notice;
};

class CalibCore {
public:
    static constexpr const char* kTitle = "ANALOG POINT CALIBRATION";
    static constexpr const char* kSubject = "Calibration";
    static constexpr const char* kNotice = "Changes will be updated when OK is pressed";
    // Field names, also the controls' object names.
    static constexpr const char* kBinaryMin = "binaryMin";
    static constexpr const char* kBinaryMax = "binaryMax";
    static constexpr const char* kDecimalMin = "decimalMin";
    static constexpr const char* kDecimalMax = "decimalMax";
    static constexpr const char* kLowSetpoint = "lowSetpoint";
    static constexpr const char* kHighSetpoint = "highSetpoint";
    static constexpr const char* kHysteresis = "hysteresis";

    // `volts`: the display mode of the settings record.
    CalibCore(AnalogBuffer& caller, bool volts);

    CalibForm load() const;
    bool volts() const { return volts_; }
    bool noticeShown() const { return notice_; }
    const AnalogBuffer& buffer() const { return b_; }

    // One of the six edit boxes got the focus: the notice the first time.
    void editFocused(CalibForm& f);
    // "Show as binary" / "Show as volts": the values checked, the mode flipped and written to
    // the settings file. A refused value leaves everything as it was; the field is returned.
    std::optional<std::string> switchMode(CalibForm& f, Session& s, Prompter& p);
    // A hysteresis chosen from the list.
    void chooseHysteresis(CalibForm& f, int position, Prompter& p);
    // OK, Cancel and the close box.
    CloseResult close(CalibForm& f, CloseKind kind, Session& s, Prompter& p);

private:
    // The binary values (as counts), the decimal texts and the reset labels into the buffer.
    void take(const CalibForm& f);
    // The checks of OK in their order; the refusal, or nothing when all pass.
    std::optional<CloseResult> check(CalibForm& f, Prompter& p);
    // The reset check; when it passes the resets are recomputed and shown.
    std::optional<CloseResult> resetCheck(CalibForm& f, Prompter& p);
    void showBinary(CalibForm& f) const;

    AnalogBuffer& caller_;
    AnalogBuffer b_;
    bool volts_;
    bool notice_ = false;       // shown and not yet acted on by OK
    bool noticeGiven_ = false;  // once per dialog
};

}  // namespace mt6
