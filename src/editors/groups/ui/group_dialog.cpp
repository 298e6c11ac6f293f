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

namespace mt6 {

namespace {

QLineEdit* lineEdit(QWidget* parent, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    return e;
}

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
    form = core_.load(s);
    setWindowTitle(QString::fromLatin1(form.caption.c_str()));

    // Controls are made in reading order, which is also the Tab order.
    auto* v = new QVBoxLayout(this);
    auto* names = new QGridLayout;
    auto* name = lineEdit(this, 16);
    auto* ackCode = lineEdit(this, 7);
    auto* interrogate = lineEdit(this, 7);
    const struct {
        const char* caption;
        QLineEdit* edit;
    } rows[] = {{"Group Name", name}, {"Acknowledge Code", ackCode}, {"Interrogate Code", interrogate}};
    for (int r = 0; r < 3; ++r) {
        auto* caption = new QLabel(rows[r].caption, this);
        caption->setBuddy(rows[r].edit);
        names->addWidget(caption, r, 0);
        names->addWidget(rows[r].edit, r, 1);
    }
    names->setColumnStretch(1, 1);
    v->addLayout(names);
    text(GroupEditor::kName, name, &GroupForm::name);
    text(GroupEditor::kAckCode, ackCode, &GroupForm::ackCode);
    text(GroupEditor::kInterrogateCode, interrogate, &GroupForm::interrogateCode);

    auto* middle = new QHBoxLayout;
    auto* enable = new QGroupBox("Enable", this);
    auto* enableBox = new QVBoxLayout(enable);
    auto* thisGroup = new QCheckBox("This Group", enable);
    auto* autoAck = new QCheckBox("Auto ACK", enable);
    auto* ackRequest = new QCheckBox("ACK Request", enable);
    for (auto* b : {thisGroup, autoAck, ackRequest}) enableBox->addWidget(b);
    enableBox->addStretch();
    check(GroupEditor::kEnabled, thisGroup, &GroupForm::enabled);
    check(GroupEditor::kAutoAck, autoAck, &GroupForm::autoAck);
    check(GroupEditor::kAckRequest, ackRequest, &GroupForm::ackRequest);
    middle->addWidget(enable);

    auto* timers = new QGroupBox("Timers", this);
    auto* timerGrid = new QGridLayout(timers);
    auto* shortTimer = lineEdit(timers, 3);
    auto* shortCycles = lineEdit(timers, 1);
    auto* longTimer = lineEdit(timers, 3);
    const struct {
        const char* caption;
        QLineEdit* edit;
        const char* unit;
    } timerRows[] = {{"Short Timer", shortTimer, "Min."},
                     {"Short Cycles", shortCycles, ""},
                     {"Long Timer", longTimer, "Min."}};
    for (int r = 0; r < 3; ++r) {
        auto* caption = new QLabel(timerRows[r].caption, timers);
        caption->setBuddy(timerRows[r].edit);
        timerRows[r].edit->setFixedWidth(timerRows[r].edit->fontMetrics().horizontalAdvance("0000") + 12);
        timerGrid->addWidget(caption, r, 0);
        timerGrid->addWidget(timerRows[r].edit, r, 1);
        if (*timerRows[r].unit) timerGrid->addWidget(new QLabel(timerRows[r].unit, timers), r, 2);
    }
    text(GroupEditor::kShortTimer, shortTimer, &GroupForm::shortTimer);
    text(GroupEditor::kShortCycles, shortCycles, &GroupForm::shortCycles);
    text(GroupEditor::kLongTimer, longTimer, &GroupForm::longTimer);
    middle->addWidget(timers);

    auto* outputs = new QGroupBox("Output Controls", this);
    auto* outputForm = new QFormLayout(outputs);
    auto* alarm = outputList(outputs);
    auto* newAlarm = outputList(outputs);
    auto* ack = outputList(outputs);
    outputForm->addRow("Alarm", alarm);
    outputForm->addRow("New Alarm", newAlarm);
    outputForm->addRow("ACK", ack);
    choice(GroupEditor::kAlarm, alarm, &GroupForm::alarm);
    choice(GroupEditor::kNewAlarm, newAlarm, &GroupForm::newAlarm);
    choice(GroupEditor::kAck, ack, &GroupForm::ack);
    middle->addWidget(outputs);

    auto* input = new QGroupBox("Input Control", this);
    auto* inputForm = new QFormLayout(input);
    auto* localAck = new QComboBox(input);
    inputForm->addRow("Local ACK", localAck);
    choice(GroupEditor::kLocalAck, localAck, &GroupForm::localAck, &GroupForm::localAckItems);
    middle->addWidget(input, 0, Qt::AlignTop);
    v->addLayout(middle);

    auto* shifts = new QGroupBox("Shift Selection", this);
    auto* shiftRow = new QHBoxLayout(shifts);
    for (int sh = 0; sh < 4; ++sh) {
        auto* box = new QGroupBox(QString("Shift %1").arg(sh + 1), shifts);
        auto* col = new QVBoxLayout(box);
        std::vector<QRadioButton*> buttons;
        for (int d = 0; d < kDirectories; ++d) {
            auto* b = new QRadioButton(QString("DIR %1").arg(QChar('A' + d)), box);
            b->setObjectName(QString::number(GroupEditor::kShiftIds[sh] + d));
            col->addWidget(b);
            buttons.push_back(b);
        }
        radios(GroupEditor::shiftField(sh), buttons,
               [sh](GroupForm& f) -> int& { return f.shift[size_t(sh)]; });
        shiftRow->addWidget(box);
    }
    v->addWidget(shifts);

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
    setFixedSize(sizeHint());
    name->setFocus();
}

}  // namespace mt6
