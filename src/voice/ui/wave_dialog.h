#pragma once
// The wave file converter window ("WAVE FILE CONVERTER"), run modally from the File menu.

#include <QDialog>
#include <memory>

#include "database/prompter.h"
#include "database/session.h"
#include "voice/wave_converter.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace mt6 {

class WaveDialog : public QDialog {
    Q_OBJECT
public:
    // Without a chooser or prompter the dialog uses file dialogs and message boxes.
    WaveDialog(Session& session, QWidget* parent = nullptr, FileChooser* chooser = nullptr,
               Prompter* prompter = nullptr);
    ~WaveDialog() override;

    const WaveConverter& converter() const { return converter_; }

private:
    void CmSelectSource();
    void CmSelectDestination();
    void CmConvert();
    void refresh();

    [[maybe_unused]] Session& session_;
    WaveConverter converter_;
    std::unique_ptr<FileChooser> ownChooser_;
    std::unique_ptr<Prompter> ownPrompter_;
    FileChooser* chooser_;
    Prompter* prompter_;

    QLineEdit* sourceEdit_;
    QLineEdit* destinationEdit_;
    QPushButton* convertButton_;
    QLabel* statusLine_;
};

}  // namespace mt6
