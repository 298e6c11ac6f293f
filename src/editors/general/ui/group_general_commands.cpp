/*
 * Opens the group and general editors as modal dialogs and ties them to the main window's
 * commands. The result of exec() is ignored, because the editors store their changes themselves
 * while closing.
 */
#include "editors/general/ui/group_general_commands.h"

#include "database/command_ids.h"
#include "editors/general/ui/general_dialog.h"
#include "editors/groups/ui/group_dialog.h"

namespace mt6 {

void RunGroupDialog(Session& s, int index, const Seams& seams, QWidget* parent) {
    GroupDialog dlg(s, index, seams, parent);
    dlg.exec();
}

void RunGeneralDialog(Session& s, const Seams& seams, QWidget* parent) {
    GeneralDialog dlg(s, seams, parent);
    dlg.exec();
}

std::function<void(QWidget* parent)> GeneralOpener(EditorHost& host) {
    return [&host](QWidget* parent) { RunGeneralDialog(host.session(), host.seams(), parent); };
}

void RegisterGroupGeneralCommands(EditorHost& host) {
    // Each handler keeps its own group number but shares the host, which therefore has to outlive
    // it.
    for (int g = 0; g < kEditableGroups; ++g)
        host.setHandler(kGroupCommands[g],
                        [&host, g] { RunGroupDialog(host.session(), g, host.seams(), host.dialogParent()); });
    host.setHandler(CM_GENERAL,
                    [&host] { RunGeneralDialog(host.session(), host.seams(), host.dialogParent()); });
}

}  // namespace mt6
