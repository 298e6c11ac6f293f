#include "shell/ui/wiring.h"

#include "cellphone/ui/cell_phone_dialog.h"
#include "link/ui/pgm_dialog.h"
#include "shell/command_table.h"
#include "shell/ui/main_window.h"
#include "voice/ui/wave_dialog.h"

namespace mt6 {

void WireCommands(Main& main, const QStringList& arguments) {
    (void)arguments;
    Session& s = main.session();

    main.programmingDialog = [&s](QWidget* parent) {
        PgmDialog dlg(s, parent);
        dlg.exec();
        return dlg.redoPgm();
    };
    main.setHandler(CM_PROGRAM, [&main] { main.CmProgram(); });
    main.setHandler(CM_CELLPHONE, [&main, &s] {
        CellPhoneDialog dlg(s, main.frame());
        dlg.exec();
    });
    main.setHandler(CM_WAVEEDIT, [&main, &s] {
        WaveDialog dlg(s, main.frame());
        dlg.exec();
    });
}

}  // namespace mt6
