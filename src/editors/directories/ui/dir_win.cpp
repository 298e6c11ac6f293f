/*
 * Shows one directory's lines in a list window and passes menu, popup, mouse and key input to a
 * DirEditor, which holds the lines and the selection. Changes are made in the editor first, and
 * refresh() then rebuilds the list from it. Commands that need a dialog go through runEditor(),
 * whose editing_ flag shuts out the other line commands meanwhile. The constructor leaves the list
 * empty, so openWindow() has to follow it. runModal() wraps the same window in a local event loop.
 */
#include "editors/directories/ui/dir_win.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

#include "database/command_ids.h"
#include "editors/directories/ui/dir_dialog.h"
#include "widgets/ui/run_dialog.h"
#include "widgets/ui/text_list_widget.h"

namespace mt6 {

DirWin::DirWin(EditorHost& host, int directory)
    : EditorWindow(host, WindowKind::Directory, directory), editor_(directory) {
    setObjectName(QStringLiteral("DirWin%1").arg(QChar('A' + directory)));
    setWindowTitle(QString::fromStdString(editor_.title()));

    addExitAndCancel();
    addCommand("&Edit Line", [this] { EditLine(); });
    addCommand("&Insert Line", [this] { InsertLine(); });
    addCommand("&Delete Line", [this] { DeleteLine(); });
    copy_ = addCommand("C&opy Line", [this] { CopyLine(); });
    paste_ = addCommand("&Paste Line", [this] { PasteLine(); });

    list_ = new TextListWidget(this);
    list_->setObjectName("list");
    setCentralWidget(list_);
    QPalette pal = list_->palette();
    // All three groups get the same colours, so the list keeps its look when the window loses
    // focus and while runEditor() has it disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, Qt::black);
        pal.setColor(group, QPalette::Highlight, Qt::magenta);
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    list_->setPalette(pal);
    list_->setTextColour(Qt::white);

    // With no screen at all a 1024 by 768 area stands in, so the size and position below can still
    // be worked out.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const bool narrow = avail.width() < 800;
    list_->setFont(TextListWidget::listFont(this, narrow ? 8 : 10));
    const int rowHeight = QFontMetrics(list_->font()).height() + 2;
    const int width = narrow ? 620 : 720;
    // Room for 22 rows of whichever row height is larger, plus the menu bar, which takes its space
    // from the same window.
    const int height = 22 * std::max(rowHeight, list_->lineHeight()) + menuBar()->sizeHint().height();
    resize(width, height);
    // Each directory window already open shifts this one down and to the right.
    const int shift = 10 * host.registry().DirsOpen;
    // On a 1024 wide area at 0,0 with DirsOpen at 2, the shift is 20 and the window lands at x =
    // 152 + 20 = 172, y = 100.
    move(avail.x() + (avail.width() - width) / 2 + shift, avail.y() + (narrow ? 20 : 80) + shift);

    // The popup has its own actions, apart from the menu's, so updateActions() can hide Copy and
    // Paste here while the menu only greys them.
    auto popup = [this](const char* text, void (DirWin::*fn)()) {
        auto* a = new QAction(text, this);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    popupCopy_ = popup("Copy Line", &DirWin::CopyLine);
    popupPaste_ = popup("Paste Line", &DirWin::PasteLine);
    list_->setContextActions({popup("Edit Line", &DirWin::EditLine),
                              popup("Insert Line", &DirWin::InsertLine),
                              popup("Delete Line", &DirWin::DeleteLine), popupCopy_, popupPaste_});
    connect(list_, &TextListWidget::activated, this, [this](int) { EditLine(); });
    connect(list_, &TextListWidget::keyPressed, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Insert) InsertLine();
        if (key == Qt::Key_Delete) DeleteLine();
    });
    connect(list_, &TextListWidget::currentRowChanged, this, [this](int row) {
        // Rows above kFirstRow are not directory lines and leave the editor's selection as it was.
        // When refresh() sets the current row, the same line is simply selected again.
        if (row >= DirEditor::kFirstRow) editor_.select(row - DirEditor::kFirstRow);
        updateActions();
    });
}

void DirWin::openWindow() {
    open();
    // The lines are there only after this call, so the list is filled afterwards.
    editor_.open(session(), prompter());
    refresh();
    list_->setFocus();
}

bool DirWin::runModal(EditorHost& host, int directory) {
    QPointer<DirWin> w = new DirWin(host, directory);
    // Qt applies a modality change when a window is shown, so this has to come before
    // openWindow().
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->openWindow();
    // The loop ends when the window is destroyed, not merely closed. If it is already gone after
    // openWindow(), the pointer is null and exec() is skipped, since the signal that would end the
    // loop has passed.
    if (w) loop.exec();
    // The window's close left the flag: 1 after "E&xit and Save", 0 otherwise.
    return host.session().UniversalFlag == 1;
}

void DirWin::refresh() {
    list_->setLines(editor_.lines());
    // Set after the lines, because the row has to exist before it can be current.
    list_->setCurrentRow(DirEditor::kFirstRow + editor_.selected());
    updateActions();
}

void DirWin::updateActions() {
    copy_->setEnabled(editor_.canCopy());
    paste_->setEnabled(editor_.canPaste());
    popupCopy_->setVisible(editor_.canCopy());
    popupPaste_->setVisible(editor_.canPaste());
}

// Runs one dialog-based edit. The step gets a callback which it calls with the line to edit; the
// dialog's own event loop can still deliver commands to this window, and editing_ makes them
// return at once.
void DirWin::runEditor(const std::function<void(const DirEditor::RunDialog&)>& step) {
    if (editing_) return;
    editing_ = true;
    list_->setEnabled(false);
    // The type needs its namespace here, because inside the class the plain name finds the
    // EditLine() method.
    step([this](mt6::EditLine& e) {
        DirDialog dlg(e, editor_.directory(), editor_.selected(), session(), host().seams(), this);
        RunDialog(dlg, runDialog);
    });
    list_->setEnabled(true);
    editing_ = false;
    refresh();
    // Disabling the list took the keyboard focus away from it, so it is given back explicitly.
    list_->setFocus();
}

void DirWin::EditLine() {
    runEditor([this](const DirEditor::RunDialog& run) { editor_.editLine(prompter(), run); });
}

void DirWin::InsertLine() {
    runEditor([this](const DirEditor::RunDialog& run) { editor_.insertLine(prompter(), run); });
}

void DirWin::DeleteLine() {
    if (editing_) return;
    editor_.deleteLine();
    refresh();
}

void DirWin::CopyLine() {
    if (editing_) return;
    editor_.copyLine();
    // Copying alters no line, so the list is not rebuilt; only what can be pasted may have
    // changed.
    updateActions();
}

void DirWin::PasteLine() {
    if (editing_) return;
    editor_.pasteLine(prompter());
    refresh();
}

CloseResult DirWin::close(CloseKind kind) {
    CloseResult r = editor_.close(kind, session(), prompter());
    // A close that the editor turns down leaves saved_ untouched.
    if (r.close) saved_ = kind == CloseKind::Ok;
    return r;
}

void RegisterDirectoryCommands(EditorHost& host) {
    for (int d = 0; d < kDirectories; ++d) {
        // The directory number is captured by value because the loop variable changes; the host is
        // captured by reference and has to outlive its handlers.
        host.setHandler(kDirCommands[d], [&host, d] {
            auto* w = new DirWin(host, d);
            w->openWindow();
        });
    }
}

}  // namespace mt6
