#include "editors/points/calib_dialog.h"

#include <cmath>

#include "database/data_file.h"
#include "database/encodings.h"
#include "database/numbers.h"

namespace mt6 {

namespace {

// Held within a range no check passes, so that a typed "1e30" is refused, not undefined.
long wholeOf(const std::string& text) {
    constexpr double kFar = 1e9;
    const double x = std::trunc(NumberOf(text));
    return x > kFar ? long(kFar) : x > -kFar ? long(x) : long(-kFar);
}

// Four significant digits, as the printf family rounds them.
double fourDigits(double x) {
    return NumberOf(ScientificText(x, 3));
}

Answer refuse(Prompter& p, const std::string& text) {
    return p.ask("Error", text, Buttons::Ok, Icon::Stop);
}

bool sameValues(AnalogBuffer a, const AnalogBuffer& b) {
    a.accepted = b.accepted;
    return a == b;
}

}  // namespace

std::string VoltsText(int counts) {
    // Rounded first, then cut: 1 count is 0.0196..., 0.01961 at four digits, "0.019".
    const std::string s = FixedText(fourDigits(counts * 5.0 / 255.0), 6);
    return s.substr(0, s.find('.') + 4);
}

int CountsOfVolts(double volts) {
    const double c = volts * 255.0 / 5.0;
    const double whole = std::trunc(c);
    return int(whole) + (c - whole > 0.499 ? 1 : 0);
}

std::string SignedFourDigits(double value) {
    const double m = std::fabs(value);
    std::string text = SignificantText(m, 4);
    if (text.find('e') != std::string::npos) text = FixedText(m, 0) + ".";
    return (value < 0 ? "-" : "+") + text;
}

CalibCore::CalibCore(AnalogBuffer& caller, bool volts) : caller_(caller), b_(caller), volts_(volts) {}

void CalibCore::showBinary(CalibForm& f) const {
    if (volts_) {
        f.binaryMin = VoltsText(int(wholeOf(b_.binaryMinText)));
        f.binaryMax = VoltsText(int(wholeOf(b_.binaryMaxText)));
    } else {
        f.binaryMin = b_.binaryMinText;
        f.binaryMax = b_.binaryMaxText;
    }
    f.voltsLabel = volts_ ? "Volts" : "";
    f.modeLabel = volts_ ? "Show as binary" : "Show as volts";
}

CalibForm CalibCore::load() const {
    CalibForm f;
    showBinary(f);
    f.decimalMin = b_.decimalMinText;
    f.decimalMax = b_.decimalMaxText;
    f.lowSetpoint = b_.lowSetpointText;
    f.highSetpoint = b_.highSetpointText;
    f.hysteresis = b_.hysteresisIndex >= 0 && b_.hysteresisIndex < kHysteresisCount ? b_.hysteresisIndex : 5;
    f.lowReset = b_.lowResetText;
    f.highReset = b_.highResetText;
    return f;
}

void CalibCore::editFocused(CalibForm& f) {
    if (noticeGiven_) return;
    noticeGiven_ = notice_ = true;
    f.notice = kNotice;
}

std::optional<std::string> CalibCore::switchMode(CalibForm& f, Session& s, Prompter& p) {
    // Shown as counts they are taken whole; either way they are stored as counts.
    const auto shown = [this](const std::string& text) {
        return volts_ ? NumberOf(text) : double(wholeOf(text));
    };
    const double max = shown(f.binaryMax), min = shown(f.binaryMin);
    const std::string unit = volts_ ? " volts." : ".";
    if (max > (volts_ ? 5.0 : 255.0)) {
        refuse(p, "The Binary Maximum cannot be larger than " + std::string(volts_ ? "5" : "255") + unit);
        return kBinaryMax;
    }
    if (min < 0) {
        refuse(p, "The Binary Minimum cannot be less than 0" + unit);
        return kBinaryMin;
    }
    const auto counts = [this](double v) { return volts_ ? long(CountsOfVolts(v)) : long(v); };
    b_.binaryMaxText = std::to_string(counts(max));
    b_.binaryMinText = std::to_string(counts(min));
    volts_ = !volts_;
    showBinary(f);
    s.cfg.calibDisplay = volts_ ? 1 : 0;
    SaveConfig(s, p);
    return std::nullopt;
}

void CalibCore::take(const CalibForm& f) {
    if (volts_) {
        b_.binaryMinText = std::to_string(CountsOfVolts(NumberOf(f.binaryMin)));
        b_.binaryMaxText = std::to_string(CountsOfVolts(NumberOf(f.binaryMax)));
    } else {
        b_.binaryMinText = f.binaryMin;
        b_.binaryMaxText = f.binaryMax;
    }
    b_.decimalMinText = f.decimalMin;
    b_.decimalMaxText = f.decimalMax;
    b_.lowSetpointText = f.lowSetpoint;
    b_.highSetpointText = f.highSetpoint;
    b_.lowResetText = f.lowReset;
    b_.highResetText = f.highReset;
}

void CalibCore::chooseHysteresis(CalibForm& f, int position, Prompter& p) {
    if (position < 0 || position >= kHysteresisCount) return;
    take(f);
    f.hysteresis = position;
    b_.hysteresisIndex = position;
    b_.hysteresis = kHysteresisPercent[position];
    resetCheck(f, p);
}

std::optional<CloseResult> CalibCore::resetCheck(CalibForm& f, Prompter& p) {
    const double dmin = NumberOf(b_.decimalMinText), dmax = NumberOf(b_.decimalMaxText);
    const double low = NumberOf(b_.lowSetpointText), high = NumberOf(b_.highSetpointText);
    const double hd = b_.hysteresis * (dmax - dmin) / 100.0;
    if (low + hd > high) {
        refuse(
            p,
            "The low alarm reset value will be larger than the high setpoint.  Reduce hysteresis or change "
            "setpoints.");
        return CloseResult::Refuse(kLowSetpoint);
    }
    if (high - hd < low) {
        refuse(p,
               "The high alarm reset value will be less than the low setpoint.  Reduce hysteresis or change "
               "setpoints.");
        return CloseResult::Refuse(kHighSetpoint);
    }
    AnalogRoutines r(b_);
    r.CalibtoAlarm();
    r.FixHyst();
    f.lowReset = b_.lowResetText;
    f.highReset = b_.highResetText;
    return std::nullopt;
}

std::optional<CloseResult> CalibCore::check(CalibForm& f, Prompter& p) {
    const struct {
        const std::string& text;
        const char* field;
        const char* message;
    } numbers[] = {
        {f.binaryMin, kBinaryMin, "The Binary Minimum is not a valid number."},
        {f.binaryMax, kBinaryMax, "The Binary Maximum is not a valid number."},
        {f.decimalMin, kDecimalMin, "The Decimal Minimum is not a valid number."},
        {f.decimalMax, kDecimalMax, "The Decimal Maximum is not a valid number."},
        {f.lowSetpoint, kLowSetpoint, "The Low Setpoint is not a valid number."},
        {f.highSetpoint, kHighSetpoint, "The High Setpoint is not a valid number."},
    };
    for (const auto& n : numbers) {
        if (CheckFloat(n.text)) {
            refuse(p, n.message);
            return CloseResult::Refuse(n.field);
        }
    }
    const long bmin = wholeOf(b_.binaryMinText), bmax = wholeOf(b_.binaryMaxText);
    const double dmin = NumberOf(b_.decimalMinText), dmax = NumberOf(b_.decimalMaxText);
    const double low = NumberOf(b_.lowSetpointText), high = NumberOf(b_.highSetpointText);
    if (bmin == bmax) {
        refuse(p, "The Binary Minimum and Binary Maximum cannot be equal.");
        return CloseResult::Refuse(kBinaryMin);
    }
    if (std::trunc(dmin) == std::trunc(dmax)) {
        refuse(p, "The Decimal Minimum and Decimal Maximum cannot be equal.");
        return CloseResult::Refuse(kDecimalMin);
    }
    // The whole part's characters, a minus included; + 0.0 makes a -0 plain 0.
    const auto wholeWidth = [](double x) { return FixedText(std::trunc(x) + 0.0, 0).size(); };
    if (wholeWidth(high) > wholeWidth(dmax)) {
        refuse(
            p,
            "High Setpoint is too large.  It cannot have more digits to the left of the decimal place than "
            "the Decimal Maximum.");
        return CloseResult::Refuse(kHighSetpoint);
    }
    // Each setpoint must fall on a count the unit can read.
    const auto countOf = [&](double x) {
        return std::trunc(bmin + (x - dmin) * (bmax - bmin) / (dmax - dmin));
    };
    const auto valueAt = [&](double c) { return dmin + (c - bmin) * (dmax - dmin) / (bmax - bmin); };
    const struct {
        double value;
        const char* field;
        const char* name;
    } setpoints[] = {{low, kLowSetpoint, "Low Setpoint"}, {high, kHighSetpoint, "High Setpoint"}};
    for (const auto& sp : setpoints) {
        const double c = countOf(sp.value);
        if (c < 0) {
            refuse(p, std::string(sp.name) + " is too small.  It must be greater than " +
                          SignedFourDigits(valueAt(0)));
            return CloseResult::Refuse(sp.field);
        }
        if (c > 255) {
            refuse(p, std::string(sp.name) + " is too large.  It must be less than " +
                          SignedFourDigits(valueAt(255)));
            return CloseResult::Refuse(sp.field);
        }
    }
    if (bmax > 255) {
        refuse(p, volts_ ? "Binary Maximum cannot be greater than 5 volts."
                         : "Binary Maximum cannot be greater than 255.");
        return CloseResult::Refuse(kBinaryMax);
    }
    if (bmax < bmin) {
        refuse(p, "Binary Maximum cannot be less than Binary Minimum.");
        return CloseResult::Refuse(kBinaryMax);
    }
    if (dmax < dmin) {
        refuse(p, "Decimal Maximum cannot be less than Decimal Minimum.");
        return CloseResult::Refuse(kDecimalMax);
    }
    if (std::trunc(dmax) > 999.9) {
        refuse(p, "The Decimal Maximum value cannot be greater than 999.9.");
        return CloseResult::Refuse(kDecimalMax);
    }
    if (std::trunc(dmin) < -999.9) {
        refuse(p, "The Decimal Minimum value cannot be less than -999.9.");
        return CloseResult::Refuse(kDecimalMin);
    }
    return resetCheck(f, p);
}

CloseResult CalibCore::close(CalibForm& f, CloseKind kind, Session& s, Prompter& p) {
    take(f);
    if (kind != CloseKind::Ok) {
        if (sameValues(b_, caller_) || WarningDialog(s, p, kSubject)) return CloseResult::Close();
        return CloseResult::Stay();
    }
    if (auto refused = check(f, p)) return *refused;
    if (notice_) {
        // The entries were typed since the dialog opened: show what they give before closing.
        AnalogRoutines r(b_);
        r.CalibtoAlarm();
        r.AlarmtoCalib();
        f.lowReset = b_.lowResetText;
        f.highReset = b_.highResetText;
        f.notice.clear();
        notice_ = false;
        return CloseResult::Stay();
    }
    b_.accepted = true;
    const bool differs = !sameValues(b_, caller_);
    caller_ = b_;
    if (differs) s.markChanged();
    return CloseResult::Close();
}

}  // namespace mt6
