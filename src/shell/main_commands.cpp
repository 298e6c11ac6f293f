#include "shell/main_commands.h"

#include "database/data_file.h"
#include "database/defaults.h"

namespace mt6 {

bool CmClearData(Session& s, Prompter& p, const std::function<void()>& runWizard) {
    if (p.ask("Query", "All data will be erased - Continue?", Buttons::YesNoDefaultNo, Icon::Question) != Answer::Yes)
        return false;
    ClearDatabase(s, false);
    s.notify(SessionEvent::DataChanged);
    if (s.basicMode() && runWizard &&
        p.ask("Query", "Do you want to use the Basic Wizard for configuration?", Buttons::YesNo, Icon::Question) ==
            Answer::Yes)
        runWizard();
    return true;
}

Answer AskSaveBeforeClosing(Session& s, Prompter& p) {
    if (!s.DatabaseChanged) return Answer::No;
    return p.ask("Query", "Do you want to save changed data before closing application?", Buttons::YesNo,
                 Icon::Question);
}

bool SaveForClosing(Session& s, Prompter& p, FileChooser& files) {
    return CmFileSave(s, p) || CmFileSaveAs(s, p, files);
}

bool SaveBeforeClosing(Session& s, Prompter& p, FileChooser& files, bool* backedOut) {
    if (backedOut) *backedOut = false;
    const Answer a = AskSaveBeforeClosing(s, p);
    if (a == Answer::Cancel && backedOut) *backedOut = true;
    if (a != Answer::Yes) return false;
    return SaveForClosing(s, p, files);
}

void CmProgram(WindowRegistry& reg, ProgramHost& host) {
    if (reg.redomodem) {
        if (reg.flags.modemon && host.modemDialogExists()) host.destroyModemDialog();
        host.createModemDialog();
        reg.flags.modemon = 1;
        return;
    }
    reg.redoPgm = false;  // the programming dialog starts with it clear
    if (host.runProgrammingDialog()) reg.redoPgm = true;
    if (reg.redoPgm) {
        host.createModemDialog();
        reg.flags.modemon = 1;
    }
}

}  // namespace mt6
