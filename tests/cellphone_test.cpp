// The cellular module dialog's core on the fake clock: answer parsing, number checks, the
// receiver thread, and the read, write and polling procedures against a fake module.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "cellphone/cell_answers.h"
#include "cellphone/cell_phone.h"
#include "cellphone/cell_receiver.h"
#include "support/fake_channel.h"
#include "support/fake_clock.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace mt6 {
namespace {

namespace fs = std::filesystem;
using test::FakeChannel;
using test::FakeClock;
using test::ScriptedPrompter;

// ---------------------------------------------------------------------------------------
// Numbers and answers

TEST(CellNumbers, CheckTable) {
    // An empty number stands for a refusal. Hyphens, spaces and parentheses are dropped, while a
    // dot or a plus sign is refused. The digits are checked before the length: "+5551234567" has
    // eleven characters and gets the digits message, not the one about ten digits.
    struct Case {
        const char* text;
        bool min;  // CheckMIN, else CheckMDN
        const char* number;
        const char* message;
    } cases[] = {
        {"555-123-4567", true, "5551234567", ""},    {"(555) 123-4567", false, "5551234567", ""},
        {" 5551234567", true, "5551234567", ""},     {"555-1234", true, "", kNumberNot10Digits},
        {"555123456A", true, "", kNumberNotDigits},  {"555.123.4567", false, "", kNumberNotDigits},
        {"", false, "", kNumberNot10Digits},         {"55512345678", false, "", kNumberNot10Digits},
        {"+5551234567", true, "", kNumberNotDigits},
    };
    for (const Case& c : cases) {
        NumberCheck r = c.min ? CheckMIN(c.text) : CheckMDN(c.text);
        EXPECT_EQ(r.ok, *c.number != 0) << c.text;
        EXPECT_EQ(r.number, c.number) << c.text;
        EXPECT_EQ(r.message, c.message) << c.text;
    }
}

TEST(CellAnswers, TextValues) {
    using Parse = bool (*)(std::string_view, std::string&);
    // The parsers share one signature, so one table serves them all. An ESN is split into two hex
    // digits and six: 9F is 159 and 0A1B2C is 662316, padded to 00662316. A version keeps its
    // first word and the part from "P" on, cut at 20 characters, and drops the date between them.
    // Model and MDN are cut at ten characters, but a shorter MIN such as "555" is accepted.
    struct Case {
        Parse parse;
        const char* line;
        bool accepted;
        const char* value;
    } cases[] = {
        {ParseEsn, "+GSN: 9F0A1B2C", true, "159 00662316"},
        {ParseEsn, "+gsn: 05012345", true, "005 00074565"},
        {ParseEsn, "+GSN: ffffffff", true, "255 16777215"},
        {ParseEsn, "+GSN: 9F0A1B", false, ""},    // too short
        {ParseEsn, "+GSN: 9F0A1BZC", false, ""},  // not hexadecimal
        {ParseEsn, "+CSQ: 9F0A1B2C", false, ""},
        {ParseModel, "+GMM: QV8100-CDMA2", true, "QV8100-CDM"},
        {ParseVersion, "+GMR: S/W VER: QV210A 2004-03-11 PRL 17", true, "QV210A   PRL 17"},
        {ParseVersion, "+GMR: S/W VER: QV210A", true, "QV210A  "},
        {ParseVersion, "+GMR: S/W VER: X1 P12345678901234567890123", true, "X1   P1234567890123456789"},
        {ParseVersion, "+GMR: 1.0", false, ""},
        {ParseMdn, "$kwdir: 555123456789", true, "5551234567"},
        {ParseMin, "$KWMSID:  5557654321", true, "5557654321"},
        {ParseMin, "$KWMSID: 555", true, "555"},
        // Protocols the dialog does not know leave the field empty.
        {ParseProtocol, "$QCPREV: 6", true, "IS-2000"},
        {ParseProtocol, "$QCPREV: 1", true, "JSTD008"},
        {ParseProtocol, "$QCPREV: 3", true, "IS-95B"},
        {ParseProtocol, "$QCPREV: 4", true, ""},
        {ParseProtocol, "$QCPREV: ", true, ""},
    };
    for (const Case& c : cases) {
        // The old text shows whether a parser really writes its result: an unknown protocol has to
        // replace it with an empty string. After a refused line the value is not looked at.
        std::string value = "old";
        ASSERT_EQ(c.parse(c.line, value), c.accepted) << c.line;
        if (c.accepted) {
            EXPECT_EQ(value, c.value) << c.line;
        }
    }
}

TEST(CellAnswers, SignalSidAndOk) {
    // The reading is half of the first number, rounded down: 31 gives 15 and 7 gives 3. From 34 up
    // it is 0, as it is for a missing, negative or overflowing number, and the line is still
    // accepted. The bar ends at 15, so 32 and 33 read 16 but show 15.
    struct Signal {
        const char* line;
        int reading;
        int bar;
    } signals[] = {
        {"+CSQ: 31,99", 15, 15}, {"+CSQ: 99,99", 0, 0},
        {"+CSQ: 34,0", 0, 0},    {"+CSQ: 32,99", 16, 15},
        {"+CSQ: 33", 16, 15},    {"+CSQ: 0,0", 0, 0},
        {"+CSQ: 7,99", 3, 3},    {"+CSQ: ,99", 0, 0},
        {"+CSQ: -9,99", 0, 0},   {"+CSQ: 99999999999999999999,0", 0, 0},
    };
    for (const Signal& s : signals) {
        int reading = -1;
        ASSERT_TRUE(ParseSignal(s.line, reading)) << s.line;
        EXPECT_EQ(reading, s.reading) << s.line;
        EXPECT_EQ(BarForSignal(reading), s.bar) << s.line;
    }

    // One record serves all three lines, so the last one also shows that a missing band clears the
    // "Z" left by the line before. The SID is cut at ten characters.
    SidInfo sid;
    ASSERT_TRUE(ParseSid("+CSS: 2,B,4145", sid));
    EXPECT_EQ(sid.bandClass, "1900 MHz");
    EXPECT_EQ(sid.band, "B");
    EXPECT_EQ(sid.sid, "4145");
    ASSERT_TRUE(ParseSid("+CSS: 1,Z,12345678901234", sid));
    EXPECT_EQ(sid.bandClass, "800 MHz");
    EXPECT_EQ(sid.sid, "1234567890");
    ASSERT_TRUE(ParseSid("+CSS: 0", sid));
    EXPECT_EQ(sid.bandClass, "Unsupported");
    EXPECT_EQ(sid.band, "");

    // The match is exact: another case or a trailing space is enough to refuse it.
    EXPECT_TRUE(ParseOk("OK"));
    EXPECT_FALSE(ParseOk("ok"));
    EXPECT_FALSE(ParseOk("OK "));
    EXPECT_FALSE(ParseOk("ERROR"));
}

// An echo is told by a "T" as second character, so "xT" counts as one and a single character does
// not. The quickfix number names the answer a command waits for: 1 lets the SPC line through, 2
// the DIRECTORY line and 3 the MOBILE line, while 0 lets even ERROR pass.
TEST(CellAnswers, EchoAndQuickfix) {
    EXPECT_TRUE(IsEcho("AT+GMM"));
    EXPECT_TRUE(IsEcho("ATTENTION"));
    EXPECT_TRUE(IsEcho("xT"));
    EXPECT_FALSE(IsEcho("OK"));
    EXPECT_FALSE(IsEcho("+GMM: X"));
    EXPECT_FALSE(IsEcho("a"));
    EXPECT_TRUE(PassesQuickfix("ERROR", 0));
    EXPECT_FALSE(PassesQuickfix("ERROR", 1));
    EXPECT_TRUE(PassesQuickfix("SPC UNLOCKED", 1));
    EXPECT_TRUE(PassesQuickfix("DIRECTORY", 2));
    EXPECT_FALSE(PassesQuickfix("MOBILE", 2));
    EXPECT_TRUE(PassesQuickfix("MOBILE", 3));
    EXPECT_FALSE(PassesQuickfix("", 3));
}

// ---------------------------------------------------------------------------------------
// The receiver thread

class ReceiverTest : public ::testing::Test {
protected:
    FakeClock clock;
    FakeChannel channel{clock};
    // Built on the clock and the channel, so it is declared after them and destroyed before them.
    CellReceiver rx{channel, clock};

    // Waits until the receiver thread has taken up every request and the channel is quiet. Without
    // it a check could run ahead of that thread.
    void settle() {
        ASSERT_TRUE(channel.waitQuiet([&] { return rx.pendingRequests() == 0; }));
    }
};

TEST_F(ReceiverTest, LinesAreFilteredHandedOverOnceAndCutAt249) {
    std::string why;
    ASSERT_EQ(rx.start("/dev/cell", why), CellReceiver::Start::Ok);
    EXPECT_EQ(channel.bauds(), std::vector<int>{19200});

    const std::string longLine = "+GMR: " + std::string(400, 'x');
    // One receiver runs through all the exchanges, so each also shows that nothing is left over
    // from the one before. In the last one "E" and 248 more characters fill the 249 exactly; if
    // the rest started a new line, "DIRECTORY LOST" would pass filter 2 and be taken instead of
    // "DIRECTORY SET".
    struct Exchange {
        const char* command;
        int quickfix;
        std::string arriving;
        std::string taken;
    } exchanges[] = {
        // Echo, empty lines, then the answer; what comes after it is dropped.
        {"AT+GMM", 0, "AT+GMM\r\r\n\n+GMM: ONE\r\nSECOND\r\n", "+GMM: ONE"},
        {"AT$KWDIR=5551234567", 2, "ERROR\r\nOK\r\nDIRECTORY SET\r\n", "DIRECTORY SET"},
        // An over-long line keeps its first 249 characters; the next line is whole.
        {"AT+GMR", 0, longLine + "\r\n", longLine.substr(0, 249)},
        {"AT", 0, std::string(300, 'y') + "\r\n", std::string(249, 'y')},
        {"AT", 0, "OK\r\n", "OK"},
        // What is past the 249th character is not a line of its own.
        {"AT$KWDIR=5551234567", 2, "E" + std::string(248, 'x') + "DIRECTORY LOST\r\nDIRECTORY SET\r\n",
         "DIRECTORY SET"},
    };
    for (const Exchange& e : exchanges) {
        SCOPED_TRACE(e.command);
        rx.send(e.command, e.quickfix);
        settle();
        EXPECT_EQ(channel.writes().back(), std::string(e.command) + "\r\n");
        // The new request starts with no line ready, even though the test has just taken one and
        // the module may have sent more after it.
        EXPECT_FALSE(rx.lineReady());
        // The answer is injected after the command has gone out, as lines count for the request
        // that is waiting.
        channel.inject(e.arriving);
        settle();
        ASSERT_TRUE(rx.lineReady());
        EXPECT_EQ(rx.line(), e.taken);
    }

    rx.stop();
    EXPECT_FALSE(rx.running());
    EXPECT_FALSE(channel.isOpen());
    EXPECT_EQ(channel.purges(), 1);
    EXPECT_EQ(rx.RXThreadDone.load(), 1);
    // Open, writes, reads, purge and close all on the receiver's own thread.
    auto threads = channel.threads();
    EXPECT_EQ(threads.size(), 1u);
    // The one thread that touched the channel is not the test's own.
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

// The open runs on the receiver's thread, so start() has to bring the reason back from there, and
// it must not leave a thread running without a port.
TEST_F(ReceiverTest, AFailedOpenEndsTheThreadWithTheReason) {
    channel.failOpens("/dev/cell is in use by another program.");
    std::string why;
    EXPECT_EQ(rx.start("/dev/cell", why), CellReceiver::Start::PortFailed);
    EXPECT_EQ(why, "/dev/cell is in use by another program.");
    EXPECT_FALSE(rx.running());
}

// ---------------------------------------------------------------------------------------
// A module behind the fake channel

struct FakeModule {
    bool echo = false;
    int baud = 19200;                            // it hears only this rate
    std::vector<std::string> silent;             // command names it does not answer
    // An overridden command skips the module's own handling, so it does not change any state
    // either.
    std::map<std::string, std::string> answers;  // command name -> answer line, overriding
    std::string min = "5551230000", mdn = "5559870000";
    std::string spc = "381742";
    std::string csq = "+CSQ: 31,99";
    // When false, the module confirms the write but keeps its old number, which the read-back has
    // to notice.
    bool storesMin = true, storesMdn = true;
    // Writing a number needs unlocked, and unlocking needs online, so the order of the write
    // procedure matters here as well.
    bool online = false, unlocked = false;
    // Every command that arrived at the right rate, in order, whether it was answered or not.
    std::vector<std::string> heard;
    // Bytes of a command whose carriage return has not come yet; it is kept between calls.
    std::string partial;

    // "AT$KWSPC=381742" -> "AT$KWSPC="; "AT+GMM" -> "AT+GMM".
    static std::string name(const std::string& c) {
        // The "=" stays in the name, so setting a value ("AT$KWDIR=") is told apart from asking
        // for it ("AT$KWDIR?").
        size_t eq = c.find('=');
        return eq == std::string::npos ? c : c.substr(0, eq + 1);
    }
    // A whole command or a command name.
    static bool is(const std::string& cmd, const std::string& what) {
        return cmd == what || name(cmd) == what;
    }
    bool isSilent(const std::string& cmd) const {
        return std::any_of(silent.begin(), silent.end(), [&](const std::string& s) { return is(cmd, s); });
    }

    std::vector<FakeChannel::Reply> operator()(const std::string& bytes, int portBaud) {
        std::vector<FakeChannel::Reply> out;
        // Bytes at another rate are lost altogether: they are neither recorded in heard nor kept
        // in partial.
        if (portBaud != baud) return out;  // garbled
        for (char c : bytes) {
            // The carriage return ends a command, so the line feed after it must not become part
            // of the next one.
            if (c == '\n') continue;
            if (c != '\r') {
                partial += c;
                continue;
            }
            std::string cmd = partial;
            partial.clear();
            // Recorded before the test for silence, so the attempts at a step that gets no answer
            // can be counted.
            heard.push_back(cmd);
            // The echo ends in a bare carriage return and comes even for a command that gets no
            // answer.
            if (echo) out.push_back({cmd + "\r"});
            if (isSilent(cmd)) continue;
            std::string a = answer(cmd);
            if (!a.empty()) out.push_back({"\r\n" + a + "\r\n"});
        }
        return out;
    }

    std::string answer(const std::string& cmd) {
        std::string n = name(cmd);
        // What follows the "=": for "AT$KWDIR=5557654321" the name has 9 characters and the
        // argument is "5557654321".
        std::string arg = n.size() < cmd.size() ? cmd.substr(n.size()) : "";
        if (answers.count(n)) return answers[n];
        // A query is answered by its value, an empty line and an OK. The receiver hands over the
        // value and drops the rest.
        auto info = [](const std::string& s) { return s + "\r\n\r\nOK"; };
        if (cmd == "AT") return "OK";
        if (cmd == "AT+IPR=19200") {
            baud = 19200;
            return "OK";
        }
        if (cmd == "AT+GMM") return info("+GMM: QV8100-CDMA2");
        if (cmd == "AT+GMR") return info("+GMR: S/W VER: QV210A 2004-03-11 PRL 17");
        if (cmd == "AT+CSS?") return info("+CSS: 2,B,4145");
        if (cmd == "AT+GSN") return info("+GSN: 9F0A1B2C");
        if (cmd == "AT$QCPREV") return info("$QCPREV: 6");
        if (cmd == "AT$KWDIR?") return info("$KWDIR: " + mdn);
        if (cmd == "AT$KWMSID?") return info("$KWMSID: " + min);
        if (cmd == "AT+CSQ?") return info(csq);
        if (cmd == "AT$KWMODE=1") {
            online = true;
            return "MODE CHANGED";
        }
        if (n == "AT$KWSPC=") {
            // The result is stored either way, so a wrong code also locks a module that was
            // unlocked.
            unlocked = online && arg == spc;
            return unlocked ? "SPC UNLOCKED" : "ERROR";
        }
        // While the module is locked this does not match, and the command ends in the ERROR at the
        // bottom. The MIN below works the same way.
        if (n == "AT$KWDIR=" && unlocked) {
            if (storesMdn) mdn = arg;
            return "DIRECTORY NUMBER CHANGED";
        }
        if (n == "AT$KWMSID=" && unlocked) {
            if (storesMin) min = arg;
            return "MOBILE ID CHANGED";
        }
        if (cmd == "AT$KWMODE=2") {
            // The reset ends both states but keeps the numbers, so the next write has to go online
            // and unlock again.
            online = unlocked = false;
            return "MODE RESET";
        }
        return "ERROR";
    }
};

class CellPhoneTest : public ::testing::Test {
protected:
    FakeClock clock;
    FakeChannel channel{clock};
    FakeModule module;
    ScriptedPrompter prompter;
    Session session;
    test::TempDir tmp{"mt6-cell"};
    fs::path dir = tmp.path;
    // Declared last because it is built on the session, the prompter, the channel and the clock
    // above.
    std::unique_ptr<CellPhone> phone;

    void SetUp() override {
        ASSERT_FALSE(dir.empty());
        session.programDir = dir.string();
        for (int i = 0; i < 8; ++i)
            session.settings.comPorts[size_t(i)] = "/dev/fakecom" + std::to_string(i + 1);
        // The peer refers to the fixture's module, so a test can replace the module and go on with
        // the same phone. It is called when the receiver thread writes, so the tests let things
        // settle before they look at what the module heard.
        channel.setPeer([this](const std::string& w, int baud) { return module(w, baud); });
        phone = std::make_unique<CellPhone>(session, prompter, channel, clock);
    }
    // The phone goes before the other members, which it uses.
    void TearDown() override { phone.reset(); }

    void settle() {
        ASSERT_TRUE(channel.waitQuiet([&] { return phone->receiver().pendingRequests() == 0; }));
    }
    // One timer tick: time passes and the answers due by then arrive, then the phone takes its
    // step. The second settle lets a command sent in that step reach the module before the test
    // looks.
    void tick() {
        clock.advance(CellPhone::kTickMs);
        settle();
        phone->EvTimer();
        settle();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }
    // Ticks until the procedure ends; the number of ticks it took.
    int run(int limit = 80) {
        // The limit keeps a procedure that never ends from hanging the test; the check after the
        // loop reports it.
        int n = 0;
        while (phone->busy() && n < limit) {
            tick();
            ++n;
        }
        EXPECT_FALSE(phone->busy());
        return n;
    }
    // Counts whole commands, argument included, so "AT" does not count "AT+GMM".
    int heard(const std::string& cmd) {
        settle();
        return int(std::count(module.heard.begin(), module.heard.end(), cmd));
    }
    void read() {
        phone->CmStartReading();
        run();
    }
    // A read-only view for the checks; a test that plays the user writes to phone->form itself.
    const CellForm& f() { return phone->form; }
};

const std::vector<std::string> kReadCommands = {"AT+IPR=19200", "AT",     "AT+GMM",    "AT+GMR",
                                                "AT+CSS?",      "AT+GSN", "AT$QCPREV", "AT$KWDIR?",
                                                "AT$KWMSID?",   "AT+CSQ?"};

TEST_F(CellPhoneTest, ReadShowsEveryValueAndReenablesTheControls) {
    module.baud = 115200;  // until it is told 19200
    phone->SetupWindow();
    EXPECT_EQ(f().port, "COM 1");
    EXPECT_FALSE(f().minEnabled);
    EXPECT_FALSE(f().mdnEnabled);
    // Setting up the window does not open the port; the first procedure does.
    EXPECT_FALSE(phone->portOpen());

    phone->CmStartReading();
    EXPECT_TRUE(phone->portOpen());
    EXPECT_EQ(channel.openedDevice(), "/dev/fakecom1");
    EXPECT_TRUE(f().exitEnabled);
    EXPECT_FALSE(f().readEnabled || f().writeEnabled || f().portEnabled || f().pollEnabled ||
                 f().sameEnabled);
    // The seven ticks up to "Model read." are one to switch the rate and then two each, one to
    // send and one to take the answer, for AT+IPR=19200, AT and AT+GMM.
    tick();
    EXPECT_EQ(f().status, "Setting Baud Rate.");
    tick();
    tick();
    EXPECT_EQ(module.baud, 19200);
    tick();
    EXPECT_EQ(f().status, "Checking communications.");
    tick();
    tick();
    tick();
    EXPECT_EQ(f().status, "Model read.");
    EXPECT_EQ(f().model, "QV8100-CDM");
    int rest = run();
    EXPECT_EQ(rest + 7, 21);  // one tick to switch the rate, then two for each of ten commands

    // Each command was heard once, so no step needed a second attempt.
    EXPECT_EQ(module.heard, kReadCommands);
    // The port opens at 19200, goes to 115200 to tell the module the new rate and comes back to
    // 19200 for the rest.
    EXPECT_EQ(channel.bauds(), (std::vector<int>{19200, 115200, 19200}));
    EXPECT_EQ(f().version, "QV210A   PRL 17");
    EXPECT_EQ(f().bandClass, "1900 MHz");
    EXPECT_EQ(f().band, "B");
    EXPECT_EQ(f().sid, "4145");
    EXPECT_EQ(f().esn, "159 00662316");
    EXPECT_EQ(f().protocol, "IS-2000");
    EXPECT_EQ(f().mdn, "5559870000");
    EXPECT_EQ(f().min, "5551230000");
    EXPECT_EQ(f().rssi, 15);
    EXPECT_EQ(f().reading, "Reading = 15");
    EXPECT_EQ(f().status, "Values read successfully");
    EXPECT_TRUE(f().readEnabled && f().writeEnabled && f().exitEnabled && f().portEnabled && f().pollEnabled);
    EXPECT_TRUE(f().minEnabled);
    EXPECT_TRUE(f().mdnEnabled);
    EXPECT_FALSE(f().sameAsMin);
}

TEST_F(CellPhoneTest, ModuleAlreadyAt19200AndEchoingStillReads) {
    module.echo = true;
    // Equal numbers are what lets the read tick the box by itself.
    module.min = module.mdn = "5551234567";
    read();
    // A rate command without an answer does not end the read: the module may already be at 19200,
    // which the AT that follows finds out.
    EXPECT_EQ(heard("AT+IPR=19200"), 0);  // sent three times at 115200, never heard
    EXPECT_EQ(f().status, "Values read successfully");
    EXPECT_EQ(f().esn, "159 00662316");
    EXPECT_EQ(f().min, "5551234567");
    // The same number read twice ticks the box and keeps the MDN edit disabled.
    EXPECT_TRUE(f().sameAsMin);
    EXPECT_FALSE(f().mdnEnabled);
    EXPECT_TRUE(f().minEnabled);
    EXPECT_EQ(channel.bauds(), (std::vector<int>{19200, 115200, 19200}));
}

TEST_F(CellPhoneTest, SilentModuleAtEachReadStep) {
    struct Case {
        const char* command;
        const char* box;
        const char* status;
    } cases[] = {
        {"AT", "Communications failure - check cable connection.", "Communications failure."},
        {"AT+GMM", "Error reading Model.", "Error reading Model."},
        {"AT+GMR", "Error reading Version.", "Error reading Version."},
        {"AT+CSS?", "Error reading SID.", "Error reading SID."},
        {"AT+GSN", "Error reading ESN.", "Error reading ESN."},
        {"AT$QCPREV", "Error reading Protocol.", "Error reading Protocol."},
        {"AT$KWDIR?", "Error reading MDN.", "Error reading MDN."},
        {"AT$KWMSID?", "Error reading MIN.", "Error reading MIN."},
        {"AT+CSQ?", "Error reading RSSI.", "Error reading RSSI."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A new module for each case starts with an empty heard list, while the phone and its form
        // carry over.
        module = FakeModule{};
        module.silent = {c.command};
        channel.setPeer([this](const std::string& w, int baud) { return module(w, baud); });
        prompter.expect("ERROR", c.box, Buttons::Ok, Icon::Stop);
        phone->CmStartReading();
        run();
        // A step is tried three times before its box appears.
        EXPECT_EQ(heard(c.command), 3);
        EXPECT_EQ(f().status, c.status);
        // Nothing after the failed step was asked; what was read before it stays.
        auto at = std::find(kReadCommands.begin(), kReadCommands.end(), c.command);
        EXPECT_EQ(module.heard.back(), c.command);
        // The model is the third command, so it is still empty when AT or AT+GMM fails, and filled
        // in from AT+GMR on.
        EXPECT_EQ(f().model.empty(), at <= kReadCommands.begin() + 2);
        EXPECT_TRUE(f().readEnabled && f().portEnabled && f().exitEnabled);
    }
}

TEST_F(CellPhoneTest, ErrorAnswerCountsAsFailedAttempt) {
    // An ERROR does arrive as a line, but it is not the OK this step needs, so it uses up an
    // attempt just as silence does.
    module.answers["AT"] = "ERROR";
    prompter.expect("ERROR", "Communications failure - check cable connection.", Buttons::Ok, Icon::Stop);
    phone->CmStartReading();
    run();
    EXPECT_EQ(heard("AT"), 3);
    EXPECT_EQ(f().status, "Communications failure.");
}

TEST_F(CellPhoneTest, WriteRunsEveryStepAndChecksTheReadBack) {
    read();
    phone->form.min = "555-123-4567";
    phone->CmCheckMINEdit();
    EXPECT_TRUE(f().writeEnabled);
    phone->form.mdn = "(555) 765-4321";
    phone->CmCheckMDNEdit();
    module.heard.clear();

    phone->CmSendMIN();
    EXPECT_FALSE(f().exitEnabled || f().readEnabled || f().writeEnabled || f().minEnabled);
    EXPECT_TRUE(f().status.empty());
    std::vector<std::string> statuses;
    bool readOffered = false;  // a read started now would empty the form and be dropped
    while (phone->busy()) {
        tick();
        readOffered = readOffered || (phone->busy() && f().readEnabled);
        if (statuses.empty() || statuses.back() != f().status) statuses.push_back(f().status);
        ASSERT_LT(statuses.size(), 40u);
    }
    EXPECT_FALSE(readOffered);
    EXPECT_TRUE(f().readEnabled);
    EXPECT_EQ(statuses, (std::vector<std::string>{
                            "Checking communications.", "Module set online.", "Model unlocked.",
                            "MDN written.", "MIN written.", "Module reset.", "Checking MIN number in module.",
                            "MIN check passed.", "Checking MDN number in module.", "MDN check passed."}));
    EXPECT_EQ(module.heard,
              (std::vector<std::string>{"AT", "AT$KWMODE=1", "AT$KWSPC=381742", "AT$KWDIR=5557654321",
                                        "AT$KWMSID=5551234567", "AT$KWMODE=2", "AT$KWMSID?", "AT$KWDIR?"}));
    EXPECT_EQ(module.min, "5551234567");
    EXPECT_EQ(module.mdn, "5557654321");
    EXPECT_EQ(f().min, "5551234567");
    EXPECT_EQ(f().mdn, "5557654321");
    EXPECT_TRUE(f().exitEnabled && f().writeEnabled && f().minEnabled && f().mdnEnabled);

    // A second write sends the new values and checks against them.
    phone->form.min = "5550001111";
    phone->form.mdn = "5550002222";
    module.heard.clear();
    phone->CmSendMIN();
    run();
    EXPECT_EQ(heard("AT$KWDIR=5550002222"), 1);
    EXPECT_EQ(heard("AT$KWMSID=5550001111"), 1);
    EXPECT_EQ(f().status, "MDN check passed.");
}

TEST_F(CellPhoneTest, WriteTakesTheServiceCodeFromTheSettings) {
    session.settings.cellServiceCode = "123456";
    module.spc = "123456";
    phone->form.min = phone->form.mdn = "5551234567";
    phone->CmSendMIN();
    run();
    EXPECT_EQ(heard("AT$KWSPC=123456"), 1);
    EXPECT_EQ(f().status, "MDN check passed.");

    for (const char* bad : {"12345", "12345\r\nAT$KWMSID=0000000000", ""}) {
        session.settings.cellServiceCode = bad;
        prompter.expect("ERROR",
                        "The service programming code ([Cellphone] ServiceCode in mt6.ini) must be 6 digits.",
                        Buttons::Ok, Icon::Stop);
        module.heard.clear();
        phone->CmSendMIN();
        EXPECT_FALSE(phone->writing());
        EXPECT_EQ(heard("AT"), 0);
    }
}

TEST_F(CellPhoneTest, ReadBackThatDiffersEndsTheWrite) {
    module.storesMin = false;  // keeps 5551230000
    phone->form.min = phone->form.mdn = "5551234567";
    prompter.expect("ERROR", "MIN check failed!  Written MIN = 5551234567, Read MIN = 5551230000.",
                    Buttons::Ok, Icon::Stop);
    phone->CmSendMIN();
    run();
    EXPECT_EQ(heard("AT$KWDIR?"), 0);
    EXPECT_EQ(f().min, "5551230000");
    EXPECT_TRUE(f().exitEnabled && f().readEnabled);

    module = FakeModule{};
    module.storesMdn = false;
    module.answers["AT$KWDIR?"] = "$KWDIR: 555-98X";
    prompter.expect("ERROR", "MDN check failed!  Written MDN = 5551234567, Read MDN = 555-98X.", Buttons::Ok,
                    Icon::Stop);
    phone->CmSendMIN();
    run();
    EXPECT_EQ(f().status, "Checking MDN number in module.");
}

TEST_F(CellPhoneTest, SilentModuleAtEachWriteStep) {
    struct Case {
        const char* command;  // as the module names it
        // Three attempts for each step except the unlock, which gets four.
        int sends;
        const char* box;
        const char* status;
    } cases[] = {
        {"AT", 3, "Communications failure - check cable connection.", "Communications failure."},
        {"AT$KWMODE=1", 3, "Error putting module Online.", "Error putting module Online."},
        {"AT$KWSPC=", 4, "Error unlocking module.", "Error unlocking module."},
        {"AT$KWDIR=", 3, "Error writing MDN.", "Error writing MDN."},
        {"AT$KWMSID=", 3, "Error writing MIN.", "Error writing MIN."},
        {"AT$KWMODE=2", 3, "Error resetting module.", "Error resetting module."},
        {"AT$KWMSID?", 3, "Error reading MIN.", "Error reading MIN."},
        {"AT$KWDIR?", 3, "Error reading MDN.", "Error reading MDN."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        module = FakeModule{};
        module.silent = {c.command};
        // Set again for each case, since a read-back in an earlier one may have changed the
        // fields.
        phone->form.min = phone->form.mdn = "5551234567";
        prompter.expect("ERROR", c.box, Buttons::Ok, Icon::Stop);
        phone->CmSendMIN();
        run();
        // Commands with an argument are matched by their name, so "AT$KWDIR=" finds the one with
        // the number behind it.
        int sends = int(std::count_if(module.heard.begin(), module.heard.end(),
                                      [&](const std::string& h) { return FakeModule::is(h, c.command); }));
        EXPECT_EQ(sends, c.sends);
        EXPECT_EQ(f().status, c.status);
        EXPECT_TRUE(f().exitEnabled && f().readEnabled && f().portEnabled);
    }
}

TEST_F(CellPhoneTest, ErrorDuringUnlockIsNotAcceptedAndFailsAfterTheFourthAttempt) {
    module.spc = "000000";  // the module answers ERROR
    phone->form.min = phone->form.mdn = "5551234567";
    prompter.expect("ERROR", "Error unlocking module.", Buttons::Ok, Icon::Stop);
    phone->CmSendMIN();
    // Two ticks for the AT and two for going online, so the unlock starts with the next tick.
    ticks(4);  // link and online
    EXPECT_EQ(f().status, "Module set online.");
    int n = run();
    EXPECT_EQ(n, 8);  // four sends, four waits
    EXPECT_EQ(heard("AT$KWSPC=381742"), 4);
    // Without the unlock the write stops short of the first number.
    EXPECT_EQ(heard("AT$KWDIR=5551234567"), 0);
}

TEST_F(CellPhoneTest, NumbersAreCheckedBeforeAnythingIsSent) {
    struct Case {
        const char* min;
        const char* mdn;
        bool same;
        const char* message;
        // The field the user is sent back to, which is the one that was refused; None when both
        // numbers pass.
        CellForm::Field focus;
    } cases[] = {
        {"555-1234", "5551234567", false, kNumberNot10Digits, CellForm::Field::Min},
        {"555123456A", "5551234567", false, kNumberNotDigits, CellForm::Field::Min},
        {"5551234567", "555123456A", false, kNumberNotDigits, CellForm::Field::Mdn},
        {"5551234567", "555123456A", true, nullptr, CellForm::Field::None},  // the MDN follows the MIN
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " " + c.mdn);
        phone->form.min = c.min;
        phone->form.mdn = c.mdn;
        phone->form.sameAsMin = c.same;
        phone->form.focus = CellForm::Field::None;
        // Queued before the call, because the box comes up inside CmSendMIN().
        if (c.message) prompter.expect("", c.message, Buttons::Ok, Icon::Stop);
        phone->CmSendMIN();
        EXPECT_EQ(f().focus, c.focus);
        EXPECT_EQ(phone->writing(), c.message == nullptr);
        if (c.message) {
            // The numbers are checked first, so a refusal does not even open the port.
            EXPECT_FALSE(phone->portOpen());
        } else {
            // The copy is made before the check, which is why the bad MDN in this case does not
            // stop the write.
            EXPECT_EQ(f().mdn, "5551234567");
            run();
            EXPECT_EQ(heard("AT$KWDIR=5551234567"), 1);
        }
    }
}

TEST_F(CellPhoneTest, EditsEnableWriteAndTheSameNumberBoxFollowsTheMin) {
    module.min = module.mdn = "5551234567";
    read();
    ASSERT_TRUE(f().sameAsMin);
    phone->form.min = "555-000-1111";
    phone->CmCheckMINEdit();
    // While the box is ticked, each change of the MIN is copied to the MDN as typed.
    EXPECT_EQ(f().mdn, "555-000-1111");
    EXPECT_TRUE(f().writeEnabled);
    // Nine digits, one short of a number.
    phone->form.min = "555-000-111";
    phone->CmCheckMINEdit();
    EXPECT_FALSE(f().writeEnabled);

    phone->form.sameAsMin = false;
    phone->CmAdjustMDNTExt();
    EXPECT_TRUE(f().mdnEnabled);
    phone->form.mdn = "5559990000";
    phone->CmCheckMDNEdit();
    // The MIN is still one digit short, yet the button is enabled: it goes by the field checked
    // last. The full check of both numbers comes with the write.
    EXPECT_TRUE(f().writeEnabled);
    phone->form.mdn = "5559990000x";
    phone->CmCheckMDNEdit();
    EXPECT_FALSE(f().writeEnabled);
    phone->form.sameAsMin = true;
    phone->CmAdjustMDNTExt();
    EXPECT_EQ(f().mdn, "555-000-111");
    EXPECT_FALSE(f().mdnEnabled);
}

TEST_F(CellPhoneTest, TickingTheSameNumberBoxRechecksTheCopiedMdn) {
    // The copy is a change of the MDN field, so "Write to Cellphone" follows the new text.
    struct Case {
        const char* min;
        const char* mdn;
        // Whether the write button is enabled before the box is ticked and after. In the first
        // case a bad MDN gives way to a good MIN; in the second a good MDN is replaced by a MIN of
        // seven digits.
        bool before, after;
    } cases[] = {
        {"5551234567", "555-98X", false, true},
        {"555-1234", "5559870000", true, false},
    };
    read();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " " + c.mdn);
        phone->form.sameAsMin = false;
        // Clearing the box first undoes the case before, so the MDN can differ from the MIN again.
        phone->CmAdjustMDNTExt();
        phone->form.min = c.min;
        phone->CmCheckMINEdit();
        phone->form.mdn = c.mdn;
        // The MDN is checked last, so the button reflects the MDN and not the MIN.
        phone->CmCheckMDNEdit();
        ASSERT_EQ(f().writeEnabled, c.before);
        phone->form.sameAsMin = true;
        phone->CmAdjustMDNTExt();
        EXPECT_EQ(f().mdn, c.min);
        EXPECT_EQ(f().writeEnabled, c.after);
    }
}

TEST_F(CellPhoneTest, PollingAlternatesReportsSilenceAndPausesForARead) {
    phone->form.poll = true;
    phone->CmStartPolling();
    EXPECT_TRUE(phone->polling());
    EXPECT_FALSE(f().portEnabled);
    // The first tick sends a query and the second takes its answer. From then on a tick takes one
    // answer and sends the next query, so each gives a new reading and the star comes and goes.
    ticks(2);
    EXPECT_EQ(f().status, "RSSI read *");
    EXPECT_EQ(f().reading, "Reading = 15");
    module.csq = "+CSQ: 33,99";
    // This answer belongs to a query sent before csq changed, so the new value shows one tick
    // later.
    tick();
    EXPECT_EQ(f().status, "RSSI read");
    tick();
    EXPECT_EQ(f().status, "RSSI read *");
    EXPECT_EQ(f().reading, "Reading = 16");
    EXPECT_EQ(f().rssi, 15);

    module.silent = {"AT+CSQ?"};
    // One answer is still on its way from before the silence and takes the star off. That text
    // then stays while the attempts run out.
    ticks(4);
    EXPECT_EQ(f().status, "RSSI read");
    ticks(2);
    EXPECT_EQ(f().status, "Error reading RSSI.");
    // Silence is reported in the status line without a box, and polling carries on, so it recovers
    // by itself once the module answers.
    EXPECT_TRUE(phone->polling());
    module.silent.clear();
    ticks(2);
    EXPECT_EQ(f().status, "RSSI read *");

    // A read switches polling off and it comes back when the read ends.
    module.heard.clear();
    phone->CmStartReading();
    tick();
    EXPECT_FALSE(phone->polling());
    run();
    EXPECT_TRUE(phone->polling());
    // The read's own query, then polling's, sent in the tick that ended the read.
    EXPECT_EQ(heard("AT+CSQ?"), 2);
    EXPECT_EQ(f().status, "Values read successfully");
    // The port box stays locked as long as polling is on, even after the read has given the other
    // controls back.
    EXPECT_FALSE(f().portEnabled);
    tick();
    EXPECT_EQ(f().status, "RSSI read *");

    // Ticking the box during a read: the read goes on alone, polling follows it.
    phone->form.poll = false;
    phone->CmStartPolling();
    EXPECT_TRUE(f().portEnabled);
    phone->CmStartReading();
    for (int i = 0; i < 30 && !f().pollEnabled; ++i) tick();  // the MDN step gives the controls back
    // Makes sure that the loop ended because the controls came back and not at its limit.
    ASSERT_TRUE(f().pollEnabled);
    EXPECT_EQ(f().status, "MDN read.");
    phone->form.poll = true;
    phone->CmStartPolling();
    tick();
    // The ticked box is remembered but does not cut into the running read; polling starts when
    // that has ended.
    EXPECT_FALSE(phone->polling());
    EXPECT_TRUE(phone->reading());
    run();
    EXPECT_EQ(f().status, "Values read successfully");
    EXPECT_TRUE(phone->polling());
}

TEST_F(CellPhoneTest, WriteWaitsOneTickAfterStoppingThePolling) {
    phone->form.poll = true;
    phone->CmStartPolling();
    tick();  // AT+CSQ? out
    phone->form.min = phone->form.mdn = "5551234567";
    phone->CmSendMIN();
    // Drops the polling query from the list, so that what is heard next belongs to the write.
    module.heard.clear();
    tick();
    EXPECT_FALSE(phone->polling());
    // This tick does nothing but switch polling off. The AT goes out in the next one, which keeps
    // a late answer to the query from being taken for the answer to the AT.
    EXPECT_TRUE(module.heard.empty());
    tick();
    EXPECT_EQ(module.heard, std::vector<std::string>{"AT"});
    run();
    EXPECT_EQ(f().status, "MDN check passed.");
    // The box is still ticked, so polling resumes after the write and the port box stays locked.
    EXPECT_TRUE(phone->polling());
    EXPECT_FALSE(f().portEnabled);
}

// Ticking Poll RSSI during a write's read-back: the write skips a tick and goes on, and the
// polling follows it.
TEST_F(CellPhoneTest, PollingTickedDuringAWriteFollowsIt) {
    phone->form.min = phone->form.mdn = "5551234567";
    phone->CmSendMIN();
    for (int i = 0; i < 40 && f().status != "MIN check passed."; ++i) tick();
    ASSERT_EQ(f().status, "MIN check passed.");
    ASSERT_TRUE(f().pollEnabled);
    phone->form.poll = true;
    phone->CmStartPolling();
    EXPECT_TRUE(phone->writing());
    EXPECT_FALSE(phone->CanClose());
    module.heard.clear();
    tick();
    EXPECT_TRUE(module.heard.empty());
    EXPECT_EQ(f().status, "MIN check passed.");
    run();
    EXPECT_EQ(f().status, "MDN check passed.");
    EXPECT_EQ(heard("AT$KWDIR?"), 1);
    EXPECT_EQ(heard("AT+CSQ?"), 1) << "sent in the tick that ended the write";
    EXPECT_TRUE(phone->polling());
    EXPECT_TRUE(phone->CanClose());
}

TEST_F(CellPhoneTest, SlowAnswersAreWaitedForUntilTheAttemptsRunOut) {
    // Answers that take 1.5 s come after the tick that looks for them.
    channel.setPeer([this](const std::string& w, int baud) {
        auto replies = module(w, baud);
        // The module hears the commands and works them off as usual; it is just the answers that
        // are held back.
        for (auto& r : replies) r.delayMs = 1500;
        return replies;
    });
    prompter.expect("ERROR", "Communications failure - check cable connection.", Buttons::Ok, Icon::Stop);
    phone->CmStartReading();
    run();
    // All three were heard and answered, but too late, so the read fails as it does with a silent
    // module.
    EXPECT_EQ(heard("AT"), 3);
}

TEST_F(CellPhoneTest, PortFailuresAreReported) {
    channel.failOpens("no permission to open /dev/fakecom1.");
    prompter.expect("", "Error opening COM port\n\nno permission to open /dev/fakecom1.", Buttons::Ok,
                    Icon::Stop);
    phone->CmStartReading();
    EXPECT_FALSE(phone->reading());
    EXPECT_EQ(f().status, "COM port failure.");
    EXPECT_TRUE(f().readEnabled);

    prompter.expect("", "Error opening COM port\n\nno permission to open /dev/fakecom1.", Buttons::Ok,
                    Icon::Stop);
    phone->form.poll = true;
    phone->CmStartPolling();
    EXPECT_FALSE(phone->polling());
    EXPECT_FALSE(f().poll);
    EXPECT_TRUE(f().portEnabled);
}

TEST_F(CellPhoneTest, NoReceiverThreadMeansNoPort) {
    // The last argument makes the receiver's thread. This one throws what std::thread throws when
    // the system has no thread to give.
    CellPhone noThreads(
        session, prompter, channel, clock, [](std::function<void()>) -> std::unique_ptr<CellThread> {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        });
    prompter.expect("", "Error creating READ thread", Buttons::Ok, Icon::Stop);
    noThreads.CmStartReading();
    EXPECT_FALSE(noThreads.reading());
    EXPECT_FALSE(noThreads.portOpen());
    // The port is opened on the receiver's thread, so without a thread nothing even tries to open
    // it.
    EXPECT_EQ(channel.opens(), 0);
}

TEST_F(CellPhoneTest, ThePortBoxIsSharedThroughMt6Cfg) {
    // Missing Mt6.cfg: created from the record in memory.
    session.cfg.comPort = 2;
    phone->SetupWindow();
    std::vector<uint8_t> bytes;
    std::ifstream in(dir / "Mt6.cfg", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[0], 2);
    // The port counts from 0 in the record and from 1 in the box, so 2 is shown as "COM 3".
    EXPECT_EQ(f().port, "COM 3");

    // Present: its byte 0 is the port shown.
    bytes[0] = 5;
    {
        // The block closes the stream, so the bytes are in the file before SetupWindow() reads it.
        std::ofstream out(dir / "Mt6.cfg", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    phone->SetupWindow();
    EXPECT_EQ(session.cfg.comPort, 5);
    EXPECT_EQ(f().port, "COM 6");
    EXPECT_EQ(phone->device(), "/dev/fakecom6");

    read();
    EXPECT_EQ(channel.openedDevice(), "/dev/fakecom6");
    phone->form.port = "COM 2";
    phone->CmComPort();
    // A change of port closes the old one at once; the new one is opened by the next procedure.
    EXPECT_FALSE(phone->portOpen());
    EXPECT_EQ(channel.closes(), 1);
    std::ifstream again(dir / "Mt6.cfg", std::ios::binary);
    EXPECT_EQ(again.get(), 1);

    // A typed device opens as it is and leaves Mt6.cfg alone.
    phone->form.port = " /dev/pts/77 ";
    phone->CmComPort();
    // The spaces around a typed path are dropped, in the box too.
    EXPECT_EQ(f().port, "/dev/pts/77");
    read();
    EXPECT_EQ(channel.openedDevice(), "/dev/pts/77");
    // Still the 1 of "COM 2": a typed path has no port number to store.
    EXPECT_EQ(session.cfg.comPort, 1);
    // A port name is recognised without its space and in small letters, and the box then shows the
    // usual form.
    phone->form.port = "com2";
    phone->CmComPort();
    EXPECT_EQ(f().port, "COM 2");
    // Going from a typed device back to a port closes the device as well.
    EXPECT_FALSE(phone->portOpen());
    EXPECT_EQ(phone->device(), "/dev/fakecom2");
}

TEST_F(CellPhoneTest, ClosingStopsTheReceiverAndClosesThePortWithoutWaiting) {
    read();
    ASSERT_TRUE(channel.isOpen());
    // Both run on the window's thread: neither may spend time on the clock.
    int64_t before = clock.nowMs();
    phone->CloseHandles();
    // The clock is the fake one, so any wait on it, however short, would show up here.
    EXPECT_EQ(clock.nowMs() - before, 0);
    EXPECT_FALSE(channel.isOpen());
    EXPECT_EQ(channel.purges(), 1);
    EXPECT_FALSE(phone->receiver().running());
    // The purge and the close ran on the receiver's thread, not on this one.
    EXPECT_EQ(channel.threads().count(std::this_thread::get_id()), 0u);
    // It opens again on demand.
    read();
    EXPECT_EQ(channel.opens(), 2);
    EXPECT_EQ(f().status, "Values read successfully");

    before = clock.nowMs();
    phone->form.port = "COM 5";
    phone->CmComPort();
    EXPECT_EQ(clock.nowMs() - before, 0);
    EXPECT_FALSE(channel.isOpen());
    // One purge for each time an open port was closed.
    EXPECT_EQ(channel.purges(), 2);
}

TEST_F(CellPhoneTest, AClickEmptiesTheStatusAndAWriteCannotBeClosed) {
    read();
    EXPECT_TRUE(phone->CanClose());
    phone->EvLButtonDown();
    EXPECT_EQ(f().status, "");
    phone->form.min = phone->form.mdn = "5551234567";
    phone->CmSendMIN();
    // A write that was cut off could leave the module unlocked or with one number changed, so
    // closing is refused until it has ended.
    EXPECT_FALSE(phone->CanClose());
    run();
    EXPECT_TRUE(phone->CanClose());
}

}  // namespace
}  // namespace mt6
