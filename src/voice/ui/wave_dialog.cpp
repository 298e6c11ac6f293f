/*
 * Drives a wave-to-phrase conversion from a modal window without blocking it. The chosen paths,
 * the status and the converting state live in converter_, and refresh() copies them to the widgets
 * after a change. CmConvert() takes a job from the converter and starts a thread, which touches no
 * widget and only posts progress and its result back. finishConvert() takes that result on the
 * window's thread, while stopWorker() cancels and joins instead. Posted calls carry a job number,
 * so those of an abandoned conversion are dropped.
 */
#include "voice/ui/wave_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <system_error>

#include "database/settings.h"
#include "database/ui/qt_prompter.h"
#include "widgets/ui/centred_row.h"
#include "widgets/ui/named.h"

namespace mt6 {

WaveDialog::WaveDialog(Session& session, QWidget* parent, FileChooser* chooser, Prompter* prompter)
    : QDialog(parent), session_(session) {
    // A chooser or prompter passed in stays the caller's and must outlive the window; one made
    // here belongs to the window.
    if (!chooser) {
        ownChooser_ = std::make_unique<QtFileChooser>(this);
        chooser = ownChooser_.get();
    }
    if (!prompter) {
        ownPrompter_ = std::make_unique<QtPrompter>(this);
        prompter = ownPrompter_.get();
    }
    chooser_ = chooser;
    prompter_ = prompter;
    convert_ = [](const std::string& source, const std::string& destination, const ConvertControl& control) {
        return ConvertWaveFile(source, destination, control);
    };

    setObjectName("WaveDialog");
    setWindowTitle("WAVE FILE CONVERTER");

    sourceButton_ = Named(new QPushButton("&Source", this), "701");
    sourceEdit_ = Named(new QLineEdit(this), "501");
    destinationButton_ = Named(new QPushButton("&Destination", this), "702");
    destinationEdit_ = Named(new QLineEdit(this), "502");
    filter_ = Named(new QCheckBox("Filter before resampling", this), "filter");
    filter_->setToolTip(
        "A low-pass filter before resampling, so that nothing above 4 kHz folds back into "
        "the voice band");
    // The stored choice goes to the converter and the box before toggled is connected below, so
    // opening the window does not write the setting back.
    converter_.lowPass = LoadSettings(session_.programDir).waveFilter;
    filter_->setChecked(converter_.lowPass);
    convertButton_ = Named(new QPushButton("&Convert", this), "703");
    statusLine_ = Named(new QLabel(this), "751");
    progress_ = Named(new QProgressBar(this), "progress");
    progress_->setRange(0, 100);
    QSizePolicy keepRoom = progress_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);  // the window does not jump when it shows
    progress_->setSizePolicy(keepRoom);
    progress_->hide();
    exitButton_ = Named(new QPushButton("Exit", this), "1");

    sourceEdit_->setAccessibleName("Source");
    destinationEdit_->setAccessibleName("Destination");
    sourceButton_->setWhatsThis(
        "Chooses the wave file (.wav) to convert and proposes a destination beside it.");
    sourceEdit_->setWhatsThis("The wave file to convert.");
    destinationButton_->setWhatsThis("Chooses the phrase file (.vox) to write.");
    destinationEdit_->setWhatsThis("The phrase file the conversion writes, for the voice message editor.");
    filter_->setWhatsThis(
        "Filters the recording before it is resampled to 8000 samples a second, so that nothing above "
        "4 kHz folds back into the voice band. The choice is kept.");
    convertButton_->setWhatsThis(
        "Converts the source to the unit's voice format and writes the destination. It works once both "
        "are chosen.");
    statusLine_->setWhatsThis("Shows Converting, then Conversion Complete.");
    exitButton_->setWhatsThis("Closes the converter; a conversion still running is cancelled.");
    // The paths are shown, not typed: refresh() sets the texts from the converter and nothing
    // reads them back.
    for (QLineEdit* e : {sourceEdit_, destinationEdit_}) {
        e->setReadOnly(true);
        e->setMinimumWidth(360);
    }
    // Enter must not convert by accident.
    for (QPushButton* b : {sourceButton_, destinationButton_, convertButton_, exitButton_})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(sourceButton_, 0, 0);
    grid->addWidget(sourceEdit_, 0, 1);
    grid->addWidget(destinationButton_, 1, 0);
    grid->addWidget(destinationEdit_, 1, 1);
    grid->addWidget(filter_, 2, 1);
    grid->addWidget(convertButton_, 3, 0);
    grid->addWidget(statusLine_, 3, 1);
    grid->addWidget(progress_, 4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(CentredRow(exitButton_));

    connect(sourceButton_, &QPushButton::clicked, this, &WaveDialog::CmSelectSource);
    connect(destinationButton_, &QPushButton::clicked, this, &WaveDialog::CmSelectDestination);
    connect(filter_, &QCheckBox::toggled, this, [this](bool on) {
        converter_.lowPass = on;
        // Only this key changes; the user's comments and other lines stay as they are.
        SaveSettingsValue(session_.programDir, "WaveConverter", "FilterBeforeResampling",
                          on ? "true" : "false");
    });
    connect(convertButton_, &QPushButton::clicked, this, &WaveDialog::CmConvert);
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::accept);

    // The buttons follow too, so that they are usable again behind a "File Error" box.
    converter_.statusChanged = [this](const std::string&) { refresh(); };
    refresh();
}

// The thread has to be joined before worker_ is destroyed, since destroying a joinable std::thread
// ends the program. The widgets still exist here, so the refresh() inside stopWorker() can use
// them.
WaveDialog::~WaveDialog() {
    stopWorker();
    converter_.statusChanged = nullptr;
}

void WaveDialog::CmSelectSource() {
    converter_.CmSelectSource(*chooser_);
    refresh();
}

void WaveDialog::CmSelectDestination() {
    converter_.CmSelectDestination(*chooser_);
    refresh();
}

// Runs on the window's thread. A worker that is still joinable means its result has not been taken
// yet, so a second start is ignored.
void WaveDialog::CmConvert() {
    if (worker_.joinable()) return;
    auto job = converter_.beginConvert();
    if (!job) return;
    // Cleared before the thread starts, because an earlier stopWorker() leaves it true and the new
    // conversion would see itself cancelled.
    cancel_ = false;
    const int id = ++job_;
    progress_->setValue(0);
    progress_->show();
    refresh();
    // The worker only posts to this window; the window joins it before it goes, and posted
    // calls to a destroyed object are dropped.
    auto work = [this, id, job = *job, convert = convert_] {
        ConvertControl control;
        control.lowPass = job.lowPass;
        // Points into this window, which is valid because the window joins the thread before its
        // members go.
        control.cancel = &cancel_;
        // Called on the worker thread. Widgets may be used only on the window's thread, so the
        // percentage travels there as a queued call.
        control.progress = [this, id](int percent) {
            QMetaObject::invokeMethod(
                this,
                [this, id, percent] {
                    if (id == job_) progress_->setValue(percent);
                },
                Qt::QueuedConnection);
        };
        std::optional<std::string> result = convert(job.source, job.destination, control);
        // Posted after the progress reports, and Qt delivers queued calls to one object in order,
        // so the bar is hidden only after its last update.
        QMetaObject::invokeMethod(
            this, [this, id, result] { finishConvert(id, result); }, Qt::QueuedConnection);
    };
    try {
        worker_ = std::thread(std::move(work));
    } catch (const std::system_error&) {
        work();  // no thread to be had: convert here, the window waits
    }
}

// Joining first leaves worker_ free for the next CmConvert(), and the converter leaves its
// converting state only in endConvert(), after the thread is gone.
void WaveDialog::finishConvert(int job, const std::optional<std::string>& result) {
    if (job != job_) return;
    if (worker_.joinable()) worker_.join();  // it has posted its last call
    progress_->hide();
    converter_.endConvert(result, *prompter_);
    refresh();
    // The button was disabled during the conversion and so could not keep the keyboard focus.
    if (convertButton_->isEnabled()) convertButton_->setFocus();
}

// Blocks until the convert function returns, then gives up its result even if that was already
// posted. For example, conversion 1 is stopped and job_ becomes 2: queued calls with id 1 no
// longer match, and the next conversion gets id 3. Without a running worker it does nothing, so
// done() and the destructor can both call it.
void WaveDialog::stopWorker() {
    if (!worker_.joinable()) return;
    cancel_ = true;
    worker_.join();
    ++job_;  // what it posted no longer counts
    converter_.abandonConvert();
    progress_->hide();
    refresh();
}

void WaveDialog::done(int result) {
    stopWorker();
    QDialog::done(result);
}

// Only reads the converter, so it can run from statusChanged as well as after each command.
// Convert asks convertEnabled() rather than idle, because it also depends on the chosen files.
void WaveDialog::refresh() {
    const bool idle = !converter_.converting();
    sourceEdit_->setText(qs(converter_.source));
    destinationEdit_->setText(qs(converter_.destination));
    statusLine_->setText(qs(converter_.status));
    sourceButton_->setEnabled(idle);
    destinationButton_->setEnabled(idle);
    filter_->setEnabled(idle);
    convertButton_->setEnabled(converter_.convertEnabled());
    exitButton_->setEnabled(idle);
}

}  // namespace mt6
