/*
 * Settles who owns an output or input port when a group or the general record takes it for a
 * special function. The conflict tests only read the database and report, while the claim, force,
 * mark and release functions change points and hardware slots in place, with no working copy
 * between. Groups and the general record hold ports counted from 1, with 0 for none, but points
 * hold them from 0; onOutput and onInput carry that shift for the other functions. A ChangeWatch
 * made before such calls notices their changes whichever way the caller leaves.
 */
#include "editors/groups/special_ports.h"

#include <cstring>

#include "database/defaults.h"
#include "database/encodings.h"

namespace mt6 {

namespace {

std::string str(int n) {
    return std::to_string(n);
}

// Output 3 is port 2 in a point record, so the isOutput test is needed to keep it apart from input
// 3, which has the same port value.
bool onOutput(const PointRecord& p, int output) {
    return p.isOutput == 1 && p.port.get() == output - 1;
}
bool onInput(const PointRecord& p, int input) {
    return p.isOutput == 0 && p.port.get() == input - 1;
}

void warn(Prompter& p, const std::string& text) {
    p.ask("Warning", text, Buttons::Ok, Icon::Exclamation);
}

}  // namespace

// Any function number other than 1 and 2 reads the acknowledge output.
uint8_t GroupOutput(const GroupRecord& g, int function) {
    switch (function) {
        case kAlarmFunction:
            return g.alarmOutput;
        case kNewAlarmFunction:
            return g.newAlarmOutput;
        default:
            return g.ackOutput;
    }
}

// `own` and `other` are function numbers from 1 and index the two text tables less one, so neither
// may be 0. With own 1, other 3 and output 4 held by the record at index 2, the message names
// "Alarm Out (Output 4)" and "Ack Out by Group 3".
bool CheckOtherGroups(const Database& db, int editedGroup, int other, int output, int own, Prompter& p) {
    if (output == 0) return true;
    static const char* const ownText[] = {"Alarm Out (Output ", "New Alarm Out (Output ", "Ack Out (Output "};
    // "Alarm Out " keeps its blank: the message then has two before "by".
    static const char* const otherText[] = {"Alarm Out ", "New Alarm Out", "Ack Out"};
    for (int g = 0; g < kGroups; ++g) {
        if (g == editedGroup || GroupOutput(db.group[g], other) != output) continue;
        p.ask("Error",
              "Conflict found! " + std::string(ownText[own - 1]) + str(output) + ") is also being used for " +
                  otherText[other - 1] + " by Group " + str(g + 1) + " - both are not allowed.",
              Buttons::Ok, Icon::Stop);
        return false;
    }
    return true;
}

std::optional<int> CheckGeneralOutputs(const Database& db, int alarm, int newAlarm, int ack, Prompter& p) {
    static const char* const functionText[] = {"Alarm Out", "New Alarm Out", "Ack Out"};
    const int outputs[] = {alarm, newAlarm, ack};
    const struct {
        uint8_t output;
        const char* name;
    } general[] = {{db.gen.ringOutput, "Ring Output"}, {db.gen.modemCdOutput, "Carrier Detect Output"}};
    for (const auto& g : general) {
        // An unset general output must be skipped, or its 0 would match each group function that
        // is "OFF".
        if (g.output == 0) continue;
        for (int f = 0; f < 3; ++f) {
            if (outputs[f] != g.output) continue;
            p.ask("Error",
                  "Output " + str(outputs[f]) + " is being used for " + functionText[f] + " and for " +
                      g.name + " (General) - both are not allowed.",
                  Buttons::Ok, Icon::Stop);
            return f + 1;
        }
    }
    return std::nullopt;
}

std::optional<GroupUse> FindGroupUsingOutput(const Database& db, int output) {
    if (output == 0) return std::nullopt;
    for (int g = 0; g < kGroups; ++g)
        for (int f : {kAlarmFunction, kNewAlarmFunction, kAckFunction})
            if (GroupOutput(db.group[g], f) == output) return GroupUse{g, f};
    return std::nullopt;
}

const char* GeneralConflictFunctionText(int function) {
    switch (function) {
        case kAlarmFunction:
            return " for Alarm Out ";
        case kNewAlarmFunction:
            return " for New Alarm Out ";
        default:
            return " for Ack Out ";
    }
}

bool ClaimOutputFromPoints(Database& db, int output, std::string_view function, Prompter& p) {
    // A first pass only looks, so the question comes once however many points are bound, and a No
    // leaves all of them untouched.
    bool any = false;
    for (const auto& pt : db.alm) any = any || onOutput(pt, output);
    if (!any) return true;
    const Answer a = p.ask("Warning",
                           "Output " + str(output) +
                               " is presently being used as a controlled output in Points.  Changing it to " +
                               std::string(function) + " will remove it from Points - Proceed?",
                           Buttons::YesNoDefaultNo, Icon::Exclamation);
    if (a != Answer::Yes) return false;
    for (auto& pt : db.alm) {
        if (!onOutput(pt, output)) continue;
        // Port 0 with isOutput 0 is also how a point on input 1 looks; the unused type set below
        // is what tells the two apart.
        pt.port = 0;
        pt.isOutput = 0;
        pt.disabled = 1;
        pt.pointType = kPointUnused;
        std::memset(pt.code, 0, sizeof pt.code);
        std::memset(pt.offCode, 0, sizeof pt.offCode);
    }
    return true;
}

bool ClaimInputFromPoints(Database& db, int input, Prompter& p) {
    bool any = false;
    // The type test keeps points that merely rest at port 0, such as those ClaimOutputFromPoints
    // has unbound, from raising the question for input 1.
    for (const auto& pt : db.alm) any = any || (onInput(pt, input) && pt.pointType != kPointUnused);
    if (!any) return true;
    const Answer a = p.ask("Warning",
                           "Input " + str(input) +
                               " is presently being used as an alarm input in Points.  Changing it to the "
                               "Acknowledge Input function will remove it from Points - Proceed?",
                           Buttons::YesNoDefaultNo, Icon::Exclamation);
    if (a != Answer::Yes) return false;
    for (auto& pt : db.alm)
        if (onInput(pt, input)) pt = PointRecord{};
    return true;
}

void ForceOutputSlot(Database& db, int output, const SlotForce& force, Prompter& p) {
    if (output < 1 || output > kOutputs) return;
    // The output slots follow the input slots in the one array, so output 1 is at index kInputs.
    HardwareSlot& slot = db.hardware[kInputs + output - 1];
    const uint8_t otherKind = force.kind == 1 ? 0 : 1;
    // This comes before the note and the reset, so a slot that is already timed keeps its time and
    // nothing is shown.
    if (force.onlyFromOnOff && slot.kind != 0) return;
    if (slot.kind == otherKind)
        p.ask("Warning", "Output " + str(output) + force.noteTail, Buttons::Ok, Icon::None);
    // The reset drops the old flags before the new time goes in, because a timer left marked as
    // minutes would turn 200 steps of 25 ms, 5 seconds, into 200 minutes.
    slot = HardwareSlot{};
    slot.kind = force.kind;
    slot.debounce = 2;
    slot.timer = force.timer;
}

void DebounceReminder(const Database& db, int input, Prompter& p) {
    if (input < 1 || input > kInputs) return;
    const HardwareSlot& slot = db.hardware[input - 1];
    const std::string head = "Input " + str(input) + " has a debounce of ";
    // A debounce in minutes is reported whatever its count; one in steps only above 40, so exactly
    // 1 second passes and 41 steps, 1.025 seconds, do not.
    if (slot.flags & kFlagDebounceMinutes) {
        const int minutes = slot.debounce.get();
        warn(p, head + str(minutes) + " minute" +
                    (minutes == 1 ? " - change it in Hardware if incorrect."
                                  : "s - change it in Hardware if incorrect."));
    } else if (slot.debounce.get() > 40) {
        warn(p, head + ExtractSeconds(slot.debounce) + " seconds - change it in Hardware if incorrect.");
    }
}

void MarkAckInput(Database& db, int group, int input) {
    for (auto& pt : db.alm) {
        if (!onInput(pt, input)) continue;
        pt.groupMask = 0;
        pt.specialFunction = kSpecialAckInput;
        // Added to the mask, not assigned, since several groups may share one acknowledge input.
        pt.specialGroups |= MakeMask(group);
    }
}

void ReleaseAckInput(Database& db, int group, int previous, Prompter& p) {
    for (auto& pt : db.alm) {
        if (!onInput(pt, previous)) continue;
        const uint8_t before = pt.specialGroups;
        pt.specialGroups &= MakeNotMask(group);
        // The old mask must have held something: a point that no group had marked also ends at 0,
        // and its own group mask must not be overwritten. With groups 1 and 3 in the mask,
        // releasing group 1 leaves group 3, and the point stays special.
        if (before != 0 && pt.specialGroups == 0) {
            warn(p,
                 "Input " + str(previous) +
                     " is no longer used for Ack In by any group - it is now available as an alarm input.");
            pt.groupMask = 1;
            pt.specialFunction = 0;
            return;
        }
    }
}

void ReleaseOutput(Database& db, int group, int function, int previous, Prompter& p) {
    static const char* const functionText[] = {"Alarm Out", "New Alarm Out", "Ack Output"};
    bool freed = false;
    for (auto& pt : db.alm) {
        if (!onOutput(pt, previous)) continue;
        const uint8_t before = pt.specialGroups;
        pt.specialGroups &= MakeNotMask(group);
        if (before != 0 && pt.specialGroups == 0) {
            pt.groupMask = 1;
            pt.specialFunction = 0;
            freed = true;
        }
    }
    // Reported after the loop, so several points freed on one output give a single message.
    if (freed)
        warn(p, "Output " + str(previous) + " is no longer used for " + functionText[function - 1] +
                    " by any group - it is now available as a general purpose output.");
}

// Compares the whole image byte by byte on every way out of the scope, early returns included. A
// change that was undone before then does not mark the Session.
ChangeWatch::~ChangeWatch() {
    if (std::memcmp(&before_, &s_.db, sizeof before_) != 0) s_.markChanged();
}

}  // namespace mt6
