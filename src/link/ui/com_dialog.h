#pragma once
// The progress dialog of a transfer ("  DATA TRANSFER PROGRESS"): an activity line and a
// status line. Modeless; its close box asks the transfer to stop.

#include <QDialog>

class QLabel;

namespace mt6 {

class ComDialog : public QDialog {
    Q_OBJECT
public:
    explicit ComDialog(QWidget* parent = nullptr);

    void setActivity(const QString& text);
    void setStatus(const QString& text);
    QString activity() const;

signals:
    void cancelRequested();

protected:
    void reject() override;

private:
    QLabel* activity_;
    QLabel* status_;
};

}  // namespace mt6
