#pragma once
// The program's help: HTML pages from the resources, one per command, in a browser window.

#include <QMainWindow>
#include <QPointer>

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

// The program's help window and help mode, in which a chosen command opens its page.
class HelpDesk {
public:
    // The help belongs to this window unless a modal dialog is up.
    void setFrame(QWidget* frame) { frame_ = frame; }
    // Shows a page, or the contents when there is no such page.
    void open(const QString& page);
    // The window's own page, else that of the window it belongs to, else the contents.
    static QString pageFor(QWidget* w);
    HelpWindow* window() const { return window_; }

    // In help mode, or with F1 held, a chosen command opens its page instead of running.
    bool answering() const { return mode_ || f1Down_; }
    bool mode() const { return mode_; }
    void enterMode();
    void leaveMode();
    void setF1Down(bool down) { f1Down_ = down; }

private:
    QWidget* frame_ = nullptr;
    QPointer<HelpWindow> window_;
    bool mode_ = false;
    bool f1Down_ = false;
};

}  // namespace mt6
