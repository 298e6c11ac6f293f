/*
 * Carries the general record between the database and a form, and decides whether the dialog may
 * close. load() takes a working copy and brings values the form cannot show into range; close()
 * writes the form into that copy and then either offers to discard it or goes on to ok(). There
 * the outputs are claimed, the codes checked and the empty access code questioned before the copy
 * is stored. load() has to run first, as the other steps work on copy_. The scan for the call
 * progress warning reads the stored directories instead.
 */
#include "editors/general/general_editor.h"

#include <cstring>

#include "database/directory_codec.h"
#include "database/encodings.h"
#include "editors/groups/group_editor.h"
#include "editors/groups/special_ports.h"

namespace mt6 {

namespace {

// Indexed by list position, so the order has to match tempAckItems(): position 3, "120 min", is
// stored as 120. A new entry also needs the bounds of 5 in load() and close() changed.
constexpr uint8_t kTempAckMinutes[] = {0, 30, 60, 120, 240};

std::string str(int n) {
    return std::to_string(n);
}

// The shown form of the first 7 stored characters of a code field.
std::string shownCode(const char (&field)[kCodeSize]) {
    // The length is capped at 7, so a field without a terminator is not read past its end.
    std::string s(field, strnlen(field, 7));
    DTMF2ASCII(s);
    return s;
}

// List position and output number are the same, since position 0 is "None". No selection (-1) or a
// position past kOutputs becomes 0.
uint8_t outputOf(int position) {
    return position >= 0 && position <= kOutputs ? uint8_t(position) : 0;
}

}  // namespace

const std::vector<std::string>& GeneralEditor::tempAckItems() {
    static const std::vector<std::string> items = {"OFF", "30 min", "60 min", "120 min", "240 min"};
    return items;
}

const std::vector<std::string>& GeneralEditor::ringsItems() {
    static const std::vector<std::string> items = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    return items;
}

const std::vector<std::string>& GeneralEditor::outputItems() {
    static const std::vector<std::string> items = {"None", "1", "2", "3", "4", "5", "6", "7", "8"};
    return items;
}

GeneralForm GeneralEditor::load(const Session& s) {
    copy_.load(s.db.gen);
    GeneralRecord& g = *copy_;
    GeneralForm f;
    f.siteName = NameText(g.siteName);
    // Minutes that are not in the table, such as 45, match nothing and leave the form at position
    // 0, "OFF"; close() then writes 0 to the copy.
    for (int i = 0; i < 5; ++i)
        if (g.tempAckTime == kTempAckMinutes[i]) f.tempAck = i;
    // A stored level above 2 checks no button. close() skips -1, so that level survives unless the
    // user picks one.
    f.security = g.securityLevel <= 2 ? g.securityLevel : -1;
    f.accessCode = shownCode(g.accessCode);
    // Stored 1 to 9 becomes position 0 to 8, so 3 rings is position 2. Anything else selects
    // nothing, and close() turns that into 0.
    f.rings = g.ringsBeforeAnswer >= 1 && g.ringsBeforeAnswer <= 9 ? g.ringsBeforeAnswer - 1 : -1;
    f.shiftChangeCode = shownCode(g.shiftChangeCode);
    f.modemEnableCode = shownCode(g.modemEnableCode);
    f.callProgress = g.callProgress == 1;
    // Corrected through pointers into the copy, so the copy and the form agree on the output.
    for (uint8_t* out : {&g.modemCdOutput, &g.ringOutput})
        if (*out > kOutputs) *out = 0;
    f.modemCd = g.modemCdOutput;
    f.ring = g.ringOutput;
    return f;
}

CloseResult GeneralEditor::close(GeneralForm& f, CloseKind kind, Session& s, Prompter& p) {
    // The form goes into the copy for every kind of close, because discard() can only judge the
    // user's edits once they are there.
    GeneralRecord& g = *copy_;
    SetName(g.siteName, f.siteName.substr(0, kNameSize));
    g.tempAckTime = f.tempAck >= 0 && f.tempAck < 5 ? kTempAckMinutes[f.tempAck] : 0;
    g.ringsBeforeAnswer = uint8_t(f.rings >= 0 && f.rings < 9 ? f.rings + 1 : 0);
    g.ringOutput = outputOf(f.ring);
    g.modemCdOutput = outputOf(f.modemCd);
    // Blocks Cancel and the close box too, until one of the two lists changes.
    if (g.ringOutput != 0 && g.ringOutput == g.modemCdOutput) {
        p.ask("Error", "Carrier Detect Output and Ring Output cannot be set to the same output", Buttons::Ok,
              Icon::Stop);
        return CloseResult::Stay(kRing);
    }
    if (f.security >= 0 && f.security <= 2) g.securityLevel = uint8_t(f.security);
    g.callProgress = f.callProgress ? 1 : 0;
    // The codes are stored before anyone has checked them, but only in the copy: ok() refuses an
    // invalid digit before it reaches the database.
    StoreCode(g.shiftChangeCode, f.shiftChangeCode);
    StoreCode(g.accessCode, f.accessCode);
    StoreCode(g.modemEnableCode, f.modemEnableCode);

    if (kind != CloseKind::Ok)
        return copy_.discard(s.db.gen, s, p, " General") ? CloseResult::Close() : CloseResult::Stay();
    // Claims act on the points and slots at once; they stay made whatever follows.
    ChangeWatch watch(s);
    return ok(f, s, p);
}

CloseResult GeneralEditor::ok(const GeneralForm& f, Session& s, Prompter& p) {
    Database& db = s.db;
    const GeneralRecord& g = *copy_;
    const struct {
        int output;
        const char* conflict;
        const char* function;
        const SlotForce& force;
        const char* field;
    } claims[] = {
        {g.ringOutput, "Conflict found! Output ", "the Ring Out function", kRingSlot, kRing},
        {g.modemCdOutput, "Conflict found with CD output! Output ",
         "the Modem Enable/Carrier Detect Out function", kModemCdSlot, kModemCd},
    };
    // Ring is settled completely before carrier detect. With Ring on 3 and Modem CD on 5, a group
    // using 5 stops the close when output 3 has already been claimed.
    for (const auto& c : claims) {
        if (c.output == 0) continue;
        // A group's use of the output is a hard stop, whereas use by points is left to
        // ClaimOutputFromPoints(), which has the prompter. The group index counts from 0, hence
        // the + 1 in the message.
        if (auto use = FindGroupUsingOutput(db, c.output)) {
            p.ask("Error",
                  c.conflict + str(c.output) + " is being used by Group " + str(use->group + 1) +
                      GeneralConflictFunctionText(use->function) + " - both are not allowed.",
                  Buttons::Ok, Icon::Stop);
            return CloseResult::Stay(c.field);
        }
        // A false result leaves before the slot is forced, so the slot keeps its type when the
        // points were not claimed.
        if (!ClaimOutputFromPoints(db, c.output, c.function, p)) return CloseResult::Stay(c.field);
        ForceOutputSlot(db, c.output, c.force, p);
    }

    const struct {
        const std::string& text;
        const char* what;
        const char* field;
    } codes[] = {
        {f.shiftChangeCode, "Shift Change", kShiftChangeCode},
        {f.modemEnableCode, "Modem Enable", kModemEnableCode},
        {f.accessCode, "Access", kAccessCode},
    };
    for (const auto& c : codes) {
        // CheckDTMF() returns true for a bad code. It gets the form's text, because the copy holds
        // the code already converted and cut to 7 characters.
        if (!CheckDTMF(c.text, true)) continue;
        p.ask(
            "Error",
            std::string("Invalid digit found in the ") + c.what + " code, use 0-9, *, #, A, B, C and D only.",
            Buttons::Ok, Icon::Stop);
        return CloseResult::Refuse(c.field);
    }

    // StoreCode() zeroes the field before copying, so a first byte of 0 means the code is empty.
    // Which consequence the question names depends on the security level, with 0 being Level 1.
    if (g.accessCode[0] == 0) {
        const char* text =
            g.securityLevel == 0
                ? "ANYONE can remotely program the unit if the Access code is empty.\nDo you want to "
                  "change this?"
                : "Remote programming will not be available without an Access code.\nDo you want to "
                  "change this?";
        // Only No goes on; a closed question backs out like Yes.
        if (p.ask("Warning", text, Buttons::YesNo, Icon::Exclamation) != Answer::No)
            return CloseResult::Refuse(kAccessCode);
    }

    // The database record is written only here, after the last question, and only if something
    // differs.
    if (copy_.differsFrom(db.gen)) db.gen = g;
    return CloseResult::Close();
}

void GeneralEditor::progressChanged(bool checked, const Database& db, Prompter& p) const {
    // Only switching call progress on can create the double request, so unchecking stays silent.
    if (!checked) return;
    const auto found = DirectoriesWithAnswerAfterDial(db);
    if (!found.empty()) p.ask("Warning", CallProgressWarning(found), Buttons::Ok, Icon::Exclamation);
}

// The Warnings page scans the same stored bytes with a rule of its own (answerAfterDial in
// summary/warnings.cpp), and the two are kept apart on purpose. Here the pair is two
// neighbouring commands of one line: only the DIAL directly before the ANSWER counts, so a
// line DIAL, DIAL, ANSWER warns and DIAL, ALERT, ANSWER does not.
std::vector<int> DirectoriesWithAnswerAfterDial(const Database& db) {
    std::vector<int> found;
    for (int d = 0; d < kDirectories; ++d) {
        bool hit = false;
        // Comparing i + 1 with the size keeps an empty line out of the loop, where size() - 1
        // would wrap round to a huge number. Once hit is set, the remaining lines of the directory
        // are not scanned.
        for (const DirLine& line : ReadDirectory(db.dir[d]))
            for (std::size_t i = 0; i + 1 < line.size() && !hit; ++i)
                hit = line[i].letter == 'P' && line[i + 1].letter == 'M';
        if (hit) found.push_back(d);
    }
    return found;
}

std::string CallProgressWarning(const std::vector<int>& directories) {
    std::string list;
    if (directories.size() == 1) {
        list = std::string("Directory ") + char('A' + directories[0]);
    } else {
        list = "Directories ";
        for (std::size_t i = 0; i < directories.size(); ++i) {
            // The last letter is joined with "and", the ones between with commas: {0, 2, 4}
            // becomes "A, C and E".
            if (i > 0) list += i + 1 == directories.size() ? " and " : ", ";
            list += char('A' + directories[i]);
        }
        list += ".";
    }
    return "The ANSWER command appears immediately after a Dial command in " + list +
           "\nUsing Call Progress and ANSWER duplicates the requirement for a response by the called party." +
           "\nUse the What's This help for Call Progress to get a full explanation.";
}

}  // namespace mt6
