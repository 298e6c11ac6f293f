/*
 * Loads eight outputs from points, hardware slots and the Enable Modem Code into one form, and
 * writes the form back on OK. shown_ keeps the form as loaded, and close compares against it to
 * tell a user's change from mere rounding. Write does no range checks of its own, so close runs
 * the code and interval checks first and then passes the write to StoreBasicEdit.
 */
#include "basic/simout_editor.h"

#include "basic/basic_time.h"
#include "basic/shared_rules.h"
#include "database/encodings.h"

namespace mt6 {

const char* const SimoutEditor::kFixedNames[5] = {"Carrier Detect", "Ring", "Any alarm", "New alarm",
                                                  "Acknowledge"};

namespace {

// Hardware slot of output row r (0-based): outputs follow the eight inputs.
int slotOf(int row) {
    return kInputs + row;
}

}  // namespace

SimoutEditor::SimoutEditor(Session& s) {
    // Written straight into the session's database on opening, before Load and whether or not the
    // dialog ends in OK.
    for (int k = 8; k < 13; ++k) s.db.alm[k].isOutput = 1;
    shown_ = Load(s.db);
}

const std::vector<std::string>& SimoutEditor::FormatItems() {
    static const std::vector<std::string> items = {"ON/OFF", "TIMED"};
    return items;
}

const std::vector<std::string>& SimoutEditor::ResolutionItems() {
    static const std::vector<std::string> items = {"sec.", "min."};
    return items;
}

int SimoutEditor::IntervalIndex(int row) {
    // kIntervalRows skips rows 5 and 6, so row 7 gives index 5 and those two give -1.
    for (int i = 0; i < 6; ++i)
        if (kIntervalRows[i] == row) return i;
    return -1;
}

SimoutForm SimoutEditor::Load(const Database& db) {
    SimoutForm f;
    for (int r = 0; r < 3; ++r) {
        f.names[r] = NameText(db.alm[8 + r].name);
        f.formats[r] = db.hardware[slotOf(r)].kind == 1 ? 1 : 0;
    }
    for (int r = 3; r < 8; ++r) f.names[r] = kFixedNames[r - 3];
    f.formats[3] = 1;
    f.formats[4] = 1;
    f.formats[5] = 0;
    f.formats[6] = 0;
    f.formats[7] = 1;
    for (int r = 0; r < 5; ++r) {
        f.on[r] = CodeText(db.alm[8 + r].code);
        f.off[r] = CodeText(db.alm[8 + r].offCode);
    }
    // Must follow the loop: it replaces the point's own code that the loop put into row 3.
    f.on[3] = CodeText(db.gen.modemEnableCode);
    for (int i = 0; i < 6; ++i) {
        const HardwareSlot& h = db.hardware[slotOf(kIntervalRows[i])];
        f.resolutions[i] = (h.flags & kFlagTimerMinutes) ? 1 : 0;
        f.intervals[i] = ShowBasicTime(h.timer, f.resolutions[i] == 1);
    }
    return f;
}

bool SimoutEditor::IntervalHeaderShown(const SimoutForm& f) {
    for (int r = 0; r < 5; ++r)
        if (f.formats[r] == 1) return true;
    return false;
}

bool SimoutEditor::OffHeaderShown(const SimoutForm& f) {
    // Rows 3 and 4 are loaded as TIMED and their format is not editable, so rows 0-2 decide.
    for (int r = 0; r < 5; ++r)
        if (f.formats[r] == 0) return true;
    return false;
}

void SimoutEditor::resolutionChanged(SimoutForm& f, int index, Prompter& p) const {
    SwitchBasicResolution(f.intervals[index], f.resolutions[index] == 1, kTimerTexts, p);
}

void SimoutEditor::Write(const SimoutForm& f, Database& db) {
    for (int r = 0; r < 3; ++r) {
        SetName(db.alm[8 + r].name, f.names[r]);
        const bool timed = f.formats[r] == 1;
        // pointType and kind both record the format and must change together; Load reads it back
        // from kind.
        db.alm[8 + r].pointType = timed ? kPointTimerOut : kPointOnOffOut;
        db.hardware[slotOf(r)].kind = timed ? 1 : 0;
    }
    // Row 4's codes are loaded but not written back. A row without an ON code has its point
    // disabled.
    for (int r = 0; r < 4; ++r) {
        PointRecord& p = db.alm[8 + r];
        SetCode(p.code, f.on[r]);
        SetCode(p.offCode, f.off[r]);
        p.disabled = f.on[r].empty() ? 1 : 0;
    }
    for (int i = 0; i < 6; ++i) {
        HardwareSlot& h = db.hardware[slotOf(kIntervalRows[i])];
        const bool minutes = f.resolutions[i] == 1;
        h.timer = StoreBasicTime(LeadingNumber(f.intervals[i]), minutes);
        // Changes the minutes bit alone and keeps the other flags.
        h.flags = minutes ? uint8_t(h.flags | kFlagTimerMinutes) : uint8_t(h.flags & ~kFlagTimerMinutes);
    }
    // Row 3's ON code goes to its point above and also here, where Load takes it from.
    SetCode(db.gen.modemEnableCode, f.on[3]);
}

CloseResult SimoutEditor::close(SimoutForm& f, CloseKind kind, Session& s, Prompter& p) const {
    if (kind != CloseKind::Ok) {
        // Unchanged, nothing is written: writing the shown values back would round stored times.
        if (f == shown_) return CloseResult::Close();
        return WarningDialog(s, p, kSubject) ? CloseResult::Close() : CloseResult::Stay();
    }
    auto error = [&](const std::string& text) { p.ask("Error", text, Buttons::Ok, Icon::Stop); };
    for (int r = 0; r < 5; ++r) {
        if (auto m = InvalidCodeMessage(f.on[r], "DTMF ON"); !m.empty()) {
            error(m);
            return CloseResult::Refuse(OnField(r));
        }
        if (auto m = InvalidCodeMessage(f.off[r], "DTMF OFF"); !m.empty()) {
            error(m);
            return CloseResult::Refuse(OffField(r));
        }
    }
    // CheckBasicTime has shown its own message, so a failure just names the field; index 5, which
    // is row 7, gives "524".
    for (int i = 0; i < 6; ++i)
        if (!CheckBasicTime(f.intervals[i], f.resolutions[i] == 1, kTimerTexts, p))
            return CloseResult::Refuse(IntervalField(i));
    // Comes after the checks above, so a refused form leaves the database as it was.
    StoreBasicEdit(s, f != shown_, [&](Database& db) { Write(f, db); });
    return CloseResult::Close();
}

}  // namespace mt6
