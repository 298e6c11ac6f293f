#pragma once
// "ALARMS" (AlarmsDialog): the eight alarms of Basic mode, their directories, the common input
// format and the common debounce. The dialog only shows what this decides.

#include <array>
#include <string>
#include <vector>

#include "database/editor.h"

namespace mt6 {

struct AlarmsForm {
    std::array<std::string, 8> names;  // 501-508
    std::array<int, 8> dirs{};         // 401-408: 0 "disabled", 1 "DIR A", 2 "DIR B", -1 none
    int format = 0;                    // 409: the four entries of FormatItems()
    std::string debounce;              // 509
    int resolution = 0;                // 410: 0 "Sec.", 1 "Min."
    bool operator==(const AlarmsForm&) const = default;

    bool nameEnabled(int i) const { return dirs[i] != 0; }
};

class AlarmsEditor {
public:
    explicit AlarmsEditor(const Database& db);

    static constexpr const char* kTitle = "ALARMS";
    static constexpr const char* kSubject = " Alarms";
    static const std::vector<std::string>& DirectoryItems();
    static const std::vector<std::string>& FormatItems();
    static const std::vector<std::string>& ResolutionItems();

    static AlarmsForm Load(const Database& db);
    const AlarmsForm& shown() const { return shown_; }

    // The resolution list changed to f.resolution.
    void resolutionChanged(AlarmsForm& f, Prompter& p) const;

    // OK checks and writes; Cancel and the close box ask before losing changes, and without
    // changes write nothing.
    CloseResult close(AlarmsForm& f, CloseKind kind, Session& s, Prompter& p) const;

    // The form into the points 1-8 and inputs 1-8.
    static void Write(const AlarmsForm& f, Database& db);

private:
    AlarmsForm shown_;
};

}  // namespace mt6
