// The real main window, offscreen: menus and buttons follow the availability model, closing
// closes the modeless windows, help mode answers a command with its page.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "database/defaults.h"
#include "database/encodings.h"
#include "database/point_types.h"
#include "editors/directories/ui/dir_win.h"
#include "editors/hardware/ui/hardware_win.h"
#include "editors/points/ui/points_win.h"
#include "shell/command_table.h"
#include "shell/ui/help_window.h"
#include "shell/ui/lock_keys.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring.h"
#include "summary/ui/printout_win.h"
#include "summary/ui/summary_commands.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace mt6;
using mt6::test::ExpectedPrompt;
namespace fs = std::filesystem;

namespace {

// Drives the real Main window with scripted prompts and file choices in a temporary folder. A test
// first puts data files there if it needs them, then calls start, which builds Main on the shared
// session and gives each command without a handler one that records its id in ran. Windows, real
// or plain widgets, are registered under a WindowKind, and the tests check that menus, buttons and
// CanClose follow the registry. Closed widgets are deleted through posted events, so tests often
// deliver DeferredDelete before they look again. BareMain, near the end, leaves the recording
// handlers out for tests about handlers and help pages.
struct Fixture : ::testing::Test {
    // Widgets need a QApplication first. Main is not built here but in start, so that a test can
    // still write the files it should find.
    Fixture() { test::EnsureQApplication(); }
    test::TempDir dir{"mt6-shell"};
    Session session;
    test::ScriptedPrompter prompter;
    test::ScriptedChooser files;
    // Declared after session, prompter and files, which Main is given by reference or pointer.
    // Members are destroyed in reverse order, so Main goes before them.
    std::unique_ptr<Main> main;
    std::vector<int> ran;

    void start() {
        // Destroys the old window first. The assignment below would otherwise build the new Main
        // on the same session while the old one was still alive.
        main.reset();
        MainOptions o;
        o.dir = dir.path.string();
        o.startupReport = false;
        o.prompter = &prompter;
        o.files = &files;
        main = std::make_unique<Main>(session, o);
        // Stand-ins for windows that later work builds, so every command has a handler.
        for (auto& c : CommandTable())
            if (!main->hasHandler(c.id)) main->setHandler(c.id, [this, id = c.id] { ran.push_back(id); });
        // By now each command in the table has a handler. A test that wants a real window
        // registers it after start, and the later handler takes the place of the recording one.
        main->InitInstance();
    }
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // A file that cannot be opened reads as an empty vector rather than an error, so the caller's
    // check of size or content has to catch it.
    std::vector<uint8_t> readFile(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A command may have several menu actions, and one disabled action is enough for false. An id
    // with no action fails the test instead of passing as disabled.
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
        // EXPECT_NE carries on after a failure, so the null button has to be tested again before
        // it is used.
        return b && b->isEnabled();
    }
};

// A plain widget that counts its close events in an int owned by the test, so the count can still
// be read after the widget has been deleted.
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
    // The folder was empty, so these are the files that start has just written.
    EXPECT_EQ(fs::file_size(dir.path / "Mt6.cfg"), 16u);
    EXPECT_EQ(fs::file_size(dir.path / "Mt6.dat"), 4704u);
    EXPECT_EQ(session.StartupFailures, 3u);
    EXPECT_EQ(main->frame()->windowTitle().toStdString(), " Quorvel Mt6 Programmer");
    QStringList tops;
    for (auto* a : main->frame()->menuBar()->actions()) tops << a->text();
    EXPECT_EQ(tops, (QStringList{"&File", "&Summary", "Hard&ware", "G&eneral", "&Groups", "&Points",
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
    // A plain widget will do as the directory window: the flags follow the kind and index given to
    // registerWindow, not the widget's type.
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
    // No event loop runs here, so the deletion that close has queued must be delivered by hand.
    // Until then the registry still counts the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int id : {CM_FILEOPEN, CM_FILESAVE, CM_PROGRAM, CM_DIRB}) {
        EXPECT_TRUE(menuEnabled(id)) << id;
        EXPECT_TRUE(buttonEnabled(id)) << id;
    }
}

TEST_F(Fixture, TheInputsCommandOpensTheHardwareWindowAndTheFlagsFollowIt) {
    start();
    RegisterHardwareCommands(*main);
    main->dispatch(CM_INPUTS);
    auto* w = main->client()->findChild<HardwareWin*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "INPUTS");
    for (int id :
         {CM_INPUTS, CM_OUTPUTS, CM_POINTS, CM_GROUP1, CM_GROUP6, CM_FILEOPEN, CM_FILESAVE, CM_PROGRAM})
        EXPECT_FALSE(buttonEnabled(id)) << id;
    EXPECT_FALSE(menuEnabled(CM_CELLPHONE));
    EXPECT_TRUE(buttonEnabled(CM_DIRA));
    // The program's end: the window's own question, then the window goes.
    w->editor().copies[2].debounce = 7;
    prompter.expect(test::ExpectedPrompt::discard("the hardware inputs", Answer::Yes));
    EXPECT_TRUE(main->CanClose());
    // CanClose has already destroyed the window when it returns, so no posted events need
    // delivering first.
    EXPECT_EQ(main->client()->findChild<HardwareWin*>(), nullptr);
    for (int id : {CM_INPUTS, CM_OUTPUTS, CM_POINTS, CM_GROUP1, CM_FILEOPEN, CM_PROGRAM})
        EXPECT_TRUE(buttonEnabled(id)) << id;
}

TEST_F(Fixture, ThePointsCommandOpensThePointsWindowAndTheFlagsFollowIt) {
    start();
    RegisterPointsCommands(*main);
    main->dispatch(CM_POINTS);
    auto* w = main->client()->findChild<PointsWin*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "ALARM AND CONTROL POINT SUMMARY");
    for (int id :
         {CM_INPUTS, CM_OUTPUTS, CM_POINTS, CM_GROUP1, CM_GROUP6, CM_FILEOPEN, CM_FILESAVE, CM_PROGRAM})
        EXPECT_FALSE(buttonEnabled(id)) << id;
    EXPECT_FALSE(menuEnabled(CM_CLEARDATA));
    EXPECT_FALSE(menuEnabled(CM_CELLPHONE));
    EXPECT_TRUE(buttonEnabled(CM_DIRA));
    // The open window has greyed CM_POINTS and dispatch drops a greyed command, which is what
    // prevents a second window here.
    main->dispatch(CM_POINTS);
    EXPECT_EQ(main->client()->findChildren<PointsWin*>().size(), 1) << "one points window at a time";

    // A directory window opened beside it keeps the file commands greyed after it closes.
    auto* dirA = new QWidget(main->client(), Qt::Window);
    main->registerWindow(dirA, WindowKind::Directory, 0);
    // Nothing was edited, so the window goes without a question and none is scripted.
    w->CmWinExit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->client()->findChild<PointsWin*>(), nullptr);
    for (int id : {CM_INPUTS, CM_OUTPUTS, CM_POINTS, CM_GROUP1}) EXPECT_TRUE(buttonEnabled(id)) << id;
    for (int id : {CM_FILEOPEN, CM_FILESAVE, CM_PROGRAM}) EXPECT_FALSE(buttonEnabled(id)) << id;
    dirA->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int id : {CM_FILEOPEN, CM_FILESAVE, CM_PROGRAM}) EXPECT_TRUE(buttonEnabled(id)) << id;

    // The program's end asks before dropping the window's copies.
    main->dispatch(CM_POINTS);
    // The earlier pointer belongs to a window that is gone, so the new one has to be looked up.
    w = main->client()->findChild<PointsWin*>();
    ASSERT_NE(w, nullptr);
    SetName(w->editor().copies[0].name, "Dropped");
    prompter.expect(test::ExpectedPrompt::discard("Points", Answer::Yes));
    EXPECT_TRUE(main->CanClose());
    EXPECT_EQ(main->client()->findChild<PointsWin*>(), nullptr);
    EXPECT_NE(NameText(session.db.alm[0].name), "Dropped");
}

namespace {

// A modeless window kind at the program's end: how to open it, its own question (none for the
// windows that show the open database), and an edit of its working copy.
struct ExitCase {
    const char* what;
    std::function<QWidget*(Main&)> open;
    // The words that the discard question puts after "made to". Null means that the window asks
    // nothing, and the test then skips the step that answers No to that question.
    const char* subject = nullptr;
    // The summary and modem rows leave this and edited out: they have no working copy, so there is
    // nothing to change and the later check passes.
    std::function<void(QWidget*)> edit = [](QWidget*) {};
    std::function<bool(QWidget*)> edited = [](QWidget*) { return true; };
};

// Runs the command and finds the window by type, or gives null if none was opened. With several
// windows of one type it could return the wrong one, so the directory rows compare the directory
// number instead.
template <class W>
W* opened(Main& m, int id) {
    m.dispatch(id);
    return m.client()->findChild<W*>();
}

std::vector<ExitCase> exitCases() {
    // Inputs and outputs share one window class and differ in the command and the question's
    // words, so one builder makes both rows.
    auto hardware = [](bool outputs) {
        return ExitCase{
            outputs ? "outputs" : "inputs",
            [outputs](Main& m) { return opened<HardwareWin>(m, outputs ? CM_OUTPUTS : CM_INPUTS); },
            outputs ? "the hardware outputs" : "the hardware inputs",
            [](QWidget* w) { static_cast<HardwareWin*>(w)->editor().copies[10].debounce = 7; },
            [](QWidget* w) { return static_cast<HardwareWin*>(w)->editor().copies[10].debounce == 7; }};
    };
    std::vector<ExitCase> cases = {
        hardware(false),
        hardware(true),
        {"points", [](Main& m) { return opened<PointsWin>(m, CM_POINTS); }, "Points",
         [](QWidget* w) {
             PointRecord& p = static_cast<PointsWin*>(w)->editor().copies[0];
             p.pointType = kPointDigital;  // an unused point would be realigned to its blank form
             SetName(p.name, "Edited");
         },
         [](QWidget* w) {
             return NameText(static_cast<PointsWin*>(w)->editor().copies[0].name) == "Edited";
         }},
        {"summary", [](Main& m) { return opened<PrintoutWin>(m, CM_PRINTDATA); }},
        {"modem dialog",
         [](Main& m) {
             auto* d = new QDialog(m.client());
             m.registerWindow(d, WindowKind::Modem);
             return d;
         }},
    };
    // 0 and 5 are the two ends of the range, directories A and F.
    for (int d : {0, 5}) {
        cases.push_back(
            {d == 0 ? "directory A" : "directory F",
             [d](Main& m) {
                 m.dispatch(kDirCommands[d]);
                 for (auto* w : m.client()->findChildren<DirWin*>())
                     if (w->editor().directory() == d) return static_cast<QWidget*>(w);
                 return static_cast<QWidget*>(nullptr);
             },
             "this Directory",
             [](QWidget* w) {
                 // Row 0 is given exactly one entry, and edited looks for that count.
                 static_cast<DirWin*>(w)->editor().table()[0] = {{'P', "123"}};
             },
             [](QWidget* w) { return static_cast<DirWin*>(w)->editor().table()[0].size() == 1; }});
    }
    return cases;
}

}  // namespace

TEST_F(Fixture, TheProgramsEndAsksEveryWindowAndANoOrCancelKeepsEverything) {
    const ExpectedPrompt saveQuestion{"Query", "Do you want to save changed data before closing application?",
                                      Buttons::YesNo, Icon::Question};
    for (const auto& c : exitCases()) {
        SCOPED_TRACE(c.what);
        start();
        RegisterHardwareCommands(*main);
        RegisterPointsCommands(*main);
        RegisterDirectoryCommands(*main);
        RegisterSummaryCommands(*main);
        // Taken after start, which loads the data file, and before the edit, so that later
        // comparisons can show that neither the edit nor a refused exit reached the database.
        const Database before = session.db;
        // A QPointer turns null when its widget is destroyed, so the test can tell a kept window
        // from a deleted one without touching freed memory.
        QPointer<QWidget> w = c.open(*main);
        ASSERT_FALSE(w.isNull());
        c.edit(w);
        session.DatabaseChanged = true;  // and the open database has unsaved changes too
        // Queued deletions are delivered first; otherwise a window already on its way out would
        // still look kept. The window's edit, the changed mark and the whole database image must
        // have survived the refused exit.
        auto stillThere = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(w.isNull());
            EXPECT_TRUE(c.edited(w)) << "the window keeps its edits";
            EXPECT_TRUE(session.DatabaseChanged);
            EXPECT_EQ(std::memcmp(&session.db, &before, sizeof before), 0);
        };
        // Scripts the prompts in the order the program asks them: the window's own question, if it
        // has one, then the save question. An empty save means that the exit must stop before the
        // save question.
        auto answers = [&](Answer own, std::optional<Answer> save) {
            if (c.subject) prompter.expect(ExpectedPrompt::discard(c.subject, own));
            if (save)
                prompter.expect(saveQuestion.title, saveQuestion.text, saveQuestion.buttons,
                                saveQuestion.icon, *save);
        };
        if (c.subject) {
            // File, Exit: the window's own No keeps the program; no save question follows.
            answers(Answer::No, std::nullopt);
            EXPECT_FALSE(main->CanClose());
            stillThere();
        }
        // The close box: Cancel on the save question keeps the window that agreed to go.
        answers(Answer::Yes, Answer::Cancel);
        // A new QCloseEvent starts out accepted, so finding it not accepted shows that the frame
        // refused the close.
        QCloseEvent box;
        QCoreApplication::sendEvent(main->frame(), &box);
        EXPECT_FALSE(box.isAccepted());
        stillThere();
        // Then discard and no save: the program ends, the window goes and drops its copy.
        answers(Answer::Yes, Answer::No);
        EXPECT_TRUE(main->CanClose());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        EXPECT_TRUE(main->registry().open().empty());
        EXPECT_EQ(std::memcmp(&session.db, &before, sizeof before), 0);
        EXPECT_TRUE(prompter.done());
    }
}

TEST_F(Fixture, TheProgramsEndSavesWhatADiscardedTypeChangePutBack) {
    // With both files present, Mt6.dat becomes the current file, so the Yes at the end writes to
    // it without going through Save As.
    writeFile("Mt6.cfg", std::vector<uint8_t>(16, 0));
    Database db{};
    ClearDatabase(db, Settings{}, false);
    db.alm[1].pointType = kPointDigital;
    // Port counts from 0 and localAckInput from 1, so port 1 here and the 2 below both mean input
    // 2. A localAckInput of 0 stands for no input, as the clearing further down shows.
    db.alm[1].port = 1;
    db.group[0].localAckInput = 2;
    writeFile("Mt6.dat", std::vector<uint8_t>(db.bytes(), db.bytes() + dbasesize));
    start();
    RegisterHardwareCommands(*main);
    auto* w = opened<HardwareWin>(*main, CM_INPUTS);
    ASSERT_NE(w, nullptr);
    // Input 2's type changed in a slot dialog: its point and the group's input went at once.
    w->editor().beforeDialog(session.db);
    ClearPoints(session.db, 1, false);
    session.db.group[0].localAckInput = 0;
    w->editor().afterDialog(session.db);
    // The new type itself stays in the working copy; only its effects on the point and the group
    // have reached session.db.
    w->editor().copies[1].kind = InputWatchdog;
    session.DatabaseChanged = true;
    // The image with those effects in it. After Cancel the session must equal this and not the
    // loaded file, because the window stays open with its changed type.
    const Database cleared = session.db;

    // Cancel on the save question leaves the image as the window had it.
    prompter.expect(ExpectedPrompt::discard("the hardware inputs", Answer::Yes));
    prompter.expect("Query", "Do you want to save changed data before closing application?", Buttons::YesNo,
                    Icon::Question, Answer::Cancel);
    EXPECT_FALSE(main->CanClose());
    EXPECT_EQ(std::memcmp(&session.db, &cleared, sizeof cleared), 0);

    prompter.expect(ExpectedPrompt::discard("the hardware inputs", Answer::Yes));
    prompter.expect("Query", "Do you want to save changed data before closing application?", Buttons::YesNo,
                    Icon::Question, Answer::Yes);
    // The put-back has to come before the save. In the other order the file would hold the old
    // input type, 0, but lack the point and the group input that belong to it.
    EXPECT_TRUE(main->CanClose());
    const auto saved = readFile("Mt6.dat");
    ASSERT_EQ(saved.size(), dbasesize);
    Database back{};
    std::memcpy(back.bytes(), saved.data(), dbasesize);
    EXPECT_EQ(back.alm[1].pointType, kPointDigital);
    EXPECT_EQ(back.group[0].localAckInput, 2);
    EXPECT_EQ(back.hardware[1].kind, 0);
}

TEST_F(Fixture, EachNewSummaryWindowCascadesOverTheOpenOnes) {
    start();
    RegisterSummaryCommands(*main);
    main->dispatch(CM_PRINTDATA);
    main->dispatch(CM_PRINTDATA);
    const auto wins = main->client()->findChildren<PrintoutWin*>();
    // Unlike Points, the summary command is not greyed by its own window, so a second dispatch
    // opens another one.
    ASSERT_EQ(wins.size(), 2);
    EXPECT_NE(wins[0]->pos(), wins[1]->pos());
    EXPECT_EQ(main->registry().open().size(), 2u);
    // Summaries have no question of their own and nothing was changed, so CanClose succeeds with
    // no prompt scripted.
    EXPECT_TRUE(main->CanClose());
}

TEST_F(Fixture, ClosingTheProgramClosesEveryModelessWindow) {
    start();
    int hardwareCloses = 0;
    int modemRejects = 0;
    QPointer<QWidget> dir = new QWidget(main->client(), Qt::Window);
    // This widget has no parent, so destroying the client's children would not reach it; the
    // closing has to find it through the registry.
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
    // Each window has to go through its normal end exactly once: one close event for the widget
    // and one rejected signal for the dialog.
    EXPECT_EQ(hardwareCloses, 1);
    EXPECT_EQ(modemRejects, 1);
    EXPECT_TRUE(main->registry().open().empty());
    EXPECT_TRUE(menuEnabled(CM_POINTS));
    EXPECT_TRUE(menuEnabled(CM_FILESAVE));
}

TEST_F(Fixture, ClosingWithChangesAsksOnceAndSavesOnlyOnYes) {
    Database db{};
    ClearDatabase(db, Settings{}, false);
    const std::vector<uint8_t> before(db.bytes(), db.bytes() + dbasesize);
    for (Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        // Both passes start from the same bytes, so a file that differs afterwards was changed by
        // that pass's answer.
        writeFile("Mt6.dat", before);
        writeFile("Mt6.cfg", std::vector<uint8_t>(16, 0));
        start();
        session.db.alm[0].pointType = kPointDigital;
        session.DatabaseChanged = true;
        prompter.expect("Query", "Do you want to save changed data before closing application?",
                        Buttons::YesNo, Icon::Question, answer);
        main->CanClose();
        const auto after = readFile("Mt6.dat");
        ASSERT_EQ(after.size(), dbasesize);
        EXPECT_EQ(after == before, answer == Answer::No);
        // The file has the layout of Database, so the offset of alm plus that of pointType within
        // a record is the place of alm[0].pointType.
        EXPECT_EQ(after[offsetof(Database, alm) + offsetof(PointRecord, pointType)],
                  answer == Answer::Yes ? kPointDigital : kPointUnused);
    }
}

TEST_F(Fixture, ClosingWhenSaveCannotWriteOffersSaveAs) {
    start();  // the default file was created, so no file is current yet
    ASSERT_EQ(session.workingFile, "");
    session.db.alm[0].pointType = kPointDigital;
    session.DatabaseChanged = true;
    prompter.expect("Query", "Do you want to save changed data before closing application?", Buttons::YesNo,
                    Icon::Question, Answer::Yes);
    prompter.expect("File Error", " CANNOT OPEN FILE ", Buttons::Ok, Icon::Exclamation);
    // The chooser is asked only after the plain save has failed, and this is the one name it will
    // give.
    files.answers = {(dir / "kept.dat").string()};
    main->CanClose();
    ASSERT_EQ(files.saveSpecs.size(), 1u);
    EXPECT_EQ(readFile("kept.dat"), std::vector<uint8_t>(session.db.bytes(), session.db.bytes() + dbasesize));
    EXPECT_FALSE(session.DatabaseChanged);
}

TEST_F(Fixture, HelpModeOpensTheCommandsPageInsteadOfRunningIt) {
    start();
    main->frame()->show();
    QTest::keyClick(main->frame(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(main->helpMode());
    // The click takes the same way as a normal command. Help mode must catch it before the handler
    // runs, which is why ran stays empty.
    main->toolButton(CM_POINTS)->click();
    EXPECT_TRUE(ran.empty());
    // Help mode lasts for one command. If it stayed on, the next click would open help again
    // instead of running.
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

TEST_F(Fixture, HelpInsideADialogShowsAboveItAndWhatsThisNeverRunsTheButton) {
    start();
    main->frame()->show();
    // On the stack although it has a parent: it is destroyed when the test ends, before the frame,
    // so the frame does not delete it a second time.
    QDialog dlg(main->frame());
    dlg.setObjectName("PgmDialog");
    auto* write = new QPushButton("Write to Mt6", &dlg);
    int writes = 0;
    QObject::connect(write, &QPushButton::clicked, [&] { ++writes; });
    dlg.setModal(true);
    // show rather than exec: the dialog is modal but runs no event loop of its own, so the test
    // goes on sending keys to it.
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_EQ(QApplication::activeModalWidget(), &dlg);

    QTest::keyClick(&dlg, Qt::Key_F1);
    auto* help = dlg.findChild<HelpWindow*>();
    ASSERT_NE(help, nullptr) << "the help window belongs to the dialog, above it";
    EXPECT_TRUE(help->isVisible());
    help->hide();

    QTest::keyClick(&dlg, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    EXPECT_FALSE(main->helpMode()) << "the main window's help mode is not entered";
    // What's This mode uses up this click to ask about the button and then ends, so clicked is not
    // emitted.
    QTest::mouseClick(write, Qt::LeftButton);
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    QTest::keyClick(&dlg, Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    // With the mode ended by Escape the same button works again, so the count goes from 0 to 1.
    write->click();
    EXPECT_EQ(writes, 1);
    dlg.close();
}

TEST_F(Fixture, EscapeOnTheClosingQuestionKeepsTheProgramRunning) {
    start();
    session.DatabaseChanged = true;
    // The question has only Yes and No. Escape comes back as Cancel, which must differ from No,
    // since No ends the program without saving.
    prompter.expect("Query", "Do you want to save changed data before closing application?", Buttons::YesNo,
                    Icon::Question, Answer::Cancel);
    EXPECT_FALSE(main->CanClose());
    EXPECT_TRUE(session.DatabaseChanged);
}

TEST_F(Fixture, EveryToolBarButtonAndTheWindowHaveTheirIconsAtEverySize) {
    start();
    // One pixel that is not fully transparent counts as drawn. A null pixmap gives an image of
    // height 0, so the loops do not run and the result is false.
    auto drawn = [](const QPixmap& pm) {
        const QImage image = pm.toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0) return true;
        return false;
    };
    for (bool basic : {false, true}) {
        session.setUiMode(basic);
        for (const Gadget& g : ToolBarGadgets(basic)) {
            if (!g.id) continue;
            // Looked up after setUiMode, because changing the mode replaces the toolbar's buttons.
            QToolButton* b = main->toolButton(g.id);
            ASSERT_NE(b, nullptr) << g.id;
            const QIcon icon = b->icon();
            for (int size : {16, 24, 48}) {
                const QPixmap pm = icon.pixmap(size, size);
                // QIcon may return a smaller pixmap than was asked for but does not enlarge one,
                // so an exact match shows that the icon covers this size.
                EXPECT_EQ(pm.size(), QSize(size, size)) << g.id << " at " << size;
                EXPECT_TRUE(drawn(pm)) << g.id << " at " << size;
            }
            // Greyed buttons draw their own picture.
            EXPECT_NE(icon.pixmap(24, 24, QIcon::Disabled).toImage(), icon.pixmap(24, 24).toImage()) << g.id;
        }
    }
    const QIcon window = main->frame()->windowIcon();
    EXPECT_EQ(window.availableSizes(),
              (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
    EXPECT_TRUE(drawn(window.pixmap(128, 128)));
}

TEST_F(Fixture, BasicDataFileStartsWithTheBasicMenuAndToolBar) {
    Database db{};
    // Set before the clear, and the Basic start below depends on ClearDatabase keeping it.
    db.gen.mode = 1;
    ClearDatabase(db, Settings{}, false);
    std::ofstream(dir.path / "Mt6.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(&db), sizeof db);
    std::ofstream(dir.path / "Mt6.cfg", std::ios::binary).write("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);
    start();
    EXPECT_TRUE(session.uiBasic());
    QStringList tops;
    for (auto* a : main->frame()->menuBar()->actions()) tops << a->text();
    EXPECT_EQ(tops, (QStringList{"&File", "&Summary", "&Alarms", "&Controls", "G&eneral", "&Directory",
                                 "&Program", "&Help"}));
    EXPECT_NE(main->toolButton(CM_SIMDIR), nullptr);
    // A command without a button in the current mode gives null, so callers that cover both modes
    // must check for it.
    EXPECT_EQ(main->toolButton(CM_POINTS), nullptr);
    // The title names a data file that was loaded. After a start in an empty folder it ends at the
    // program's name.
    EXPECT_EQ(main->frame()->windowTitle().toStdString(), " Quorvel Mt6 Programmer  -  Mt6.dat");
}

TEST_F(Fixture, ModeChangesReplaceTheMenusAndGadgetsWithoutPilingUpOldOnes) {
    start();
    auto count = [&] {
        // Replaced menus and gadgets are deleted through posted events. Without this flush the old
        // ones would still be children and be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return std::pair(main->frame()->menuBar()->findChildren<QObject*>().size(),
                         main->toolBar()->findChildren<QObject*>().size());
    };
    const auto advanced = count();
    session.setUiMode(true);
    const auto basic = count();
    EXPECT_NE(main->toolButton(CM_ALARMS), nullptr);
    // Going back and forth three times makes even one leftover object per change show up as a
    // growing count.
    for (int i = 0; i < 3; ++i) {
        session.setUiMode(false);
        EXPECT_EQ(count(), advanced);
        session.setUiMode(true);
        EXPECT_EQ(count(), basic);
    }
}

TEST_F(Fixture, EveryCommandRowIsShownAndEnabledAsTheRowSays) {
    start();
    const auto onBar = [&](QAction* a) { return main->frame()->menuBar()->actions().contains(a); };
    // A popup counts only if its own action is on the menu bar, so an action left in a detached
    // menu does not pass as shown.
    const auto inPopup = [&](QAction* a) {
        for (QObject* o : a->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o); m && onBar(m->menuAction())) return true;
        return false;
    };
    for (bool basic : {false, true}) {
        session.setUiMode(basic);
        for (const Command& c : CommandTable()) {
            // A place for both modes is shown in either one. With basic false, a Basic place gives
            // true == false and is hidden, while an Advanced one gives false == false and is
            // shown.
            const auto shown = [basic](Modes m) { return m == Modes::Both || (m == Modes::Basic) == basic; };
            std::vector<MenuPlace> places;
            for (const MenuPlace& p : c.menu)
                if (p.menu != Menu::None && shown(p.modes)) places.push_back(p);
            const QList<QAction*> acts = main->menuActions(c.id);
            // Actions and places are compared index by index below, so menuActions must keep the
            // order of the row. Stopping here on a different count keeps those indexes in range.
            ASSERT_EQ(size_t(acts.size()), places.size()) << c.id << " basic " << basic;
            for (size_t i = 0; i < places.size(); ++i) {
                QAction* a = acts[qsizetype(i)];
                EXPECT_EQ(a->text().toStdString(), places[i].text) << c.id;
                EXPECT_EQ(a->statusTip().toStdString(), c.hint) << c.id;
                EXPECT_EQ(QKeySequence::listToString(a->shortcuts()).toStdString(), places[i].keys) << c.id;
                EXPECT_EQ(places[i].menu == Menu::Bar ? onBar(a) : inPopup(a), true) << c.id;
            }
            QToolButton* b = main->toolButton(c.id);
            // A button is expected exactly when the row has an icon and its button belongs to the
            // current mode, so an extra button fails as well as a missing one.
            ASSERT_EQ(b != nullptr, c.icon && shown(c.button)) << c.id << " basic " << basic;
            if (b) {
                EXPECT_EQ(b->toolTip().toStdString(), c.buttonText) << c.id;
                EXPECT_EQ(b->defaultAction()->statusTip().toStdString(), c.hint) << c.id;
            }
            // Each command greys with its own flag and with no other command's.
            if (!c.enabledBy || (acts.isEmpty() && !b)) continue;
            // enabledBy is a pointer to a member of the flags, so this clears just the flag that
            // this row names. Writing it does not touch the actions; updateCommands has to carry
            // it over.
            main->registry().flags.*(c.enabledBy) = 0;
            main->updateCommands();
            for (QAction* a : acts) EXPECT_FALSE(a->isEnabled()) << c.id;
            EXPECT_FALSE(b && b->isEnabled()) << c.id;
            // Exit, General and Help About serve as controls: a fault that greyed the whole menu
            // would otherwise pass the check above.
            for (int other : {CM_EXIT, CM_GENERAL, CM_HELPABOUT})
                for (QAction* a : main->menuActions(other)) EXPECT_TRUE(a->isEnabled()) << c.id;
            // Set back to 1 before the next row, or the commands that share this flag would stay
            // greyed for the rest of the loop.
            main->registry().flags.*(c.enabledBy) = 1;
            main->updateCommands();
            for (QAction* a : acts) EXPECT_TRUE(a->isEnabled()) << c.id;
            EXPECT_TRUE(!b || b->isEnabled()) << c.id;
        }
    }
}

TEST_F(Fixture, TheModemDialogsProgramRequestRunsWhateverTheFlagsSay) {
    start();
    int serialRuns = 0;
    // Takes the place of the serial dialog. Returning false means that the user did not ask for
    // the modem, so the routing ends there.
    main->program().programmingDialog = [&](QWidget*) {
        ++serialRuns;
        return false;
    };
    main->registerWindow(new QWidget(main->client(), Qt::Window), WindowKind::Directory, 0);
    main->dispatch(CM_PROGRAM);  // greyed: nothing runs
    EXPECT_TRUE(ran.empty());
    // The event reaches the Program routing without the availability check in dispatch, so it runs
    // although directory A still greys the command.
    QCoreApplication::postEvent(main->frame(), new QEvent(Main::ProgramCommandEvent()));
    QCoreApplication::sendPostedEvents(main->frame());
    EXPECT_EQ(serialRuns, 1);
}

TEST_F(Fixture, AFreshModemDialogReplacesTheOldOne) {
    start();
    // QPointers, so that the test can see which of the dialogs it made has been destroyed.
    std::vector<QPointer<QDialog>> made;
    main->program().modemDialog = [&](QWidget* parent) {
        made.push_back(new QDialog(parent));
        return made.back().data();
    };
    auto* summary = new QWidget(main->client(), Qt::Window);
    // Asks for a fresh modem dialog, so the next call makes one without showing the serial dialog
    // first.
    main->registry().redomodem = true;
    main->CmProgram();
    main->registerWindow(summary, WindowKind::Summary);  // listed after the modem dialog
    // If the replacement dropped the last entry of the registry instead of the modem's own, the
    // summary would disappear from the list here.
    main->CmProgram();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(made[0].isNull());
    EXPECT_FALSE(made[1].isNull());
    int modems = 0;
    for (auto& e : main->registry().open()) modems += e.kind == WindowKind::Modem;
    EXPECT_EQ(modems, 1);
    // The old dialog's end clears modemon and the new dialog sets it. If the old one were closed
    // last, the flag could be left at 0 with a modem dialog open.
    EXPECT_EQ(main->registry().flags.modemon, 1);
    EXPECT_EQ(main->registry().open().size(), 2u);
}

namespace {

// A main window with nothing but its own commands, until a test wires the others.
struct BareMain : ::testing::Test {
    // Members are built in the order of declaration, so the comma expression creates the
    // QApplication before main, the last member, makes its widgets.
    bool app = (test::EnsureQApplication(), true);
    test::TempDir dir{"mt6-bare"};
    Session session;
    test::ScriptedPrompter prompter;
    // The lambda is called at once to fill in the options. It reads dir and prompter, which must
    // therefore stay declared above main.
    Main main{session, [this] {
                  MainOptions o;
                  o.dir = dir.path.string();
                  o.startupReport = false;
                  o.prompter = &prompter;
                  return o;
              }()};
};

}  // namespace

TEST_F(BareMain, EveryCommandOpensItsOwnPageWithOrWithoutItsWindow) {
    main.InitInstance();
    // Confirms that Points has no handler here, so the pages opened below cannot depend on a
    // command's window being wired.
    ASSERT_FALSE(main.hasHandler(CM_POINTS));
    ASSERT_TRUE(main.hasHandler(CM_FILEOPEN));
    // The commands added later have no page yet; they show the contents.
    for (const Command& c : CommandTable()) {
        main.openHelpTopic(c.id);
        auto* help = main.frame()->findChild<HelpWindow*>();
        ASSERT_NE(help, nullptr);
        // Pages are named after the command id in decimal. The expected page comes from hasPage,
        // so a page added later needs no change in this loop.
        const QString page = QString::number(c.id);
        EXPECT_EQ(help->currentPage(), HelpWindow::hasPage(page) ? page : "contents") << c.id;
    }
    // The loop accepts the contents page for a missing page and would pass even if no page were
    // found. This pins down one that must exist.
    main.openHelpTopic(CM_POINTS);
    EXPECT_EQ(main.frame()->findChild<HelpWindow*>()->currentPage(), "5684");
}

TEST_F(BareMain, WiringGivesEveryCommandOnAMenuOrTheToolBarItsHandler) {
    WireCommands(main, {});
    main.InitInstance();
    for (const Command& c : CommandTable()) {
        // The check works both ways: a row with neither an icon nor a menu place must have no
        // handler. Looking only at menu[0] relies on the places being filled from the front.
        const bool placed = c.icon || c.menu[0].menu != Menu::None;
        EXPECT_EQ(main.hasHandler(c.id), placed) << c.id;
    }
}

TEST_F(BareMain, TheStatusBarEndsWithTheLockKeyPanes) {
    main.InitInstance();
    // The expected text follows the real state of the keys, since the machine that runs the test
    // may have some of the locks on.
    const LockKeys keys = ReadLockKeys();
    const struct {
        const char* name;
        bool on;
        const char* text;
    } panes[] = {
        {"capsLock", keys.caps, "CAP"}, {"numLock", keys.num, "NUM"}, {"scrollLock", keys.scroll, "SCRL"}};
    QStatusBar* bar = main.frame()->statusBar();
    // Starting at -1 lets the first pane stand at x = 0 and still pass the greater-than check.
    int left = -1;
    // The labels get their positions when the frame is laid out, so it is shown before their x
    // values are compared.
    main.frame()->show();
    for (const auto& p : panes) {
        auto* label = bar->findChild<QLabel*>(p.name);
        ASSERT_NE(label, nullptr) << p.name;
        // A lock that is off leaves its pane in place with empty text, so the order check below
        // covers the panes in either state.
        EXPECT_EQ(label->text(), p.on ? p.text : "") << p.name;
        EXPECT_GT(label->x(), left) << p.name;  // in this order, left to right
        left = label->x();
    }
}
