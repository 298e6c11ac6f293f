#pragma once
// "INPUTS" / "OUTPUTS": the modeless list of the eight inputs or outputs. Edit Line runs the
// slot dialogs; "E&xit and Save" stores the working copies, "&Cancel" drops them after asking.

#include "editors/hardware/hardware_editor.h"
#include "widgets/ui/line_list.h"

namespace mt6 {

class TextListWidget;

class HardwareWin : public LineListWindow {
    Q_OBJECT
public:
    HardwareWin(EditorHost& host, bool outputs);

    // Registers, shows, then checks the block and loads the copies.
    void openWindow();

    void EditLine();

    HardwareEditor& editor() { return editor_; }

protected:
    CloseResult close(CloseKind kind) override { return editor_.close(kind, session(), prompter()); }

private:
    void refresh() override;

    HardwareEditor editor_;
};

// Inputs and Outputs on the main window.
void RegisterHardwareCommands(EditorHost& host);

}  // namespace mt6
