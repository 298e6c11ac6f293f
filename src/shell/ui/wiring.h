#pragma once
// Connects the commands of the main window to the windows of the other subsystems.

#include <QStringList>

namespace mt6 {

class Main;

void WireCommands(Main& main, const QStringList& arguments);

}  // namespace mt6
