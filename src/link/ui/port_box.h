#pragma once
// The "COM n" drop-down of the transfer dialogs.

class QComboBox;

namespace mt6 {

class Session;

// Re-reads mt6.ini [Ports] (it may have changed since the dialog opened; a demo's "COM 1"
// stays) and shows the device of each COM n as its tool tip, the chosen one on the box.
void ReloadComPorts(Session& s, QComboBox& port);

}  // namespace mt6
