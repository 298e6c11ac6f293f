#include "shell/ui/link_log_window.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <memory>

#include "database/command_ids.h"
#include "shell/ui/program_trace.h"
#include "widgets/ui/editor_host.h"

namespace mt6 {

LinkLogWindow::LinkLogWindow(QWidget* parent) : QMainWindow(parent), text_(new QPlainTextEdit(this)) {
    setObjectName("LinkLogWindow");
    setWindowTitle("Link Log");
    setAttribute(Qt::WA_DeleteOnClose);
    text_->setObjectName("linkLog");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setMaximumBlockCount(ProgramTrace::kKeptLines);
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    text_->setFont(font);
    setCentralWidget(text_);
    // Escape closes it, as it closes a dialog: the log holds nothing to lose.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    resize(640, 400);
    ProgramTrace& trace = ProgramTrace::instance();
    // Queued even from this thread: the lines come while the core holds its trace lock.
    connect(&trace, &ProgramTrace::linesAdded, this, &LinkLogWindow::takeNewLines, Qt::QueuedConnection);
    trace.watch(true);
    takeNewLines();
}

LinkLogWindow::~LinkLogWindow() {
    ProgramTrace::instance().watch(false);
}

void LinkLogWindow::takeNewLines() {
    const QStringList lines = ProgramTrace::instance().linesSince(seen_);
    if (lines.isEmpty()) return;
    // Followed at the end unless the user scrolled back to read.
    QScrollBar* bar = text_->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    for (const QString& l : lines) text_->appendPlainText(l);
    if (atEnd) bar->setValue(bar->maximum());
}

void RegisterLinkLogCommand(EditorHost& host) {
    auto open = std::make_shared<QPointer<LinkLogWindow>>();
    host.setHandler(CM_LINKLOG, [&host, open] {
        if (!*open) *open = new LinkLogWindow(host.windowParent());
        (*open)->show();
        (*open)->raise();
        (*open)->activateWindow();
    });
}

}  // namespace mt6
