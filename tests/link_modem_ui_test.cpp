// The modem dialog and the phone number dialog: real widgets offscreen, a Hayes modem and
// the unit behind it in memory on the fake clock.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "database/session.h"
#include "link/ui/modem_dialog.h"
#include "link/unit_check.h"
#include "link/wire_image.h"
#include "support/child_process.h"
#include "support/fake_clock.h"
#include "support/fake_modem.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace mt6;
using mt6::test::FakeClock;
using mt6::test::FakeModem;
using mt6::test::ScriptedChooser;
using mt6::test::ScriptedPrompter;

namespace {

// The fixture's dial() and the slow-call test both script this question first and answer No, so
// the dial goes ahead without the Summary check.
const char* kSummaryQuestion = "Do you want to check the Summary for warnings before programming?";

// Fixture for one dialog over a fake modem. A test sets the options, number and carrier members
// first, then calls open(), which builds the dialog and its channel from them, and then dial().
// Each later step is checked through the buttons, the status label, the registry flags and the
// count of replacement requests.
class ModemDialogTest : public ::testing::Test {
protected:
    Session s;
    WindowRegistry reg;
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    ModemOptions modemOptions;
    UnitOptions unitOptions;
    // Non-owning pointer to the modem the channel seam made last; the dialog's side owns the
    // object. It is null before open() and must not be used after dlg.reset() until the next
    // open() has stored a new one.
    std::atomic<FakeModem*> line{nullptr};
    // What the number seam returns in place of the phone number dialog; an empty optional plays
    // the user cancelling.
    std::optional<std::string> number = "+1(613)555-2255";
    // Counts calls of the dialog's last callback, the one by which it asks its owner for another
    // dialog. Nothing is opened in response, so tests read the wanted kind from the registry
    // flags.
    int programs = 0;
    // Copied into the fake when the channel is made, so it has to be set before open().
    bool carrierLine = false;
    mt6::test::TempDir tmp{"link_modem_ui"};
    std::unique_ptr<ModemDialog> dlg;

    void SetUp() override {
        mt6::test::EnsureQApplication();
        s.programDir = tmp.path.string();
        // The transfers as they are; the steps around a write are tested with PgmDialog.
        s.settings.backupBeforeWrite = false;
    }
    // The dialog holds references to the session and registry and pointers to the prompter and
    // chooser, so it goes while they still exist.
    void TearDown() override { dlg.reset(); }
    void open() {
        ModemSeams seams;
        seams.prompter = &prompter;
        seams.files = &chooser;
        seams.clock = clock;
        // Ownership of the fake passes to the caller through the return value; the raw pointer is
        // stored first so that the test can still steer and inspect the same object.
        seams.channel = [this]() -> std::unique_ptr<Channel> {
            auto m = std::make_unique<FakeModem>(*clock, modemOptions, unitOptions);
            m->reportsCarrier = carrierLine;
            line.store(m.get());
            return m;
        };
        seams.askNumber = [this](QWidget*) { return number; };
        seams.settings = [] {
            ModemSettings m;
            m.port = "/dev/ttyMODEM";
            // Country 1 and area 613 match the default number, which makes that number a local
            // call.
            m.location = {"1", "613"};
            return m;
        };
        dlg = std::make_unique<ModemDialog>(
            s, reg, nullptr, ModemDialog::OpenWindow{}, ModemDialog::OpenWindow{}, [this] { ++programs; },
            seams);
        dlg->show();
    }
    // Controls are found by their object name, a numeric string. A wrong id gives null, which most
    // callers dereference at once.
    QPushButton* button(const char* id) { return dlg->findChild<QPushButton*>(id); }
    QString status() { return dlg->findChild<QLabel*>("751")->text(); }
    // Dials; `then` are the boxes expected after the summary question.
    void dial(std::vector<mt6::test::ExpectedPrompt> then = {}) {
        // The prompts are queued in the order they must appear: the summary question, then the
        // boxes the caller expects.
        prompter.expect("Question", kSummaryQuestion, Buttons::YesNo, Icon::Question, Answer::No);
        for (auto& e : then) prompter.expect(e);
        QSignalSpy settled(dlg.get(), &ModemDialog::callSettled);
        button("725")->click();
        // wait() counts only signals that arrive while it runs, so callSettled has to come from
        // the event loop after click() has returned. A failed assertion here leaves only this
        // helper; the calling test goes on.
        ASSERT_TRUE(settled.wait(10000));
    }
    bool transfersEnabled() {
        // The five transfer buttons. True needs all of them enabled; false says only that at least
        // one is disabled.
        for (const char* id : {"717", "713", "720", "706", "701"})
            if (!button(id)->isEnabled()) return false;
        return true;
    }
};

}  // namespace

TEST_F(ModemDialogTest, OpensWithItsControlsAndOnlyDialAndSerialPortEnabled) {
    // Set beforehand so that the check after open() shows the dialog clearing it.
    reg.redomodem = true;
    open();
    EXPECT_FALSE(reg.redomodem);
    EXPECT_EQ(dlg->call(), ModemDialog::Call::None);
    EXPECT_EQ(dlg->windowTitle(), "PROGRAMMING");
    EXPECT_FALSE(dlg->isModal());
    struct {
        const char* id;
        const char* label;
        bool enabled;
    } buttons[] = {{"717", "Read &From Mt6", false},
                   {"713", "Write &To Mt6", false},
                   {"720", "&Read from Mt6", false},
                   {"706", "&Write to Mt6", false},
                   {"701", "Write &Vocabulary", false},
                   {"725", "&Dial", true},
                   {"726", "D&isconnect", false},
                   {"724", "Use &Serial Port", true},
                   {"1", "E&xit", true}};
    for (auto& b : buttons) {
        ASSERT_TRUE(button(b.id)) << b.id;
        EXPECT_EQ(button(b.id)->text(), b.label);
        EXPECT_EQ(button(b.id)->isEnabled(), b.enabled) << b.id;
    }
    EXPECT_TRUE(button("727")->isHidden());
    QStringList groups;
    for (auto* g : dlg->findChildren<QGroupBox*>()) groups << g->title();
    // The comparison depends on order as well as on the titles.
    EXPECT_EQ(groups, (QStringList{"Voices", "Configuration", "Modem"}));
}

TEST(PhoneNumberDialog, AssemblesTheAddressFromTheLocationAndRemembersCountryAndNumber) {
    mt6::test::EnsureQApplication();
    RememberedNumber kept;
    {
        // The inner scope destroys this dialog before kept is examined, so the values checked
        // afterwards live in the caller's object and not in the dialog.
        ModemConfigureDialog dlg(kept, {"1", "613"});
        EXPECT_EQ(dlg.windowTitle(), "Phone Number");
        auto* country = dlg.findChild<QLineEdit*>("1000");
        auto* area = dlg.findChild<QLineEdit*>("1001");
        auto* number = dlg.findChild<QLineEdit*>("1002");
        ASSERT_TRUE(country && area && number);
        // The dialog is not shown yet, so isVisible() would be false for every child; isHidden()
        // tells whether the field itself is hidden. The hidden fields still supply the country and
        // area of the address.
        EXPECT_TRUE(country->isHidden() && area->isHidden());
        EXPECT_EQ(country->text(), "1");
        EXPECT_EQ(area->text(), "613");
        dlg.show();
        // Letters turn into their keypad digits: C and A give 2, both Ls give 5, so CALL becomes
        // 2255 and the dash stays.
        QTest::keyClicks(number, "555-CALL");
        QTest::keyClick(number, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.address(), "+1(613)555-2255");
        QStringList texts;
        for (auto* l : dlg.findChildren<QLabel*>()) texts << l->text();
        EXPECT_TRUE(texts.contains("Enter the complete phone number.") &&
                    texts.contains("If an area code is used put a '1'") &&
                    texts.contains("in front of the area code.") && texts.contains("Number:"));
    }
    EXPECT_EQ(kept.country, "1");
    EXPECT_EQ(kept.number, "555-2255");
    // The next call: the number again, the area from the (new) location, Q and Z as 1.
    ModemConfigureDialog again(kept, {"1", "819"});
    auto* number = again.findChild<QLineEdit*>("1002");
    EXPECT_EQ(number->text(), "555-2255");
    number->setText("QZ-1234");
    again.accept();
    // Area 819 comes from the location passed to this dialog, which shows that the earlier 613 was
    // not remembered. Q and Z each become 1, so QZ-1234 gives 11-1234.
    EXPECT_EQ(again.address(), "+1(819)11-1234");
    // Cancel keeps what was remembered.
    ModemConfigureDialog cancelled(kept, {"1", "613"});
    cancelled.findChild<QLineEdit*>("1002")->setText("999");
    cancelled.reject();
    // This is the number accepted in the dialog before; the 999 typed before the cancel is not
    // stored.
    EXPECT_EQ(kept.number, "11-1234");
}

TEST(PhoneNumberDialog, ANumberThatCannotBeDialledIsRefusedWithTheFieldSelected) {
    mt6::test::EnsureQApplication();
    // A recognisable old number, so that any write-back by a refused entry would show.
    RememberedNumber kept{"1", "old"};
    ScriptedPrompter prompter;
    ModemConfigureDialog dlg(kept, {"1", "613"}, nullptr, &prompter);
    dlg.show();
    auto* number = dlg.findChild<QLineEdit*>("1002");
    EXPECT_EQ(number->maxLength(), 29);
    struct Case {
        const char* typed;
        const char* box;
    } cases[] = {
        {"", "Enter the phone number to dial."},
        {"555;ATH",
         "The phone number cannot hold \";\": use digits, letters, * # and the comma, with blanks, - ( ) . "
         "or / "
         "between them."},
        {"- -", "The phone number has no digits to dial."},
    };
    for (auto& c : cases) {
        number->setText(c.typed);
        // Moving the cursor drops any selection, so the selection checked below must come from the
        // refusal itself.
        number->setCursorPosition(0);
        prompter.expect("Error", c.box, Buttons::Ok, Icon::Stop, Answer::Ok);
        QTest::keyClick(number, Qt::Key_Return);
        EXPECT_TRUE(prompter.done()) << c.typed;
        EXPECT_TRUE(dlg.isVisible()) << c.typed;
        EXPECT_NE(dlg.result(), QDialog::Accepted) << c.typed;
        // The whole entry is selected, ready to be typed over. For the empty entry both sides are
        // empty.
        EXPECT_EQ(number->selectedText(), number->text()) << c.typed;
        EXPECT_EQ(kept.number, "old");
    }
    number->setText("555 2255");
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // A blank is allowed between digits and is kept in the address; dropping it is left to the
    // dialling step.
    EXPECT_EQ(dlg.address(), "+1(613)555 2255");
}

TEST_F(ModemDialogTest, ADialThatConnectsEnablesTheTransfersAndDisconnect) {
    modemOptions.ringing = true;
    open();
    dial();
    EXPECT_EQ(status(), "Call Connected");
    EXPECT_EQ(dlg->call(), ModemDialog::Call::Up);
    EXPECT_TRUE(transfersEnabled());
    EXPECT_TRUE(button("726")->isEnabled());
    EXPECT_FALSE(button("725")->isEnabled());
    EXPECT_FALSE(button("724")->isEnabled());
    // The number +1(613)555-2255 is dialled from country 1, area 613, so both prefixes fall away,
    // and the dash goes too, leaving 5552255.
    EXPECT_EQ(line.load()->modem.dialled, (std::vector<std::string>{"5552255"}));

    // A database write over the call.
    QSignalSpy done(dlg.get(), &ModemDialog::transferFinished);
    button("706")->click();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(status(), "Database transferred to the Mt6");
    EXPECT_TRUE(dlg->findChild<QLabel*>("752")->text().startsWith("Product: "));
}

TEST_F(ModemDialogTest, CancellingTheNumberLeavesTheLineOpenAndSerialPortEnabled) {
    // With no number the dial still settles: callSettled arrives, no call is placed and the port
    // stays open.
    number.reset();
    open();
    dial();
    EXPECT_TRUE(button("724")->isEnabled());
    EXPECT_TRUE(button("725")->isEnabled());
    EXPECT_FALSE(transfersEnabled());
    EXPECT_TRUE(line.load()->isOpen());
    EXPECT_TRUE(line.load()->modem.dialled.empty());
}

TEST_F(ModemDialogTest, FailedCallsShowTheirTextsAndLeaveTheDialogUsable) {
    struct Case {
        ModemOptions::Call call;
        const char* title;
        const char* box;
    } cases[] = {{ModemOptions::Call::Busy, "Error", "Called Line is BUSY"},
                 {ModemOptions::Call::NoAnswer, "", "Error Placing Call."},
                 {ModemOptions::Call::NoDialtone, "", "Error Placing Call."}};
    // Each round needs a new dialog because the modem is built from modemOptions inside open().
    // Only the box differs between the cases; the status text is the same for all three.
    for (auto& c : cases) {
        modemOptions.call = c.call;
        open();
        dial({{c.title, c.box, Buttons::Ok, Icon::Exclamation}});
        EXPECT_EQ(status(), "Error Placing Call.") << c.box;
        EXPECT_EQ(dlg->call(), ModemDialog::Call::None) << c.box;
        EXPECT_TRUE(button("725")->isEnabled());
        EXPECT_TRUE(button("724")->isEnabled());
        EXPECT_FALSE(transfersEnabled());
        // Without this, open() would build the next dialog before its assignment destroyed the old
        // one, and two would exist for a moment.
        dlg.reset();
    }
}

TEST_F(ModemDialogTest, APortThatWillNotOpenSaysErrorOpeningLine) {
    // A port that refuses without a reason must not go on to dial either.
    for (const bool silently : {false, true}) {
        open();
        // The modem's port is created with the dialog; make its opens fail now.
        line.load()->failOpen = true;
        line.load()->failOpenSilently = silently;
        // The box is "Error", a line break and a reason. The port's own reason is used when it
        // gives one; otherwise the dialog supplies a text with the port name from the settings.
        dial({{"Error opening line",
               silently ? "Error\nThe port /dev/ttyMODEM could not be opened."
                        : "Error\nno such device /dev/ttyMODEM.",
               Buttons::Ok, Icon::Exclamation}});
        EXPECT_EQ(status(), "Error opening line.") << silently;
        EXPECT_EQ(dlg->call(), ModemDialog::Call::None) << silently;
        EXPECT_TRUE(button("724")->isEnabled()) << silently;
        dlg.reset();
    }
}

TEST_F(ModemDialogTest, AConnectionLostDuringATransferReplacesTheDialog) {
    // Enough bytes for the call to be set up, but fewer than the database write needs, so the line
    // drops in the middle of the transfer.
    modemOptions.dropAfterBytes = 3000;
    open();
    dial();
    // Queued only after dial(), which has by then used up its own prompts.
    prompter.expect("", "Line Connection has been lost.", Buttons::Ok, Icon::Exclamation);
    QSignalSpy done(dlg.get(), &ModemDialog::transferFinished);
    button("706")->click();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(status(), "Line Disconnected.");
    EXPECT_EQ(dlg->call(), ModemDialog::Call::Lost);
    // A replacement is requested in three steps seen here: the flag names the modem dialog, the
    // callback tells the owner, and the old dialog disappears.
    EXPECT_TRUE(reg.redomodem);
    EXPECT_EQ(programs, 1);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(ModemDialogTest, TheCarrierGoingBetweenTransfersReplacesTheDialog) {
    // The fake now reports its carrier, which lets the dialog see the loss with no transfer
    // running.
    carrierLine = true;
    open();
    dial();
    prompter.expect("", "Line Connection has been lost.", Buttons::Ok, Icon::Exclamation);
    // The far end hangs up; the dialog's timer notices.
    line.load()->modem.setDtr(false);
    // Runs the event loop so that the dialog's timer can fire, for at most 100 waits of 20 ms,
    // about two seconds, and stops at the first request.
    for (int i = 0; i < 100 && programs == 0; ++i) QTest::qWait(20);
    EXPECT_EQ(programs, 1);
    EXPECT_EQ(dlg->call(), ModemDialog::Call::Lost);
    EXPECT_TRUE(reg.redomodem);
}

TEST_F(ModemDialogTest, UseSerialPortAsksForTheProgrammingDialog) {
    open();
    button("724")->click();
    // The same callback serves both kinds of replacement; redoPgm set with redomodem clear is what
    // asks for the serial port dialog.
    EXPECT_TRUE(reg.redoPgm);
    EXPECT_FALSE(reg.redomodem);
    EXPECT_EQ(programs, 1);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(ModemDialogTest, DisconnectEndsTheModemLinkHangsUpAndAsksForAFreshDialog) {
    open();
    dial();
    // Marks where the disconnect's traffic begins, so that writes made while dialling are not
    // counted.
    const size_t before = line.load()->writes.size();
    button("726")->click();
    EXPECT_EQ(status(), "Disconnecting line.");
    EXPECT_EQ(dlg->call(), ModemDialog::Call::HangingUp);
    EXPECT_FALSE(transfersEnabled());
    dlg->CmDisconnect();  // a second one while hanging up queues no second end of the link
    // Hanging up goes on after the click returns, so the test keeps the event loop running for up
    // to about four seconds of real time.
    for (int i = 0; i < 200 && programs == 0; ++i) QTest::qWait(20);
    ASSERT_EQ(programs, 1);
    EXPECT_TRUE(reg.redomodem);
    int endModem = 0;
    std::string after;
    auto& writes = line.load()->writes;
    for (size_t i = before; i < writes.size(); ++i) {
        // An end-of-link message is recognised as a write of exactly seven bytes with the message
        // type in the third.
        if (writes[i].size() == 7 && writes[i][2] == uint8_t(MsgType::EndModemLink)) ++endModem;
        after.append(writes[i].begin(), writes[i].end());
    }
    // One end of the link is sent as five messages; if the second CmDisconnect had queued its own,
    // the count would be higher.
    EXPECT_EQ(endModem, 5);
    // The bytes are joined first, so the escape and hang-up command is found even when it was
    // split over several writes.
    EXPECT_NE(after.find("+++ATH\r"), std::string::npos);
    EXPECT_FALSE(line.load()->modem.connected);
}

TEST_F(ModemDialogTest, ExitHangsUpAndClearsRedoPgm) {
    open();
    dial();
    // Set by hand so that Exit has something to clear. With the flag down and no callback made, no
    // dialog follows this one.
    reg.redoPgm = true;
    button("1")->click();
    EXPECT_FALSE(reg.redoPgm);
    EXPECT_EQ(programs, 0);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(ModemDialogTest, VerifyUnitReadsOverTheCallAndShowsTheListWindow) {
    // Loads the simulated unit with the wire form of a database. It goes through line, so open()
    // must have run first.
    auto unitHolds = [&](const Database& db) {
        auto wire = WireImage(db);
        std::copy(wire.begin(), wire.end(), line.load()->modem.unit.database.begin());
    };
    // The list is a top-level window of its own, so it is looked up among the application's
    // windows and not under the dialog; null means none is showing.
    auto listWindow = [&]() -> QWidget* {
        for (auto* w : QApplication::topLevelWidgets())
            if (w->objectName() == "unitDifferences" && w->isVisible()) return w;
        return nullptr;
    };
    // Asked before the call: it runs once the call connects.
    open();
    unitHolds(s.db);
    dlg->verifyWhenConnected();
    // Created before dialling, since the requested check starts by itself once the call connects.
    QSignalSpy done(dlg.get(), &ModemDialog::transferFinished);
    dial();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(status(), kUnitSame);
    ASSERT_TRUE(listWindow());
    EXPECT_EQ(listWindow()->findChild<QLabel*>("heading")->text(), kUnitSame);
    // Removed so that the next lookup can find only the window of the second check.
    delete listWindow();

    // Over the connected call, with a field the unit does not hold.
    const Database before = s.db;
    // XOR with a nonzero mask changes the byte whatever it held, so the session now differs from
    // the image loaded into the unit.
    s.db.bytes()[100] ^= 0x5A;
    const Database mine = s.db;
    dlg->CmVerifyUnit();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(status(), kUnitDidNotKeep);
    ASSERT_TRUE(listWindow());
    EXPECT_GT(listWindow()->findChild<QListWidget*>("fields")->count(), 0);
    delete listWindow();
    EXPECT_EQ(std::memcmp(s.db.bytes(), mine.bytes(), sizeof mine), 0);  // the read is not applied
    EXPECT_NE(std::memcmp(before.bytes(), mine.bytes(), sizeof mine), 0);
    // Still a single dialled number: the second check used the call that was already up.
    EXPECT_EQ(line.load()->modem.dialled.size(), 1u);
}

// Real time against mt6sim modem on a pseudo-terminal, whose far end takes two minutes to answer.
TEST(ModemDialogOnASlowCall, DisconnectAndExitGiveUpACallInSetupAtOnceAndTheModemDialsAgain) {
    mt6::test::EnsureQApplication();
    if (!std::filesystem::exists(MT6SIM_PATH)) GTEST_SKIP() << "mt6sim is not built";
    mt6::test::TempDir tmp{"link_modem_ui_slow"};
    const auto log = tmp.path / "modem.log";
    mt6::test::Simulator sim("modem",
                             {"--idle-exit", "30", "--result-delay", "120000", "--log", log.string()});
    ASSERT_FALSE(sim.device.empty());
    // Counts the log lines that contain the text, rereading the file on every call. A log that
    // does not exist yet gives 0.
    auto logHas = [&](const std::string& what) {
        std::ifstream in(log);
        int n = 0;
        for (std::string l; std::getline(in, l);) n += l.find(what) != std::string::npos;
        return n;
    };
    Session s;
    s.programDir = tmp.path.string();
    WindowRegistry reg;
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    ModemSeams seams;
    seams.prompter = &prompter;
    seams.files = &chooser;
    seams.askNumber = [](QWidget*) { return std::optional<std::string>("+1(613)555-2255"); };
    // The channel and clock seams are left unset here, so the dialog opens the simulator's device
    // itself.
    seams.settings = [&] {
        ModemSettings m;
        m.port = sim.device;
        m.location = {"1", "613"};
        return m;
    };
    ModemDialog dlg(
        s, reg, nullptr, {}, {}, [] {}, seams);
    dlg.show();
    auto button = [&](const char* id) { return dlg.findChild<QPushButton*>(id); };
    auto status = [&] { return dlg.findChild<QLabel*>("751")->text(); };
    // The log keeps growing, so dials is the running total: 1 for the first call, 2 for the
    // second. It polls the log for up to about ten seconds and cannot wait for callSettled,
    // because the call is still being set up when it returns.
    auto dialUntilRinging = [&](int dials) {
        prompter.expect("Question", kSummaryQuestion, Buttons::YesNo, Icon::Question, Answer::No);
        button("725")->click();
        for (int i = 0; i < 500 && logHas("ATDT") < dials; ++i) QTest::qWait(20);
        ASSERT_EQ(logHas("ATDT"), dials);
        EXPECT_EQ(status(), "Call setup in progress, please wait.");
        EXPECT_TRUE(button("726")->isEnabled());
        EXPECT_TRUE(button("1")->isEnabled());
        EXPECT_FALSE(button("725")->isEnabled());
    };

    dialUntilRinging(1);
    QSignalSpy settled(&dlg, &ModemDialog::callSettled);
    QElapsedTimer t;
    t.start();
    button("726")->click();
    EXPECT_EQ(status(), "Disconnecting line.");
    ASSERT_TRUE(settled.wait(10000));
    // Five seconds against an answer delayed by two minutes shows that the call was abandoned and
    // not waited out.
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(logHas("dial abandoned"), 1);
    EXPECT_EQ(status(), "Line Disconnected.");
    EXPECT_TRUE(button("725")->isEnabled());
    EXPECT_TRUE(button("724")->isEnabled());
    EXPECT_FALSE(button("726")->isEnabled());
    // Giving up a call in setup keeps this dialog open for another dial, whereas disconnecting a
    // connected call asks for a fresh one.
    EXPECT_TRUE(dlg.isVisible());

    // The port took the next dial; Exit gives that one up too and closes the dialog.
    dialUntilRinging(2);
    t.restart();
    reg.redoPgm = true;
    button("1")->click();
    // Exit has to give up the pending call first, so the dialog may close some time after the
    // click; the loop lets those events run.
    for (int i = 0; i < 500 && dlg.isVisible(); ++i) QTest::qWait(20);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(logHas("dial abandoned"), 2);
    EXPECT_FALSE(reg.redoPgm);
    // Both summary questions were asked, one for each dial, and no scripted prompt is left over.
    EXPECT_TRUE(prompter.done());
}
