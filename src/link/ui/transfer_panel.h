#pragma once
// What the programming dialog, the modem dialog and the voice editor share about a transfer:
// the worker with its port, the progress dialog over the window, the questions and file
// dialogs, the transfers themselves and what happens with their result. Each window adds only
// what is its own (the serial port box, the call, the phrase files).

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "database/prompter.h"
#include "database/session.h"
#include "link/pgm_commands.h"
#include "link/ui/com_dialog.h"
#include "link/ui/link_runner.h"
#include "widgets/ui/seams.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace mt6 {

// A modal window the transfer window opens over itself (the General editor, the summary).
using OpenWindow = std::function<void(QWidget* parent)>;

// A push button that is never the default, named by its control id.
QPushButton* TransferButton(const char* label, const char* id, QWidget* parent);

// One line of text named `id`, plain text, never shorter than a line.
QLabel* TransferLine(const char* id, QWidget* parent);

// The "Voices" and "Configuration" frames, each a read button above a write button.
struct TransferBoxes {
    QGroupBox* voices;
    QGroupBox* config;
    QPushButton* readVoices;
    QPushButton* writeVoices;
    QPushButton* readData;
    QPushButton* writeData;
};
TransferBoxes MakeTransferBoxes(QWidget* parent, const char* writeVoicesLabel);

class TransferPanel : public QObject {
    Q_OBJECT
public:
    // Empty seams mean message boxes and file dialogs over `owner`, the system clock and a
    // serial port.
    TransferPanel(QWidget* owner, const Seams& seams, LinkOptions options);
    // A transfer still running is cancelled; the port closes on its own thread.
    ~TransferPanel() override;

    Prompter& prompter() { return *prompter_; }
    LinkRunner& runner() { return *runner_; }
    bool busy() const { return runner_->busy(); }
    ComDialog* progressDialog() const { return com_; }

    // The next transfer opens `device` afresh.
    void reopen(const std::string& device);
    // Starts `job` on `device`; false while a transfer runs.
    bool start(const std::string& device, LinkRunner::Job job, LinkRunner::Done done);

    // The questions before a database write, with the General editor and the summary over
    // the window.
    WriteCheck checkBeforeWrite(const Session& s, const OpenWindow& general, const OpenWindow& summary);
    // A transfer's result into the session; the list of what the unit holds otherwise opens
    // when there is something in it, or whenever `allDifferences` is set.
    void apply(Session& s, const TransferResult& r, bool basicAtStart, bool allDifferences = false);

    // The transfers of the three windows. The jobs take their own copies of what they send.
    static LinkRunner::Job WriteDatabase(const Session& s);
    static LinkRunner::Job ReadDatabase();
    static LinkRunner::Job VerifyUnit(const Session& s);
    static LinkRunner::Job SendVoices();
    // Into the current folder.
    static LinkRunner::Job ReceiveVoices();
    static LinkRunner::Job SendVocabulary(const Session& s);

private:
    void openProgress();
    void closeProgress();

    QWidget* owner_;
    std::unique_ptr<Prompter> ownPrompter_;
    std::unique_ptr<FileChooser> ownFiles_;
    Prompter* prompter_;
    std::unique_ptr<LinkRunner> runner_;
    QPointer<ComDialog> com_;
};

}  // namespace mt6
