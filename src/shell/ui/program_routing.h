#pragma once
// The Program command's routing between the serial programming dialog and the modem dialog,
// over the hooks that the link subsystem fills.

#include <QWidget>
#include <functional>

#include "shell/main_commands.h"
#include "widgets/ui/editor_host.h"

namespace mt6 {

class ProgramRouting : private ProgramHost {
public:
    using WindowOf = std::function<QWidget*(WindowRegistry::Handle)>;
    ProgramRouting(EditorHost& host, WindowOf windowOf) : host_(host), windowOf_(std::move(windowOf)) {}

    std::function<bool(QWidget* parent)> programmingDialog;  // true: the user asked for the modem
    std::function<QWidget*(QWidget* parent)> modemDialog;

    // Runs whatever the flags say.
    void run() { CmProgram(host_.registry(), *this); }

private:
    bool runProgrammingDialog() override;
    bool modemDialogExists() const override;
    void destroyModemDialog() override;
    void createModemDialog() override;

    EditorHost& host_;
    WindowOf windowOf_;
};

}  // namespace mt6
