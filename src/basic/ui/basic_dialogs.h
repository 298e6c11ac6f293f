#pragma once
// The Basic editors: "ALARMS", "OUTPUTS" (the Controls) and "GENERAL". Each is its layout
// over its core; the controls carry the dialog ids as object names.

#include <functional>
#include <type_traits>

#include "basic/alarms_editor.h"
#include "basic/simgen_editor.h"
#include "basic/simout_editor.h"
#include "widgets/ui/editor_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace mt6 {

// Binders for fields inside arrays of a form, and for what only follows the form.
template <typename Form>
class BasicDialog : public FormDialog<Form> {
public:
    using FormDialog<Form>::FormDialog;

protected:
    using Access = std::function<int&(Form&)>;
    // A drop-down list with fixed items, its index in the form.
    void listChoice(std::string field, QComboBox* list, const std::vector<std::string>& items, Access value);
    // Runs on every push: enabling and showing controls by the form.
    void follow(std::function<void()> update) { this->bind({}, nullptr, std::move(update)); }
    QLineEdit* edit(const std::string& id, int maxLength);
};

// A Basic editor over its core: the form the core shows, and the close the core decides.
template <typename Form, typename Core>
class CoreDialog : public BasicDialog<Form> {
public:
    const Core& core() const { return core_; }

protected:
    CoreDialog(Session& s, const Seams& seams, QWidget* parent, const char* name)
        : BasicDialog<Form>(seams, parent), session_(s), core_(coreOf(s)) {
        this->form = core_.shown();
        this->setObjectName(name);
        this->setWindowTitle(Core::kTitle);
    }
    CloseResult close(CloseKind kind) override {
        return core_.close(this->form, kind, session_, this->prompter());
    }
    // OK and Cancel under the layout, the form shown, and the size fixed to it.
    void finishLayout(QBoxLayout* layout) {
        this->addOkCancel(layout);
        this->push();
        this->setFixedSize(this->sizeHint());
    }

    Session& session_;
    Core core_;

private:
    static Core coreOf(Session& s) {
        if constexpr (std::is_constructible_v<Core, Session&>)
            return Core(s);
        else
            return Core(s.db);
    }
};

class AlarmsDialog : public CoreDialog<AlarmsForm, AlarmsEditor> {
public:
    AlarmsDialog(Session& s, const Seams& seams, QWidget* parent);
};

class SimoutDialog : public CoreDialog<SimoutForm, SimoutEditor> {
public:
    SimoutDialog(Session& s, const Seams& seams, QWidget* parent);
};

class SimGenDialog : public CoreDialog<SimGenForm, SimGenEditor> {
public:
    SimGenDialog(Session& s, const Seams& seams, QWidget* parent);
};

}  // namespace mt6
