#include "database/availability.h"

#include <algorithm>

namespace mt6 {

uint8_t& AvailabilityFlags::dirOn(int d) {
    uint8_t* f[] = {&dirAon, &dirBon, &dirCon, &dirDon, &dirEon, &dirFon};
    return *f[d];
}
// Casting const away is harmless here, as the reference is only read.
uint8_t AvailabilityFlags::dirOn(int d) const { return const_cast<AvailabilityFlags*>(this)->dirOn(d); }
uint8_t& AvailabilityFlags::grpOn(int g) {
    uint8_t* f[] = {&grp1on, &grp2on, &grp3on, &grp4on, &grp5on, &grp6on};
    return *f[g];
}
uint8_t AvailabilityFlags::grpOn(int g) const { return const_cast<AvailabilityFlags*>(this)->grpOn(g); }
bool AvailabilityFlags::allDirsOn() const {
    for (int d = 0; d < 6; ++d)
        if (!dirOn(d)) return false;
    return true;
}

// Directory and modem flags are left alone, since they follow their own windows.
static void clearHardwareAndPointFlags(AvailabilityFlags& f) {
    for (int g = 0; g < 6; ++g) f.grpOn(g) = 0;
    f.hardwareon = f.inputson = f.outputson = f.pointson = 0;
    f.fileon = f.pgmon = 0;
}

void WindowRegistry::pointsCommand() { clearHardwareAndPointFlags(flags); }

WindowRegistry::Handle WindowRegistry::opened(WindowKind kind, int directory) {
    switch (kind) {
    case WindowKind::Directory:
        flags.dirOn(directory) = 0;
        flags.fileon = flags.pgmon = 0;
        ++DirsOpen;
        break;
    case WindowKind::Hardware:
        clearHardwareAndPointFlags(flags);
        break;
    case WindowKind::Points:  // the Points command already cleared the flags
    case WindowKind::Summary:
        break;
    case WindowKind::Modem:
        flags.modemon = 1;
        break;
    }
    // Handles count up and are not reused, so a late second close cannot hit a newer window.
    Entry e{next_++, kind, kind == WindowKind::Directory ? directory : -1};
    open_.push_back(e);
    return e.handle;
}

void WindowRegistry::restoreAfterHardwareOrPoints() {
    flags.pointson = flags.inputson = flags.outputson = flags.hardwareon = 1;
    for (int g = 0; g < 6; ++g) flags.grpOn(g) = 1;
    // With a directory window still open, these two stay 0 until it closes.
    if (flags.allDirsOn()) flags.fileon = flags.pgmon = 1;
}

void WindowRegistry::closed(Handle h) {
    auto it = std::find_if(open_.begin(), open_.end(), [h](const Entry& e) { return e.handle == h; });
    if (it == open_.end()) return;
    Entry e = *it;
    // Removed before the rules run, so that isOpen(Modem) below sees only the windows that remain.
    open_.erase(it);
    switch (e.kind) {
    case WindowKind::Directory:
        flags.dirOn(e.directory) = 1;
        // With directories 0 and 2 open, closing 0 leaves fileon at 0 because dirCon is still 0;
        // closing 2 then sets it, provided pointson is 1.
        if (flags.allDirsOn() && flags.pointson) flags.fileon = flags.pgmon = 1;
        if (flags.pointson) flags.inputson = flags.outputson = flags.hardwareon = 1;
        --DirsOpen;
        break;
    case WindowKind::Hardware:
    case WindowKind::Points:
        restoreAfterHardwareOrPoints();
        break;
    case WindowKind::Summary:
        break;
    case WindowKind::Modem:
        flags.modemon = isOpen(WindowKind::Modem) ? 1 : 0;
        break;
    }
}

bool WindowRegistry::isOpen(WindowKind kind) const {
    return std::any_of(open_.begin(), open_.end(), [kind](const Entry& e) { return e.kind == kind; });
}

}  // namespace mt6
