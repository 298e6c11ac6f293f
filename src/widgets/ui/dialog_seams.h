#pragma once
// The prompter and file chooser a window was handed, else message boxes and file dialogs of
// its own.

#include <memory>

#include "database/prompter.h"
#include "database/ui/qt_prompter.h"

class QWidget;

namespace mt6 {

class DialogSeams {
public:
    DialogSeams(Prompter* prompter, FileChooser* files, QWidget* owner)
        : ownPrompter_(prompter ? nullptr : std::make_unique<QtPrompter>(owner)),
          ownFiles_(files ? nullptr : std::make_unique<QtFileChooser>(owner)),
          prompter_(prompter ? prompter : ownPrompter_.get()),
          files_(files ? files : ownFiles_.get()) {}

    Prompter& prompter() const { return *prompter_; }
    FileChooser& files() const { return *files_; }

private:
    std::unique_ptr<Prompter> ownPrompter_;
    std::unique_ptr<FileChooser> ownFiles_;
    Prompter* prompter_;
    FileChooser* files_;
};

}  // namespace mt6
