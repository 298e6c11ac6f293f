/*
 * Edits the input and output slots on copies, one slot at a time. beginEdit takes the selected
 * slot out, dialogKind picks the dialog for its type, HardwareDialog changes it, and endEdit puts
 * it back and answers whether a type change calls for another dialog. A type change also clears
 * points and group fields in the database at once, so beforeDialog and afterDialog, called around
 * each dialog, record what it altered. Closing the window either writes all copies to the database
 * or drops them and puts the recorded points and fields back.
 */
#include "editors/hardware/hardware_editor.h"

#include <bit>
#include <cstring>

#include "database/encodings.h"
#include "database/point_types.h"
#include "database/time_count.h"

namespace mt6 {

namespace {

constexpr int64_t kOne = 100000000;  // 1 in readNumber units

// A typed number, exactly: its value times 10^8. Read as far as it is a number (sign, digits,
// one point), so "12abc" is 12 and "abc" is 0; the edit boxes hold at most 8 characters.
int64_t readNumber(const std::string& text) {
    std::size_t i = 0;
    // The cut to 8 characters also keeps the sums in range: 99999999 times 10^8 is about 10^16,
    // well inside 64 bits, and at most 7 decimals can follow a point, so `scale` does not fall to
    // 0.
    const std::string t = text.substr(0, 8);
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    bool negative = false;
    // A plus sign is stepped over as well; only the minus is remembered.
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    int64_t whole = 0, fraction = 0, scale = kOne;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') whole = whole * 10 + (t[i++] - '0');
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            // The scale shrinks before the digit is added, so the first decimal counts tenths. For
            // ".025" the digits add 0, 2000000 and 500000, giving 2500000, which is exactly
            // kMinSeconds.
            scale /= 10;
            fraction += (t[i++] - '0') * scale;
        }
    }
    const int64_t v = whole * kOne + fraction;
    return negative ? -v : v;
}

// Limits in the units of readNumber, so that comparing typed values with them involves no
// rounding.
constexpr int64_t kMinSeconds = kOne / TimeCount::kStepsPerSecond;  // 0.025 s
constexpr int64_t kMaxSeconds = TimeCount::kMaxWholeSeconds * kOne;  // 1638 s
constexpr int64_t kMaxMinutes = TimeCount::kMaxMinutes * kOne;

// The words of a time's messages.
struct TimeWords {
    const char* timer;     // "Debounce timer", "Watchdog timer", "Timer"
    const char* interval;  // "debounce interval", ...
};

TimeWords wordsOf(TimeKind k) {
    switch (k) {
    case TimeKind::Debounce: return {"Debounce timer", "debounce interval"};
    case TimeKind::Watchdog: return {"Watchdog timer", "watchdog interval"};
    // Leaves the switch so that the return after it serves outputs and any other value alike.
    case TimeKind::Output: break;
    }
    return {"Timer", "timer interval"};
}

// 0-3 the input types, 4 analog.
int inputTypeOf(uint8_t kind) { return SlotKind{kind}.listed(); }

bool isDigitalKind(uint8_t kind) { return SlotKind{kind}.plainType() == InputDigital; }

// The edge choice of watchdog and totalizer inputs: 0 low to high, 1 high to low, 2 both.
int edgeOf(uint8_t kind) {
    // Tested first, because the polarity bit may still be set from an earlier choice and means
    // nothing while both edges count.
    if (kind & kInputBothEdgesBit) return 2;
    return (kind & kInputPolarityBit) ? 0 : 1;
}

// Shows the count as stored, so a 0 in minutes reads "0" in the lists although the dialog shows 1
// through ShowTime.
std::string timeText(uint16_t count, bool minutes) {
    return minutes ? std::to_string(count) : ExtractSeconds(count);
}

// A text that is already too wide is returned whole, so the columns after it move right and no
// digit is lost.
std::string rightAligned(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Needs all the copies and not just its own slot, because a totalizer's reset inputs are recorded
// in the slots of those inputs.
TextLine inputLine(const std::array<HardwareSlot, kSlots>& copies, int i) {
    const HardwareSlot& s = copies[std::size_t(i)];
    TextLine line("  " + std::to_string(i + 1) + "  ");
    const int type = inputTypeOf(s.kind);
    // Each name is padded to 10 characters, which both aligns the debounce column and fits the
    // fixed length of the colour span below.
    static const char* const names[] = {"DIGITAL   ", "WATCHDOG  ", "INTERVAL  ", "TOTALIZER ", "ANALOG    "};
    const int typeStart = int(line.text.size());
    line.text += names[type];
    line.spans.push_back({typeStart, 10, kListTypeColour});
    // An analog input shows no debounce, polarity or timer, so its line ends here.
    if (type == kAnalogListed) return line;

    line.text += rightAligned(timeText(s.debounce, s.flags & kFlagDebounceMinutes), 8);
    line.text += (s.flags & kFlagDebounceMinutes) ? " min " : " sec ";
    // One bit with two readings: for digital and interval inputs it means normally low, for
    // watchdog and totalizer inputs the low to high edge.
    const bool low = s.kind & kInputPolarityBit;
    const bool both = s.kind & kInputBothEdgesBit;
    switch (type) {
    case InputDigital:
        line.text += low ? "Normally Low Input" : "Normally High Input";
        // Bit t stands for the totalizer on input t + 1, so a mask of 5 names inputs 1 and 3 and
        // takes the plural wording.
        if (s.resetMask) {
            line.text += std::popcount(s.resetMask) == 1 ? ", Resets totalizer " : ", Resets totalizers ";
            line.text += NumberList(s.resetMask, kInputs);
        }
        break;
    case InputWatchdog:
        line.text += both ? "Restart: Both changes, "
                          : (low ? "Restart: Low to High changes, " : "Restart: High to Low changes, ");
        line.text += "Watchdog timer: " + timeText(s.timer, s.flags & kFlagTimerMinutes);
        line.text += (s.flags & kFlagTimerMinutes) ? " min " : " sec ";
        break;
    case InputInterval:
        line.text += low ? "Normally Low Input, " : "Normally High Input, ";
        line.text += std::string("Timer resolution: ") + ((s.flags & kFlagIntervalMinutes) ? "minutes" : "seconds");
        break;
    case InputTotalizer:
        line.text += both ? "Count: Both changes" : (low ? "Count: Low to High changes" : "Count: High to Low changes");
        // The link is stored only on the digital side, so it is searched for backwards. For the
        // totalizer on input 3 the bit is 4, and a digital input 5 with that bit set adds ", Reset
        // by I/P 5". The type is tested too, so a mask on a slot of another type is ignored.
        for (int j = 0; j < kInputs; ++j) {
            const HardwareSlot& other = copies[std::size_t(j)];
            if (isDigitalKind(other.kind) && (other.resetMask & (1u << i)))
                line.text += ", Reset by I/P " + std::to_string(j + 1);
        }
        break;
    default:
        break;
    }
    return line;
}

TextLine outputLine(const Database& db, const std::array<HardwareSlot, kSlots>& copies, int i) {
    // `i` counts outputs from 0, and their slots lie after those of the inputs.
    const HardwareSlot& s = copies[std::size_t(kInputs + i)];
    TextLine line("  " + std::to_string(i + 1) + "  ");
    const int typeStart = int(line.text.size());
    if (s.kind & 1) {
        line.text += "TIMED       ";
        line.spans.push_back({typeStart, 5, kListTypeColour});
        line.text += "Interval: " + timeText(s.timer, s.flags & kFlagTimerMinutes);
        line.text += (s.flags & kFlagTimerMinutes) ? " min " : " sec ";
    } else {
        line.text += "ON/OFF     ";
        line.spans.push_back({typeStart, 6, kListTypeColour});
    }
    // Groups and the general record store outputs from 1, so the number compared is one above the
    // index.
    const int n = i + 1;
    std::vector<std::string> notes;
    // An empty mask means no group uses the output that way, and then no note is made.
    auto groupNote = [&](const char* what, uint8_t mask) {
        if (mask) notes.push_back(what + GroupsText(mask));
    };
    groupNote("Ack Output: ", GroupsWhere(db, [](const GroupRecord& g) { return g.ackOutput; }, n));
    groupNote("New Alarm Output: ", GroupsWhere(db, [](const GroupRecord& g) { return g.newAlarmOutput; }, n));
    groupNote("Alarm Output: ", GroupsWhere(db, [](const GroupRecord& g) { return g.alarmOutput; }, n));
    if (db.gen.ringOutput == n) notes.push_back("Ring Output ");
    if (db.gen.modemCdOutput == n) notes.push_back("Carrier Detect Output ");
    if (notes.empty()) return line;
    // The notes start at a fixed column.
    if (line.text.size() < 42) line.text.resize(42, ' ');
    const int noteStart = int(line.text.size());
    for (const auto& note : notes) {
        // Some notes carry their own trailing blank, so one is added only where the previous note
        // lacks it, and none before the first.
        if (!line.text.empty() && line.text.back() != ' ' && int(line.text.size()) > noteStart) line.text += ' ';
        line.text += note;
    }
    line.colourFrom(noteStart, kListNoteColour);
    return line;
}

}  // namespace

// ---- dialogs -------------------------------------------------------------------------------

std::string HardwareCaption(HardwareDialogKind kind, int index) {
    // Indexed by the dialog kind's value, so the order here must follow the enum. Timed at index 2
    // gives "OUTPUT  3 - TIMED".
    static const char* const suffix[] = {" - DIGITAL",  " - WATCHDOG", " - INTERVAL", " - TOTALIZER",
                                         " - ANALOG",   " - ON/OFF",   " - TIMED"};
    const bool output = kind == HardwareDialogKind::OnOff || kind == HardwareDialogKind::Timed;
    return std::string(output ? "OUTPUT  " : "INPUT  ") + std::to_string(index + 1) + suffix[int(kind)];
}

TimeField ShowTime(uint16_t count, bool minutes) {
    // A stored 0 is shown as 1 because storeTime refuses less than one minute, and an untouched
    // field would otherwise block OK.
    if (minutes) return {std::to_string(count == 0 ? 1 : count), 1, "1 min steps"};
    return {ExtractSeconds(count), 0, "25 msec steps"};
}

// extraAtStart_ is filled from `extra` before the dialog alters anything, and close uses it to
// undo the reset choices.
HardwareDialog::HardwareDialog(HardwareDialogKind kind, int index, HardwareSlot& edit, ExtraUse& extra,
                               Database& db)
    : kind_(kind), index_(index), edit_(edit), extra_(extra), extraAtStart_(extra), db_(db) {}

// Only turns the slot into form values and changes nothing. Fields that do not apply to the type
// are filled as well, and the dialog kind decides which ones close reads back.
HardwareForm HardwareDialog::load() const {
    HardwareForm f;
    f.kind = kind_;
    f.index = index_;
    f.caption = HardwareCaption(kind_, index_);
    f.debounce = ShowTime(edit_.debounce, edit_.flags & kFlagDebounceMinutes);
    f.timer = ShowTime(edit_.timer, edit_.flags & kFlagTimerMinutes);
    f.polarity = (edit_.kind & kInputPolarityBit) ? 1 : 0;
    f.edge = edgeOf(edit_.kind);
    f.scale = (edit_.flags & kFlagIntervalMinutes) ? 1 : 0;
    f.inputType = inputTypeOf(edit_.kind);

    if (kind_ == HardwareDialogKind::Total) {
        f.resetItems = {"NONE"};
        // Runs parallel to resetItems, with -1 for "NONE", because list positions skip inputs that
        // are not digital. With inputs 1 and 4 digital it holds -1, 0 and 3, so position 2 means
        // input 4.
        f.resetInputs = {-1};
        for (int j = 0; j < kInputs; ++j) {
            if (!isDigitalKind(extra_.kind[std::size_t(j)])) continue;
            f.resetItems.push_back("I/P " + std::to_string(j + 1));
            f.resetInputs.push_back(j);
            // If several digital inputs reset this totalizer, the last one found is shown; OK then
            // leaves only the chosen one.
            if (extra_.resetMask[std::size_t(j)] & (1u << index_)) f.resetChoice = int(f.resetItems.size()) - 1;
        }
    }

    const int n = index_ + 1;
    if (kind_ == HardwareDialogKind::OnOff) {
        f.note = "Set and Reset codes are entered in the Points section";
        // The first group using the output supplies the note, and within a group new alarm goes
        // before alarm and acknowledge. Any such use locks the type, since the group relies on it.
        for (int g = 0; g < kEditableGroups; ++g) {
            const GroupRecord& gr = db_.group[g];
            const char* use = gr.newAlarmOutput == n ? "Used for New Alarm out"
                              : gr.alarmOutput == n  ? "Used for Alarm out"
                              : gr.ackOutput == n    ? "Used for Acknowledge out"
                                                     : nullptr;
            if (use) {
                f.note = use;
                f.changeEnabled = false;
                break;
            }
        }
    } else if (kind_ == HardwareDialogKind::Timed) {
        bool ack = false;
        // Collected before the tests because acknowledge comes last among the uses: an output that
        // also rings shows the ring note.
        for (int g = 0; g < kEditableGroups; ++g) ack |= db_.group[g].ackOutput == n;
        if (db_.gen.ringOutput == n) {
            f.note = "Used for Ring Out";
            // Ringing locks the time as well as unit and type. Carrier detect leaves the time open
            // to change, and acknowledge locks the type alone.
            f.timerEnabled = f.unitsEnabled = f.changeEnabled = false;
        } else if (db_.gen.modemCdOutput == n) {
            f.note = "Used for Modem Enable/Carrier Detect Out";
            f.unitsEnabled = f.changeEnabled = false;
        } else if (ack) {
            f.note = "Used for Acknowledge out";
            f.changeEnabled = false;
        }
    }
    return f;
}

// Changes the unit but does not convert: 90 seconds become 90 minutes. The number is only fitted
// to the new unit's limits, with a warning when it had to be replaced.
void HardwareDialog::switchUnit(HardwareForm& f, TimeKind which, bool minutes, Prompter& p) const {
    TimeField& t = which == TimeKind::Debounce ? f.debounce : f.timer;
    const TimeWords w = wordsOf(which);
    const int64_t v = readNumber(t.text);
    t.unit = minutes ? 1 : 0;
    if (minutes) {
        t.steps = "1 min steps";
        // The division drops decimals, so 12.7 becomes 12, and 0.5 becomes 0 and is then replaced
        // by 2.
        const int64_t whole = v / kOne;
        t.text = std::to_string(whole);
        if (whole == 0) {
            t.text = "2";
            p.ask("Warning", std::string(w.timer) + " value cannot be less than 1 minute, it has been set to 2 minutes.",
                  Buttons::Ok, Icon::Exclamation);
        }
        return;
    }
    t.steps = "25 msec steps";
    if (v > kMaxSeconds) {
        t.text = "1638";
        p.ask("Warning", std::string(w.timer) + " is out of range, it has been set to maximum for seconds: 1638.",
              Buttons::Ok, Icon::Exclamation);
    } else if (v >= kMinSeconds) {
        // A whole number gets its decimals when it moves to seconds, so "5" becomes "5.000"; a
        // text that has a point is left as typed.
        if (t.text.find('.') == std::string::npos) t.text += ".000";
    } else {
        t.text = "0.025";
        p.ask("Warning", std::string(w.timer) + " cannot be less than 25 msec, it has been set to 25 msec.",
              Buttons::Ok, Icon::Exclamation);
    }
}

// Writes `count` and `minutes` only when it returns true; after a refusal both hold what the
// caller put there. The limits are tested before the narrowing to 16 bits, so the stored count
// cannot wrap.
bool HardwareDialog::storeTime(TimeField& t, TimeKind which, Prompter& p, uint16_t& count, bool& minutes) const {
    const std::string what = wordsOf(which).interval;
    const int64_t v = readNumber(t.text);
    auto refuse = [&](const std::string& text) {
        p.ask("Error", text, Buttons::Ok, Icon::Stop);
        return false;
    };
    if (t.unit == 1) {
        // One minute is accepted after the warning, unlike the two refusals that follow.
        if (v == kOne) {
            p.ask("Warning",
                  "Setting the " + what +
                      " to 1 minute with 1 minute resolution will result in a time between zero and 1 minute.  "
                      "Use the Seconds setting for short times.",
                  Buttons::Ok, Icon::Exclamation);
        } else if (v < kOne) {
            return refuse("The " + what + " cannot be less than 1 min.");
        } else if (v > kMaxMinutes) {
            return refuse("The " + what + " cannot be greater than 65535 min.");
        }
        // Whole minutes only: 2.9 is stored as 2.
        count = uint16_t(v / kOne);
        minutes = true;
        return true;
    }
    if (v < kMinSeconds) return refuse("The " + what + " cannot be less than .025 sec.");
    // At 40 steps a second the limit of 1638 seconds is 65520 steps, which still fits 16 bits.
    if (v > kMaxSeconds) return refuse("The " + what + " cannot be more than 1638 sec.");
    // Truncated to steps, computed on the exact decimal value.
    count = TimeCount::fromScaled(v, kOne);
    minutes = false;
    return true;
}

// Alters the database straight away but the slot only in the edit copy. It returns true when the
// type has changed, after which this dialog is finished and one for the new type takes over.
bool HardwareDialog::changeInputType(HardwareForm& f, int position, Session& s, Prompter& p) {
    const int own = inputTypeOf(edit_.kind);
    // Choosing the present type again, or a position outside the list, ends here without a
    // question.
    if (position == own || position < 0 || position > kAnalogListed) return false;
    if (p.ask("Warning", "Changing input type will delete existing settings - Continue?",
              Buttons::YesNoDefaultNo, Icon::Exclamation) != Answer::Yes) {
        // The list already shows the new choice, so a refusal has to set it back to the slot's own
        // type.
        f.inputType = own;
        return false;
    }
    ClearPoints(s.db, index_, false);
    // Assigned whole, so the polarity and edge bits of the old type do not carry over. Positions 0
    // to 3 are the type codes themselves; analog has a bit of its own.
    edit_.kind = position == kAnalogListed ? kInputAnalogBit : uint8_t(position);
    // Only a digital input can reset totalizers or serve as a local acknowledge, so only here are
    // there such links to report and cut.
    if (kind_ == HardwareDialogKind::Digital) {
        const uint8_t resets = extra_.resetMask[std::size_t(index_)];
        for (int t = 0; t < kInputs; ++t)
            if (resets & (1u << t))
                p.ask("Warning",
                      "The totalizer using input port " + std::to_string(t + 1) +
                          " will no longer be reset by this digital input",
                      Buttons::Ok, Icon::None);
        uint8_t groups = 0;
        for (int g = 0; g < kEditableGroups; ++g) {
            // The group field counts inputs from 1. Each group's bit is gathered while its field
            // is cleared, so that one message can name them all.
            if (s.db.group[g].localAckInput != index_ + 1) continue;
            s.db.group[g].localAckInput = 0;
            groups |= uint8_t(1u << g);
        }
        if (std::popcount(groups) == 1)
            p.ask("Warning",
                  GroupsText(groups) + " is using this input for local Acknowledge - this function will be deleted.",
                  Buttons::Ok, Icon::Exclamation);
        else if (groups)
            p.ask("Warning",
                  GroupsText(groups) + " are using this input for local Acknowledge - this function will be deleted.",
                  Buttons::Ok, Icon::Exclamation);
        extra_.resetMask[std::size_t(index_)] = 0;
    }
    // With the flag set below this is 10 minutes, and the debounce is 2 steps of 25 ms, 50 ms. The
    // flags are assigned and not added to, which also ends a debounce in minutes or an interval
    // resolution of minutes.
    edit_.timer = 10;
    edit_.debounce = 2;
    edit_.flags = kFlagTimerMinutes;
    edit_.resetMask = 0;
    // Tells close that the form still shows the old type and must not be stored.
    typeChanged_ = true;
    f.inputType = position;
    s.notify(SessionEvent::DataChanged);  // the points and groups changed at once
    return true;
}

bool HardwareDialog::changeOutputType(HardwareForm&, Session& s, Prompter& p) {
    if (p.ask("Warning", "Changing output type will delete existing settings - Continue?",
              Buttons::YesNoDefaultNo, Icon::Exclamation) != Answer::Yes)
        return false;
    // The points on the output go at once, in the database; the slot itself reaches it only when
    // the window is closed with OK.
    ClearPoints(s.db, kInputs + index_, true);
    // An output has just two types, so the kind of this dialog decides the new one: on/off becomes
    // timed, and timed becomes on/off.
    edit_.kind = (kind_ == HardwareDialogKind::OnOff) ? 1 : 0;
    edit_.timer = 10;
    edit_.debounce = 2;
    edit_.flags = kFlagTimerMinutes;
    edit_.resetMask = 0;
    typeChanged_ = true;
    s.notify(SessionEvent::DataChanged);
    return true;
}

CloseResult HardwareDialog::close(HardwareForm& f, CloseKind kind, Prompter& p) {
    if (kind != CloseKind::Ok) {
        // Cancel leaves the reset choices of a totalizer as they were too.
        if (!typeChanged_) extra_ = extraAtStart_;
        return CloseResult::Close();
    }
    if (typeChanged_) return CloseResult::Close();  // the new type's dialog follows

    // Everything is collected in a local slot, so a refusal midway leaves the edited one whole:
    // with a good debounce and a bad watchdog time, neither is stored.
    HardwareSlot out = edit_;
    auto storeDebounce = [&] {
        bool minutes = false;
        uint16_t count = 0;
        if (!storeTime(f.debounce, TimeKind::Debounce, p, count, minutes)) return false;
        out.debounce = count;
        // Changes only the debounce's own unit flag, as the timer's unit lives in the same byte.
        out.flags = uint8_t(minutes ? (out.flags | kFlagDebounceMinutes) : (out.flags & ~kFlagDebounceMinutes));
        return true;
    };
    auto storeTimer = [&](TimeKind which) {
        bool minutes = false;
        uint16_t count = 0;
        if (!storeTime(f.timer, which, p, count, minutes)) return false;
        out.timer = count;
        out.flags = uint8_t(minutes ? (out.flags | kFlagTimerMinutes) : (out.flags & ~kFlagTimerMinutes));
        return true;
    };
    auto setPolarity = [&] {
        out.kind = uint8_t(f.polarity == 1 ? (out.kind | kInputPolarityBit) : (out.kind & ~kInputPolarityBit));
    };
    auto setEdge = [&] {
        if (f.edge == 2) {
            // The polarity bit stays as it was, since edgeOf does not look at it while this bit is
            // set.
            out.kind |= kInputBothEdgesBit;
            return;
        }
        out.kind &= uint8_t(~kInputBothEdgesBit);
        out.kind = uint8_t(f.edge == 0 ? (out.kind | kInputPolarityBit) : (out.kind & ~kInputPolarityBit));
    };

    // Each type stores just the fields its dialog uses; the rest of the slot keeps its values. The
    // field named in a refusal is the one whose time failed.
    switch (kind_) {
    case HardwareDialogKind::Digital:
        if (!storeDebounce()) return CloseResult::Refuse(kDebounce);
        setPolarity();
        break;
    case HardwareDialogKind::Wdog:
        if (!storeDebounce()) return CloseResult::Refuse(kDebounce);
        if (!storeTimer(TimeKind::Watchdog)) return CloseResult::Refuse(kTimer);
        setEdge();
        break;
    case HardwareDialogKind::Interval:
        if (!storeDebounce()) return CloseResult::Refuse(kDebounce);
        setPolarity();
        out.flags = uint8_t(f.scale == 1 ? (out.flags | kFlagIntervalMinutes) : (out.flags & ~kFlagIntervalMinutes));
        break;
    case HardwareDialogKind::Total: {
        // The reset choice is taken before the debounce is checked.
        const uint8_t bit = uint8_t(1u << index_);
        // The bit is taken from every digital input first, so that at most the one chosen below
        // resets this totalizer and "NONE" leaves no input doing so.
        for (int j = 0; j < kInputs; ++j)
            if (isDigitalKind(extra_.kind[std::size_t(j)])) extra_.resetMask[std::size_t(j)] &= uint8_t(~bit);
        // A position outside the list counts as "NONE", and the lookup is not made.
        const int chosen = f.resetChoice >= 0 && f.resetChoice < int(f.resetInputs.size())
                               ? f.resetInputs[std::size_t(f.resetChoice)]
                               : -1;
        if (chosen >= 0) extra_.resetMask[std::size_t(chosen)] |= bit;
        if (!storeDebounce()) {
            extra_ = extraAtStart_;  // a refused OK stores nothing
            return CloseResult::Refuse(kDebounce);
        }
        setEdge();
        break;
    }
    case HardwareDialogKind::Analog:
    case HardwareDialogKind::OnOff:
        break;
    case HardwareDialogKind::Timed:
        if (!storeTimer(TimeKind::Output)) return CloseResult::Refuse(kTimer);
        break;
    }
    edit_ = out;
    return CloseResult::Close();
}

// ---- the window ----------------------------------------------------------------------------

void HardwareEditor::open(Session& s, Prompter& p) {
    if (HardwareCorrupt(s.db)) {
        p.ask("Error", "The hardware portion of the database is corrupt, it will now be cleared", Buttons::Ok,
              Icon::Stop);
        // All slots are cleared, outputs too, not just the one with the bad bit. This must precede
        // load, which copies the slots as they stand.
        std::memset(static_cast<void*>(s.db.hardware), 0, sizeof s.db.hardware);  // every byte zero
        s.notify(SessionEvent::DataChanged);
    }
    load(s.db);
}

void HardwareEditor::load(const Database& db) {
    // Both sides must have the same slots in the same layout, as the bytes are copied across. The
    // repairs then touch only the copies, so a repaired slot differs from the database and close
    // counts it as a change.
    std::memcpy(copies.data(), db.hardware, sizeof db.hardware);
    repairForDisplay();
}

bool HardwareCorrupt(const Database& db) {
    // One slot with the bit set, input or output, is enough to condemn the whole table.
    for (const auto& slot : db.hardware)
        if (slot.kind & kInputCorruptBit) return true;
    return false;
}

void HardwareEditor::repairForDisplay() {
    for (int i = 0; i < kInputs; ++i) {
        // Only the half that the window shows is repaired; the other half stays byte for byte as
        // loaded. kInputs serves as the count for both halves.
        if (outputs_) {
            HardwareSlot& o = copies[std::size_t(kInputs + i)];
            if (RepairOutputSlotType(o) == 1 && o.timer == 0) {
                // A timed output without a time gets 2400 steps, 60 seconds. The minutes flag must
                // go with it, or the same number would mean 2400 minutes.
                o.timer = 2400;
                o.flags &= uint8_t(~kFlagTimerMinutes);
            }
        } else {
            RepairInputSlotType(copies[std::size_t(i)]);
        }
    }
}

// Two heading rows come first, so slot i is on row i + 2.
std::vector<TextLine> HardwareEditor::lines(const Database& db) const {
    std::vector<TextLine> out;
    TextLine heading = TextLine::heading(outputs_ ? " O/P  TYPE     " : " I/P  TYPE       DEBOUNCE");
    heading.colourFrom(0, kListHeadingColour);
    out.push_back(heading);
    out.push_back(TextLine::heading(""));
    for (int i = 0; i < kInputs; ++i) out.push_back(outputs_ ? outputLine(db, copies, i) : inputLine(copies, i));
    return out;
}

// Gives the totalizer dialog the types and reset masks of all inputs to work on, since its choice
// is stored in another input's slot.
void HardwareEditor::fillExtra() {
    for (int j = 0; j < kInputs; ++j) {
        extra.kind[std::size_t(j)] = copies[std::size_t(j)].kind;
        extra.resetMask[std::size_t(j)] = copies[std::size_t(j)].resetMask;
    }
}

void HardwareEditor::beginEdit() {
    edit = copies[std::size_t(slot(selected))];
    // endEdit compares with this to tell what type the slot had when the dialog opened.
    before_ = edit;
    // Taken afresh for every dialog of the loop, so that a totalizer that was a digital input a
    // moment ago is not offered as its own reset input.
    if (!outputs_) fillExtra();
}

// Reads `edit` and not the stored copy, so after a type change the next call names the new type's
// dialog.
HardwareDialogKind HardwareEditor::dialogKind() const {
    if (outputs_) return (edit.kind & 1) ? HardwareDialogKind::Timed : HardwareDialogKind::OnOff;
    switch (inputTypeOf(edit.kind)) {
    case 1: return HardwareDialogKind::Wdog;
    case 2: return HardwareDialogKind::Interval;
    case 3: return HardwareDialogKind::Total;
    case kAnalogListed: return HardwareDialogKind::Analog;
    default: return HardwareDialogKind::Digital;
    }
}

// Called after each dialog, whether it changed anything or not. A true answer means that `edit` is
// already prepared for the next dialog of the same slot.
bool HardwareEditor::endEdit(bool typeChanged) {
    copies[std::size_t(slot(selected))] = edit;
    if (outputs_) return typeChanged;
    const int i = selected;
    const bool nowTotalizer = SlotKind{edit.kind}.totalizer();
    // Only a totalizer's dialog can change other inputs' reset masks, so only then are they copied
    // back. The slot's own entry is skipped because `extra` still has its older values, while
    // `edit` was stored just above.
    if (nowTotalizer) {
        for (int j = 0; j < kInputs; ++j) {
            if (j == i) continue;
            copies[std::size_t(j)].kind = extra.kind[std::size_t(j)];
            copies[std::size_t(j)].resetMask = extra.resetMask[std::size_t(j)];
        }
    }
    const bool wasTotalizer = SlotKind{before_.kind}.totalizer();
    // An input that no longer totals must not remain as a reset target. For input 3 the bit is 4,
    // so a mask of 5 becomes 1.
    if (typeChanged && wasTotalizer && !nowTotalizer)
        for (int j = 0; j < kInputs; ++j) copies[std::size_t(j)].resetMask &= uint8_t(~(1u << i));
    // Runs last, as it must read the copies with the masks already put right.
    if (typeChanged) beginEdit();
    return typeChanged;
}

// Takes the state that afterDialog compares with, so it must run before the dialog opens. Only
// points and local acknowledge inputs are held, the two things an input's type change clears
// outside the slots.
void HardwareEditor::beforeDialog(const Database& db) {
    std::memcpy(pointsSeen_.data(), db.alm, sizeof db.alm);
    for (int g = 0; g < kGroups; ++g) acksSeen_[std::size_t(g)] = db.group[g].localAckInput;
}

void HardwareEditor::afterDialog(const Database& db) {
    // Nothing else runs while a slot dialog is open: what differs, its type change did. The
    // first value seen is the one to put back.
    auto find = [&](bool group, int index) -> Cleared* {
        // Points and groups are both numbered from 0, so the index alone would confuse point 2
        // with group 2.
        for (auto& c : cleared_)
            if (c.group == group && c.index == index) return &c;
        return nullptr;
    };
    for (int i = 0; i < kPoints; ++i) {
        if (std::memcmp(&pointsSeen_[std::size_t(i)], &db.alm[i], sizeof(PointRecord)) == 0) continue;
        Cleared* c = find(false, i);
        if (!c) {
            // The pointer is used only within this round of the loop, since a later emplace_back
            // may move the entries.
            c = &cleared_.emplace_back();
            c->index = i;
            c->before = pointsSeen_[std::size_t(i)];
        }
        // Updated each time while `before` stays: a point that goes from A to B and later to C is
        // kept as A and C.
        c->after = db.alm[i];
    }
    for (int g = 0; g < kGroups; ++g) {
        if (acksSeen_[std::size_t(g)] == db.group[g].localAckInput) continue;
        Cleared* c = find(true, g);
        if (!c) {
            c = &cleared_.emplace_back();
            c->group = true;
            c->index = g;
            c->ackBefore = acksSeen_[std::size_t(g)];
        }
        c->ackAfter = db.group[g].localAckInput;
    }
    // Makes the present state the new starting point, so the next dialog is not charged with these
    // changes again.
    beforeDialog(db);
}

// Undoes a recorded change only where the database still holds what the type change left. Anything
// edited since is newer and is kept.
void HardwareEditor::putBackCleared(Session& s) const {
    bool any = false;
    for (auto it = cleared_.rbegin(); it != cleared_.rend(); ++it) {
        const Cleared& c = *it;
        if (c.group) {
            uint8_t& ack = s.db.group[c.index].localAckInput;
            if (ack != c.ackAfter) continue;  // set again since
            ack = c.ackBefore;
            any = true;
            continue;
        }
        PointRecord& now = s.db.alm[c.index];
        // The whole record is compared, so a change to any part of the point since then is enough
        // to leave it alone.
        if (std::memcmp(&now, &c.after, sizeof now) != 0) continue;
        // An output the general settings have claimed since keeps no points.
        const int output = c.before.isOutput ? c.before.port + 1 : 0;
        if (output && (output == s.db.gen.ringOutput || output == s.db.gen.modemCdOutput)) continue;
        now = c.before;
        any = true;
    }
    // One notice after the loop, and only if something was really restored.
    if (any) s.notify(SessionEvent::DataChanged);
}

CloseResult HardwareEditor::close(CloseKind kind, Session& s, Prompter& p) {
    // The close box sets neither value, so it follows whatever saveFlag already holds.
    if (kind == CloseKind::Ok) saveFlag = true;
    if (kind == CloseKind::Cancel) saveFlag = false;
    bool differs = false;
    for (int i = 0; i < kSlots; ++i)
        differs |= std::memcmp(&copies[std::size_t(i)], &s.db.hardware[i], sizeof(HardwareSlot)) != 0;
    // Copies are written even when equal, but the Session is marked only if a slot differs or a
    // type change cleared something outside the slots.
    if (saveFlag) {
        std::memcpy(s.db.hardware, copies.data(), sizeof s.db.hardware);
        // The points and group fields the type changes cleared are part of what is kept.
        if (differs || !cleared_.empty()) s.markChanged();
        return CloseResult::Close();
    }
    // The question comes before anything is put back, so an answer that keeps the window open
    // leaves the copies and the cleared points as they are.
    if (differs && !WarningDialog(s, p, subject())) return CloseResult::Stay();
    putBackCleared(s);
    return CloseResult::Close();
}

// Goes through load and not open, so the database is left untouched, while the lines show the same
// display repairs as the window.
std::vector<TextLine> HardwareLines(const Database& db, bool outputs) {
    HardwareEditor e(outputs);
    e.load(db);
    return e.lines(db);
}

}  // namespace mt6
