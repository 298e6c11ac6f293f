#include "voice/ui/voice_commands.h"

#include "database/command_ids.h"
#include "voice/ui/vedit_dialog.h"
#include "voice/ui/wave_dialog.h"

namespace mt6 {

void RegisterVoiceCommands(EditorHost& host) {
    host.setHandler(CM_VOICEEDIT, [&host] {
        VeditDialog dlg(host.session(), host.seams(), host.dialogParent());
        dlg.exec();
    });
    host.setHandler(CM_WAVEEDIT, [&host] {
        // Its own message boxes and file dialogs, which belong to it rather than to the frame.
        WaveDialog dlg(host.session(), host.dialogParent());
        dlg.exec();
    });
}

}  // namespace mt6
