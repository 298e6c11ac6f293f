#include "link/ui/pgm_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "database/ui/qt_prompter.h"
#include "database/ui/settings_file.h"
#include "link/pgm_commands.h"
#include "link/ui/com_dialog.h"
#include "link/ui/port_box.h"
#include "link/ui/port_settings_dialog.h"
#include "link/ui/unit_diff_window.h"
#include "link/unit_check.h"

namespace mt6 {

namespace {
// The port box, which tells its dialog before its list opens.
class PortBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override {
        if (beforePopup) beforePopup();
        QComboBox::showPopup();
    }
};
}  // namespace

static QPushButton* Button(const char* label, const char* id, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setObjectName(id);
    b->setAutoDefault(false);
    return b;
}

struct ButtonText {
    const char* label;
    const char* id;
};

// A group box framing a read and a write button, one above the other.
static QGroupBox* ReadWriteBox(const char* title, QWidget* parent, ButtonText read, ButtonText write,
                               QPushButton*& readButton, QPushButton*& writeButton) {
    auto* box = new QGroupBox(title, parent);
    readButton = Button(read.label, read.id, box);
    writeButton = Button(write.label, write.id, box);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(readButton);
    layout->addWidget(writeButton);
    return box;
}

PgmDialog::PgmDialog(Session& s, QWidget* parent, OpenWindow openGeneral, OpenWindow openSummary, Seams seams)
    : QDialog(parent), s_(s), openGeneral_(std::move(openGeneral)), openSummary_(std::move(openSummary)) {
    setObjectName("PgmDialog");
    setWindowTitle("PROGRAMMING");
    if (!seams.prompter) ownPrompter_ = std::make_unique<QtPrompter>(this);
    if (!seams.files) ownFiles_ = std::make_unique<QtFileChooser>(this);
    prompter_ = seams.prompter ? seams.prompter : ownPrompter_.get();
    FileChooser* files = seams.files ? seams.files : ownFiles_.get();
    beep_ = seams.beep ? seams.beep : [] { QApplication::beep(); };
    runner_ = std::make_unique<LinkRunner>(*prompter_, *files, LinkOptions{}, seams.channel, seams.clock);

    auto* voices = ReadWriteBox("Voices", this, {"Read &From Mt6", "717"}, {"Write &to Mt6", "713"},
                                readVoices_, writeVoices_);
    auto* config = ReadWriteBox("Configuration", this, {"&Read from Mt6", "720"}, {"&Write to Mt6", "706"},
                                readData_, writeData_);

    auto* serial = new QGroupBox("Serial Port", this);
    auto* portBox = new PortBox(serial);
    portBox->beforePopup = [this] { reloadPorts(); };
    port_ = portBox;
    port_->setObjectName("401");
    for (const std::string& label : PortLabels()) port_->addItem(qs(label));
    port_->setCurrentIndex(s_.cfg.comPort >= 0 && s_.cfg.comPort < 8 ? s_.cfg.comPort : 0);
    portSettings_ = Button("&Ports...", "portSettings", serial);
    device_ = new QLabel(serial);
    device_->setObjectName("portDevice");
    device_->setTextFormat(Qt::PlainText);
    auto* sl = new QGridLayout(serial);
    sl->addWidget(port_, 0, 0);
    sl->addWidget(portSettings_, 0, 1);
    sl->addWidget(device_, 1, 0, 1, 2);

    modem_ = Button("Use &Modem", "724", this);
    vocab_ = Button("Write Vocabulary", "701", this);
    line_ = new QLabel(this);
    line_->setObjectName("751");
    product_ = new QLabel(this);
    product_->setObjectName("752");
    for (QLabel* l : {line_, product_}) {
        l->setTextFormat(Qt::PlainText);
        l->setMinimumHeight(20);
    }
    ok_ = Button("OK", "1", this);
    cancel_ = Button("Cancel", "2", this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->addWidget(voices, 0, 0);
    grid->addWidget(config, 0, 1);
    grid->addWidget(serial, 1, 0);
    auto* side = new QVBoxLayout;
    side->addWidget(modem_);
    side->addWidget(vocab_);
    grid->addLayout(side, 1, 1);
    grid->addWidget(line_, 2, 0, 1, 2);
    grid->addWidget(product_, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addSpacing(40);  // room for the corner of the hidden vocabulary click
    grid->addLayout(buttons, 4, 0, 1, 2);
    // The dialog's own size, and never less than its layout needs.
    setMinimumSize(layout()->totalMinimumSize().expandedTo(QSize(500, 280)));

    readVoices_->setWhatsThis(
        "Reads the voice messages recorded in the unit and saves them to a voice file (.msg) you choose.");
    writeVoices_->setWhatsThis(
        "Sends a voice file (.msg) you choose to the unit, replacing its voice messages.");
    readData_->setWhatsThis(
        "Reads the configuration from the unit into the program, in place of the open one. The data "
        "file is not changed until you save.");
    writeData_->setWhatsThis(
        "Sends the open configuration to the unit. You are first asked whether to check the summary "
        "for warnings.");
    port_->setAccessibleName("Serial Port");
    port_->setWhatsThis("The serial port the unit is connected to, COM 1 to COM 8. The choice is kept.");
    portSettings_->setWhatsThis("Chooses which device of this computer each of COM 1 to COM 8 opens.");
    device_->setWhatsThis("The device the selected COM port opens.");
    modem_->setWhatsThis(
        "Closes this dialog and opens the one that reaches the unit over a telephone modem.");
    vocab_->setWhatsThis(
        "Sends a vocabulary file (.bin) to the unit. This erases every voice message stored in the unit; "
        "you are asked twice.");
    line_->setWhatsThis("The result of the last transfer.");
    product_->setWhatsThis("The product and version the unit reported.");
    ok_->setWhatsThis("Closes the dialog.");
    cancel_->setWhatsThis("Closes the dialog. Escape does the same.");

    connect(readVoices_, &QPushButton::clicked, this, &PgmDialog::CmReceiveVoice);
    connect(writeVoices_, &QPushButton::clicked, this, &PgmDialog::CmSendVoice);
    connect(readData_, &QPushButton::clicked, this, &PgmDialog::CmReceiveData);
    connect(writeData_, &QPushButton::clicked, this, &PgmDialog::CmSendData);
    connect(modem_, &QPushButton::clicked, this, &PgmDialog::CmModem);
    connect(vocab_, &QPushButton::clicked, this, &PgmDialog::CmWriteVocab);
    connect(ok_, &QPushButton::clicked, this, &PgmDialog::CmWinExit);
    connect(cancel_, &QPushButton::clicked, this, &PgmDialog::CmWinCancel);
    connect(port_, &QComboBox::activated, this, &PgmDialog::CmComPort);
    connect(portSettings_, &QPushButton::clicked, this, &PgmDialog::CmPortSettings);
    reloadPorts();

    connect(runner_.get(), &LinkRunner::progressOpened, this, &PgmDialog::openProgress);
    connect(runner_.get(), &LinkRunner::progressClosed, this, &PgmDialog::closeProgress);
    connect(runner_.get(), &LinkRunner::progressHidden, this, [this] {
        if (com_) com_->hide();
    });
    connect(runner_.get(), &LinkRunner::activityChanged, this, [this](const QString& t) {
        if (com_) com_->setActivity(t);
    });
    connect(runner_.get(), &LinkRunner::statusChanged, this, [this](const QString& t) {
        if (com_) com_->setStatus(t);
    });
    connect(runner_.get(), &LinkRunner::dialogLineChanged, line_, &QLabel::setText);
    connect(runner_.get(), &LinkRunner::productLineChanged, product_, &QLabel::setText);

    beepTimer_.setInterval(1000);
    connect(&beepTimer_, &QTimer::timeout, this, [this] { beep_(); });
}

PgmDialog::~PgmDialog() {
    beepTimer_.stop();
    runner_.reset();  // closes the port on its own thread
    delete com_;
}

void PgmDialog::reloadPorts() {
    ReloadComPorts(s_, *port_);
    device_->setText(qs(SelectedDevice(s_)));
}

void PgmDialog::CmPortSettings() {
    if (busy()) return;
    reloadPorts();
    PortSettingsDialog dlg(s_.programDir, s_.settings.comPorts, *prompter_, this);
    if (dlg.exec() != QDialog::Accepted) return;
    reloadPorts();
    // The selected COM n may open another device now.
    runner_->closePort();
    runner_->setDevice(SelectedDevice(s_));
}

void PgmDialog::startTransfer(LinkRunner::Job job) {
    if (busy()) return;
    beepTimer_.stop();
    reloadPorts();
    runner_->setDevice(SelectedDevice(s_));
    setBusy(true);
    runner_->start(std::move(job), [this](const TransferResult& r) {
        ApplyTransferResult(s_, r, basicAtStart_);
        if (r.unitDifferences && !r.unitDifferences->empty())
            ShowUnitDifferences(this, *r.unitDifferences, kUnitDidNotKeep);
        if (r.beep) beepTimer_.start();
        setBusy(false);
        emit transferFinished();
    });
}

void PgmDialog::setBusy(bool busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{readVoices_, writeVoices_, readData_, writeData_,
                                                      vocab_, ok_, cancel_, port_, portSettings_})
        w->setEnabled(!busy);
}

void PgmDialog::openProgress() {
    if (!com_) {
        com_ = new ComDialog(this);
        connect(com_, &ComDialog::cancelRequested, runner_.get(), &LinkRunner::cancel);
    }
    com_->show();
    com_->raise();
}

void PgmDialog::closeProgress() {
    if (com_) com_->deleteLater();
    com_ = nullptr;
}

void PgmDialog::CmSendData() {
    if (busy()) return;
    const WriteCheck check = CheckWarnings(
        s_, *prompter_,
        [this] {
            if (openGeneral_) openGeneral_(this);
        },
        [this] {
            if (openSummary_) openSummary_(this);
        });
    if (check == WriteCheck::BackOut) return;
    if (check == WriteCheck::Stop) {
        done(QDialog::Rejected);
        return;
    }
    // The worker takes its own copy of the image.
    startTransfer([db = s_.db, digit = s_.settings.transferDigit,
                   guards = WriteGuardsFor(s_, std::time(nullptr))](LinkSession& l) {
        return GuardedWrite(l, db, digit, guards);
    });
}

void PgmDialog::CmReceiveData() {
    basicAtStart_ = s_.basicMode();
    startTransfer([](LinkSession& l) { return l.receiveDatabase(); });
}

void PgmDialog::CmVerifyUnit() {
    if (busy()) return;
    beepTimer_.stop();
    reloadPorts();
    runner_->setDevice(SelectedDevice(s_));
    setBusy(true);
    runner_->start([db = s_.db](LinkSession& l) { return CompareWithUnit(l, db); },
                   [this](const TransferResult& r) {
                       if (r.unitDifferences) ShowUnitDifferences(this, *r.unitDifferences, kUnitDidNotKeep);
                       setBusy(false);
                       emit transferFinished();
                   });
}

void PgmDialog::CmSendVoice() {
    startTransfer([](LinkSession& l) { return l.sendVoices(); });
}

void PgmDialog::CmReceiveVoice() {
    std::error_code ec;
    auto here = std::filesystem::current_path(ec);
    startTransfer([here](LinkSession& l) { return l.receiveVoices(here); });
}

void PgmDialog::CmWriteVocab() {
    if (busy()) return;
    if (ConfirmVocabularyWrite(*prompter_)) CmSendVocab();
}

void PgmDialog::CmSendVocab() {
    startTransfer([dir = s_.programDir](LinkSession& l) { return l.sendVocabulary(dir); });
}

void PgmDialog::CmComPort(int index) {
    if (busy()) return;
    StorePortSelection(s_, index, *prompter_);
    reloadPorts();
    product_->clear();  // it named the unit on the old port
    // The next transfer opens the new port, waits and asks for the version again.
    runner_->closePort();
    runner_->setDevice(SelectedDevice(s_));
}

void PgmDialog::CmModem() {
    redoPgm_ = true;
    done(QDialog::Rejected);
}

void PgmDialog::CmWinExit() {
    redoPgm_ = false;
    accept();
}

void PgmDialog::CmWinCancel() {
    redoPgm_ = false;
    reject();
}

void PgmDialog::accept() {
    if (!busy()) QDialog::accept();
}

void PgmDialog::reject() {
    if (busy()) return;  // a transfer is stopped from its progress dialog
    redoPgm_ = false;
    QDialog::reject();
}

void PgmDialog::closeEvent(QCloseEvent* e) {
    if (busy()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void PgmDialog::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        beepTimer_.stop();
        line_->clear();
    }
    QDialog::mousePressEvent(e);
}

void PgmDialog::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::RightButton && IsVocabularyCorner(p.x(), p.y()) && !busy()) {
        CmSendVocab();
        return;
    }
    QDialog::mouseDoubleClickEvent(e);
}

}  // namespace mt6
