// The voice message editor through its real widgets, offscreen: controls and ids, the tabs
// and the row numbers by keys, the buttons and lists driving the core, closing, the voice
// transfers on the link's worker with the progress dialog (in-memory unit, fake clock), and
// one write and read back over a pseudo-terminal against mt6sim.

#include <gtest/gtest.h>

#include <fstream>

#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <filesystem>

#include "database/command_ids.h"
#include "fixtures/voice/msg_fixture.h"
#include "link/ui/com_dialog.h"
#include "support/child_process.h"
#include "support/fake_channel.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/fake_unit.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "voice/ui/vedit_dialog.h"
#include "voice/ui/voice_commands.h"
#include "voice/ui/wave_dialog.h"

using namespace mt6;
using namespace mt6::test;
namespace fs = std::filesystem;

namespace {

const int kPoint1 = PointLocation(1), kGroup3 = GroupLocation(3), kSite = kSiteLocation;
const char* kCloseQuestion =
    "The Configuration of the voice editor has not been saved.  Do you want to save it?";

// Fixture for the dialog tests. It runs in a temporary folder of its own, swaps the prompts, file
// chooser, clock and channel for scripted ones, and finds widgets by their numeric ids. A test
// queues its answers in `prompter` and `chooser` before the click that needs them, because the
// click returns only after the question has been dealt with.
struct VeditTest : ::testing::Test {
    TempDir tmp{"mt6_vedit_ui"};
    // A reference into `tmp`, so `tmp` has to stay declared before it.
    const fs::path& dir = tmp.path;
    fs::path oldDir;
    Session s;
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // Not an owner: the channel factory hands the unit over as a unique_ptr and leaves only this
    // pointer behind. It can be used as long as the dialog keeps its channel, so read it before
    // `dlg` is reset. It is atomic so that the factory may run on another thread than the test.
    std::atomic<FakeUnit*> unit{nullptr};
    // Runs on each new unit just before it is handed over. It is looked up at that moment, so a
    // test may assign it before or after open(), as long as the transfer that makes the channel
    // has not begun.
    std::function<void(FakeUnit&)> setUpUnit = [](FakeUnit&) {};
    // Declared last, so it is destroyed before the session, prompter and chooser it was given.
    std::unique_ptr<VeditDialog> dlg;

    void SetUp() override {
        EnsureQApplication();
        oldDir = fs::current_path();
        fs::current_path(dir);  // "voice.tmp" and "msg.tmp" go to the current folder
        s.programDir = dir.string();
        writePorts({});
        // The same kind of device names go into the session, numbered from zero: entry 2 is
        // "/dev/fake2", which the port list shows as COM 3.
        for (int i = 0; i < 8; ++i) s.settings.comPorts[size_t(i)] = "/dev/fake" + std::to_string(i);
        s.cfg.comPort = 2;
    }
    // `other` maps a zero-based port number to a device path that replaces the fake default; an
    // empty map keeps the defaults.
    void writePorts(const std::map<int, std::string>& other) { mt6::test::WriteFakePorts(dir, other); }
    void TearDown() override {
        // The dialog goes first, while the current folder is still the temporary one, since its
        // work files are relative to it. The old folder is restored before `tmp` is destroyed, so
        // the process does not stand in a folder being removed.
        dlg.reset();
        fs::current_path(oldDir);
    }
    Seams seams() {
        Seams x;
        x.prompter = &prompter;
        x.files = &chooser;
        x.clock = clock;
        // Each call makes a new unit on the shared clock, and `unit` then points to the latest.
        // The set-up hook runs before the pointer is published, so whoever reads it sees a
        // configured unit.
        x.channel = [this]() -> std::unique_ptr<Channel> {
            auto u = std::make_unique<FakeUnit>(*clock);
            setUpUnit(*u);
            unit.store(u.get());
            return u;
        };
        return x;
    }
    // Session values that the first display depends on must be set before this call. Processing
    // events after show() lets the layout settle, so that visibility and item positions can be
    // checked.
    void open() {
        dlg = std::make_unique<VeditDialog>(s, seams());
        dlg->show();
        QApplication::processEvents();
    }
    template <typename W = QWidget>
    W* get(const char* id) {
        auto* w = dlg->findChild<W*>(id);
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    QString text(const char* id) { return get<QLabel>(id)->text(); }
    // isVisible() also needs every parent to be visible, so this is true only while the dialog is
    // open and the tab holding the control is in front.
    bool shown(int id) { return get(std::to_string(id).c_str())->isVisible(); }
    // Goes through a real mouse event, so a disabled button does not react, unlike a direct call
    // of its slot.
    void click(const char* id) { QTest::mouseClick(get<QPushButton>(id), Qt::LeftButton); }
    QString row(const char* list, int r) { return get<QListWidget>(list)->item(r)->text(); }
    // Writes the file into the test folder and returns its full path, ready to be queued as a
    // chooser answer.
    std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteBytes(dir / name, bytes);
        return (dir / name).string();
    }
    // The states come in the order Load, Clear, Save for the selected phrase, which is not the
    // order of the ids.
    std::vector<bool> buttons() {
        return {get<QPushButton>("701")->isEnabled(), get<QPushButton>("707")->isEnabled(),
                get<QPushButton>("702")->isEnabled()};
    }
};

}  // namespace

TEST_F(VeditTest, ControlsAsTheUserFirstSeesThem) {
    open();
    EXPECT_EQ(dlg->windowTitle(), "VOICE MESSAGE EDITOR");
    auto* tabs = get<QTabBar>("900");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Site ID");
    EXPECT_EQ(tabs->tabText(1), "Groups");
    EXPECT_EQ(tabs->tabText(2), "Points");
    struct Label {
        const char* id;
        const char* text;
    } labels[] = {{"751", "Site ID"},
                  {"752", "Group Phrases"},
                  {"753", "Point Phrases"},
                  {"756", "* not loaded *"},
                  {"755", ""},
                  {"754", "* not saved *"},
                  {"757", ""},
                  {"758", "* not loaded *"},
                  {"759", ""}};
    for (auto l : labels) EXPECT_EQ(text(l.id), l.text) << l.id;
    struct Button {
        const char* id;
        const char* text;
    } texts[] = {{"701", "&Load"},
                 {"707", "&Clear"},
                 {"702", "&Save"},
                 {"703", "&Read from Quorvel"},
                 {"704", "&Write to Quorvel"},
                 {"705", "L&oad"},
                 {"706", "Sa&ve"},
                 {"708", "Loa&d"},
                 {"709", "Sav&e"},
                 {"1", "E&xit"}};
    for (auto b : texts) EXPECT_EQ(get<QPushButton>(b.id)->text(), b.text) << b.id;
    EXPECT_EQ(get<QCheckBox>("311")->text(), "Use Text &Names");
    EXPECT_FALSE(get<QCheckBox>("311")->isChecked());
    EXPECT_EQ(get<QGroupBox>("551")->title(), "Message (.msg) Files");
    EXPECT_EQ(get<QGroupBox>("553")->title(), "Configuration (.vcf) Files");
    auto* port = get<QComboBox>("401");
    ASSERT_EQ(port->count(), 8);
    EXPECT_EQ(port->itemText(0), "COM 1");
    EXPECT_EQ(port->itemText(7), "COM 8");
    EXPECT_EQ(port->currentIndex(), 2);
    EXPECT_TRUE(get<QPushButton>("1")->isDefault());

    // The site tab: its list of one row and its label; nothing selected, so no phrase button.
    EXPECT_TRUE(shown(801) && shown(751));
    // Spot checks on the other two tabs: their lists, headings, and the first and last row number
    // of each.
    for (int id : {802, 752, 760, 765, 803, 753, 766, 780}) EXPECT_FALSE(shown(id)) << id;
    EXPECT_EQ(get<QListWidget>("801")->count(), 1);
    EXPECT_EQ(row("801", 0), "-\tempty");
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false}));
}

TEST_F(VeditTest, TabsAndTheFocusOrderByKeys) {
    open();
    auto* tabs = get<QTabBar>("900");
    tabs->setFocus();
    // The arrow key needs the focus set above; it moves one tab to the right and the page follows.
    QTest::keyClick(tabs, Qt::Key_Right);
    EXPECT_EQ(tabs->currentIndex(), 1);
    for (int id : {802, 752, 760, 761, 762, 763, 764, 765}) EXPECT_TRUE(shown(id)) << id;
    for (int id : {801, 751, 803, 753, 766}) EXPECT_FALSE(shown(id)) << id;
    EXPECT_EQ(get<QListWidget>("802")->count(), 6);
    EXPECT_EQ(text("760"), "1");
    EXPECT_EQ(text("765"), "6");
    QTest::keyClick(tabs, Qt::Key_Right);
    for (int id : {803, 753, 766, 780}) EXPECT_TRUE(shown(id)) << id;
    EXPECT_FALSE(shown(802));

    // Tab walks the window in reading order (the phrase buttons wait for a selection).
    std::vector<std::string> order;
    // Eleven controls form the ring, the tab bar included. Starting on the tab bar, the twelfth
    // press therefore lands on "803" again, which proves that the ring closes. The focused widget
    // is fetched anew each time, since every press moves it.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"803", "311", "703", "704", "401", "705", "706", "708", "709",
                                               "1", "900", "803"}));
}

TEST_F(VeditTest, TheRowNumbersBesideThePointListFollowItsScrolling) {
    open();
    get<QTabBar>("900")->setCurrentIndex(2);
    auto* points = get<QListWidget>("803");
    EXPECT_EQ(points->count(), 30);
    EXPECT_EQ(text("766"), "1");
    EXPECT_EQ(text("780"), "15");
    points->setFocus();
    // End makes the last row current, which both selects point 30 and scrolls the list to its end.
    QTest::keyClick(points, Qt::Key_End);
    EXPECT_EQ(points->currentRow(), 29);
    EXPECT_EQ(dlg->editor().selected(), PointLocation(30));
    // Fifteen labels serve thirty rows, so at the bottom the first label reads 30 - 15 + 1 = 16.
    EXPECT_EQ(text("766"), "16");
    EXPECT_EQ(text("780"), "30");
    // Fifteen rows in view: rows 16 to 30.
    EXPECT_EQ(points->visualItemRect(points->item(15)).top(), 0);
    EXPECT_LE(points->visualItemRect(points->item(29)).bottom(), points->viewport()->height());
    QTest::keyClick(points, Qt::Key_Home);
    EXPECT_EQ(text("766"), "1");
}

// The file names the window shows are the file system's, not Latin-1 text.
TEST_F(VeditTest, AMessageFileNameOutsideAsciiShowsAsItIs) {
    open();
    const std::string path = put("voix d\u00e9j\u00e0.msg", MessageBytes({{kSite, 1}}));
    chooser.answers.push_back(path);
    click("705");
    // Decoded as UTF-8; read as Latin-1, each accented letter would turn into two characters.
    EXPECT_EQ(text("756"), QString::fromUtf8(ExtractFileName(path).c_str()));
    // Compares with the literal too, because the check above would still pass if ExtractFileName
    // itself damaged the name on both sides.
    EXPECT_TRUE(text("756").endsWith(QString::fromUtf8("d\u00e9j\u00e0.msg")));
}

TEST_F(VeditTest, LoadingSelectingAndClearingThroughTheControls) {
    open();
    // Each pair is a location and the number of 4096-byte blocks its phrase takes. Group 2 is left
    // out on purpose: the phrase file loaded there later has no counterpart in the message file.
    chooser.answers.push_back(put("a.msg", MessageBytes({{kPoint1, 2}, {kGroup3, 1}, {kSite, 1}})));
    click("705");
    EXPECT_EQ(text("755"), "Loaded:");
    EXPECT_EQ(text("756"), QString::fromStdString(ExtractFileName((dir / "a.msg").string())));
    EXPECT_EQ(text("758"), "* not saved *");
    EXPECT_EQ(row("801", 0), "+\tin .msg file");

    // A row chosen by keys enables the phrase buttons.
    auto* site = get<QListWidget>("801");
    site->setFocus();
    QTest::keyClick(site, Qt::Key_Space);
    EXPECT_EQ(dlg->editor().selected(), kSite);
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, true}));

    // A double click on a group row loads a phrase file there.
    get<QTabBar>("900")->setCurrentIndex(1);
    // The site row selected before does not count here: nothing is chosen on the Groups tab yet,
    // so the buttons go off.
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false}));
    auto* groups = get<QListWidget>("802");
    const std::string vox = put("g2.vox", std::vector<uint8_t>(5000, 7));
    chooser.answers.push_back(vox);
    // Item 1 is group 2. The rectangle is in viewport coordinates, so the mouse events must go to
    // the viewport and not to the list itself.
    const QRect r = groups->visualItemRect(groups->item(1));
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, r.center());
    // Follows a plain click, as a real double click does; the first click selects the row that the
    // second one loads into.
    QTest::mouseDClick(groups->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(chooser.openSpecs.back().filter, "Individual Voice files (*.vox)|*.vox|");
    EXPECT_EQ(row("802", 1), "+\t" + QString::fromStdString(vox));
    EXPECT_EQ(groups->currentRow(), 1);
    EXPECT_EQ(fs::file_size(vox), 5000u);  // the user's file is only read
    // Counted in blocks of 4096 bytes, rounded up: 5000 bytes take 2.
    EXPECT_EQ(dlg->editor().count(GroupLocation(2)), 2);
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, false}));  // nothing to extract from the .msg
    EXPECT_EQ(text("754"), "* not saved *");

    // Clearing a location that holds a loaded phrase file asks first, with No as the default; only
    // the Yes given here empties it.
    prompter.expect(
        "Warning",
        "A loaded voice phrase file is present.  This phrase will be removed from this location. - "
        "Proceed?.",
        Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::Yes);
    click("707");
    EXPECT_EQ(row("802", 1), "-\tempty");
    EXPECT_EQ(groups->currentRow(), 1);
    EXPECT_EQ(buttons(), (std::vector<bool>{true, false, false}));

    // Saved: the label line and the name follow.
    chooser.answers.push_back((dir / "b.msg").string());
    click("706");
    EXPECT_EQ(text("754"), " Saved:");
    EXPECT_EQ(text("757"), QString::fromStdString(ExtractFileName((dir / "b.msg").string())));
    // After a save the editor works from the new file, so the loaded name changes from a.msg to
    // b.msg as well.
    EXPECT_EQ(text("756"), text("757"));
}

TEST_F(VeditTest, TextNamesThroughTheCheckBox) {
    // Copies the ten characters without the terminating zero. The row later pads the name to 16
    // columns.
    std::memcpy(s.db.gen.siteName, "Pump house", 10);
    open();
    auto* names = get<QCheckBox>("311");
    const char* on =
        "The names of the individual voice files will be extracted from the currently loaded database. - "
        "Proceed?";
    prompter.expect("File Error", on, Buttons::YesNo, Icon::Question, Answer::No);
    names->setFocus();
    QTest::keyClick(names, Qt::Key_Space);
    // The key press toggles the box before the question is answered, so a No has to put it back,
    // and the rows must stay without names.
    EXPECT_FALSE(names->isChecked());
    EXPECT_EQ(row("801", 0), "-\tempty");
    prompter.expect("File Error", on, Buttons::YesNo, Icon::Question, Answer::Yes);
    QTest::keyClick(names, Qt::Key_Space);
    EXPECT_TRUE(names->isChecked());
    EXPECT_EQ(row("801", 0), "-\t" + QString("Pump house").leftJustified(16) + " \tempty");
    get<QTabBar>("900")->setCurrentIndex(2);
    // A point without a name in the database gets the placeholder instead of an empty column.
    EXPECT_EQ(row("803", 0), "-\t" + QString(kNoName) + " \tempty");
}

TEST_F(VeditTest, ClosingAsksOnceAndCancelStays) {
    open();
    EXPECT_TRUE(dlg->isVisible());
    chooser.answers.push_back(put("a.msg", MessageBytes({{kSite, 1}})));
    click("705");
    // The loaded message file counts as an unsaved configuration. Cancel is answered although the
    // question offers only Yes and No; it must leave the window open.
    prompter.expect("Warning", kCloseQuestion, Buttons::YesNo, Icon::Exclamation, Answer::Cancel);
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
    prompter.expect("Warning", kCloseQuestion, Buttons::YesNo, Icon::Exclamation, Answer::No);
    click("1");
    EXPECT_FALSE(dlg->isVisible());
    // Two attempts, by Escape and by the Exit button, give two questions. A third would mean that
    // one way of closing runs the check twice.
    EXPECT_EQ(prompter.asked.size(), 2u);
}

TEST_F(VeditTest, AVoiceReadRunsOnTheWorkerAndLoadsTheFileItStoredTheVoicesIn) {
    const MsgBytes voices = MessageBytes({{kPoint1, 2}, {kGroup3, 4}, {kSite, 1}});
    bool sawBusy = false;
    // Set before open(), yet it uses `dlg`: the captures are references, and the hook runs only
    // once a transfer has made its unit.
    setUpUnit = [&](FakeUnit& u) {
        u.unit.voices = voices;
        // Called while the unit answers a packet, on the thread doing the transfer. Packet 3 is
        // picked so that the checks happen in the middle of the read.
        u.unit.replyHook = [&](const LinkPacket& req, std::vector<uint8_t>&) {
            if (req.type() != 0x20 || req.number() != 3) return;
            // Widgets may be touched only on the GUI thread, so the checks are posted there. The
            // blocking connection holds the worker until they finish, which freezes the transfer
            // at this point. It also requires the two threads to differ: on the GUI thread the
            // call would deadlock.
            QMetaObject::invokeMethod(
                dlg.get(),
                [&] {
                    ComDialog* com = dlg->progressDialog();
                    // A failure here leaves only the lambda. `sawBusy` then stays false, so the
                    // check after the transfer fails too.
                    ASSERT_TRUE(com);
                    EXPECT_TRUE(com->isVisible());
                    EXPECT_EQ(com->windowTitle(), "  DATA TRANSFER PROGRESS");
                    sawBusy = !get<QPushButton>("705")->isEnabled() && !get<QPushButton>("1")->isEnabled() &&
                              !get<QCheckBox>("311")->isEnabled() && !get<QComboBox>("401")->isEnabled();
                    // Closing the editor now does nothing; the lists still answer.
                    QTest::keyClick(dlg.get(), Qt::Key_Escape);
                    EXPECT_TRUE(dlg->isVisible());
                },
                Qt::BlockingQueuedConnection);
        };
    };
    open();
    chooser.answers.push_back((dir / "ferl.msg").string());
    // Made before the click so that it is connected before the worker starts. Its wait() runs the
    // event loop, without which the blocking calls from the worker would never be served.
    QSignalSpy done(dlg.get(), &VeditDialog::transferFinished);
    click("703");
    ASSERT_TRUE(done.wait(10000));
    EXPECT_TRUE(sawBusy);
    // Port number 2 of the session leads to this device, opened once for the whole read.
    EXPECT_EQ(unit.load()->opens, std::vector<std::string>{"/dev/fake2"});
    EXPECT_EQ(chooser.saveSpecs.at(0).initialName, "ferl.msg");
    EXPECT_EQ(ReadBytes(dir / "ferl.msg"), voices);
    // The work file must not outlive a finished read.
    EXPECT_FALSE(fs::exists(dir / "voice.tmp"));
    EXPECT_EQ(text("759"), "Voice data read from the Quorvel Mt6");
    EXPECT_EQ(text("756"), QString::fromStdString(ExtractFileName((dir / "ferl.msg").string())));
    EXPECT_EQ(row("801", 0), "+\tin .msg file");
    EXPECT_EQ(dlg->editor().count(kGroup3), 4);
    EXPECT_TRUE(get<QPushButton>("705")->isEnabled());
    EXPECT_TRUE(get<QPushButton>("1")->isEnabled());
}

TEST_F(VeditTest, TheProgressDialogsCloseBoxCancelsAWrite) {
    setUpUnit = [&](FakeUnit& u) {
        u.unit.replyHook = [&](const LinkPacket& req, std::vector<uint8_t>&) {
            if (req.type() != 0x20 || req.number() != 2) return;
            // Blocking, so the close has been handled before the unit's reply goes back; the
            // transfer meets the cancel at a known packet.
            QMetaObject::invokeMethod(
                dlg.get(), [&] { dlg->progressDialog()->close(); }, Qt::BlockingQueuedConnection);
        };
    };
    open();
    // Six blocks make the phrase long enough for the write to be still under way at packet 2.
    chooser.answers.push_back(put("Mt6.msg", MessageBytes({{kPoint1, 6}})));
    QSignalSpy done(dlg.get(), &VeditDialog::transferFinished);
    click("704");
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(chooser.openSpecs.at(0).initialName, "Mt6.msg");
    EXPECT_EQ(text("759"), "Transfer cancelled.");
    EXPECT_EQ(unit.load()->written(MsgType::DataPacket).size(), 3u);
    // A cancelled write still ends the link properly, and just once, instead of falling silent.
    EXPECT_EQ(unit.load()->written(MsgType::EndLink).size(), 1u);
    EXPECT_EQ(dlg->progressDialog(), nullptr);
    EXPECT_TRUE(get<QPushButton>("704")->isEnabled());
}

TEST_F(VeditTest, AnotherPortIsStoredAndTheOpenOneClosed) {
    open();
    chooser.answers.push_back(put("Mt6.msg", MessageBytes({{kPoint1, 1}})));
    QSignalSpy done(dlg.get(), &VeditDialog::transferFinished);
    click("704");
    ASSERT_TRUE(done.wait(10000));
    auto* port = get<QComboBox>("401");
    port->setCurrentIndex(5);
    // setCurrentIndex() does not emit activated(), which Qt reserves for choices made by the user,
    // so the signal is sent by hand.
    emit port->activated(5);
    EXPECT_EQ(s.cfg.comPort, 5);
    // The choice is saved at once: the first byte of the file holds the zero-based port number.
    EXPECT_EQ(ReadBytes(dir / "Mt6.cfg").at(0), 5);
    // Changing the port closes the channel of the finished transfer, which shows that it had been
    // kept open until now.
    EXPECT_EQ(unit.load()->closes, 1);
    chooser.answers.push_back((dir / "Mt6.msg").string());
    click("704");
    ASSERT_TRUE(done.wait(10000));
    // Both devices appear on one unit, so the channel object is reused and only reopened. A second
    // call of the factory would have left a unit that knows "/dev/fake5" alone.
    EXPECT_EQ(unit.load()->opens, (std::vector<std::string>{"/dev/fake2", "/dev/fake5"}));
}

TEST_F(VeditTest, ATransferReadsThePortsOfMt6IniAsTheyAreWhenItStarts) {
    open();
    // Changed behind the editor's back after it opened (the programming dialog's port settings).
    writePorts({{2, "/dev/fakeNew"}});
    chooser.answers.push_back(put("Mt6.msg", MessageBytes({{kPoint1, 1}})));
    QSignalSpy done(dlg.get(), &VeditDialog::transferFinished);
    click("704");
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(unit.load()->opens, std::vector<std::string>{"/dev/fakeNew"});
    EXPECT_EQ(get<QComboBox>("401")->toolTip(), "/dev/fakeNew");
}

TEST_F(VeditTest, AFailedVoiceWriteEndsWithALineThatSaysSo) {
    // Two ways to fail, each with its own closing line: the link never comes up, or it does and
    // then a data packet gets no answer.
    struct Case {
        const char* name;
        std::function<void(FakeUnit&)> unit;
        const char* line;
    } cases[] = {
        {"no link in either pass", [](FakeUnit& u) { u.unit.options.silent = true; },
         "Communications Failure - Check connection."},
        {"a data packet never acknowledged",
         [](FakeUnit& u) {
             u.unit.replyHook = [](const LinkPacket& req, std::vector<uint8_t>& reply) {
                 // Emptying the reply leaves packet 1 unanswered each time it is sent, so
                 // repeating it cannot help.
                 if (req.type() == 0x20 && req.number() == 1) reply.clear();
             };
         },
         "Voice transfer FAILED."},
    };
    for (auto& c : cases) {
        setUpUnit = c.unit;
        open();
        chooser.answers.push_back(put("Mt6.msg", MessageBytes({{kPoint1, 6}})));
        QSignalSpy done(dlg.get(), &VeditDialog::transferFinished);
        click("704");
        // The limit is real time, while the link's own waiting runs on the fake clock.
        ASSERT_TRUE(done.wait(10000)) << c.name;
        EXPECT_EQ(text("759"), c.line) << c.name;
        EXPECT_EQ(dlg->editor().messageLine, c.line) << c.name;
        // Drops the dialog together with its channel. The next case needs a new unit, because
        // `setUpUnit` is applied only when the factory makes one.
        dlg.reset();
    }
}

// ---- over a pseudo-terminal

namespace {

// Real time for the silence rule, none for the mandated pauses (the ten seconds after the
// first voice packet among them).
struct NoPauses : Clock {
    SystemClock real;
    int64_t nowMs() override { return real.nowMs(); }
    void sleepMs(int64_t) override {}
};

}  // namespace

TEST_F(VeditTest, WritesAMessageFileToMt6simAndReadsItBackIdentical) {
    if (!fs::exists(MT6SIM_PATH)) GTEST_SKIP() << "mt6sim is not built";
    Simulator sim("unit", {"--idle-exit", "20"});
    ASSERT_FALSE(sim.device.empty());
    // The device goes into both the port file and the session, under port number 0.
    writePorts({{0, sim.device}});
    s.settings.comPorts[0] = sim.device;
    s.cfg.comPort = 0;
    // The channel seam stays unset, unlike in seams(), so the dialog has to open the simulator's
    // device itself.
    Seams real;
    real.prompter = &prompter;
    real.files = &chooser;
    real.clock = std::make_shared<NoPauses>();
    dlg = std::make_unique<VeditDialog>(s, real);
    dlg->show();

    // The editor makes the message file from two phrase files ...
    VoiceEditor& ed = dlg->editor();
    // The location must be selected first, since the load command puts the file wherever the
    // selection stands. The command is called directly, without the buttons.
    auto loadVox = [&](int location, const std::vector<uint8_t>& bytes, const std::string& name) {
        ed.select(location);
        chooser.answers.push_back(put(name, bytes));
        dlg->CmReadIndividual();
    };
    loadVox(kPoint1, Phrase(kPoint1, 3), "p1.vox");
    loadVox(kSite, std::vector<uint8_t>(6000, 0x5A), "site.vox");
    chooser.answers.push_back((dir / "out.msg").string());
    dlg->CmWriteAll();
    const auto sent = ReadBytes(dir / "out.msg");
    // Three blocks for point 1, two for the site (6000 bytes rounded up to 8192) and one more in
    // the file make six.
    ASSERT_EQ(sent.size(), 4096u * 6);

    // ... writes it to the unit and reads the unit's voices back into the editor.
    QSignalSpy done(dlg.get(), &VeditDialog::transferFinished);
    chooser.answers.push_back((dir / "out.msg").string());
    click("704");
    ASSERT_TRUE(done.wait(20000));
    EXPECT_EQ(text("759"), "");  // a good write says so only on the progress dialog
    chooser.answers.push_back((dir / "back.msg").string());
    // The two phrase files are still loaded, so the read asks about them first. No lets it go on,
    // and afterwards none of them is loaded any more.
    prompter.expect("Warning", kLoadedPhrasesQuestion, Buttons::YesNo, Icon::Question, Answer::No);
    click("703");
    ASSERT_TRUE(done.wait(20000));
    EXPECT_EQ(text("759"), "Voice data read from the Quorvel Mt6");
    // The whole file must match byte for byte, not only the phrases.
    EXPECT_EQ(ReadBytes(dir / "back.msg"), sent);
    EXPECT_EQ(ed.messageFile(), (dir / "back.msg").string());
    EXPECT_EQ(ed.count(kPoint1), 3);
    // Still 2, now counted from the file read back and no longer from site.vox.
    EXPECT_EQ(ed.count(kSite), 2);
    EXPECT_FALSE(ed.anyVoxLoaded());
}

// ---- the commands on the main window

TEST(VoiceCommands, BothFileMenuCommandsOpenTheirDialogs) {
    EnsureQApplication();
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    FakeHost host(&prompter, &chooser);
    RegisterVoiceCommands(host);
    ASSERT_EQ(host.handlers.count(CM_VOICEEDIT), 1u);
    ASSERT_EQ(host.handlers.count(CM_WAVEEDIT), 1u);
    for (auto [id, title] : {std::pair{int(CM_VOICEEDIT), "VOICE MESSAGE EDITOR"},
                             std::pair{int(CM_WAVEEDIT), "WAVE FILE CONVERTER"}}) {
        QString seen;
        // Queued before the command runs, because the command blocks in the dialog's own event
        // loop. The timer fires inside that loop, notes the title and closes the dialog with
        // Escape.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_TRUE(modal);
            seen = modal->windowTitle();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        // Returns only after the timer has closed the dialog, so `seen` is filled by the next line
        // and still alive while the lambda writes to it.
        host.handlers[id]();
        EXPECT_EQ(seen, title);
    }
}
