#pragma once
// The Prompter and FileChooser of the program: message boxes and file dialogs.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "database/prompter.h"

namespace mt6 {

class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    Answer ask(std::string_view title, std::string_view text, Buttons buttons, Icon icon) override;
    Answer warningDialog(std::string_view subject) override;

private:
    QPointer<QWidget> parent_;
};

class QtFileChooser : public FileChooser {
public:
    explicit QtFileChooser(QWidget* parent = nullptr) : parent_(parent) {}
    std::optional<std::string> openFile(const FileDialogSpec& spec) override;
    std::optional<std::string> saveFile(const FileDialogSpec& spec) override;

private:
    QPointer<QWidget> parent_;
};

// "Data files (*.dat)|*.dat|All (*.*)|*.*|" -> "Data files (*.dat);;All (*.*)"
QString QtFilter(const std::string& classicFilter);

inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace mt6
