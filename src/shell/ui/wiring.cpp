#include "shell/ui/wiring.h"

#include "cellphone/ui/cell_phone_dialog.h"
#include "editors/hardware_points/ui/hardware_win.h"
#include "link/ui/pgm_dialog.h"
#include "shell/command_table.h"
#include "shell/ui/main_window.h"
#include "summary/ui/printout_win.h"
#include "summary/ui/summary_commands.h"
#include "voice/ui/voice_commands.h"

namespace mt6 {

void WireCommands(Main& main, const QStringList& arguments) {
    (void)arguments;
    Session& s = main.session();

    RegisterSummaryCommands(main);

    auto openSummary = [&s, &main](QWidget* parent) {
        PrintoutWin::runModal(s, parent, [&main](PrintoutWin* w) {
            main.dog = false;
            QObject::connect(w, &PrintoutWin::pagePrinted, w, [&main](int) { main.dog = true; });
        });
    };
    main.programmingDialog = [&s, openSummary](QWidget* parent) {
        PgmDialog dlg(s, parent, {}, openSummary);
        dlg.exec();
        return dlg.redoPgm();
    };
    main.setHandler(CM_PROGRAM, [&main] { main.CmProgram(); });
    main.setHandler(CM_CELLPHONE, [&main, &s] {
        CellPhoneDialog dlg(s, main.frame());
        dlg.exec();
    });
    RegisterHardwareCommands(main);
    RegisterVoiceCommands(main);
}

}  // namespace mt6
