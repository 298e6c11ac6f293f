#pragma once

namespace mt6 {

class EditorHost;

// Cellphone on the main window: the modal cellular module dialog.
void RegisterCellphoneCommands(EditorHost& host);

}  // namespace mt6
