#pragma once
// The modem programming dialog ("PROGRAMMING", modeless) and its phone number dialog ("Phone
// Number"). The dialog dials the unit through a Hayes modem, runs the five transfers over the
// call and ends it. The modem, the call and the transfers all live on the link's worker
// thread, one task after another; this dialog only posts tasks and shows what they report.

#include <QDialog>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "database/availability.h"
#include "database/prompter.h"
#include "database/session.h"
#include "link/modem.h"
#include "link/ui/modem_settings.h"
#include "link/ui/transfer_panel.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace mt6 {

// The number parts the program keeps between calls while it runs: the country code and the
// number (the area code always comes from the location).
struct RememberedNumber {
    std::string country, number;
};

class ModemConfigureDialog : public QDialog {
    Q_OBJECT
public:
    // A number that cannot be dialled is refused through `prompter` (message boxes when null).
    ModemConfigureDialog(RememberedNumber& remembered, const Location& location, QWidget* parent = nullptr,
                         Prompter* prompter = nullptr);

    // After OK: "+" country "(" area ")" number, letters made digits.
    const std::string& address() const { return address_; }

    void accept() override;

private:
    RememberedNumber& remembered_;
    std::unique_ptr<Prompter> ownPrompter_;
    Prompter* prompter_;
    std::string address_;
    QLineEdit* country_;
    QLineEdit* area_;
    QLineEdit* number_;
};

// What tests replace in a ModemDialog: those of every transfer window (the channel is the
// modem's port), and the questions of a call.
struct ModemSeams : Seams {
    // The phone number dialog; empty: a ModemConfigureDialog. Returns the canonical address.
    std::function<std::optional<std::string>(QWidget* parent)> askNumber;
    // The settings; empty: read from mt6.ini in the program directory.
    std::function<ModemSettings()> settings;
};

class ModemDialog : public QDialog {
    Q_OBJECT
public:
    using OpenWindow = mt6::OpenWindow;

    // The call, as the buttons follow it. Lost: the line went while up; the dialog hands over.
    enum class Call { None, Dialling, Up, HangingUp, Lost };

    // programAgain asks the main window for its Program command (after redomodem or redoPgm
    // was set).
    ModemDialog(Session& s, WindowRegistry& registry, QWidget* parent, OpenWindow openGeneral,
                OpenWindow openSummary, std::function<void()> programAgain, ModemSeams seams = {});
    ~ModemDialog() override;

    bool busy() const { return panel_->busy(); }
    Call call() const { return call_; }
    bool connected() const { return call_ == Call::Up || call_ == Call::HangingUp; }
    ComDialog* progressDialog() const { return panel_->progressDialog(); }
    static RememberedNumber& remembered();

    void CmDial();
    void CmDisconnect();
    void CmSerialPort();
    void CmSendData();
    void CmReceiveData();
    void CmSendVoice();
    void CmReceiveVoice();
    void CmWriteVocab();
    // Verify Unit over the call: reads the unit and lists where it differs from the database.
    void CmVerifyUnit();
    // The next call that connects runs CmVerifyUnit (Verify Unit chose the modem).
    void verifyWhenConnected() { verifyOnConnect_ = true; }
    void CmSendVocab();
    void CmWinExit();

signals:
    void transferFinished();
    // A dial attempt ended (connected or not).
    void callSettled();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void reject() override;

private:
    // What moves the call on.
    enum class CallEvent { Dial, Answered, DialEnded, LineLost, HangUp };
    // The call after `event` in `from`; an event that does not apply leaves it.
    static Call Next(Call from, CallEvent event);

    void status(const QString& text);
    void box(const std::string& title, const std::string& text);
    void dialNumber();
    // Gives up the dial in progress; closeAfter closes the dialog once the line is down.
    void abandonDial(bool closeAfter);
    void react(const CallReaction& r);
    void lineLost();
    // Closes this dialog and has the main window run its Program command.
    void replaceBy();
    // allDifferences: the list window opens even when the unit holds the same.
    void startTransfer(LinkRunner::Job job, bool allDifferences = false);
    void setBusy(bool busy);
    // The one place the call changes; the transfer buttons work only while it is up.
    void move(CallEvent event);
    void poll();

    Session& s_;
    WindowRegistry& reg_;
    OpenWindow openGeneral_, openSummary_;
    std::function<void()> programAgain_;
    ModemSeams seams_;
    HayesModem* modem_ = nullptr;  // lives on the worker, used only by its tasks
    std::unique_ptr<TransferPanel> panel_;
    QTimer timer_;
    ModemSettings settings_;
    std::shared_ptr<std::atomic<bool>> lost_ = std::make_shared<std::atomic<bool>>(false);
    // The dial in progress is given up once this is set; a new flag for every dial.
    std::shared_ptr<std::atomic<bool>> abandon_;
    Call call_ = Call::None;
    // Wishes that wait for the call: close once the dial gives up, verify once it is up.
    bool closeAfterDial_ = false;
    bool verifyOnConnect_ = false;
    bool polling_ = false;   // a carrier check is on the worker
    bool replaced_ = false;  // the dialog is closing or has handed over to the next one
    bool basicAtStart_ = false;

    TransferBoxes unit_;
    QPushButton* vocab_;
    QPushButton* dial_;
    QPushButton* disconnect_;
    QPushButton* configure_;
    QPushButton* serial_;
    QPushButton* exit_;
    QLabel* line_;
    QLabel* product_;
};

}  // namespace mt6
