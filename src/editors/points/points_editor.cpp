/*
 * Keeps a working set of the thirty points beside the database, renders it as coloured list lines
 * and drives the edit loop for the selected point. open() loads the copies and realign() mends
 * them against groups and hardware, after which lines() can draw them. An edit runs beginEdit()
 * once, then beginRound(), a dialog and endRound() until endRound() returns false. Point changes
 * reach the stored points when close() runs with the save flag set, though open() and realign()
 * also write a few bytes to the database directly.
 */
#include "editors/points/points_editor.h"

#include <bit>
#include <cstring>

#include "database/encodings.h"
#include "database/point_types.h"
#include "editors/hardware/list_text.h"
#include "editors/points/analog_routines.h"

namespace mt6 {

namespace {

// The hardware table holds the inputs first and the outputs behind them, while a point's port
// counts from 0 within its own kind. With eight inputs, output port 2 is slot 10 and input port 2
// is slot 2.
const HardwareSlot& slotOf(const Database& db, const PointRecord& p) {
    return db.hardware[p.isOutput ? kInputs + p.port : p.port];
}

// Cleared points are unused points that keep a count field set; listing them changes nothing.
bool alreadyUnused(const PointRecord& p) {
    // The count fields are deliberately not compared. A name made up of blanks and NULs counts as
    // empty, but the disabled byte has to be exactly 1.
    if (p.pointType != kPointUnused || p.port != 0 || p.isOutput || p.disabled != 1 || p.groupMask ||
        p.latched || p.code[0] || p.offCode[0])
        return false;
    for (char c : p.name)
        if (c != ' ' && c != 0) return false;
    return true;
}

// These types keep their time in the hardware slot rather than in the point record.
bool usesTimer(const PointRecord& p) {
    return p.pointType == kPointWatchdog || p.pointType == kPointTimerOut;
}

// ", Ack: " and the groups of an acknowledge-input point; up to eight groups.
std::string ackText(uint8_t groups) {
    if (std::popcount(groups) == 6) return "All Groups ";
    std::vector<int> numbers;
    for (int g = 0; g < kGroups; ++g)
        if (groups & (1u << g)) numbers.push_back(g + 1);
    // The mask 0x0B gives numbers 1, 2 and 4, which read "Groups 1, 2 and 4"; the last separator
    // is " and ", earlier ones are commas.
    std::string out = numbers.size() == 1 ? "Group " : "Groups ";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) out += (i + 1 == numbers.size()) ? " and " : ", ";
        out += std::to_string(numbers[i]);
    }
    return out;
}

// A watchdog or output timer as listed; 0 is shown as 1 minute.
std::string timerText(const HardwareSlot& s, const char* secUnit, const char* minUnit) {
    // Zero is tested before the minutes bit, so it reads as 1 minute whichever unit the slot has
    // set.
    if (s.timer == 0) return std::string("1") + minUnit;
    if (s.flags & kFlagTimerMinutes) return std::to_string(s.timer) + minUnit;
    return ExtractSeconds(s.timer) + secUnit;
}

const char* restartText(uint8_t kind, bool comma) {
    // The both-edges bit is tested first and so wins over the polarity bit when both are set.
    if (kind & kInputBothEdgesBit) return comma ? "Restart: Both changes, " : "Restart: Both changes ";
    if (kind & kInputPolarityBit) return comma ? "Restart: Low to High, " : "Restart: Low to High ";
    return comma ? "Restart: High to Low, " : "Restart: High to Low ";
}

std::string typeText(uint8_t pointType) {
    std::string t = PointTypeName(pointType);
    // Pads or cuts to exactly 12 characters, the length of the colour span pointLine() lays over
    // the type; the port column also depends on it.
    t.resize(12, ' ');
    return t;
}

// Builds a line from left to right, recording the start of each coloured part before appending it.
// The point is copied first, so a repair made here affects the text and not the working copies.
TextLine pointLine(const Database& db, const PointsEditor& e, int i) {
    // realign() has repaired the copies; this keeps a line of unrepaired ones in bounds.
    PointRecord p = e.copies[std::size_t(i)];
    if (!alreadyUnused(p)) RepairPointType(p);
    TextLine line(std::string(i + 1 < 10 ? "  " : " ") + std::to_string(i + 1) + " ");
    const int stateStart = int(line.text.size());
    line.text += p.disabled ? "OFF " : " ON ";
    // Both state texts are four characters long, which is why one span length fits either.
    line.spans.push_back({stateStart, 4, p.disabled ? kPointOffColour : kPointOnColour});
    // NULs become blanks so that the name keeps its full width and the type column starts at the
    // same place on every line.
    for (char c : p.name) line.text += c ? c : ' ';
    const int typeStart = int(line.text.size());
    line.text += typeText(p.pointType);
    line.spans.push_back({typeStart, 12, kListTypeColour});
    // An unused point has no port, group or slot worth showing, so the line ends after the type.
    if (p.pointType == kPointUnused) return line;

    line.text += (p.isOutput ? " O/P " : " I/P ") + std::to_string(p.port + 1) + "  ";
    // A mask must have exactly one bit set to match: 0x04 gives group 3. An empty mask, as
    // acknowledge inputs have, or one with several bits falls back to 1.
    int group = 1;
    for (int g = 0; g < 8; ++g)
        if (p.groupMask == (1u << g)) group = g + 1;
    line.text += std::to_string(group) + "  ";

    const HardwareSlot& s = slotOf(db, p);
    std::string& t = line.text;
    switch (p.pointType) {
        case kPointAnalog:
            t += "Low setpoint: " + DecimalText(p.lowSetpoint, p.decimalPlace) +
                 ", High setpoint: " + DecimalText(p.highSetpoint, p.decimalPlace);
            break;
        case kPointDigital:
            t += (s.kind & kInputPolarityBit) ? "Normal: Low" : "Normal: High";
            if (p.specialFunction == kSpecialAckInput) t += ", Ack: " + ackText(p.specialGroups);
            if (!p.isOutput && e.totalizerReset[p.port]) t += ", Hardware totalizer reset";
            break;
        case kPointWatchdog:
            t += restartText(s.kind, true);
            t += "Timer: " + timerText(s, " sec ", " min ");
            break;
        case kPointTotalizer:
            t += restartText(s.kind, false);
            break;
        case kPointInterval:
            t += std::string("Timer resolution: ") +
                 ((s.flags & kFlagIntervalMinutes) ? "minutes" : "seconds");
            break;
        case kPointOnOffOut:
        case kPointTimerOut: {
            // An on/off output mentions a missing code, while a timed one mentions it just when
            // both are missing. With an off code alone, the on/off text begins "No On Code, Off: "
            // and the timed text goes from the time straight to ", Off: ".
            const bool timed = p.pointType == kPointTimerOut;
            if (timed) t += "Time: " + timerText(s, " sec", " min");
            const std::string on = CodeText(p.code), off = CodeText(p.offCode);
            if (on.empty() && off.empty()) {
                t += timed ? ", No control codes" : "No control codes";
                break;
            }
            if (!on.empty())
                t += (timed ? ", On: " : "On: ") + on;
            else if (!timed)
                t += "No On Code";
            if (!off.empty())
                t += ", Off: " + off;
            else if (!timed)
                t += ", No Off Code ";
            break;
        }
        default:
            break;
    }
    return line;
}

}  // namespace

void SetAnalogStartingValues(PointRecord& p) {
    p.disabled = 1;
    p.latched = 0;
    p.groupMask = 0;
    p.isOutput = 0;
    p.binaryMin = 0;
    p.binaryMax = 255;
    p.decimalMin = 0;
    p.decimalMax = 1000;
    p.decimalPlace = 1;
    // With one decimal place 250 reads as 25.0. A quarter of 255 counts is 63.75, cut to 63, and
    // three quarters is 191.25, cut to 191. The reset counts lie 25 counts inside those, at 88 and
    // 166.
    p.lowSetpoint = 250;
    p.highSetpoint = 750;
    p.lowAlarmCounts = 63;
    p.highAlarmCounts = 191;
    p.lowResetCounts = 88;
    p.highResetCounts = 166;
    p.scale = 0x03EBEB;
    p.unitPrefix = p.unitName = p.unitSuffix = 0;
}

void PointsEditor::open(Database& db) {
    // Zeroed in the database before the copy is taken, so both sides start equal in these bytes.
    for (PointRecord& p : db.alm) p.specialFunction = p.specialGroups = 0;
    for (int i = 0; i < kInputs; ++i)
        totalizerReset[std::size_t(i)] =
            SlotKind{db.hardware[i].kind}.type() == InputDigital && db.hardware[i].resetMask != 0;
    std::memcpy(copies.data(), db.alm, sizeof db.alm);
    realign(db);
}

void PointsEditor::realign(Database& db) {
    for (PointRecord& p : copies) {
        if (!alreadyUnused(p)) RepairPointType(p);
        // Recomputed from the groups each time, so a point moved off an acknowledge input
        // stops being one.
        p.specialFunction = p.specialGroups = 0;
        // A digital input claimed by a group becomes an acknowledge input. Groups store port
        // numbers from 1, hence the + 1, and the claiming groups go into specialGroups in place of
        // the point's own group mask.
        if (p.pointType == kPointDigital && !p.isOutput) {
            const uint8_t groups = GroupsClaiming(
                db, [](const GroupRecord& g) { return g.localAckInput; }, p.port + 1);
            if (groups) {
                p.groupMask = 0;
                p.specialFunction = kSpecialAckInput;
                p.specialGroups = groups;
            }
        }
        if (usesTimer(p)) {
            HardwareSlot& s = db.hardware[p.isOutput ? kInputs + p.port : p.port];
            if (s.timer == 0) s.flags |= kFlagTimerMinutes;  // listed as 1 minute
        }
    }
}

std::vector<TextLine> PointsEditor::lines(const Database& db) const {
    std::vector<TextLine> out;
    TextLine heading = TextLine::heading(" NO.    POINT NAME       TYPE        PORT  GRP");
    heading.colourFrom(0, kListHeadingColour);
    out.push_back(heading);
    out.push_back(TextLine::heading(""));
    for (int i = 0; i < kPoints; ++i) out.push_back(pointLine(db, *this, i));
    return out;
}

// Runs once per Edit Line, before the first round. The backup is not renewed between rounds, so it
// still holds the original point after a change of type.
void PointsEditor::beginEdit() {
    edit = copies[std::size_t(selected)];
    backup = edit;
}

// Acknowledge inputs share the digital type and are told apart by their special function. An
// unused or unknown type leads to the new-point dialog.
PointDialogKind PointsEditor::dialogKind() const {
    switch (edit.pointType) {
        case kPointDigital:
            return edit.specialFunction == kSpecialAckInput ? PointDialogKind::Special
                                                            : PointDialogKind::Digital;
        case kPointWatchdog:
            return PointDialogKind::Wdog;
        case kPointAnalog:
            return PointDialogKind::Analog;
        case kPointTotalizer:
            return PointDialogKind::Total;
        case kPointInterval:
            return PointDialogKind::Interval;
        case kPointOnOffOut:
        case kPointTimerOut:
            return PointDialogKind::Output;
        default:
            return PointDialogKind::NewPoint;
    }
}

// Remembers the type the dialog opens for; endRound() compares against it.
PointDialogKind PointsEditor::beginRound() {
    changedType = false;
    openedFor_ = edit.pointType;
    return dialogKind();
}

bool PointsEditor::endRound() {
    const bool fixedCounts = [](uint8_t t) { return t == kPointDigital || t == kPointWatchdog; }(openedFor_);
    // Goes by the type the dialog was opened for, which may no longer be the type the point has
    // now.
    if (fixedCounts) SetFixedCounts(edit);
    // Can raise the flag but does not clear it, since a dialog may already have set it through
    // context() for a move that kept the type.
    if (edit.pointType != openedFor_) changedType = true;
    PointRecord& copy = copies[std::size_t(selected)];
    copy = edit;
    if (changedType) {
        if (edit.pointType == kPointAnalog) {
            // Both records get the values: the list is drawn from the copy, while the next round's
            // dialog works on the edit copy. Moving a digital point to an analog input, for
            // example, returns true here and the next round opens the analog dialog.
            SetAnalogStartingValues(copy);
            SetAnalogStartingValues(edit);
        } else if (edit.pointType == kPointDigital || edit.pointType == kPointWatchdog) {
            SetFixedCounts(copy);
            SetFixedCounts(edit);
        }
    }
    return changedType;
}

// Ok and Cancel set the flag themselves; the close box leaves it as it stands, so the window saves
// or asks accordingly.
CloseResult PointsEditor::close(CloseKind kind, Session& s, Prompter& p) {
    if (kind == CloseKind::Ok) saveFlag = true;
    if (kind == CloseKind::Cancel) saveFlag = false;
    if (saveFlag) {
        // Saving identical points must not mark the database as changed.
        if (std::memcmp(copies.data(), s.db.alm, sizeof s.db.alm) != 0) {
            std::memcpy(s.db.alm, copies.data(), sizeof s.db.alm);
            s.markChanged();
        }
        return CloseResult::Close();
    }
    // The recomputed special-function bytes are no edit of the user's.
    for (int i = 0; i < kPoints; ++i) {
        copies[std::size_t(i)].specialFunction = s.db.alm[i].specialFunction;
        copies[std::size_t(i)].specialGroups = s.db.alm[i].specialGroups;
    }
    const bool differs = std::memcmp(copies.data(), s.db.alm, sizeof s.db.alm) != 0;
    // Declining the warning keeps the window open with the edits still in the copies.
    if (differs && !WarningDialog(s, p, kSubject)) return CloseResult::Stay();
    return CloseResult::Close();
}

std::vector<TextLine> PointsLines(const Database& db) {
    // open() writes to the database it is given, so a listing works on a copy and leaves the
    // stored one untouched.
    Database work = db;
    PointsEditor e;
    e.open(work);
    return e.lines(work);
}

}  // namespace mt6
