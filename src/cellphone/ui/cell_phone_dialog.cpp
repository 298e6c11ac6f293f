#include "cellphone/ui/cell_phone_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "cellphone/ui/qt_cell_thread.h"
#include "database/ui/qt_prompter.h"
#include "widgets/ui/named.h"

namespace mt6 {

namespace {

QLabel* valueField(QWidget* parent, const char* id, int minWidth) {
    auto* l = Named(new QLabel(parent), id);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(minWidth);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

// Writes only when the text differs, because refresh() runs on every tick and after every action,
// and mostly finds nothing new.
void setText(QLabel* l, const std::string& s) {
    QString t = qs(s);
    if (l->text() != t) l->setText(t);
}

// The comparison matters more here: QLineEdit::setText moves the cursor to the end and drops the
// selection, so rewriting an equal text would disturb someone typing in the middle of a number.
void setText(QLineEdit* e, const std::string& s) {
    QString t = qs(s);
    if (e->text() != t) e->setText(t);
}

}  // namespace

CellPhoneDialog::CellPhoneDialog(Session& session, QWidget* parent, Prompter* prompter) : QDialog(parent) {
    if (!prompter) {
        ownPrompter_ = std::make_unique<QtPrompter>(this);
        prompter = ownPrompter_.get();
    }
    core_ = std::make_unique<CellPhone>(session, *prompter, channel_, clock_, StartQtCellThread);

    setObjectName("CellPhoneDialog");
    setWindowTitle("CELLPHONE PROGRAMMING");

    model_ = valueField(this, "752", 120);
    version_ = valueField(this, "753", 200);
    sid_ = valueField(this, "755", 120);
    bandClass_ = valueField(this, "759", 100);
    band_ = valueField(this, "760", 30);
    esn_ = valueField(this, "754", 120);
    protocol_ = valueField(this, "756", 100);
    mdn_ = Named(new QLineEdit(this), "502");
    min_ = Named(new QLineEdit(this), "501");
    for (QLineEdit* e : {mdn_, min_}) {
        e->setMaxLength(12);
        e->setMinimumWidth(130);
    }
    same_ = Named(new QCheckBox("MDN same number as MIN", this), "312");
    rssi_ = Named(new QProgressBar(this), "101");
    rssi_->setRange(0, 15);
    rssi_->setTextVisible(false);
    rssi_->setMinimumWidth(200);
    reading_ = Named(new QLabel(this), "758");
    status_ = valueField(this, "751", 380);
    port_ = Named(new QComboBox(this), "401");
    // Editable, so that a device that is not one of the eight can be typed.
    port_->setEditable(true);
    port_->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i < 8; ++i) {
        port_->addItem(qs(ComPortLabel(i)));
        port_->setItemData(i, qs(session.settings.comPorts[size_t(i)]), Qt::ToolTipRole);
    }
    poll_ = Named(new QCheckBox("Poll RSSI", this), "311");
    read_ = Named(new QPushButton("Read from Cellphone", this), "702");
    write_ = Named(new QPushButton("Write to Cellphone", this), "701");
    exit_ = Named(new QPushButton("Exit", this), "1");
    // Enter in an edit must not start a transfer.
    for (QPushButton* b : {read_, write_, exit_}) b->setAutoDefault(false);

    min_->setAccessibleName("MIN: (Phone Number)");
    mdn_->setAccessibleName("MDN: (Mobile Directory Number)");
    port_->setAccessibleName("Com Port");
    min_->setWhatsThis(
        "The module's phone number (MIN), read from the module. To change it type 10 digits; spaces, "
        "brackets and dashes may go between them.");
    mdn_->setWhatsThis(
        "The module's directory number (MDN), read from the module; 10 digits as for the MIN.");
    same_->setWhatsThis("Writes the MIN as the MDN too, so that both hold the same number.");
    poll_->setWhatsThis("Reads the signal strength from the module once a second while ticked.");
    rssi_->setWhatsThis("The signal strength the module reports, 0 to 15.");
    status_->setWhatsThis("What the dialog is doing, and the result of the last step. A click empties it.");
    port_->setWhatsThis("The serial port the cellular module is connected to; a device name may be typed.");
    read_->setWhatsThis("Reads the module's identity, radio settings, MIN and MDN.");
    write_->setWhatsThis(
        "Writes the MIN and MDN to the module and reads them back. It works once both numbers are valid.");
    exit_->setWhatsThis("Closes the dialog.");

    auto* values = new QGridLayout;
    int row = 0;
    auto addRow = [&](const char* label, QWidget* w, const char* label2 = nullptr, QWidget* w2 = nullptr) {
        values->addWidget(new QLabel(label, this), row, 0);
        values->addWidget(w, row, 1);
        if (label2) {
            values->addWidget(new QLabel(label2, this), row, 2);
            values->addWidget(w2, row, 3);
        }
        ++row;
    };
    addRow("Model:", model_, "Software version:", version_);
    addRow("SID:", sid_, "Band class:", bandClass_);
    addRow("ESN:", esn_, "Band:", band_);
    addRow("Protocol:", protocol_);
    values->setColumnStretch(3, 1);

    auto* numbers = new QGridLayout;
    numbers->addWidget(new QLabel("MIN: (Phone Number)", this), 0, 0);
    numbers->addWidget(min_, 0, 1);
    numbers->addWidget(new QLabel("MDN: (Mobile Directory Number)", this), 1, 0);
    numbers->addWidget(mdn_, 1, 1);
    numbers->addWidget(same_, 1, 2);
    numbers->setColumnStretch(3, 1);

    auto* signal = new QHBoxLayout;
    signal->addWidget(new QLabel("RSSI:", this));
    signal->addWidget(new QLabel("Min", this));
    signal->addWidget(rssi_, 1);
    signal->addWidget(new QLabel("Max", this));
    signal->addSpacing(12);
    signal->addWidget(reading_);

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(new QLabel("Status:", this));
    statusRow->addWidget(status_, 1);

    auto* portBox = new QGroupBox("Com Port", this);
    auto* portLayout = new QVBoxLayout(portBox);
    portLayout->addWidget(port_);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(portBox);
    bottom->addWidget(poll_);
    bottom->addStretch();
    bottom->addWidget(read_);
    bottom->addWidget(write_);
    bottom->addWidget(exit_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(values);
    layout->addSpacing(6);
    layout->addLayout(numbers);
    layout->addSpacing(6);
    layout->addLayout(signal);
    layout->addLayout(statusRow);
    layout->addLayout(bottom);

    CellForm& f = core_->form;
    connect(min_, &QLineEdit::textEdited, this, [this, &f](const QString& t) {
        f.min = t.toStdString();
        core_->CmCheckMINEdit();
        refresh();
    });
    connect(mdn_, &QLineEdit::textEdited, this, [this, &f](const QString& t) {
        f.mdn = t.toStdString();
        core_->CmCheckMDNEdit();
        refresh();
    });
    connect(same_, &QCheckBox::clicked, this, [this, &f](bool on) {
        f.sameAsMin = on;
        core_->CmAdjustMDNTExt();
        refresh();
    });
    connect(poll_, &QCheckBox::clicked, this, [this, &f](bool on) {
        f.poll = on;
        core_->CmStartPolling();
        refresh();
    });
    connect(port_, &QComboBox::activated, this, &CellPhoneDialog::CmComPort);
    connect(port_->lineEdit(), &QLineEdit::editingFinished, this, &CellPhoneDialog::CmComPort);
    connect(read_, &QPushButton::clicked, this, [this] {
        core_->CmStartReading();
        refresh();
    });
    connect(write_, &QPushButton::clicked, this, [this] {
        core_->CmSendMIN();
        refresh();
    });
    connect(exit_, &QPushButton::clicked, this, [this] {
        if (core_->CanClose()) accept();
    });
    core_->beforePrompt = [this] { refresh(); };

    core_->SetupWindow();
    timer_ = new QTimer(this);
    timer_->setInterval(CellPhone::kTickMs);
    connect(timer_, &QTimer::timeout, this, &CellPhoneDialog::EvTimer);
    timer_->start();
    refresh();
    // Opening the dialog is mostly to read the module.
    read_->setFocus();
}

CellPhoneDialog::~CellPhoneDialog() {
    timer_->stop();
    // The hook must go first: reset() empties core_ before it deletes the object, so a refresh()
    // called during that teardown would go through a null pointer.
    core_->beforePrompt = nullptr;
    core_.reset();  // closes the port before the channel goes
}

void CellPhoneDialog::setTickInterval(int ms) {
    timer_->setInterval(ms);
}

// Escape and the window's close button both end here, so they ask the core just as the Exit button
// does; when it refuses, the dialog stays open.
void CellPhoneDialog::reject() {
    if (core_->CanClose()) QDialog::reject();
}

// Receives presses that no child control has used, such as those on the background.
void CellPhoneDialog::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        core_->EvLButtonDown();
        refresh();
    }
    QDialog::mousePressEvent(e);
}

void CellPhoneDialog::EvTimer() {
    core_->EvTimer();
    refresh();
}

// Serves both a choice from the list and typed text. Comparing with the form drops repeated
// signals, for example leaving the field untouched, so the core's step runs only for a new port.
void CellPhoneDialog::CmComPort() {
    std::string text = port_->currentText().toStdString();
    if (text == core_->form.port) return;
    core_->form.port = text;
    core_->CmComPort();
    refresh();
}

void CellPhoneDialog::refresh() {
    CellForm& f = core_->form;
    setText(model_, f.model);
    setText(version_, f.version);
    setText(sid_, f.sid);
    setText(bandClass_, f.bandClass);
    setText(band_, f.band);
    setText(esn_, f.esn);
    setText(protocol_, f.protocol);
    setText(reading_, f.reading);
    setText(status_, f.status);
    {
        // Setting a control from the form is not user input, so these controls stay silent until
        // the block ends.
        QSignalBlocker b1(min_), b2(mdn_), b3(same_), b4(poll_), b5(port_);
        setText(min_, f.min);
        setText(mdn_, f.mdn);
        same_->setChecked(f.sameAsMin);
        poll_->setChecked(f.poll);
        if (port_->currentText() != qs(f.port)) {
            int i = port_->findText(qs(f.port));
            if (i >= 0)
                port_->setCurrentIndex(i);
            else
                port_->setEditText(qs(f.port));
        }
    }
    // QProgressBar ignores a value outside its range, so a reading beyond 0 to 15 leaves the bar
    // as it was.
    rssi_->setValue(f.rssi);
    min_->setEnabled(f.minEnabled);
    mdn_->setEnabled(f.mdnEnabled);
    same_->setEnabled(f.sameEnabled);
    port_->setEnabled(f.portEnabled);
    poll_->setEnabled(f.pollEnabled);
    read_->setEnabled(f.readEnabled);
    write_->setEnabled(f.writeEnabled);
    exit_->setEnabled(f.exitEnabled);
    // A focus request is served once and then cleared; otherwise every tick would pull the focus
    // back and select the text again. It comes after the enabling above, because a disabled field
    // cannot take the focus.
    if (f.focus != CellForm::Field::None) {
        QLineEdit* e = f.focus == CellForm::Field::Min ? min_ : mdn_;
        f.focus = CellForm::Field::None;
        e->setFocus();
        e->selectAll();
    }
}

}  // namespace mt6
