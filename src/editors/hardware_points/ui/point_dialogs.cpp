/*
 * Builds the dialogs for editing one point, each as a set of shared rows on a grid. The base
 * constructor loads the form from PointDialogCore first, the derived constructor then adds rows
 * that tie controls to form members, and finishLayout comes last to fill the controls and fix the
 * size. Port rules sit in the core, and choosing another port can end the dialog at once.
 * MakePointDialog picks the class for a kind.
 */
#include "editors/hardware_points/ui/point_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/ui/text_list_widget.h"

namespace mt6 {

namespace {

const char* className(PointDialogKind kind) {
    switch (kind) {
        case PointDialogKind::NewPoint:
            return "NewPointDialog";
        case PointDialogKind::Special:
            return "SpecialDialog";
        case PointDialogKind::Digital:
            return "DigitalPointDialog";
        case PointDialogKind::Wdog:
            return "WdogPointDialog";
        case PointDialogKind::Analog:
            return "AnalogPointDialog";
        case PointDialogKind::Total:
            return "TotalPointDialog";
        case PointDialogKind::Interval:
            return "IntervalPointDialog";
        case PointDialogKind::Output:
            break;
    }
    return "OutputPointDialog";
}

// The port lines line up their markers only in a fixed-pitch font.
QFont portFont(QWidget* w) {
    return TextListWidget::listFont(w, 9);
}

}  // namespace

PointDialogBase::PointDialogBase(PointDialogKind kind, PointEdit edit, Session& s, const Seams& seams,
                                 QWidget* parent)
    : FormDialog<PointForm>(seams, parent), session_(s), core_(kind, edit, s.db) {
    // Loaded in the base constructor because the caption is needed here and derived constructors
    // may read the form, as NewPointDialog does with its port lines.
    form = core_.load();
    setWindowTitle(QString::fromLatin1(form.caption.c_str()));
    setObjectName(className(kind));
}

QLineEdit* PointDialogBase::editRow(QGridLayout* grid, const QString& label, const char* field, int length,
                                    std::string PointForm::*member) {
    // Read once, before either widget is added: the first addWidget makes the grid grow, and a
    // second rowCount() would put the edit one row below its caption. An empty QGridLayout already
    // counts one row, so the first row added lands in row 1.
    const int row = grid->rowCount();
    auto* caption = new QLabel(label, this);
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(length);
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1);
    text(field, edit, member);
    return edit;
}

void PointDialogBase::enabledRow(QGridLayout* grid) {
    auto* box = new QCheckBox("Enabled", this);
    grid->addWidget(box, grid->rowCount(), 1);
    check("enabled", box, &PointForm::enabled);
}

void PointDialogBase::alarmStateRow(QGridLayout* grid) {
    auto* group = new QGroupBox("Alarm State", this);
    auto* row = new QHBoxLayout(group);
    auto* active = new QRadioButton("When Active", group);
    auto* latched = new QRadioButton("Latched", group);
    active->setObjectName("whenActive");
    latched->setObjectName("latched");
    row->addWidget(active);
    row->addWidget(latched);
    grid->addWidget(group, grid->rowCount(), 0, 1, 2);
    // The button order is the form value: "When Active" is 0 and "Latched" 1, so swapping them
    // here would turn the meaning round.
    radios("alarmState", {active, latched}, &PointForm::alarmState);
}

void PointDialogBase::portRow(QGridLayout* grid) {
    const int row = grid->rowCount();
    auto* caption = new QLabel("Selected I/O Port", this);
    auto* list = new QComboBox(this);
    list->setFont(portFont(this));
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // the markers stay in sight
    caption->setBuddy(list);
    grid->addWidget(caption, row, 0);
    grid->addWidget(list, row, 1);
    choice(PointDialogCore::kPort, list, &PointForm::port, &PointForm::ports);
    // A port choice takes effect at once, not on OK. choosePort gets the prompter for its
    // questions and reports whether the point moved; if so the dialog ends as accepted, otherwise
    // it stays open.
    onChoice(list, [this](int line) {
        const bool moved = act([&](PointForm& f) { return core_.choosePort(f, line, prompter()); });
        if (moved) finish(QDialog::Accepted);
    });
}

void PointDialogBase::groupRow(QGridLayout* grid) {
    const int row = grid->rowCount();
    auto* caption = new QLabel("Using Group", this);
    auto* list = new QComboBox(this);
    // The list index is the form value, so "1" is 0 and "6" is 5.
    for (const char* g : {"1", "2", "3", "4", "5", "6"}) list->addItem(g);
    caption->setBuddy(list);
    grid->addWidget(caption, row, 0);
    grid->addWidget(list, row, 1);
    choice("group", list, &PointForm::group);
}

// Call this last: push() has to find the controls already bound, and the size is taken after it so
// that the filled lists count.
void PointDialogBase::finishLayout(QGridLayout* grid) {
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    addOkCancel(v);
    push();
    // Wide enough for the caption, which carries the point number and type.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 160);
    adjustSize();
    setFixedSize(sizeHint().expandedTo(minimumSize()));
}

NewPointDialog::NewPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent)
    : PointDialogBase(PointDialogKind::NewPoint, edit, s, seams, parent) {
    auto* grid = new QGridLayout;
    auto* list = new QListWidget(this);
    list->setFont(portFont(this));
    // The lines go in before the size hints are asked for and before finishLayout calls push(),
    // because setCurrentRow needs existing rows.
    for (const auto& line : form.ports) list->addItem(QString::fromLatin1(line.c_str()));
    list->setMinimumHeight(list->sizeHintForRow(0) * kPortLines + 2 * list->frameWidth());
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 8);
    grid->addWidget(list, 0, 0);
    // The list is tied by a pair of lambdas, one from form to list and one back. With no line
    // selected currentRow() gives -1, and that is what the form gets.
    bind(
        PointDialogCore::kPort, list, [this, list] { list->setCurrentRow(form.port); },
        [this, list] { form.port = list->currentRow(); });
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    finishLayout(grid);
}

SpecialDialog::SpecialDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent)
    : PointDialogBase(PointDialogKind::Special, edit, s, seams, parent) {
    auto* grid = new QGridLayout;
    nameRow(grid);
    enabledRow(grid);
    portRow(grid);
    finishLayout(grid);
}

// One layout for several kinds: the kind only goes to the base. Rows appear in call order, and Tab
// follows the order in which the controls are created.
PointDialog::PointDialog(PointDialogKind kind, PointEdit edit, Session& s, const Seams& seams,
                         QWidget* parent)
    : PointDialogBase(kind, edit, s, seams, parent) {
    auto* grid = new QGridLayout;
    nameRow(grid);
    enabledRow(grid);
    alarmStateRow(grid);
    portRow(grid);
    editRow(grid, "DTMF Tag", PointDialogCore::kCode, 7, &PointForm::code);
    groupRow(grid);
    finishLayout(grid);
}

OutputPointDialog::OutputPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent)
    : PointDialogBase(PointDialogKind::Output, edit, s, seams, parent) {
    auto* grid = new QGridLayout;
    nameRow(grid);
    enabledRow(grid);
    editRow(grid, "DTMF ON Code", PointDialogCore::kCode, 7, &PointForm::code);
    editRow(grid, "DTMF OFF Code", PointDialogCore::kOffCode, 7, &PointForm::offCode);
    portRow(grid);
    groupRow(grid);
    finishLayout(grid);
}

IntervalPointDialog::IntervalPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent)
    : PointDialogBase(PointDialogKind::Interval, edit, s, seams, parent) {
    auto* grid = new QGridLayout;
    nameRow(grid);
    enabledRow(grid);
    portRow(grid);
    groupRow(grid);
    finishLayout(grid);
}

TotalPointDialog::TotalPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent,
                                   std::function<bool(std::array<uint8_t, 3>&, const Seams&, QWidget*)> units)
    : PointDialogBase(PointDialogKind::Total, edit, s, seams, parent) {
    auto* grid = new QGridLayout;
    nameRow(grid);
    enabledRow(grid);
    editRow(grid, "Clear Code", PointDialogCore::kCode, 7, &PointForm::code);
    portRow(grid);

    auto* places = new QGroupBox("Decimal Place", this);
    auto* row = new QHBoxLayout(places);
    std::vector<QRadioButton*> buttons;
    // The button index is the number of digits after the point: "XXX.YY" is third, so index 2 and
    // two decimals. The order must stay as it is.
    for (const char* t : {"XXXXX.", "XXXX.Y", "XXX.YY", "XX.YYY", "X.YYYY"}) {
        auto* b = new QRadioButton(t, places);
        row->addWidget(b);
        buttons.push_back(b);
    }
    grid->addWidget(places, grid->rowCount(), 0, 1, 2);
    radios("decimalPlace", buttons, &PointForm::decimalPlace);

    groupRow(grid);
    auto* unitsButton = new QPushButton("&Units", this);
    unitsButton->setObjectName("units");
    // Push buttons in a QDialog are auto-default, so without this Enter with the focus here would
    // press Units instead of OK.
    unitsButton->setAutoDefault(false);
    unitsButton->setEnabled(bool(units));
    grid->addWidget(unitsButton, grid->rowCount(), 1, Qt::AlignLeft);
    if (units) {
        // The function and the seams are captured by copy because the constructor's parameters are
        // gone by the time of a click.
        connect(unitsButton, &QPushButton::clicked, this, [this, units, seams] {
            act([&](PointForm& f) {
                // The function works on a copy that the form takes over only on a true result, so
                // a cancelled choice leaves the codes alone.
                std::array<uint8_t, 3> codes = f.units;
                if (units(codes, seams, this)) f.units = codes;
            });
        });
    }
    finishLayout(grid);
}

// Analog gives nullptr, so a caller must test the result before using it. Only the Total dialog
// takes anything from the plugins: its units function, which may be empty and then leaves the
// button disabled.
std::unique_ptr<PointDialogBase> MakePointDialog(PointDialogKind kind, PointEdit edit, Session& s,
                                                 const Seams& seams, QWidget* parent,
                                                 const PointPlugins& plugins) {
    switch (kind) {
        case PointDialogKind::NewPoint:
            return std::make_unique<NewPointDialog>(edit, s, seams, parent);
        case PointDialogKind::Special:
            return std::make_unique<SpecialDialog>(edit, s, seams, parent);
        case PointDialogKind::Digital:
            return std::make_unique<DigitalPointDialog>(edit, s, seams, parent);
        case PointDialogKind::Wdog:
            return std::make_unique<WdogPointDialog>(edit, s, seams, parent);
        case PointDialogKind::Output:
            return std::make_unique<OutputPointDialog>(edit, s, seams, parent);
        case PointDialogKind::Interval:
            return std::make_unique<IntervalPointDialog>(edit, s, seams, parent);
        case PointDialogKind::Total:
            return std::make_unique<TotalPointDialog>(edit, s, seams, parent, plugins.units);
        case PointDialogKind::Analog:
            break;
    }
    return nullptr;
}

}  // namespace mt6
