/*
 * Runs the dialog that starts transfers to and from the unit and picks the port they use. The Cm
 * methods that move data build a job and pass it to startTransfer, which re-reads the port map,
 * disables the controls and gives the job to panel_. The callback given with the job applies or
 * lists the result, enables the controls again and emits transferFinished. The device name is
 * taken from the session, so reloadPorts runs before SelectedDevice is used for a transfer or a
 * reopen. While busy() holds, a second transfer is turned away. After the dialog closes, redoPgm_
 * tells the caller whether the modem was chosen.
 */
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
#include "link/ui/transfer_wiring.h"
#include "link/ui/unit_diff_window.h"
#include "link/unit_check.h"
#include "widgets/ui/named.h"

namespace mt6 {

namespace {
// The port box, which tells its dialog before its list opens.
class PortBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override {
        // Calling an empty std::function throws, so a box whose hook was not set just opens its
        // list.
        if (beforePopup) beforePopup();
        QComboBox::showPopup();
    }
};
}  // namespace

PgmDialog::PgmDialog(Session& s, QWidget* parent, OpenWindow openGeneral, OpenWindow openSummary,
                     PgmSeams seams)
    : QDialog(parent), s_(s), openGeneral_(std::move(openGeneral)), openSummary_(std::move(openSummary)) {
    setObjectName("PgmDialog");
    setWindowTitle("PROGRAMMING");
    // An empty seam is replaced here once, so the timer can call beep_ without testing it.
    beep_ = seams.beep ? seams.beep : [] { QApplication::beep(); };
    panel_ = std::make_unique<TransferPanel>(this, seams, LinkOptions{});

    unit_ = MakeTransferBoxes(this, "Write &to Mt6");

    auto* serial = new QGroupBox("Serial Port", this);
    auto* portBox = new PortBox(serial);
    // The ports are read again each time the list is about to open, so its tool tips match the
    // settings file at that moment.
    portBox->beforePopup = [this] { reloadPorts(); };
    port_ = portBox;
    port_->setObjectName("401");
    for (const std::string& label : PortLabels()) port_->addItem(qs(label));
    // The stored value is a zero-based index: 0 selects the first label and 7 the last of eight.
    // Anything else, such as -1 or 8, falls back to the first.
    port_->setCurrentIndex(s_.cfg.comPort >= 0 && s_.cfg.comPort < 8 ? s_.cfg.comPort : 0);
    portSettings_ = TransferButton("&Ports...", "portSettings", serial);
    device_ = Named(new QLabel(serial), "portDevice");
    // The device name comes from a settings file; as plain text, characters that look like markup
    // are shown as they are.
    device_->setTextFormat(Qt::PlainText);
    auto* sl = new QGridLayout(serial);
    sl->addWidget(port_, 0, 0);
    sl->addWidget(portSettings_, 0, 1);
    sl->addWidget(device_, 1, 0, 1, 2);

    modem_ = TransferButton("Use &Modem", "724", this);
    vocab_ = TransferButton("Write Vocabulary", "701", this);
    line_ = TransferLine("751", this);
    product_ = TransferLine("752", this);
    ok_ = TransferButton("OK", "1", this);
    cancel_ = TransferButton("Cancel", "2", this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->addWidget(unit_.voices, 0, 0);
    grid->addWidget(unit_.config, 0, 1);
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

    unit_.readVoices->setWhatsThis(
        "Reads the voice messages recorded in the unit and saves them to a voice file (.msg) you choose.");
    unit_.writeVoices->setWhatsThis(
        "Sends a voice file (.msg) you choose to the unit, replacing its voice messages.");
    unit_.readData->setWhatsThis(
        "Reads the configuration from the unit into the program, in place of the open one. The data "
        "file is not changed until you save.");
    unit_.writeData->setWhatsThis(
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

    // The panel, the unit boxes, the vocabulary button and both result lines must exist by now, as
    // they are handed over here.
    ConnectTransfers(this, unit_, vocab_, panel_->runner(), line_, product_);
    connect(modem_, &QPushButton::clicked, this, &PgmDialog::CmModem);
    connect(ok_, &QPushButton::clicked, this, &PgmDialog::CmWinExit);
    connect(cancel_, &QPushButton::clicked, this, &PgmDialog::CmWinCancel);
    // The activated signal comes only from a choice by the user, so setting the index in code does
    // not store a selection or reopen the port.
    connect(port_, &QComboBox::activated, this, &PgmDialog::CmComPort);
    connect(portSettings_, &QPushButton::clicked, this, &PgmDialog::CmPortSettings);
    // This writes to both port_ and device_, so it has to follow their creation.
    reloadPorts();

    // The interval is one second. The timer is only prepared here; the callback in startTransfer
    // starts it when a result asks for a beep, and it repeats until the next transfer or a left
    // click on the dialog stops it.
    beepTimer_.setInterval(1000);
    connect(&beepTimer_, &QTimer::timeout, this, [this] { beep_(); });
}

// Members are destroyed in reverse order of declaration, which would end beepTimer_ before panel_.
// Resetting the panel here lets it shut down while the timer and the child widgets its callback
// uses still exist.
PgmDialog::~PgmDialog() {
    beepTimer_.stop();
    panel_.reset();  // closes the port on its own thread
}

void PgmDialog::reloadPorts() {
    // The session's port map is refreshed first, because SelectedDevice on the next line reads
    // from the session.
    ReloadComPorts(s_, *port_);
    device_->setText(qs(SelectedDevice(s_)));
}

void PgmDialog::CmPortSettings() {
    if (busy()) return;
    // The settings dialog takes the current map as its starting values, so the map is read from
    // disk just before. After OK it is read once more to pick up what the dialog wrote.
    reloadPorts();
    PortSettingsDialog dlg(s_.programDir, s_.settings.comPorts, panel_->prompter(), this);
    if (dlg.exec() != QDialog::Accepted) return;
    reloadPorts();
    // The selected COM n may open another device now.
    panel_->reopen(SelectedDevice(s_));
}

// Common path of the transfers. The job is moved into the panel, and the callback later runs with
// its result. With applyResult false the session is left alone and only differences found in the
// unit are shown.
void PgmDialog::startTransfer(LinkRunner::Job job, bool applyResult) {
    if (busy()) return;
    beepTimer_.stop();
    reloadPorts();
    // The controls are disabled before the panel starts, so that the setBusy(false) in the
    // callback is the later of the two calls.
    setBusy(true);
    panel_->start(SelectedDevice(s_), std::move(job), [this, applyResult](const TransferResult& r) {
        if (applyResult) {
            panel_->apply(s_, r, basicAtStart_);
            if (r.beep) beepTimer_.start();
        } else if (r.unitDifferences) {
            ShowUnitDifferences(this, *r.unitDifferences, kUnitDidNotKeep);
        }
        // The controls are enabled before the signal goes out, so a slot connected to
        // transferFinished finds them usable.
        setBusy(false);
        emit transferFinished();
    });
}

void PgmDialog::setBusy(bool busy) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{unit_.readVoices, unit_.writeVoices, unit_.readData, unit_.writeData,
                                         vocab_, ok_, cancel_, port_, portSettings_})
        w->setEnabled(!busy);
}

// The check before writing has three outcomes: BackOut leaves the dialog open with nothing sent,
// Stop closes it as rejected, and otherwise the transfer starts. The busy test comes first so that
// no questions appear during a transfer.
void PgmDialog::CmSendData() {
    if (busy()) return;
    const WriteCheck check = panel_->checkBeforeWrite(s_, openGeneral_, openSummary_);
    if (check == WriteCheck::BackOut) return;
    if (check == WriteCheck::Stop) {
        done(QDialog::Rejected);
        return;
    }
    startTransfer(TransferPanel::WriteDatabase(s_));
}

void PgmDialog::CmReceiveData() {
    // The mode is noted before the read begins, because the callback hands it to apply after the
    // transfer, when the session's state may have to be compared with it.
    basicAtStart_ = s_.basicMode();
    startTransfer(TransferPanel::ReadDatabase());
}

void PgmDialog::CmVerifyUnit() {
    startTransfer(TransferPanel::VerifyUnit(s_), false);
}

void PgmDialog::CmSendVoice() {
    startTransfer(TransferPanel::SendVoices());
}

void PgmDialog::CmReceiveVoice() {
    startTransfer(TransferPanel::ReceiveVoices());
}

void PgmDialog::CmWriteVocab() {
    // This test keeps the confirmation from being asked when startTransfer would refuse the job
    // anyway.
    if (busy()) return;
    if (ConfirmVocabularyWrite(panel_->prompter())) CmSendVocab();
}

void PgmDialog::CmSendVocab() {
    startTransfer(TransferPanel::SendVocabulary(s_));
}

void PgmDialog::CmComPort(int index) {
    if (busy()) return;
    // The choice is stored before reloadPorts, since the device label and the reopen below both
    // take the device from the session.
    StorePortSelection(s_, index, panel_->prompter());
    reloadPorts();
    product_->clear();  // it named the unit on the old port
    // The next transfer opens the new port, waits and asks for the version again.
    panel_->reopen(SelectedDevice(s_));
}

void PgmDialog::CmModem() {
    redoPgm_ = true;
    // done() is called directly because reject() would set redoPgm_ back to false and the caller
    // would not open the modem dialog.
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

// Closing with OK has no effect during a transfer, whichever way accept is reached.
void PgmDialog::accept() {
    if (!busy()) QDialog::accept();
}

void PgmDialog::reject() {
    if (busy()) return;  // a transfer is stopped from its progress dialog
    redoPgm_ = false;
    QDialog::reject();
}

void PgmDialog::closeEvent(QCloseEvent* e) {
    // QDialog's own handler would call reject(), which refuses while busy; ignoring the event here
    // keeps the window open without going that far.
    if (busy()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void PgmDialog::mousePressEvent(QMouseEvent* e) {
    // Only clicks that no child widget takes arrive here. One on the dialog's background silences
    // the beep and wipes the last result.
    if (e->button() == Qt::LeftButton) {
        beepTimer_.stop();
        line_->clear();
    }
    QDialog::mousePressEvent(e);
}

void PgmDialog::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // All three conditions must hold: the right button, a point inside the corner in the dialog's
    // own coordinates, and no transfer running. Any other double click goes on to QDialog.
    if (e->button() == Qt::RightButton && IsVocabularyCorner(p.x(), p.y()) && !busy()) {
        CmSendVocab();
        return;
    }
    QDialog::mouseDoubleClickEvent(e);
}

}  // namespace mt6
