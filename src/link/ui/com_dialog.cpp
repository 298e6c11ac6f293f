/*
 * Lays out two captioned labels in a grid and lets the owner replace their texts while a transfer
 * runs. Closing the dialog only emits a signal; stopping the transfer is left to whoever is
 * connected to it.
 */
#include "link/ui/com_dialog.h"

#include <QGridLayout>
#include <QLabel>

namespace mt6 {

ComDialog::ComDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("ComDialog");
    setWindowTitle("  DATA TRANSFER PROGRESS");
    setModal(false);
    auto* grid = new QGridLayout(this);
    auto* a = new QLabel("Activity:", this);
    auto* s = new QLabel("Status:", this);
    activity_ = new QLabel(this);
    status_ = new QLabel(this);
    activity_->setObjectName("751");
    status_->setObjectName("752");
    for (QLabel* l : {activity_, status_}) {
        // Without this QLabel guesses the format, and a text that looks like markup would be
        // rendered instead of shown as it is.
        l->setTextFormat(Qt::PlainText);
        l->setMinimumWidth(360);
    }
    grid->addWidget(a, 0, 0);
    grid->addWidget(activity_, 0, 1);
    grid->addWidget(s, 1, 0);
    grid->addWidget(status_, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setVerticalSpacing(12);
}

void ComDialog::setActivity(const QString& t) {
    activity_->setText(t);
}
void ComDialog::setStatus(const QString& t) {
    status_->setText(t);
}
QString ComDialog::activity() const {
    return activity_->text();
}

void ComDialog::reject() {
    // The close box and Escape both end up here.
    emit cancelRequested();
    // The base class hides the dialog and sets its result; without this call it would stay open.
    QDialog::reject();
}

}  // namespace mt6
