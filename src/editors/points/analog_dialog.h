#pragma once
// The analog point dialog's core: the point's name, tag, group and alarm state over an
// AnalogBuffer that calibration and the spoken units change; nothing reaches the edit copy
// before OK.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/editor.h"
#include "editors/points/analog_routines.h"
#include "editors/points/point_dialogs.h"

namespace mt6 {

struct AnalogForm {
    std::string caption;
    std::string name;  // without its trailing blanks
    bool enabled = false;
    int alarmState = 0;  // 0 "When Active", 1 "Latched"
    std::string tag;     // "DTMF Tag", as typed
    int group = 0;       // 0 to 5 for "1" to "6"
    std::vector<std::string> ports;
    int port = kUnusedLine;
    std::string highAlarm, lowAlarm;  // the setpoint texts beside "High Alarm:" and "Low Alarm:"
};

class AnalogDialogCore {
public:
    static constexpr const char* kSubject = "Analog";
    static constexpr const char* kName = "name";
    static constexpr const char* kTag = "tag";
    static constexpr const char* kPort = "port";

    AnalogDialogCore(PointEdit edit, const Database& db);

    // The buffer from the edit copy, its texts by AlarmtoCalib.
    AnalogForm load();
    AnalogBuffer buffer;

    // "Selected I/O Port": true when the point moved (the edit copy then holds the port-change
    // form) and the dialog ends.
    bool choosePort(AnalogForm& f, int line, Prompter& p);
    bool portChanged() const { return ports_.portChanged(); }

    // "C&alibrate": the texts refreshed and the accepted flag cleared; the calibration then
    // works on `buffer`.
    void beginCalibration();
    // After it: when its values were taken, the numbers from the texts and the labels anew.
    void endCalibration(AnalogForm& f);

    // "&Units": the buffer's codes, and those the units dialog ended with OK on.
    std::array<uint8_t, 3> units() const { return {buffer.unitPrefix, buffer.unitName, buffer.unitSuffix}; }
    void setUnits(const std::array<uint8_t, 3>& codes);

    // OK, Cancel and the close box.
    CloseResult close(AnalogForm& f, CloseKind kind, Session& s, Prompter& p);

private:
    PointEdit e_;
    PointDialogCore ports_;  // the port list and its rules, shared with the other dialogs
};

}  // namespace mt6
