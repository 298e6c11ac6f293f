/*
 * Carries the unit-wide settings from the database record into an editable form and back, and
 * decides whether the form may close. Load and Write are mirror images, turning stored numbers and
 * codes into list indexes and text and the reverse. Between them stands close, which hands
 * StoreBasicEdit a callback to Write once the codes have passed its checks. The form loaded at
 * construction stays in shown_, and comparing with it tells whether anything was edited.
 */
#include "basic/simgen_editor.h"

#include "basic/basic_time.h"
#include "basic/shared_rules.h"
#include "database/encodings.h"

namespace mt6 {

SimGenForm SimGenEditor::Load(const Database& db) {
    SimGenForm f;
    f.siteName = NameText(db.gen.siteName);
    f.rings = RingIndex(db.gen.ringsBeforeAnswer);
    f.tempAck = TempAckIndex(db.gen.tempAckTime);
    // A stored value other than 1 loads as off, and Write would then store it as 0.
    f.callProgress = db.gen.callProgress == 1;
    f.access = CodeText(db.gen.accessCode);
    f.modem = CodeText(db.gen.modemEnableCode);
    f.dirControl = CodeText(db.gen.shiftChangeCode);
    return f;
}

void SimGenEditor::Write(const SimGenForm& f, GeneralRecord& gen) {
    SetName(gen.siteName, f.siteName);
    gen.ringsBeforeAnswer = uint8_t(RingCount(f.rings));
    gen.tempAckTime = uint8_t(TempAckMinutes(f.tempAck));
    gen.callProgress = f.callProgress ? 1 : 0;
    SetCode(gen.accessCode, f.access);
    SetCode(gen.modemEnableCode, f.modem);
    SetCode(gen.shiftChangeCode, f.dirControl);
}

CloseResult SimGenEditor::close(SimGenForm& f, CloseKind kind, Session& s, Prompter& p) const {
    if (kind != CloseKind::Ok) {
        // An unchanged form closes without a question; a changed one stays open unless
        // WarningDialog returns true.
        if (f != shown_ && !WarningDialog(s, p, kSubject)) return CloseResult::Stay();
        return CloseResult::Close();
    }
    auto refuse = [&](const std::string& text, const char* field) {
        p.ask("Error", text, Buttons::Ok, Icon::Stop);
        return CloseResult::Refuse(field);
    };
    struct Code {
        const std::string& typed;
        const char* what;
        const char* field;
    };
    // The array order decides which problem is reported first: modem, directory control, access.
    // Its entries refer to the strings in f and copy nothing.
    const Code codes[] = {{f.modem, "Modem Enable", "503"},
                          {f.dirControl, "Directory Control", "504"},
                          {f.access, "Access", "502"}};
    for (const Code& c : codes) {
        if (auto m = LongCodeMessage(c.typed, c.what); !m.empty()) return refuse(m, c.field);
        if (auto m = InvalidCodeMessage(c.typed, c.what); !m.empty()) return refuse(m, c.field);
    }
    // A true answer returns the user to field 502; otherwise the empty code is accepted.
    if (f.access.empty() && AskEmptyAccessCode(p)) return CloseResult::Refuse("502");
    // Compared as the unit stores them, where "a" and "A" are the same digit.
    const std::string access = StoredCode(f.access), modem = StoredCode(f.modem),
                      dir = StoredCode(f.dirControl);
    // Empty codes are skipped, so two unset codes do not count as equal.
    if (!access.empty() && access == modem)
        return refuse("The Access code and Modem Enable code cannot be the same.", "502");
    if (!access.empty() && access == dir)
        return refuse("The Access code and Directory Control code cannot be the same.", "502");
    if (!dir.empty() && modem == dir)
        return refuse("The Modem Enable code and Directory Control code cannot be the same.", "503");
    StoreBasicEdit(s, f != shown_, [&](Database& db) { Write(f, db.gen); });
    return CloseResult::Close();
}

}  // namespace mt6
