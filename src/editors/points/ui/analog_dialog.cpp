#include "editors/points/ui/analog_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editors/points/ui/calib_dialog.h"
#include "widgets/ui/text_list_widget.h"

namespace mt6 {

AnalogPointDialog::AnalogPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent,
                                     DialogRunner run)
    : FormDialog<AnalogForm>(seams, parent),
      session_(s),
      seams_(seams),
      core_(edit, s.db),
      run_(std::move(run)) {
    form = core_.load();
    setWindowTitle(QString::fromLatin1(form.caption.c_str()));
    setObjectName("AnalogPointDialog");

    auto* grid = new QGridLayout;
    auto editRow = [&](const char* caption, const char* field, int length, std::string AnalogForm::*member) {
        const int row = grid->rowCount();
        auto* label = new QLabel(caption, this);
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(length);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        text(field, edit, member);
    };
    auto button = [&](const char* caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        grid->addWidget(b, grid->rowCount(), 1, Qt::AlignLeft);
        return b;
    };

    editRow("Name", AnalogDialogCore::kName, 16, &AnalogForm::name);
    auto* enabled = new QCheckBox("Enabled", this);
    grid->addWidget(enabled, grid->rowCount(), 1);
    check("enabled", enabled, &AnalogForm::enabled);

    auto* state = new QGroupBox("Alarm State", this);
    auto* stateRow = new QHBoxLayout(state);
    auto* active = new QRadioButton("When Active", state);
    auto* latched = new QRadioButton("Latched", state);
    active->setObjectName("whenActive");
    latched->setObjectName("latched");
    stateRow->addWidget(active);
    stateRow->addWidget(latched);
    grid->addWidget(state, grid->rowCount(), 0, 1, 2);
    radios("alarmState", {active, latched}, &AnalogForm::alarmState);

    help({{AnalogDialogCore::kName,
           "The point's name, up to 16 characters; the unit stores it padded with blanks."},
          {"enabled", "Checked: the point is in use. Unchecked: it is kept, but stored as disabled."},
          {"alarmState",
           "When Active: the point alarms while its reading is outside the setpoints. Latched: the alarm "
           "stays once it has occurred."}});
    auto* calibrate = button("C&alibrate", "calibrate");
    calibrate->setWhatsThis(
        "Sets the input's calibration, setpoints and hysteresis; the High Alarm and Low Alarm lines show the "
        "setpoints taken.");
    connect(calibrate, &QPushButton::clicked, this, [this] {
        act([this](AnalogForm& f) {
            core_.beginCalibration();
            CalibDialog d(core_.buffer, session_, seams_, this);
            RunDialog(d, run_);
            core_.endCalibration(f);
        });
    });

    {
        const int row = grid->rowCount();
        auto* caption = new QLabel("Selected I/O Port", this);
        auto* list = new QComboBox(this);
        list->setFont(TextListWidget::listFont(this, 9));  // the markers line up
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        caption->setBuddy(list);
        grid->addWidget(caption, row, 0);
        grid->addWidget(list, row, 1);
        choice(AnalogDialogCore::kPort, list, &AnalogForm::port, &AnalogForm::ports);
        help(
            {{AnalogDialogCore::kPort,
              "The input or output this point is on. Choosing another port asks first; Yes clears the "
              "point's settings and moves it, and the dialog closes to go on with the point's new type. "
              "With the keyboard the arrow keys only move through the list: the port is chosen on Enter or "
              "on leaving the list. Ports marked for a special function are refused."}});
        onChoice(list, [this](int line) {
            if (act([&](AnalogForm& f) { return core_.choosePort(f, line, prompter()); }))
                finish(QDialog::Accepted);
        });
    }

    editRow("DTMF Tag", AnalogDialogCore::kTag, 7, &AnalogForm::tag);
    help({{AnalogDialogCore::kTag,
           "The point's DTMF tag; it may be empty. Up to 7 characters: 0-9, *, #, A, B, C and D."}});
    auto* units = button("&Units", "units");
    units->setWhatsThis("Chooses the spoken units of this point's reading; they are stored on OK.");
    connect(units, &QPushButton::clicked, this, [this] {
        std::array<uint8_t, 3> codes = core_.units();
        if (RunUnitDialog(codes, seams_, this, run_)) core_.setUnits(codes);
    });

    {
        const int row = grid->rowCount();
        auto* caption = new QLabel("Using Group", this);
        auto* list = new QComboBox(this);
        for (const char* g : {"1", "2", "3", "4", "5", "6"}) list->addItem(g);
        caption->setBuddy(list);
        grid->addWidget(caption, row, 0);
        grid->addWidget(list, row, 1);
        choice("group", list, &AnalogForm::group);
        help({{"group", "The group (1 to 6) whose call-out this point uses."}});
    }
    for (auto [caption, field, member] : {std::tuple{"High Alarm:", "highAlarm", &AnalogForm::highAlarm},
                                          std::tuple{"Low Alarm:", "lowAlarm", &AnalogForm::lowAlarm}}) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(caption, this), row, 0);
        auto* value = new QLabel(this);
        grid->addWidget(value, row, 1);
        label(field, value, member);
    }

    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    addOkCancel(v);
    push();
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 160);
    adjustSize();
    setFixedSize(sizeHint().expandedTo(minimumSize()));
}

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
