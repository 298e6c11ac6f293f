#pragma once
// The programming dialog ("PROGRAMMING"): database, voice and vocabulary transfers over the
// serial port selected here. Transfers run on a worker thread; the dialog's buttons stay
// disabled until one ends, and its progress shows in a ComDialog.

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

#include "database/session.h"
#include "link/ui/transfer_panel.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace mt6 {

// What tests replace in a PgmDialog: those of every transfer window, and the beep (empty: the
// system beep).
struct PgmSeams : Seams {
    std::function<void()> beep;
};

class PgmDialog : public QDialog {
    Q_OBJECT
public:
    using OpenWindow = mt6::OpenWindow;

    // openGeneral and openSummary show the General editor and the summary window modally for
    // the questions before a database write.
    PgmDialog(Session& s, QWidget* parent = nullptr, OpenWindow openGeneral = {}, OpenWindow openSummary = {},
              PgmSeams seams = {});
    ~PgmDialog() override;

    // Set when the user chose the modem instead; the Program command then opens the modem
    // dialog.
    bool redoPgm() const { return redoPgm_; }
    bool busy() const { return panel_->busy(); }
    bool beeping() const { return beepTimer_.isActive(); }
    ComDialog* progressDialog() const { return panel_->progressDialog(); }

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
    // applyResult: into the session (all but Verify Unit, which only lists).
    void startTransfer(LinkRunner::Job job, bool applyResult = true);
    // [Ports] of mt6.ini again, so that an edit needs no restart.
    void reloadPorts();
    void setBusy(bool busy);

    Session& s_;
    OpenWindow openGeneral_, openSummary_;
    std::function<void()> beep_;
    std::unique_ptr<TransferPanel> panel_;
    QTimer beepTimer_;
    bool redoPgm_ = false;
    bool basicAtStart_ = false;

    TransferBoxes unit_;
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
