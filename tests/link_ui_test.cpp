// PgmDialog's wiring: its controls, the worker thread, the progress dialog, the beep and the
// hidden vocabulary corner, against the in-memory unit on the fake clock.

#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "database/command_ids.h"
#include "database/session.h"
#include "fixtures/summary/full_fixture.h"
#include "link/ui/com_dialog.h"
#include "link/ui/demo_simulator.h"
#include "link/ui/link_commands.h"
#include "link/ui/pgm_dialog.h"
#include "link/ui/serial_channel.h"
#include "link/unit_check.h"
#include "link/wire_image.h"
#include "support/child_process.h"
#include "support/fake_channel.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/fake_unit.h"
#include "support/file_bytes.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace mt6;
using mt6::test::FakeClock;
using mt6::test::FakeUnit;
using mt6::test::ScriptedChooser;
using mt6::test::ScriptedPrompter;

namespace {

// The text every press of 706 in the fixture tests has to meet. Yes opens the Summary and then
// asks kContinue, No goes straight to the transfer, and Cancel leaves the dialog open with nothing
// sent.
const char* kSummaryQuestion = "Do you want to check the Summary for warnings before programming?";
const char* kContinue = "Do you want to continue with programming?";

// Holds all that the dialog borrows. Building the dialog is left to open() and not done in
// SetUp(), so that a test can first change the settings, queue its answers and set setUpUnit.
class PgmDialogTest : public ::testing::Test {
protected:
    Session s;
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // Not an owner: the factory in open() gives the unit away as the returned channel, so this
    // pointer is good only while the receiver keeps that channel. Being atomic, it may be stored
    // on one thread and loaded on another.
    std::atomic<FakeUnit*> unit{nullptr};
    // Applied to each new unit before it is handed out. Set it before open(); the default does
    // nothing, so the factory can call it without a test for empty.
    std::function<void(FakeUnit&)> setUpUnit = [](FakeUnit&) {};
    int beeps = 0;
    mt6::test::TempDir tmp{"link_ui"};
    // A reference into tmp, so tmp has to stay declared before it.
    const fs::path& dir = tmp.path;
    std::unique_ptr<PgmDialog> dlg;
    int summaryOpened = 0;

    void SetUp() override {
        mt6::test::EnsureQApplication();
        s.programDir = dir.string();
        // The transfers as they are; the steps around a write have a test of their own.
        s.settings.backupBeforeWrite = false;
        writePorts({});
        // Gives all eight ports a path that carries their index, so a test can tell from the path
        // alone which entry was used: index 4 is /dev/fake4.
        for (int i = 0; i < 8; ++i) s.settings.comPorts[size_t(i)] = "/dev/fake" + std::to_string(i);
        // The port number counts from zero: 1 is the entry shown as "COM 2", with the path
        // /dev/fake1.
        s.cfg.comPort = 1;
    }
    void writePorts(const std::map<int, std::string>& other) { mt6::test::WriteFakePorts(dir, other); }
    // The dialog holds pointers and callbacks into this fixture, so it goes first, while
    // everything they refer to is still alive.
    void TearDown() override { dlg.reset(); }
    void open() {
        PgmSeams seams;
        seams.prompter = &prompter;
        seams.files = &chooser;
        seams.clock = clock;
        seams.beep = [this] { ++beeps; };
        // The unit is set up before its pointer is published, so whoever loads it finds the
        // options and hooks already in place.
        seams.channel = [this]() -> std::unique_ptr<Channel> {
            auto u = std::make_unique<FakeUnit>(*clock);
            setUpUnit(*u);
            unit.store(u.get());
            return u;
        };
        // The Summary callback reads dlg when it is called, not when it is made. The pointer is
        // filled only once the constructor has returned, so the parent check would fail for a
        // Summary opened during construction.
        dlg = std::make_unique<PgmDialog>(
            s, nullptr, PgmDialog::OpenWindow{},
            [this](QWidget* parent) {
                EXPECT_EQ(parent, dlg.get());
                ++summaryOpened;
            },
            seams);
        dlg->show();
    }
    QPushButton* button(const char* id) { return dlg->findChild<QPushButton*>(id); }
    QString line(const char* id) { return dlg->findChild<QLabel*>(id)->text(); }
    // Clicks and waits for the transfer to end, noting whether the dialog was busy and the
    // progress dialog up in between.
    void runTransfer(const char* id, bool* sawProgress = nullptr) {
        // wait() counts only signals that arrive while it runs the event loop. This therefore
        // relies on transferFinished coming after click() has returned; one emitted inside the
        // click would be recorded, yet wait() would still run to its time-out.
        QSignalSpy done(dlg.get(), &PgmDialog::transferFinished);
        button(id)->click();
        // Sampled before the event loop runs again, so the end of the transfer cannot have been
        // handled yet. It is true when the dialog says busy and both 706 and OK are disabled.
        if (sawProgress)
            *sawProgress = dlg->busy() && !button("706")->isEnabled() && !button("1")->isEnabled();
        // A fatal failure leaves only this helper: after a time-out the calling test still goes on
        // to its own checks.
        ASSERT_TRUE(done.wait(10000));
    }
};

}  // namespace

TEST_F(PgmDialogTest, ShowsTheControlsOfTheProgrammingDialog) {
    open();
    EXPECT_EQ(dlg->windowTitle(), "PROGRAMMING");
    // The ids are the object names findChild() looks for. The labels keep their ampersands because
    // text() returns the mnemonic mark too; for 717 and 720 its place is the only thing that
    // differs besides the capital F of "From".
    struct {
        const char* id;
        const char* label;
        bool enabled;
    } buttons[] = {{"717", "Read &From Mt6", true},
                   {"713", "Write &to Mt6", true},
                   {"720", "&Read from Mt6", true},
                   {"706", "&Write to Mt6", true},
                   {"724", "Use &Modem", true},
                   {"701", "Write Vocabulary", true},
                   {"1", "OK", true},
                   {"2", "Cancel", true}};
    for (auto& b : buttons) {
        auto* w = button(b.id);
        ASSERT_TRUE(w) << b.id;
        EXPECT_EQ(w->text(), b.label);
        EXPECT_EQ(w->isEnabled(), b.enabled) << b.id;
    }
    // Only the presence of each title is checked, so the order in which the boxes are created is
    // free to change.
    QStringList groups;
    for (auto* g : dlg->findChildren<QGroupBox*>()) groups << g->title();
    EXPECT_TRUE(groups.contains("Voices") && groups.contains("Configuration") &&
                groups.contains("Serial Port"));
    auto* port = dlg->findChild<QComboBox*>("401");
    ASSERT_EQ(port->count(), 8);
    EXPECT_EQ(port->itemText(0), "COM 1");
    EXPECT_EQ(port->itemText(7), "COM 8");
    EXPECT_EQ(port->currentIndex(), 1);
    EXPECT_EQ(port->itemData(3, Qt::ToolTipRole).toString(), "/dev/fake3");
    EXPECT_TRUE(line("751").isEmpty());
    // The hidden corner lies inside the dialog.
    EXPECT_GT(dlg->width(), 421);
    EXPECT_GT(dlg->height(), 181);
}

// Backup and Verify on: the unit's old database is kept beside the data file, and a unit that
// does not keep a byte opens the list of fields.
TEST_F(PgmDialogTest, AWriteKeepsABackupAndShowsWhatTheUnitDidNotKeep) {
    prompter.expect("Question", kSummaryQuestion, Buttons::YesNo, Icon::Question, Answer::No);
    s.settings.backupBeforeWrite = true;
    s.settings.verifyAfterWrite = true;
    s.workingFile = (dir / "Mt6.dat").string();
    // The unit drops the byte at offset 1 of the image. That lies in the first directory record,
    // so the list below must hold exactly one entry and it must start with "dir[A]".
    setUpUnit = [](FakeUnit& u) { u.unit.options.forgetByte = 1; };
    open();
    runTransfer("706", nullptr);
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dir / "backups")) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].filename().string().rfind("unit-", 0), 0u);
    EXPECT_EQ(fs::file_size(kept[0]), dbasesize);
    EXPECT_NE(line("751").toStdString().find(kUnitDidNotKeep), std::string::npos)
        << line("751").toStdString();
    auto* list = dlg->findChild<QListWidget*>("fields");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith("dir[A]"));
    // One read for the backup before the write and one for the comparison after it.
    EXPECT_EQ(unit.load()->written(MsgType::ReadDatabase).size(), 2u);
}

TEST_F(PgmDialogTest, ADatabaseWriteRunsOnTheWorkerAndKeepsItsChanges) {
    prompter.expect("Question", kSummaryQuestion, Buttons::YesNo, Icon::Question, Answer::Yes);
    prompter.expect("Question", kContinue, Buttons::YesNo, Icon::Question, Answer::Yes);
    s.settings.transferDigit = '8';
    open();
    bool busyDuring = false;
    runTransfer("706", &busyDuring);
    EXPECT_TRUE(busyDuring);
    EXPECT_EQ(summaryOpened, 1);
    EXPECT_EQ(line("751"), "Database transferred to the Mt6");
    EXPECT_EQ(line("752"), "Product: QMT6CELL  Version: 2.50");
    // The digit '8' from the settings, nine times over. It is checked in the session's own
    // database, so the code that was sent also stays in the program.
    EXPECT_EQ(std::string(s.db.gen.transferCode), "888888888");
    EXPECT_FALSE(s.DatabaseChanged);
    EXPECT_TRUE(button("706")->isEnabled());
    EXPECT_EQ(dlg->progressDialog(), nullptr);
    ASSERT_TRUE(unit.load());
    EXPECT_EQ(unit.load()->opens, std::vector<std::string>{"/dev/fake1"});
    // The whole database goes out as two data packets, numbered 0 and 1; the test that closes the
    // progress after the last packet depends on this.
    EXPECT_EQ(unit.load()->written(MsgType::DataPacket).size(), 2u);
}

TEST_F(PgmDialogTest, DecliningAfterTheSummaryClosesTheDialogWithoutSending) {
    prompter.expect("Question", kSummaryQuestion, Buttons::YesNo, Icon::Question, Answer::Yes);
    prompter.expect("Question", kContinue, Buttons::YesNo, Icon::Question, Answer::No);
    open();
    // No transfer starts here, so runTransfer() would only time out. The scripted answers come
    // back within the click, and the result can be checked as soon as it returns.
    QSignalSpy finished(dlg.get(), &QDialog::finished);
    button("706")->click();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(dlg->busy());
    // The channel object exists even though nothing was transferred, so the empty list of opens
    // shows that the port itself was never touched.
    ASSERT_TRUE(unit.load());
    EXPECT_TRUE(unit.load()->opens.empty());
}

TEST_F(PgmDialogTest, AReadThatFlipsTheModeSwitchesTheMenus) {
    setUpUnit = [](FakeUnit& u) {
        Database db{};
        db.gen.mode = 1;
        // Exactly 16 characters, padded with spaces and copied without the terminator; the
        // comparison after the read covers the same 16.
        std::memcpy(db.gen.siteName, "FROM THE UNIT   ", 16);
        // The unit keeps its database as the line carries it, so the record is converted to the
        // wire image before it is stored there.
        auto w = WireImage(db);
        std::copy(w.begin(), w.end(), u.unit.database.begin());
    };
    open();
    runTransfer("720");
    EXPECT_EQ(line("751"), "Configuration data read from the Mt6");
    EXPECT_EQ(std::memcmp(s.db.gen.siteName, "FROM THE UNIT   ", 16), 0);
    EXPECT_TRUE(s.uiBasic());
    // The read is in no file yet: closing the program asks before it is lost.
    EXPECT_TRUE(s.DatabaseChanged);
}

TEST_F(PgmDialogTest, ClosingTheSummaryQuestionBacksOutWithoutWriting) {
    // Cancel stands for closing the question, although the box offers only Yes and No. It must not
    // be taken for No, which would start the write.
    prompter.expect("Question", kSummaryQuestion, Buttons::YesNo, Icon::Question, Answer::Cancel);
    open();
    QSignalSpy finished(dlg.get(), &QDialog::finished);
    button("706")->click();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->busy());
    EXPECT_EQ(summaryOpened, 0);
    ASSERT_TRUE(unit.load());
    EXPECT_TRUE(unit.load()->opens.empty());
}

TEST_F(PgmDialogTest, ClosingTheProgressAfterTheLastPacketStillReportsTheWriteDone) {
    prompter.expect("Question", kSummaryQuestion, Buttons::YesNo, Icon::Question, Answer::No);
    setUpUnit = [this](FakeUnit& u) {
        // Runs on the worker while the unit answers. Numbers start at 0, so number 1 is the second
        // and last packet of a database write.
        u.unit.replyHook = [this](const LinkPacket& req, std::vector<uint8_t>&) {
            if (req.type() != 0x20 || req.number() != 1) return;
            // Runs the lambda on the dialog's thread and holds the worker until it is done, so the
            // close has happened before the reply goes on. Called from the dialog's own thread,
            // this kind of connection would deadlock.
            QMetaObject::invokeMethod(
                dlg.get(),
                [this] {
                    ASSERT_TRUE(dlg->progressDialog());
                    dlg->progressDialog()->close();
                },
                Qt::BlockingQueuedConnection);
        };
    };
    open();
    runTransfer("706");
    // By then every packet had been sent, so the close must not turn a finished write into
    // "Transfer cancelled."
    EXPECT_EQ(line("751"), "Database transferred to the Mt6");
}

TEST_F(PgmDialogTest, AFailedBringUpOnAnotherPortLeavesNoProductLine) {
    open();
    runTransfer("720");
    EXPECT_EQ(line("752"), "Product: QMT6CELL  Version: 2.50");
    // The dialog keeps the same channel object when the port changes, so the option set between
    // the two transfers applies to the second one.
    unit.load()->unit.options.silent = true;  // nothing answers on the other port
    auto* port = dlg->findChild<QComboBox*>("401");
    port->setCurrentIndex(4);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test has to send it for the dialog to notice the new port.
    emit port->activated(4);
    runTransfer("720");
    EXPECT_EQ(line("751"), "Communications Failure - Check connection.");
    // The line still held the product found on the first port; leaving it would credit that unit
    // to a port where nothing answered.
    EXPECT_EQ(line("752"), "");
}

TEST_F(PgmDialogTest, PortsEditedInMt6IniNeedNoRestart) {
    open();
    auto* port = dlg->findChild<QComboBox*>("401");
    writePorts({{1, "/dev/edited1"}, {5, "/dev/edited5"}});
    // Opening the list is what reads the edited file: entry 5 then shows its new path, and the
    // box's own tooltip follows the selected entry, 1.
    port->showPopup();
    EXPECT_EQ(port->itemData(5, Qt::ToolTipRole).toString(), "/dev/edited5");
    EXPECT_EQ(port->toolTip(), "/dev/edited1");
    port->hidePopup();
    runTransfer("720");
    // Edited again, without opening the box: the transfer takes the file's port as well.
    writePorts({{1, "/dev/edited-again"}});
    runTransfer("720");
    // The selected entry stays 1 throughout, yet the second transfer opens a new path. A changed
    // device behind the same number is enough to open the line afresh.
    EXPECT_EQ(unit.load()->opens, (std::vector<std::string>{"/dev/edited1", "/dev/edited-again"}));
}

TEST_F(PgmDialogTest, TheProgressDialogShowsTheTransferAndItsCloseBoxCancels) {
    s.cfg.comPort = 0;
    setUpUnit = [this](FakeUnit& u) {
        u.unit.replyHook = [this](const LinkPacket& req, std::vector<uint8_t>&) {
            // Number 3 is the fourth packet, hence "packet 4 of 8" in the progress text below.
            if (req.type() != 0x20 || req.number() != 3) return;
            // From the worker: look at the progress dialog, then close it as a user would.
            QMetaObject::invokeMethod(
                dlg.get(),
                [this] {
                    ComDialog* com = dlg->progressDialog();
                    ASSERT_TRUE(com);
                    EXPECT_TRUE(com->isVisible());
                    EXPECT_EQ(com->windowTitle(), "  DATA TRANSFER PROGRESS");
                    EXPECT_EQ(com->activity(), "Transmitting packet 4 of 8");
                    EXPECT_FALSE(button("717")->isEnabled());
                    com->close();
                },
                Qt::BlockingQueuedConnection);
        };
    };
    // Eight times 4096 bytes make the eight packets of the progress text, which leaves four unsent
    // when the dialog is closed.
    std::ofstream(dir / "voc.bin", std::ios::binary) << std::string(8 * 4096, 'v');
    chooser.answers.push_back((dir / "voc.bin").string());
    prompter.expect(
        "WARNING",
        " Writing the vocabulary will destroy all of the stored voices in the Mt6!    Do you want to "
        "proceed?",
        Buttons::YesNoDefaultNo, Icon::Stop, Answer::Yes);
    prompter.expect("WARNING", "          ARE YOU SURE?          ", Buttons::YesNoDefaultNo, Icon::Stop,
                    Answer::Yes);
    open();
    runTransfer("701");
    EXPECT_EQ(line("751"), "Transfer cancelled.");
    auto* u = unit.load();
    // Packets 0 to 3 went out; the one being answered during the close is the last. The link is
    // still ended properly, with a single EndLink.
    EXPECT_EQ(u->written(MsgType::DataPacket).size(), 4u);
    EXPECT_EQ(u->written(MsgType::EndLink).size(), 1u);
    EXPECT_FALSE(dlg->beeping());
}

TEST_F(PgmDialogTest, TheCornerDoubleClickWritesTheVocabularyAndTheDialogBeepsUntilClicked) {
    open();
    // Outside the corner nothing happens; inside, the file dialog comes without the warnings.
    QTest::mouseDClick(dlg.get(), Qt::RightButton, {}, QPoint(420, dlg->height() - 2));
    // At x = 420 the click is near the bottom edge but still left of the corner, so no file dialog
    // may have been asked for.
    EXPECT_TRUE(chooser.openSpecs.empty());
    std::ofstream(dir / "voc8xx.bin", std::ios::binary) << std::string(4096, 'v');
    chooser.answers.push_back((dir / "voc8xx.bin").string());
    QSignalSpy done(dlg.get(), &PgmDialog::transferFinished);
    QTest::mouseDClick(dlg.get(), Qt::RightButton, {}, QPoint(dlg->width() - 3, dlg->height() - 3));
    ASSERT_TRUE(done.wait(10000));
    // The file dialog starts with voc8xx.bin in the program folder already proposed.
    EXPECT_EQ(chooser.openSpecs.at(0).initialName, (dir / "voc8xx.bin").string());
    EXPECT_EQ(line("751"), "Vocab succesfully transferred to the Mt6");
    EXPECT_TRUE(dlg->beeping());
    // Waits in real time with the event loop running, which the beeps need. Only a lower bound is
    // checked, so a slow machine that fits in more beeps still passes.
    QTest::qWait(1150);
    EXPECT_GE(beeps, 1);
    // A single click well away from the corner is enough: it stops the beeping and clears the
    // message as well.
    QTest::mouseClick(dlg.get(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(dlg->beeping());
    EXPECT_TRUE(line("751").isEmpty());
}

TEST_F(PgmDialogTest, AnotherPortIsSavedAndOpenedFresh) {
    prompter.expect("Question", kSummaryQuestion, Buttons::YesNo, Icon::Question, Answer::No);
    prompter.expect("Question", kSummaryQuestion, Buttons::YesNo, Icon::Question, Answer::No);
    open();
    runTransfer("706");
    auto* port = dlg->findChild<QComboBox*>("401");
    port->setCurrentIndex(4);
    emit port->activated(4);
    EXPECT_EQ(s.cfg.comPort, 4);
    // Read while the dialog is still open: the choice is saved when it is made and does not wait
    // for OK. The number is stored as a raw byte, value 4, not as the character '4'.
    std::ifstream cfg(dir / "Mt6.cfg", std::ios::binary);
    EXPECT_EQ(cfg.get(), 4);
    EXPECT_EQ(port->toolTip(), "/dev/fake4");
    runTransfer("706");
    auto* u = unit.load();
    EXPECT_EQ(u->opens, (std::vector<std::string>{"/dev/fake1", "/dev/fake4"}));
    // Only the first port has been closed; the second stays open after its transfer.
    EXPECT_EQ(u->closes, 1);
    // The fresh port asked for the version again.
    EXPECT_EQ(u->written(MsgType::VersionQuery).size(), 2u);
}

namespace {

// Real time for the silence rule, no time for the mandated pauses.
struct NoPauses : Clock {
    SystemClock real;
    // Must be real time: with a clock that stood still, waiting for a port that does not answer
    // would never reach its time-out.
    int64_t nowMs() override { return real.nowMs(); }
    void sleepMs(int64_t) override {}
};

// A database read through the runner on a real port. Nothing when the runner refused to start.
std::optional<TransferResult> ReadDatabaseOnRealPort(const std::string& device) {
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    TransferResult result;
    LinkRunner runner(prompter, chooser, LinkOptions{}, {}, std::make_shared<NoPauses>());
    runner.setDevice(device);
    QEventLoop loop;
    // Both lambdas refer to locals of this function. The second stores the result and ends the
    // loop below, so it has to be delivered through that loop, after start() has returned.
    if (!runner.start([](LinkSession& l) { return l.receiveDatabase(); },
                      [&](const TransferResult& r) {
                          result = r;
                          loop.quit();
                      }))
        return std::nullopt;
    // If the completion never comes, the loop ends after 15 s and the untouched default result is
    // returned, not nullopt.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

}  // namespace

// The real port on the runner's worker thread: Qt's serial port needs a thread that Qt
// started, or it warns about its socket notifiers and never sees the port's bytes by event.
TEST(LinkRunnerOnARealPort, ReadsFromTheSimulatorWithoutQtWarnings) {
    mt6::test::EnsureQApplication();
    if (!fs::exists(MT6SIM_PATH)) GTEST_SKIP() << "mt6sim is not built";
    // Static because Qt takes the handler as a plain function pointer, which a lambda with
    // captures cannot become. It outlives a run of the test, so it is cleared each time.
    static QStringList warnings;
    warnings.clear();
    auto old = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type != QtDebugMsg && type != QtInfoMsg) warnings << m;
    });
    mt6::test::Simulator sim("unit", {"--idle-exit", "20"});
    ASSERT_FALSE(sim.device.empty());
    auto result = ReadDatabaseOnRealPort(sim.device);
    // Put back before the results are checked, so a failed assertion below does not leave the
    // collecting handler installed.
    qInstallMessageHandler(old);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, TransferOutcome::Done);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

// The Program command as the main window runs it: the registered handler opens the
// programming dialog with the window's seams, and Write sends the open database to the unit
// on the port chosen in mt6.ini.
TEST(ProgramCommand, WritesTheOpenDatabaseToTheUnitOnThePortOfTheSettings) {
    mt6::test::EnsureQApplication();
    if (!fs::exists(MT6SIM_PATH)) GTEST_SKIP() << "mt6sim is not built";
    mt6::test::TempDir tmp{"link_program_e2e"};
    mt6::test::Simulator sim("unit", {"--idle-exit", "30", "--db", (tmp.path / "unit.dat").string()},
                             tmp.path);
    ASSERT_FALSE(sim.device.empty());
    // Entry 2, counted from zero, gets the simulator's path; cfg.comPort below has to name the
    // same entry.
    mt6::test::WriteFakePorts(tmp.path, {{2, sim.device}});

    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    mt6::test::FakeHost host(&prompter, &chooser);
    host.seams_.clock = std::make_shared<NoPauses>();
    Session& s = host.session_;
    s.programDir = tmp.path.string();
    s.settings.backupBeforeWrite = false;
    s.cfg.comPort = 2;
    s.db = fixture::Advanced();
    std::strcpy(s.db.gen.accessCode, "1234");
    // Copied before the transfer and prepared with the session's own digit, so it already contains
    // the transfer code that the write adds.
    Database expect = s.db;
    PrepareDatabase(expect, false, s.settings.transferDigit);

    // Starts empty and is reached by reference. Registration has to fill it before the handler
    // runs, since calling an empty std::function throws.
    std::function<bool(QWidget*)> programming;
    std::function<QWidget*(QWidget*)> modem;
    // Starts true so that the false expected at the end can only come from the dialog having run
    // and returned.
    bool redoPgm = true;
    RegisterLinkCommands(host, {programming, modem, [&] { redoPgm = programming(nullptr); }, {}, {}, {}});
    ASSERT_TRUE(host.handlers.count(CM_PROGRAM));

    prompter.expect("Question", "Do you want to check the Summary for warnings before programming?",
                    Buttons::YesNo, Icon::Question, Answer::No);
    // Write, then read back what the unit now holds, then OK.
    std::vector<std::string> lines;
    // The handler blocks in the modal dialog, so the clicks are queued beforehand. The timer fires
    // inside the dialog's own event loop, when it is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<PgmDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // Each finished transfer adds its message first, and the count then picks the next button:
        // after one message 720 reads back, after two "1" presses OK and ends the dialog.
        QObject::connect(dlg, &PgmDialog::transferFinished, dlg, [&, dlg] {
            lines.push_back(dlg->findChild<QLabel*>("751")->text().toStdString());
            dlg->findChild<QPushButton*>(lines.size() == 1 ? "720" : "1")->click();
        });
        dlg->findChild<QPushButton*>("706")->click();
    });
    // Whatever stays open too long (a question nobody answers) is closed, so a fault fails here.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    // The timer repeats every 20 s, so if closing one window uncovers another, that one is closed
    // in its turn.
    watchdog.start(20000);
    host.handlers[CM_PROGRAM]();

    EXPECT_EQ(lines, (std::vector<std::string>{"Database transferred to the Mt6",
                                               "Configuration data read from the Mt6"}));
    EXPECT_FALSE(redoPgm);
    // The session now holds what was read back, so equality over the whole image covers both the
    // write and the read.
    EXPECT_EQ(std::memcmp(s.db.bytes(), expect.bytes(), dbasesize), 0);
    // Set by the read that came last; a write alone leaves it false.
    EXPECT_TRUE(s.DatabaseChanged);
}

TEST(DemoSimulator, PointsComOneAtASimulatedUnitThatAnswersAndEndsWithIt) {
    mt6::test::EnsureQApplication();
    if (!fs::exists(MT6SIM_PATH)) GTEST_SKIP() << "mt6sim is not built";
    Settings settings;
    std::string device;
    {
        DemoSimulator demo;
        std::string error;
        ASSERT_TRUE(demo.start(settings, error)) << error;
        // Copied out because the simulator object is gone by the time the path is checked after
        // the block.
        device = demo.device();
        EXPECT_EQ(settings.comPorts[0], device);
        EXPECT_EQ(settings.comPorts[1], Settings{}.comPorts[1]);  // only COM 1 moves

        // Goes from the name "COM 1" through the changed settings, so the read also proves that
        // the new entry leads to the simulator.
        auto result = ReadDatabaseOnRealPort(DeviceForPort("COM 1", settings.comPorts));
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->outcome, TransferOutcome::Done);
    }
    // The simulator went with its owner: the device is gone.
    for (int i = 0; i < 50 && fs::exists(device); ++i) QThread::msleep(20);
    // The loop above allows up to 50 x 20 ms, one second, for the path to vanish, as the process
    // may take a moment to end.
    EXPECT_FALSE(fs::exists(device));
}

// Whatever is not a serial port says so, rather than that it does not exist.
TEST(SerialChannelOpen, APathThatIsNoSerialPortSaysWhatItIs) {
    mt6::test::EnsureQApplication();
    mt6::test::TempDir tmp{"link_serial_open"};
    const std::string fifo = (tmp.path / "fifo").string(), file = (tmp.path / "file").string();
    // Nothing holds the other end of this FIFO. An open that waited for a partner would hang the
    // test, so open() has to refuse it and return.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(file) << "x";
    // The texts are compared in full. A file kind with a name of its own is spelled out, /dev/null
    // gets the short form without one, and only the path that is really absent is said not to
    // exist.
    struct Case {
        std::string device, why;
    } cases[] = {
        {fifo, fifo + " is not a serial port: it is a FIFO."},
        {file, file + " is not a serial port: it is a regular file."},
        {tmp.path.string(), tmp.path.string() + " is not a serial port: it is a folder."},
        {"/dev/null", "/dev/null is not a serial port."},
        {(tmp.path / "none").string(), "the device " + (tmp.path / "none").string() + " does not exist."},
    };
    for (auto& c : cases) {
        // A new channel for each path, so isOpen() reports on this failure alone and not on an
        // earlier case.
        SerialChannel port;
        std::string why;
        EXPECT_FALSE(port.open(c.device, 9600, why));
        EXPECT_EQ(why, c.why);
        EXPECT_FALSE(port.isOpen());
    }
}
