/*
 * Connects the Basic mode command ids to the dialogs and routines that carry them out. The
 * handlers share one BasicCommands object, which keeps the host, the options and the last check's
 * problems between calls. Dialogs are built on the stack when a command runs and shown through
 * run, so a supplied runner can take the place of exec().
 */
#include "basic/ui/basic_commands.h"

#include <memory>

#include "basic/ui/basic_dialogs.h"
#include "basic/ui/mode_dialogs.h"
#include "basic/ui/sim_dir_dialog.h"
#include "basic/wizard_core.h"
#include "database/command_ids.h"
#include "database/ui/qt_prompter.h"

namespace mt6 {

namespace {

struct BasicCommands {
    EditorHost& host;
    BasicOptions options;
    Problems problems;  // the result of the last check

    void run(QDialog& d) const {
        if (options.runDialog)
            options.runDialog(d);
        else
            d.exec();
    }

    void CmMode() {
        QtPrompter boxes(host.dialogParent());
        // The host's own prompter wins when there is one. The local QtPrompter is the fallback and
        // has to live as long as p refers to it.
        Prompter& p = host.seams().prompter ? *host.seams().prompter : boxes;
        ModeDialogs dialogs;
        dialogs.incompatible = [this](SimpleWarning& w) {
            SimpleWarningDialog dlg(w, host.seams(), options.wizard, host.dialogParent(), options.runDialog);
            run(dlg);
        };
        dialogs.simpleRules = [this] {
            SimpleRulesDialog dlg(host.dialogParent());
            run(dlg);
            return dlg.result() == QDialog::Accepted;
        };
        dialogs.advancedRules = [this] {
            AdvancedRulesDialog dlg(host.dialogParent());
            run(dlg);
            return dlg.result() == QDialog::Accepted;
        };
        dialogs.wizard = options.wizard;
        // Passes the shared problems member, so what one mode change leaves there is still present
        // at the next.
        mt6::CmMode(host.session(), p, problems, dialogs);
    }

    void CmSimDir() {
        SimDirDialog dlg(host, host.dialogParent());
        // Hands the runner on, so that dialogs opened from inside this one can use it too.
        if (options.runDialog) dlg.runDialog = options.runDialog;
        run(dlg);
    }

    template <typename Dialog>
    void edit() {
        // Dialog must have a constructor taking session, seams and parent. The session is asked
        // for at each call, not kept from registration.
        Dialog dlg(host.session(), host.seams(), host.dialogParent());
        run(dlg);
    }
};

}  // namespace

void RegisterBasicCommands(EditorHost& host, BasicOptions options) {
    // Each handler's lambda holds a copy of this pointer, which keeps the object alive as long as
    // a handler remains. The host is held by reference and must outlive them.
    auto commands = std::make_shared<BasicCommands>(BasicCommands{host, std::move(options), {}});
    host.setHandler(CM_MODE, [commands] { commands->CmMode(); });
    host.setHandler(CM_ALARMS, [commands] { commands->edit<AlarmsDialog>(); });
    host.setHandler(CM_SIMOUT, [commands] { commands->edit<SimoutDialog>(); });
    if (commands->options.wizard)
        host.setHandler(CM_RUNWIZARD, [commands] {
            QtPrompter boxes(commands->host.dialogParent());
            Prompter& p = commands->host.seams().prompter ? *commands->host.seams().prompter : boxes;
            CmRunWizard(commands->host.session(), p, commands->options.wizard);
        });
    host.setHandler(CM_SIMDIR, [commands] { commands->CmSimDir(); });
    host.setHandler(CM_SIMGEN, [commands] { commands->edit<SimGenDialog>(); });
}

}  // namespace mt6
