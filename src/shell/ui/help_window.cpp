#include "shell/ui/help_window.h"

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
    return browser_->source().fileName().chopped(5);
}

}  // namespace mt6
