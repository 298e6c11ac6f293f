/*
 * Builds the analog point's dialog on the shared point rows and packages it as plug-ins that the
 * points window can call. Decisions about the point stay with the core, which loads the form and
 * handles port choice, calibration and units; the widgets here pass user actions to it. The
 * calibration and units dialogs run through the same runner as the dialog itself.
 */
#include "editors/points/ui/analog_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "editors/points/ui/calib_dialog.h"

namespace mt6 {

AnalogPointDialog::AnalogPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent,
                                     DialogRunner run)
    : PointRows<AnalogForm>(seams, parent),
      session_(s),
      seams_(seams),
      core_(edit, s.db),
      run_(std::move(run)) {
    // Loaded before anything is built, because the window title is taken from the form.
    form = core_.load();
    setWindowTitle(QString::fromLatin1(form.caption.c_str()));
    setObjectName("AnalogPointDialog");

    auto* grid = nameAndEnabledRows();
    alarmStateRow(
        grid,
        "When Active: the point alarms while its reading is outside the setpoints. Latched: the alarm "
        "stays once it has occurred.");
    auto* calibrate = buttonRow(grid, "C&alibrate", "calibrate");
    calibrate->setWhatsThis(
        "Sets the input's calibration, setpoints and hysteresis; the High Alarm and Low Alarm lines show the "
        "setpoints taken.");
    connect(calibrate, &QPushButton::clicked, this, [this] {
        act([this](AnalogForm& f) {
            // The nested dialog works on the core's buffer, so it has to be filled before the
            // dialog is made and taken back after it ends. endCalibration() runs however the
            // dialog was closed and receives the form to bring up to date.
            core_.beginCalibration();
            CalibDialog d(core_.buffer, session_, seams_, this);
            RunDialog(d, run_);
            core_.endCalibration(f);
        });
    });
    portRow(
        grid,
        "The input or output this point is on. Choosing another port asks first; Yes clears the point's "
        "settings and moves it, and the dialog closes to go on with the point's new type. With the keyboard "
        "the arrow keys only move through the list: the port is chosen on Enter or on leaving the list. "
        "Ports marked for a special function are refused.",
        [this](AnalogForm& f, int line) { return core_.choosePort(f, line, prompter()); });
    editRow(grid, "DTMF Tag", AnalogDialogCore::kTag, 7, &AnalogForm::tag);
    codeHelp(AnalogDialogCore::kTag, "The point's DTMF tag; it may be empty.");
    auto* units = buttonRow(grid, "&Units", "units");
    units->setWhatsThis("Chooses the spoken units of this point's reading; they are stored on OK.");
    connect(units, &QPushButton::clicked, this, [this] {
        // The unit dialog edits a local copy of the codes, so leaving it without accepting keeps
        // the core's units as they were.
        std::array<uint8_t, 3> codes = core_.units();
        if (RunUnitDialog(codes, seams_, this, run_)) core_.setUnits(codes);
    });
    groupRow(grid);
    // One loop builds both rows, which keeps caption, object name and form member together.
    for (auto [caption, field, member] : {std::tuple{"High Alarm:", "highAlarm", &AnalogForm::highAlarm},
                                          std::tuple{"Low Alarm:", "lowAlarm", &AnalogForm::lowAlarm}})
        label(field, AddValueRow(grid, caption, this), member);
    finishLayout(grid);
}

// The lambdas hold their own copies of the runner, so they stay valid after this function returns.
// The analog plug-in gives no result; its outcome is read from the point edit passed in. The units
// plug-in returns whether the codes were accepted.
PointPlugins AnalogPlugins(DialogRunner run) {
    PointPlugins p;
    p.analog = [run](PointEdit& edit, Session& s, const Seams& seams, QWidget* parent) {
        AnalogPointDialog d(edit, s, seams, parent, run);
        RunDialog(d, run);
    };
    p.units = [run](std::array<uint8_t, 3>& codes, const Seams& seams, QWidget* parent) {
        return RunUnitDialog(codes, seams, parent, run);
    };
    return p;
}

}  // namespace mt6
