#pragma once
// The Program command: the serial programming dialog and the modem dialog, for the main
// window's routing between them.

#include <QWidget>
#include <functional>

#include "widgets/ui/editor_host.h"

namespace mt6 {

struct ProgramHooks {
    // The main window's hooks, filled here.
    std::function<bool(QWidget* parent)>& programmingDialog;
    std::function<QWidget*(QWidget* parent)>& modemDialog;
    // Runs the Program command's routing (the main window's CmProgram).
    std::function<void()> runProgram;
    // Posts the Program command to the main window, as the modem dialog asks for it.
    std::function<void()> postProgram;
    // Modal General editor and summary window for the questions before a database write.
    std::function<void(QWidget* parent)> openGeneral;
    std::function<void(QWidget* parent)> openSummary;
};

void RegisterLinkCommands(EditorHost& host, ProgramHooks hooks);

}  // namespace mt6
