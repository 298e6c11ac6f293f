#include "link/ui/modem_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "database/ui/qt_prompter.h"
#include "link/pgm_commands.h"
#include "link/ui/serial_channel.h"
#include "link/ui/unit_diff_window.h"
#include "link/unit_check.h"

namespace mt6 {

// ---- the phone number

ModemConfigureDialog::ModemConfigureDialog(RememberedNumber& remembered, const Location& location,
                                           QWidget* parent, Prompter* prompter)
    : QDialog(parent),
      remembered_(remembered),
      ownPrompter_(prompter ? nullptr : std::make_unique<QtPrompter>(this)),
      prompter_(prompter ? prompter : ownPrompter_.get()) {
    setObjectName("ModemConfigureDialog");
    setWindowTitle("Phone Number");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Enter the complete phone number.", this));
    layout->addWidget(new QLabel("If an area code is used put a '1'", this));
    layout->addWidget(new QLabel("in front of the area code.", this));
    country_ = new QLineEdit(qs(remembered.country.empty() ? location.country : remembered.country), this);
    country_->setObjectName("1000");
    country_->setMaxLength(19);
    area_ = new QLineEdit(qs(location.area), this);
    area_->setObjectName("1001");
    area_->setMaxLength(7);
    country_->hide();
    area_->hide();
    auto* row = new QHBoxLayout;
    auto* label = new QLabel("Number:", this);
    number_ = new QLineEdit(qs(remembered.number), this);
    number_->setObjectName("1002");
    number_->setMaxLength(29);
    number_->setMinimumWidth(200);
    label->setBuddy(number_);
    number_->setAccessibleName("Number:");
    number_->setWhatsThis(
        "The unit's phone number as it is dialled, up to 29 characters; letters are dialled as their "
        "digits.");
    row->addWidget(label);
    row->addWidget(number_);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setWhatsThis("Checks the number and dials it.");
    buttons->button(QDialogButtonBox::Cancel)->setWhatsThis("Closes the dialog without dialling.");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ModemConfigureDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ModemConfigureDialog::reject);
    number_->setFocus();
}

void ModemConfigureDialog::accept() {
    const std::string problem = NumberProblem(number_->text().toStdString());
    if (!problem.empty()) {
        prompter_->error("Error", problem, Icon::Stop);
        number_->setFocus();
        number_->selectAll();
        return;
    }
    const std::string country = MakeLettersIntoDigits(country_->text().toStdString());
    const std::string area = MakeLettersIntoDigits(area_->text().toStdString());
    const std::string number = MakeLettersIntoDigits(number_->text().toStdString());
    address_ = CanonicalAddress(country, area, number);
    remembered_.country = country;
    remembered_.number = number;
    QDialog::accept();
}

// ---- the modem dialog

RememberedNumber& ModemDialog::remembered() {
    static RememberedNumber r;
    return r;
}

static QPushButton* Button(const char* label, const char* id, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setObjectName(id);
    b->setAutoDefault(false);
    return b;
}

ModemDialog::ModemDialog(Session& s, WindowRegistry& registry, QWidget* parent, OpenWindow openGeneral,
                         OpenWindow openSummary, std::function<void()> programAgain, ModemSeams seams)
    : QDialog(parent),
      s_(s),
      reg_(registry),
      openGeneral_(std::move(openGeneral)),
      openSummary_(std::move(openSummary)),
      programAgain_(std::move(programAgain)),
      seams_(std::move(seams)) {
    setObjectName("ModemDialog");
    setWindowTitle("PROGRAMMING");
    setModal(false);
    reg_.redomodem = false;
    if (!seams_.prompter) ownPrompter_ = std::make_unique<QtPrompter>(this);
    if (!seams_.files) ownFiles_ = std::make_unique<QtFileChooser>(this);
    prompter_ = seams_.prompter ? seams_.prompter : ownPrompter_.get();
    FileChooser* files = seams_.files ? seams_.files : ownFiles_.get();
    clock_ = seams_.clock ? seams_.clock : std::make_shared<SystemClock>();
    // The modem is born on the worker with its port, and only the worker's tasks touch it.
    auto portFactory = seams_.channel;
    LinkRunner::ChannelFactory factory = [this, portFactory, clock = clock_]() -> std::unique_ptr<Channel> {
        std::unique_ptr<Channel> port =
            portFactory ? portFactory() : std::unique_ptr<Channel>(std::make_unique<SerialChannel>());
        auto modem = std::make_unique<HayesModem>(std::move(port), *clock);
        modem_ = modem.get();
        return modem;
    };
    runner_ = std::make_unique<LinkRunner>(*prompter_, *files, LinkOptions::Modem(), factory, clock_);

    auto* voices = new QGroupBox("Voices", this);
    readVoices_ = Button("Read &From Mt6", "717", voices);
    writeVoices_ = Button("Write &To Mt6", "713", voices);
    auto* vl = new QVBoxLayout(voices);
    vl->addWidget(readVoices_);
    vl->addWidget(writeVoices_);
    auto* config = new QGroupBox("Configuration", this);
    readData_ = Button("&Read from Mt6", "720", config);
    writeData_ = Button("&Write to Mt6", "706", config);
    auto* cl = new QVBoxLayout(config);
    cl->addWidget(readData_);
    cl->addWidget(writeData_);
    vocab_ = Button("Write &Vocabulary", "701", this);
    auto* modemBox = new QGroupBox("Modem", this);
    dial_ = Button("&Dial", "725", modemBox);
    disconnect_ = Button("D&isconnect", "726", modemBox);
    configure_ = Button("&Configure", "727", modemBox);
    configure_->hide();
    auto* ml = new QHBoxLayout(modemBox);
    ml->addWidget(dial_);
    ml->addWidget(disconnect_);
    ml->addWidget(configure_);
    serial_ = Button("Use &Serial Port", "724", this);
    line_ = new QLabel(this);
    line_->setObjectName("751");
    product_ = new QLabel(this);
    product_->setObjectName("752");
    for (QLabel* l : {line_, product_}) {
        l->setTextFormat(Qt::PlainText);
        l->setMinimumHeight(20);
    }
    exit_ = Button("E&xit", "1", this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->addWidget(voices, 0, 0);
    grid->addWidget(config, 0, 1);
    grid->addWidget(modemBox, 1, 0);
    auto* side = new QVBoxLayout;
    side->addWidget(vocab_);
    side->addWidget(serial_);
    grid->addLayout(side, 1, 1);
    grid->addWidget(line_, 2, 0, 1, 2);
    grid->addWidget(product_, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exit_);
    buttons->addSpacing(40);  // room for the corner of the hidden vocabulary click
    grid->addLayout(buttons, 4, 0, 1, 2);
    setMinimumSize(500, 280);

    readVoices_->setWhatsThis(
        "Reads the voice messages recorded in the unit over the call and saves them to a voice file (.msg) "
        "you choose.");
    writeVoices_->setWhatsThis(
        "Sends a voice file (.msg) you choose to the unit over the call, replacing its voice messages.");
    readData_->setWhatsThis(
        "Reads the configuration from the unit over the call into the program, in place of the open one.");
    writeData_->setWhatsThis("Sends the open configuration to the unit over the call.");
    vocab_->setWhatsThis(
        "Sends a vocabulary file (.bin) to the unit over the call. This erases every voice message stored "
        "in the unit; you are asked twice.");
    dial_->setWhatsThis(
        "Asks for the unit's phone number and calls it through the modem. The transfer buttons work once "
        "the call is connected.");
    disconnect_->setWhatsThis("Hangs up the call.");
    serial_->setWhatsThis("Closes this dialog and opens the one that reaches the unit over a serial cable.");
    line_->setWhatsThis("The state of the call and the result of the last transfer.");
    product_->setWhatsThis("The product and version the unit reported.");
    exit_->setWhatsThis("Hangs up any call and closes the dialog.");

    connect(readVoices_, &QPushButton::clicked, this, &ModemDialog::CmReceiveVoice);
    connect(writeVoices_, &QPushButton::clicked, this, &ModemDialog::CmSendVoice);
    connect(readData_, &QPushButton::clicked, this, &ModemDialog::CmReceiveData);
    connect(writeData_, &QPushButton::clicked, this, &ModemDialog::CmSendData);
    connect(vocab_, &QPushButton::clicked, this, &ModemDialog::CmWriteVocab);
    connect(dial_, &QPushButton::clicked, this, &ModemDialog::CmDial);
    connect(disconnect_, &QPushButton::clicked, this, &ModemDialog::CmDisconnect);
    connect(serial_, &QPushButton::clicked, this, &ModemDialog::CmSerialPort);
    connect(exit_, &QPushButton::clicked, this, &ModemDialog::CmWinExit);

    connect(runner_.get(), &LinkRunner::progressOpened, this, &ModemDialog::openProgress);
    connect(runner_.get(), &LinkRunner::progressClosed, this, &ModemDialog::closeProgress);
    connect(runner_.get(), &LinkRunner::activityChanged, this, [this](const QString& t) {
        if (com_) com_->setActivity(t);
    });
    connect(runner_.get(), &LinkRunner::statusChanged, this, [this](const QString& t) {
        if (com_) com_->setStatus(t);
    });
    connect(runner_.get(), &LinkRunner::dialogLineChanged, line_, &QLabel::setText);
    connect(runner_.get(), &LinkRunner::productLineChanged, product_, &QLabel::setText);

    setConnected(false);
    disconnect_->setEnabled(false);
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &ModemDialog::poll);
    timer_.start();
}

ModemDialog::~ModemDialog() {
    timer_.stop();
    if (abandon_) abandon_->store(true);
    if (runner_->busy()) runner_->cancel();
    // The line goes down on the worker before it ends.
    HayesModem* modem = modem_;
    runner_->queue([modem](LinkSession&) {
        if (modem->connected()) modem->hangUp();
        modem->closePort();
    });
    runner_.reset();
    delete com_;
}

void ModemDialog::status(const QString& text) {
    line_->setText(text);
}

void ModemDialog::box(const std::string& title, const std::string& text) {
    prompter_->ask(title, text, Buttons::Ok, Icon::Exclamation);
}

void ModemDialog::setConnected(bool on) {
    connected_ = on;
    for (QPushButton* b : {readVoices_, writeVoices_, readData_, writeData_, vocab_}) b->setEnabled(on);
}

void ModemDialog::setBusy(bool busy) {
    for (QPushButton* b : {readVoices_, writeVoices_, readData_, writeData_, vocab_})
        b->setEnabled(!busy && connected_);
    dial_->setEnabled(!busy && !connected_);
    exit_->setEnabled(!busy);
}

void ModemDialog::openProgress() {
    if (!com_) {
        com_ = new ComDialog(this);
        connect(com_, &ComDialog::cancelRequested, runner_.get(), &LinkRunner::cancel);
    }
    com_->show();
    com_->raise();
}

void ModemDialog::closeProgress() {
    if (com_) com_->deleteLater();
    com_ = nullptr;
}

// ---- the call

void ModemDialog::CmDial() {
    if (busy() || connected_) return;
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
        CmWinExit();
        return;
    }
    serial_->setEnabled(false);
    status("Getting the telephone number.");
    settings_ = seams_.settings ? seams_.settings() : LoadModemSettings(s_.programDir, s_.settings.comPorts);
    struct Opened {
        std::string openError, initError;
    };
    auto opened = std::make_shared<Opened>();
    HayesModem* modem = modem_;
    setBusy(true);
    runner_->start(
        [modem, opened, port = settings_.port, init = settings_.init](LinkSession& l) {
            l.setDevice(port);
            if (!modem->portIsOpen()) {
                std::string why = port.empty() ? "No modem is set: [Modem] Port in mt6.ini." : "";
                if (port.empty() || !modem->openPort(port, why)) {
                    opened->openError = why;
                    return TransferResult{};
                }
                if (!modem->initialise(init, why)) {
                    opened->initError = why;
                    modem->closePort();
                }
            }
            return TransferResult{};
        },
        [this, opened](const TransferResult&) {
            setBusy(false);
            if (!opened->openError.empty()) {
                status("Error opening line.");
                box("Error opening line", "Error\n" + opened->openError);
                serial_->setEnabled(true);
                emit callSettled();
                return;
            }
            if (!opened->initError.empty()) {
                status("");
                box("Error initializing", "Error\n" + opened->initError);
                serial_->setEnabled(true);
                emit callSettled();
                return;
            }
            dialNumber();
        });
}

void ModemDialog::dialNumber() {
    std::optional<std::string> address;
    if (seams_.askNumber) {
        address = seams_.askNumber(this);
    } else {
        ModemConfigureDialog dlg(remembered(), settings_.location, this, prompter_);
        if (dlg.exec() == QDialog::Accepted) address = dlg.address();
    }
    if (!address) {
        // The line stays open for the next Dial.
        serial_->setEnabled(true);
        status("");
        emit callSettled();
        return;
    }
    status("Call setup in progress, please wait.");
    std::string canonical = *address;
    if (canonical.empty() || canonical[0] != '+') canonical = "+" + canonical;
    const std::string dialable = TranslateAddress(canonical, settings_.location);
    auto code = std::make_shared<ResultCode>(ResultCode::None);
    HayesModem* modem = modem_;
    QPointer<ModemDialog> self(this);
    abandon_ = std::make_shared<std::atomic<bool>>(false);
    setBusy(true);
    // A dial that is not answered can take a minute: it may be given up meanwhile.
    dialling_ = true;
    disconnect_->setEnabled(true);
    exit_->setEnabled(true);
    runner_->start(
        [modem, dialable, code, self, abandon = abandon_](LinkSession&) {
            *code = modem->dial(
                dialable,
                [self](ResultCode c) {
                    const CallReaction r = ReactToResult(c);
                    if (r.connected || r.ended || r.status.empty()) return;
                    // Call progress shows while the dial goes on.
                    QMetaObject::invokeMethod(
                        qApp,
                        [self, text = r.status] {
                            if (self) self->status(qs(text));
                        },
                        Qt::QueuedConnection);
                },
                60000, abandon.get());
            return TransferResult{};
        },
        [this, code](const TransferResult&) {
            dialling_ = false;
            setBusy(false);
            if (*code != ResultCode::Connect) disconnect_->setEnabled(false);
            react(ReactToResult(*code));
            emit callSettled();
            if (closeAfterDial_) {
                reg_.redoPgm = false;
                replaced_ = true;
                close();
            }
        });
}

void ModemDialog::abandonDial(bool closeAfter) {
    closeAfterDial_ = closeAfterDial_ || closeAfter;
    if (abandon_->exchange(true)) return;
    status("Disconnecting line.");
    disconnect_->setEnabled(false);
    exit_->setEnabled(false);
}

void ModemDialog::react(const CallReaction& r) {
    if (!r.status.empty()) status(qs(r.status));
    if (!r.box.empty()) box(r.boxTitle, r.box);
    if (r.connected) {
        lost_->store(false);
        setConnected(true);
        disconnecting_ = false;
        disconnect_->setEnabled(true);
        dial_->setEnabled(false);
        if (verifyOnConnect_) {
            verifyOnConnect_ = false;
            QTimer::singleShot(0, this, &ModemDialog::CmVerifyUnit);
        }
    } else if (r.ended) {
        dial_->setEnabled(true);
        serial_->setEnabled(true);
    }
}

void ModemDialog::poll() {
    if (!connected_ || busy() || polling_ || disconnecting_) return;
    polling_ = true;
    HayesModem* modem = modem_;
    auto lost = lost_;
    runner_->queue([modem, lost](LinkSession&) { lost->store(!modem->poll()); },
                   [this] {
                       polling_ = false;
                       if (lost_->load() && connected_ && !disconnecting_) lineLost();
                   });
}

void ModemDialog::lineLost() {
    if (replaced_) return;
    setConnected(false);
    const CallReaction r = LineLost();
    status(qs(r.status));
    box(r.boxTitle, r.box);
    reg_.redomodem = true;
    replaceBy();
}

void ModemDialog::replaceBy() {
    if (replaced_) return;
    replaced_ = true;
    timer_.stop();
    auto again = programAgain_;
    close();
    if (again) again();
}

void ModemDialog::CmDisconnect() {
    if (dialling_) {
        abandonDial(false);
        return;
    }
    serial_->setEnabled(true);
    if (disconnecting_) return;
    disconnecting_ = true;
    status("Disconnecting line.");
    runner_->cancel();
    setBusy(true);
    disconnect_->setEnabled(false);
    HayesModem* modem = modem_;
    runner_->queue([modem](LinkSession& l) { l.endModemLink([modem] { modem->hangUp(); }); },
                   [this] {
                       reg_.redomodem = true;
                       replaceBy();
                   });
}

void ModemDialog::CmSerialPort() {
    if (busy()) return;
    reg_.redoPgm = true;
    replaceBy();
}

void ModemDialog::CmWinExit() {
    if (dialling_) {
        abandonDial(true);
        return;
    }
    if (busy()) return;
    reg_.redoPgm = false;
    replaced_ = true;
    close();
}

void ModemDialog::reject() {
    if (dialling_ && !replaced_) {
        abandonDial(true);
        return;
    }
    if (busy() && !replaced_) return;  // a transfer is stopped from its progress dialog
    // Escape, the close box, the program's end; not the dialog replacing itself.
    if (!replaced_) reg_.redoPgm = false;
    QDialog::reject();
}

// ---- transfers

void ModemDialog::startTransfer(LinkRunner::Job job, bool allDifferences) {
    if (busy() || !connected_ || disconnecting_) return;
    HayesModem* modem = modem_;
    auto lost = lost_;
    setBusy(true);
    runner_->start(
        [job = std::move(job), modem, lost](LinkSession& l) {
            TransferResult r = job(l);
            lost->store(modem->lost());
            return r;
        },
        [this, allDifferences](const TransferResult& r) {
            ApplyTransferResult(s_, r, basicAtStart_);
            if (r.unitDifferences && (allDifferences || !r.unitDifferences->empty()))
                ShowUnitDifferences(this, *r.unitDifferences, kUnitDidNotKeep);
            setBusy(false);
            emit transferFinished();
            if (lost_->load() && !disconnecting_) lineLost();
        });
}

void ModemDialog::CmSendData() {
    startTransfer([db = s_.db, digit = s_.settings.transferDigit,
                   guards = WriteGuardsFor(s_, std::time(nullptr))](LinkSession& l) {
        return GuardedWrite(l, db, digit, guards);
    });
}

void ModemDialog::CmReceiveData() {
    basicAtStart_ = s_.basicMode();
    startTransfer([](LinkSession& l) { return l.receiveDatabase(); });
}

void ModemDialog::CmSendVoice() {
    startTransfer([](LinkSession& l) { return l.sendVoices(); });
}

void ModemDialog::CmReceiveVoice() {
    std::error_code ec;
    auto here = std::filesystem::current_path(ec);
    startTransfer([here](LinkSession& l) { return l.receiveVoices(here); });
}

void ModemDialog::CmVerifyUnit() {
    startTransfer([db = s_.db](LinkSession& l) { return CompareWithUnit(l, db); }, true);
}

void ModemDialog::CmWriteVocab() {
    if (busy() || !connected_) return;
    if (ConfirmVocabularyWrite(*prompter_)) CmSendVocab();
}

void ModemDialog::CmSendVocab() {
    startTransfer([dir = s_.programDir](LinkSession& l) { return l.sendVocabulary(dir); });
}

void ModemDialog::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::RightButton && IsVocabularyCorner(p.x(), p.y()) && connected_ && !busy()) {
        CmSendVocab();
        return;
    }
    QDialog::mouseDoubleClickEvent(e);
}

}  // namespace mt6
