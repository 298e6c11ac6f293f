/*
 * Builds the group editor's window around a form that GroupEditor fills and later checks. Small
 * tables pair each caption with a control id and a form member, and the constructor walks them,
 * makes the controls and hands each one to the FormDialog base together with its member. The form
 * is loaded first, the controls are bound next, and push() comes after the last binding. No rule
 * about codes, timers or ports is checked here: closing passes the form to GroupEditor, which
 * decides whether the window may go.
 */
#include "editors/groups/ui/group_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/ui/named.h"

namespace mt6 {

namespace {

// A control's caption, its field and the form's member it shows; an edit box takes `length`
// characters and may have a unit after it.
template <typename T>
struct Bound {
    const char* caption;
    const char* field;
    // A pointer to a member, not to a value, so the tables can be constants shared by every
    // dialog; it is applied to a form only later.
    T GroupForm::*member;
    // Text rows must give this, because textRow passes it to setMaxLength and a box of length 0
    // accepts no characters.
    int length = 0;
    // Empty and not null when there is no unit, as the constructor reads its first character to
    // decide.
    const char* unit = "";
};

// The codes stop at 7 characters because StoreCode writes at most 7 into a field.
constexpr Bound<std::string> kNameRows[] = {
    {"Group Name", GroupEditor::kName, &GroupForm::name, 16},
    {"Acknowledge Code", GroupEditor::kAckCode, &GroupForm::ackCode, 7},
    {"Interrogate Code", GroupEditor::kInterrogateCode, &GroupForm::interrogateCode, 7}};
constexpr Bound<bool> kEnableChecks[] = {{"This Group", GroupEditor::kEnabled, &GroupForm::enabled},
                                         {"Auto ACK", GroupEditor::kAutoAck, &GroupForm::autoAck},
                                         {"ACK Request", GroupEditor::kAckRequest, &GroupForm::ackRequest}};
constexpr Bound<std::string> kTimerRows[] = {
    {"Short Timer", GroupEditor::kShortTimer, &GroupForm::shortTimer, 3, "Min."},
    {"Short Cycles", GroupEditor::kShortCycles, &GroupForm::shortCycles, 1},
    {"Long Timer", GroupEditor::kLongTimer, &GroupForm::longTimer, 3, "Min."}};
constexpr Bound<int> kOutputRows[] = {{"Alarm", GroupEditor::kAlarm, &GroupForm::alarm},
                                      {"New Alarm", GroupEditor::kNewAlarm, &GroupForm::newAlarm},
                                      {"ACK", GroupEditor::kAck, &GroupForm::ack}};

// The edit box of `row` on row `r` of `grid`, after its caption.
QLineEdit* textRow(QGridLayout* grid, int r, QWidget* parent, const Bound<std::string>& row) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(row.length);
    auto* label = new QLabel(row.caption, parent);
    label->setBuddy(edit);
    grid->addWidget(label, r, 0);
    grid->addWidget(edit, r, 1);
    return edit;
}

// With "OFF" first, the list position is itself the output number the form holds: position 0 is
// none and position 3 is output 3. Another entry ahead of the numbers would shift every choice.
QComboBox* outputList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->addItem("OFF");
    for (int i = 1; i <= kOutputs; ++i) list->addItem(QString::number(i));
    return list;
}

}  // namespace

GroupDialog::GroupDialog(Session& s, int index, const Seams& seams, QWidget* parent)
    : FormDialog<GroupForm>(seams, parent), session_(s), core_(index) {
    setObjectName("GroupDialog");
    // Loaded before any control exists, since the window title is taken from the form and push()
    // below needs it filled.
    form = core_.load(s);
    setWindowTitle(QString::fromLatin1(form.caption.c_str()));

    // Controls are made in reading order, which is also the Tab order.
    auto* v = new QVBoxLayout(this);
    auto* names = new QGridLayout;
    QLineEdit* name = nullptr;
    for (int r = 0; r < 3; ++r) {
        auto* edit = textRow(names, r, this, kNameRows[r]);
        // Kept from the loop for the focus call at the end of the constructor.
        if (r == 0) name = edit;
        text(kNameRows[r].field, edit, kNameRows[r].member);
    }
    names->setColumnStretch(1, 1);
    v->addLayout(names);

    auto* middle = new QHBoxLayout;
    auto* enable = new QGroupBox("Enable", this);
    auto* enableBox = new QVBoxLayout(enable);
    for (const auto& c : kEnableChecks) {
        auto* box = new QCheckBox(c.caption, enable);
        enableBox->addWidget(box);
        check(c.field, box, c.member);
    }
    enableBox->addStretch();
    middle->addWidget(enable);

    auto* timers = new QGroupBox("Timers", this);
    auto* timerGrid = new QGridLayout(timers);
    for (int r = 0; r < 3; ++r) {
        const auto& row = kTimerRows[r];
        auto* edit = textRow(timerGrid, r, timers, row);
        // Room for four digits plus a margin, so the three characters allowed do not scroll,
        // whatever font is in use.
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance("0000") + 12);
        // Short Cycles is a count and has no unit, so its third column stays empty.
        if (*row.unit) timerGrid->addWidget(new QLabel(row.unit, timers), r, 2);
        text(row.field, edit, row.member);
    }
    middle->addWidget(timers);

    auto* outputs = new QGroupBox("Output Controls", this);
    auto* outputForm = new QFormLayout(outputs);
    for (const auto& row : kOutputRows) {
        auto* list = outputList(outputs);
        outputForm->addRow(row.caption, list);
        choice(row.field, list, row.member);
    }
    middle->addWidget(outputs);

    auto* input = new QGroupBox("Input Control", this);
    auto* inputForm = new QFormLayout(input);
    auto* localAck = new QComboBox(input);
    inputForm->addRow("Local ACK", localAck);
    // This list takes its entries from the form, because they depend on which inputs are digital.
    // A position is therefore not an input number: with only inputs 2 and 5 digital, position 2 is
    // input 5, and the form's localAckInputs does the translation.
    choice(GroupEditor::kLocalAck, localAck, &GroupForm::localAck, &GroupForm::localAckItems);
    middle->addWidget(input, 0, Qt::AlignTop);
    v->addLayout(middle);

    auto* shifts = new QGroupBox("Shift Selection", this);
    auto* shiftRow = new QHBoxLayout(shifts);
    for (int sh = 0; sh < 4; ++sh) {
        // Each shift has a box of its own as the parent of its buttons. Qt makes radio buttons
        // with the same parent exclude each other, so in one shared box a choice for one shift
        // would clear that of another.
        auto* box = new QGroupBox(QString("Shift %1").arg(sh + 1), shifts);
        auto* col = new QVBoxLayout(box);
        std::vector<QRadioButton*> buttons;
        for (int d = 0; d < kDirectories; ++d) {
            // The first ids are not evenly spaced, so they come from a table: DIR C of shift 2 is
            // 213 + 2 = 215.
            auto* b = Named(new QRadioButton(QString("DIR %1").arg(QChar('A' + d)), box),
                            QString::number(GroupEditor::kShiftIds[sh] + d));
            col->addWidget(b);
            // The buttons must be added in directory order, because the form stores 0 to 5 for DIR
            // A to DIR F.
            buttons.push_back(b);
        }
        // An element of an array has no member pointer, so a function picks it from the form. It
        // captures `sh` by value, as the loop variable is gone when the dialog is used.
        radios(GroupEditor::shiftField(sh), buttons,
               [sh](GroupForm& f) -> int& { return f.shift[size_t(sh)]; });
        shiftRow->addWidget(box);
    }
    v->addWidget(shifts);

    // The texts are keyed by the same fields as the bindings above; a shift has one text under its
    // shiftField name, not one for each radio button.
    help({{GroupEditor::kName, "The group's name, up to 16 characters."},
          {GroupEditor::kAckCode,
           "The DTMF code that acknowledges this group's alarms: up to 7 characters, 0-9, *, #, A, B, C and "
           "D."},
          {GroupEditor::kInterrogateCode,
           "The DTMF code that asks the unit for this group's status: up to 7 characters, 0-9, *, #, A, B, C "
           "and D."},
          {GroupEditor::kEnabled,
           "Checked: the group's points call out. Unchecked: the group is kept but off."},
          {GroupEditor::kAutoAck, "Checked: the group's alarms are acknowledged by the unit itself."},
          {GroupEditor::kAckRequest, "Checked: the person called is asked to acknowledge the alarm."},
          {GroupEditor::kShortTimer, "Minutes between the short call-out cycles: 0 to 255."},
          {GroupEditor::kShortCycles, "How many short cycles run before the long timer: one digit."},
          {GroupEditor::kLongTimer, "Minutes between the call-out cycles after the short ones: 0 to 255."},
          {GroupEditor::kAlarm,
           "The output that shows an alarm is present, or OFF. OK makes it an on/off output and, after "
           "asking, takes it away from the points that use it."},
          {GroupEditor::kNewAlarm,
           "The output that shows a new alarm, or OFF. OK makes it an on/off output and, after asking, takes "
           "it away from the points that use it."},
          {GroupEditor::kAck,
           "The output that shows acknowledge was received, or OFF. OK makes it a timed output and, after "
           "asking, takes it away from the points that use it."},
          {GroupEditor::kLocalAck,
           "The digital input that acknowledges this group's alarms on site, or OFF. Only digital inputs are "
           "listed; OK asks before taking the input away from its alarm points."},
          {GroupEditor::shiftField(0), "The directory this group calls during shift 1."},
          {GroupEditor::shiftField(1), "The directory this group calls during shift 2."},
          {GroupEditor::shiftField(2), "The directory this group calls during shift 3."},
          {GroupEditor::shiftField(3), "The directory this group calls during shift 4."}});

    addOkCancel(v);
    push();
    adjustSize();
    // The size is fixed only now, after OK, Cancel and the form's contents are in, since the hint
    // is worked out from the finished layout.
    setFixedSize(sizeHint());
    name->setFocus();
}

}  // namespace mt6
