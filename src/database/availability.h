#pragma once
// Which main commands are available while modeless editors hold working copies of parts of
// the database, and the modeless windows that are open.

#include <array>
#include <cstdint>
#include <vector>

namespace mt6 {

// One byte each, 1 = available.
struct AvailabilityFlags {
    uint8_t dirAon = 1, dirBon = 1, dirCon = 1, dirDon = 1, dirEon = 1, dirFon = 1;
    uint8_t grp1on = 1, grp2on = 1, grp3on = 1, grp4on = 1, grp5on = 1, grp6on = 1;
    uint8_t inputson = 1, outputson = 1, hardwareon = 1, pointson = 1;
    uint8_t fileon = 1, pgmon = 1;
    uint8_t modemon = 0;

    uint8_t& dirOn(int d);  // d 0 to 5 for A to F
    uint8_t dirOn(int d) const;
    uint8_t& grpOn(int g);  // g 0 to 5 for groups 1 to 6
    uint8_t grpOn(int g) const;
    bool allDirsOn() const;
};

enum class WindowKind { Directory, Hardware, Points, Summary, Modem };

// Keeps the flags and the list of open modeless windows together, applying the opening and
// closing rules. A window is known by the handle it was given when it opened.
class WindowRegistry {
public:
    using Handle = int;
    struct Entry {
        Handle handle;
        WindowKind kind;
        int directory;  // 0 to 5 for a directory window, else -1
    };

    AvailabilityFlags flags;
    int DirsOpen = 0;
    bool redomodem = false;
    bool redoPgm = false;

    // The Points command clears the flags before its window exists.
    void pointsCommand();

    Handle opened(WindowKind kind, int directory = -1);
    // Applies the closing rules of the window's kind; unknown handles are ignored, so a
    // window may report its closing more than once.
    void closed(Handle h);

    const std::vector<Entry>& open() const { return open_; }
    bool isOpen(WindowKind kind) const;

private:
    void restoreAfterHardwareOrPoints();
    std::vector<Entry> open_;
    Handle next_ = 1;
};

}  // namespace mt6
