#pragma once
// The program's frame: the application object Main, the main window with its menus, tool
// bar and status bar, and the client window BaseWindow.

#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "database/availability.h"
#include "database/prompter.h"
#include "database/session.h"
#include "shell/main_commands.h"
#include "shell/ui/help_window.h"
#include "shell/ui/program_routing.h"
#include "widgets/ui/dialog_seams.h"
#include "widgets/ui/editor_host.h"

class QAction;
class QSettings;
class QMenu;
class QToolBar;
class QToolButton;

namespace mt6 {

class Main;
class RecentFiles;

// The client window: no drawing of its own; the parent of the modeless windows.
class BaseWindow : public QWidget {
    Q_OBJECT
public:
    explicit BaseWindow(Main& main, QWidget* parent);
    // Clears StartupFailures and runs the start-up load.
    void SetupWindow();
    void cmExit();

private:
    Main& main_;
};

class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit MainFrame(Main& main);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    Main& main_;
    bool painted_ = false;
};

struct MainOptions {
    std::string dir;               // the folder of Mt6.cfg and Mt6.dat (the current folder)
    bool startupReport = true;     // report created files one second after start
    Prompter* prompter = nullptr;  // tests script the questions; else message boxes
    FileChooser* files = nullptr;  // tests script the file dialogs; else QFileDialog
    Seams seams;                   // the clock and ports for every window (prompter, files above)
    // The user's own settings (recent files, window geometry); empty: nothing is remembered.
    std::function<std::unique_ptr<QSettings>()> userSettings;
};

class Main : public QObject, public EditorHost {
    Q_OBJECT
public:
    Main(Session& session, MainOptions options);
    ~Main() override;

    Session& session() override { return session_; }
    WindowRegistry& registry() override { return registry_; }
    const Seams& seams() const override { return seams_; }
    QWidget* dialogParent() override;
    QWidget* windowParent() override;
    MainFrame* frame() { return frame_; }
    BaseWindow* client() { return BW_; }
    Prompter& prompter() { return dialogs_->prompter(); }
    FileChooser& files() { return dialogs_->files(); }

    // Builds the frame, menus, tool bar and status bar and runs the start-up load.
    void InitInstance();

    // Runs a command as if chosen: in help mode it opens the command's help page instead.
    void dispatch(int id);
    // A command runs only once its window exists; the rest stay greyed.
    void setHandler(int id, std::function<void()> handler) override;
    bool hasHandler(int id) const { return handlers_.count(id) != 0; }
    // Re-applies the availability flags to every menu item and button.
    void updateCommands() override;

    // A modeless window reports its opening here and its closing by being destroyed.
    WindowRegistry::Handle registerWindow(QWidget* w, WindowKind kind, int directory = -1) override;

    // The actions of a command in the menu bar and on the tool bar.
    QList<QAction*> menuActions(int id) const;
    QToolButton* toolButton(int id) const;
    QToolBar* toolBar() const { return cb_; }

    // The dialogs the Program command routes between.
    ProgramRouting& program() { return program_; }
    // The Basic setup wizard that Clear Data offers in Basic mode; empty: not offered.
    std::function<void()> basicWizard;

    bool CanClose();
    // Opens a data file as Open does, without its file dialog (the command line, a recent file).
    void openFile(const std::string& path);
    // The recently opened data files, newest first, as the File menu lists them.
    QStringList recentFiles() const;
    // Shows the frame with the remembered geometry, or maximised when there is none.
    void showFrame();
    void saveGeometry();
    void CmFileOpen();
    void CmFileSave();
    void CmFileSaveAs();
    void CmClearData();
    void CmProgram();
    void CmHelpContents();
    void CmHelpUsing();
    void CmHelpAbout();
    void openHelpTopic(int id);

    bool helpMode() const { return help_.mode(); }
    bool dog = false;  // while set, application-level pre-processing is skipped
    void pauseKeyHandling(bool paused) override { dog = paused; }

    static QEvent::Type ProgramCommandEvent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ProcessAppMsg(QObject* watched, QEvent* event);
    void InitMainWindow();
    void SetupSpeedBar();
    void keepToolBarOnScreen();
    void buildMenus();
    void CreateGadgets();
    void followMode();
    void openNamed(std::optional<std::string> path);
    void CmPortSettings();

    Session& session_;
    MainOptions options_;
    WindowRegistry registry_;
    std::unique_ptr<DialogSeams> dialogs_;  // from the frame on
    Seams seams_;
    MainFrame* frame_ = nullptr;
    BaseWindow* BW_ = nullptr;
    QToolBar* cb_ = nullptr;
    std::map<int, QAction*> buttons_;      // created once, re-inserted when the mode changes
    QList<QPointer<QAction>> separators_;  // the tool bar's separators of the installed mode
    std::multimap<int, QAction*> menuActions_;
    QList<QPointer<QMenu>> menus_;  // the menu bar's pop-ups of the installed mode
    RecentFiles* recent_ = nullptr;
    std::map<int, std::function<void()>> handlers_;
    std::map<WindowRegistry::Handle, QPointer<QWidget>> windows_;
    HelpDesk help_;
    ProgramRouting program_;
    int listenerId_ = 0;
};

}  // namespace mt6
