#pragma once
// The dialogs of the points list: each is its layout over the one core, PointDialogCore;
// "Selected I/O Port", "Using Group", the name and the enable flag are shared.

#include <array>
#include <functional>
#include <memory>

#include "editors/points/analog_dialog.h"
#include "editors/points/point_dialogs.h"
#include "widgets/ui/editor_dialog.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace mt6 {

// Dialogs that come with the analog points: the analog point dialog and the spoken units.
// Without them an analog point opens nothing and "&Units" stays disabled.
struct PointPlugins {
    // Runs the analog point dialog on the edit; it may move the point and set the changed-type
    // flag like the other dialogs.
    std::function<void(PointEdit& edit, Session& s, const Seams& seams, QWidget* parent)> analog;
    // Runs the spoken-units dialog on prefix, unit and suffix codes; true when it ended with OK.
    std::function<bool(std::array<uint8_t, 3>& units, const Seams& seams, QWidget* parent)> units;
};

// The rows the point dialogs share, over a form with the point's name, enable flag, alarm
// state, port and group.
template <typename Form>
class PointRows : public FormDialog<Form> {
protected:
    using FormDialog<Form>::FormDialog;

    // One labelled row of the grid each: an edit box of `length` characters, a drop-down list.
    QLineEdit* editRow(QGridLayout* grid, const QString& label, const char* field, int length,
                       std::string Form::*member);
    // A new grid with the rows every point dialog starts with: "Name" and "Enabled".
    QGridLayout* nameAndEnabledRows();
    // A code field's help: what it is for, then the characters it takes.
    void codeHelp(const char* field, const char* what);
    void alarmStateRow(QGridLayout* grid, const char* help);
    // "Selected I/O Port": choosing another line runs `choose`, which is true when the point
    // moved; a move ends the dialog.
    void portRow(QGridLayout* grid, const QString& help, std::function<bool(Form&, int line)> choose);
    void groupRow(QGridLayout* grid);
    // A button under the right-hand column that Enter does not press.
    QPushButton* buttonRow(QGridLayout* grid, const QString& caption, const char* name);
    // The grid, "OK" and "Cancel", the form shown and the size fixed.
    void finishLayout(QGridLayout* grid);
};

extern template class PointRows<PointForm>;
extern template class PointRows<AnalogForm>;

class PointDialogBase : public PointRows<PointForm> {
public:
    PointDialogBase(PointDialogKind kind, PointEdit edit, Session& s, const Seams& seams, QWidget* parent);

    bool portChanged() const { return core_.portChanged(); }
    PointDialogCore& core() { return core_; }

protected:
    CloseResult close(CloseKind kind) override { return core_.close(form, kind, session_, prompter()); }

    void alarmStateRow(QGridLayout* grid);
    void portRow(QGridLayout* grid);

    Session& session_;
    PointDialogCore core_;
};

// "SELECT A NEW INPUT OR OUTPUT PORT": a list box of the 17 ports; OK binds the point.
class NewPointDialog : public PointDialogBase {
public:
    NewPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent);
};

// A digital point that is a group's acknowledge input.
class SpecialDialog : public PointDialogBase {
public:
    SpecialDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent);
};

// Digital and watchdog points.
class PointDialog : public PointDialogBase {
public:
    PointDialog(PointDialogKind kind, PointEdit edit, Session& s, const Seams& seams, QWidget* parent);
};
class DigitalPointDialog : public PointDialog {
public:
    DigitalPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent)
        : PointDialog(PointDialogKind::Digital, edit, s, seams, parent) {}
};
class WdogPointDialog : public PointDialog {
public:
    WdogPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent)
        : PointDialog(PointDialogKind::Wdog, edit, s, seams, parent) {}
};

class OutputPointDialog : public PointDialogBase {
public:
    OutputPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent);
};

class IntervalPointDialog : public PointDialogBase {
public:
    IntervalPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent);
};

class TotalPointDialog : public PointDialogBase {
public:
    TotalPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent,
                     std::function<bool(std::array<uint8_t, 3>&, const Seams&, QWidget*)> units = {});
};

// The dialog for a kind; nullptr for analog points, whose dialog is a plug-in. The caller runs
// it modally.
std::unique_ptr<PointDialogBase> MakePointDialog(PointDialogKind kind, PointEdit edit, Session& s,
                                                 const Seams& seams, QWidget* parent,
                                                 const PointPlugins& plugins = {});

}  // namespace mt6
