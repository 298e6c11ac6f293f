#pragma once
// The points window's core: the 30 working copies, the realignment of their special-function
// bytes with the groups, the list lines, the Edit Line loop over the point dialogs, and closing
// with the save flag.

#include <array>
#include <cstdint>
#include <vector>

#include "database/editor.h"
#include "database/records.h"
#include "database/text_line.h"
#include "editors/points/point_dialogs.h"

namespace mt6 {

inline constexpr uint32_t kPointOnColour = 0x008000;
inline constexpr uint32_t kPointOffColour = 0xC00000;

// The values an analog point starts with: 0.0 to 100.0 over counts 0 to 255, setpoints 25.0
// and 75.0 with 10 % hysteresis, disabled.
void SetAnalogStartingValues(PointRecord& p);

class PointsEditor {
public:
    static constexpr const char* kTitle = "ALARM AND CONTROL POINT SUMMARY";
    static constexpr const char* kSubject = "Points";
    static constexpr int kFirstRow = 2;

    // Opening: the special-function bytes are zeroed in the database, the totalizer reset flags
    // computed and the working copies loaded, then realigned.
    void open(Database& db);
    // The step that runs before the list is drawn: invalid types and ports become unused
    // points, the special-function bytes of the copies are recomputed (acknowledge-input
    // points from the groups' local acknowledge inputs), and a zero watchdog or output timer of
    // a listed point gets its minutes bit in the database.
    void realign(Database& db);
    // Row 0 the heading, row 1 blank, rows 2 to 31 the points.
    std::vector<TextLine> lines(const Database& db) const;

    int selected = 0;  // 0 to 29
    bool saveFlag = false;
    std::array<PointRecord, kPoints> copies{};
    // Per input: a digital input that resets totalizers.
    std::array<bool, kInputs> totalizerReset{};

    // Edit Line: the selected copy into the edit copy and the backup.
    void beginEdit();
    // Each round of the loop: the changed-type flag cleared, the dialog the edit copy calls for.
    PointDialogKind beginRound();
    // After the dialog: the edit copy into the working copy with the values a new type starts
    // with. True when Edit Line runs another dialog.
    bool endRound();
    PointDialogKind dialogKind() const;
    PointEdit context() { return {selected, edit, backup, copies, changedType}; }

    PointRecord edit{};
    PointRecord backup{};
    bool changedType = false;

    // "E&xit and Save" (Ok), "&Cancel", the close box.
    CloseResult close(CloseKind kind, Session& s, Prompter& p);

private:
    uint8_t openedFor_ = kPointUnused;
};

// The points window's lines for a database as stored (mt6ctl lines).
std::vector<TextLine> PointsLines(const Database& db);

}  // namespace mt6
