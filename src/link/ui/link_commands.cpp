#include "link/ui/link_commands.h"

#include <QTimer>

#include "database/command_ids.h"
#include "link/ui/modem_dialog.h"
#include "link/ui/pgm_dialog.h"

namespace mt6 {

void RegisterLinkCommands(EditorHost& host, ProgramHooks hooks) {
    Session& s = host.session();
    const Seams& seams = host.seams();
    hooks.programmingDialog = [&s, general = hooks.openGeneral,
                               summary = hooks.openSummary](QWidget* parent) {
        PgmDialog dlg(s, parent, general, summary);
        dlg.exec();
        return dlg.redoPgm();
    };
    ModemSeams modem;
    modem.prompter = seams.prompter;
    modem.files = seams.files;
    modem.channel = seams.channel;
    modem.clock = seams.clock;
    hooks.modemDialog = [&host, modem, general = hooks.openGeneral, summary = hooks.openSummary,
                         post = hooks.postProgram](QWidget* parent) -> QWidget* {
        return new ModemDialog(host.session(), host.registry(), parent, general, summary, post, modem);
    };
    host.setHandler(CM_PROGRAM, hooks.runProgram);
    // Verify Unit: the programming dialog, reading the unit at once.
    host.setHandler(CM_VERIFYUNIT, [&host, &s, general = hooks.openGeneral, summary = hooks.openSummary] {
        PgmDialog dlg(s, host.dialogParent(), general, summary);
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.CmVerifyUnit(); });
        dlg.exec();
    });
}

}  // namespace mt6
