#pragma once
// The voice message editor ("VOICE MESSAGE EDITOR"), run modally from the File menu: the
// phrase lists of the three tabs, the message and configuration files, and the voice
// transfers, which run on the link's worker thread with the progress dialog while the window
// keeps painting. During a transfer every other control waits.

#include <memory>
#include <string>
#include <vector>

#include "database/session.h"
#include "link/ui/transfer_panel.h"
#include "voice/voice_editor.h"
#include "widgets/ui/editor_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabBar;

namespace mt6 {

// What the window shows beside its lists, taken from the core at every refresh.
struct VeditForm {
    bool idle = true;  // no transfer runs
    bool load = false, clear = false, save = false;
    bool usingNames = false;
    std::string messageLine, loadedLabel, loadedName, savedLabel, savedName, configName;
};

class VeditDialog : public FormDialog<VeditForm> {
    Q_OBJECT
public:
    // The seams' clock and channel drive the transfers (empty: the system clock, a serial port).
    VeditDialog(Session& session, const Seams& seams, QWidget* parent = nullptr);
    ~VeditDialog() override;

    VoiceEditor& editor() { return *editor_; }
    bool busy() const { return panel_->busy(); }
    ComDialog* progressDialog() const { return panel_->progressDialog(); }
    // The list of a tab.
    QListWidget* list(VoiceTab tab) const;

    void TabSelChange(int index);
    void CmReadAll();
    void CmWriteAll();
    void CmReadIndividual();
    void CmWriteIndividual();
    void CmClearIndividual();
    void CmUseNames(bool ticked);
    void CmReadConfiguration();
    void CmWriteConfiguration();
    void CmReadFromQuorvel();
    void CmWriteToQuorvel();
    void CmComPort(int index);

signals:
    // A voice transfer ended and its result reached the editor.
    void transferFinished();

protected:
    CloseResult close(CloseKind kind) override;

private:
    void buildLists(QWidget* area);
    // The port names of mt6.ini as they are now.
    void reloadPorts();
    void startTransfer(std::optional<VoiceEditor::Job> job);
    // A label that shows a text of the form.
    void shown(QLabel* label, std::string VeditForm::*text);
    void selectionChanged(VoiceTab tab);
    void followPointScroll();
    // Everything shown from the core: lines, labels, the check box, which buttons work.
    void refresh();

    Session& s_;
    std::unique_ptr<VoiceEditor> editor_;
    std::unique_ptr<TransferPanel> panel_;
    bool filling_ = false;

    QTabBar* tabs_;
    QListWidget* lists_[3] = {};
    std::vector<QLabel*> pointNumbers_;
    QCheckBox* useNames_;
    QPushButton *load_, *clear_, *save_;
    QLabel* messageLine_;
    QPushButton *readUnit_, *writeUnit_;
    QComboBox* port_;
    QLabel *loadedLabel_, *loadedName_, *savedLabel_, *savedName_, *configName_;
    QPushButton *loadMsg_, *saveMsg_, *loadConfig_, *saveConfig_;
    QPushButton* exit_;
};

}  // namespace mt6
