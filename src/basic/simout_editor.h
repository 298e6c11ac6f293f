#pragma once
// "OUTPUTS" (SimoutDialog, the Basic Controls): outputs 1-3 user controlled, output 4 the
// modem carrier detect with the Enable Modem Code as its ON code, outputs 5-8 hardware
// controlled status outputs.

#include <array>
#include <string>
#include <vector>

#include "database/editor.h"

namespace mt6 {

struct SimoutForm {
    std::array<std::string, 8> names;      // 501-508 (rows 4-8 fixed)
    std::array<int, 8> formats{};          // 401-408: 0 "ON/OFF", 1 "TIMED"
    std::array<std::string, 5> on, off;    // 509-513, 514-518 (rows 1-5)
    std::array<std::string, 6> intervals;  // 519-523 (rows 1-5), 524 (row 8)
    std::array<int, 6> resolutions{};      // 409-413, 414: 0 "sec.", 1 "min."
    bool operator==(const SimoutForm&) const = default;
};

class SimoutEditor {
public:
    // Opening marks points 9-13 as output points in the database.
    explicit SimoutEditor(Session& s);

    static constexpr const char* kTitle = "OUTPUTS";
    static constexpr const char* kSubject = " Outputs";
    static const std::vector<std::string>& FormatItems();
    static const std::vector<std::string>& ResolutionItems();
    static const char* const kFixedNames[5];  // rows 4-8

    // The interval slots: rows 1-5 and 8, as indexes into intervals and resolutions.
    static constexpr int kIntervalRows[6] = {0, 1, 2, 3, 4, 7};
    static int IntervalIndex(int row);  // -1 for rows 6 and 7

    static SimoutForm Load(const Database& db);
    const SimoutForm& shown() const { return shown_; }

    // What is editable (rows 0-based).
    static bool NameEditable(int row) { return row < 3; }
    static bool FormatEditable(int row) { return row < 3; }
    static bool CodesEditable(int row) { return row < 4; }
    static bool IntervalEditable(int row) { return row < 4; }
    static bool ResolutionEditable(int row) { return row < 3; }
    // What is shown for a row in its current format.
    static bool OnCodeShown(const SimoutForm&, int row) { return row < 4; }
    static bool OffCodeShown(const SimoutForm& f, int row) { return row < 3 && f.formats[row] == 0; }
    static bool IntervalShown(const SimoutForm& f, int row) {
        return IntervalIndex(row) >= 0 && f.formats[row] == 1;
    }
    // "Interval" while any of rows 1-5 is TIMED, "OFF Code" while any is ON/OFF.
    static bool IntervalHeaderShown(const SimoutForm& f);
    static bool OffHeaderShown(const SimoutForm& f);

    // Resolution list `index` (into resolutions) changed.
    void resolutionChanged(SimoutForm& f, int index, Prompter& p) const;

    CloseResult close(SimoutForm& f, CloseKind kind, Session& s, Prompter& p) const;

    // The form into points 9-12, hardware outputs 1-5 and 8, and the Enable Modem Code.
    static void Write(const SimoutForm& f, Database& db);

    // Field names: the controls' ids.
    static std::string OnField(int row) { return std::to_string(509 + row); }
    static std::string OffField(int row) { return std::to_string(514 + row); }
    static std::string IntervalField(int index) { return std::to_string(519 + index); }

private:
    SimoutForm shown_;
};

}  // namespace mt6
