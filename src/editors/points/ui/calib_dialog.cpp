/*
 * Builds the calibration dialog as a layout over CalibCore. The constructor loads the form from
 * the core, binds widgets to CalibForm members under field names, and pushes the form into them
 * once they all exist. After that the mode button and the hysteresis list hand the form to the
 * core through act(), and closing goes through the core's close(). The first focus on an edit box
 * takes a shorter path that writes only the notice label.
 */
#include "editors/points/ui/calib_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/points/ui/unit_dialog.h"
#include "widgets/ui/named.h"

namespace mt6 {

// The session is kept by reference, so it must outlive the dialog. Any non-zero calibDisplay
// reaches the core as true.
CalibDialog::CalibDialog(AnalogBuffer& buffer, Session& s, const Seams& seams, QWidget* parent)
    : FormDialog<CalibForm>(seams, parent), session_(s), core_(buffer, s.cfg.calibDisplay != 0) {
    form = core_.load();
    setWindowTitle(CalibCore::kTitle);
    setObjectName("CalibDialog");
    // Measured in the dialog's own font, so the edit boxes share one width that follows the font
    // size.
    const int editWidth = fontMetrics().horizontalAdvance("-0000.000") + 16;

    // Reads the row number before AddRow() uses the same rowCount(), so the caller can put more
    // into that row. A new QGridLayout already counts one row: the first edit lands in row 1, the
    // second in row 2.
    auto editRow = [&](QGridLayout* grid, const char* caption, const char* field,
                       std::string CalibForm::*member) {
        const int row = grid->rowCount();
        auto* edit = new QLineEdit(this);
        edit->setFixedWidth(editWidth);
        AddRow(grid, caption, edit);
        text(field, edit, member);
        // The filter and the edits_ entry belong together: eventFilter() reacts only to boxes it
        // finds in edits_.
        edit->installEventFilter(this);
        edits_.push_back(edit);
        return row;
    };

    auto* binary = new QGroupBox("Binary Values", this);
    auto* binaryGrid = new QGridLayout(binary);
    for (auto [caption, field, member] :
         {std::tuple{"Minimum", CalibCore::kBinaryMin, &CalibForm::binaryMin},
          std::tuple{"Maximum", CalibCore::kBinaryMax, &CalibForm::binaryMax}}) {
        const int row = editRow(binaryGrid, caption, field, member);
        auto* volts = new QLabel(this);
        volts->setMinimumWidth(fontMetrics().horizontalAdvance("Volts"));
        binaryGrid->addWidget(volts, row, 2);
        // Each label gets a field name of its own, but both bind to voltsLabel, so the two
        // captions change together.
        label(std::string(field) + "Volts", volts, &CalibForm::voltsLabel);
    }

    auto* modeRow = new QHBoxLayout;
    auto* mode = Named(new QPushButton(this), "mode");
    // Qt makes buttons in a dialog auto-default; without this, Enter could switch the mode instead
    // of pressing OK.
    mode->setAutoDefault(false);
    const int side = fontMetrics().height();
    mode->setFixedSize(side, side);
    auto* modeLabel = new QLabel(this);
    modeLabel->setBuddy(mode);
    modeRow->addWidget(mode);
    modeRow->addWidget(modeLabel);
    modeRow->addStretch();
    label("modeLabel", modeLabel, &CalibForm::modeLabel);
    connect(mode, &QPushButton::clicked, this, [this] {
        // switchMode() may hand back a field name through act(). If it does, the focus goes to
        // that box; an empty result leaves the focus where it is.
        const auto refused = act([this](CalibForm& f) { return core_.switchMode(f, session_, prompter()); });
        if (refused) focusField(*refused, true);
    });

    auto* decimal = new QGroupBox("Decimal Values", this);
    auto* decimalGrid = new QGridLayout(decimal);
    editRow(decimalGrid, "Minimum", CalibCore::kDecimalMin, &CalibForm::decimalMin);
    editRow(decimalGrid, "Maximum", CalibCore::kDecimalMax, &CalibForm::decimalMax);
    editRow(decimalGrid, "Low Setpoint", CalibCore::kLowSetpoint, &CalibForm::lowSetpoint);
    editRow(decimalGrid, "High Setpoint", CalibCore::kHighSetpoint, &CalibForm::highSetpoint);

    auto* grid = new QGridLayout;
    auto* hyst = new QComboBox(this);
    for (const char* t : kHysteresisTexts) hyst->addItem(t);
    hyst->setMaxVisibleItems(kHysteresisCount);
    AddRow(grid, "Hysteresis", hyst);
    choice(CalibCore::kHysteresis, hyst, &CalibForm::hysteresis);
    // activated fires only when the user picks an entry, not when push() sets the index, so no
    // guard against re-entry is needed here.
    connect(hyst, &QComboBox::activated, this,
            [this](int pos) { act([&](CalibForm& f) { core_.chooseHysteresis(f, pos, prompter()); }); });
    for (auto [caption, field, member] : {std::tuple{"Low Reset", "lowReset", &CalibForm::lowReset},
                                          std::tuple{"High Reset", "highReset", &CalibForm::highReset}})
        label(field, AddValueRow(grid, caption, this), member);
    mode->setWhatsThis(
        "Shows the binary values as counts (0 to 255) or as volts (0 to 5). The choice is kept in the "
        "settings file.");
    const QString entry = " OK recomputes the alarm and reset points first; a second OK closes.";
    help(
        {{CalibCore::kBinaryMin,
          "The input's reading at the decimal minimum, in counts (0 to 255) or volts (0 to "
          "5); it must differ from the maximum." +
              entry},
         {CalibCore::kBinaryMax,
          "The input's reading at the decimal maximum, in counts (up to 255) or volts (up to "
          "5); not below the minimum." +
              entry},
         {CalibCore::kDecimalMin,
          "The reading in your units at the binary minimum; at least -999.9." + entry},
         {CalibCore::kDecimalMax,
          "The reading in your units at the binary maximum; at most 999.9, not below the "
          "minimum." +
              entry},
         {CalibCore::kLowSetpoint,
          "The point alarms below this reading; it must lie within the range the input can read." + entry},
         {CalibCore::kHighSetpoint,
          "The point alarms above this reading; it must lie within the range the input "
          "can read, with no more digits before the point than the decimal maximum." +
              entry},
         {CalibCore::kHysteresis,
          "How far the reading must come back inside the setpoints, as a part of the range, before the alarm "
          "resets: 1% to 25%. The reset points follow at once."}});
    notice_ = new QLabel(this);
    // Reserves the width of the notice while the label may still be empty, because FitToCaption()
    // fixes the dialog's size before the notice appears.
    notice_->setMinimumWidth(fontMetrics().horizontalAdvance(CalibCore::kNotice));
    label("notice", notice_, &CalibForm::notice);

    auto* v = new QVBoxLayout(this);
    v->addWidget(binary);
    v->addLayout(modeRow);
    v->addWidget(decimal);
    v->addLayout(grid);
    v->addWidget(notice_);
    addOkCancel(v);
    // Comes after every binding so that all widgets are filled, and before FitToCaption() so that
    // the size is taken with their contents in place.
    push();
    FitToCaption(*this);
}

// Watches the edit boxes for focus until the core reports the notice as shown; from then on the
// loop is skipped. The event is passed on to the base class in every case, so the box still gets
// its focus normally.
bool CalibDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn && !core_.noticeShown()) {
        for (auto* edit : edits_) {
            if (watched != edit) continue;
            // Only the notice changes: the boxes keep what is typed and selected.
            core_.editFocused(form);
            notice_->setText(QString::fromLatin1(form.notice.c_str()));
        }
    }
    return FormDialog<CalibForm>::eventFilter(watched, e);
}

}  // namespace mt6
