#pragma once
// The Basic editors: "ALARMS", "OUTPUTS" (the Controls) and "GENERAL". Each is its layout
// over its core; the controls carry the dialog ids as object names.

#include <functional>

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

class AlarmsDialog : public BasicDialog<AlarmsForm> {
public:
    AlarmsDialog(Session& s, const Seams& seams, QWidget* parent);
    const AlarmsEditor& core() const { return core_; }

protected:
    CloseResult close(CloseKind kind) override { return core_.close(form, kind, session_, prompter()); }

private:
    Session& session_;
    AlarmsEditor core_;
};

class SimoutDialog : public BasicDialog<SimoutForm> {
public:
    SimoutDialog(Session& s, const Seams& seams, QWidget* parent);
    const SimoutEditor& core() const { return core_; }

protected:
    CloseResult close(CloseKind kind) override { return core_.close(form, kind, session_, prompter()); }

private:
    Session& session_;
    SimoutEditor core_;
};

class SimGenDialog : public BasicDialog<SimGenForm> {
public:
    SimGenDialog(Session& s, const Seams& seams, QWidget* parent);
    const SimGenEditor& core() const { return core_; }

protected:
    CloseResult close(CloseKind kind) override { return core_.close(form, kind, session_, prompter()); }

private:
    Session& session_;
    SimGenEditor core_;
};

}  // namespace mt6
