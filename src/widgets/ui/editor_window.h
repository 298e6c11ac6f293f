#pragma once
// The base of the modeless editor windows (hardware, points, directories): a framed window
// with its own menu bar, registered with the main window's registry while it lives, closed
// through its core like a dialog, and told when the Session changes.

#include <QMainWindow>
#include <functional>
#include <memory>

#include "database/editor.h"
#include "widgets/ui/dialog_seams.h"
#include "widgets/ui/editor_host.h"

class QAction;

namespace mt6 {

class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    EditorWindow(EditorHost& host, WindowKind kind, int directory = -1);
    ~EditorWindow() override;

    // Registers the window (the availability flags follow) and shows it.
    void open();
    // The program is about to end: the window asks about its unsaved edits as its close box
    // does, but stays open. False: the user chose to keep them, and the program runs on.
    bool mayExit();
    // The program ends: the window goes without storing its copies and without asking again
    // (mayExit() has asked).
    void closeForExit();

    Session& session() { return host_.session(); }
    Prompter& prompter() { return dialogs_.prompter(); }
    EditorHost& host() { return host_; }
    WindowKind kind() const { return kind_; }
    // A menu bar command by its text ("E&xit and Save"), nullptr for none.
    QAction* command(const QString& text) const;

    // "E&xit and Save" stores the window's copies, "&Cancel" drops them after asking.
    void CmWinExit() { requestClose(CloseKind::Ok); }
    void CmWinCancel() { requestClose(CloseKind::Cancel); }

protected:
    // The core's close; a window that stays open keeps everything as it was.
    virtual CloseResult close(CloseKind kind) = 0;
    virtual void sessionChanged(SessionEvent) {}

    // A command of the window's own menu bar.
    QAction* addCommand(const QString& text, std::function<void()> run);
    // "E&xit and Save" and "&Cancel", the first two commands of every list window's menu bar.
    void addExitAndCancel();
    // "E&xit and Save", "&Cancel": close through the core.
    void requestClose(CloseKind kind);

    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    EditorHost& host_;
    WindowKind kind_;
    int directory_;
    DialogSeams dialogs_;
    int listener_ = 0;
    bool closing_ = false;
    bool forced_ = false;
};

}  // namespace mt6
