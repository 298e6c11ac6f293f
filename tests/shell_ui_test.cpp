// The real main window, offscreen: menus and buttons follow the availability model, closing
// closes the modeless windows, help mode answers a command with its page.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "database/defaults.h"
#include "shell/command_table.h"
#include "shell/ui/help_window.h"
#include "shell/ui/main_window.h"
#include "support/scripted_prompter.h"

using namespace mt6;
namespace fs = std::filesystem;

namespace {

int argc = 1;
char arg0[] = "shell_ui_test";
char* argv[] = {arg0, nullptr};

struct App {
    App() {
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
} app;

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("mt6_shell_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(counter()++));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    static int& counter() {
        static int c = 0;
        return c;
    }
};

struct Fixture : ::testing::Test {
    TempDir dir;
    Session session;
    test::ScriptedPrompter prompter;
    test::ScriptedChooser files;
    std::unique_ptr<Main> main;
    std::vector<int> ran;

    void start() {
        MainOptions o;
        o.dir = dir.path.string();
        o.startupReport = false;
        o.prompter = &prompter;
        o.files = &files;
        main = std::make_unique<Main>(session, o);
        // Stand-ins for windows that later work builds, so every command has a handler.
        for (auto& c : CommandTable())
            if (!main->hasHandler(c.id)) main->setHandler(c.id, [this, id = c.id] { ran.push_back(id); });
        main->InitInstance();
    }
    bool menuEnabled(int id) {
        auto acts = main->menuActions(id);
        EXPECT_FALSE(acts.isEmpty()) << id;
        for (auto* a : acts)
            if (!a->isEnabled()) return false;
        return !acts.isEmpty();
    }
    bool buttonEnabled(int id) {
        auto* b = main->toolButton(id);
        EXPECT_NE(b, nullptr) << id;
        return b && b->isEnabled();
    }
};

class Hardware : public QWidget {
public:
    int* closes;
    explicit Hardware(int* c) : closes(c) {}
    void closeEvent(QCloseEvent* e) override {
        ++*closes;
        QWidget::closeEvent(e);
    }
};

}  // namespace

TEST_F(Fixture, StartsInAnEmptyFolderWithDefaultFilesAndTheAdvancedMenus) {
    start();
    EXPECT_EQ(fs::file_size(dir.path / "Mt6.cfg"), 16u);
    EXPECT_EQ(fs::file_size(dir.path / "Mt6.dat"), 4704u);
    EXPECT_EQ(session.StartupFailures, 3u);
    EXPECT_EQ(main->frame()->windowTitle().toStdString(), " Quorvel Mt6 Programmer");
    QStringList tops;
    for (auto* a : main->frame()->menuBar()->actions()) tops << a->text();
    EXPECT_EQ(tops, (QStringList{"&File", "&Summary", "&Hardware", "G&eneral", "&Groups", "&Points",
                                 "&Directory", "Progr&am", "&Help"}));
    EXPECT_EQ(main->menuActions(CM_PROGRAM).front()->text(), "M&t6");
    EXPECT_EQ(main->menuActions(CM_POINTS).front()->statusTip(), "Configure how alarms are generated");
}

TEST_F(Fixture, DirectoryBWindowGreysFileAndProgramCommandsUntilItCloses) {
    start();
    for (int id : {CM_FILEOPEN, CM_FILESAVE, CM_PROGRAM, CM_DIRB}) {
        EXPECT_TRUE(menuEnabled(id)) << id;
        EXPECT_TRUE(buttonEnabled(id)) << id;
    }
    auto* w = new QWidget(main->client(), Qt::Window);
    main->registerWindow(w, WindowKind::Directory, 1);
    for (int id : {CM_FILEOPEN, CM_FILESAVE, CM_FILESAVEAS, CM_PROGRAM, CM_DIRB}) {
        EXPECT_FALSE(menuEnabled(id)) << id;
        EXPECT_FALSE(buttonEnabled(id)) << id;
    }
    EXPECT_FALSE(menuEnabled(CM_CLEARDATA));
    EXPECT_FALSE(menuEnabled(CM_CELLPHONE));
    for (int id : {CM_DIRA, CM_POINTS, CM_INPUTS, CM_GROUP1}) EXPECT_TRUE(buttonEnabled(id)) << id;

    // A greyed command does not run even when triggered directly.
    main->dispatch(CM_DIRB);
    EXPECT_TRUE(ran.empty());

    w->close();  // deletes itself and reports through its destruction
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int id : {CM_FILEOPEN, CM_FILESAVE, CM_PROGRAM, CM_DIRB}) {
        EXPECT_TRUE(menuEnabled(id)) << id;
        EXPECT_TRUE(buttonEnabled(id)) << id;
    }
}

TEST_F(Fixture, ClosingTheProgramClosesEveryModelessWindow) {
    start();
    int hardwareCloses = 0;
    int modemRejects = 0;
    QPointer<QWidget> dir = new QWidget(main->client(), Qt::Window);
    QPointer<QWidget> hw = new Hardware(&hardwareCloses);
    auto* dlg = new QDialog(main->client());
    QObject::connect(dlg, &QDialog::rejected, [&] { ++modemRejects; });
    QPointer<QWidget> modem = dlg;
    main->registerWindow(dir, WindowKind::Directory, 4);
    main->registerWindow(hw, WindowKind::Hardware);
    main->registerWindow(modem, WindowKind::Modem);
    EXPECT_FALSE(menuEnabled(CM_POINTS));

    EXPECT_TRUE(main->CanClose());
    EXPECT_TRUE(dir.isNull());
    EXPECT_TRUE(hw.isNull());
    EXPECT_TRUE(modem.isNull());
    EXPECT_EQ(hardwareCloses, 1);
    EXPECT_EQ(modemRejects, 1);
    EXPECT_TRUE(main->registry().open().empty());
    EXPECT_TRUE(menuEnabled(CM_POINTS));
    EXPECT_TRUE(menuEnabled(CM_FILESAVE));
}

TEST_F(Fixture, ClosingWithChangesAsksOnceAndNoLeavesTheFile) {
    start();
    auto before = fs::file_size(dir.path / "Mt6.dat");
    session.db.alm[0].pointType = kPointDigital;
    session.DatabaseChanged = true;
    prompter.expect("Query", "Do you want to save changed data before closing application?", Answer::No);
    main->CanClose();
    EXPECT_EQ(fs::file_size(dir.path / "Mt6.dat"), before);
}

TEST_F(Fixture, HelpModeOpensTheCommandsPageInsteadOfRunningIt) {
    start();
    main->frame()->show();
    QTest::keyClick(main->frame(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(main->helpMode());
    main->toolButton(CM_POINTS)->click();
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(main->helpMode());
    auto* help = main->frame()->findChild<HelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->currentPage(), "5684");

    // Esc leaves help mode; the next command runs.
    QTest::keyClick(main->frame(), Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(main->frame(), Qt::Key_Escape);
    EXPECT_FALSE(main->helpMode());
    main->toolButton(CM_POINTS)->click();
    EXPECT_EQ(ran, std::vector<int>{CM_POINTS});
}

TEST_F(Fixture, BasicDataFileStartsWithTheBasicMenuAndToolBar) {
    Database db{};
    db.gen.mode = 1;
    ClearDatabase(db, Settings{}, false);
    std::ofstream(dir.path / "Mt6.dat", std::ios::binary).write(reinterpret_cast<const char*>(&db), sizeof db);
    std::ofstream(dir.path / "Mt6.cfg", std::ios::binary).write("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);
    start();
    EXPECT_TRUE(session.uiBasic());
    QStringList tops;
    for (auto* a : main->frame()->menuBar()->actions()) tops << a->text();
    EXPECT_EQ(tops, (QStringList{"&File", "&Summary", "&Alarms", "&Controls", "G&eneral", "&Directory",
                                 "Progr&am", "&Help"}));
    EXPECT_NE(main->toolButton(CM_SIMDIR), nullptr);
    EXPECT_EQ(main->toolButton(CM_POINTS), nullptr);
    EXPECT_EQ(main->frame()->windowTitle().toStdString(), " Quorvel Mt6 Programmer  -  Mt6.dat");
}
