#pragma once
// The line list the hardware and points windows build alike: the central widget, Edit Line on
// its popup and on a double click or Enter, and the selection kept in the core.

#include <QRect>
#include <functional>

#include "widgets/ui/editor_window.h"

class QDialog;
class QMainWindow;
class QWidget;

namespace mt6 {

class TextListWidget;

// The list, named "list", as `window`'s central widget. "Edit Line" on the popup, a double
// click and Enter run `editLine`; a move to row `firstRow` or below sets `selected` to the
// line counted from there. `selected` must outlive the window.
TextListWidget* MakeLineList(QMainWindow& window, int firstRow, int& selected,
                             std::function<void()> editLine);

// The room on `w`'s screen (the primary one when it has none yet); 1024 x 768 without a screen.
QRect AvailableArea(const QWidget& w);

// A window of lines that Edit Line opens dialogs from (the inputs, outputs and points): the
// lines are drawn again on a change of the data, unless one of its dialogs is open.
class LineListWindow : public EditorWindow {
public:
    using EditorWindow::EditorWindow;

    TextListWidget* list() const { return list_; }
    // Runs while one of its dialogs is open (tests answer it); the default runs it modally.
    std::function<void(QDialog&)> runDialog;

protected:
    virtual void refresh() = 0;
    // The list's font, smaller when `narrow`, and the height of one of its lines: that of
    // "SIZETEST" in the font, never less than the list's own rows.
    int fitListFont(bool narrow);
    // The other editors stay open beside the window; what they change shows at once.
    void sessionChanged(SessionEvent e) override;

    TextListWidget* list_ = nullptr;
    bool editing_ = false;
};

}  // namespace mt6
