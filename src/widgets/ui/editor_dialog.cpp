/*
 * Moves values between a form and its controls through a table of bindings, and puts every way of
 * closing the dialog through one gate. accept, reject and closeEvent call route, which pulls the
 * widgets into the form, asks the derived class's close() and lets the dialog end only if that
 * agrees. Otherwise the form is pushed back and the focus moved.
 */
#include "widgets/ui/editor_dialog.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "database/ui/qt_prompter.h"

namespace mt6 {

EditorDialog::EditorDialog(const Seams& seams, QWidget* parent) : QDialog(parent) {
    // Objects passed in through seams are borrowed and must outlive the dialog; the ones made here
    // belong to it.
    if (seams.prompter) {
        prompter_ = seams.prompter;
    } else {
        ownPrompter_ = std::make_unique<QtPrompter>(this);
        prompter_ = ownPrompter_.get();
    }
    if (seams.files) {
        files_ = seams.files;
    } else {
        ownFiles_ = std::make_unique<QtFileChooser>(this);
        files_ = ownFiles_.get();
    }
    // Context help comes from the title bar's "?" and Shift+F1, as in every dialog.
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
}

EditorDialog::~EditorDialog() = default;

void EditorDialog::bind(std::string field, QWidget* control, std::function<void()> toWidget,
                        std::function<void()> fromWidget) {
    // A name the control already has is kept. control() still finds it, because the lookup uses
    // the row's field and not the object name.
    if (control && !field.empty() && control->objectName().isEmpty())
        control->setObjectName(QString::fromStdString(field));
    bindings_.push_back({std::move(field), control, std::move(toWidget), std::move(fromWidget)});
}

QWidget* EditorDialog::control(const std::string& field) const {
    // The QPointer turns null when its widget is destroyed, so such a row is passed over.
    for (const auto& b : bindings_)
        if (b.field == field && b.control) return b.control;
    return nullptr;
}

void EditorDialog::focusField(const std::string& field, bool selectText) {
    QWidget* w = control(field);
    if (!w) return;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && selectText) edit->selectAll();
}

void EditorDialog::pull() {
    for (auto& b : bindings_)
        if (b.fromWidget) b.fromWidget();
}

void EditorDialog::push() {
    // Filling a control can fire its change signal; handlers tell that from the user's typing by
    // pushing().
    pushing_ = true;
    for (auto& b : bindings_)
        if (b.toWidget) b.toWidget();
    pushing_ = false;
}

void EditorDialog::addOkCancel(QBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("1");
    ok_->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    // An auto-default button takes over Enter while it has the focus; with this off, Enter on
    // Cancel still presses OK.
    cancel->setAutoDefault(false);
    row->addStretch();
    row->addWidget(ok_);
    row->addWidget(cancel);
    row->addStretch();
    layout->addLayout(row);
    connect(ok_, &QPushButton::clicked, this, &EditorDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &EditorDialog::reject);
}

bool EditorDialog::route(CloseKind kind) {
    if (routing_) return false;  // a question of close() is still open
    routing_ = true;
    // Pulled for Cancel and the close box too, so close() judges the form with the latest edits.
    pull();
    const CloseResult r = close(kind);
    routing_ = false;
    if (r.close) return true;
    // close() may have changed the form, so the widgets are refreshed first. Focusing comes last
    // because setting a line edit's text would undo the selection.
    push();
    focusField(r.focus, r.selectText);
    return false;
}

void EditorDialog::accept() {
    if (route(CloseKind::Ok)) QDialog::accept();
}

void EditorDialog::reject() {
    if (route(CloseKind::Cancel)) QDialog::reject();
}

void EditorDialog::showEvent(QShowEvent* e) {
    // Done on showing, when the radio buttons a derived constructor added exist. Showing again
    // does no harm: Qt does not install the same filter twice.
    for (auto* r : findChildren<QRadioButton*>()) r->installEventFilter(this);
    QDialog::showEvent(e);
}

bool EditorDialog::eventFilter(QObject* watched, QEvent* e) {
    // Tab into a group of radio buttons lands on the checked one, as keyboard users expect;
    // the arrow keys then move the choice.
    if (e->type() == QEvent::FocusIn) {
        auto* radio = qobject_cast<QRadioButton*>(watched);
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (radio && !radio->isChecked() && radio->autoExclusive() &&
            (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
            // Auto-exclusive buttons form a group by sharing a parent, hence only direct children
            // are searched.
            for (auto* sibling : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
                if (sibling->isChecked() && sibling->autoExclusive() && sibling->isEnabled()) {
                    sibling->setFocus(reason);
                    // Swallows the unchecked button's focus event. The sibling's own event passes
                    // through, since it is checked.
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

void EditorDialog::closeEvent(QCloseEvent* e) {
    // Ignored first, so a refusal leaves the window open; when close() agrees, done() ends the
    // dialog. Calling reject() instead would ask close() a second time, as Cancel.
    e->ignore();
    if (route(CloseKind::CloseBox)) QDialog::done(QDialog::Rejected);
}

}  // namespace mt6
