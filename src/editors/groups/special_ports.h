#pragma once
// The outputs and the input that groups and the general record claim for special functions:
// the conflict tests between them, taking a port away from the points that stand on it, the
// type a claimed output slot is forced to, and the special-function marks of the points.
// Every editor that claims such a port calls these, so each rule and text lives once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/prompter.h"
#include "database/records.h"
#include "database/session.h"

namespace mt6 {

// The output functions of a group, numbered as their messages number them.
enum GroupFunction : int { kAlarmFunction = 1, kNewAlarmFunction = 2, kAckFunction = 3 };

// A group's output for a function (1 alarm, 2 new alarm, 3 acknowledge).
uint8_t GroupOutput(const GroupRecord& g, int function);

// The conflict test of a group's output against the other group records 1 to 8 (the edited
// one, 0-based, skipped): true when no other group uses `output` for the `other` function;
// otherwise the conflict is reported ("Error") and the answer is false. Output 0 passes.
bool CheckOtherGroups(const Database& db, int editedGroup, int other, int output, int own, Prompter& p);

// A group's outputs against the general record's ring and carrier detect outputs: the first
// of alarm, new alarm, acknowledge (in that order, ring first) that clashes is reported and
// its function returned.
std::optional<int> CheckGeneralOutputs(const Database& db, int alarm, int newAlarm, int ack, Prompter& p);

// The general record's side: the first group 1-8 (0-based) and function whose output is
// `output`, scanning each group's alarm, new alarm and acknowledge outputs in that order.
struct GroupUse {
    int group = 0;
    int function = kAlarmFunction;
};
std::optional<GroupUse> FindGroupUsingOutput(const Database& db, int output);
// " for Alarm Out ", " for New Alarm Out ", " for Ack Out ".
const char* GeneralConflictFunctionText(int function);

// Takes output `output` (1-8) from the points bound to it: when there are any, asks once
// whether they may go ("Warning", Yes/No) naming `function` ("the Alarm Out function", "the
// Ring Out function" ...). Yes unbinds them, keeping their names; false when the user keeps
// them (No, or the question closed).
bool ClaimOutputFromPoints(Database& db, int output, std::string_view function, Prompter& p);
// The same for input `input` (1-8) and the points of a type that stand on it; Yes zeroes
// every point record on that input.
bool ClaimInputFromPoints(Database& db, int input, Prompter& p);

// What a claimed output's hardware slot becomes. The note is shown when the slot has the
// other of the two types; `onlyFromOnOff` leaves a timed slot as it is (with its time).
struct SlotForce {
    uint8_t kind = 0;    // 0 on/off, 1 timed
    uint16_t timer = 0;  // 25 ms steps
    bool onlyFromOnOff = false;
    std::string noteTail;  // after "Output n": " will be changed from ..."
};
inline const SlotForce kAlarmPresentSlot{0, 0, false,
                                         " will be changed from a timed type to an on/off type for the Alarm "
                                         "Present Output."};
inline const SlotForce kNewAlarmSlot{0, 0, false,
                                     " will be changed from a timed type to an on/off type for the New Alarm "
                                     "Output."};
inline const SlotForce kAckSlot{
    1, 200, false, " will be changed from an on/off type to a timed type for the Acknowledge Output."};
inline const SlotForce kRingSlot{1, 80, false, " will be changed from an on/off type to timed for ringing."};
inline const SlotForce kModemCdSlot{1, 2400, true,
                                    " will be changed from an on/off type to a timed type for Modem "
                                    "Enable/Carrier Detect."};
void ForceOutputSlot(Database& db, int output, const SlotForce& force, Prompter& p);

// The reminder of an acknowledge input's debounce when it is in minutes or above one second.
void DebounceReminder(const Database& db, int input, Prompter& p);

// The special-function marks of the points after a group (0-5) stored its functions.
// An acknowledge input marks the points on it for the group.
void MarkAckInput(Database& db, int group, int input);
// A function set to "OFF" releases the points that this group alone held on its previous port.
void ReleaseAckInput(Database& db, int group, int previous, Prompter& p);
void ReleaseOutput(Database& db, int group, int function, int previous, Prompter& p);

// Marks the Session changed when the image differs from what it was when this was made:
// a claim changes points and slots at once, even when the editor then refuses or cancels.
class ChangeWatch {
public:
    explicit ChangeWatch(Session& s) : s_(s), before_(s.db) {}
    ~ChangeWatch();
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

private:
    Session& s_;
    Database before_;
};

}  // namespace mt6
