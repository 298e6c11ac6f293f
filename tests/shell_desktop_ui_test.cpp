// The main window as a desktop program: a data file named on the command line, the usual
// keys, recent files and geometry in the user's own settings, and a bad command line.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "database/data_file.h"
#include "shell/command_table.h"
#include "shell/ui/main_window.h"
#include "support/child_process.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace mt6;
namespace fs = std::filesystem;

namespace {

// Runs the main window against temporary directories, with scripted prompts and file choices in
// place of dialogs, and checks the session, the files on disk, the menus and the window. A test
// calls start() first, which builds a fresh Session and Main and leaves a default data file that
// dataFile() copies from. Calling start() again stands for a new run of the program: the session
// and window are new, while the data directory and the settings file carry over. The command line
// test at the end does without the fixture and runs the built program as a child process.
struct Desktop : ::testing::Test {
    Desktop() { test::EnsureQApplication(); }
    test::TempDir dir{"mt6-desktop"};
    test::TempDir config{"mt6-desktop-config"};
    Session session;
    test::ScriptedPrompter prompter;
    test::ScriptedChooser files;
    // Declared last so that it is destroyed first, while the session, prompter and chooser it was
    // given still exist.
    std::unique_ptr<Main> main;

    QString settingsFile() const { return QString::fromStdString((config / "mt6.conf").string()); }

    void start() {
        // The old window works on this same session object, so it has to go before the session is
        // replaced.
        main.reset();
        session = Session{};
        MainOptions o;
        o.dir = dir.path.string();
        o.startupReport = false;
        o.prompter = &prompter;
        o.files = &files;
        // The path is captured by value, and each call opens the same INI file, which is how
        // settings written in one run reach the next.
        o.userSettings = [f = settingsFile()] {
            return std::make_unique<QSettings>(f, QSettings::IniFormat);
        };
        main = std::make_unique<Main>(session, o);
        main->InitInstance();
    }
    void showActive() {
        main->frame()->show();
        QApplication::setActiveWindow(main->frame());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main->frame()));
    }
    // A data file like the default one, with group 1 named `name`.
    std::string dataFile(const std::string& file, const char (&name)[17]) {
        // Needs an earlier start(), because the directory is empty until then.
        std::ifstream in(dir / "Mt6.dat", std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(bytes.size(), sizeof(Database));
        // The char[17] parameter makes the compiler refuse a literal that is not exactly 16
        // characters long. Only those 16 are copied, without the terminator, over the start of the
        // first group, where its name lies.
        std::memcpy(bytes.data() + offsetof(Database, group), name, 16);
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before its path is returned.
        std::ofstream(dir / file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return (dir / file).string();
    }
    // The length is given because the name fills its 16 bytes with blanks and need not end in a
    // zero.
    std::string groupName() const { return std::string(session.db.group[0].name, 16); }
    QStringList recentMenu() {
        QStringList out;
        for (auto* a : main->frame()->menuBar()->actions().front()->menu()->actions())
            if (a->objectName().startsWith("recent")) out << a->text();
        return out;
    }
};

}  // namespace

TEST_F(Desktop, TheNamedFileIsShownAndCtrlSWritesIt) {
    start();
    const std::string plant = dataFile("plant.dat", "PUMP STATION 7  ");
    main->openFile(plant);
    EXPECT_EQ(session.workingFile, plant);
    EXPECT_EQ(groupName(), "PUMP STATION 7  ");
    EXPECT_EQ(main->frame()->windowTitle().toStdString(), std::string(kCaptionPrefix) + plant);

    showActive();
    std::memcpy(session.db.group[0].name, "LIFT STATION 2  ", 16);
    // The name was changed directly in memory, so the flag an edit would leave is set by hand.
    // Saving has to clear it again.
    session.DatabaseChanged = true;
    QTest::keyClick(main->frame(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(session.DatabaseChanged);
    std::ifstream in(plant, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), sizeof(Database));
    EXPECT_EQ(std::string(bytes.data() + offsetof(Database, group), 16), "LIFT STATION 2  ");
}

TEST_F(Desktop, ANamedFileThatCannotBeReadIsReportedAndTheDefaultStays) {
    start();
    const std::string before = session.workingFile;
    const fs::path missing = dir / "missing.dat";
    Database scratch{};
    std::string message;
    // Loading the missing file here first yields the exact text the prompt must show, so the test
    // does not depend on its wording. The scratch database keeps the session's own data out of it.
    ASSERT_FALSE(LoadImage(missing, scratch, session.settings, message));
    prompter.expect("File Error", message, Buttons::Ok, Icon::Exclamation);
    main->openFile(missing.string());
    EXPECT_EQ(session.workingFile, before);
    EXPECT_TRUE(main->recentFiles().isEmpty());
}

TEST_F(Desktop, KeysRunTheirCommandsAndNoneCollides) {
    start();
    showActive();
    std::vector<int> ran;
    // These handlers replace the real commands, so a key only records its id and no dialog opens
    // and nothing exits.
    for (int id : {CM_FILEOPEN, CM_FILESAVE, CM_FILESAVEAS, CM_PRINTDATA, CM_EXIT})
        main->setHandler(id, [&ran, id] { ran.push_back(id); });
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int id;
    } keys[] = {{Qt::Key_O, Qt::ControlModifier, CM_FILEOPEN},
                {Qt::Key_S, Qt::ControlModifier, CM_FILESAVE},
                {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, CM_FILESAVEAS},
                {Qt::Key_P, Qt::ControlModifier, CM_PRINTDATA},
                {Qt::Key_Q, Qt::ControlModifier, CM_EXIT},
                {Qt::Key_F4, Qt::AltModifier, CM_EXIT}};
    for (auto& k : keys) {
        ran.clear();
        QTest::keyClick(main->frame(), k.key, k.mods);
        // Comparing the whole list also catches a key that runs its command twice, or Ctrl+Shift+S
        // running Save as well as Save As.
        EXPECT_EQ(ran, std::vector<int>{k.id}) << QKeySequence(k.key | k.mods).toString().toStdString();
    }
    // While the frame's keys are paused (a page printing), they do nothing.
    ran.clear();
    main->dog = true;
    QTest::keyClick(main->frame(), Qt::Key_S, Qt::ControlModifier);
    main->dog = false;
    EXPECT_TRUE(ran.empty());

    // Each key once in either mode's menus; the texts stay as they were.
    for (bool basic : {false, true}) {
        ChangeUiMode(session, basic);
        std::set<QString> seen;
        // insert() reports false for a key already in the set, so two actions sharing a shortcut
        // fail here. The set starts empty for each mode.
        for (auto* a : main->frame()->findChildren<QAction*>())
            for (const QKeySequence& k : a->shortcuts())
                EXPECT_TRUE(seen.insert(k.toString()).second)
                    << k.toString().toStdString() << " basic " << basic;
        EXPECT_EQ(main->menuActions(CM_FILEOPEN).front()->text(), "&Open...");
        EXPECT_EQ(main->menuActions(CM_EXIT).front()->text(), "E&xit\tAlt+F4");
    }
}

TEST_F(Desktop, RecentFilesAreListedNewestFirstKeptAndOpened) {
    start();
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) {
        char name[17];
        // "SITE " is 5 characters and the number is padded to 11, which makes 16 and fills the
        // 17-byte buffer with its terminator.
        std::snprintf(name, sizeof name, "SITE %-11d", i);
        names.push_back(dataFile("site" + std::to_string(i) + ".dat", *reinterpret_cast<char(*)[17]>(name)));
        main->openFile(names.back());
    }
    main->openFile(names[2]);  // again: to the top, not twice
    // Opening 0 to 4 and then 2 again gives the order 2, 4, 3, 1. The list holds four entries, so
    // site 0 has dropped off.
    const QStringList expected = {
        "&1 " + QString::fromStdString(names[2]), "&2 " + QString::fromStdString(names[4]),
        "&3 " + QString::fromStdString(names[3]), "&4 " + QString::fromStdString(names[1])};
    EXPECT_EQ(recentMenu(), expected);

    // A new run finds them, and choosing one opens it.
    start();
    EXPECT_EQ(recentMenu(), expected);
    // Object names count from 0 while the menu labels count from 1, so "recent3" is the entry
    // "&4", which is site 1.
    auto* fourth = main->frame()->findChild<QAction*>("recent3");
    ASSERT_NE(fourth, nullptr);
    fourth->trigger();
    EXPECT_EQ(session.workingFile, names[1]);
    EXPECT_EQ(groupName(), "SITE 1          ");

    // Greyed with Open while an editor window holds a copy.
    EXPECT_EQ(recentMenu().front(), "&1 " + QString::fromStdString(names[1]));
    // Looked up afresh, because opening site 1 has just reordered the list and the earlier pointer
    // may no longer be the fourth entry.
    fourth = main->frame()->findChild<QAction*>("recent3");
    ASSERT_NE(fourth, nullptr);
    auto* w = new QWidget;
    main->registerWindow(w, WindowKind::Directory, 1);
    EXPECT_FALSE(fourth->isEnabled());
    // Destroying the window is enough to end its registration; no separate call is made before the
    // entry is enabled again.
    delete w;
    EXPECT_TRUE(fourth->isEnabled());
}

TEST_F(Desktop, TheWindowComesBackWhereItWas) {
    start();
    main->frame()->setGeometry(40, 50, 640, 480);
    main->frame()->show();
    // The geometry is read only once the window is really on screen, so that any adjustment made
    // while showing it is already included.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main->frame()));
    const QRect was = main->frame()->geometry();
    // Closing comes before start() so that the frame goes through its normal close, as when a user
    // leaves the program. showFrame() then has to bring back the same rectangle in the new window.
    ASSERT_TRUE(main->frame()->close());
    start();
    main->showFrame();
    EXPECT_EQ(main->frame()->geometry(), was);
    EXPECT_FALSE(main->frame()->isMaximized());
}

TEST(DesktopCommandLine, AnUnknownOptionExitsWithTheUsageAndNoWindow) {
    // No display to open: a window would end the program otherwise than with 2.
    auto r = test::Run({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb",
                        MT6_PATH, "--bogus"});
    // Exit code 2 marks a bad command line. The message and the usage go to the error stream,
    // leaving standard output empty.
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("mt6: unknown option --bogus\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: mt6 "), std::string::npos) << r.err;
    // These two are answered without a display as well, but count as success: code 0, with the
    // text on standard output.
    for (const char* opt : {"--help", "--version"}) {
        auto ok = test::Run({"/usr/bin/env", "-u", "DISPLAY", "QT_QPA_PLATFORM=xcb", MT6_PATH, opt});
        EXPECT_EQ(ok.code, 0) << opt << ok.err;
        EXPECT_FALSE(ok.out.empty()) << opt;
    }
}
