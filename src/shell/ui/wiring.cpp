/*
 * Registers the commands of the subsystems on the main window and passes along the hooks by which
 * one reaches another, such as the summary printout for the link commands and the wizard for the
 * Basic ones. Several hooks capture main or its session by reference, so both must outlive them.
 */
#include "shell/ui/wiring.h"

#include <QCoreApplication>

#include "basic/ui/basic_commands.h"
#include "basic/ui/wizard_dialog.h"
#include "cellphone/ui/cellphone_commands.h"
#include "editors/directories/ui/dir_win.h"
#include "editors/general/ui/group_general_commands.h"
#include "editors/points/ui/analog_dialog.h"
#include "editors/hardware/ui/hardware_win.h"
#include "editors/points/ui/points_win.h"
#include "link/ui/link_commands.h"
#include "shell/command_table.h"
#include "shell/ui/link_log_window.h"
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
            // Cleared when the window is handed over and set again by each printed page. With w as
            // the context, the connection ends with the window.
            main.dog = false;
            QObject::connect(w, &PrintoutWin::pagePrinted, w, [&main](int) { main.dog = true; });
        });
    };
    // The third hook runs the command at once; the fourth posts an event, which Qt delivers from
    // the event loop and then deletes.
    RegisterLinkCommands(
        main,
        {main.program().programmingDialog,
         main.program().modemDialog,
         [&main] { main.CmProgram(); },
         [&main] { QCoreApplication::postEvent(main.frame(), new QEvent(Main::ProgramCommandEvent())); },
         GeneralOpener(main),
         openSummary});
    RegisterCellphoneCommands(main);
    RegisterHardwareCommands(main);
    RegisterPointsCommands(main, AnalogPlugins());
    RegisterGroupGeneralCommands(main);
    RegisterDirectoryCommands(main);
    const WizardHook wizard = BasicWizard(main);
    main.basicWizard = [wizard, &s] { wizard(s, false); };
    RegisterBasicCommands(main, {wizard, {}});
    RegisterVoiceCommands(main);
    RegisterLinkLogCommand(main);
}

}  // namespace mt6
