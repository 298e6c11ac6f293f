#pragma once
// "ANALOG POINT CALIBRATION" over CalibCore.

#include <vector>

#include "editors/points/calib_dialog.h"
#include "widgets/ui/editor_dialog.h"

class QLabel;
class QLineEdit;

namespace mt6 {

class CalibDialog : public FormDialog<CalibForm> {
public:
    // Works on a copy of `buffer`; the values reach it when the dialog ends with them taken.
    CalibDialog(AnalogBuffer& buffer, Session& s, const Seams& seams, QWidget* parent);

    CalibCore& core() { return core_; }

protected:
    CloseResult close(CloseKind kind) override { return core_.close(form, kind, session_, prompter()); }
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Session& session_;
    CalibCore core_;
    std::vector<QLineEdit*> edits_;  // the six boxes whose first focus shows the notice
    QLabel* notice_ = nullptr;
};

}  // namespace mt6
