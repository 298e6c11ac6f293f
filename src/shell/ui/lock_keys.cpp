/*
 * Polls the X11 lock indicators from a timer and shows them in three labels; the status bar is the
 * parent of both labels and timer, so they go with it.
 */
#include "shell/ui/lock_keys.h"

#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include "widgets/ui/named.h"

#ifdef MT6_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace mt6 {

LockKeys ReadLockKeys() {
    LockKeys k;
#ifdef MT6_HAVE_X11
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Built with X11 but running on another platform plugin, there is no display to ask, and the
    // defaults stand.
    if (!x11 || !x11->display()) return k;
    unsigned state = 0;
    if (XkbGetIndicatorState(x11->display(), XkbUseCoreKbd, &state) == Success) {
        // One bit per lock: a state of 3 sets caps and num and leaves scroll off.
        k.caps = state & 0x01;
        k.num = state & 0x02;
        k.scroll = state & 0x04;
    }
#endif
    return k;
}

void AddLockIndicators(QStatusBar* bar) {
    auto pane = [bar](const char* name) {
        auto* l = Named(new QLabel(bar), name);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // Room for the longest text, so that a pane keeps its width while empty.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance("SCRL") + 12);
        l->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(l);
        return l;
    };
    QLabel* caps = pane("capsLock");
    QLabel* num = pane("numLock");
    QLabel* scroll = pane("scrollLock");
    auto update = [caps, num, scroll] {
        const LockKeys k = ReadLockKeys();
        caps->setText(k.caps ? "CAP" : "");
        num->setText(k.num ? "NUM" : "");
        scroll->setText(k.scroll ? "SCRL" : "");
    };
    auto* timer = new QTimer(bar);
    QObject::connect(timer, &QTimer::timeout, bar, update);
    timer->start(250);
    // The first timeout comes only after 250 ms, so fill the panes now.
    update();
}

}  // namespace mt6
