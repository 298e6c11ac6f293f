/*
 * Shows help pages from the resources in one browser window and keeps track of help mode. HelpDesk
 * creates the HelpWindow on demand, and pageFor picks a widget's page by its object name, so
 * object names and page file names have to match. Entering or leaving help mode only switches a
 * flag and the cursor; acting on it is up to whoever asks answering().
 */
#include "shell/ui/help_window.h"

#include <QApplication>
#include <QFile>
#include <QTextBrowser>
#include <QToolBar>

namespace mt6 {

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Mt6 Programmer Help");
    setObjectName("HelpWindow");
    browser_ = new QTextBrowser(this);
    browser_->setSearchPaths({":/help"});
    browser_->setOpenLinks(true);
    setCentralWidget(browser_);
    auto* bar = addToolBar("Navigation");
    bar->setMovable(false);
    bar->addAction("&Contents", this, [this] { showPage("contents"); });
    bar->addAction("&Back", browser_, &QTextBrowser::backward);
    bar->addAction("&Forward", browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle("Mt6 Programmer Help - " + browser_->documentTitle()); });
    resize(560, 440);
}

bool HelpWindow::hasPage(const QString& page) {
    return !page.isEmpty() && QFile::exists(":/help/" + page + ".html");
}

bool HelpWindow::showPage(const QString& page) {
    QString file = page + ".html";
    if (!hasPage(page)) return false;
    browser_->setSource(QUrl("qrc:/help/" + file));
    return true;
}

QString HelpWindow::currentPage() const {
    // Cuts the five characters of ".html", so "contents.html" gives "contents".
    return browser_->source().fileName().chopped(5);
}

void HelpDesk::open(const QString& page) {
    // Over a modal dialog the help must belong to it, or the dialog's modality would keep it
    // out of reach behind the main window.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = frame_;
    // The QPointer turns null when the window is deleted along with its owner, for instance a
    // dialog; a new window is made then.
    if (!window_) window_ = new HelpWindow(owner);
    // Qt::Window keeps it a top-level window instead of a child drawn inside its new owner.
    // setParent hides the window, so show() has to follow.
    if (window_->parentWidget() != owner) window_->setParent(owner, window_->windowFlags() | Qt::Window);
    if (!window_->showPage(page)) window_->showPage("contents");
    window_->show();
    window_->raise();
    window_->activateWindow();
}

QString HelpDesk::pageFor(QWidget* w) {
    // A slot dialog of the hardware window shows the hardware window's page.
    for (; w; w = w->parentWidget())
        if (HelpWindow::hasPage(w->objectName())) return w->objectName();
    return "contents";
}

void HelpDesk::enterMode() {
    // Override cursors stack, so each one set needs one restore. Without this test, entering twice
    // and leaving once would leave the help cursor on.
    if (mode_) return;
    mode_ = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

void HelpDesk::leaveMode() {
    if (!mode_) return;
    mode_ = false;
    QApplication::restoreOverrideCursor();
}

}  // namespace mt6
