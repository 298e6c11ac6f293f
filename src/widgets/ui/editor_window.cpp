#include "widgets/ui/editor_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWhatsThis>

namespace mt6 {

namespace {

// What's This of the commands the editor windows' menu bars share.
QString commandHelp(const QString& text) {
    static const struct {
        const char* text;
        const char* help;
    } texts[] = {
        {"E&xit and Save", "Closes the window and stores its changes in the database."},
        {"&Cancel",
         "Closes the window without storing its changes; when something was changed it asks first."},
        {"&Edit Line",
         "Edits the selected line in its dialog. Enter or a double click on a line does the same."},
        {"&Insert Line",
         "Inserts an empty line above the selected one and edits it. The Insert key does the same."},
        {"&Delete Line",
         "Removes the selected line; the lines after it move up. The Delete key does the same."},
        {"C&opy Line", "Remembers the selected line for Paste Line."},
        {"&Paste Line",
         "Puts the remembered line at the selected one: into an empty line, or, after asking, over the line "
         "or in before it."},
    };
    for (const auto& t : texts)
        if (text == t.text) return t.help;
    return {};
}

}  // namespace

EditorWindow::EditorWindow(EditorHost& host, WindowKind kind, int directory)
    : QMainWindow(host.windowParent(), Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      host_(host),
      kind_(kind),
      directory_(directory),
      dialogs_(host.seams().prompter, host.seams().files, this) {
    setAttribute(Qt::WA_DeleteOnClose);
    listener_ = host_.session().addListener([this](SessionEvent e) { sessionChanged(e); });
    // In What's This mode a click on a menu bar command shows its help instead of running it.
    menuBar()->installEventFilter(this);
}

EditorWindow::~EditorWindow() {
    host_.session().removeListener(listener_);
}

void EditorWindow::open() {
    host_.registerWindow(this, kind_, directory_);
    show();
    raise();
    activateWindow();
}

bool EditorWindow::mayExit() {
    if (closing_) return false;
    closing_ = true;
    const CloseResult r = close(CloseKind::CloseBox);
    closing_ = false;
    return r.close;
}

void EditorWindow::closeForExit() {
    forced_ = true;
    // Qualified because close(CloseKind) hides QWidget::close() in this class.
    QMainWindow::close();
}

QAction* EditorWindow::addCommand(const QString& text, std::function<void()> run) {
    auto* a = menuBar()->addAction(text);
    a->setWhatsThis(commandHelp(text));
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return a;
}

void EditorWindow::addExitAndCancel() {
    addCommand("E&xit and Save", [this] { CmWinExit(); });
    addCommand("&Cancel", [this] { CmWinCancel(); });
}

QAction* EditorWindow::command(const QString& text) const {
    for (QAction* a : menuBar()->actions())
        if (a->text() == text) return a;
    return nullptr;
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* e) {
    // The menu bar takes its own clicks even in What's This mode, and would run the command.
    if (watched == menuBar() && e->type() == QEvent::MouseButtonPress && QWhatsThis::inWhatsThisMode()) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (QAction* a = menuBar()->actionAt(m->position().toPoint()); a && !a->menu()) {
            QWhatsThis::leaveWhatsThisMode();
            QWhatsThis::showText(m->globalPosition().toPoint(), a->whatsThis(), menuBar());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void EditorWindow::requestClose(CloseKind kind) {
    // A second request while close(kind) is still deciding is dropped.
    if (closing_) return;
    closing_ = true;
    const CloseResult r = close(kind);
    closing_ = false;
    if (r.close) {
        forced_ = true;  // already decided
        QMainWindow::close();
    }
}

void EditorWindow::closeEvent(QCloseEvent* e) {
    if (forced_ || closing_) {
        e->accept();
        return;
    }
    closing_ = true;
    const CloseResult r = close(CloseKind::CloseBox);
    closing_ = false;
    if (r.close)
        e->accept();
    else
        e->ignore();
}

}  // namespace mt6
