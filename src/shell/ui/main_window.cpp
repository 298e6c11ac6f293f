#include "shell/ui/main_window.h"

#include <malloc.h>

#include <algorithm>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>

#include "database/data_file.h"
#include "database/ui/qt_prompter.h"
#include "link/ui/port_settings_dialog.h"
#include "shell/command_table.h"
#include "shell/ui/about_dialog.h"
#include "shell/ui/help_window.h"
#include "shell/ui/icon_set.h"
#include "shell/ui/lock_keys.h"
#include "shell/ui/recent_files.h"
#include "widgets/ui/editor_window.h"
#include "widgets/ui/named.h"

namespace mt6 {

// ---- BaseWindow ----------------------------------------------------------------------------

BaseWindow::BaseWindow(Main& main, QWidget* parent) : QWidget(parent), main_(main) {
    setObjectName("BaseWindow");
}

// Dereferences the prompter, so it can run only after InitMainWindow has set prompter_;
// InitInstance keeps that order.
void BaseWindow::SetupWindow() {
    main_.session().StartupFailures = 0;
    InitFile(main_.session(), main_.prompter(), main_.session().programDir);
}

void BaseWindow::cmExit() {
    main_.frame()->close();
}

// ---- MainFrame -----------------------------------------------------------------------------

MainFrame::MainFrame(Main& main) : main_(main) {}

void MainFrame::closeEvent(QCloseEvent* e) {
    // A No to an editor window's question, or a closing question dismissed, keeps the program.
    if (main_.CanClose()) {
        main_.saveGeometry();
        e->accept();
    } else {
        e->ignore();
    }
}

void MainFrame::paintEvent(QPaintEvent* e) {
    QMainWindow::paintEvent(e);
    // The start-up benchmark ends the program at its first painted frame.
    if (!painted_ && qEnvironmentVariableIsSet("MT6_QUIT_AFTER_FIRST_PAINT"))
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    // What building the window took and gave back goes back to the system, not kept idle.
    if (!painted_) QTimer::singleShot(0, qApp, [] { malloc_trim(0); });
    painted_ = true;
}

bool MainFrame::event(QEvent* e) {
    if (e->type() == Main::ProgramCommandEvent()) return true;  // already run by the filter
    return QMainWindow::event(e);
}

// ---- Main ----------------------------------------------------------------------------------

QEvent::Type Main::ProgramCommandEvent() {
    static const auto type = QEvent::Type(QEvent::registerEventType(QEvent::User + 5699));
    return type;
}

Main::Main(Session& session, MainOptions options)
    : session_(session), options_(std::move(options)), program_(*this, [this](WindowRegistry::Handle h) {
          auto it = windows_.find(h);
          return it != windows_.end() ? it->second.data() : nullptr;
      }) {
    if (session_.programDir.empty()) session_.programDir = options_.dir;
    recent_ = new RecentFiles(options_.userSettings, this);
    recent_->chosen = [this](const QString& path) {
        if (help_.answering()) {
            dispatch(CM_FILEOPEN);  // its help page
            return;
        }
        if (!CommandAvailable(CM_FILEOPEN, registry_.flags)) return;
        openFile(path.toStdString());
        updateCommands();
    };
    recent_->listed = [this] { updateCommands(); };
    // Every tool bar button exists once; a mode change only re-inserts them.
    for (const Command& c : CommandTable()) {
        if (!c.icon) continue;
        const int id = c.id;
        auto* a = new QAction(RenderedIcon(c.icon), c.buttonText, this);
        a->setStatusTip(c.hint);
        a->setObjectName(QString("button%1").arg(id));
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id = id] { dispatch(id); });
        buttons_[id] = a;
    }
    // The commands that run today; windows of later work leave theirs greyed.
    setHandler(CM_FILEOPEN, [this] { CmFileOpen(); });
    setHandler(CM_FILESAVE, [this] { CmFileSave(); });
    setHandler(CM_FILESAVEAS, [this] { CmFileSaveAs(); });
    setHandler(CM_FILEEXPORT, [this] { mt6::CmFileExport(session_, prompter(), files()); });
    setHandler(CM_FILEIMPORT, [this] { mt6::CmFileImport(session_, prompter(), files()); });
    setHandler(CM_CLEARDATA, [this] { CmClearData(); });
    setHandler(CM_EXIT, [this] { BW_->cmExit(); });
    setHandler(CM_HELPCONTENTS, [this] { CmHelpContents(); });
    setHandler(CM_HELPUSING, [this] { CmHelpUsing(); });
    setHandler(CM_HELPABOUT, [this] { CmHelpAbout(); });

    listenerId_ = session_.addListener([this](SessionEvent e) {
        if (!frame_) return;
        if (e == SessionEvent::CaptionChanged)
            frame_->setWindowTitle(QString::fromStdString(session_.caption));
        if (e == SessionEvent::ModeChanged) followMode();
    });
    qApp->installEventFilter(this);
    if (options_.startupReport) {
        // The report waits a second after start, so that the window is up behind it.
        QTimer::singleShot(1000, this, [this] {
            QtPrompter ownerless(nullptr);
            ReportStartup(session_, options_.prompter ? *options_.prompter : ownerless);
        });
    }
}

// The filter and the listener go first, as both use the frame. Deleting the frame in the body,
// while windows_ and registry_ are still alive, lets registered windows beneath it report their
// closing through destroyed.
Main::~Main() {
    qApp->removeEventFilter(this);
    session_.removeListener(listenerId_);
    delete frame_;
}

// The window comes before the load, because the load needs the prompter, and a caption or mode
// changed by it can reach the frame only once that exists.
void Main::InitInstance() {
    InitMainWindow();
    BW_->SetupWindow();
    updateCommands();
}

void Main::InitMainWindow() {
    frame_ = new MainFrame(*this);
    help_.setFrame(frame_);
    frame_->setObjectName("MainFrame");
    frame_->setWindowTitle(kInitialCaption);
    frame_->setWindowIcon(RenderedIcon("mt6"));
    BW_ = new BaseWindow(*this, frame_);
    frame_->setCentralWidget(BW_);
    dialogs_ = std::make_unique<DialogSeams>(options_.prompter, options_.files, frame_);
    seams_ = options_.seams;
    seams_.prompter = &prompter();
    seams_.files = &files();

    auto* bar = frame_->statusBar();
    bar->setSizeGripEnabled(true);
    AddLockIndicators(bar);

    SetupSpeedBar();
    followMode();
}

void Main::SetupSpeedBar() {
    cb_ = Named(new QToolBar("Toolbar", frame_), "Toolbar");
    cb_->setIconSize(QSize(24, 24));
    QFont f = cb_->font();
    f.setPointSize(10);
    cb_->setFont(f);
    cb_->setAllowedAreas(Qt::AllToolBarAreas);
    frame_->addToolBar(Qt::TopToolBarArea, cb_);
    // A floating tool bar stays on its screen: it is as wide as all its buttons.
    connect(cb_, &QToolBar::topLevelChanged, this, [this](bool floating) {
        if (floating) QTimer::singleShot(0, this, &Main::keepToolBarOnScreen);
    });
}

// The bar may have been docked again before this queued call runs, hence the second look at
// isFloating().
void Main::keepToolBarOnScreen() {
    if (!cb_ || !cb_->isFloating()) return;
    QScreen* screen = cb_->screen() ? cb_->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    QRect g = cb_->frameGeometry();
    // A bar wider than the screen is turned upright, and its frame is read again for the clamping
    // below.
    if (g.width() > avail.width()) cb_->setOrientation(Qt::Vertical);
    g = cb_->frameGeometry();
    // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919 a bar 300
    // wide may start at 1919 - 300 + 1 = 1620 at most. The inner max keeps the upper bound from
    // dropping below the lower one when the bar is larger than the screen, which std::clamp does
    // not allow.
    const int x = std::clamp(g.x(), avail.left(), std::max(avail.left(), avail.right() - g.width() + 1));
    const int y = std::clamp(g.y(), avail.top(), std::max(avail.top(), avail.bottom() - g.height() + 1));
    if (x != g.x() || y != g.y()) cb_->move(x, y);
}

// Needs cb_ from SetupSpeedBar. A gadget with an id is a button; id zero marks a gap of
// g.separator pixels.
void Main::CreateGadgets() {
    cb_->clear();
    // The buttons live on; the separators of the other mode go (clear() only takes them off).
    for (auto& old : separators_) delete old.data();
    separators_.clear();
    for (const Gadget& g : ToolBarGadgets(session_.uiBasic())) {
        if (g.id) {
            cb_->addAction(buttons_.at(g.id));
            continue;
        }
        auto* spacer = new QWidget(cb_);
        spacer->setFixedWidth(g.separator);
        // The action returned by addWidget owns the spacer, so deleting the action at the next
        // mode change removes the widget as well.
        separators_.append(cb_->addWidget(spacer));
        // Wide gaps also get a drawn line: 11 pixels stay blank, 12 bring the spacer and a
        // separator.
        if (g.separator >= 12) separators_.append(cb_->addSeparator());
    }
}

void Main::buildMenus() {
    auto* mb = frame_->menuBar();
    mb->clear();
    // The pop-ups belong to the menu bar; clear() only takes them off it.
    for (auto& old : menus_)
        if (old) old->deleteLater();
    menus_.clear();
    for (auto& [id, a] : menuActions_) a->deleteLater();
    menuActions_.clear();
    QMenu* fileMenu = nullptr;
    std::function<void(QMenu*, const MenuItem&)> add = [&](QMenu* menu, const MenuItem& item) {
        if (item.id == 0) {
            QMenu* sub = menu ? menu->addMenu(QString::fromStdString(item.text))
                              : mb->addMenu(QString::fromStdString(item.text));
            if (!menu) menus_.append(sub);
            if (!menu && menus_.size() == 1) fileMenu = sub;
            for (auto& child : item.items) add(sub, child);
            return;
        }
        auto* a = new QAction(QString::fromStdString(item.text), this);
        a->setStatusTip(CommandHint(item.id));
        a->setObjectName(QString("menu%1").arg(item.id));
        a->setData(item.id);
        // The usual desktop keys where no other key is bound.
        if (!item.keys.empty())
            a->setShortcuts(QKeySequence::listFromString(QString::fromStdString(item.keys)));
        connect(a, &QAction::triggered, this, [this, id = item.id] { dispatch(id); });
        menuActions_.insert({item.id, a});
        if (menu)
            menu->addAction(a);
        else
            mb->addAction(a);
    };
    for (auto& top : MenuBar(session_.uiBasic())) add(nullptr, top);
    recent_->showIn(fileMenu);
    // The ports each "COM n" opens, beside the commands that use them.
    for (auto& m : menus_) {
        if (!m || m->title() != "Progr&am") continue;
        m->addSeparator();
        auto* a = m->addAction("Serial &Ports...");
        a->setObjectName("portSettings");
        connect(a, &QAction::triggered, this, [this] {
            if (help_.answering()) {
                dispatch(CM_PROGRAM);  // its help page
                return;
            }
            CmPortSettings();
        });
    }
}

void Main::CmPortSettings() {
    PortSettingsDialog dlg(session_.programDir, session_.settings.comPorts, prompter(), frame_);
    if (dlg.exec() == QDialog::Accepted) session_.settings.comPorts = dlg.ports();
}

QStringList Main::recentFiles() const {
    return recent_->list();
}

// updateCommands comes last, because freshly built menu actions start enabled and would look
// available whatever the flags say.
void Main::followMode() {
    if (!frame_) return;
    buildMenus();
    CreateGadgets();
    updateCommands();
}

// A second handler for the same id replaces the first. Before the menus are built, as in the
// constructor, the refresh reaches only the buttons.
void Main::setHandler(int id, std::function<void()> handler) {
    handlers_[id] = std::move(handler);
    updateCommands();
}

void Main::updateCommands() {
    auto apply = [&](int id, QAction* a) {
        a->setEnabled(hasHandler(id) && CommandAvailable(id, registry_.flags));
    };
    for (auto& [id, a] : buttons_) apply(id, a);
    for (auto& [id, a] : menuActions_) apply(id, a);
    recent_->setEnabled(CommandAvailable(CM_FILEOPEN, registry_.flags));
}

QList<QAction*> Main::menuActions(int id) const {
    QList<QAction*> out;
    auto [b, e] = menuActions_.equal_range(id);
    for (auto it = b; it != e; ++it) out << it->second;
    return out;
}

// Null for an id without a button, before the tool bar exists, and for a button that the installed
// mode does not show, since widgetForAction finds no widget then.
QToolButton* Main::toolButton(int id) const {
    auto it = buttons_.find(id);
    if (it == buttons_.end() || !cb_) return nullptr;
    return qobject_cast<QToolButton*>(cb_->widgetForAction(it->second));
}

void Main::dispatch(int id) {
    // A command chosen in help mode (or with F1 held) opens its page instead of running.
    if (help_.answering()) {
        help_.leaveMode();
        openHelpTopic(id);
        return;
    }
    auto it = handlers_.find(id);
    if (it == handlers_.end() || !CommandAvailable(id, registry_.flags)) return;
    auto handler = it->second;  // the handler may replace the table
    handler();
    updateCommands();
}

// The window must come from new: closing it now deletes it, and destroyed then removes it from
// windows_ and the registry. That signal comes from the QObject destructor, when w is no longer a
// complete widget, so the lambda works with the handle alone.
WindowRegistry::Handle Main::registerWindow(QWidget* w, WindowKind kind, int directory) {
    auto h = registry_.opened(kind, directory);
    windows_[h] = w;
    w->setAttribute(Qt::WA_DeleteOnClose);
    connect(w, &QObject::destroyed, this, [this, h] {
        windows_.erase(h);
        registry_.closed(h);
        updateCommands();
    });
    updateCommands();
    return h;
}

QWidget* Main::dialogParent() {
    return frame_;
}
QWidget* Main::windowParent() {
    return BW_;
}

bool Main::CanClose() {
    // Nothing closes until every question is answered, so that a No or Cancel anywhere keeps
    // the program, its windows and their edits as they were. An editor's discard may put back
    // data in the image (what its type changes cleared), which the save question must see.
    const Database imageBefore = session_.db;
    const bool changedBefore = session_.DatabaseChanged;
    const uint8_t flagBefore = session_.UniversalFlag;
    auto stay = [&] {
        session_.db = imageBefore;
        session_.DatabaseChanged = changedBefore;
        session_.UniversalFlag = flagBefore;
        session_.notify(SessionEvent::DataChanged);
        return false;
    };
    std::vector<QPointer<QWidget>> windows;
    for (auto& e : registry_.open()) {
        auto it = windows_.find(e.handle);
        if (it != windows_.end() && it->second) windows.push_back(it->second);
    }
    for (auto& w : windows) {
        auto* editor = qobject_cast<EditorWindow*>(w.data());
        if (editor && !editor->mayExit()) return stay();
    }
    // Windows without a copy of their own (the summary, the modem dialog) show the open
    // database, which the save question covers.
    const Answer save = AskSaveBeforeClosing(session_, prompter());
    if (save == Answer::Cancel) return stay();
    for (auto& w : windows) {
        if (!w) continue;
        if (auto* editor = qobject_cast<EditorWindow*>(w.data()))
            editor->closeForExit();
        else if (auto* dialog = qobject_cast<QDialog*>(w.data()))
            dialog->reject();
        else
            w->close();
        delete w.data();
    }
    if (save == Answer::Yes) SaveForClosing(session_, prompter(), files());
    return true;
}

namespace {
// Open's file dialog, answered once with a given name when there is one; it notes the name
// chosen. A Save As that Open asks for first goes to the real dialog.
struct NotingChooser : FileChooser {
    FileChooser& next;
    std::optional<std::string> preset;
    std::optional<std::string> chosen;
    NotingChooser(FileChooser& n, std::optional<std::string> p) : next(n), preset(std::move(p)) {}
    std::optional<std::string> openFile(const FileDialogSpec& spec) override {
        chosen = preset ? std::exchange(preset, std::nullopt) : next.openFile(spec);
        return chosen;
    }
    std::optional<std::string> saveFile(const FileDialogSpec& spec) override { return next.saveFile(spec); }
};
}  // namespace

void Main::openNamed(std::optional<std::string> path) {
    NotingChooser chooser(files(), std::move(path));
    mt6::CmFileOpen(session_, prompter(), chooser);
    // Open takes the name only once the file is read.
    if (chooser.chosen && session_.workingFile == *chooser.chosen) recent_->remember(*chooser.chosen);
}

void Main::openFile(const std::string& path) {
    openNamed(path);
}
void Main::CmFileOpen() {
    openNamed(std::nullopt);
}
void Main::CmFileSave() {
    mt6::CmFileSave(session_, prompter());
}
void Main::CmFileSaveAs() {
    if (mt6::CmFileSaveAs(session_, prompter(), files())) recent_->remember(session_.workingFile);
}

void Main::saveGeometry() {
    if (options_.userSettings && frame_)
        options_.userSettings()->setValue("geometry", frame_->saveGeometry());
}

void Main::showFrame() {
    const QByteArray saved =
        options_.userSettings ? options_.userSettings()->value("geometry").toByteArray() : QByteArray();
    if (!saved.isEmpty() && frame_->restoreGeometry(saved)) {
        frame_->show();
        return;
    }
    // Without a window manager "maximised" means nothing; fill the screen ourselves.
    if (QScreen* screen = QGuiApplication::primaryScreen()) frame_->setGeometry(screen->availableGeometry());
    frame_->showMaximized();
}
void Main::CmClearData() {
    mt6::CmClearData(session_, prompter(), basicWizard);
}

void Main::CmProgram() {
    program_.run();
}

void Main::CmHelpContents() {
    help_.open("contents");
}
void Main::CmHelpUsing() {
    help_.open("using");
}

void Main::openHelpTopic(int id) {
    help_.open(QString::number(id));
}

void Main::CmHelpAbout() {
    Mt6AboutDlg dlg(frame_);
    dlg.exec();
}

bool Main::eventFilter(QObject* watched, QEvent* event) {
    return ProcessAppMsg(watched, event);
}

bool Main::ProcessAppMsg(QObject* watched, QEvent* event) {
    if (event->type() == ProgramCommandEvent()) {
        if (watched == frame_) CmProgram();  // runs whatever the flags say
    }
    if (dog) {
        // No key of the frame's own while its keys are paused.
        if (event->type() == QEvent::Shortcut && qobject_cast<QAction*>(watched)) {
            for (auto& [id, a] : menuActions_)
                if (a == watched) return true;
        }
        return false;
    }
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_F1 && !k->isAutoRepeat()) {
                // In a dialog or an editor window: What's This with Shift, else its help page.
                QWidget* top = QApplication::activeModalWidget();
                if (!top && QApplication::activeWindow() != frame_ && !QApplication::activePopupWidget())
                    top = QApplication::activeWindow();
                if (top && top != help_.window()) {
                    if (k->modifiers() & Qt::ShiftModifier)
                        QWhatsThis::enterWhatsThisMode();
                    else
                        help_.open(HelpDesk::pageFor(top));
                    return true;
                }
                help_.setF1Down(true);
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    // F1 on a highlighted menu item: choose it in help mode.
                    help_.enterMode();
                    if (QAction* a = menu->activeAction(); a && a->data().isValid()) {
                        menu->close();
                        help_.setF1Down(false);
                        dispatch(a->data().toInt());
                    }
                    return true;
                }
                if (k->modifiers() & Qt::ShiftModifier)
                    help_.enterMode();
                else
                    CmHelpContents();
                return true;
            }
            if (k->key() == Qt::Key_Escape && help_.mode()) {
                help_.leaveMode();
                return true;
            }
            break;
        }
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_F1 && !k->isAutoRepeat()) help_.setF1Down(false);
            break;
        }
        default:
            break;
    }
    return false;
}

}  // namespace mt6
