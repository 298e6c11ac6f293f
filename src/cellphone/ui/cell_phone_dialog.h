#pragma once
// The cellular module dialog ("CELLPHONE PROGRAMMING"), run modally from Program > Cellphone.
// Its core, CellPhone, decides everything; this window copies the form to its controls and
// runs the core's steps on a 1000 ms timer.

#include <QDialog>
#include <memory>

#include "cellphone/cell_phone.h"
#include "database/prompter.h"
#include "database/session.h"
#include "link/clock.h"
#include "link/ui/serial_channel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace mt6 {

class CellPhoneDialog : public QDialog {
    Q_OBJECT
public:
    // Without a prompter the dialog shows message boxes.
    explicit CellPhoneDialog(Session& session, QWidget* parent = nullptr, Prompter* prompter = nullptr);
    ~CellPhoneDialog() override;

    CellPhone& core() { return *core_; }
    // The steps run once a second; tests may run them faster.
    void setTickInterval(int ms);

public slots:
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void EvTimer();
    void CmComPort();
    void refresh();

    std::unique_ptr<Prompter> ownPrompter_;
    SystemClock clock_;
    SerialChannel channel_;
    std::unique_ptr<CellPhone> core_;

    QLabel* model_;
    QLabel* version_;
    QLabel* sid_;
    QLabel* bandClass_;
    QLabel* band_;
    QLabel* esn_;
    QLabel* protocol_;
    QLineEdit* mdn_;
    QLineEdit* min_;
    QCheckBox* same_;
    QProgressBar* rssi_;
    QLabel* reading_;
    QLabel* status_;
    QComboBox* port_;
    QCheckBox* poll_;
    QPushButton* read_;
    QPushButton* write_;
    QPushButton* exit_;
    QTimer* timer_;
};

}  // namespace mt6
