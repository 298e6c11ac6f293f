/*
 * Carries one group record between the database and a form, and on OK settles which outputs and
 * which acknowledge input the group may use. load() fills a working copy and the form, read()
 * writes the form back into the copy for every kind of close, and ok() runs conflicts, claims,
 * checks, storing and point marks in that order. The group's record stays as it was until the
 * storing step, although points and slots may have changed by then. GroupRecordLines() prints the
 * stored records as text.
 */
#include "editors/groups/group_editor.h"

#include <cstdio>
#include <cstring>

#include "database/encodings.h"
#include "editors/groups/special_ports.h"

namespace mt6 {

namespace {

std::string str(int n) {
    return std::to_string(n);
}

// A list position of an output: 0 "OFF", 1 to 8.
uint8_t outputOf(int position) {
    return position >= 0 && position <= kOutputs ? uint8_t(position) : 0;
}

CloseResult refuseCode(Prompter& p, const char* what, const char* field) {
    p.ask("Error",
          std::string("Invalid digit found in the ") + what + " code, use 0-9, *, #, A, B, C and D only.",
          Buttons::Ok, Icon::Stop);
    return CloseResult::Refuse(field);
}

}  // namespace

// Reads digits up to the first other character, so "12 min" gives 12, while "", "abc" and "-5"
// give 0. Growth stops once the value reaches 100000, which keeps it at 999999 or less: no
// overflow on a long entry, yet still clearly above the 255 that ok() allows.
int LeadingNumber(const std::string& text) {
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        if (n < 100000) n = n * 10 + (c - '0');
    }
    return n;
}

// Cuts the shown code to 7 characters, converts it and pads with zeros, so a shorter code leaves
// nothing of the old one behind. The eighth byte is not written, so a full 7-character code
// depends on that byte already being 0 as its terminator.
void StoreCode(char (&field)[8], const std::string& shown) {
    std::string s = shown.substr(0, 7);
    ASCII2DTMF(s);
    std::memset(field, 0, 7);
    std::memcpy(field, s.data(), s.size());
}

GroupForm GroupEditor::load(const Session& s) {
    copy_.load(s.db.group[index_]);
    GroupRecord& g = *copy_;
    GroupForm f;
    f.caption = caption();
    f.name = NameText(g.name);
    // A code that fills its field has no terminator: it is not shown at all.
    for (char* code : {g.ackCode, g.interrogateCode})
        if (strnlen(code, 8) > 7) std::memset(code, 0, 8);
    f.ackCode = CodeText(g.ackCode);
    f.interrogateCode = CodeText(g.interrogateCode);
    // The form takes a single digit here; a larger stored count is replaced by 1 in the copy,
    // while 0 is kept.
    if (g.shortCycles > 9) g.shortCycles = 1;
    f.shortCycles = str(g.shortCycles);
    f.shortTimer = str(g.shortTimer);
    f.longTimer = str(g.longTimer);
    for (int i = 0; i < 4; ++i) {
        // A directory number past F falls back to directory A, in the copy as well as in the form.
        if (g.shiftDir[i] > 5) g.shiftDir[i] = 0;
        f.shift[size_t(i)] = g.shiftDir[i];
    }
    f.enabled = g.enabled != 0;
    f.autoAck = g.autoAck != 0;
    f.ackRequest = g.ackRequest != 0;
    // An output number that the list does not have becomes "OFF" in both the copy and the form.
    for (uint8_t* out : {&g.alarmOutput, &g.newAlarmOutput, &g.ackOutput})
        if (*out > kOutputs) *out = 0;
    f.alarm = g.alarmOutput;
    f.newAlarm = g.newAlarmOutput;
    f.ack = g.ackOutput;

    // Only a digital input of either polarity can acknowledge.
    f.localAckItems = {"OFF"};
    // Runs parallel to localAckItems and holds the input number behind each position. If only
    // inputs 1, 2 and 4 are digital, the numbers are {0, 1, 2, 4}, and a stored input 4 selects
    // position 3.
    f.localAckInputs = {0};
    for (int i = 0; i < kInputs; ++i) {
        // The mask drops the top bit, so kinds 0x00 and 0x80 both pass and all others are left out
        // of the list.
        if ((s.db.hardware[i].kind & 0x7F) != 0) continue;
        f.localAckItems.push_back(str(i + 1));
        f.localAckInputs.push_back(i + 1);
        // The input was just appended, so its position is the last one. A stored input that is no
        // longer digital is never matched.
        if (g.localAckInput == i + 1) f.localAck = int(f.localAckInputs.size()) - 1;
    }
    return f;
}

void GroupEditor::read(const GroupForm& f) {
    GroupRecord& g = *copy_;
    SetName(g.name, f.name.substr(0, kNameSize));
    StoreCode(g.ackCode, f.ackCode);
    StoreCode(g.interrogateCode, f.interrogateCode);
    // Only the low byte fits the record, so a timer text of 300 arrives in the copy as 44. ok()
    // therefore tests the timers' text and not the copy.
    g.shortCycles = uint8_t(LeadingNumber(f.shortCycles) & 0xFF);
    g.shortTimer = uint8_t(LeadingNumber(f.shortTimer) & 0xFF);
    g.longTimer = uint8_t(LeadingNumber(f.longTimer) & 0xFF);
    // A position outside the directories is passed over, which leaves the shift's directory in the
    // copy unchanged.
    for (int i = 0; i < 4; ++i)
        if (f.shift[size_t(i)] >= 0 && f.shift[size_t(i)] < kDirectories)
            g.shiftDir[i] = uint8_t(f.shift[size_t(i)]);
    g.enabled = f.enabled ? 1 : 0;
    g.autoAck = f.autoAck ? 1 : 0;
    g.ackRequest = f.ackRequest ? 1 : 0;
    g.alarmOutput = outputOf(f.alarm);
    g.newAlarmOutput = outputOf(f.newAlarm);
    g.ackOutput = outputOf(f.ack);
    // Translates the list position back to an input number; a position outside the list counts as
    // "OFF".
    const bool listed = f.localAck >= 0 && size_t(f.localAck) < f.localAckInputs.size();
    g.localAckInput = uint8_t(listed ? f.localAckInputs[size_t(f.localAck)] : 0);
}

CloseResult GroupEditor::close(GroupForm& f, CloseKind kind, Session& s, Prompter& p) {
    // Done before the kind is looked at, so that discard() compares the user's latest entries with
    // the stored group.
    read(f);
    if (kind != CloseKind::Ok)
        return copy_.discard(s.db.group[index_], s, p, " this Group") ? CloseResult::Close()
                                                                      : CloseResult::Stay();
    // Claims act on the points and slots at once; they stay made whatever follows.
    ChangeWatch watch(s);
    return ok(f, s, p);
}

CloseResult GroupEditor::ok(GroupForm& f, Session& s, Prompter& p) {
    Database& db = s.db;
    // A copy and not a reference: storing overwrites the record, and the release step at the end
    // still needs the old assignments.
    const GroupRecord previous = db.group[index_];
    const GroupRecord& g = *copy_;
    const int a = g.alarmOutput, n = g.newAlarmOutput, k = g.ackOutput, l = g.localAckInput;
    auto error = [&p](const std::string& text) { p.ask("Error", text, Buttons::Ok, Icon::Stop); };

    // 1. One output for two functions of this group.
    if (a != 0 && a == n) {
        error("Output " + str(a) + " is being used for Alarm and New Alarm - both are not allowed.");
        return CloseResult::Stay();
    }
    if (a != 0 && a == k) {
        error("Output " + str(a) + " is being used for Alarm and Acknowledge - both are not allowed.");
        return CloseResult::Stay();
    }
    if (n != 0 && n == k) {
        error("Output " + str(n) + " is being used for New Alarm and Acknowledge - both are not allowed.");
        return CloseResult::Stay();
    }

    // 2. Another group using the output for another function; the same function may be shared.
    const struct {
        int other, output, own;
        const char* field;
    } others[] = {
        {kNewAlarmFunction, a, kAlarmFunction, kAlarm},    {kAckFunction, a, kAlarmFunction, kAlarm},
        {kAlarmFunction, n, kNewAlarmFunction, kNewAlarm}, {kAckFunction, n, kNewAlarmFunction, kNewAlarm},
        {kAlarmFunction, k, kAckFunction, kAck},           {kNewAlarmFunction, k, kAckFunction, kAck},
    };
    for (const auto& c : others)
        if (!CheckOtherGroups(db, index_, c.other, c.output, c.own, p)) return CloseResult::Stay(c.field);

    // 3. The general record's ring and carrier detect outputs.
    const char* const listOf[] = {kAlarm, kNewAlarm, kAck};
    // The clash is numbered from 1 in the order of the arguments, so 2 points at the New Alarm
    // list.
    if (auto clash = CheckGeneralOutputs(db, a, n, k, p)) return CloseResult::Stay(listOf[*clash - 1]);

    // 4. Claiming the outputs from the points, and their slots' types.
    const struct {
        int output;
        const char* function;
        const SlotForce& force;
        const char* field;
    } claims[] = {
        {a, "the Alarm Out function", kAlarmPresentSlot, kAlarm},
        {n, "the New Alarm Out function", kNewAlarmSlot, kNewAlarm},
        {k, "the Acknowledge Out function", kAckSlot, kAck},
    };
    // Runs only after the conflict checks have passed, because a claim takes effect immediately.
    // If the second claim fails, the first one stays in force although the dialog remains open.
    for (const auto& c : claims) {
        if (c.output == 0) continue;
        if (!ClaimOutputFromPoints(db, c.output, c.function, p)) return CloseResult::Stay(c.field);
        ForceOutputSlot(db, c.output, c.force, p);
    }

    // 5. Codes.
    if (CheckDTMF(f.ackCode, true)) return refuseCode(p, "Ack", kAckCode);
    if (CheckDTMF(f.interrogateCode, true)) return refuseCode(p, "Interrogate", kInterrogateCode);

    // 6. Timers.
    if (LeadingNumber(f.shortTimer) > 255) {
        error("Short Timer is too large, maximum is 255.");
        return CloseResult::Refuse(kShortTimer);
    }
    if (LeadingNumber(f.longTimer) > 255) {
        error("Long Timer is too large, maximum is 255.");
        return CloseResult::Refuse(kLongTimer);
    }

    // 7. The local acknowledge input.
    if (l != 0) {
        // Claimed after the codes and timers have passed, so a mistyped code does not cost a point
        // its input.
        if (!ClaimInputFromPoints(db, l, p)) return CloseResult::Stay(kLocalAck);
        DebounceReminder(db, l, p);
    }

    // 8. Store.
    if (copy_.differsFrom(db.group[index_])) db.group[index_] = g;

    // 9. The points' marks; a port is released only when its function is set to "OFF".
    if (l != 0)
        MarkAckInput(db, index_, l);
    else if (previous.localAckInput != 0)
        ReleaseAckInput(db, index_, previous.localAckInput, p);
    // Compares the old record with the new one function by function: Alarm going from 3 to 0
    // releases output 3, and a function that was already 0 has nothing to release.
    for (int fn : {kAlarmFunction, kNewAlarmFunction, kAckFunction}) {
        const int before = GroupOutput(previous, fn);
        if (GroupOutput(g, fn) == 0 && before != 0) ReleaseOutput(db, index_, fn, before, p);
    }
    return CloseResult::Close();
}

std::vector<std::string> GroupRecordLines(const Database& db) {
    // Keeps each record on one readable line: quotes and backslashes get a backslash, and bytes
    // outside printable ASCII become hex, so a byte of 7 is written as \x07.
    auto shown = [](std::string_view raw) {
        std::string out = "\"";
        for (char c : raw) {
            // Converted to unsigned first, since char may be signed and bytes from 0x80 up would
            // otherwise compare as negative.
            const auto b = uint8_t(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (b >= 0x20 && b < 0x7F) {
                out += c;
            } else {
                // Holds the backslash, the x, two digits and the terminator.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", b);
                out += hex;
            }
        }
        return out + "\"";
    };
    std::vector<std::string> lines;
    // Reads the database directly and not through load(), so out-of-range values appear as they
    // are stored.
    for (int i = 0; i < kGroups; ++i) {
        const GroupRecord& g = db.group[i];
        std::string shifts;
        // Valid directories are shown as letters and others as plain numbers, so 0, 2, 1, 9 reads
        // "A,C,B,9".
        for (int s = 0; s < 4; ++s) {
            if (s) shifts += ",";
            shifts +=
                g.shiftDir[s] < kDirectories ? std::string(1, char('A' + g.shiftDir[s])) : str(g.shiftDir[s]);
        }
        lines.push_back("group " + str(i + 1) + " name=" + shown(NameText(g.name)) +
                        " enabled=" + str(g.enabled) + " ackCode=" + shown(CodeText(g.ackCode)) +
                        " interrogateCode=" + shown(CodeText(g.interrogateCode)) +
                        " shortTimer=" + str(g.shortTimer) + " shortCycles=" + str(g.shortCycles) +
                        " longTimer=" + str(g.longTimer) + " shifts=" + shifts +
                        " autoAck=" + str(g.autoAck) + " ackRequest=" + str(g.ackRequest) +
                        " alarmOutput=" + str(g.alarmOutput) + " newAlarmOutput=" + str(g.newAlarmOutput) +
                        " ackOutput=" + str(g.ackOutput) + " localAckInput=" + str(g.localAckInput));
    }
    return lines;
}

}  // namespace mt6
