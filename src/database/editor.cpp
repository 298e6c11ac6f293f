/*
 * Reduces the discard answer to a bool; Yes and No also set UniversalFlag, other answers leave it
 * alone.
 */
#include "database/editor.h"

namespace mt6 {

bool WarningDialog(Session& s, Prompter& p, std::string_view subject) {
    switch (p.warningDialog(subject)) {
    case Answer::Yes:
        s.UniversalFlag = 0;
        return true;
    case Answer::No:
        s.UniversalFlag = 1;
        return false;
    default:
        return false;
    }
}

}  // namespace mt6
