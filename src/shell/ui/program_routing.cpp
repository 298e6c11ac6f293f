/*
 * Carries out the steps that CmProgram asks for through ProgramHost, reaching modem windows by way
 * of the host's registry, so no pointer to a dialog is held here.
 */
#include "shell/ui/program_routing.h"

namespace mt6 {

bool ProgramRouting::runProgrammingDialog() {
    return programmingDialog ? programmingDialog(host_.dialogParent()) : false;
}

bool ProgramRouting::modemDialogExists() const {
    return host_.registry().isOpen(WindowKind::Modem);
}

void ProgramRouting::destroyModemDialog() {
    // A copy: each deletion reports the closing, which shrinks the registry's list.
    const auto entries = host_.registry().open();
    for (auto& e : entries) {
        if (e.kind != WindowKind::Modem) continue;
        // A handle that no longer leads to a widget is passed over.
        if (QWidget* w = windowOf_(e.handle)) delete w;
    }
}

void ProgramRouting::createModemDialog() {
    if (!modemDialog) return;
    if (QWidget* w = modemDialog(host_.windowParent())) {
        host_.registerWindow(w, WindowKind::Modem);
        w->show();
    }
}

}  // namespace mt6
