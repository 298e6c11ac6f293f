/*
 * Runs the transfers of the window that owns the panel and shows their progress over it. The
 * static functions build jobs as closures; start hands one to the LinkRunner, whose signals open,
 * feed, hide and close the dialog held in com_, while the dialog's cancel goes back to the runner.
 * Once a transfer is done, apply puts its result into the session and may open the list of
 * differences.
 */
#include "link/ui/transfer_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "database/ui/qt_prompter.h"
#include "link/ui/unit_diff_window.h"
#include "link/unit_check.h"
#include "widgets/ui/named.h"

namespace mt6 {

QPushButton* TransferButton(const char* label, const char* id, QWidget* parent) {
    auto* b = Named(new QPushButton(label, parent), id);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter could then press
    // it and start a transfer.
    b->setAutoDefault(false);
    return b;
}

QLabel* TransferLine(const char* id, QWidget* parent) {
    auto* l = Named(new QLabel(parent), id);
    l->setTextFormat(Qt::PlainText);
    l->setMinimumHeight(20);
    return l;
}

// A group box framing a read and a write button, one above the other.
static QGroupBox* ReadWriteBox(const char* title, QWidget* parent, const char* read, const char* readId,
                               const char* write, const char* writeId, QPushButton*& readButton,
                               QPushButton*& writeButton) {
    auto* box = new QGroupBox(title, parent);
    readButton = TransferButton(read, readId, box);
    writeButton = TransferButton(write, writeId, box);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(readButton);
    layout->addWidget(writeButton);
    return box;
}

TransferBoxes MakeTransferBoxes(QWidget* parent, const char* writeVoicesLabel) {
    TransferBoxes b{};
    b.voices = ReadWriteBox("Voices", parent, "Read &From Mt6", "717", writeVoicesLabel, "713", b.readVoices,
                            b.writeVoices);
    b.config = ReadWriteBox("Configuration", parent, "&Read from Mt6", "720", "&Write to Mt6", "706",
                            b.readData, b.writeData);
    return b;
}

TransferPanel::TransferPanel(QWidget* owner, const Seams& seams, LinkOptions options)
    : QObject(owner), owner_(owner) {
    // Our own prompter or file chooser is made only for an empty seam. Both are declared before
    // runner_, so they outlive the runner that is given them.
    if (!seams.prompter) ownPrompter_ = std::make_unique<QtPrompter>(owner);
    if (!seams.files) ownFiles_ = std::make_unique<QtFileChooser>(owner);
    prompter_ = seams.prompter ? seams.prompter : ownPrompter_.get();
    FileChooser* files = seams.files ? seams.files : ownFiles_.get();
    runner_ =
        std::make_unique<LinkRunner>(*prompter_, *files, std::move(options), seams.channel, seams.clock);

    connect(runner_.get(), &LinkRunner::progressOpened, this, &TransferPanel::openProgress);
    connect(runner_.get(), &LinkRunner::progressClosed, this, &TransferPanel::closeProgress);
    connect(runner_.get(), &LinkRunner::progressHidden, this, [this] {
        if (com_) com_->hide();
    });
    connect(runner_.get(), &LinkRunner::activityChanged, this, [this](const QString& t) {
        if (com_) com_->setActivity(t);
    });
    connect(runner_.get(), &LinkRunner::statusChanged, this, [this](const QString& t) {
        if (com_) com_->setStatus(t);
    });
}

TransferPanel::~TransferPanel() {
    // The runner goes first, while com_ and the slots its signals reach still exist; left to
    // member order, com_ would be destroyed before it. If the owner has already deleted the
    // dialog, the QPointer is null.
    runner_.reset();
    delete com_;
}

void TransferPanel::openProgress() {
    if (!com_) {
        com_ = new ComDialog(owner_);
        connect(com_, &ComDialog::cancelRequested, runner_.get(), &LinkRunner::cancel);
    }
    com_->show();
    com_->raise();
}

void TransferPanel::closeProgress() {
    // Deletion is deferred because the dialog may still be handling an event of its own. Clearing
    // com_ at once makes the next openProgress build a new dialog.
    if (com_) com_->deleteLater();
    com_ = nullptr;
}

void TransferPanel::reopen(const std::string& device) {
    runner_->closePort();
    runner_->setDevice(device);
}

bool TransferPanel::start(const std::string& device, LinkRunner::Job job, LinkRunner::Done done) {
    // Tested before setDevice, so a refused start leaves the running transfer's device alone.
    if (busy()) return false;
    runner_->setDevice(device);
    return runner_->start(std::move(job), std::move(done));
}

WriteCheck TransferPanel::checkBeforeWrite(const Session& s, const OpenWindow& general,
                                           const OpenWindow& summary) {
    auto over = [this](const OpenWindow& open) {
        // The closure refers to the caller's OpenWindow instead of copying it, so it is good only
        // until checkBeforeWrite returns.
        return [this, &open] {
            if (open) open(owner_);
        };
    };
    return CheckWarnings(s, *prompter_, over(general), over(summary));
}

void TransferPanel::apply(Session& s, const TransferResult& r, bool basicAtStart, bool allDifferences) {
    ApplyTransferResult(s, r, basicAtStart);
    // Unset differences mean there is no comparison to show, and no window opens even with
    // allDifferences; a set but empty list means no field differed.
    if (r.unitDifferences && (allDifferences || !r.unitDifferences->empty()))
        ShowUnitDifferences(owner_, *r.unitDifferences, kUnitDidNotKeep);
}

LinkRunner::Job TransferPanel::WriteDatabase(const Session& s) {
    // The guards are worked out here, so the backup's name carries the time the job was made, not
    // the time it runs.
    return [db = s.db, digit = s.settings.transferDigit, guards = WriteGuardsFor(s, std::time(nullptr))](
               LinkSession& l) { return GuardedWrite(l, db, digit, guards); };
}

LinkRunner::Job TransferPanel::ReadDatabase() {
    return [](LinkSession& l) { return l.receiveDatabase(); };
}

LinkRunner::Job TransferPanel::VerifyUnit(const Session& s) {
    return [db = s.db](LinkSession& l) { return CompareWithUnit(l, db); };
}

LinkRunner::Job TransferPanel::SendVoices() {
    return [](LinkSession& l) { return l.sendVoices(); };
}

LinkRunner::Job TransferPanel::ReceiveVoices() {
    std::error_code ec;
    // Taken when the job is made, so a later change of folder does not redirect the files; a
    // failure gives an empty path, not an exception.
    auto here = std::filesystem::current_path(ec);
    return [here](LinkSession& l) { return l.receiveVoices(here); };
}

LinkRunner::Job TransferPanel::SendVocabulary(const Session& s) {
    return [dir = s.programDir](LinkSession& l) { return l.sendVocabulary(dir); };
}

}  // namespace mt6
