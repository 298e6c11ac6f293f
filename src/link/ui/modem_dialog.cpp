/*
 * Takes one modem call from dialling to hang-up, with the transfers in between, and checks and
 * remembers the number to dial. CmDial opens and initialises the port in one worker job, its done
 * callback asks for the number on the UI thread, and dialNumber then dials in a second job. What
 * the worker finds out travels back in shared objects that the done callbacks read before they
 * change call_ through move(). Transfers start only while the call is up. When the line is lost,
 * hung up or swapped for the serial port, replaceBy closes the dialog and asks for the Program
 * command again.
 */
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
#include "link/ui/transfer_wiring.h"
#include "link/ui/unit_diff_window.h"
#include "link/unit_check.h"
#include "widgets/ui/named.h"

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
    // The country and area fields are hidden further down but still feed accept(), so they must be
    // filled here. A remembered country wins over the location's, while the area is taken from the
    // location each time.
    country_ = Named(
        new QLineEdit(qs(remembered.country.empty() ? location.country : remembered.country), this), "1000");
    country_->setMaxLength(19);
    area_ = Named(new QLineEdit(qs(location.area), this), "1001");
    area_->setMaxLength(7);
    country_->hide();
    area_->hide();
    auto* row = new QHBoxLayout;
    auto* label = new QLabel("Number:", this);
    number_ = Named(new QLineEdit(qs(remembered.number), this), "1002");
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

// Overrides the OK button's slot. A refused number returns before QDialog::accept(), so the dialog
// stays open with the number selected for retyping, and neither address_ nor the remembered parts
// change.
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
    // The parts are remembered after their letters became digits, so the next dialog shows digits
    // where letters were typed.
    remembered_.country = country;
    remembered_.number = number;
    QDialog::accept();
}

// ---- the modem dialog

RememberedNumber& ModemDialog::remembered() {
    // One object for the whole run of the program, so the number outlives this dialog, which is
    // replaced after each hang-up or lost line.
    static RememberedNumber r;
    return r;
}

// A pure transition table: it returns the state to go to and touches no member. An event that does
// not fit returns `from`, so a late or repeated report does no harm to the state. For example,
// Answered takes Dialling to Up but leaves None as None, and HangUp takes Up to HangingUp but Lost
// straight to None.
ModemDialog::Call ModemDialog::Next(Call from, CallEvent event) {
    switch (event) {
        case CallEvent::Dial:
            return from == Call::None || from == Call::Lost ? Call::Dialling : from;
        case CallEvent::Answered:
            return from == Call::Dialling ? Call::Up : from;
        case CallEvent::DialEnded:
            return from == Call::Dialling ? Call::None : from;
        case CallEvent::LineLost:
            return from == Call::Up ? Call::Lost : from;
        case CallEvent::HangUp:
            return from == Call::Up ? Call::HangingUp : from == Call::Lost ? Call::None : from;
    }
    return from;
}

// Sets the transfer buttons even when the event leaves the state as it was; the constructor relies
// on that. Dial, Disconnect, Serial Port and Exit are not touched here, so callers set those
// themselves.
void ModemDialog::move(CallEvent event) {
    call_ = Next(call_, event);
    const bool up = call_ == Call::Up;
    for (QPushButton* b : {unit_.readVoices, unit_.writeVoices, unit_.readData, unit_.writeData, vocab_})
        b->setEnabled(up);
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
    // lineLost and CmDisconnect set this flag to have the modem dialog opened again; it is cleared
    // once the new dialog exists.
    reg_.redomodem = false;
    // The modem is born on the worker with its port, and only the worker's tasks touch it.
    Seams link = seams_;
    // The clock is settled here rather than left empty for the runner, because the modem needs one
    // too and both should run on the same clock. The modem is given *clock, so the lambda keeps a
    // shared pointer of its own.
    link.clock = seams_.clock ? seams_.clock : std::make_shared<SystemClock>();
    link.channel = [this, port = seams_.channel, clock = link.clock]() -> std::unique_ptr<Channel> {
        std::unique_ptr<Channel> line =
            port ? port() : std::unique_ptr<Channel>(std::make_unique<SerialChannel>());
        auto modem = std::make_unique<HayesModem>(std::move(line), *clock);
        // Ownership goes to the caller of the factory; modem_ is only a borrowed pointer. Tasks
        // capture a copy of it, so that they need not read a member of the dialog from the worker.
        modem_ = modem.get();
        return modem;
    };
    panel_ = std::make_unique<TransferPanel>(this, link, LinkOptions::Modem());

    unit_ = MakeTransferBoxes(this, "Write &To Mt6");
    vocab_ = TransferButton("Write &Vocabulary", "701", this);
    auto* modemBox = new QGroupBox("Modem", this);
    dial_ = TransferButton("&Dial", "725", modemBox);
    disconnect_ = TransferButton("D&isconnect", "726", modemBox);
    configure_ = TransferButton("&Configure", "727", modemBox);
    configure_->hide();
    auto* ml = new QHBoxLayout(modemBox);
    ml->addWidget(dial_);
    ml->addWidget(disconnect_);
    ml->addWidget(configure_);
    serial_ = TransferButton("Use &Serial Port", "724", this);
    line_ = TransferLine("751", this);
    product_ = TransferLine("752", this);
    exit_ = TransferButton("E&xit", "1", this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->addWidget(unit_.voices, 0, 0);
    grid->addWidget(unit_.config, 0, 1);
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

    unit_.readVoices->setWhatsThis(
        "Reads the voice messages recorded in the unit over the call and saves them to a voice file (.msg) "
        "you choose.");
    unit_.writeVoices->setWhatsThis(
        "Sends a voice file (.msg) you choose to the unit over the call, replacing its voice messages.");
    unit_.readData->setWhatsThis(
        "Reads the configuration from the unit over the call into the program, in place of the open one.");
    unit_.writeData->setWhatsThis("Sends the open configuration to the unit over the call.");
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

    ConnectTransfers(this, unit_, vocab_, panel_->runner(), line_, product_);
    connect(dial_, &QPushButton::clicked, this, &ModemDialog::CmDial);
    connect(disconnect_, &QPushButton::clicked, this, &ModemDialog::CmDisconnect);
    connect(serial_, &QPushButton::clicked, this, &ModemDialog::CmSerialPort);
    connect(exit_, &QPushButton::clicked, this, &ModemDialog::CmWinExit);

    // None stays None under this event; the call is made for its side effect of disabling the
    // transfer buttons.
    move(CallEvent::DialEnded);  // no call yet: the transfers wait for one
    disconnect_->setEnabled(false);
    // Ten ticks a second, but poll() skips a tick while an earlier check is still on the worker or
    // a transfer runs.
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &ModemDialog::poll);
    timer_.start();
}

// The order matters: stop new polls, make a dial or transfer in progress give up, queue the
// hang-up behind it, then drop the panel. Cancelling alone would not end a dial, which watches the
// abandon_ flag.
ModemDialog::~ModemDialog() {
    timer_.stop();
    // Null until the first dial has started.
    if (abandon_) abandon_->store(true);
    LinkRunner& runner = panel_->runner();
    if (runner.busy()) runner.cancel();
    // The line goes down on the worker before it ends.
    HayesModem* modem = modem_;
    runner.queue([modem](LinkSession&) {
        if (modem->connected()) modem->hangUp();
        modem->closePort();
    });
    // Done in the body, while the other members still exist, because the runner's callbacks and
    // the channel factory hold `this`.
    panel_.reset();
}

void ModemDialog::status(const QString& text) {
    line_->setText(text);
}

void ModemDialog::box(const std::string& title, const std::string& text) {
    panel_->prompter().ask(title, text, Buttons::Ok, Icon::Exclamation);
}

// Call this after move(), since the result depends on call_ as well as on `busy`. When a dial has
// been answered, setBusy(false) enables the five transfers and leaves Dial disabled; when it
// failed, the reverse. Disconnect is left alone, so it keeps working during a transfer.
void ModemDialog::setBusy(bool busy) {
    for (QPushButton* b : {unit_.readVoices, unit_.writeVoices, unit_.readData, unit_.writeData, vocab_})
        b->setEnabled(!busy && connected());
    dial_->setEnabled(!busy && !connected());
    exit_->setEnabled(!busy);
}

// ---- the call

void ModemDialog::CmDial() {
    // Also keeps a second click from starting another dial while the first is under way, because a
    // dial counts as busy.
    if (busy() || connected()) return;
    // The check comes before anything is changed, so backing out leaves the dialog as it was.
    const WriteCheck check = panel_->checkBeforeWrite(s_, openGeneral_, openSummary_);
    if (check == WriteCheck::BackOut) return;
    if (check == WriteCheck::Stop) {
        CmWinExit();
        return;
    }
    serial_->setEnabled(false);
    status("Getting the telephone number.");
    // Loaded anew for each dial, so a changed port or init string takes effect on the next one.
    settings_ = seams_.settings ? seams_.settings() : LoadModemSettings(s_.programDir, s_.settings.comPorts);
    // What failed, not whether a reason came back: a port may refuse without saying why.
    struct Opened {
        enum { Fine, OpenFailed, InitFailed } state = Fine;
        std::string why;
    };
    // Shared by the job, which fills it on the worker, and the done callback, which reads it after
    // the job has ended; no lock is needed for that order.
    auto opened = std::make_shared<Opened>();
    HayesModem* modem = modem_;
    setBusy(true);
    panel_->runner().start(
        [modem, opened, port = settings_.port, init = settings_.init](LinkSession& l) {
            l.setDevice(port);
            // A port left open by an earlier dial is neither opened nor initialised again. That is
            // why a failed initialise closes it below: left open, the next Dial would skip the
            // init string and dial on a modem that was never set up.
            if (!modem->portIsOpen()) {
                std::string& why = opened->why;
                if (port.empty()) {
                    opened->state = Opened::OpenFailed;
                    why = "No modem is set: [Modem] Port in mt6.ini.";
                } else if (!modem->openPort(port, why)) {
                    opened->state = Opened::OpenFailed;
                    if (why.empty()) why = "The port " + port + " could not be opened.";
                } else if (!modem->initialise(init, why)) {
                    opened->state = Opened::InitFailed;
                    modem->closePort();
                }
            }
            return TransferResult{};
        },
        [this, opened](const TransferResult&) {
            // Busy must end first, because dialNumber starts a second job and the runner accepts
            // one at a time.
            setBusy(false);
            // A line that failed to open or to initialise ends the call before it is dialled.
            auto failed = [this](const char* statusText, const char* title, const std::string& why) {
                status(statusText);
                box(title, "Error\n" + why);
                serial_->setEnabled(true);
                emit callSettled();
            };
            if (opened->state == Opened::OpenFailed)
                failed("Error opening line.", "Error opening line", opened->why);
            else if (opened->state == Opened::InitFailed)
                failed("", "Error initializing", opened->why);
            else
                dialNumber();
        });
}

// Second half of CmDial, run on the UI thread once the port is ready. It asks for the number,
// turns it into what the modem dials from this location, and starts the dial job.
void ModemDialog::dialNumber() {
    std::optional<std::string> address;
    if (seams_.askNumber) {
        address = seams_.askNumber(this);
    } else {
        ModemConfigureDialog dlg(remembered(), settings_.location, this, &panel_->prompter());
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
    // The askNumber seam may return an address without the plus sign, so "1(555)" becomes
    // "+1(555)" before translation. The empty test must come first because canonical[0] is read
    // next.
    if (canonical.empty() || canonical[0] != '+') canonical = "+" + canonical;
    const std::string dialable = TranslateAddress(canonical, settings_.location);
    auto code = std::make_shared<ResultCode>(ResultCode::None);
    HayesModem* modem = modem_;
    // Progress reports are queued to the application object and may arrive after the dialog is
    // gone; the QPointer is then null and the report is dropped.
    QPointer<ModemDialog> self(this);
    // A fresh flag per dial, so giving up one dial cannot end the next. The job holds its own
    // reference, which keeps the flag alive for the modem even if the dialog is destroyed
    // meanwhile.
    abandon_ = std::make_shared<std::atomic<bool>>(false);
    setBusy(true);
    // A dial that is not answered can take a minute: it may be given up meanwhile.
    move(CallEvent::Dial);
    // setBusy(true) has just disabled Exit, so both ways of giving up the dial are enabled after
    // it.
    disconnect_->setEnabled(true);
    exit_->setEnabled(true);
    panel_->runner().start(
        [modem, dialable, code, self, abandon = abandon_](LinkSession&) {
            *code = modem->dial(
                dialable,
                [self](ResultCode c) {
                    const CallReaction r = ReactToResult(c);
                    // Final results are left to react() in the done callback; showing them here as
                    // well would report them twice.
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
            const CallReaction reaction = ReactToResult(*code);
            // move() goes before setBusy(false), which reads the new state to choose between Dial
            // and the transfers.
            move(reaction.connected ? CallEvent::Answered : CallEvent::DialEnded);
            setBusy(false);
            if (*code != ResultCode::Connect) disconnect_->setEnabled(false);
            react(reaction);
            emit callSettled();
            // Exit or Escape during the dial could not close the dialog at once, so the wish is
            // carried out here, after the worker has let go of the dial. replaced_ is set first so
            // that reject() lets the close through.
            if (closeAfterDial_) {
                reg_.redoPgm = false;
                replaced_ = true;
                close();
            }
        });
}

// Only sets the flag; the dial job notices it and the done callback in dialNumber does the rest.
// The closing wish is sticky: Disconnect followed by Escape still closes. exchange() returns the
// earlier value, so a second request records its wish and skips the rest.
void ModemDialog::abandonDial(bool closeAfter) {
    closeAfterDial_ = closeAfterDial_ || closeAfter;
    if (abandon_->exchange(true)) return;
    status("Disconnecting line.");
    disconnect_->setEnabled(false);
    exit_->setEnabled(false);
}

// Shows a call result and sets the buttons that move() leaves alone. A result that neither
// connects nor ends the call changes only the texts.
void ModemDialog::react(const CallReaction& r) {
    if (!r.status.empty()) status(qs(r.status));
    if (!r.box.empty()) box(r.boxTitle, r.box);
    if (r.connected) {
        // A loss recorded during an earlier call must not end this one.
        lost_->store(false);
        disconnect_->setEnabled(true);
        dial_->setEnabled(false);
        if (verifyOnConnect_) {
            verifyOnConnect_ = false;
            // Deferred to the next turn of the event loop, so the dial's done callback finishes,
            // callSettled included, before the verify transfer starts.
            QTimer::singleShot(0, this, &ModemDialog::CmVerifyUnit);
        }
    } else if (r.ended) {
        dial_->setEnabled(true);
        serial_->setEnabled(true);
    }
}

// Carrier check between transfers; during one, startTransfer records the loss itself. polling_
// allows one check at a time, so a slow worker does not gather a backlog of ticks.
void ModemDialog::poll() {
    if (call_ != Call::Up || busy() || polling_) return;
    polling_ = true;
    HayesModem* modem = modem_;
    auto lost = lost_;
    panel_->runner().queue([modem, lost](LinkSession&) { lost->store(!modem->poll()); },
                           [this] {
                               polling_ = false;
                               // The state is tested again because the user may have hung up while
                               // the check was queued, and a line going down on purpose is not a
                               // lost line.
                               if (lost_->load() && call_ == Call::Up) lineLost();
                           });
}

void ModemDialog::lineLost() {
    if (replaced_) return;
    // Leaving Up before the message box appears stops poll() from queueing further checks while
    // the box is open.
    move(CallEvent::LineLost);
    const CallReaction r = LineLost();
    status(qs(r.status));
    box(r.boxTitle, r.box);
    reg_.redomodem = true;
    replaceBy();
}

// Runs once: replaced_ turns away a second caller. Set redomodem or redoPgm before calling, since
// the Program command runs from here.
void ModemDialog::replaceBy() {
    if (replaced_) return;
    replaced_ = true;
    timer_.stop();
    // Copied so that the call after close() does not depend on a member of the dialog being
    // closed.
    auto again = programAgain_;
    close();
    if (again) again();
}

// Does one of three things: gives up a dial, hangs up a call, or, with no call, just makes Serial
// Port available again.
void ModemDialog::CmDisconnect() {
    if (call_ == Call::Dialling) {
        abandonDial(false);
        return;
    }
    serial_->setEnabled(true);
    if (call_ != Call::Up && call_ != Call::Lost) return;
    move(CallEvent::HangUp);
    status("Disconnecting line.");
    // The running transfer stops at its next step boundary, and the hang-up queued below then
    // follows it on the worker. queue() is used because start() would refuse while that transfer
    // still counts as busy.
    panel_->runner().cancel();
    setBusy(true);
    disconnect_->setEnabled(false);
    HayesModem* modem = modem_;
    panel_->runner().queue([modem](LinkSession& l) { l.endModemLink([modem] { modem->hangUp(); }); },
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

// During a dial this only asks for the close, which follows once the dial has ended. During a
// transfer it does nothing.
void ModemDialog::CmWinExit() {
    if (call_ == Call::Dialling) {
        abandonDial(true);
        return;
    }
    if (busy()) return;
    reg_.redoPgm = false;
    replaced_ = true;
    close();
}

// Escape and the close box arrive here, and so does close(), which QDialog routes through reject()
// while visible. Hence replaced_ must be set before the dialog closes itself, or the guards below
// would hold it open.
void ModemDialog::reject() {
    if (call_ == Call::Dialling && !replaced_) {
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
    // Tests for Up rather than connected(), which is also true while hanging up, so no transfer
    // gets in behind a hang-up.
    if (busy() || call_ != Call::Up) return;
    HayesModem* modem = modem_;
    auto lost = lost_;
    setBusy(true);
    panel_->runner().start(
        [job = std::move(job), modem, lost](LinkSession& l) {
            TransferResult r = job(l);
            // Recorded on the worker right after the job, so the done callback learns of a drop
            // during the transfer without waiting for the next poll.
            lost->store(modem->lost());
            return r;
        },
        [this, allDifferences](const TransferResult& r) {
            panel_->apply(s_, r, basicAtStart_, allDifferences);
            setBusy(false);
            emit transferFinished();
            // Comes last, so the result is applied and transferFinished is sent before lineLost
            // closes the dialog. lineLost itself returns at once if the dialog has already been
            // replaced.
            if (lost_->load() && (call_ == Call::Up || call_ == Call::Lost)) lineLost();
        });
}

void ModemDialog::CmSendData() {
    startTransfer(TransferPanel::WriteDatabase(s_));
}

void ModemDialog::CmReceiveData() {
    // Noted before the read starts, because apply() is to get the mode as it was then, not as it
    // is when the transfer ends.
    basicAtStart_ = s_.basicMode();
    startTransfer(TransferPanel::ReadDatabase());
}

void ModemDialog::CmSendVoice() {
    startTransfer(TransferPanel::SendVoices());
}

void ModemDialog::CmReceiveVoice() {
    startTransfer(TransferPanel::ReceiveVoices());
}

void ModemDialog::CmVerifyUnit() {
    // The flag opens the list window even when nothing differs, so the user gets an answer either
    // way.
    startTransfer(TransferPanel::VerifyUnit(s_), true);
}

void ModemDialog::CmWriteVocab() {
    if (busy() || !connected()) return;
    if (ConfirmVocabularyWrite(panel_->prompter())) CmSendVocab();
}

void ModemDialog::CmSendVocab() {
    startTransfer(TransferPanel::SendVocabulary(s_));
}

void ModemDialog::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // This path goes straight to CmSendVocab, without the ConfirmVocabularyWrite step of the
    // button. Without a call, or while busy, the click falls through to the base class.
    if (e->button() == Qt::RightButton && IsVocabularyCorner(p.x(), p.y()) && connected() && !busy()) {
        CmSendVocab();
        return;
    }
    QDialog::mouseDoubleClickEvent(e);
}

}  // namespace mt6
