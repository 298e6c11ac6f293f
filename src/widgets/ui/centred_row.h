#pragma once
// A widget alone in the middle of its row, as the dialogs place their single Exit button.

#include <QHBoxLayout>
#include <QWidget>

namespace mt6 {

inline QHBoxLayout* CentredRow(QWidget* w) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(w);
    row->addStretch();
    return row;
}

}  // namespace mt6
