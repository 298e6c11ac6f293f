#pragma once

namespace mt6 {

class EditorHost;

// Summary on the main window: a new summary window each time, cascaded over the open ones.
void RegisterSummaryCommands(EditorHost& host);

}  // namespace mt6
