/*
 * Puts the wizard core on screen, one question at a time. The buttons pass the answer or the wish
 * to go back to the core, and UpdateControls() then reads the current question again and shows the
 * one answer control it needs, so the position in the wizard is kept in the core alone. Leaving
 * goes through the core's canClose(), which may ask the user or write the answers; closing_
 * records that this is settled, so the several ways Qt closes a dialog do not repeat it.
 */
#include "basic/ui/wizard_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basic/ui/mode_dialogs.h"
#include "widgets/ui/editor_dialog.h"
#include "widgets/ui/named.h"
#include "widgets/ui/run_dialog.h"

namespace mt6 {

namespace {

// Maps each byte to the character of the same code. The text ends at the first zero byte, because
// it is passed as a C string.
QString latin1(const std::string& s) {
    return QString::fromLatin1(s.c_str());
}

}  // namespace

WizardDialog::WizardDialog(Session& s, const Seams& seams, bool skipPhoneNumbers, QWidget* parent)
    : QDialog(parent), core_(s, skipPhoneNumbers) {
    prompter_ = PrompterOf(seams, this, ownPrompter_);
    setObjectName("WizardDialog");
    setWindowTitle(WizardCore::kTitle);
    auto* v = new QVBoxLayout(this);
    top_ = Named(new QLabel(this), "751");
    question_ = Named(new QLabel(this), "752");
    for (auto* l : {top_, question_}) {
        l->setAlignment(Qt::AlignCenter);
        v->addWidget(l);
    }
    // Widths are multiples of a letter's width, so the layout follows the dialog font.
    const int em = fontMetrics().horizontalAdvance('N');
    top_->setMinimumWidth(em * 44);
    // Many questions leave the top line empty; the minimum height keeps its row, so the question
    // below does not jump.
    top_->setMinimumHeight(fontMetrics().height());
    auto* answer = new QHBoxLayout;
    answer->addStretch();
    wide_ = Named(new QComboBox(this), "401");
    wide_->setMinimumWidth(em * 18);
    narrow_ = Named(new QComboBox(this), "402");
    narrow_->setMinimumWidth(em * 7);
    edit_ = Named(new QLineEdit(this), "501");
    edit_->setFixedWidth(em * 14);
    yes_ = Named(new QPushButton("&Yes", this), "703");
    for (QWidget* w : std::initializer_list<QWidget*>{wide_, narrow_, edit_, yes_}) answer->addWidget(w);
    answer->addStretch();
    v->addSpacing(fontMetrics().height());
    v->addLayout(answer);
    v->addSpacing(fontMetrics().height());
    auto* buttons = new QHBoxLayout;
    exit_ = Named(new QPushButton("&Exit", this), "2");
    back_ = Named(new QPushButton("&Back", this), "702");
    next_ = Named(new QPushButton("&Next", this), "701");
    for (auto* b : {exit_, back_, next_}) {
        b->setMinimumWidth(em * 9);
        buttons->addWidget(b);
    }
    // Back keeps its place while hidden on the first question.
    QSizePolicy keep = back_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    back_->setSizePolicy(keep);
    v->addLayout(buttons);
    // Enter presses the button that has the focus, as Space does; elsewhere it presses Next.
    for (auto* b : {yes_, exit_, back_}) b->setAutoDefault(true);
    next_->setDefault(true);
    const char* answerHelp = "The answer to the question above; Next takes it and goes on.";
    for (QWidget* w : std::initializer_list<QWidget*>{wide_, narrow_, edit_}) w->setWhatsThis(answerHelp);
    yes_->setWhatsThis("Makes the change the question offers, and goes on. Next keeps things as they are.");
    next_->setWhatsThis(
        "Takes the answer and goes to the next question; a refused answer keeps the question.");
    back_->setWhatsThis("Goes back to the question before; the answers given are kept.");
    exit_->setWhatsThis(
        "Leaves the wizard. Before the last question it asks first, and nothing is written: the "
        "database keeps the cleared Basic configuration.");
    connect(next_, &QPushButton::clicked, this, &WizardDialog::Forward);
    connect(back_, &QPushButton::clicked, this, &WizardDialog::Backward);
    connect(yes_, &QPushButton::clicked, this, &WizardDialog::Yes);
    connect(exit_, &QPushButton::clicked, this, &WizardDialog::CmWinCancel);
    UpdateControls();
}

WizardDialog::~WizardDialog() = default;

void WizardDialog::UpdateControls() {
    const WizardQuestion q = core_.question();
    top_->setText(latin1(q.top));
    question_->setText(latin1(q.question));
    wide_->setVisible(q.control == WizardControl::WideList);
    narrow_->setVisible(q.control == WizardControl::NarrowList);
    edit_->setVisible(q.control == WizardControl::Edit);
    yes_->setVisible(q.control == WizardControl::Yes);
    back_->setVisible(q.backShown);
    QWidget* focus = next_;
    if (q.control == WizardControl::WideList || q.control == WizardControl::NarrowList) {
        QComboBox* list = q.control == WizardControl::WideList ? wide_ : narrow_;
        // Both lists are reused by several questions, so the old items go first. An index of -1
        // leaves the list with nothing selected.
        list->clear();
        for (const auto& i : q.items) list->addItem(latin1(i));
        list->setCurrentIndex(q.selected);
        focus = list;
    } else if (q.control == WizardControl::Edit) {
        // The limit is set before the text because QLineEdit cuts text to the current limit. After
        // a code question (7 characters), an 11-digit phone number would otherwise lose its last
        // 4.
        edit_->setMaxLength(q.maxLength);
        edit_->setText(latin1(q.text));
        edit_->selectAll();
        focus = edit_;
    } else if (q.focus == "703") {
        focus = yes_;
    }
    focus->setFocus();
}

void WizardDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    KeepLayoutMinimum(this);
}

void WizardDialog::Forward() {
    WizardCore::Reply r;
    r.text = edit_->text().toLatin1().toStdString();
    // Just the list on show gives a selection; a hidden one may hold items of an earlier question.
    // isVisible() is also false while the dialog itself is hidden, so a list answer counts once
    // the dialog is shown.
    if (wide_->isVisible()) r.selection = wide_->currentIndex();
    if (narrow_->isVisible()) r.selection = narrow_->currentIndex();
    switch (core_.next(r, *prompter_)) {
        case WizardCore::Step::Refused:
            // The core has already shown the reason. The refused text stays in the box, selected,
            // so typing replaces it.
            edit_->setFocus();
            edit_->selectAll();
            break;
        case WizardCore::Step::Finished:
            // The core is finished here, so this call asks nothing and writes the answers to the
            // session. closing_ is set before done(), so that a later reject() or close event does
            // not write them again.
            core_.canClose(*prompter_);
            closing_ = true;
            done(Accepted);
            break;
        case WizardCore::Step::Moved:
            UpdateControls();
            break;
    }
}

void WizardDialog::Backward() {
    core_.back();
    UpdateControls();
}

void WizardDialog::Yes() {
    core_.yes();
    UpdateControls();
}

// Exit and Escape both arrive here. On the last question canClose() writes the answers and agrees,
// so the dialog's Rejected result does not mean that nothing was saved.
void WizardDialog::reject() {
    if (closing_ || core_.canClose(*prompter_)) {
        closing_ = true;
        QDialog::reject();
    }
}

void WizardDialog::closeEvent(QCloseEvent* e) {
    if (closing_ || core_.canClose(*prompter_)) {
        // Set first because QDialog::closeEvent() calls reject() on a visible dialog; without it
        // the user would be asked twice.
        closing_ = true;
        QDialog::closeEvent(e);
        return;
    }
    e->ignore();
}

WizardHook BasicWizard(EditorHost& host, std::function<void(QDialog&)> runDialog) {
    // The hook keeps a reference to the host, which must outlive it, and its own copy of
    // runDialog. Each run builds a new dialog, so no answers carry over from an earlier run.
    return [&host, runDialog](Session& s, bool skipPhoneNumbers) {
        WizardDialog dlg(s, host.seams(), skipPhoneNumbers, host.dialogParent());
        RunDialog(dlg, runDialog);
    };
}

}  // namespace mt6
