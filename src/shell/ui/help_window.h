#pragma once
// The program's help: HTML pages from the resources, one per command, in a browser window.

#include <QMainWindow>

class QTextBrowser;

namespace mt6 {

class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows "contents", "using" or a command id's page; false when there is no such page.
    bool showPage(const QString& page);
    static bool hasPage(const QString& page);
    QString currentPage() const;

private:
    QTextBrowser* browser_;
};

}  // namespace mt6
