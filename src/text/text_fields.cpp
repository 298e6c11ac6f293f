/*
 * Turns stored records into text and back, one field at a time. Each kind of record has a table of
 * Field entries holding a key, a value kind, a getter and a setter; FieldsOf returns the table and
 * RecordCount the number of such records. Setters return an empty string on success and the reason
 * for a refusal otherwise. They write into the database of the ImportContext, except for the
 * analog calibration texts, which are set aside there. Table order matters where a time is read in
 * a unit stored by the entry before it. Directory commands have functions of their own, and the
 * bytes behind them can only be placed once the commands are stored.
 */
#include "text/text_fields.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <span>
#include <type_traits>

#include "basic/shared_rules.h"
#include "database/directory_codec.h"
#include "database/encodings.h"
#include "database/point_types.h"
#include "database/time_count.h"
#include "editors/points/analog_routines.h"
#include "editors/points/calib_dialog.h"
#include "editors/points/unit_dialog.h"

namespace mt6::text {

namespace {

std::string str(long v) {
    return std::to_string(v);
}

// Accepts a number only when it fills the whole text: "12a", " 12" and "" all give nullopt, as
// does a value too large for long.
std::optional<long> wholeNumber(const std::string& s) {
    long v = 0;
    const char* first = s.data();
    // std::from_chars takes a minus sign but not a plus, so the plus is stepped over here. A lone
    // "+" then leaves nothing to read and is refused.
    if (!s.empty() && s[0] == '+') ++first;
    auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || first == s.data() + s.size()) return std::nullopt;
    return v;
}

// A whole number within [lo, hi] into `out`; the reason otherwise.
template <typename T>
std::string setRange(T& out, const std::string& value, long lo, long hi) {
    // `out` is written only after this check, so a refused text leaves the old value in place. The
    // casts below do not check again, so lo and hi have to fit the type of the target.
    auto v = wholeNumber(value);
    if (!v || *v < lo || *v > hi) return "must be a whole number from " + str(lo) + " to " + str(hi);
    // Wrapper types such as Le16 are classes with get() and set(); the value is cast to what get()
    // returns. Plain integers are assigned directly.
    if constexpr (std::is_class_v<T>)
        out.set(decltype(out.get())(*v));
    else
        out = T(*v);
    return {};
}

// Only the exact lower-case words are taken; "True" or "1" is refused and `out` keeps its value.
std::string setFlag(uint8_t& out, const std::string& value) {
    if (value == "true")
        out = 1;
    else if (value == "false")
        out = 0;
    else
        return "must be true or false";
    return {};
}

std::string boolText(bool b) {
    return b ? "true" : "false";
}

// A name that fills the field completely is still accepted; a longer one is refused here rather
// than cut short.
std::string setName(char (&field)[kNameSize], const std::string& value) {
    if (value.size() > kNameSize) return "must be at most 16 characters";
    SetName(field, value);
    return {};
}

// A code as typed: the editors' character rule, then stored in DTMF form.
std::string setCode(char (&field)[8], const std::string& value, const char* what) {
    // The field has eight bytes and a code at most seven characters. Length is tested first
    // because it has its own message, and `what` names the code in either message.
    if (value.size() > 7) return LongCodeMessage(value, what);
    if (std::string m = InvalidCodeMessage(value, what); !m.empty()) return m;
    SetCode(field, value);
    return {};
}

// One of a list of names, or the stored number of a value no list holds.
std::string nameOrNumber(int v, std::span<const char* const> names) {
    // The range is tested before the list is indexed, and an empty entry is a gap that is shown as
    // its number. For the output types, 1 gives "TIMED" and 7 gives "7".
    return v >= 0 && std::size_t(v) < names.size() && names[std::size_t(v)][0] ? names[std::size_t(v)]
                                                                               : str(v);
}

std::string setNameOrNumber(uint8_t& out, const std::string& value, std::span<const char* const> names,
                            long max) {
    // The position in the list is the stored value. Gaps are skipped, otherwise an empty text
    // would match one and be stored as its index.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i][0] && value == names[i]) {
            out = uint8_t(i);
            return {};
        }
    // Collected for the refusal at the end, where the gaps would only show up as stray commas.
    std::string all;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i][0]) all += std::string(all.empty() ? "" : ", ") + names[i];
    // Numbers are the way back for values that nameOrNumber shows as digits. `max` lets the caller
    // keep a number within the bits its field has.
    if (auto v = wholeNumber(value); v && *v >= 0 && *v <= max) {
        out = uint8_t(*v);
        return {};
    }
    return "must be one of " + all;
}

// "1,3": the numbers of the set bits (bit 0 is 1).
std::string bitList(unsigned mask) {
    // Bit b is shown as b + 1: mask 0x05 gives "1,3", and an empty mask gives an empty text.
    std::string out;
    for (int b = 0; b < 8; ++b)
        if (mask & (1u << b)) out += (out.empty() ? "" : ",") + str(b + 1);
    return out;
}

// For "1,3" the first pass reads "1" and sets bit 0, the second starts after the comma, reads "3"
// and sets bit 2, giving 0x05. An empty text skips the loop and clears the mask, and repeated
// numbers set the same bit again. Blanks are not skipped, so "1, 3" is refused.
std::string setBitList(uint8_t& out, const std::string& value) {
    uint8_t mask = 0;
    std::size_t i = 0;
    while (i < value.size()) {
        std::size_t j = value.find(',', i);
        if (j == std::string::npos) j = value.size();
        auto n = wholeNumber(value.substr(i, j - i));
        if (!n || *n < 1 || *n > 8) return "must be numbers from 1 to 8 separated by commas";
        mask |= uint8_t(1u << (*n - 1));
        i = j + 1;
    }
    // Stored only after every number has been read, so a bad entry late in the list leaves the old
    // mask.
    out = mask;
    return {};
}

// Takes both cases of letter. The -1 for other characters is what SetHexBytes tests before it
// changes anything.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ---- hardware --------------------------------------------------------------------------------

// By the kind byte's type; analog is its own bit.
constexpr std::span<const char* const> kInputTypes(kInputTypeNames, kAnalogListed);
// The index is the stored kind byte, so the order is fixed: 0 is ON/OFF and 1 is TIMED.
const char* const kOutputTypes[] = {"ON/OFF", "TIMED"};

// Analog is tested first because it has no place in the list of names. Type values without a name
// come out as numbers, which setInputType reads back.
std::string inputType(uint8_t kind) {
    const int t = SlotKind{kind}.typeField();
    if (t == kInputAnalogBit) return "ANALOG";
    return nameOrNumber(t, kInputTypes);
}

std::string setInputType(HardwareSlot& s, const std::string& value) {
    uint8_t t = 0;
    // The name list does not hold ANALOG, so it is matched before the list is searched.
    if (value == "ANALOG") {
        t = kInputAnalogBit;
    } else if (auto m = setNameOrNumber(t, value, kInputTypes, 0x3F); !m.empty()) {
        // The helper's own reason is replaced because its list of names would lack ANALOG.
        return "must be one of DIGITAL, WATCHDOG, INTERVAL, TOTALIZER, ANALOG";
    }
    // Only the type is replaced. The byte also carries the polarity and both-edges settings, so
    // edgeBits() of the present value is merged back in.
    s.kind = uint8_t(SlotKind{s.kind}.edgeBits() | t);
    return {};
}

HardwareSlot& in(ImportContext& c, int i) {
    return c.db.hardware[i];
}
// Output i, counted from 0, lies behind all the inputs in the shared hardware array.
HardwareSlot& out(ImportContext& c, int i) {
    return c.db.hardware[kInputs + i];
}

// A time as its dialog shows it: seconds with three decimals, or whole minutes.
std::string timeValue(uint16_t count, bool minutes) {
    // Not ExtractSeconds, which shows a stored 0 as 0.050: the text keeps the 0 the file holds.
    return minutes ? str(count) : TimeCount{count}.secondsText();
}

// A time in the dialogs' units into a count: seconds x 40, truncated, or minutes. The range
// is the dialogs' (and refused with their texts by the hardware checks); this only reads.
std::string setTime(Le16& count, uint8_t& flags, uint8_t bit, const std::string& value) {
    // The unit comes from the flags as they stand now, so it has to be stored before the time. In
    // the other order the same text would be read in the old unit.
    const bool minutes = flags & bit;
    if (minutes) return setRange(count, value, 0, 65535);
    // Whole thousandths, so that 0.025 is exact.
    std::size_t dot = value.find('.');
    // Without a dot, substr(0, npos) is the whole text and the fraction stays empty.
    const std::string whole = value.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : value.substr(dot + 1);
    // More than three decimals are refused, not rounded, and a digit is needed before the dot:
    // ".5" fails where "0.5" passes.
    if (frac.size() > 3 || whole.empty()) return "must be seconds with up to three decimals";
    // Padding on the right gives the fraction its weight: "5" becomes "500" and an empty fraction
    // "000".
    frac.resize(3, '0');
    auto w = wholeNumber(whole);
    auto f = wholeNumber(frac);
    // wholeNumber accepts a leading plus, which has no place in either half of a time, so it is
    // excluded here.
    if (!w || !f || *w < 0 || whole[0] == '+' || frac[0] == '+')
        return "must be seconds with up to three decimals";
    // "1.5" gives 1 * 1000 + 500 = 1500 milliseconds, which is 60 counts at 40 to the second.
    const long ms = *w * 1000 + *f;
    // Longer than a count holds: the dialog's range check refuses the typed text.
    count = TimeCount::fromMillis(ms);
    return {};
}

std::string unitText(uint8_t flags, uint8_t bit) {
    return (flags & bit) ? "min" : "sec";
}

// A bit that one name sets and the other clears; `reason` for any other text.
std::string setNamedBit(uint8_t& byte, uint8_t bit, const std::string& value, const char* set,
                        const char* clear, const char* reason) {
    // Only `bit` changes, so callers can use this on bytes that hold other settings too. Any other
    // text returns the reason and leaves the byte as it was.
    if (value == set)
        byte |= bit;
    else if (value == clear)
        byte = uint8_t(byte & ~bit);
    else
        return reason;
    return {};
}

std::string setUnit(uint8_t& flags, uint8_t bit, const std::string& value) {
    return setNamedBit(flags, bit, value, "min", "sec", "must be sec or min");
}

// A slot's sec/min choice and the time read in it; `First` is the block's first slot (0 for
// the inputs, kInputs for the outputs).
template <int First, uint8_t Bit>
Field unitField(const char* key) {
    // First and Bit are template arguments, not parameters, so the lambdas can use them without
    // capturing anything. The index i is counted within the inputs or the outputs, and First moves
    // it to the right part of the block.
    return {key,
            Kind::String,
            "",
            true,
            [](const Database& d, int i) { return unitText(d.hardware[First + i].flags, Bit); },
            [](ImportContext& c, int i, const std::string& v) {
                return setUnit(c.db.hardware[First + i].flags, Bit, v);
            }};
}

// Count is a pointer to member, which lets one template serve the debounce and the timer fields.
// Bit must be the same one as in the unitField that goes with it, or the number and its unit would
// disagree.
template <int First, Le16 HardwareSlot::*Count, uint8_t Bit>
Field timeField(const char* key) {
    return {key,
            Kind::Number,
            "s",
            true,
            [](const Database& d, int i) {
                const HardwareSlot& s = d.hardware[First + i];
                // The bit that names the unit also chooses the form of the number: whole minutes
                // when it is set, seconds with decimals when it is clear.
                return timeValue(s.*Count, s.flags & Bit);
            },
            [](ImportContext& c, int i, const std::string& v) {
                // The flags are read when the setter runs, not when the table is built, so a unit
                // stored just before takes effect.
                HardwareSlot& s = c.db.hardware[First + i];
                return setTime(s.*Count, s.flags, Bit, v);
            }};
}

const std::vector<Field>& inputFields() {
    // Built on the first call and shared by reference afterwards. Each entry gives the key, kind,
    // unit, whether it is shown, the getter and the setter; some add a condition and a sentence
    // with the rule.
    static const std::vector<Field> f = {
        {"type", Kind::String, "", true,
         [](const Database& d, int i) { return inputType(d.hardware[i].kind); },
         [](ImportContext& c, int i, const std::string& v) { return setInputType(in(c, i), v); }, nullptr,
         "Input type must be DIGITAL, WATCHDOG, INTERVAL, TOTALIZER or ANALOG"},
        // The unit before the time, so that the time is read in it.
        unitField<0, kFlagDebounceMinutes>("debounceUnit"),
        timeField<0, &HardwareSlot::debounce, kFlagDebounceMinutes>("debounce"),
        {"polarity", Kind::String, "", true,
         [](const Database& d, int i) -> std::string {
             // A set bit means Normally Low; the setter below has to name the two texts in the
             // same order, set before clear.
             return (d.hardware[i].kind & kInputPolarityBit) ? "Normally Low" : "Normally High";
         },
         [](ImportContext& c, int i, const std::string& v) {
             return setNamedBit(in(c, i).kind, kInputPolarityBit, v, "Normally Low", "Normally High",
                                "must be Normally High or Normally Low");
         }},
        {"bothEdges", Kind::Bool, "", true,
         [](const Database& d, int i) { return boolText(d.hardware[i].kind & kInputBothEdgesBit); },
         [](ImportContext& c, int i, const std::string& v) -> std::string {
             // The flag is read into a byte of its own because the kind byte also holds the type
             // and the polarity; setFlag straight into it would wipe them out.
             uint8_t b = 0;
             if (auto m = setFlag(b, v); !m.empty()) return m;
             uint8_t& k = in(c, i).kind;
             k = uint8_t(b ? (k | kInputBothEdgesBit) : (k & ~kInputBothEdgesBit));
             return {};
         }},
        unitField<0, kFlagTimerMinutes>("watchdogUnit"),
        timeField<0, &HardwareSlot::timer, kFlagTimerMinutes>("watchdog"),
        unitField<0, kFlagIntervalMinutes>("intervalScale"),
        // The totalizers (by input number) that this digital input resets.
        {"resetsTotalizers", Kind::String, "", true,
         [](const Database& d, int i) { return bitList(d.hardware[i].resetMask); },
         [](ImportContext& c, int i, const std::string& v) { return setBitList(in(c, i).resetMask, v); }},
        {"spareByte", Kind::Int, "", false, [](const Database& d, int i) { return str(d.hardware[i].spare); },
         [](ImportContext& c, int i, const std::string& v) { return setRange(in(c, i).spare, v, 0, 255); }},
        {"otherFlagBits", Kind::Int, "", false,
         [](const Database& d, int i) { return str(d.hardware[i].flags & 0xF8); },
         [](ImportContext& c, int i, const std::string& v) {
             // The low three flag bits are kept and only the upper five come from the text,
             // because the unit fields write to this same byte. With flags 0x03, the text 255
             // gives 0x03 | 0xF8 = 0xFB.
             uint8_t b = 0;
             std::string m = setRange(b, v, 0, 255);
             if (m.empty()) in(c, i).flags = uint8_t((in(c, i).flags & 0x07) | (b & 0xF8));
             return m;
         }},
    };
    return f;
}

const std::vector<Field>& outputFields() {
    static const std::vector<Field> f = {
        {"type", Kind::String, "", true,
         [](const Database& d, int i) { return nameOrNumber(d.hardware[kInputs + i].kind, kOutputTypes); },
         [](ImportContext& c, int i, const std::string& v) {
             // Numbers up to 255 are accepted, as an output's kind byte is used whole, without the
             // split into type and edge bits that inputs have.
             return setNameOrNumber(out(c, i).kind, v, kOutputTypes, 255);
         },
         nullptr, "Output type must be ON/OFF or TIMED"},
        unitField<kInputs, kFlagTimerMinutes>("timeUnit"),
        timeField<kInputs, &HardwareSlot::timer, kFlagTimerMinutes>("time"),
        {"debounceSteps", Kind::Int, "", false,
         [](const Database& d, int i) { return str(d.hardware[kInputs + i].debounce); },
         [](ImportContext& c, int i, const std::string& v) {
             // For outputs this is the bare stored number, without the unit and the conversion
             // that inputs use for the same member.
             return setRange(out(c, i).debounce, v, 0, 65535);
         }},
        {"otherFlagBits", Kind::Int, "", false,
         [](const Database& d, int i) { return str(d.hardware[kInputs + i].flags & 0xFD); },
         [](ImportContext& c, int i, const std::string& v) {
             // As for the inputs, but only bit 0x02 is kept back here, so the mask is 0xFD: with
             // flags 0x02, the text 1 gives 0x03.
             uint8_t b = 0;
             std::string m = setRange(b, v, 0, 255);
             if (m.empty()) out(c, i).flags = uint8_t((out(c, i).flags & 0x02) | (b & 0xFD));
             return m;
         }},
        {"resetMaskByte", Kind::Int, "", false,
         [](const Database& d, int i) { return str(d.hardware[kInputs + i].resetMask); },
         [](ImportContext& c, int i, const std::string& v) {
             // Shown and read as one number, where inputs treat the same byte as a list of
             // totalizers.
             return setRange(out(c, i).resetMask, v, 0, 255);
         }},
        {"spareByte", Kind::Int, "", false,
         [](const Database& d, int i) { return str(d.hardware[kInputs + i].spare); },
         [](ImportContext& c, int i, const std::string& v) { return setRange(out(c, i).spare, v, 0, 255); }},
    };
    return f;
}

// ---- points ----------------------------------------------------------------------------------

PointRecord& pt(ImportContext& c, int i) {
    return c.db.alm[i];
}

// Together with notAnalog this decides which of two views of the same members applies: calibrated
// texts for analog points, stored counts for the others.
bool isAnalog(const Database& d, int i) {
    return d.alm[i].pointType == kPointAnalog;
}
bool notAnalog(const Database& d, int i) {
    return !isAnalog(d, i);
}

std::string portText(const PointRecord& p) {
    // All three conditions are needed: a point of unused type that still holds port 3 is shown as
    // "I/P 4", so that the stored port is not lost in the text.
    if (p.pointType == kPointUnused && p.port == 0 && !p.isOutput) return "UNUSED";
    // Pairs that the I/P and O/P form cannot express are written as they are stored: isOutput 2
    // with port 9 gives "2:9".
    if (p.isOutput > 1 || p.port > 7) return str(p.isOutput) + ":" + str(p.port);
    return std::string(p.isOutput ? "O/P " : "I/P ") + str(p.port + 1);
}

std::string pointTypeText(uint8_t t) {
    std::string name = PointTypeName(t);
    // PointTypeName can give " UNUSED" for a type other than kPointUnused. Such a type is shown as
    // its number, which keeps the two apart when the text is read back.
    if (name == " UNUSED" && t != kPointUnused) return str(t);
    // The names begin with a blank, which is cut off here; setPointType steps over it in the same
    // way with + 1.
    return name.substr(1);
}

std::string setPointType(PointRecord& p, const std::string& value) {
    for (uint8_t t : {kPointUnused, kPointDigital, kPointWatchdog, kPointAnalog, kPointTotalizer,
                      kPointInterval, kPointOnOffOut, kPointTimerOut})
        if (value == PointTypeName(t) + 1) {
            p.pointType = t;
            return {};
        }
    // A number from 0 to 255 is the second choice. setRange has already stored it when it returns
    // an empty reason, so only the message is left to choose.
    return setRange(p.pointType, value, 0, 255).empty() ? std::string()
                                                        : "must be one of UNUSED, DIGITAL, WATCHDOG, ANALOG, "
                                                          "TOTALIZER, INTERVAL, ON/OFF OUT, TIMER OUT";
}

std::string setPort(PointRecord& p, const std::string& value) {
    // Clears the port and the direction but not the point type, which has a field of its own.
    if (value == "UNUSED") {
        p.port = 0;
        p.isOutput = 0;
        return {};
    }
    // Exactly five characters, so "I/P 12" does not pass as port 1. "O/P 3" gives isOutput 1 and
    // port 2, as ports are stored from 0.
    if (value.size() == 5 && (value.rfind("I/P ", 0) == 0 || value.rfind("O/P ", 0) == 0) &&
        value[4] >= '1' && value[4] <= '8') {
        p.isOutput = value[0] == 'O' ? 1 : 0;
        p.port = uint16_t(value[4] - '1');
        return {};
    }
    // The stored pair of a record made elsewhere, "isOutput:port".
    std::size_t colon = value.find(':');
    // Both halves are read into local variables first, so a bad port after a good direction leaves
    // the record unchanged. "2:9" gives isOutput 2 and port 9, the reverse of portText.
    if (colon != std::string::npos) {
        uint8_t o = 0;
        uint16_t n = 0;
        if (setRange(o, value.substr(0, colon), 0, 255).empty() &&
            setRange(n, value.substr(colon + 1), 0, 65535).empty()) {
            p.isOutput = o;
            p.port = n;
            return {};
        }
    }
    return "must be I/P 1 to I/P 8, O/P 1 to O/P 8 or UNUSED";
}

// The point's group as the dialogs number it (1 to 6), 0 for none; several bits as a list.
std::string groupText(uint8_t mask) {
    // An empty mask needs its own text, because bitList would return an empty string for it.
    return mask == 0 ? "0" : bitList(mask);
}

std::string setGroup(PointRecord& p, const std::string& value) {
    // setBitList refuses 0, so the text for no group is handled before it. Numbers up to 8 are
    // accepted there, which lets a mask with bits above group 6 come back unchanged.
    if (value == "0") {
        p.groupMask = 0;
        return {};
    }
    return setBitList(p.groupMask, value);
}

// N is taken from the array, so the bound always matches the table. A code beyond it is shown as
// its number.
template <int N>
std::string unitCodeText(uint8_t code, const char* const (&texts)[N]) {
    return code < N ? texts[code] : str(code);
}

std::string unitNameText(uint8_t code) {
    // The range is tested first because the code is then used to look up a position.
    if (code >= kUnitNames) return str(code);
    return kUnitNameTexts[UnitPositionOfCode(code)];
}

std::string setUnitName(uint8_t& out, const std::string& v) {
    for (int pos = 0; pos < kUnitNames; ++pos)
        if (v == kUnitNameTexts[pos]) {
            // The texts are listed in an order of their own, so the position found is translated
            // into the stored code. unitNameText goes the other way with UnitPositionOfCode.
            out = kUnitCodeOfPosition[pos];
            return {};
        }
    // setRange stores the number itself; the names are tried first and this covers codes that have
    // none.
    if (setRange(out, v, 0, 255).empty()) return {};
    return "must be one of the spoken units (NONE, AMPS, ...)";
}

template <int N>
std::string setUnitCode(uint8_t& out, const std::string& v, const char* const (&texts)[N]) {
    // Here the position is the stored code, unlike in setUnitName. If two texts were equal, the
    // first would win.
    for (int i = 0; i < N; ++i)
        if (v == texts[i]) {
            out = uint8_t(i);
            return {};
        }
    if (setRange(out, v, 0, 255).empty()) return {};
    // Names the first two texts as samples, so a table passed in needs at least two entries.
    return std::string("must be one of ") + texts[0] + ", " + texts[1] + ", ...";
}

// The analog texts of a record, as the calibration dialog shows them (binary values in volts).
AnalogBuffer analogTexts(const PointRecord& p) {
    // The work is done on a local buffer, so the record stays as it is. Each getter for a
    // calibrated value calls this again and takes one member of the result.
    AnalogBuffer b;
    LoadAnalogBuffer(b, p);
    AnalogRoutines r(b);
    r.AlarmtoCalib();
    r.FindPercent();
    return b;
}

// A stored 16-bit value of a point that is not analog. The range follows the sign of the member's
// type, -32768 to 32767 or 0 to 65535, and the text is read into a plain variable before the
// member is assigned. The keys differ from the calibrated ones, so both views of a member can
// stand in the same table.
#define RAW16(NAME, KEY)                                                                              \
    Field {                                                                                           \
        KEY, Kind::Int, "", false, [](const Database& d, int i) { return str(d.alm[i].NAME.get()); }, \
            [](ImportContext& c, int i, const std::string& v) {                                       \
                long lo = std::is_signed_v<decltype(c.db.alm[i].NAME.get())> ? -32768 : 0;            \
                long hi = lo ? 32767 : 65535;                                                         \
                decltype(c.db.alm[i].NAME.get()) x = 0;                                               \
                std::string m = setRange(x, v, lo, hi);                                               \
                if (m.empty()) c.db.alm[i].NAME = x;                                                  \
                return m;                                                                             \
            },                                                                                        \
            notAnalog                                                                                 \
    }

// A calibration text of an analog point. The setter leaves the record alone: it keeps the text in
// c.calibration, marks that entry as touched and reports success, so a bad text is not refused at
// this stage. GET is the getter's body in braces. Braces do not protect commas in a macro
// argument, so a comma in GET has to be inside parentheses.
#define CALIB(MEMBER, KEY, UNIT, GET)                                                  \
    Field {                                                                            \
        KEY, Kind::Number, UNIT, true, [](const Database&d, int i) -> std::string GET, \
            [](ImportContext&c, int i, const std::string&v) {                          \
                c.calibration[std::size_t(i)].touched = true;                          \
                c.calibration[std::size_t(i)].MEMBER = v;                              \
                return std::string();                                                  \
            },                                                                         \
            isAnalog                                                                   \
    }

const std::vector<Field>& pointFields() {
    // The calibrated entries and the raw ones further down read the same members; isAnalog and
    // notAnalog as conditions keep them apart.
    static const std::vector<Field> f = {
        {"name", Kind::String, "", true, [](const Database& d, int i) { return NameText(d.alm[i].name); },
         [](ImportContext& c, int i, const std::string& v) { return setName(pt(c, i).name, v); }},
        {"port", Kind::String, "", true, [](const Database& d, int i) { return portText(d.alm[i]); },
         [](ImportContext& c, int i, const std::string& v) { return setPort(pt(c, i), v); }, nullptr,
         "The point's port must be I/P 1 to I/P 8, O/P 1 to O/P 8 or UNUSED"},
        {"type", Kind::String, "", true,
         [](const Database& d, int i) { return pointTypeText(d.alm[i].pointType); },
         [](ImportContext& c, int i, const std::string& v) { return setPointType(pt(c, i), v); }, nullptr,
         "A point's type is the type of the hardware of its port"},
        {"enabled", Kind::Bool, "", true,
         [](const Database& d, int i) { return boolText(d.alm[i].disabled == 0); },
         [](ImportContext& c, int i, const std::string& v) -> std::string {
             // The record stores the opposite, `disabled`, so the flag is read into a local byte
             // and turned round before it is stored.
             uint8_t b = 0;
             if (auto m = setFlag(b, v); !m.empty()) return m;
             pt(c, i).disabled = b ? 0 : 1;
             return {};
         }},
        {"alarmState", Kind::String, "", true,
         [](const Database& d, int i) -> std::string {
             // Two values have names and the rest are shown as numbers, which the setter accepts
             // as well, so an unusual byte survives being written out and read in.
             const uint8_t l = d.alm[i].latched;
             return l == 0 ? "When Active" : l == 1 ? "Latched" : str(l);
         },
         [](ImportContext& c, int i, const std::string& v) -> std::string {
             if (v == "When Active")
                 pt(c, i).latched = 0;
             else if (v == "Latched")
                 pt(c, i).latched = 1;
             else if (!setRange(pt(c, i).latched, v, 0, 255).empty())
                 return "must be When Active or Latched";
             return {};
         }},
        {"group", Kind::String, "", true,
         [](const Database& d, int i) { return groupText(d.alm[i].groupMask); },
         [](ImportContext& c, int i, const std::string& v) { return setGroup(pt(c, i), v); }, nullptr,
         "A point's group must be one of 1 to 6"},
        // The DTMF tag, the ON code of an output, the clear code of a totalizer.
        {"code", Kind::String, "", true, [](const Database& d, int i) { return CodeText(d.alm[i].code); },
         [](ImportContext& c, int i, const std::string& v) { return setCode(pt(c, i).code, v, "DTMF"); }},
        {"offCode", Kind::String, "", true,
         [](const Database& d, int i) { return CodeText(d.alm[i].offCode); },
         [](ImportContext& c, int i, const std::string& v) {
             return setCode(pt(c, i).offCode, v, "DTMF OFF");
         }},
        {"unitPrefix", Kind::String, "", true,
         [](const Database& d, int i) { return unitCodeText(d.alm[i].unitPrefix, kUnitPrefixTexts); },
         [](ImportContext& c, int i, const std::string& v) {
             return setUnitCode(pt(c, i).unitPrefix, v, kUnitPrefixTexts);
         }},
        {"unit", Kind::String, "", true,
         [](const Database& d, int i) { return unitNameText(d.alm[i].unitName); },
         [](ImportContext& c, int i, const std::string& v) { return setUnitName(pt(c, i).unitName, v); }},
        {"unitSuffix", Kind::String, "", true,
         [](const Database& d, int i) { return unitCodeText(d.alm[i].unitSuffix, kUnitSuffixTexts); },
         [](ImportContext& c, int i, const std::string& v) {
             return setUnitCode(pt(c, i).unitSuffix, v, kUnitSuffixTexts);
         }},
        CALIB(binaryMin, "binaryMin", "V", { return VoltsText(d.alm[i].binaryMin); }),
        CALIB(binaryMax, "binaryMax", "V", { return VoltsText(d.alm[i].binaryMax); }),
        CALIB(decimalMin, "decimalMin", "", { return analogTexts(d.alm[i]).decimalMinText; }),
        CALIB(decimalMax, "decimalMax", "", { return analogTexts(d.alm[i]).decimalMaxText; }),
        CALIB(lowSetpoint, "lowSetpoint", "", { return analogTexts(d.alm[i]).lowSetpointText; }),
        CALIB(highSetpoint, "highSetpoint", "", { return analogTexts(d.alm[i]).highSetpointText; }),
        CALIB(hysteresis, "hysteresis", "%", { return str(analogTexts(d.alm[i]).hysteresis); }),
        // A totalizer's display format (0 "XXXXX." to 4 "X.YYYY"); what other points hold.
        {"decimalPlace", Kind::Int, "", true,
         [](const Database& d, int i) { return str(d.alm[i].decimalPlace); },
         [](ImportContext& c, int i, const std::string& v) {
             return setRange(pt(c, i).decimalPlace, v, 0, 255);
         },
         notAnalog},
        RAW16(lowAlarmCounts, "lowAlarmCounts"),
        RAW16(highAlarmCounts, "highAlarmCounts"),
        RAW16(lowResetCounts, "lowResetCounts"),
        RAW16(highResetCounts, "highResetCounts"),
        RAW16(binaryMin, "binaryMinCounts"),
        RAW16(binaryMax, "binaryMaxCounts"),
        RAW16(decimalMin, "decimalMinScaled"),
        RAW16(decimalMax, "decimalMaxScaled"),
        RAW16(lowSetpoint, "lowSetpointScaled"),
        RAW16(highSetpoint, "highSetpointScaled"),
        {"scaleFactor", Kind::Int, "", false,
         [](const Database& d, int i) { return str(long(d.alm[i].scale.get())); },
         [](ImportContext& c, int i, const std::string& v) {
             // The limit 0xFFFFFF is the largest value of three bytes, 16777215. The text goes
             // into a 32-bit variable first, and the record changes only when it was accepted.
             uint32_t x = 0;
             std::string m = setRange(x, v, 0, 0xFFFFFF);
             if (m.empty()) pt(c, i).scale = x;
             return m;
         },
         notAnalog},
        // Recomputed by the points window from the groups; kept as the file has them.
        {"specialFunction", Kind::Int, "", false,
         [](const Database& d, int i) { return str(d.alm[i].specialFunction); },
         [](ImportContext& c, int i, const std::string& v) {
             return setRange(pt(c, i).specialFunction, v, 0, 255);
         }},
        {"specialGroups", Kind::Int, "", false,
         [](const Database& d, int i) { return str(d.alm[i].specialGroups); },
         [](ImportContext& c, int i, const std::string& v) {
             return setRange(pt(c, i).specialGroups, v, 0, 255);
         }},
        {"reservedBytes33", Kind::String, "", false,
         [](const Database& d, int i) { return HexBytes(d.alm[i].reserved33, 8); },
         [](ImportContext& c, int i, const std::string& v) {
             // The length has to match the array, because SetHexBytes clears that many bytes
             // before it fills them; too large a number would overwrite the members behind it.
             return SetHexBytes(pt(c, i).reserved33, 8, v);
         }},
        {"reservedBytes43", Kind::String, "", false,
         [](const Database& d, int i) { return HexBytes(d.alm[i].reserved43, 3); },
         [](ImportContext& c, int i, const std::string& v) {
             return SetHexBytes(pt(c, i).reserved43, 3, v);
         }},
        {"reservedByte71", Kind::Int, "", false,
         [](const Database& d, int i) { return str(d.alm[i].reserved71); },
         [](ImportContext& c, int i, const std::string& v) {
             return setRange(pt(c, i).reserved71, v, 0, 255);
         }},
    };
    return f;
}

// ---- groups ----------------------------------------------------------------------------------

GroupRecord& gr(ImportContext& c, int i) {
    return c.db.group[i];
}

// MAX is the limit the setter applies, while RULE is only carried along in the entry. shortCycles,
// for example, takes 200 here although its rule says 0 to 9.
#define GROUP_INT(NAME, KEY, UNIT, MAX, RULE)                                                      \
    Field {                                                                                        \
        KEY, Kind::Int, UNIT, true, [](const Database& d, int i) { return str(d.group[i].NAME); }, \
            [](ImportContext& c, int i, const std::string& v) {                                    \
                return setRange(gr(c, i).NAME, v, 0, MAX);                                         \
            },                                                                                     \
            nullptr, RULE                                                                          \
    }
// Any nonzero byte is shown as true, but setFlag stores exactly 1, so another nonzero value does
// not survive being read back.
#define GROUP_BOOL(NAME, KEY)                                                                               \
    Field {                                                                                                 \
        KEY, Kind::Bool, "", true, [](const Database& d, int i) { return boolText(d.group[i].NAME != 0); }, \
            [](ImportContext& c, int i, const std::string& v) { return setFlag(gr(c, i).NAME, v); }         \
    }
// N counts shifts from 0 and the key from 1. A stored 2 is shown as "C"; a number that names no
// directory is shown in digits, and the setter takes digits up to 255 as well, so such a value is
// kept.
#define GROUP_SHIFT(N, KEY)                                                       \
    Field {                                                                       \
        KEY, Kind::String, "", true,                                              \
            [](const Database& d, int i) {                                        \
                const int s = d.group[i].shiftDir[N];                             \
                return s < kDirectories ? std::string(1, char('A' + s)) : str(s); \
            },                                                                    \
            [](ImportContext& c, int i, const std::string& v) -> std::string {    \
                if (v.size() == 1 && v[0] >= 'A' && v[0] < 'A' + kDirectories) {  \
                    gr(c, i).shiftDir[N] = uint8_t(v[0] - 'A');                   \
                    return {};                                                    \
                }                                                                 \
                if (setRange(gr(c, i).shiftDir[N], v, 0, 255).empty()) return {}; \
                return "must be a directory A to F";                              \
            },                                                                    \
            nullptr, "A shift's directory must be A to F"                         \
    }

const std::vector<Field>& groupFields() {
    // The order of the entries is the order in which users of the table meet them; each setter
    // here writes to its own member, so none depends on an earlier one.
    static const std::vector<Field> f = {
        {"name", Kind::String, "", true, [](const Database& d, int i) { return NameText(d.group[i].name); },
         [](ImportContext& c, int i, const std::string& v) { return setName(gr(c, i).name, v); }},
        GROUP_BOOL(enabled, "enabled"),
        {"ackCode", Kind::String, "", true,
         [](const Database& d, int i) { return CodeText(d.group[i].ackCode); },
         [](ImportContext& c, int i, const std::string& v) { return setCode(gr(c, i).ackCode, v, "Ack"); }},
        {"interrogateCode", Kind::String, "", true,
         [](const Database& d, int i) { return CodeText(d.group[i].interrogateCode); },
         [](ImportContext& c, int i, const std::string& v) {
             return setCode(gr(c, i).interrogateCode, v, "Interrogate");
         }},
        GROUP_INT(shortCycles, "shortCycles", "", 255, "Short Cycles must be 0 to 9"),
        GROUP_INT(shortTimer, "shortTimer", "min", 100000, nullptr),
        GROUP_INT(longTimer, "longTimer", "min", 100000, nullptr),
        GROUP_SHIFT(0, "shift1"),
        GROUP_SHIFT(1, "shift2"),
        GROUP_SHIFT(2, "shift3"),
        GROUP_SHIFT(3, "shift4"),
        GROUP_BOOL(autoAck, "autoAck"),
        GROUP_BOOL(ackRequest, "ackRequest"),
        GROUP_INT(alarmOutput, "alarmOutput", "", 255, "An output must be 0 (none) to 8"),
        GROUP_INT(newAlarmOutput, "newAlarmOutput", "", 255, "An output must be 0 (none) to 8"),
        GROUP_INT(ackOutput, "ackOutput", "", 255, "An output must be 0 (none) to 8"),
        GROUP_INT(localAckInput, "localAckInput", "", 255,
                  "The local acknowledge input must be 0 (none) or a digital input 1 to 8"),
        {"reservedBytes", Kind::String, "", false,
         [](const Database& d, int i) { return HexBytes(d.group[i].reserved, 18); },
         [](ImportContext& c, int i, const std::string& v) { return SetHexBytes(gr(c, i).reserved, 18, v); }},
    };
    return f;
}

// ---- general ---------------------------------------------------------------------------------

#define GEN_HEX(NAME, KEY)                                                                              \
    Field {                                                                                             \
        KEY, Kind::String, "", false,                                                                   \
            [](const Database& d, int) {                                                                \
                return HexBytes(reinterpret_cast<const uint8_t*>(d.gen.NAME), sizeof d.gen.NAME);       \
            },                                                                                          \
            [](ImportContext& c, int, const std::string& v) {                                           \
                return SetHexBytes(reinterpret_cast<uint8_t*>(c.db.gen.NAME), sizeof c.db.gen.NAME, v); \
            }                                                                                           \
    }
// The record index is left unnamed because there is a single general record. SHOWN is passed in
// since the reserved bytes use this macro too, with false and without a rule.
#define GEN_INT(NAME, KEY, SHOWN, RULE)                                                                     \
    Field {                                                                                                 \
        KEY, Kind::Int, "", SHOWN, [](const Database& d, int) { return str(d.gen.NAME); },                  \
            [](ImportContext& c, int, const std::string& v) { return setRange(c.db.gen.NAME, v, 0, 255); }, \
            nullptr, RULE                                                                                   \
    }

const std::vector<Field>& generalFields() {
    static const std::vector<Field> f = {
        {"siteName", Kind::String, "", true, [](const Database& d, int) { return NameText(d.gen.siteName); },
         [](ImportContext& c, int, const std::string& v) { return setName(c.db.gen.siteName, v); }},
        {"accessCode", Kind::String, "", true,
         [](const Database& d, int) { return CodeText(d.gen.accessCode); },
         [](ImportContext& c, int, const std::string& v) {
             return setCode(c.db.gen.accessCode, v, "access");
         }},
        {"securityLevel", Kind::Int, "", true,
         [](const Database& d, int) { return str(d.gen.securityLevel + 1); },
         [](ImportContext& c, int, const std::string& v) -> std::string {
             // Read as long because the text runs from 1 to 256 and 256 does not fit in a byte.
             // The stored value is one less: "1" is stored as 0 and "256" as 255.
             long x = 0;
             if (auto m = setRange(x, v, 1, 256); !m.empty()) return m;
             c.db.gen.securityLevel = uint8_t(x - 1);
             return {};
         },
         nullptr, "The security level must be 1, 2 or 3"},
        // Rings before the unit answers; 0 never answers.
        GEN_INT(ringsBeforeAnswer, "ringsBeforeAnswer", true,
                "Rings before answer must be 1 to 9 (0: never)"),
        {"tempAckTime", Kind::Int, "min", true, [](const Database& d, int) { return str(d.gen.tempAckTime); },
         [](ImportContext& c, int, const std::string& v) {
             // Accepts any byte value; the short list of times in the rule text is not applied
             // here.
             return setRange(c.db.gen.tempAckTime, v, 0, 255);
         },
         nullptr, "The temporary acknowledge time must be 0, 30, 60, 120 or 240 minutes"},
        // The Directory Control code in Basic mode.
        {"shiftChangeCode", Kind::String, "", true,
         [](const Database& d, int) { return CodeText(d.gen.shiftChangeCode); },
         [](ImportContext& c, int, const std::string& v) {
             return setCode(c.db.gen.shiftChangeCode, v, "shift change");
         }},
        {"modemEnableCode", Kind::String, "", true,
         [](const Database& d, int) { return CodeText(d.gen.modemEnableCode); },
         [](ImportContext& c, int, const std::string& v) {
             return setCode(c.db.gen.modemEnableCode, v, "modem enable");
         }},
        {"callProgress", Kind::Bool, "", true,
         [](const Database& d, int) { return boolText(d.gen.callProgress == 1); },
         [](ImportContext& c, int, const std::string& v) { return setFlag(c.db.gen.callProgress, v); }},
        GEN_INT(ringOutput, "ringOutput", true, "An output must be 0 (none) to 8"),
        GEN_INT(modemCdOutput, "modemCdOutput", true, "An output must be 0 (none) to 8"),
        // Written by the programming dialog before every write to the unit.
        GEN_HEX(transferCode, "transferCodeBytes"),
        GEN_HEX(callSequence, "callSequenceBytes"),
        GEN_HEX(reserved18, "reservedBytes18"),
        GEN_INT(reserved2D, "reservedByte2D", false, nullptr),
        GEN_INT(reserved2F, "reservedByte2F", false, nullptr),
        GEN_HEX(reserved3A, "reservedBytes3A"),
        GEN_HEX(reserved3D, "reservedBytes3D"),
        GEN_HEX(reserved48, "reservedBytes48"),
        GEN_HEX(reserved70, "reservedBytes70"),
    };
    return f;
}

const std::vector<Field>& directoryFields() {
    // The commands are not in this table, as they go through DirectoryLines and SetDirectoryLines.
    // Only the bytes behind the stored commands are a field, and it must be set after the
    // commands.
    static const std::vector<Field> f = {
        {"rest", Kind::String, "", false, [](const Database& d, int i) { return DirectoryRest(d.dir[i]); },
         [](ImportContext& c, int i, const std::string& v) { return SetDirectoryRest(c.db.dir[i], v); }},
    };
    return f;
}

}  // namespace

const std::vector<Field>& FieldsOf(Record r) {
    switch (r) {
        case Record::Input:
            return inputFields();
        case Record::Output:
            return outputFields();
        case Record::Point:
            return pointFields();
        case Record::Group:
            return groupFields();
        case Record::General:
            return generalFields();
        // Directory leaves the switch so that there is a return on every path. A new kind of
        // record without a case would silently get the directory table.
        case Record::Directory:
            break;
    }
    return directoryFields();
}

// Has to agree with FieldsOf and the arrays in the database: an index below this count is what the
// getters and setters use without checking it.
int RecordCount(Record r) {
    switch (r) {
        case Record::Input:
            return kInputs;
        case Record::Output:
            return kOutputs;
        case Record::Point:
            return kPoints;
        case Record::Group:
            return kGroups;
        case Record::General:
            // There is one general record, and its getters and setters ignore the index.
            return 1;
        case Record::Directory:
            break;
    }
    return kDirectories;
}

// Zero bytes at the end are dropped first, so the bytes 12 00 0A 00 00 give "12000A" and a block
// of zeros gives an empty text. Zeros in the middle stay, since the position of a byte matters.
std::string HexBytes(const uint8_t* data, std::size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    while (size > 0 && data[size - 1] == 0) --size;
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

std::string SetHexBytes(uint8_t* data, std::size_t size, const std::string& hex) {
    // Whole bytes only, and no more than fit. Fewer are allowed, because HexBytes drops the zeros
    // at the end.
    if (hex.size() % 2 || hex.size() / 2 > size)
        return "must be at most " + str(long(size)) + " bytes as hex digits";
    // All characters are checked before anything is cleared, so a refused text leaves the old
    // bytes untouched.
    for (char c : hex)
        if (hexDigit(c) < 0) return "must be hex digits";
    // Clearing the whole block restores the zeros that HexBytes left out and removes old bytes
    // beyond a shorter text.
    std::memset(data, 0, size);
    // Two digits make a byte, the high one first: "1F" gives 1 * 16 + 15 = 31. hexDigit cannot
    // return -1 here after the check above.
    for (std::size_t i = 0; i < hex.size() / 2; ++i)
        data[i] = uint8_t(hexDigit(hex[2 * i]) * 16 + hexDigit(hex[2 * i + 1]));
    return {};
}

namespace {

// The length of the stored commands is also the index of the zero byte that ends them, which is
// where end marks are added and the rest begins.
std::size_t terminator(const DirectoryRecord& rec) {
    return StoredForm(rec).size();
}

}  // namespace

std::vector<std::vector<std::string>> DirectoryLines(const DirectoryRecord& rec) {
    std::vector<std::vector<std::string>> out;
    for (const DirLine& line : ReadDirectory(rec)) {
        std::vector<std::string> commands;
        for (const DirCommand& c : line) {
            // A letter without a name gives a null pointer and is shown in brackets, such as
            // "[Z]". Known names start with a blank that is removed here and put back by
            // ParseDirectoryCommand.
            const char* name = CommandName(c.letter);
            std::string shown = name ? std::string(name).substr(1) : "[" + std::string(1, c.letter) + "]";
            // The value follows after one blank, and a command without a value gets no blank at
            // the end.
            if (!c.value.empty()) shown += " " + c.value;
            commands.push_back(shown);
        }
        out.push_back(commands);
    }
    return out;
}

std::string ParseDirectoryCommand(const std::string& c, DirCommand& out) {
    // For "[DIAL] 5551234" the bracket is found at 5, so the name is "[DIAL]" and the value starts
    // behind it.
    const std::size_t close = c.find(']');
    if (c.empty() || c[0] != '[' || close == std::string::npos)
        return "\"" + c + "\" is not a command such as \"[DIAL] 5551234\"";
    const std::string name = c.substr(0, close + 1);
    // The blank in front matches the form in which the command names are kept.
    char letter = ShrinkCommand(" " + name);
    // The second form is one command letter in brackets, which is how DirectoryLines shows a
    // letter without a name. The size test comes before name[1] is used as a letter.
    if (letter == 0 && name.size() == 3 && IsCommandLetter(name[1])) letter = name[1];
    if (letter == 0) return "\"" + name + "\" is not a directory command";
    std::string value = c.substr(close + 1);
    // Takes away only the one blank that DirectoryLines adds; further blanks belong to the value.
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    out = {letter, value};
    return {};
}

std::string SetDirectoryLines(DirectoryRecord& rec, const std::vector<std::vector<std::string>>& lines) {
    std::vector<DirLine> table;
    for (const auto& line : lines) {
        DirLine l;
        for (const std::string& c : line) {
            // The whole table is parsed before the record is written, so a command that cannot be
            // read leaves the directory as it was.
            DirCommand command;
            if (auto m = ParseDirectoryCommand(c, command); !m.empty()) return m;
            l.push_back(command);
        }
        table.push_back(l);
    }
    // Empty lines at the end are the end mark the Basic wizard writes ("&&"); the writer
    // leaves empty lines out, so they are put back after it.
    std::size_t marks = 0;
    while (marks < table.size() && table[table.size() - 1 - marks].empty()) ++marks;
    // When every line is empty there are no commands for end marks to follow, so the result is
    // simply an empty directory. Otherwise a Dial line and two empty lines give marks = 2.
    if (marks == table.size()) marks = 0;
    if (!WriteDirectory(rec, table)) return "This directory is too long to be stored";
    std::size_t t = terminator(rec);
    // t + marks is where the final zero will stand, so it must still be inside the array. With two
    // marks, t may be at most the size less 3.
    if (t + marks >= sizeof rec.data) return "This directory is too long to be stored";
    for (; marks > 0; --marks) {
        // Each mark replaces the zero and a new zero follows it, so the text is terminated after
        // every step. With t = 10 and two marks, '&' goes to 10 and 11 and the zero ends up at 12.
        rec.data[t++] = '&';
        rec.data[t] = 0;
    }
    return {};
}

std::string DirectoryRest(const DirectoryRecord& rec) {
    const std::size_t t = terminator(rec);
    // When the zero is the last byte of the array, nothing lies behind it. The test also keeps the
    // size in the next line from wrapping below zero.
    if (t + 1 >= sizeof rec.data) return {};
    return HexBytes(reinterpret_cast<const uint8_t*>(rec.data) + t + 1, sizeof rec.data - t - 1);
}

// Run this after SetDirectoryLines: the place to write is found from the commands now stored, and
// other commands would move it.
std::string SetDirectoryRest(DirectoryRecord& rec, const std::string& hex) {
    const std::size_t t = terminator(rec);
    // An empty text is fine when no room is left, since DirectoryRest returns just that for a full
    // record; real bytes would have nowhere to go.
    if (t + 1 >= sizeof rec.data)
        return hex.empty() ? std::string() : "the directory leaves no bytes after it";
    return SetHexBytes(reinterpret_cast<uint8_t*>(rec.data) + t + 1, sizeof rec.data - t - 1, hex);
}

}  // namespace mt6::text
