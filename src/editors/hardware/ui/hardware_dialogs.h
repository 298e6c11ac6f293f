#pragma once
// The seven slot dialogs of the hardware window. Each is its layout over the one core,
// HardwareDialog; the time groups and the type list are shared.

#include "editors/hardware/hardware_editor.h"
#include "widgets/ui/editor_dialog.h"

class QComboBox;
class QGroupBox;
class QPushButton;

namespace mt6 {

class HardwareDialogBase : public FormDialog<HardwareForm> {
public:
    HardwareDialogBase(HardwareDialogKind kind, int index, HardwareSlot& edit, ExtraUse& extra, Session& s,
                       const Seams& seams, QWidget* parent);

    bool typeChanged() const { return core_.typeChanged(); }
    HardwareDialog& core() { return core_; }

protected:
    CloseResult close(CloseKind kind) override { return core_.close(form, kind, prompter()); }

    // A group with "Interval", "sec", "min" and the steps label for the debounce or a timer.
    QGroupBox* timeGroup(const QString& title, TimeKind which);
    // Radio buttons in a titled group, bound to one choice of the form.
    QGroupBox* choiceGroup(const QString& title, const char* field, std::initializer_list<const char*> names,
                           std::initializer_list<const char*> ids, Access<int> value);
    // "Debounce" and "Input" (Normally High or Low), with their help.
    QGroupBox* debounceGroup();
    QGroupBox* polarityGroup();
    // "Change Input Type" with its five types.
    void addTypeList(class QBoxLayout* layout);
    // "Change to Timed Output" / "Change to On/Off".
    QPushButton* changeOutputButton(const QString& text);
    // Shows the form, fits the dialog and puts the focus on the first control.
    void finishLayout(class QBoxLayout* layout);

    Session& session_;
    HardwareDialog core_;
};

// The dialogs differ only in their layout.
template <HardwareDialogKind K>
class SlotDialog : public HardwareDialogBase {
public:
    SlotDialog(int index, HardwareSlot& edit, ExtraUse& extra, Session& s, const Seams& seams,
               QWidget* parent)
        : HardwareDialogBase(K, index, edit, extra, s, seams, parent) {
        layOut();
    }

private:
    void layOut();
};

using DigitalDialog = SlotDialog<HardwareDialogKind::Digital>;
using WdogDialog = SlotDialog<HardwareDialogKind::Wdog>;
using IntervalDialog = SlotDialog<HardwareDialogKind::Interval>;
using TotalDialog = SlotDialog<HardwareDialogKind::Total>;
using AnalogDialog = SlotDialog<HardwareDialogKind::Analog>;
using OnOffDialog = SlotDialog<HardwareDialogKind::OnOff>;
using TimedDialog = SlotDialog<HardwareDialogKind::Timed>;

// The dialog for a kind; the caller runs it modally.
std::unique_ptr<HardwareDialogBase> MakeHardwareDialog(HardwareDialogKind kind, int index, HardwareSlot& edit,
                                                       ExtraUse& extra, Session& s, const Seams& seams,
                                                       QWidget* parent);

}  // namespace mt6
