#pragma once
// "SPOKEN UNITS": three drop-down lists and the phrase they give.

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

#include "editors/points/unit_dialog.h"
#include "widgets/ui/editor_dialog.h"
#include "widgets/ui/run_dialog.h"

class QGridLayout;
class QLabel;

namespace mt6 {

// Fixes a dialog's size to its layout, wide enough for its caption.
void FitToCaption(QDialog& d);
// A row of a form grid: the caption, the buddy of `control`, beside it.
void AddRow(QGridLayout* grid, const QString& caption, QWidget* control);
// A row that shows a value only: its caption and the label that holds the value.
QLabel* AddValueRow(QGridLayout* grid, const QString& caption, QWidget* parent);

class UnitDialog : public FormDialog<UnitForm> {
public:
    // Works on `codes` (prefix, unit, suffix), which the caller takes only after OK.
    UnitDialog(std::array<uint8_t, 3>& codes, const Seams& seams, QWidget* parent);

protected:
    CloseResult close(CloseKind kind) override;

private:
    UnitDialogCore core_;
};

// The units dialog on a copy of `codes`; true and the codes taken when it ended with OK.
bool RunUnitDialog(std::array<uint8_t, 3>& codes, const Seams& seams, QWidget* parent,
                   const DialogRunner& run = {});

}  // namespace mt6
