/*
 * Lets the user pick the prefix, unit and suffix codes of a spoken unit, and holds the layout
 * helpers shared with the other point dialogs. UnitDialog passes each change in its lists to the
 * core, which works on the array it was given. RunUnitDialog() supplies a copy for that and writes
 * it back only after OK.
 */
#include "editors/points/ui/unit_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mt6 {

// Call it after the title and layout are set. A caption 200 pixels wide gives a minimum of 360: a
// size hint of 300 is widened to 360, while one of 420 stays.
void FitToCaption(QDialog& d) {
    d.setMinimumWidth(d.fontMetrics().horizontalAdvance(d.windowTitle()) + 160);
    d.adjustSize();
    d.setFixedSize(d.sizeHint().expandedTo(d.minimumSize()));
}

// Appends below the rows the grid already has. As the label's buddy, the control takes the focus
// when a shortcut in the caption is pressed.
void AddRow(QGridLayout* grid, const QString& caption, QWidget* control) {
    const int row = grid->rowCount();
    auto* label = new QLabel(caption, control->parentWidget());
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
}

QLabel* AddValueRow(QGridLayout* grid, const QString& caption, QWidget* parent) {
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(caption, parent), row, 0);
    auto* value = new QLabel(parent);
    grid->addWidget(value, row, 1);
    return value;
}

UnitDialog::UnitDialog(std::array<uint8_t, 3>& codes, const Seams& seams, QWidget* parent)
    : FormDialog<UnitForm>(seams, parent), core_(codes) {
    form = core_.load();
    setWindowTitle(UnitDialogCore::kTitle);
    setObjectName("UnitDialog");

    auto* grid = new QGridLayout;
    auto list = [&](const char* caption, const char* field, const char* const* texts, int count,
                    int UnitForm::*member) {
        auto* box = new QComboBox(this);
        for (int i = 0; i < count; ++i) box->addItem(texts[i]);
        box->setMaxVisibleItems(count);
        AddRow(grid, caption, box);
        choice(field, box, member);
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            // currentIndexChanged also fires when push() sets the lists, so pushing() keeps those
            // changes from going back to the core.
            if (!pushing()) act([this](UnitForm& f) { core_.changed(f); });
        });
    };
    list("Prefix", "prefix", kUnitPrefixTexts, kUnitPrefixes, &UnitForm::prefix);
    list("Units", "unit", kUnitNameTexts, kUnitNames, &UnitForm::unit);
    list("Suffix", "suffix", kUnitSuffixTexts, kUnitSuffixes, &UnitForm::suffix);
    auto* preview = new QLabel(this);
    preview->setMinimumWidth(
        fontMetrics().horizontalAdvance("UNITS: THOUSAND PARTS PER MILLION PER MINUTE "));
    grid->addWidget(preview, grid->rowCount(), 0, 1, 2);
    label("preview", preview, &UnitForm::preview);
    help({{"prefix",
           "The word spoken before the units: NONE, THOUSAND, MILLION, MILLI, CENTI, KILO, MEGA or GIGA."},
          {"unit", "The units the unit speaks after a reading of this point, or NONE."},
          {"suffix", "The words spoken after the units: NONE, or per day, hour, minute or second."}});

    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    addOkCancel(v);
    push();
    FitToCaption(*this);
}

CloseResult UnitDialog::close(CloseKind kind) {
    // Hands the final selection to the core once more on OK; other kinds close without it.
    if (kind == CloseKind::Ok) core_.changed(form);
    return CloseResult::Close();
}

bool RunUnitDialog(std::array<uint8_t, 3>& codes, const Seams& seams, QWidget* parent,
                   const DialogRunner& run) {
    // The core changes its array while the dialog is still open, so a cancelled run must not touch
    // the caller's codes.
    std::array<uint8_t, 3> chosen = codes;
    UnitDialog d(chosen, seams, parent);
    RunDialog(d, run);
    if (d.result() != QDialog::Accepted) return false;
    codes = chosen;
    return true;
}

}  // namespace mt6
