#pragma once
// "GENERAL" (SimGenDialog): the unit-wide settings Basic mode shows, with the checks that
// keep the three codes apart.

#include <string>

#include "database/editor.h"

namespace mt6 {

struct SimGenForm {
    std::string siteName;       // 501
    int rings = -1;             // 401: 0-8 for "1" to "9"; -1 none
    int tempAck = 0;            // 421: "OFF", "30 min", ...
    bool callProgress = false;  // 311
    std::string access;         // 502
    std::string modem;          // 503, the Enable Modem Code
    std::string dirControl;     // 504, the Directory Control Code
    bool operator==(const SimGenForm&) const = default;
};

class SimGenEditor {
public:
    explicit SimGenEditor(const Database& db) : shown_(Load(db)) {}

    static constexpr const char* kTitle = "GENERAL";
    static constexpr const char* kSubject = " System Settings";

    static SimGenForm Load(const Database& db);
    const SimGenForm& shown() const { return shown_; }

    CloseResult close(SimGenForm& f, CloseKind kind, Session& s, Prompter& p) const;
    static void Write(const SimGenForm& f, GeneralRecord& gen);

private:
    SimGenForm shown_;
};

}  // namespace mt6
