#pragma once
// mt6.ini beside Mt6.cfg: read once at start-up into the core's Settings.

#include <string>

#include "database/settings.h"

namespace mt6 {

// Reads <dir>/mt6.ini; missing keys keep their defaults.
Settings LoadSettings(const std::string& dir);

}  // namespace mt6
