#pragma once
// The dialogs of the points list: one core for all of them (new point, acknowledge input,
// digital, watchdog, output, interval, totalizer) over a shared form. Each works on the points
// window's edit copy; the window writes its working copies to the database later.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/editor.h"
#include "database/records.h"
#include "editors/points/port_list.h"

namespace mt6 {

// What a point dialog works on, all held by the points window's core.
struct PointEdit {
    int index = 0;                                   // 0 to 29
    PointRecord& edit;                               // the edit copy
    const PointRecord& backup;                       // taken when Edit Line began
    const std::array<PointRecord, kPoints>& copies;  // the working copies: who uses which port
    bool& changedType;                               // the window's changed-type flag
};

// Everything the point dialogs show; each dialog uses its part.
struct PointForm {
    PointDialogKind kind = PointDialogKind::Digital;
    std::string caption;
    std::string name;  // without its trailing blanks
    bool enabled = false;
    int alarmState = 0;              // 0 "When Active", 1 "Latched"
    std::string code;                // "DTMF Tag", "DTMF ON Code" or "Clear Code", as typed
    std::string offCode;             // "DTMF OFF Code"
    int group = 0;                   // "Using Group": 0 to 5 for "1" to "6"
    std::vector<std::string> ports;  // the 17 lines of "Selected I/O Port"
    int port = kUnusedLine;
    int decimalPlace = 0;            // "Decimal Place": 0 "XXXXX." to 4 "X.YYYY"
    std::array<uint8_t, 3> units{};  // prefix, unit and suffix codes
};

// The caption of a dialog for point `index` (0-29) as it now is.
std::string PointCaption(PointDialogKind kind, int index, const PointRecord& p);
// "Using Group" position of a mask: its single bit among bits 0-5, else 0 (group "1").
int GroupOfMask(uint8_t groupMask);
// The count fields of digital and watchdog points.
void SetFixedCounts(PointRecord& p);

class PointDialogCore {
public:
    PointDialogCore(PointDialogKind kind, PointEdit edit, const Database& db);

    PointForm load() const;
    PointDialogKind kind() const { return kind_; }

    // The user chose `line` in "Selected I/O Port". True when the point moved: the edit copy
    // then holds the port-change form and the dialog ends. Otherwise the list shows the
    // previous port again.
    bool choosePort(PointForm& f, int line, Prompter& p);
    bool portChanged() const { return portChanged_; }

    // OK, Cancel and the close box.
    CloseResult close(PointForm& f, CloseKind kind, Session& s, Prompter& p);

    // The form's field names, also the controls' object names.
    static constexpr const char* kName = "name";
    static constexpr const char* kCode = "code";
    static constexpr const char* kOffCode = "offCode";
    static constexpr const char* kPort = "port";

private:
    CloseResult closeNewPoint(PointForm& f, Session& s, Prompter& p);
    CloseResult closePointDialog(PointForm& f, CloseKind kind, Session& s, Prompter& p);
    CloseResult closeSpecial(PointForm& f, CloseKind kind, Session& s, Prompter& p);
    CloseResult closeOutput(PointForm& f, CloseKind kind, Session& s, Prompter& p);
    CloseResult closeTotal(PointForm& f, CloseKind kind, Prompter& p);
    // Name, group and enable flag of the form into a record.
    static void storeCommon(const PointForm& f, PointRecord& r);
    // The group claim that forbids DTMF codes on this output, nullptr for none.
    const char* outputClaimText() const;

    PointDialogKind kind_;
    PointEdit e_;
    const Database& db_;
    bool portChanged_ = false;
};

}  // namespace mt6
