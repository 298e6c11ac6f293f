#include "shell/ui/wiring.h"

#include "shell/command_table.h"
#include "shell/ui/main_window.h"

namespace mt6 {

void WireCommands(Main& main, const QStringList& arguments) {
    (void)main;
    (void)arguments;
}

}  // namespace mt6
