#pragma once
// The wave file converter window ("WAVE FILE CONVERTER"), run modally from the File menu. A
// conversion runs on a worker thread, so the window keeps answering while a long recording
// is read; its buttons wait for the result.

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "database/prompter.h"
#include "database/session.h"
#include "voice/wave_convert.h"
#include "voice/wave_converter.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace mt6 {

class WaveDialog : public QDialog {
    Q_OBJECT
public:
    // What converts, on the worker thread: ConvertWaveFile unless a test puts its own.
    using ConvertFunction = std::function<std::optional<std::string>(
        const std::string& source, const std::string& destination, const ConvertControl& control)>;

    // Without a chooser or prompter the dialog uses file dialogs and message boxes.
    WaveDialog(Session& session, QWidget* parent = nullptr, FileChooser* chooser = nullptr,
               Prompter* prompter = nullptr);
    ~WaveDialog() override;

    void setConvertFunction(ConvertFunction convert) { convert_ = std::move(convert); }

public slots:
    // Every way out (Exit, Escape, the close box) comes here: a conversion still running is
    // cancelled and waited for, so nothing is left half done behind a closed window.
    void done(int result) override;

private:
    void CmSelectSource();
    void CmSelectDestination();
    void CmConvert();
    void finishConvert(int job, const std::optional<std::string>& result);
    void stopWorker();
    void refresh();

    Session& session_;
    WaveConverter converter_;
    std::unique_ptr<FileChooser> ownChooser_;
    std::unique_ptr<Prompter> ownPrompter_;
    FileChooser* chooser_;
    Prompter* prompter_;
    ConvertFunction convert_;

    std::thread worker_;
    std::atomic<bool> cancel_{false};
    int job_ = 0;  // the conversion whose reports count; older ones' are dropped

    QPushButton* sourceButton_;
    QLineEdit* sourceEdit_;
    QPushButton* destinationButton_;
    QLineEdit* destinationEdit_;
    QCheckBox* filter_;
    QPushButton* convertButton_;
    QLabel* statusLine_;
    QProgressBar* progress_;
    QPushButton* exitButton_;
};

}  // namespace mt6
