/*
 * Builds the modal general settings form and binds each control to a GeneralForm member under the
 * id that GeneralEditor gives it. The constructor loads the form, creates and binds the controls,
 * and only then calls push() to show the loaded values. Closing leads to GeneralEditor::close()
 * with the same form. The call progress box is the one control that also acts at once, through
 * ProgressChanged().
 */
#include "editors/general/ui/general_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/ui/named.h"

namespace mt6 {

namespace {

// The form stores the position in the list, not the text, so the items must be added in exactly
// the order the editor's tables assume.
QComboBox* fixedList(QWidget* parent, const std::vector<std::string>& items) {
    auto* list = new QComboBox(parent);
    for (const auto& i : items) list->addItem(QString::fromLatin1(i.c_str()));
    return list;
}

// The limit applies to typed text and to text set by the program alike, as QLineEdit cuts both to
// the maximum length.
QLineEdit* lineEdit(QWidget* parent, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    return e;
}

}  // namespace

// The session is kept by reference and is used again by the warning and on closing, so it has to
// outlive the dialog.
GeneralDialog::GeneralDialog(Session& s, const Seams& seams, QWidget* parent)
    : FormDialog<GeneralForm>(seams, parent), session_(s) {
    setObjectName("GeneralDialog");
    setWindowTitle(GeneralEditor::kCaption);
    // Loaded before the controls exist, since push() below needs a filled form.
    form = core_.load(s);

    // Controls are made in reading order, which is also the Tab order.
    auto* v = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    auto* site = lineEdit(this, 16);
    top->addRow("Site Name", site);
    text(GeneralEditor::kSiteName, site, &GeneralForm::siteName);
    v->addLayout(top);

    auto* columns = new QHBoxLayout;
    auto* left = new QFormLayout;
    auto* tempAck = fixedList(this, GeneralEditor::tempAckItems());
    left->addRow("Temporary Ack Time", tempAck);
    // The bound value is the list position: "60 min" is 2, which GeneralEditor translates to 60
    // minutes.
    choice(GeneralEditor::kTempAck, tempAck, &GeneralForm::tempAck);

    auto* security = new QGroupBox("Security", this);
    auto* levels = new QHBoxLayout(security);
    std::vector<QRadioButton*> buttons;
    // The buttons get the ids 216 to 218 and are collected in level order, so the position in the
    // vector is the stored level: Level 1 is 0 and Level 3 is 2. Sharing the group box as parent
    // makes them exclude each other.
    for (int i = 0; i < 3; ++i) {
        auto* b = Named(new QRadioButton(QString("Level %1").arg(i + 1), security), QString::number(216 + i));
        levels->addWidget(b);
        buttons.push_back(b);
    }
    left->addRow(security);
    radios(GeneralEditor::kSecurity, buttons, &GeneralForm::security);

    // Seven characters is also where StoreCode() cuts a code, so nothing that can be typed here is
    // lost on the way to the record. The other two code fields follow the same limit.
    auto* access = lineEdit(this, 7);
    left->addRow("Access Code", access);
    text(GeneralEditor::kAccessCode, access, &GeneralForm::accessCode);
    auto* rings = fixedList(this, GeneralEditor::ringsItems());
    left->addRow("Rings Before Answer", rings);
    // Position 0 is one ring, so the editor adds 1 when it stores the choice.
    choice(GeneralEditor::kRings, rings, &GeneralForm::rings);
    auto* shiftChange = lineEdit(this, 7);
    left->addRow("Shift Change Code", shiftChange);
    text(GeneralEditor::kShiftChangeCode, shiftChange, &GeneralForm::shiftChangeCode);
    auto* modemEnable = lineEdit(this, 7);
    left->addRow("Enable Modem Code", modemEnable);
    text(GeneralEditor::kModemEnableCode, modemEnable, &GeneralForm::modemEnableCode);
    auto* progress = new QCheckBox("Enable Call Progress", this);
    left->addRow(progress);
    check(GeneralEditor::kCallProgress, progress, &GeneralForm::callProgress);
    // push() also toggles the box when the loaded record has call progress on. The pushing() test
    // keeps the warning for changes made by the user, not for opening the dialog.
    connect(progress, &QCheckBox::toggled, this, [this](bool on) {
        if (!pushing()) ProgressChanged(on);
    });
    columns->addLayout(left, 1);

    auto* outputs = new QGroupBox("Output Controls", this);
    auto* outputForm = new QFormLayout(outputs);
    // Both lists offer the same outputs and nothing here stops the same one being picked twice;
    // the clash is caught in GeneralEditor::close().
    auto* modemCd = fixedList(outputs, GeneralEditor::outputItems());
    auto* ring = fixedList(outputs, GeneralEditor::outputItems());
    outputForm->addRow("Modem CD", modemCd);
    outputForm->addRow("Ring", ring);
    choice(GeneralEditor::kModemCd, modemCd, &GeneralForm::modemCd);
    choice(GeneralEditor::kRing, ring, &GeneralForm::ring);
    columns->addWidget(outputs, 0, Qt::AlignTop);
    v->addLayout(columns);

    // The texts are keyed by the ids used in the bindings above, so an id that changes has to
    // change in both places through its constant.
    help(
        {{GeneralEditor::kSiteName, "The name of this site, up to 16 characters."},
         {GeneralEditor::kTempAck,
          "How long a temporary acknowledge holds off the call-outs: OFF, 30, 60, 120 or 240 minutes."},
         {GeneralEditor::kSecurity,
          "Level 1: with an empty access code anyone can program the unit remotely. Levels 2 and 3: remote "
          "programming needs the access code."},
         {GeneralEditor::kAccessCode,
          "The DTMF code for remote programming: up to 7 characters, 0-9, *, #, A, B, C and D. OK asks when "
          "it is empty."},
         {GeneralEditor::kRings, "How many rings before the unit answers an incoming call: 1 to 9."},
         {GeneralEditor::kShiftChangeCode,
          "The DTMF code that changes the shift: up to 7 characters, 0-9, *, #, A, B, C and D."},
         {GeneralEditor::kModemEnableCode,
          "The DTMF code that enables the modem for remote data transfer: up to 7 characters, 0-9, *, #, A, "
          "B, C and D."},
         {GeneralEditor::kCallProgress,
          "Call progress detection: the unit listens for the called party to pick up before it speaks. An "
          "ANSWER command directly after a DIAL asks the called party for a response as well, so the two "
          "together ask for it twice. Checking it warns about the directories where that happens."},
         {GeneralEditor::kModemCd,
          "The output that follows the modem's carrier detect, or OFF. OK makes it a timed output and, after "
          "asking, takes it away from the points that use it."},
         {GeneralEditor::kRing,
          "The output that follows the ring signal, or OFF. OK makes it a timed output and, after asking, "
          "takes it away from the points that use it."}});

    // Added last, which puts the buttons at the end of the Tab order.
    addOkCancel(v);
    // Every binding has to be in place by now, because push() fills the controls through them.
    push();
    adjustSize();
    // The size is fixed only after the layout is complete, since the hint is computed from the
    // controls it contains.
    setFixedSize(sizeHint());
    site->setFocus();
}

void GeneralDialog::ProgressChanged(bool checked) {
    // Looks at the directories as the session's database holds them, so lines edited but not yet
    // saved in a directory window do not count.
    core_.progressChanged(checked, session_.db, prompter());
}

}  // namespace mt6
