#pragma once

class QStatusBar;

namespace mt6 {

struct LockKeys {
    bool caps = false, num = false, scroll = false;
};

// The keyboard's lock states, where the windowing system tells them (X11); all off elsewhere.
LockKeys ReadLockKeys();

// The CAP, NUM and SCRL panes at the right of the status bar, kept up to date.
void AddLockIndicators(QStatusBar* bar);

}  // namespace mt6
