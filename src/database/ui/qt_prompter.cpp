#include "database/ui/qt_prompter.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace mt6 {

// A box belongs over the window the user is working in (a dialog, an editor window), not over
// the window that happens to own the prompter.
static QWidget* ownerFor(QWidget* fallback) {
    // The modal widget comes first because it blocks input to the windows beneath it. The fallback
    // comes from a QPointer, so it is null once that window is destroyed, and the box then has no
    // parent.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return fallback;
}

// Each answer and the box button that gives it, read both ways; a box closed otherwise is Cancel.
static constexpr std::pair<Answer, QMessageBox::StandardButton> kAnswerButtons[] = {
    {Answer::Ok, QMessageBox::Ok},       {Answer::Yes, QMessageBox::Yes},       {Answer::No, QMessageBox::No},
    {Answer::Retry, QMessageBox::Retry}, {Answer::Cancel, QMessageBox::Cancel},
};

Answer QtPrompter::ask(std::string_view title, std::string_view text, Buttons buttons, Icon icon) {
    QMessageBox box(ownerFor(parent_));
    box.setWindowTitle(qs(title));
    box.setText(qs(text));
    switch (icon) {
    case Icon::Stop: box.setIcon(QMessageBox::Critical); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
    case Buttons::YesNoCancelDefaultCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Buttons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    const Answer byDefault = DefaultAnswer(buttons);
    for (const auto& [answer, button] : kAnswerButtons)
        if (answer == byDefault) box.setDefaultButton(button);
    if (buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo) {
        // Without a Cancel button Escape would answer No; a hidden one makes closing back out.
        box.addButton(QMessageBox::Cancel)->hide();
        box.setEscapeButton(QMessageBox::Cancel);
    }
    const int pressed = box.exec();
    for (const auto& [answer, button] : kAnswerButtons)
        if (button == pressed) return answer;
    return Answer::Cancel;
}

Answer QtPrompter::warningDialog(std::string_view subject) {
    QDialog dlg(ownerFor(parent_));
    dlg.setWindowTitle("WARNING");
    dlg.setObjectName("WarningDialog");
    auto* v = new QVBoxLayout(&dlg);
    auto* l1 = new QLabel(qs("All changes made to " + std::string(subject) + " will be lost."), &dlg);
    auto* l2 = new QLabel("Proceed?", &dlg);
    l1->setAlignment(Qt::AlignCenter);
    l2->setAlignment(Qt::AlignCenter);
    v->addWidget(l1);
    v->addWidget(l2);
    auto* h = new QHBoxLayout;
    auto* yes = new QPushButton("&Yes", &dlg);
    auto* no = new QPushButton("&No", &dlg);
    yes->setObjectName("720");
    no->setObjectName("706");
    h->addStretch();
    h->addWidget(yes);
    h->addWidget(no);
    h->addStretch();
    v->addLayout(h);
    Answer a = Answer::Cancel;
    QObject::connect(yes, &QPushButton::clicked, &dlg, [&] { a = Answer::Yes; dlg.accept(); });
    QObject::connect(no, &QPushButton::clicked, &dlg, [&] { a = Answer::No; dlg.accept(); });
    // Enter keeps the changes: No is the default and has the focus, since a focused button
    // would take Enter for itself.
    no->setDefault(true);
    no->setFocus();
    dlg.exec();
    return a;
}

// Splits at '|' into pairs of description and pattern; the empty piece after a closing '|' is
// skipped. "Sound|*.wav;*.mp3|" becomes "Sound (*.wav *.mp3)".
QString QtFilter(const std::string& classic) {
    QStringList parts = qs(classic).split('|', Qt::SkipEmptyParts);
    QStringList out;
    // The bound drops a last description that has no pattern.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        QString pattern = parts[i + 1];
        // Qt separates patterns with spaces, where the input uses ';'.
        pattern.replace(';', ' ');
        // Qt reads the patterns from the parentheses, so a description that already has them is
        // used alone.
        out << (desc.contains('(') ? desc : desc + " (" + pattern + ")");
    }
    return out.join(";;");
}

static void setUp(QFileDialog& dlg, const FileDialogSpec& spec) {
    dlg.setWindowTitle(qs(spec.title));
    dlg.setNameFilter(QtFilter(spec.filter));
    if (!spec.defaultExt.empty()) dlg.setDefaultSuffix(qs(spec.defaultExt));
    if (!spec.initialName.empty()) dlg.selectFile(qs(spec.initialName));
    // Qt asks before overwriting by default, so just the opt-out needs setting.
    if (!spec.promptOverwrite) dlg.setOption(QFileDialog::DontConfirmOverwrite);
}

static std::optional<std::string> choose(QWidget* parent, const FileDialogSpec& spec,
                                         QFileDialog::AcceptMode accept, QFileDialog::FileMode mode) {
    QFileDialog dlg(parent);
    setUp(dlg, spec);
    dlg.setAcceptMode(accept);
    dlg.setFileMode(mode);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first().toStdString();
}

std::optional<std::string> QtFileChooser::openFile(const FileDialogSpec& spec) {
    return choose(parent_, spec, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

std::optional<std::string> QtFileChooser::saveFile(const FileDialogSpec& spec) {
    return choose(parent_, spec, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

}  // namespace mt6
