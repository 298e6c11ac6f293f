#include "link/ui/link_commands.h"

#include <QPointer>
#include <QTimer>
#include <memory>

#include "database/command_ids.h"
#include "link/ui/modem_dialog.h"
#include "link/ui/pgm_dialog.h"

namespace mt6 {

void RegisterLinkCommands(EditorHost& host, ProgramHooks hooks) {
    Session& s = host.session();
    const Seams& seams = host.seams();
    PgmSeams serial;
    static_cast<Seams&>(serial) = seams;
    hooks.programmingDialog = [&s, serial, general = hooks.openGeneral,
                               summary = hooks.openSummary](QWidget* parent) {
        PgmDialog dlg(s, parent, general, summary, serial);
        dlg.exec();
        return dlg.redoPgm();
    };
    ModemSeams modem;
    static_cast<Seams&>(modem) = seams;
    // The modem dialog open now, and whether the next one is to verify once it connects.
    struct ModemState {
        QPointer<ModemDialog> dialog;
        bool verifyNext = false;
    };
    auto state = std::make_shared<ModemState>();
    hooks.modemDialog = [&host, modem, general = hooks.openGeneral, summary = hooks.openSummary,
                         post = hooks.postProgram, state](QWidget* parent) -> QWidget* {
        auto* dlg = new ModemDialog(host.session(), host.registry(), parent, general, summary, post, modem);
        state->dialog = dlg;
        if (state->verifyNext) dlg->verifyWhenConnected();
        state->verifyNext = false;
        return dlg;
    };
    host.setHandler(CM_PROGRAM, hooks.runProgram);
    // Verify Unit: over the modem dialog's call when one is open, else the programming dialog
    // reading the unit at once; choosing the modem there verifies once the call connects.
    host.setHandler(CM_VERIFYUNIT, [&host, &s, serial, general = hooks.openGeneral,
                                    summary = hooks.openSummary, post = hooks.postProgram, state] {
        if (ModemDialog* m = state->dialog; m && m->isVisible()) {
            m->raise();
            m->activateWindow();
            if (m->connected())
                m->CmVerifyUnit();
            else
                m->verifyWhenConnected();
            return;
        }
        PgmDialog dlg(s, host.dialogParent(), general, summary, serial);
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.CmVerifyUnit(); });
        dlg.exec();
        if (dlg.redoPgm() && post) {
            state->verifyNext = true;
            host.registry().redomodem = true;
            post();
        }
    });
}

}  // namespace mt6
