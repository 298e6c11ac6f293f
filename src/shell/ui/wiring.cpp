#include "shell/ui/wiring.h"

#include "basic/ui/basic_commands.h"
#include "cellphone/ui/cellphone_commands.h"
#include "editors/hardware_points/ui/analog_dialog.h"
#include "editors/hardware_points/ui/hardware_win.h"
#include "editors/hardware_points/ui/points_win.h"
#include "link/ui/pgm_dialog.h"
#include "shell/command_table.h"
#include "shell/ui/main_window.h"
#include "summary/ui/printout_win.h"
#include "summary/ui/summary_commands.h"
#include "voice/ui/wave_dialog.h"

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
    RegisterCellphoneCommands(main);
    RegisterHardwareCommands(main);
    RegisterPointsCommands(main, AnalogPlugins());
    RegisterBasicCommands(main);
    main.setHandler(CM_WAVEEDIT, [&main, &s] {
        WaveDialog dlg(s, main.frame());
        dlg.exec();
    });
}

}  // namespace mt6
