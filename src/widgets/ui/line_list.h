#pragma once
// The line list the hardware and points windows build alike: the central widget, Edit Line on
// its popup and on a double click or Enter, and the selection kept in the core.

#include <QRect>
#include <functional>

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

}  // namespace mt6
