/*
 * Builds the central list of a line window and brings the popup action, a double click and Enter
 * together on one edit callback, while row changes go straight into the caller's index. The same
 * unit measures screen room and row height for such windows, and turns a data change into a
 * refresh() unless editing_ is set.
 */
#include "widgets/ui/line_list.h"

#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>

#include "widgets/ui/text_list_widget.h"

namespace mt6 {

TextListWidget* MakeLineList(QMainWindow& window, int firstRow, int& selected,
                             std::function<void()> editLine) {
    auto* list = new TextListWidget(&window);
    list->setObjectName("list");
    window.setCentralWidget(list);
    auto* popupEdit = new QAction("Edit Line", &window);
    QObject::connect(popupEdit, &QAction::triggered, &window, editLine);
    list->setContextActions({popupEdit});
    QObject::connect(list, &TextListWidget::activated, &window, [editLine](int) { editLine(); });
    QObject::connect(list, &TextListWidget::currentRowChanged, &window, [firstRow, &selected](int row) {
        // Rows above firstRow, and -1 for no row, leave the last index alone: with firstRow 2, row
        // 5 stores 3 and row 1 stores nothing.
        if (row >= firstRow) selected = row - firstRow;
    });
    return list;
}

QRect AvailableArea(const QWidget& w) {
    QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

int LineListWindow::fitListFont(bool narrow) {
    list_->setFont(TextListWidget::listFont(this, narrow ? 8 : 10));
    const int lineHeight = QFontMetrics(list_->font()).boundingRect("SIZETEST").height();
    return std::max(lineHeight, list_->lineHeight());
}

void LineListWindow::sessionChanged(SessionEvent e) {
    if (e == SessionEvent::DataChanged && !editing_) refresh();
}

}  // namespace mt6
