#pragma once
// The group editor ("EDITING GROUP n"): one of the group records 1 to 6 in a working copy,
// the repairs made while loading it, and closing: the discard question, or OK's checks in
// their fixed order with the claims of the special-function ports.

#include <array>
#include <string>
#include <vector>

#include "database/editor.h"
#include "database/records.h"

namespace mt6 {

struct GroupForm {
    std::string caption;
    std::string name, ackCode, interrogateCode;
    bool enabled = false, autoAck = false, ackRequest = false;
    std::string shortTimer, shortCycles, longTimer;
    // List positions: 0 "OFF", 1 to 8 the outputs.
    int alarm = 0, newAlarm = 0, ack = 0;
    // "OFF" and the digital inputs; localAckInputs holds the input number of each entry.
    std::vector<std::string> localAckItems;
    std::vector<int> localAckInputs;
    int localAck = 0;
    std::array<int, 4> shift{};  // 0 to 5 for DIR A to DIR F
};

class GroupEditor {
public:
    explicit GroupEditor(int index) : index_(index) {}

    int index() const { return index_; }
    std::string caption() const { return "EDITING GROUP " + std::to_string(index_ + 1); }

    // Copies the group record and repairs the copy for showing (those repairs count as changes).
    GroupForm load(const Session& s);
    // OK checks, claims and stores; Cancel and the close box ask before losing changes.
    CloseResult close(GroupForm& f, CloseKind kind, Session& s, Prompter& p);

    const GroupRecord& copy() const { return *copy_; }

    // The controls' ids, also the form's field names.
    static constexpr const char* kName = "501";
    static constexpr const char* kAckCode = "508";
    static constexpr const char* kInterrogateCode = "505";
    static constexpr const char* kEnabled = "335";
    static constexpr const char* kAutoAck = "336";
    static constexpr const char* kAckRequest = "337";
    static constexpr const char* kShortTimer = "513";
    static constexpr const char* kShortCycles = "514";
    static constexpr const char* kLongTimer = "506";
    static constexpr const char* kAlarm = "409";
    static constexpr const char* kNewAlarm = "419";
    static constexpr const char* kAck = "408";
    static constexpr const char* kLocalAck = "418";
    // The first radio button id of shifts 1 to 4 (DIR A); DIR B to F follow.
    static constexpr int kShiftIds[4] = {201, 213, 219, 225};
    static std::string shiftField(int shift) { return "shift" + std::to_string(shift + 1); }

private:
    void read(const GroupForm& f);
    CloseResult ok(GroupForm& f, Session& s, Prompter& p);

    int index_;
    WorkingCopy<GroupRecord> copy_;
};

// The leading decimal number of a text, 0 when it does not start with a digit; large
// numbers stop growing past what any check needs.
int LeadingNumber(const std::string& text);
// Writes shown digits (at most 7) in stored form into the first 7 bytes of a code field,
// zero filled after them; the eighth byte is left as it is.
void StoreCode(char (&field)[8], const std::string& shown);

// The group records 1 to 8, one line each, for `mt6ctl lines groups`.
std::vector<std::string> GroupRecordLines(const Database& db);

}  // namespace mt6
