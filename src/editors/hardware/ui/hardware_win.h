#pragma once
// "INPUTS" / "OUTPUTS": the modeless list of the eight inputs or outputs. Edit Line runs the
// slot dialogs; "E&xit and Save" stores the working copies, "&Cancel" drops them after asking.

#include "editors/hardware/hardware_editor.h"
#include "widgets/ui/editor_window.h"

namespace mt6 {

class TextListWidget;

class HardwareWin : public EditorWindow {
    Q_OBJECT
public:
    HardwareWin(EditorHost& host, bool outputs);

    // Registers, shows, then checks the block and loads the copies.
    void openWindow();

    void CmWinExit() { requestClose(CloseKind::Ok); }
    void CmWinCancel() { requestClose(CloseKind::Cancel); }
    void EditLine();

    HardwareEditor& editor() { return editor_; }
    TextListWidget* list() const { return list_; }
    // Runs while a slot dialog is open (tests answer it); the default runs it modally.
    std::function<void(QDialog&)> runDialog;

protected:
    CloseResult close(CloseKind kind) override { return editor_.close(kind, session(), prompter()); }
    void sessionChanged(SessionEvent e) override;

private:
    void refresh();

    HardwareEditor editor_;
    TextListWidget* list_ = nullptr;
    bool editing_ = false;
};

// Inputs and Outputs on the main window.
void RegisterHardwareCommands(EditorHost& host);

}  // namespace mt6
