/*
 * Asks the X server for the core keyboard's indicator state and turns its low three bits into
 * caps, num and scroll; without X11, or when the request fails, all stay false.
 */
#include "shell/ui/lock_keys.h"

#include <QGuiApplication>

#ifdef MT6_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace mt6 {

LockKeys ReadLockKeys() {
    LockKeys k;
#ifdef MT6_HAVE_X11
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return k;
    unsigned state = 0;
    if (XkbGetIndicatorState(x11->display(), XkbUseCoreKbd, &state) == Success) {
        k.caps = state & 0x01;
        k.num = state & 0x02;
        k.scroll = state & 0x04;
    }
#endif
    return k;
}

}  // namespace mt6
