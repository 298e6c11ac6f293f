#pragma once
// The main window's Basic mode commands: the mode change both ways, and Alarms, Controls and
// General of the Basic menu.

#include <QDialog>
#include <functional>

#include "basic/basic_mode.h"
#include "widgets/ui/editor_host.h"

namespace mt6 {

struct BasicOptions {
    // The Basic setup wizard (BasicWizard(host) in the program). Empty: its questions are not
    // asked and "Run Basic Wizard" stays without a handler.
    WizardHook wizard;
    // Runs each modal dialog of these commands; empty: exec(). Tests drive the dialogs here.
    std::function<void(QDialog&)> runDialog;
};

void RegisterBasicCommands(EditorHost& host, BasicOptions options = {});

}  // namespace mt6
