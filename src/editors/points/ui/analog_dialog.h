#pragma once
// "ALARM POINT  n  - ANALOG": the analog point dialog over AnalogDialogCore, with its
// calibration and spoken units, and the plug-ins that give them to the points window.

#include "editors/points/analog_dialog.h"
#include "editors/points/ui/point_dialogs.h"
#include "editors/points/ui/unit_dialog.h"
#include "widgets/ui/editor_dialog.h"

namespace mt6 {

class AnalogPointDialog : public PointRows<AnalogForm> {
public:
    // `run` runs the calibration and units dialogs it opens.
    AnalogPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent, DialogRunner run = {});

    AnalogDialogCore& core() { return core_; }

protected:
    CloseResult close(CloseKind kind) override { return core_.close(form, kind, session_, prompter()); }

private:
    Session& session_;
    Seams seams_;
    AnalogDialogCore core_;
    DialogRunner run_;
};

// The analog point dialog and the spoken units for the points window; `run` runs every
// dialog they open (exec() by default).
PointPlugins AnalogPlugins(DialogRunner run = {});

}  // namespace mt6
