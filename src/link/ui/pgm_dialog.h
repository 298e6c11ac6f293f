#pragma once
// The programming dialog ("PROGRAMMING"): database, voice and vocabulary transfers over the
// serial port selected here. Transfers run on a worker thread; the dialog's buttons stay
// disabled until one ends, and its progress shows in a ComDialog.

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "database/prompter.h"
#include "database/session.h"
#include "link/ui/com_dialog.h"
#include "link/ui/link_runner.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace mt6 {

// What tests replace in a PgmDialog; empty members mean message boxes, file dialogs, the
// serial port, the system clock and the system beep.
struct PgmSeams {
    Prompter* prompter = nullptr;
    FileChooser* files = nullptr;
    LinkRunner::ChannelFactory channel;
    std::shared_ptr<Clock> clock;
    std::function<void()> beep;
};

class PgmDialog : public QDialog {
    Q_OBJECT
public:
    using OpenWindow = std::function<void(QWidget* parent)>;
    using Seams = PgmSeams;

    // openGeneral and openSummary show the General editor and the summary window modally for
    // the questions before a database write.
    PgmDialog(Session& s, QWidget* parent = nullptr, OpenWindow openGeneral = {}, OpenWindow openSummary = {},
              Seams seams = {});
    ~PgmDialog() override;

    // Set when the user chose the modem instead; the Program command then opens the modem
    // dialog.
    bool redoPgm() const { return redoPgm_; }
    bool busy() const { return runner_->busy(); }
    bool beeping() const { return beepTimer_.isActive(); }
    ComDialog* progressDialog() const { return com_; }

    void CmSendData();
    void CmReceiveData();
    // Reads the unit's database and lists where it differs from the open one.
    void CmVerifyUnit();
    void CmSendVoice();
    void CmReceiveVoice();
    void CmWriteVocab();
    void CmSendVocab();
    void CmComPort(int index);
    void CmModem();
    void CmWinExit();
    void CmWinCancel();
    // The port settings, from the button beside the port box.
    void CmPortSettings();

signals:
    // A transfer ended and its result is applied to the session.
    void transferFinished();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void accept() override;

private:
    void startTransfer(LinkRunner::Job job);
    // [Ports] of mt6.ini again, so that an edit needs no restart.
    void reloadPorts();
    void setBusy(bool busy);
    void openProgress();
    void closeProgress();

    Session& s_;
    OpenWindow openGeneral_, openSummary_;
    std::unique_ptr<Prompter> ownPrompter_;
    std::unique_ptr<FileChooser> ownFiles_;
    Prompter* prompter_;
    std::function<void()> beep_;
    std::unique_ptr<LinkRunner> runner_;
    QPointer<ComDialog> com_;
    QTimer beepTimer_;
    bool redoPgm_ = false;
    bool basicAtStart_ = false;

    QPushButton* readVoices_;
    QPushButton* writeVoices_;
    QPushButton* readData_;
    QPushButton* writeData_;
    QPushButton* modem_;
    QPushButton* vocab_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QComboBox* port_;
    QLabel* device_;  // the device the selected COM n opens
    QPushButton* portSettings_;
    QLabel* line_;
    QLabel* product_;
};

}  // namespace mt6
