#pragma once
// "ALARM AND CONTROL POINT SUMMARY": the modeless list of the 30 points. Edit Line runs the
// point dialogs; "E&xit and Save" stores the working copies, "&Cancel" drops them after asking.

#include "editors/points/points_editor.h"
#include "editors/points/ui/point_dialogs.h"
#include "widgets/ui/line_list.h"

namespace mt6 {

class TextListWidget;

class PointsWin : public LineListWindow {
    Q_OBJECT
public:
    explicit PointsWin(EditorHost& host, PointPlugins plugins = {});

    // Registers, shows, then zeroes the special-function bytes and loads the copies.
    void openWindow();

    void EditLine();

    PointsEditor& editor() { return editor_; }

protected:
    CloseResult close(CloseKind kind) override;

private:
    // The copies realigned, then the lines drawn from them.
    void refresh() override;
    void fitLines();

    PointsEditor editor_;
    PointPlugins plugins_;
};

// Points on the main window; the plug-ins reach the window's dialogs.
void RegisterPointsCommands(EditorHost& host, PointPlugins plugins = {});

}  // namespace mt6
