#pragma once
// The voice message editor ("VOICE MESSAGE EDITOR"), run modally from the File menu: the
// phrase lists of the three tabs, the message and configuration files, and the voice
// transfers, which run on the link's worker thread with the progress dialog while the window
// keeps painting. During a transfer every other control waits.

#include <QPointer>
#include <memory>
#include <vector>

#include "database/session.h"
#include "link/ui/com_dialog.h"
#include "link/ui/link_runner.h"
#include "voice/voice_editor.h"
#include "widgets/ui/editor_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabBar;

namespace mt6 {

class VeditDialog : public EditorDialog {
    Q_OBJECT
public:
    // The seams' clock and channel drive the transfers (empty: the system clock, a serial port).
    VeditDialog(Session& session, const Seams& seams, QWidget* parent = nullptr);
    ~VeditDialog() override;

    VoiceEditor& editor() { return *editor_; }
    bool busy() const { return runner_->busy(); }
    ComDialog* progressDialog() const { return com_; }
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
    void selectionChanged(VoiceTab tab);
    void followPointScroll();
    // Everything shown from the core: lines, labels, the check box, which buttons work.
    void refresh();
    void openProgress();
    void closeProgress();

    Session& s_;
    std::unique_ptr<VoiceEditor> editor_;
    std::unique_ptr<LinkRunner> runner_;
    QPointer<ComDialog> com_;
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
