#pragma once

namespace mt6 {

struct LockKeys {
    bool caps = false, num = false, scroll = false;
};

// The keyboard's lock states, where the windowing system tells them (X11); all off elsewhere.
LockKeys ReadLockKeys();

}  // namespace mt6
