#include "summary/ui/summary_commands.h"

#include "database/command_ids.h"
#include "summary/ui/printout_win.h"
#include "widgets/ui/editor_host.h"

namespace mt6 {

void RegisterSummaryCommands(EditorHost& host) {
    host.setHandler(CM_PRINTDATA, [&host] {
        host.pauseKeyHandling(false);  // a new summary window ends the pause after printing
        int open = 0;
        for (const auto& e : host.registry().open()) open += e.kind == WindowKind::Summary;
        auto* w = new PrintoutWin(host.session(), host.windowParent());
        QObject::connect(w, &PrintoutWin::pagePrinted, w, [&host](int) { host.pauseKeyHandling(true); });
        host.registerWindow(w, WindowKind::Summary);
        // Each further window steps down and right from the one before, so none hides another.
        if (open > 0) {
            const int step = 24 * (open % 8);
            w->move(w->pos() + QPoint(step, step));
        }
        w->show();
    });
}

}  // namespace mt6
