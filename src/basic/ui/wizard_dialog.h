#pragma once
// "BASIC SETUP WIZARD" (dialog 36) over its core: one question at a time with its one answer
// control, "&Exit", "&Back" and "&Next".

#include <QDialog>
#include <functional>
#include <memory>

#include "basic/basic_mode.h"
#include "basic/wizard_core.h"
#include "widgets/ui/editor_host.h"
#include "widgets/ui/seams.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mt6 {

class WizardDialog : public QDialog {
    Q_OBJECT
public:
    WizardDialog(Session& s, const Seams& seams, bool skipPhoneNumbers, QWidget* parent);
    ~WizardDialog() override;

    WizardCore& core() { return core_; }

    void Forward();
    void Backward();
    void Yes();
    void CmWinCancel() { reject(); }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void UpdateControls();

    WizardCore core_;
    std::unique_ptr<Prompter> ownPrompter_;
    Prompter* prompter_ = nullptr;
    QLabel* top_ = nullptr;
    QLabel* question_ = nullptr;
    QComboBox* wide_ = nullptr;
    QComboBox* narrow_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QPushButton* yes_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    bool closing_ = false;
};

// The wizard as the Basic commands and Clear Data run it: modally on the host's session.
// `runDialog` runs the dialog (empty: exec()); tests drive it there.
WizardHook BasicWizard(EditorHost& host, std::function<void(QDialog&)> runDialog = {});

}  // namespace mt6
