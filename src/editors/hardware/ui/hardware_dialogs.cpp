/*
 * Builds the controls of the seven slot dialogs and ties each to a field of the shared form. The
 * base constructor fills the form from the core, the layOut of the kind creates and binds the
 * controls, and finishLayout then pushes the form's values into them. Unit clicks and type changes
 * go through act to the core, which decides; a type change that went through ends the dialog as
 * accepted. MakeHardwareDialog picks the dialog class from a kind known only at run time.
 */
#include "editors/hardware/ui/hardware_dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <iterator>

#include "widgets/ui/named.h"

namespace mt6 {

namespace {

// What's This texts shared by the slot dialogs.
constexpr const char* kDebounceHelp =
    "How long a change of the input must last before the unit takes it: 0.025 to 1638 seconds in 25 ms "
    "steps, or 1 to 65535 minutes.";
constexpr const char* kUnitHelp =
    "Seconds (25 ms steps) or minutes. Switching keeps the number and reads it in the new unit; a number "
    "outside that unit's range is corrected, with a warning.";
constexpr const char* kTypeHelp =
    "The type of this input. Choosing another type asks first; Yes clears the points on this input and its "
    "settings, and opens the dialog of the new type. With the keyboard the arrow keys only move through the "
    "list: the type is chosen on Enter or on leaving the list.";
constexpr const char* kPolarityHelp = "The level of the input at rest: Normally High or Normally Low.";

// A captioned list on a row of its own.
QComboBox* listRow(QBoxLayout* layout, const char* caption, QWidget* parent) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(caption, parent);
    auto* list = new QComboBox(parent);
    label->setBuddy(list);
    row->addWidget(label);
    row->addWidget(list, 1);
    // The row has no parent until here, where the outer layout takes ownership of it.
    layout->addLayout(row);
    return list;
}

// Gives a reference into the form, not a copy, so a binding made with it writes straight to the
// field. Watchdog and output time share `timer`, as no dialog shows both.
TimeField& timeOf(HardwareForm& f, TimeKind which) {
    return which == TimeKind::Debounce ? f.debounce : f.timer;
}

// These must stay equal to HardwareDialog::kDebounce and kTimer, the names by which a refused OK
// tells which field gets the focus.
const char* prefixOf(TimeKind which) {
    return which == TimeKind::Debounce ? "debounce" : "timer";
}

}  // namespace

// The core keeps references to `edit`, `extra` and the session's database, so all three must
// outlive the dialog. The form is loaded here because the caption is needed at once and the
// bindings made later work on it.
HardwareDialogBase::HardwareDialogBase(HardwareDialogKind kind, int index, HardwareSlot& edit,
                                       ExtraUse& extra, Session& s, const Seams& seams, QWidget* parent)
    : FormDialog<HardwareForm>(seams, parent), session_(s), core_(kind, index, edit, extra, s.db) {
    form = core_.load();
    setWindowTitle(QString::fromLatin1(form.caption.c_str()));
    // Indexed by the number of the kind, so the order must follow the enum: Total is 3 and gives
    // "TotalDialog".
    static const char* const names[] = {"DigitalDialog", "WdogDialog",  "IntervalDialog", "TotalDialog",
                                        "AnalogDialog",  "OnOffDialog", "TimedDialog"};
    setObjectName(names[int(kind)]);
}

// Makes one time group and binds its edit box, unit buttons and steps label to the TimeField
// chosen by `which`. All names grow from one prefix: "timer" gives the fields "timer", "timerUnit"
// and "timerSteps".
QGroupBox* HardwareDialogBase::timeGroup(const QString& title, TimeKind which) {
    const std::string prefix = prefixOf(which);
    auto* box = new QGroupBox(title, this);
    auto* grid = new QGridLayout(box);
    auto* caption = new QLabel("Interval", box);
    auto* edit = new QLineEdit(box);
    // Eight characters just hold the longest time in seconds with its three decimals, such as
    // 1638.000.
    edit->setMaxLength(8);
    caption->setBuddy(edit);
    auto* sec = new QRadioButton("sec", box);
    auto* min = new QRadioButton("min", box);
    // TimedDialog finds these two buttons again by their object names, "timerSec" and "timerMin",
    // so a change here must be made there too.
    sec->setObjectName(QString::fromStdString(prefix + "Sec"));
    min->setObjectName(QString::fromStdString(prefix + "Min"));
    auto* steps = new QLabel(box);
    grid->addWidget(caption, 0, 0);
    grid->addWidget(edit, 0, 1);
    grid->addWidget(sec, 0, 2);
    grid->addWidget(min, 0, 3);
    grid->addWidget(steps, 1, 1, 1, 3);

    // `which` is captured by value because the binding is used long after this call has returned.
    text(prefix, edit, [which](HardwareForm& f) -> std::string& { return timeOf(f, which).text; });
    // The position in the list is the stored unit: sec is 0 and min is 1.
    radios(prefix + "Unit", {sec, min}, [which](HardwareForm& f) -> int& { return timeOf(f, which).unit; });
    label(prefix + "Steps", steps,
          [which](HardwareForm& f) -> std::string& { return timeOf(f, which).steps; });
    for (auto* b : {sec, min}) {
        const bool minutes = b == min;
        connect(b, &QRadioButton::toggled, this, [this, which, minutes](bool on) {
            // One click toggles both buttons. Choosing "min" sends off from "sec", which is
            // dropped, and on from "min", which calls switchUnit once with minutes true. Toggles
            // caused by pushing the form into the controls are no user's choice and must not
            // convert or warn.
            if (!on || pushing()) return;
            act([&](HardwareForm& f) { core_.switchUnit(f, which, minutes, prompter()); });
        });
    }
    return box;
}

// Makes a group of radio buttons for one number of the form: the position of a button is its
// value, so "High to Low", second in its list, stores 1. `ids` runs in step with `names` and is
// not checked, so it needs at least as many entries.
QGroupBox* HardwareDialogBase::choiceGroup(const QString& title, const char* field,
                                           std::initializer_list<const char*> names,
                                           std::initializer_list<const char*> ids, Access<int> value) {
    auto* box = new QGroupBox(title, this);
    auto* row = new QHBoxLayout(box);
    std::vector<QRadioButton*> buttons;
    auto id = ids.begin();
    for (const char* name : names) {
        auto* b = Named(new QRadioButton(name, box), *id++);
        row->addWidget(b);
        buttons.push_back(b);
    }
    radios(field, buttons, std::move(value));
    return box;
}

QGroupBox* HardwareDialogBase::debounceGroup() {
    QGroupBox* g = timeGroup("Debounce", TimeKind::Debounce);
    help({{"debounce", kDebounceHelp}, {"debounceUnit", kUnitHelp}});
    return g;
}

QGroupBox* HardwareDialogBase::polarityGroup() {
    QGroupBox* g =
        choiceGroup("Input", "polarity", {"Normally High", "Normally Low"}, {"normallyHigh", "normallyLow"},
                    [](HardwareForm& f) -> int& { return f.polarity; });
    help({{"polarity", kPolarityHelp}});
    return g;
}

void HardwareDialogBase::addTypeList(QBoxLayout* layout) {
    auto* list = listRow(layout, "Change Input Type", this);
    // The order is that of HardwareForm::inputType, 0 DIGITAL to 4 ANALOG; the position is handed
    // to the core as the new type.
    for (const char* t : {"DIGITAL", "WATCHDOG", "INTERVAL", "TOTALIZER", "ANALOG"}) list->addItem(t);
    choice("changeType", list, &HardwareForm::inputType);
    help({{"changeType", kTypeHelp}});
    onChoice(list, [this](int position) {
        const bool changed =
            act([&](HardwareForm& f) { return core_.changeInputType(f, position, session_, prompter()); });
        // When the type did not change the core returns false, and the dialog stays open on the
        // old type.
        if (changed) finish(QDialog::Accepted);
    });
}

QPushButton* HardwareDialogBase::changeOutputButton(const QString& label) {
    auto* b = Named(new QPushButton(label, this), "changeOutput");
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press this one and ask
    // for a type change.
    b->setAutoDefault(false);
    enabled(b, &HardwareForm::changeEnabled);
    connect(b, &QPushButton::clicked, this, [this] {
        const bool changed =
            act([&](HardwareForm& f) { return core_.changeOutputType(f, session_, prompter()); });
        if (changed) finish(QDialog::Accepted);
    });
    return b;
}

// Has to be the last step of every layOut: push can fill only controls that are already bound, and
// the size is taken after it so that texts such as the note count towards the fixed size.
void HardwareDialogBase::finishLayout(QBoxLayout* layout) {
    addOkCancel(layout);
    push();
    adjustSize();
    setFixedSize(sizeHint());
}

template <>
void DigitalDialog::layOut() {
    auto* v = new QVBoxLayout(this);
    v->addWidget(debounceGroup());
    v->addWidget(polarityGroup());
    addTypeList(v);
    finishLayout(v);
}

template <>
void WdogDialog::layOut() {
    auto* v = new QVBoxLayout(this);
    v->addWidget(debounceGroup());
    v->addWidget(timeGroup("Watchdog Timer", TimeKind::Watchdog));
    // Shares the `edge` field with the totalizer's "Count Changes"; both lists keep the order 0,
    // 1, 2 of that field.
    v->addWidget(choiceGroup("Watchdog Reset", "edge", {"Low to High", "High to Low", "Both"},
                             {"lowToHigh", "highToLow", "both"},
                             [](HardwareForm& f) -> int& { return f.edge; }));
    addTypeList(v);
    help({{"timer",
           "The time the input may go without a change before it alarms: 0.025 to 1638 seconds in 25 ms "
           "steps, or 1 to 65535 minutes."},
          {"timerUnit", kUnitHelp},
          {"edge", "Which changes of the input restart the watchdog timer."}});
    finishLayout(v);
}

template <>
void IntervalDialog::layOut() {
    auto* v = new QVBoxLayout(this);
    v->addWidget(debounceGroup());
    v->addWidget(polarityGroup());
    // Unlike the unit of a time group, this choice has no switchUnit behind it: it only sets
    // `scale` and leaves the debounce time alone.
    v->addWidget(choiceGroup("Time Scale", "scale", {"sec", "min"}, {"scaleSec", "scaleMin"},
                             [](HardwareForm& f) -> int& { return f.scale; }));
    addTypeList(v);
    help({{"scale", "The resolution of the interval timer: seconds or minutes."}});
    finishLayout(v);
}

template <>
void TotalDialog::layOut() {
    auto* v = new QVBoxLayout(this);
    v->addWidget(debounceGroup());
    v->addWidget(choiceGroup("Count Changes", "edge", {"Low to High", "High to Low", "Both"},
                             {"lowToHigh", "highToLow", "both"},
                             [](HardwareForm& f) -> int& { return f.edge; }));
    auto* list = listRow(v, "Reset Input", this);
    // The choice is a position in resetItems, not an input number; resetInputs translates it. With
    // the items NONE, I/P 2 and I/P 5, choice 2 means input 4 counted from 0, and choice 0 gives
    // -1.
    choice("resetInput", list, &HardwareForm::resetChoice, &HardwareForm::resetItems);
    addTypeList(v);
    help({{"edge", "Which changes of the input the totalizer counts."},
          {"resetInput",
           "The digital input that resets this totalizer's count, or NONE. Only digital inputs "
           "are listed."}});
    finishLayout(v);
}

template <>
void AnalogDialog::layOut() {
    auto* v = new QVBoxLayout(this);
    // An analog input offers nothing but its type, so there is no debounce group either.
    addTypeList(v);
    finishLayout(v);
}

template <>
void OnOffDialog::layOut() {
    auto* v = new QVBoxLayout(this);
    auto* note = new QLabel(this);
    // The note's text comes from the form, so the core decides what it says.
    label("note", note, &HardwareForm::note);
    v->addWidget(note);
    auto* change = changeOutputButton("Change to Timed Output");
    v->addWidget(change);
    change->setWhatsThis(
        "Makes this a timed output. Asks first; Yes clears the points on this output and its settings. Not "
        "available while a group uses the output.");
    finishLayout(v);
}

template <>
void TimedDialog::layOut() {
    auto* v = new QVBoxLayout(this);
    v->addWidget(timeGroup("Timed Output ", TimeKind::Output));
    // The edit box and the two units follow separate flags, so one can be greyed without the
    // other. These lookups by name need the controls timeGroup has just made and must stay below
    // it.
    enabled(control("timer"), &HardwareForm::timerEnabled);
    enabled(findChild<QWidget*>("timerSec"), &HardwareForm::unitsEnabled);
    enabled(findChild<QWidget*>("timerMin"), &HardwareForm::unitsEnabled);
    help({{"timer",
           "How long the output stays on once switched on: 0.025 to 1638 seconds in 25 ms steps, or 1 "
           "to 65535 minutes."},
          {"timerUnit", kUnitHelp}});
    auto* change = changeOutputButton("Change to On/Off");
    v->addWidget(change);
    change->setWhatsThis(
        "Makes this an on/off output. Asks first; Yes clears the points on this output and its settings. Not "
        "available while the output serves the ring, carrier detect or a group's acknowledge.");
    auto* note = new QLabel(this);
    label("note", note, &HardwareForm::note);
    v->addWidget(note);
    finishLayout(v);
}

// The layOut bodies are defined in this file, so the classes are instantiated here for use
// elsewhere. The list must follow the specialisations, and a new kind needs a line of its own.
template class SlotDialog<HardwareDialogKind::Digital>;
template class SlotDialog<HardwareDialogKind::Wdog>;
template class SlotDialog<HardwareDialogKind::Interval>;
template class SlotDialog<HardwareDialogKind::Total>;
template class SlotDialog<HardwareDialogKind::Analog>;
template class SlotDialog<HardwareDialogKind::OnOff>;
template class SlotDialog<HardwareDialogKind::Timed>;

namespace {

// Has the same signature for every kind, which lets the addresses of all seven stand in one table.
template <HardwareDialogKind K>
std::unique_ptr<HardwareDialogBase> makeSlotDialog(int index, HardwareSlot& edit, ExtraUse& extra, Session& s,
                                                   const Seams& seams, QWidget* parent) {
    return std::make_unique<SlotDialog<K>>(index, edit, extra, s, seams, parent);
}

}  // namespace

// The caller owns the dialog returned, but `edit`, `extra` and the session stay the caller's and
// must live longer than it.
std::unique_ptr<HardwareDialogBase> MakeHardwareDialog(HardwareDialogKind kind, int index, HardwareSlot& edit,
                                                       ExtraUse& extra, Session& s, const Seams& seams,
                                                       QWidget* parent) {
    using K = HardwareDialogKind;
    // In the order of the kinds; anything past them is a timed output.
    static constexpr decltype(&makeSlotDialog<K::Timed>) kMakers[] = {
        makeSlotDialog<K::Digital>, makeSlotDialog<K::Wdog>,   makeSlotDialog<K::Interval>,
        makeSlotDialog<K::Total>,   makeSlotDialog<K::Analog>, makeSlotDialog<K::OnOff>,
        makeSlotDialog<K::Timed>};
    // Stops the build when a kind is added before Timed without a maker; it checks the number of
    // entries, not their order.
    static_assert(std::size(kMakers) == size_t(K::Timed) + 1);
    const auto i = size_t(kind);
    // A value of 7 is outside the table and takes entry 6, the timed output. A negative one
    // becomes a huge size_t and ends there too.
    const auto make = i < std::size(kMakers) ? kMakers[i] : kMakers[size_t(K::Timed)];
    return make(index, edit, extra, s, seams, parent);
}

}  // namespace mt6
