/*
 * Presents the eight alarms of a database as one editable form and puts the edited form back.
 * Names and directories are kept for each alarm, but format, resolution and debounce are single
 * values, read from the first input and first alarm and written to all eight. The form loaded at
 * construction stays in shown_, and close compares the edited form with it to tell whether
 * anything changed.
 */
#include "basic/alarms_editor.h"

#include "basic/basic_time.h"
#include "database/encodings.h"

namespace mt6 {

AlarmsEditor::AlarmsEditor(const Database& db) : shown_(Load(db)) {}

const std::vector<std::string>& AlarmsEditor::DirectoryItems() {
    static const std::vector<std::string> items = {"disabled", "DIR A", "DIR B"};
    return items;
}

const std::vector<std::string>& AlarmsEditor::FormatItems() {
    static const std::vector<std::string> items = {"Normally High", "Normally Low", "Normally High, Latching",
                                                   "Normally Low, Latching"};
    return items;
}

const std::vector<std::string>& AlarmsEditor::ResolutionItems() {
    static const std::vector<std::string> items = {"Sec.", "Min."};
    return items;
}

AlarmsForm AlarmsEditor::Load(const Database& db) {
    AlarmsForm f;
    for (int i = 0; i < 8; ++i) {
        const PointRecord& p = db.alm[i];
        f.names[i] = NameText(p.name);
        // An enabled alarm on a mask other than A's or B's shows no entry, and keeps its mask.
        f.dirs[i] = p.disabled ? 0 : p.groupMask == 1 ? 1 : p.groupMask == 2 ? 2 : -1;
    }
    const HardwareSlot& in1 = db.hardware[0];
    const bool low = in1.kind & kInputPolarityBit;
    const bool latch = db.alm[0].latched & 1;
    // An index into FormatItems: 2 for latching plus 1 for low, so a low, latched input gives 3,
    // "Normally Low, Latching". Write decodes the same numbers, so the order of that list must not
    // change.
    f.format = (latch ? 2 : 0) + (low ? 1 : 0);
    f.resolution = (in1.flags & kFlagDebounceMinutes) ? 1 : 0;
    f.debounce = ShowBasicTime(in1.debounce, f.resolution == 1);
    return f;
}

// The unit is taken from f.resolution, so the form must hold the new choice before this is called.
void AlarmsEditor::resolutionChanged(AlarmsForm& f, Prompter& p) const {
    SwitchBasicResolution(f.debounce, f.resolution == 1, kDebounceTexts, p);
}

void AlarmsEditor::Write(const AlarmsForm& f, Database& db) {
    const bool minutes = f.resolution == 1;
    const uint16_t count = StoreBasicTime(LeadingNumber(f.debounce), minutes);
    const bool low = f.format == 1 || f.format == 3;
    const bool latch = f.format == 2 || f.format == 3;
    for (int i = 0; i < 8; ++i) {
        HardwareSlot& h = db.hardware[i];
        // Only the minutes bit changes here; the other flags of the slot stay as stored.
        h.flags =
            minutes ? uint8_t(h.flags | kFlagDebounceMinutes) : uint8_t(h.flags & ~kFlagDebounceMinutes);
        h.debounce = count;
        h.kind = low ? uint8_t(h.kind | kInputPolarityBit) : uint8_t(h.kind & ~kInputPolarityBit);

        PointRecord& p = db.alm[i];
        SetName(p.name, f.names[i]);
        // An entry of -1 matches neither branch, so such an alarm keeps its disabled state as well
        // as its mask.
        if (f.dirs[i] == 0) {
            p.disabled = 1;  // the mask stays, so that choosing a directory again needs nothing else
        } else if (f.dirs[i] == 1 || f.dirs[i] == 2) {
            p.groupMask = uint8_t(f.dirs[i]);
            p.disabled = 0;
        }
        p.latched = latch ? 1 : 0;
    }
}

CloseResult AlarmsEditor::close(AlarmsForm& f, CloseKind kind, Session& s, Prompter& p) const {
    if (kind != CloseKind::Ok) {
        // Unchanged, nothing is written: writing the shown values back would round stored times.
        if (f == shown_) return CloseResult::Close();
        return WarningDialog(s, p, kSubject) ? CloseResult::Close() : CloseResult::Stay();
    }
    // Checked before storing, so a refused time leaves the session untouched.
    if (!CheckBasicTime(f.debounce, f.resolution == 1, kDebounceTexts, p)) return CloseResult::Refuse("509");
    StoreBasicEdit(s, f != shown_, [&](Database& db) { Write(f, db); });
    return CloseResult::Close();
}

}  // namespace mt6
