#pragma once

#include "widgets/ui/editor_host.h"

namespace mt6 {

// The File menu's Voice Editor and Wave File Converter.
void RegisterVoiceCommands(EditorHost& host);

}  // namespace mt6
