#pragma once
// The discard confirmation every editor asks before throwing its changes away.

#include <string_view>

#include "database/prompter.h"
#include "database/session.h"

namespace mt6 {

// Shows the WARNING dialog for `subject`; Yes leaves UniversalFlag 0, No leaves 1, the close
// box leaves it as it was. Returns true only when the user chose to discard: a dialog closed by
// its close box keeps the editor open, so nothing is lost by accident.
bool WarningDialog(Session& s, Prompter& p, std::string_view subject);

}  // namespace mt6
