/*
 * Lays out the point dialogs over PointDialogCore and creates the one that fits a point's kind.
 * PointDialogBase loads the form and the caption first; each derived constructor then adds shared
 * rows from PointRows and rows of its own, and ends with finishLayout(), which pushes the form
 * into the widgets and fixes the size. The rows bind widgets to form members, while moving a point
 * to another port and closing are decided by the core.
 */
#include "editors/points/ui/point_dialogs.h"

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

#include "editors/points/ui/unit_dialog.h"
#include "widgets/ui/named.h"
#include "widgets/ui/text_list_widget.h"

namespace mt6 {

namespace {

// Gives the Qt object name for each kind. Output leaves the switch to reach the last return, so
// every path returns a string. With no default label, a compiler can warn when a new kind is not
// handled here.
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

// What's This texts of the rows the point dialogs share.
constexpr const char* kNameHelp =
    "The point's name, up to 16 characters; the unit stores it padded with blanks.";
constexpr const char* kEnabledHelp =
    "Checked: the point is in use. Unchecked: it is kept, but stored as disabled.";
constexpr const char* kAlarmStateHelp =
    "When Active: the point alarms while its input is active. Latched: the alarm stays once it has occurred.";
constexpr const char* kGroupHelp = "The group (1 to 6) whose call-out this point uses.";
// Starts with a blank because codeHelp() appends it directly to the caller's sentence.
constexpr const char* kCodeRule = " Up to 7 characters: 0-9, *, #, A, B, C and D.";

// Takes the refusal sentences from the kind's PortRules, so the help mentions a refusal only where
// its flag is set. With both flags set, both sentences are added.
QString portHelp(PointDialogKind kind) {
    QString h =
        "The input or output this point is on. Choosing another port asks first; Yes clears the point's "
        "name, codes and group and moves it, and the dialog closes to go on with the point's new type. With "
        "the keyboard the arrow keys only move through the list: the port is chosen on Enter or on leaving "
        "the list.";
    const PortRules rules = RulesOf(kind);
    if (rules.refuseMarked)
        h += " Ports marked for a special function (>RES<, >ACK<, <ACK>, <NEW>, <ALM>, <RING>, <CD>) are "
             "refused.";
    if (rules.refuseClaimedOutputs) h += " Outputs a group or the General settings use are refused.";
    return h;
}

// The port lines line up their markers only in a fixed-pitch font.
QFont portFont(QWidget* w) {
    return TextListWidget::listFont(w, 9);
}

}  // namespace

// Compares the field as a std::string, so the text decides and not the pointer. Only the name row
// gets its help here; callers add the help of code rows with codeHelp(). The this-> is required
// because FormDialog<Form> is a dependent base, whose members are not found by plain name.
template <typename Form>
QLineEdit* PointRows<Form>::editRow(QGridLayout* grid, const QString& label, const char* field, int length,
                                    std::string Form::*member) {
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(length);
    AddRow(grid, label, edit);
    this->text(field, edit, member);
    if (field == std::string(PointDialogCore::kName)) this->help({{field, kNameHelp}});
    return edit;
}

template <typename Form>
void PointRows<Form>::codeHelp(const char* field, const char* what) {
    this->help({{field, QString(what) + kCodeRule}});
}

// In the new grid "Name" takes row 1 and the check box row 2. The box goes into column 1, under
// the edit box, since it carries its own caption.
template <typename Form>
QGridLayout* PointRows<Form>::nameAndEnabledRows() {
    auto* grid = new QGridLayout;
    editRow(grid, "Name", PointDialogCore::kName, 16, &Form::name);
    auto* box = new QCheckBox("Enabled", this);
    grid->addWidget(box, grid->rowCount(), 1);
    this->check("enabled", box, &Form::enabled);
    this->help({{"enabled", kEnabledHelp}});
    return grid;
}

// The buttons are children of the group box, so Qt treats them as one exclusive set, apart from
// radio buttons in other boxes of the same dialog. Both bind to the single alarmState member, and
// one help entry serves the pair.
template <typename Form>
void PointRows<Form>::alarmStateRow(QGridLayout* grid, const char* helpText) {
    auto* group = new QGroupBox("Alarm State", this);
    auto* row = new QHBoxLayout(group);
    auto* active = new QRadioButton("When Active", group);
    auto* latched = new QRadioButton("Latched", group);
    active->setObjectName("whenActive");
    latched->setObjectName("latched");
    row->addWidget(active);
    row->addWidget(latched);
    grid->addWidget(group, grid->rowCount(), 0, 1, 2);
    this->radios("alarmState", {active, latched}, &Form::alarmState);
    this->help({{"alarmState", helpText}});
}

template <typename Form>
void PointRows<Form>::portRow(QGridLayout* grid, const QString& helpText,
                              std::function<bool(Form&, int line)> choose) {
    auto* list = new QComboBox(this);
    list->setFont(portFont(this));
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // the markers stay in sight
    AddRow(grid, "Selected I/O Port", list);
    this->choice(PointDialogCore::kPort, list, &Form::port, &Form::ports);
    this->help({{PointDialogCore::kPort, helpText}});
    // The handler runs long after this method has returned, so it holds its own copy of choose.
    // The inner lambda may use references because act() returns its result at once. A true result
    // ends the dialog as accepted; false leaves it open with the form as choose left it.
    this->onChoice(list, [this, choose](int line) {
        const bool moved = this->act([&](Form& f) { return choose(f, line); });
        if (moved) this->finish(QDialog::Accepted);
    });
}

template <typename Form>
void PointRows<Form>::groupRow(QGridLayout* grid) {
    auto* list = new QComboBox(this);
    // The entries read 1 to 6, while their positions in the list run from 0 to 5.
    for (const char* g : {"1", "2", "3", "4", "5", "6"}) list->addItem(g);
    AddRow(grid, "Using Group", list);
    this->choice("group", list, &Form::group);
    this->help({{"group", kGroupHelp}});
}

template <typename Form>
QPushButton* PointRows<Form>::buttonRow(QGridLayout* grid, const QString& caption, const char* name) {
    auto* b = Named(new QPushButton(caption, this), name);
    b->setAutoDefault(false);
    grid->addWidget(b, grid->rowCount(), 1, Qt::AlignLeft);
    return b;
}

// Must be the last step of a constructor: push() fills the widgets bound so far, and
// FitToCaption() then fixes the size around them. A row added later would miss both.
template <typename Form>
void PointRows<Form>::finishLayout(QGridLayout* grid) {
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    this->addOkCancel(v);
    this->push();
    FitToCaption(*this);
}

// The member bodies are visible only here, so these lines provide the code that other users of the
// template link to. A further form type needs its own line.
template class PointRows<PointForm>;
template class PointRows<AnalogForm>;

// Loads the form before any derived constructor body runs, so those can already read it while they
// build; NewPointDialog fills its list from form.ports. The caption also comes from the form, so
// load() has to precede the title.
PointDialogBase::PointDialogBase(PointDialogKind kind, PointEdit edit, Session& s, const Seams& seams,
                                 QWidget* parent)
    : PointRows<PointForm>(seams, parent), session_(s), core_(kind, edit, s.db) {
    form = core_.load();
    setWindowTitle(QString::fromLatin1(form.caption.c_str()));
    setObjectName(className(kind));
}

// Hides the template's method of the same name and supplies the help text. The PointRows:: prefix
// is needed because plain lookup would stop at this one-argument version.
void PointDialogBase::alarmStateRow(QGridLayout* grid) {
    PointRows::alarmStateRow(grid, kAlarmStateHelp);
}

// Passes the prompter along so that the core can ask before it moves the point. The bool from
// choosePort() goes back to the shared row, which ends the dialog when it is true.
void PointDialogBase::portRow(QGridLayout* grid) {
    PointRows::portRow(grid, portHelp(core_.kind()),
                       [this](PointForm& f, int line) { return core_.choosePort(f, line, prompter()); });
}

// Shows the ports in an open list box instead of the drop-down of portRow(). Selecting a line only
// moves the selection; no handler acts on it before the dialog is closed.
NewPointDialog::NewPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent)
    : PointDialogBase(PointDialogKind::NewPoint, edit, s, seams, parent) {
    auto* grid = new QGridLayout;
    auto* list = new QListWidget(this);
    list->setAccessibleName("Port");
    list->setFont(portFont(this));
    for (const auto& line : form.ports) list->addItem(QString::fromLatin1(line.c_str()));
    // Sizes the list to show kPortLines lines without scrolling: rows of 16 pixels and a frame of
    // 1 pixel give 16 times kPortLines plus 2. The lines must be added first, since
    // sizeHintForRow(0) is -1 for an empty list.
    list->setMinimumHeight(list->sizeHintForRow(0) * kPortLines + 2 * list->frameWidth());
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 8);
    grid->addWidget(list, 0, 0);
    // The first function carries the form's port to the list, the second carries the selection
    // back. currentRow() is -1 when no line is current, and the form then receives that value.
    bind(
        PointDialogCore::kPort, list, [this, list] { list->setCurrentRow(form.port); },
        [this, list] { form.port = list->currentRow(); });
    help({{PointDialogCore::kPort,
           "The port for this point: an input or an output, or UNUSED. Ports marked for a special function "
           "(>RES<, >ACK<, <ACK>, <NEW>, <ALM>, <RING>, <CD>) are refused. A double click acts as OK."}});
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    finishLayout(grid);
}

SpecialDialog::SpecialDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent)
    : PointDialogBase(PointDialogKind::Special, edit, s, seams, parent) {
    auto* grid = nameAndEnabledRows();
    portRow(grid);
    finishLayout(grid);
}

// Digital and watchdog points share this one layout. The kind changes only the object name, the
// port help and what the core does with it.
PointDialog::PointDialog(PointDialogKind kind, PointEdit edit, Session& s, const Seams& seams,
                         QWidget* parent)
    : PointDialogBase(kind, edit, s, seams, parent) {
    auto* grid = nameAndEnabledRows();
    alarmStateRow(grid);
    portRow(grid);
    editRow(grid, "DTMF Tag", PointDialogCore::kCode, 7, &PointForm::code);
    codeHelp(PointDialogCore::kCode, "The point's DTMF tag; it may be empty.");
    groupRow(grid);
    finishLayout(grid);
}

OutputPointDialog::OutputPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent)
    : PointDialogBase(PointDialogKind::Output, edit, s, seams, parent) {
    auto* grid = nameAndEnabledRows();
    // The form's code member serves several dialogs: here it is the ON code, for digital and
    // watchdog points the tag, and for totalizers the clear code. Only this dialog also binds
    // offCode.
    editRow(grid, "DTMF ON Code", PointDialogCore::kCode, 7, &PointForm::code);
    editRow(grid, "DTMF OFF Code", PointDialogCore::kOffCode, 7, &PointForm::offCode);
    codeHelp(PointDialogCore::kCode,
             "The DTMF code that switches this output on. An output a group uses for its alarm, new alarm or "
             "acknowledge takes no codes.");
    codeHelp(
        PointDialogCore::kOffCode,
        "The DTMF code that switches this output off. An output a group uses for its alarm, new alarm or "
        "acknowledge takes no codes.");
    portRow(grid);
    groupRow(grid);
    finishLayout(grid);
}

IntervalPointDialog::IntervalPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent)
    : PointDialogBase(PointDialogKind::Interval, edit, s, seams, parent) {
    auto* grid = nameAndEnabledRows();
    portRow(grid);
    groupRow(grid);
    finishLayout(grid);
}

TotalPointDialog::TotalPointDialog(PointEdit edit, Session& s, const Seams& seams, QWidget* parent,
                                   std::function<bool(std::array<uint8_t, 3>&, const Seams&, QWidget*)> units)
    : PointDialogBase(PointDialogKind::Total, edit, s, seams, parent) {
    auto* grid = nameAndEnabledRows();
    editRow(grid, "Clear Code", PointDialogCore::kCode, 7, &PointForm::code);
    codeHelp(PointDialogCore::kCode, "The DTMF code that clears this totalizer's count.");
    portRow(grid);

    auto* places = new QGroupBox("Decimal Place", this);
    auto* row = new QHBoxLayout(places);
    std::vector<QRadioButton*> buttons;
    // The order counts the decimals: a button's position equals the digits after the point.
    // XXX.YY, for instance, is at position 2 and has two.
    for (const char* t : {"XXXXX.", "XXXX.Y", "XXX.YY", "XX.YYY", "X.YYYY"}) {
        auto* b = new QRadioButton(t, places);
        row->addWidget(b);
        buttons.push_back(b);
    }
    grid->addWidget(places, grid->rowCount(), 0, 1, 2);
    radios("decimalPlace", buttons, &PointForm::decimalPlace);
    help({{"decimalPlace",
           "Where the decimal point falls in the count: from XXXXX. (none) to X.YYYY (four decimals)."}});

    groupRow(grid);
    auto* unitsButton = buttonRow(grid, "&Units", "units");
    // An empty std::function converts to false: the button is then shown greyed, and no handler is
    // connected.
    unitsButton->setEnabled(bool(units));
    unitsButton->setWhatsThis("Chooses the spoken units of this point's count; they are stored on OK.");
    if (units) {
        // Captures units and seams by value, because the constructor's parameters are gone by the
        // time the button is clicked.
        connect(unitsButton, &QPushButton::clicked, this, [this, units, seams] {
            act([&](PointForm& f) {
                // The units dialog works on a copy, and the form takes it over only on a true
                // result, so a cancelled choice leaves form.units as it was.
                std::array<uint8_t, 3> codes = f.units;
                if (units(codes, seams, this)) f.units = codes;
            });
        });
    }
    finishLayout(grid);
}

// Of the plug-ins only units is used here, and it goes to the totalizer dialog; the dialog can be
// built without it. The analog kind leaves the switch and yields nullptr, so callers have to test
// the result before running it.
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
