#pragma once
// The hardware editor: the list of the eight inputs or outputs with their working copies, the
// Edit Line loop over the seven slot dialogs, and closing with the save flag. The windows only
// show what these decide.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/editor.h"
#include "database/records.h"
#include "database/text_line.h"
#include "editors/hardware/list_text.h"

namespace mt6 {

// While an input is edited: the kind and reset mask bytes of the working copies of inputs 1-8.
struct ExtraUse {
    std::array<uint8_t, kInputs> kind{};
    std::array<uint8_t, kInputs> resetMask{};
    bool operator==(const ExtraUse&) const = default;
};

enum class HardwareDialogKind { Digital, Wdog, Interval, Total, Analog, OnOff, Timed };

// Which time of a slot a time field holds; it picks the words of the messages.
enum class TimeKind { Debounce, Watchdog, Output };

// A time as its dialog group shows it: the edit text, "sec" (0) or "min" (1), the steps label.
struct TimeField {
    std::string text;
    int unit = 0;
    std::string steps;
    bool operator==(const TimeField&) const = default;
};

// Everything the seven slot dialogs show; each dialog uses its part.
struct HardwareForm {
    HardwareDialogKind kind = HardwareDialogKind::Digital;
    int index = 0;  // 0 to 7 within the inputs or the outputs
    std::string caption;
    TimeField debounce;
    TimeField timer;     // watchdog timer or output on-time
    int polarity = 0;    // 0 "Normally High", 1 "Normally Low"
    int edge = 0;        // 0 "Low to High", 1 "High to Low", 2 "Both"
    int scale = 0;       // interval time scale: 0 "sec", 1 "min"
    int inputType = 0;   // "Change Input Type": 0 DIGITAL ... 4 ANALOG
    std::vector<std::string> resetItems;  // "NONE", "I/P n" ...
    std::vector<int> resetInputs;         // the input (0-7) of each item, -1 for NONE
    int resetChoice = 0;
    std::string note;
    bool timerEnabled = true;   // the output time's edit box
    bool unitsEnabled = true;   // its "sec" and "min"
    bool changeEnabled = true;  // "Change to Timed Output" / "Change to On/Off"
};

// "INPUT  3 - DIGITAL", "OUTPUT  1 - TIMED".
std::string HardwareCaption(HardwareDialogKind kind, int index);

// The shown form of a time: seconds with three decimals or whole minutes (0 shown as 1).
TimeField ShowTime(uint16_t count, bool minutes);

// One slot dialog: what it shows, and what its controls do to the edit buffer.
class HardwareDialog {
public:
    // `edit` is the slot being edited; `extra` the inputs' ExtraUse (unused for outputs).
    HardwareDialog(HardwareDialogKind kind, int index, HardwareSlot& edit, ExtraUse& extra, Database& db);

    HardwareForm load() const;

    // "sec" (minutes false) or "min" clicked in the group of `which`.
    void switchUnit(HardwareForm& f, TimeKind which, bool minutes, Prompter& p) const;

    // Another entry of "Change Input Type": true when the type changed and the dialog ends.
    bool changeInputType(HardwareForm& f, int position, Session& s, Prompter& p);
    // "Change to Timed Output" or "Change to On/Off": true when the type changed.
    bool changeOutputType(HardwareForm& f, Session& s, Prompter& p);
    bool typeChanged() const { return typeChanged_; }

    // OK stores into the edit buffer, or refuses with the field to focus; Cancel and the close
    // box leave it as it was.
    CloseResult close(HardwareForm& f, CloseKind kind, Prompter& p);

    // Field names of the form, also the controls' object names.
    static constexpr const char* kDebounce = "debounce";
    static constexpr const char* kTimer = "timer";

private:
    bool storeTime(TimeField& t, TimeKind which, Prompter& p, uint16_t& count, bool& minutes) const;

    HardwareDialogKind kind_;
    int index_;
    HardwareSlot& edit_;
    ExtraUse& extra_;
    ExtraUse extraAtStart_;
    Database& db_;
    bool typeChanged_ = false;
};

// The hardware window's core: "INPUTS" or "OUTPUTS".
class HardwareEditor {
public:
    explicit HardwareEditor(bool outputs) : outputs_(outputs) {}

    bool outputs() const { return outputs_; }
    std::string title() const { return outputs_ ? "OUTPUTS" : "INPUTS"; }
    std::string subject() const { return outputs_ ? "the hardware outputs" : "the hardware inputs"; }

    // After the window is created: a block with a corrupt slot is reported and cleared, then
    // the working copies are taken and repaired for display.
    void open(Session& s, Prompter& p);
    // The working copies from `db`, repaired for display as the window shows them.
    void load(const Database& db);

    // Row 0 the heading, row 1 blank, rows 2 to 9 the slots.
    std::vector<TextLine> lines(const Database& db) const;
    static constexpr int kFirstRow = 2;

    int selected = 0;    // 0 to 7
    bool saveFlag = false;
    std::array<HardwareSlot, kSlots> copies{};

    // Edit Line: the selected slot into the edit buffer (and ExtraUse for inputs).
    void beginEdit();
    // The dialog the edit buffer's type calls for.
    HardwareDialogKind dialogKind() const;
    // After a dialog: the edit buffer back into the working copies, with the reset masks the
    // dialog changed. Returns whether the type changed, so that Edit Line runs again.
    bool endEdit(bool typeChanged);
    HardwareSlot edit{};
    ExtraUse extra{};

    // Around each slot dialog: a type change clears points and group fields in the image at
    // once; what it cleared is noted, so that discarding the window's edits puts it back.
    void beforeDialog(const Database& db);
    void afterDialog(const Database& db);

    // "E&xit and Save" (Ok), "&Cancel", the close box. Leaving without saving puts back what
    // the type changes cleared.
    CloseResult close(CloseKind kind, Session& s, Prompter& p);

private:
    // What the type changes cleared: a point record or a group's acknowledge input, as it was
    // before and as they left it.
    struct Cleared {
        int index = 0;  // a point 0-29, or a group 0-7 (its local acknowledge input)
        bool group = false;
        PointRecord before{}, after{};
        uint8_t ackBefore = 0, ackAfter = 0;
    };

    void fillExtra();
    // The type repair and the 60 s default of a timed output, as the window shows them.
    void repairForDisplay();
    int slot(int i) const { return outputs_ ? kInputs + i : i; }

    // Puts back what the type changes cleared, where the image still holds what they left.
    void putBackCleared(Session& s) const;

    bool outputs_;
    HardwareSlot before_{};
    std::array<PointRecord, kPoints> pointsSeen_{};
    std::array<uint8_t, kGroups> acksSeen_{};
    std::vector<Cleared> cleared_;
};

// Whether a slot has the bit that is never set (the window clears such a block).
bool HardwareCorrupt(const Database& db);
// The lines of the hardware window for a database as it is stored (mt6ctl lines).
std::vector<TextLine> HardwareLines(const Database& db, bool outputs);

}  // namespace mt6
