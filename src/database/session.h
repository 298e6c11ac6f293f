#pragma once
// Everything program-wide: the database image, the settings record and the state kept
// with them. Owned by the application and passed by reference; tests make their own.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/records.h"
#include "database/settings.h"

namespace mt6 {

enum class SessionEvent {
    DataChanged,     // the image changed (edit, load, clear, transfer): repaint views
    ModeChanged,     // menus and tool bar must follow gen.mode
    CaptionChanged,  // the frame caption changed
};

inline constexpr const char* kInitialCaption = " Quorvel Mt6 Programmer";
inline constexpr const char* kCaptionPrefix = " Quorvel Mt6 Programmer  -  ";

class Session {
public:
    Database db{};
    ConfigRecord cfg{};
    Settings settings;

    bool DatabaseChanged = false;
    std::string workingFile;  // up to 250 characters
    std::string programDir;   // folder of the settings, data, help and voice files
    uint32_t StartupFailures = 0;  // bit 0 settings file created, bit 1 data file created
    std::vector<std::string> problems;  // result of the Basic compatibility check
    // Answer of the last small dialog (discard confirmation: 0 discard, 1 stay).
    uint8_t UniversalFlag = 0;

    std::string caption = kInitialCaption;
    // Which menu set is installed: exactly one is 1.
    int ransimple = 0;
    int rancomplex = 1;

    bool basicMode() const { return db.gen.mode != 0; }
    bool uiBasic() const { return ransimple != 0; }

    using Listener = std::function<void(SessionEvent)>;
    int addListener(Listener l) {
        listeners_.push_back({nextId_, std::move(l)});
        return nextId_++;
    }
    void removeListener(int id) {
        std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
    }
    void notify(SessionEvent e) {
        auto copy = listeners_;  // a listener may remove itself
        for (auto& [id, l] : copy) l(e);
    }

    // An editor committed a change.
    void markChanged() {
        DatabaseChanged = true;
        notify(SessionEvent::DataChanged);
    }
    void setCaption(std::string c) {
        caption = std::move(c);
        notify(SessionEvent::CaptionChanged);
    }
    // Installs the menu set of the given mode (the image's mode is not touched).
    void setUiMode(bool basic) {
        ransimple = basic ? 1 : 0;
        rancomplex = basic ? 0 : 1;
        notify(SessionEvent::ModeChanged);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace mt6
