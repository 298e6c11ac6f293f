/*
 * Ties the menu command to the modal dialog, made afresh each time; the handler keeps a reference
 * to the host, which must outlive it.
 */
#include "cellphone/ui/cellphone_commands.h"

#include "cellphone/ui/cell_phone_dialog.h"
#include "database/command_ids.h"
#include "widgets/ui/editor_host.h"

namespace mt6 {

void RegisterCellphoneCommands(EditorHost& host) {
    host.setHandler(CM_CELLPHONE, [&host] {
        CellPhoneDialog dlg(host.session(), host.dialogParent(), host.seams().prompter);
        dlg.exec();
    });
}

}  // namespace mt6
