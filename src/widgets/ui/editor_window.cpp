#include "widgets/ui/editor_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>

#include "database/ui/qt_prompter.h"

namespace mt6 {

EditorWindow::EditorWindow(EditorHost& host, WindowKind kind, int directory)
    : QMainWindow(host.windowParent(), Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      host_(host),
      kind_(kind),
      directory_(directory) {
    setAttribute(Qt::WA_DeleteOnClose);
    if (host.seams().prompter) {
        prompter_ = host.seams().prompter;
    } else {
        ownPrompter_ = std::make_unique<QtPrompter>(this);
        prompter_ = ownPrompter_.get();
    }
    listener_ = host_.session().addListener([this](SessionEvent e) { sessionChanged(e); });
}

EditorWindow::~EditorWindow() { host_.session().removeListener(listener_); }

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
    QMainWindow::close();
}

QAction* EditorWindow::addCommand(const QString& text, std::function<void()> run) {
    auto* a = menuBar()->addAction(text);
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return a;
}

QAction* EditorWindow::command(const QString& text) const {
    for (QAction* a : menuBar()->actions())
        if (a->text() == text) return a;
    return nullptr;
}

void EditorWindow::requestClose(CloseKind kind) {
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
