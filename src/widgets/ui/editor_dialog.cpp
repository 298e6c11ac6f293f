#include "widgets/ui/editor_dialog.h"
#include "widgets/ui/named.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace mt6 {

EditorDialog::EditorDialog(const Seams& seams, QWidget* parent)
    : QDialog(parent), dialogs_(seams.prompter, seams.files, this) {
    // Context help comes from the title bar's "?" and Shift+F1, as in every dialog.
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
}

EditorDialog::~EditorDialog() = default;

void EditorDialog::bind(std::string field, QWidget* control, std::function<void()> toWidget,
                        std::function<void()> fromWidget) {
    if (control && !field.empty() && control->objectName().isEmpty())
        control->setObjectName(QString::fromStdString(field));
    bindings_.push_back({std::move(field), control, std::move(toWidget), std::move(fromWidget), {}});
}

void EditorDialog::addMembers(const std::vector<QWidget*>& members) {
    if (bindings_.empty()) return;
    for (QWidget* w : members)
        if (w != bindings_.back().control) bindings_.back().members.emplace_back(w);
}

std::vector<QWidget*> EditorDialog::boundControls() const {
    std::vector<QWidget*> out;
    for (const auto& b : bindings_) {
        if (!b.control || b.field.empty() || !b.fromWidget) continue;  // shown only: no help
        out.push_back(b.control);
        for (const auto& m : b.members)
            if (m) out.push_back(m);
    }
    return out;
}

void EditorDialog::help(std::initializer_list<HelpText> texts) {
    for (const auto& t : texts) {
        bool found = false;
        for (auto& b : bindings_) {
            if (b.field != t.field || !b.control) continue;
            found = true;
            b.control->setWhatsThis(t.text);
            for (auto& m : b.members)
                if (m) m->setWhatsThis(t.text);
        }
        Q_ASSERT_X(found, "EditorDialog::help", t.field.c_str());
    }
}

// Holds back a drop-down list's keyboard and wheel steps until the choice is made.
class ChoiceGuard : public QObject {
public:
    ChoiceGuard(QComboBox* list, std::function<void(int)> choose)
        : QObject(list), list_(list), choose_(std::move(choose)) {
        list->installEventFilter(this);
        connect(list, &QComboBox::activated, this, [this](int line) {
            if (stepping_) {
                pending_ = true;
                return;
            }
            commit(line);
        });
    }

    // True when a choice was still to be made, and now has been.
    bool commitPending() {
        if (!pending_) return false;
        commit(list_->currentIndex());
        return true;
    }
    void dropPending() { pending_ = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != list_) return false;
        switch (e->type()) {
            case QEvent::KeyPress: {
                auto* k = static_cast<QKeyEvent*>(e);
                if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && pending_) {
                    commit(list_->currentIndex());
                    return true;
                }
                if (!stepKey(k)) return false;
                return step(e);
            }
            case QEvent::Wheel:
                return step(e);
            case QEvent::FocusOut:
                // Not inside the focus change: a question there would swallow the click that moved it.
                if (pending_ && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
                    QMetaObject::invokeMethod(
                        this, [this] { commitPending(); }, Qt::QueuedConnection);
                return false;
            default:
                return false;
        }
    }

private:
    static bool stepKey(const QKeyEvent* k) {
        if (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
        switch (k->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                return true;
            default:
                return !k->text().isEmpty() && k->text().at(0).isPrint() && k->key() != Qt::Key_Space;
        }
    }

    // The list handles the step itself (past this filter); its activation only marks it.
    bool step(QEvent* e) {
        stepping_ = true;
        static_cast<QObject*>(list_)->event(e);
        stepping_ = false;
        return true;
    }

    void commit(int line) {
        pending_ = false;
        choose_(line);
    }

    QComboBox* list_;
    std::function<void(int)> choose_;
    bool stepping_ = false;
    bool pending_ = false;
};

void EditorDialog::onChoice(QComboBox* list, std::function<void(int)> choose) {
    choices_.emplace_back(new ChoiceGuard(list, std::move(choose)));
}

void KeepLayoutMinimum(QWidget* dialog) {
    if (QLayout* l = dialog->layout()) {
        l->activate();
        dialog->setMinimumSize(dialog->minimumSize().expandedTo(l->totalMinimumSize()));
    }
}

void NameByBuddies(QWidget* root) {
    for (QLabel* l : root->findChildren<QLabel*>()) {
        QWidget* buddy = l->buddy();
        if (!buddy || !buddy->accessibleName().isEmpty()) continue;
        QString text = l->text();
        // "&&" is a literal ampersand; a single one marks the access key.
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove('&').replace('\x01', '&');
        text = text.trimmed();
        if (!text.isEmpty()) buddy->setAccessibleName(text);
    }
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
    ok_ = Named(new QPushButton("OK", this), "1");
    ok_->setDefault(true);
    ok_->setWhatsThis(
        "Checks the entries and stores them. A refused entry keeps the dialog open with "
        "that field selected.");
    auto* cancel = Named(new QPushButton("Cancel", this), "2");
    cancel->setAutoDefault(false);
    cancel->setWhatsThis("Closes the dialog without storing what was changed in it. Escape does the same.");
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
    // A choice still being made is made first; OK then waits for the next press.
    bool settled = false;
    for (auto& c : choices_)
        if (c && c->commitPending()) settled = true;
    if (settled) return;
    if (route(CloseKind::Ok)) QDialog::accept();
}

void EditorDialog::reject() {
    for (auto& c : choices_)
        if (c) c->dropPending();
    if (route(CloseKind::Cancel)) QDialog::reject();
}

void EditorDialog::showEvent(QShowEvent* e) {
    for (auto* r : findChildren<QRadioButton*>()) r->installEventFilter(this);
    if (!sized_) {
        sized_ = true;
        NameByBuddies(this);
        KeepLayoutMinimum(this);
    }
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
            for (auto* sibling :
                 radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
                if (sibling->isChecked() && sibling->autoExclusive() && sibling->isEnabled()) {
                    sibling->setFocus(reason);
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
