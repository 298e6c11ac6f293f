#pragma once
// The base of every modal editor dialog. A dialog is its core's Form, a table that binds each
// control to a field of it, and a layout. OK, Cancel (Escape) and the close box all go through
// the core's close(); a refusal puts the focus back on the field it names, its text selected.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "database/editor.h"
#include "widgets/ui/dialog_seams.h"
#include "widgets/ui/seams.h"

class QAbstractButton;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mt6 {

class ChoiceGuard;

class EditorDialog : public QDialog {
    Q_OBJECT
public:
    EditorDialog(const Seams& seams, QWidget* parent);
    ~EditorDialog() override;

    Prompter& prompter() { return dialogs_.prompter(); }
    FileChooser& files() { return dialogs_.files(); }

    // The control bound to a form field, nullptr for none.
    QWidget* control(const std::string& field) const;
    // Focuses a field's control, selecting its text when asked.
    void focusField(const std::string& field, bool selectText);

    // Widgets to form, and form to widgets, over the whole table.
    void pull();
    void push();
    // While push() fills the controls; their change signals are not the user's.
    bool pushing() const { return pushing_; }

    // OK, Cancel (also Escape) and the close box.
    void accept() override;
    void reject() override;

    // Every control the user sets through the table, each radio button of a group included.
    std::vector<QWidget*> boundControls() const;

protected:
    // The core's close for the form as the widgets left it.
    virtual CloseResult close(CloseKind kind) = 0;

    // Ends the dialog at once, without close(): a handler that already decided.
    void finish(int result) { QDialog::done(result); }

    // One row of the table: the field's name (the control's object name), its control, and
    // how the value goes each way; `fromWidget` is empty for display-only rows.
    void bind(std::string field, QWidget* control, std::function<void()> toWidget,
              std::function<void()> fromWidget = {});

    // The other controls of a binding (the rest of a radio group), which share its help.
    void addMembers(const std::vector<QWidget*>& members);

    // What's This texts by field name, kept beside the dialog's table.
    struct HelpText {
        std::string field;
        QString text;
    };
    void help(std::initializer_list<HelpText> texts);

    // A drop-down list whose choice runs rules and questions: the arrow keys, typing and the
    // wheel only move the line shown; `choose` runs once the choice is made (a line picked in
    // the open list, Enter, or the focus leaving the field), so that lines passed over ask
    // nothing.
    void onChoice(QComboBox* list, std::function<void(int)> choose);

    // "OK" and "Cancel" (ids 1 and 2) at the end of `layout`; OK is the default button.
    void addOkCancel(QBoxLayout* layout);
    QPushButton* okButton() const { return ok_; }

    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool route(CloseKind kind);

    struct Binding {
        std::string field;
        QPointer<QWidget> control;
        std::function<void()> toWidget, fromWidget;
        std::vector<QPointer<QWidget>> members;
    };
    std::vector<Binding> bindings_;
    DialogSeams dialogs_;
    QPushButton* ok_ = nullptr;
    bool routing_ = false;
    bool pushing_ = false;
    bool sized_ = false;
    std::vector<QPointer<ChoiceGuard>> choices_;
};

// A dialog never shrinks below what its layout needs, so its controls never overlap.
void KeepLayoutMinimum(QWidget* dialog);

// Each label's buddy under `root` that has no accessible name takes the label's text, its
// access key marks dropped, so that a screen reader reads the field by its caption.
void NameByBuddies(QWidget* root);

// The typed binders over a Form held by the dialog.
template <typename Form>
class FormDialog : public EditorDialog {
public:
    FormDialog(const Seams& seams, QWidget* parent, Form f = {})
        : EditorDialog(seams, parent), form(std::move(f)) {}

    Form form;

    // Runs a core step that reads and changes the form (a unit switch, a type change).
    template <typename F>
    auto act(F&& step) {
        pull();
        if constexpr (std::is_void_v<decltype(step(form))>) {
            step(form);
            push();
        } else {
            auto r = step(form);
            push();
            return r;
        }
    }

protected:
    // Each binder takes the form's member, or a function that finds it (a field of a field).
    template <typename T>
    using Access = std::function<T&(Form&)>;

    void text(std::string field, QLineEdit* edit, Access<std::string> value);
    void text(std::string field, QLineEdit* edit, std::string Form::*member) {
        text(std::move(field), edit, [member](Form& f) -> std::string& { return f.*member; });
    }
    void check(std::string field, QAbstractButton* box, bool Form::*member);
    // Radio buttons of one group: the index of the checked one.
    void radios(std::string field, std::vector<QRadioButton*> buttons, Access<int> value);
    void radios(std::string field, std::vector<QRadioButton*> buttons, int Form::*member) {
        radios(std::move(field), buttons, [member](Form& f) -> int& { return f.*member; });
    }
    // A drop-down list: the items and the chosen index.
    void choice(std::string field, QComboBox* list, int Form::*member,
                std::vector<std::string> Form::*items = nullptr);
    // Shown only: a label's text.
    void label(std::string field, QLabel* label, Access<std::string> value);
    void label(std::string field, QLabel* l, std::string Form::*member) {
        label(std::move(field), l, [member](Form& f) -> std::string& { return f.*member; });
    }
    // Enabled only while the member is true.
    void enabled(QWidget* control, bool Form::*member);
};

}  // namespace mt6

#include "widgets/ui/editor_dialog_impl.h"
