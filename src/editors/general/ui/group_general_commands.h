#pragma once
// The Group 1 to Group 6 and General commands of the main window, and the General editor as
// the programming dialog opens it for its access code question.

#include <functional>

#include "widgets/ui/editor_host.h"

class QWidget;

namespace mt6 {

// Runs the group editor for group `index` (0 to 5) modally.
void RunGroupDialog(Session& s, int index, const Seams& seams, QWidget* parent);
// Runs the General editor modally.
void RunGeneralDialog(Session& s, const Seams& seams, QWidget* parent);

// What the programming dialog calls to show the General editor above itself.
std::function<void(QWidget* parent)> GeneralOpener(EditorHost& host);

void RegisterGroupGeneralCommands(EditorHost& host);

}  // namespace mt6
