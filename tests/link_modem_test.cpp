// The modem link on the fake clock: numbers, result codes, the Hayes dialogue, and the five
// transfers over a call with its own timing.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

#include "database/session.h"
#include "link/link_session.h"
#include "link/modem.h"
#include "link/wire_image.h"
#include "support/fake_clock.h"
#include "support/fake_modem.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace mt6;
using mt6::test::FakeClock;
using mt6::test::FakeModem;
using mt6::test::ScriptedChooser;
using mt6::test::ScriptedPrompter;
using Bytes = std::vector<uint8_t>;

namespace {

// Stands in for the user interface by keeping each callback as a kind letter and its text, in the
// order of arrival. Opening and closing carry an empty text. Tests clear events between transfers,
// so that a later check cannot be met by an earlier transfer's message.
struct Sink : ProgressSink {
    std::vector<std::pair<char, std::string>> events;
    void openProgress() override { events.push_back({'o', ""}); }
    void closeProgress() override { events.push_back({'c', ""}); }
    void activity(const std::string& t) override { events.push_back({'a', t}); }
    void status(const std::string& t) override { events.push_back({'s', t}); }
    void dialogLine(const std::string& t) override { events.push_back({'d', t}); }
    void productLine(const std::string& t) override { events.push_back({'p', t}); }
    // Compares the whole text, not a part of it: "Receiving packet 1" is not found in an event
    // that reads "Receiving packet 10".
    bool saw(char k, const std::string& t) const {
        for (auto& [e, x] : events)
            if (e == k && x == t) return true;
        return false;
    }
    std::string last(char k) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->first == k) return it->second;
        return "<none>";
    }
};

// Gives neighbouring bytes different values, so that a shifted or lost byte shows in a comparison.
// The values wrap at 256: byte 0 is 1, byte 1 is 6 and byte 51 is 0, from 51 * 5 + 1 = 256.
Database PatternDatabase() {
    Database db{};
    for (size_t i = 0; i < sizeof db; ++i) db.bytes()[i] = uint8_t(i * 5 + 1);
    return db;
}

// A call up to the unit, and the transfers over it.
class Call : public ::testing::Test {
protected:
    // One clock drives the fake modem, the driver and the session, so the waits under test cost no
    // real time. Members are destroyed in reverse order of declaration: the link goes first, then
    // the modem, and the clock they were built on goes last.
    FakeClock clock;
    FakeModem* line = nullptr;  // owned by the modem
    std::unique_ptr<HayesModem> modem;
    Sink sink;
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    mt6::test::TempDir dir{"link_modem_test"};
    std::unique_ptr<LinkSession> link;

    // Gives each test a default modem and unit. A test that needs other behaviour calls make
    // again, which replaces the whole chain and leaves nothing of the first one behind.
    void SetUp() override { make({}, {}); }
    void make(ModemOptions m, UnitOptions u) {
        // The session was built on *modem, so it has to go before the assignment below destroys
        // that modem.
        link.reset();
        auto fake = std::make_unique<FakeModem>(clock, std::move(m), std::move(u));
        // The raw pointer is taken while fake still owns the object, since the move on the next
        // line leaves fake null. It is valid until the next make, so a test must not keep its own
        // copy across that call.
        line = fake.get();
        modem = std::make_unique<HayesModem>(std::move(fake), clock);
        link = std::make_unique<LinkSession>(*modem, clock, sink, prompter, chooser, LinkOptions::Modem());
        link->setDevice("/dev/ttyMODEM");
    }
    // Brings a call up in the required order of open, initialise and dial, and returns the dial's
    // final code. The checks are EXPECT because ASSERT can't be used in a function that returns a
    // value. A caller that passes no vector simply doesn't get the codes reported on the way.
    ResultCode connect(std::vector<ResultCode>* seen = nullptr) {
        std::string e;
        EXPECT_TRUE(modem->openPort("/dev/ttyMODEM", e)) << e;
        EXPECT_TRUE(modem->initialise(kDefaultModemInit, e)) << e;
        return modem->dial("5552255", [&](ResultCode c) {
            if (seen) seen->push_back(c);
        });
    }
    // Types of the packets the PC sent in data mode, in order.
    std::vector<uint8_t> packetTypes() const {
        std::vector<uint8_t> v;
        // Tells packets from modem commands in the list of writes: a packet has at least 7 bytes
        // and starts with 0x16, and its type is the third byte. "ATDT5552255" is long enough but
        // starts with 'A', and "+++" fails on both counts. This relies on a packet going out in
        // one write.
        for (auto& w : line->writes)
            if (w.size() >= 7 && w[0] == 0x16) v.push_back(w[2]);
        return v;
    }
    // Adds each comparison as 0 or 1. It covers everything written since the list was last cleared
    // or the modem was rebuilt, so in a test with two transfers the count spans both.
    int count(MsgType t) const {
        int n = 0;
        for (uint8_t x : packetTypes()) n += x == uint8_t(t);
        return n;
    }
};

}  // namespace

// ---- the number

TEST(PhoneNumber, LettersBecomeKeypadDigits) {
    // C, A, L and L become 2, 2, 5 and 5, while the hyphen stays. Removing separators is left to
    // the later translation into a dial string.
    EXPECT_EQ(MakeLettersIntoDigits("555-CALL"), "555-2255");
    EXPECT_EQ(MakeLettersIntoDigits("abc def ghi jkl mno prs tuv wxy"), "222 333 444 555 666 777 888 999");
    // Q and Z are missing from the groups above and both map to 1, in either case of letter.
    EXPECT_EQ(MakeLettersIntoDigits("QZqz"), "1111");
    EXPECT_EQ(MakeLettersIntoDigits("+1(613) 0-9*#,"), "+1(613) 0-9*#,");
}

// Follows a number through both steps: the canonical form "+country(area)number", then the digits
// to dial from a given location. The prefix comes from the caller's country. From 1, another area
// gives 1 819 5552255 and another country 011 44 20 79460000; from 49, they give 0 30 123 and 00 1
// 613 5552255.
TEST(PhoneNumber, TheCanonicalAddressAndWhatIsDialled) {
    const Location ottawa{"1", "613"};
    const std::string canonical = CanonicalAddress(MakeLettersIntoDigits("1"), MakeLettersIntoDigits("613"),
                                                   MakeLettersIntoDigits("555-CALL"));
    EXPECT_EQ(canonical, "+1(613)555-2255");
    struct Case {
        std::string address;
        Location from;
        std::string dialled;
    } cases[] = {
        // In the location's own area the number is dialled as typed, a "1" and an area code
        // in front included, as the number dialog asks.
        {canonical, ottawa, "5552255"},
        {"+1(613)1-819-555-2255", ottawa, "18195552255"},
        {"+1()555-2255", {"1", ""}, "5552255"},
        // Another area, another country.
        {"+1(819)555-2255", ottawa, "18195552255"},
        {"+44(20)7946-0000", ottawa,
         "01144207946"
         "0000"},
        {"+1(613)555-2255", {"49", "30"}, "0016135552255"},
        {"+49(30)123", {"49", "89"}, "030123"},
    };
    for (auto& c : cases) EXPECT_EQ(TranslateAddress(c.address, c.from), c.dialled) << c.address;
}

TEST(PhoneNumber, ANumberMustHoldADigitFitTheFieldAndOnlyWhatTheDialStringTakes) {
    // The common end of the messages about a character that is not allowed; the cases put the
    // offending character in front of it.
    const std::string rule =
        ": use digits, letters, * # and the comma, with blanks, - ( ) . or / between them.";
    // An empty problem means the number is accepted. The limit is tested on both sides, with 29
    // characters passing and 30 failing. Characters are judged byte by byte as unsigned values and
    // the first bad one is named: "\xC3\xA9" is reported as 195, neither as 169 nor as a negative
    // number.
    struct Case {
        std::string number, problem;
    } cases[] = {
        {"555-CALL", ""},
        {"1 (819) 555.2255/9", ""},
        {"*70,5552255#", ""},
        {std::string(29, '5'), ""},
        {std::string(30, '5'), "The phone number is longer than 29 characters."},
        {"", "Enter the phone number to dial."},
        {"   ", "Enter the phone number to dial."},
        {"--()", "The phone number has no digits to dial."},
        {",,,", "The phone number has no digits to dial."},
        {"555;ATH", "The phone number cannot hold \";\"" + rule},
        {"+15552255", "The phone number cannot hold \"+\"" + rule},
        {"555\r", "The phone number cannot hold character code 13" + rule},
        {"55\xC3\xA9", "The phone number cannot hold character code 195" + rule},
    };
    for (auto& c : cases) EXPECT_EQ(NumberProblem(c.number), c.problem) << c.number;
}

// ---- result codes

TEST(ResultCodes, EveryCodeVerboseAndNumericGivesItsTexts) {
    // Each row lists the spellings, in words and as numbers, that must all give one code, and then
    // the reaction to that code. Rows with both connected and ended false, such as RINGING, are
    // progress reports after which a dial goes on waiting. An OK is no success here: as the answer
    // to a dial it ends the call with an error.
    struct Case {
        std::vector<std::string> lines;
        ResultCode code;
        std::string status, title, box;
        bool connected, ended;
    } cases[] = {
        {{"CONNECT", "CONNECT 9600", "CONNECT 33600/ARQ", "1", "5", "10", "13"},
         ResultCode::Connect,
         "Call Connected",
         "",
         "",
         true,
         false},
        {{"BUSY", "7"}, ResultCode::Busy, "Error Placing Call.", "Error", "Called Line is BUSY", false, true},
        {{"NO CARRIER", "3"},
         ResultCode::NoCarrier,
         "Error Placing Call.",
         "",
         "Error Placing Call.",
         false,
         true},
        {{"NO DIALTONE", "NO DIAL TONE", "6"},
         ResultCode::NoDialtone,
         "Error Placing Call.",
         "",
         "Error Placing Call.",
         false,
         true},
        {{"NO ANSWER", "8"},
         ResultCode::NoAnswer,
         "Error Placing Call.",
         "",
         "Error Placing Call.",
         false,
         true},
        {{"ERROR", "4"}, ResultCode::Error, "Error making call.", "Error making call", "ERROR", false, true},
        {{"RINGING", "RINGBACK", "11"}, ResultCode::Ringing, "Ringing Detected.", "", "", false, false},
        {{"DIAL TONE"}, ResultCode::DialTone, "Dial Tone Detected.", "", "", false, false},
        {{"RING", "2"}, ResultCode::Ring, "", "", "", false, false},
        {{"OK", "0"}, ResultCode::Ok, "Error Placing Call.", "", "Error Placing Call.", false, true},
        {{""}, ResultCode::None, "Error Placing Call.", "", "Error Placing Call.", false, true},
    };
    for (auto& c : cases) {
        for (auto& l : c.lines) {
            EXPECT_EQ(ParseResult(l), c.code) << l;
            // Modems frame their answers with line ends and some add blanks, so the same text with
            // a blank in front and CR LF behind must give the same code.
            EXPECT_EQ(ParseResult(" " + l + "\r\n"), c.code) << l;
        }
        // The reaction depends on the code alone, so it is checked once for each row and not for
        // each spelling.
        CallReaction r = ReactToResult(c.code);
        EXPECT_EQ(r.status, c.status) << c.lines[0];
        EXPECT_EQ(r.boxTitle, c.title) << c.lines[0];
        EXPECT_EQ(r.box, c.box) << c.lines[0];
        EXPECT_EQ(r.connected, c.connected) << c.lines[0];
        EXPECT_EQ(r.ended, c.ended) << c.lines[0];
    }
    CallReaction lost = LineLost();
    EXPECT_EQ(lost.status, "Line Disconnected.");
    EXPECT_EQ(lost.box, "Line Connection has been lost.");
    // Text that is not recognised gives Other, which is kept apart from the None of an empty line.
    EXPECT_EQ(ParseResult("HELLO"), ResultCode::Other);
}

// ---- the Hayes dialogue

TEST_F(Call, InitialisesDialsAndReportsRinging) {
    make({.ringing = true}, {});
    std::vector<ResultCode> seen;
    EXPECT_EQ(connect(&seen), ResultCode::Connect);
    // The order matters: ATZ resets the modem to its stored settings, so it would undo the echo
    // and result format set by ATE0V1, or the init string, if it came after them.
    EXPECT_EQ(line->modem.commands,
              (std::vector<std::string>{"ATZ", "ATE0V1", kDefaultModemInit, "ATDT5552255"}));
    // The callback also hears the final code, after the progress codes, and dial returns that same
    // code.
    EXPECT_EQ(seen, (std::vector<ResultCode>{ResultCode::Ringing, ResultCode::Connect}));
    EXPECT_TRUE(modem->connected());
    EXPECT_TRUE(modem->isOpen());
}

TEST_F(Call, AnEmptyDialStringIsNeverSentAsABareATDT) {
    std::string e;
    ASSERT_TRUE(modem->openPort("/dev/ttyMODEM", e));
    ASSERT_TRUE(modem->initialise(kDefaultModemInit, e));
    // The number of writes before the dial. An unchanged number afterwards proves that not even a
    // part of a command reached the modem.
    const size_t before = line->writes.size();
    EXPECT_EQ(modem->dial("", {}), ResultCode::Error);
    EXPECT_EQ(line->writes.size(), before);
    EXPECT_FALSE(modem->connected());
}

TEST_F(Call, FailedCallsEndWithTheirCode) {
    struct Case {
        ModemOptions::Call call;
        ResultCode code;
    } cases[] = {{ModemOptions::Call::Busy, ResultCode::Busy},
                 {ModemOptions::Call::NoAnswer, ResultCode::NoAnswer},
                 {ModemOptions::Call::NoDialtone, ResultCode::NoDialtone}};
    for (auto& c : cases) {
        // A new modem for each case, so that no state of the previous failed call can decide the
        // next one.
        make({.call = c.call}, {});
        EXPECT_EQ(connect(), c.code);
        EXPECT_FALSE(modem->connected());
    }
}

TEST_F(Call, AModemThatSaysNothingFailsToInitialiseAndADialWithoutResultHangsUp) {
    std::string e;
    ASSERT_TRUE(modem->openPort("/dev/ttyMODEM", e));
    EXPECT_TRUE(modem->initialise("ATX9", e));  // unknown letters pass, as on most modems
    EXPECT_FALSE(modem->initialise("AT!BAD", e));
    // The error names the refused command, so a user can find the faulty init string.
    EXPECT_EQ(e, "The modem refused AT!BAD.");
    // The result would come after 90 seconds, later than the dial is prepared to wait. The dial
    // then returns None, and the last command must be ATH so that the modem does not go on calling
    // by itself.
    make({.resultDelayMs = 90000}, {});
    const int64_t t0 = clock.nowMs();
    EXPECT_EQ(connect(), ResultCode::None);
    EXPECT_GE(clock.nowMs() - t0, 60000);
    EXPECT_EQ(line->modem.commands.back(), "ATH");
}

TEST_F(Call, AnAbandonedDialIsAbortedByACharacterThenHungUpAndThePortStaysUsable) {
    // Nobody answers for a minute and a half; the caller gives up when it hears ringing.
    make({.ringing = true, .resultDelayMs = 90000}, {});
    std::string e;
    ASSERT_TRUE(modem->openPort("/dev/ttyMODEM", e));
    ASSERT_TRUE(modem->initialise(kDefaultModemInit, e));
    // Raised from inside the result callback, while the dial is still running, so the moment of
    // giving up is exact. It is never lowered again, and the last dial of this test depends on
    // that.
    std::atomic<bool> abandon{false};
    int64_t heard = 0;
    size_t writesAtRing = 0;
    const ResultCode code = modem->dial(
        "5552255",
        [&](ResultCode c) {
            if (c != ResultCode::Ringing) return;
            heard = clock.nowMs();
            // The index of the first write after the ringing was heard, which must turn out to be
            // the abort character.
            writesAtRing = line->writes.size();
            abandon = true;
        },
        60000, &abandon);
    EXPECT_EQ(code, ResultCode::Abandoned);
    // Without this, a dial that never reported ringing would leave heard at 0 and make the time
    // check below meaningless.
    ASSERT_GT(heard, 0);
    // Given up at once: the abort's answer, ATH and the DTR drop, not the dial's minute.
    EXPECT_LT(clock.nowMs() - heard, 2000);
    EXPECT_EQ(line->modem.abandonedDials, 1);
    ASSERT_GT(line->writes.size(), writesAtRing);
    // A Hayes modem gives up dialling when it receives a character. The carriage return is sent
    // alone and first, because an ATH sent straight away would have its first letter taken as the
    // abort.
    EXPECT_EQ(line->writes[writesAtRing], (Bytes{'\r'}));
    EXPECT_EQ(line->modem.commands.back(), "ATH");
    // DTR on since initialising, then dropped for a moment.
    EXPECT_EQ(line->dtrChanges, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(modem->connected());
    // An abandoned call sets the status line but has no box text, unlike a call that failed.
    EXPECT_EQ(ReactToResult(code).status, "Line Disconnected.");
    EXPECT_TRUE(ReactToResult(code).box.empty());

    // The same port dials again.
    line->modem.options.resultDelayMs = 1000;
    // This dial gets no abandon flag, since the old one is still raised and would stop it. It also
    // has no callback, so an empty one must be accepted.
    EXPECT_EQ(modem->dial("5552255", {}), ResultCode::Connect);
    EXPECT_TRUE(modem->connected());

    // A dial given up before it starts sends nothing.
    modem->hangUp();
    const size_t before = line->writes.size();
    EXPECT_EQ(modem->dial("5552255", {}, 60000, &abandon), ResultCode::Abandoned);
    EXPECT_EQ(line->writes.size(), before);
}

// A modem port that answers each command line from a script; waiting moves the fake clock.
class ScriptedModemPort : public Channel {
public:
    // The answer function gets each write as one string and returns the bytes to receive for it,
    // with "" for a modem that stays silent.
    ScriptedModemPort(FakeClock& clock, std::function<std::string(const std::string&)> answer)
        : clock_(clock), answer_(std::move(answer)) {}
    bool open(const std::string&, int, std::string&) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    // With nothing to read, the whole timeout passes on the fake clock before -1 is returned. If
    // the clock stood still here, a driver waiting for its deadline would loop for ever.
    int readByte(int timeoutMs) override {
        if (rx_.empty()) {
            clock_.advance(timeoutMs);
            return -1;
        }
        // The cast to unsigned keeps bytes above 0x7F in the range 128 to 255. As a plain char,
        // 0xFF could come back as -1 and be taken for a timeout.
        const int b = uint8_t(rx_.front());
        rx_.erase(0, 1);
        return b;
    }
    // Takes all bytes at once and queues the answer immediately. The answer is added behind what
    // is still unread, so leftovers stay in front of it until a purge.
    size_t write(const uint8_t* data, size_t n, int) override {
        rx_ += answer_(std::string(data, data + n));
        return n;
    }
    void purge() override { rx_.clear(); }
    void clearErrors() override {}
    bool setBaud(int) override { return true; }

private:
    // Held by reference, so the clock must outlive the port. The test below declares its clock
    // before the modem that owns the port.
    FakeClock& clock_;
    std::function<std::string(const std::string&)> answer_;
    std::string rx_;
    bool open_ = false;
};

// What the modem answers to the init string, as several modems word it.
TEST(ModemInit, AnAnswerOtherThanOkSaysWhetherTheModemRefusedOrSaidNothing) {
    // Any form of ERROR counts as a refusal: the word, the numeric 4, and a longer line such as
    // "+CME ERROR: 100". An echo of the command is passed over and not taken for the answer. Other
    // text is quoted back to the user, and no text at all is reported as no answer.
    struct Case {
        const char* answer;  // to the init string; OK to the rest
        const char* error;
    } cases[] = {
        {"\r\nERROR\r\n", "The modem refused ATBOGUS."},
        {"ATBOGUS\r\r\nERROR\r\n", "The modem refused ATBOGUS."},  // echoed despite E0
        {"4\r", "The modem refused ATBOGUS."},
        {"\r\n+CME ERROR: 100\r\n", "The modem refused ATBOGUS."},
        {"\r\nCOMMAND NOT SUPPORTED\r\n",
         "The modem did not accept ATBOGUS: it answered \"COMMAND NOT SUPPORTED\"."},
        {"", "The modem did not answer ATBOGUS."},
    };
    for (const auto& c : cases) {
        FakeClock clock;
        // The init string is recognised with its carriage return, as it goes over the line.
        // Everything else gets OK, so the failure can only come from the init string. The captures
        // by reference hold because the modem lives no longer than this pass of the loop.
        HayesModem modem(std::make_unique<ScriptedModemPort>(clock,
                                                             [&](const std::string& line) {
                                                                 return line == "ATBOGUS\r"
                                                                            ? std::string(c.answer)
                                                                            : "\r\nOK\r\n";
                                                             }),
                         clock);
        std::string e;
        ASSERT_TRUE(modem.openPort("/dev/ttyMODEM", e)) << e;
        EXPECT_FALSE(modem.initialise("ATBOGUS", e));
        EXPECT_EQ(e, c.error) << c.answer;
    }
}

TEST_F(Call, HangUpEscapesWithGuardTimesThenDropsDtr) {
    ASSERT_EQ(connect(), ResultCode::Connect);
    // Marks where the hang-up's own bytes begin. They are joined below, so this test checks their
    // order and leaves the division into writes to a later one.
    const size_t before = line->writes.size();
    const int64_t t0 = clock.nowMs();
    modem->hangUp();
    std::string after;
    for (size_t i = before; i < line->writes.size(); ++i)
        after.append(line->writes[i].begin(), line->writes[i].end());
    EXPECT_EQ(after, "+++ATH\r");
    EXPECT_GE(clock.nowMs() - t0, 2000);
    // DTR goes on with the initialising, off for the hang-up and on again, which leaves the port
    // ready for another call.
    EXPECT_EQ(line->dtrChanges, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(line->modem.connected);
    EXPECT_FALSE(modem->connected());
}

// The escape as a modem sees it: the guard time of silence before "+++", its characters less
// than the guard time apart, and the guard time of silence after; anything short of that is
// data for the far end.
TEST(ModemEscape, OnlyTheGuardTimesSilenceOnBothSidesMakesAnEscape) {
    const uint8_t data[] = {0x16}, plus[] = {'+'}, a[] = {'A'};
    // One moment on the model's own time scale: either a single byte arrives or time merely
    // passes. Data at 0 starts the silence that is measured before the first plus.
    struct Step {
        int64_t atMs;
        const uint8_t* bytes;  // nullptr: time passes
    };
    // The limit is exact to the millisecond. A plus at 1000 after data at 0 has enough silence,
    // one at 999 has not. After the last plus at 1020, the escape is complete at 2020. A byte at
    // 1999 after the last plus at 1000 comes one millisecond too early and spoils it.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool escaped;
    } cases[] = {
        {"guard time before and after",
         {{0, data}, {1000, plus}, {1010, plus}, {1020, plus}, {2020, nullptr}},
         true},
        {"a moment short before",
         {{0, data}, {999, plus}, {1000, plus}, {1001, plus}, {3000, nullptr}},
         false},
        {"a byte a moment short after",
         {{0, data}, {1000, plus}, {1000, plus}, {1000, plus}, {1999, a}, {4000, nullptr}},
         false},
        {"the characters a guard time apart",
         {{0, data}, {1000, plus}, {2000, plus}, {2010, plus}, {4000, nullptr}},
         false},
        {"no silence at all", {{0, data}, {0, plus}, {0, plus}, {0, plus}, {2000, nullptr}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With no result delay, the tick at the time of dialling is enough to connect. The dial is
        // placed at -5000, so that its own bytes are well away from the steps that start at 0.
        ModemModel m({.resultDelayMs = 0});
        const std::string dial = "ATDT1\r";
        m.feed(reinterpret_cast<const uint8_t*>(dial.data()), dial.size(), -5000);
        m.tick(-5000);
        ASSERT_TRUE(m.dataMode);
        std::string said;
        for (const auto& s : c.steps) {
            // Bytes go in one at a time so that each has its own arrival time. A tick is needed at
            // the end of a sequence because silence alone completes the escape, with no byte to
            // trigger it.
            auto out = s.bytes ? m.feed(s.bytes, 1, s.atMs) : m.tick(s.atMs);
            for (auto& o : out) said.append(o.bytes.begin(), o.bytes.end());
        }
        EXPECT_EQ(m.escapes, c.escaped ? 1 : 0);
        EXPECT_EQ(m.dataMode, !c.escaped);
        EXPECT_EQ(said.find("OK") != std::string::npos, c.escaped) << said;
        // An escape leaves data mode but keeps the call. It takes ATH or a drop of DTR to end it.
        EXPECT_TRUE(m.connected);
    }
}

TEST_F(Call, HangUpKeepsAMarginAroundTheEscapeAndWaitsForEachOk) {
    // However long ago the last data went out, "+++" follows it by more than the guard time,
    // and ATH follows "+++" by more than the guard time and only after the modem's OK.
    for (int64_t quietFor : {0, 600, 5000}) {
        SCOPED_TRACE(quietFor);
        make({}, {});
        std::vector<std::pair<int64_t, std::string>> events;
        // Set after make, which replaced the modem, and before the call, so that the modem's
        // events are on record with their times.
        line->modem.onEvent = [&](int64_t at, const std::string& what) { events.emplace_back(at, what); };
        ASSERT_EQ(connect(), ResultCode::Connect);
        const uint8_t b = 0x16;
        modem->write(&b, 1, 100);
        // The silence counts from here, after the byte has gone out, and quietFor is the part of
        // it that has already passed when the hang-up starts.
        const int64_t lastData = clock.nowMs();
        clock.advance(quietFor);
        const size_t before = line->writes.size();
        modem->hangUp();
        // Exactly two writes, with "+++" whole in the first. This also protects the indexes used
        // below.
        ASSERT_EQ(line->writes.size(), before + 2);
        EXPECT_EQ(std::string(line->writes[before].begin(), line->writes[before].end()), "+++");
        EXPECT_EQ(std::string(line->writes[before + 1].begin(), line->writes[before + 1].end()), "ATH\r");
        const int64_t plusAt = line->writeTimes[before], athAt = line->writeTimes[before + 1];
        EXPECT_GE(plusAt - lastData, 1200);
        // The hang-up waits for the rest of the silence and no longer. With 0 or 600 ms already
        // passed, "+++" must follow by 1250 ms at the latest. With 5000 ms passed, it must go out
        // at once, without a further wait.
        EXPECT_LE(plusAt - lastData, std::max<int64_t>(1250, quietFor));
        EXPECT_GE(athAt - plusAt, 1200);
        // Stays at -1 when the modem never recognised the escape, which the check after the loop
        // turns into a failure.
        int64_t okAt = -1;
        for (auto& [at, what] : events)
            if (what.rfind("escape recognised", 0) == 0) okAt = at;
        ASSERT_GE(okAt, 0);
        EXPECT_GE(athAt, okAt);
        // ATH ended the call, with its OK; DTR only dropped after that.
        EXPECT_EQ(line->modem.athHangUps, 1);
        EXPECT_EQ(line->modem.commands.back(), "ATH");
        EXPECT_EQ(line->dtrChanges, (std::vector<bool>{true, false, true}));
        EXPECT_FALSE(line->modem.connected);
        EXPECT_FALSE(modem->connected());
    }
}

TEST_F(Call, AModemThatMissesTheEscapeIsHungUpByDtrAfterABoundedWait) {
    // Its guard time is longer than the one configured here: "+++" is data to it, so no ATH
    // follows (it would go to the unit as data too) and DTR ends the call.
    make({.guardMs = 3000}, {});
    ASSERT_EQ(connect(), ResultCode::Connect);
    const int64_t t0 = clock.nowMs();
    const size_t before = line->writes.size();
    modem->hangUp();
    // The bound is 4350 ms in all. A modem that never answers "+++" must not keep the caller
    // waiting beyond it.
    EXPECT_LE(clock.nowMs() - t0, 1250 + 2500 + 500 + 100);
    ASSERT_EQ(line->writes.size(), before + 1);
    EXPECT_EQ(std::string(line->writes[before].begin(), line->writes[before].end()), "+++");
    EXPECT_EQ(line->modem.escapes, 0);
    EXPECT_EQ(line->modem.athHangUps, 0);
    // Together with no hang-up by ATH, this one hang-up shows that dropping DTR ended the call.
    EXPECT_EQ(line->modem.hangUps, 1);
    EXPECT_FALSE(line->modem.connected);
}

// ---- transfers over the call

TEST_F(Call, EveryTransferWaitsAndAsksForTheVersionWithTheCallTexts) {
    ASSERT_EQ(connect(), ResultCode::Connect);
    const Database db = PatternDatabase();
    auto w = link->sendDatabase(db, '5');
    EXPECT_EQ(w.outcome, TransferOutcome::Done);
    EXPECT_TRUE(sink.saw('a', "Setting up data transfer."));
    EXPECT_EQ(sink.last('d'), "Database transferred to the Mt6");
    // The wait comes before the first packet.
    ASSERT_FALSE(line->writes.empty());
    // The list still holds the commands that set up the call; packetTypes leaves those out, so its
    // first entry is the first packet of the transfer.
    EXPECT_EQ(packetTypes().front(), uint8_t(MsgType::VersionQuery));

    sink.events.clear();
    // Gives the unit a known content in the form it has on the wire. Reading it back and comparing
    // it with the original then tests the conversion as well as the transfer.
    std::copy_n(WireImage(db).begin(), dbasesize, line->modem.unit.database.begin());
    const size_t before = line->writes.size();
    auto r = link->receiveDatabase();
    EXPECT_EQ(r.outcome, TransferOutcome::Done);
    ASSERT_TRUE(r.database);
    EXPECT_EQ(std::memcmp(&*r.database, &db, sizeof db), 0);
    // The second transfer of the call waits again and asks for the version again.
    ASSERT_GT(line->writes.size(), before);
    EXPECT_EQ(line->writes[before][2], uint8_t(MsgType::VersionQuery));
    // The writes were not cleared in between, so 2 means one query for each transfer. No LinkSetup
    // is sent, since that is the way taken when the version stays unanswered.
    EXPECT_EQ(count(MsgType::VersionQuery), 2);
    EXPECT_EQ(count(MsgType::LinkSetup), 0);
    EXPECT_TRUE(sink.saw('p', ""));  // the product line is emptied at the start
    EXPECT_TRUE(sink.saw('p', "Product: QMT6CELL  Version: 2.50"));
    EXPECT_TRUE(sink.saw('a', "Receiving packet 1"));
}

TEST_F(Call, TheTwoSecondWaitComesBeforeEachVersionQuery) {
    ASSERT_EQ(connect(), ResultCode::Connect);
    for (int i = 0; i < 2; ++i) {
        const int64_t t0 = clock.nowMs();
        // Leaves the dialling commands, or the previous transfer, out of the list, so that its
        // front is the first write of this transfer. The second pass shows that the wait is not
        // limited to the first transfer of a call.
        line->writes.clear();
        link->sendDatabase(PatternDatabase(), '5');
        // The version query is the first write, and the transfer took the wait and more.
        EXPECT_EQ(line->writes.front()[2], uint8_t(MsgType::VersionQuery));
        EXPECT_GE(clock.nowMs() - t0, 2000 + 1000);
    }
}

TEST_F(Call, ASlowFirstByteIsWaitedForButAPauseMidReplyFails) {
    ASSERT_EQ(connect(), ResultCode::Connect);
    const Database db = PatternDatabase();
    std::copy_n(WireImage(db).begin(), dbasesize, line->modem.unit.database.begin());
    // Six seconds before a data packet starts must be put up with. The check for no "Packet
    // missed" shows that it was waited out and not rescued by a retry.
    line->dataPacketDelayMs = 6000;
    auto slow = link->receiveDatabase();
    EXPECT_EQ(slow.outcome, TransferOutcome::Done);
    EXPECT_FALSE(sink.saw('s', "Packet missed - retrying"));

    sink.events.clear();
    line->dataPacketDelayMs = 0;
    // The delay before the packet is off again, so the pause inside a reply is tested alone. The
    // limit lies between the two pauses used: 4100 ms fails and 3500 ms, further down, passes.
    line->midReplyPauseMs = 4100;
    auto paused = link->receiveDatabase();
    EXPECT_EQ(paused.outcome, TransferOutcome::Failed);
    // A failed read hands over no database at all, so a caller can't store a partial one.
    EXPECT_FALSE(paused.database);
    EXPECT_TRUE(sink.saw('s', "Packet missed - retrying"));
    EXPECT_EQ(sink.last('a'), "Data transfer from Mt6");
    EXPECT_EQ(sink.last('d'), "Transfer failed at packet number 1");

    // A pause the silence limit allows is no failure.
    sink.events.clear();
    line->midReplyPauseMs = 3500;
    EXPECT_EQ(link->receiveDatabase().outcome, TransferOutcome::Done);
}

TEST_F(Call, WithoutAVersionReplyAWriteUsesTheAlternateSetUpButAReadStops) {
    // The unit works except that it leaves the version query unanswered. A write then goes on
    // through one LinkSetup, while a read gives up after three queries.
    make({}, {.answerVersion = false});
    ASSERT_EQ(connect(), ResultCode::Connect);
    EXPECT_EQ(link->sendDatabase(PatternDatabase(), '5').outcome, TransferOutcome::Done);
    EXPECT_EQ(count(MsgType::LinkSetup), 1);

    sink.events.clear();
    line->writes.clear();
    auto r = link->receiveDatabase();
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_EQ(sink.last('d'), "Communications Failure.");
    EXPECT_EQ(sink.last('s'), "Communications Failure.");
    // The parentheses matter: they make three equal entries, where braces would make a list of two
    // numbers. The writes were cleared before the read, so these three are all it sent.
    EXPECT_EQ(packetTypes(), (std::vector<uint8_t>(3, uint8_t(MsgType::VersionQuery))));
}

TEST_F(Call, NoLinkInEitherPassSaysCommunicationsFailure) {
    make({}, {.silent = true});
    ASSERT_EQ(connect(), ResultCode::Connect);
    // A function called on the spot, which writes a file of exactly one packet and returns its
    // path as the chooser's answer. A usable file is needed, so that the failure comes from the
    // silent unit and not from the choice of file.
    chooser.answers.push_back([&] {
        Bytes b(kPacketDataSize, 1);
        auto p = dir / "v.bin";
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return p.string();
    }());
    auto r = link->sendVocabulary(dir.path.string());
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_TRUE(sink.saw('s', "Communications Failure."));
    EXPECT_EQ(sink.last('d'), "Vocab transfer FAILED - no communications.");
    // EndLink is still sent once although no link was made. On a lost line, as tested further
    // down, it is not sent at all.
    EXPECT_EQ(count(MsgType::EndLink), 1);
}

TEST_F(Call, AWriteAfterASecondPassPreparesForTheFirstWhenTheVersionAnswers) {
    make({}, {.secondPassOnly = true});
    ASSERT_EQ(connect(), ResultCode::Connect);
    auto first = link->sendDatabase(PatternDatabase(), '5');
    ASSERT_EQ(first.outcome, TransferOutcome::Done);
    // Compared as an optional, so a result that doesn't say how the database was prepared fails
    // too, instead of passing for false.
    EXPECT_EQ(first.preparedSecondPass, std::optional<bool>(true));
    // The unit changes while the call stays up. The second write must follow the version answer it
    // now gets and not remember the pass that worked before.
    line->modem.unit.options = UnitOptions{};
    auto second = link->sendDatabase(PatternDatabase(), '5');
    ASSERT_EQ(second.outcome, TransferOutcome::Done);
    EXPECT_EQ(second.preparedSecondPass, std::optional<bool>(false));
}

TEST_F(Call, FailuresOverTheCallNameThemselves) {
    // The start command unanswered: "Data transfer failed!".
    make({}, {});
    ASSERT_EQ(connect(), ResultCode::Connect);
    // The hook sees the reply the unit has made, and emptying it means that nothing goes back. The
    // request itself still arrives, so the PC meets silence and not a broken line.
    line->modem.unit.replyHook = [](const LinkPacket& req, Bytes& reply) {
        if (req.type() == uint8_t(MsgType::WriteVoices) || req.type() == uint8_t(MsgType::DataPacket))
            reply.clear();
    };
    const Bytes voices(2 * kPacketDataSize, 7);
    auto file = (dir / "v.msg").string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(voices.data()), std::streamsize(voices.size()));
    // One answer is queued for each sendVoices, and for that reason the same file is queued again
    // before the second one.
    chooser.answers.push_back(file);
    link->sendVoices();
    EXPECT_EQ(sink.last('d'), "Data transfer failed!");
    EXPECT_TRUE(sink.saw('a', "Setting up voice transfer."));

    // A data packet unanswered three times: "Data transfer FAILED.".
    line->modem.unit.replyHook = [](const LinkPacket& req, Bytes& reply) {
        // The start commands are answered again and only the data packets stay unanswered, which
        // moves the failure from the set-up to the transfer and changes the message.
        if (req.type() == uint8_t(MsgType::DataPacket)) reply.clear();
    };
    link->sendDatabase(PatternDatabase(), '5');
    EXPECT_EQ(sink.last('d'), "Data transfer FAILED.");
    chooser.answers.push_back(file);
    link->sendVoices();
    EXPECT_EQ(sink.last('d'), "Voice transfer FAILED.");
}

TEST_F(Call, DisconnectSendsEndModemLinkFiveTimesThenHangsUp) {
    ASSERT_EQ(connect(), ResultCode::Connect);
    line->writes.clear();
    const int64_t t0 = clock.nowMs();
    int64_t hungUpAt = 0;
    // The callback runs after the five packets have been sent. The time is noted before hangUp,
    // whose guard times would otherwise be counted: the 2500 ms come to 500 ms for each packet.
    link->endModemLink([&] {
        hungUpAt = clock.nowMs();
        modem->hangUp();
    });
    EXPECT_EQ(packetTypes(), (std::vector<uint8_t>(5, uint8_t(MsgType::EndModemLink))));
    EXPECT_EQ(hungUpAt - t0, 2500);
    EXPECT_TRUE(sink.saw('a', "Terminating modem link"));
    EXPECT_TRUE(sink.saw('d', "Terminating modem link."));
    // The dialog line is emptied at the end, and this is why the text itself is looked for with
    // saw and not with last.
    EXPECT_EQ(sink.last('d'), "");
    EXPECT_EQ(sink.events.back().first, 'c');
    EXPECT_NE(line->written().find("+++ATH\r"), std::string::npos);
    EXPECT_FALSE(line->modem.connected);
}

TEST_F(Call, ACallDroppedDuringATransferEndsItAsTheLineLost) {
    // A data packet takes 4103 bytes, so 3000 bytes end the call inside the first one, while the
    // PC is still sending.
    make({.dropAfterBytes = 3000}, {});
    ASSERT_EQ(connect(), ResultCode::Connect);
    auto r = link->sendDatabase(PatternDatabase(), '5');
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_TRUE(modem->carrierLost());
    EXPECT_EQ(sink.last('d'), "Line Connection has been lost.");
    // Once the line is lost there is nobody to receive an EndLink, so none may be sent.
    EXPECT_EQ(count(MsgType::EndLink), 0);
    EXPECT_FALSE(modem->poll());
}

TEST_F(Call, ThePortsCarrierLineEndsTheCallBetweenTransfers) {
    ASSERT_EQ(connect(), ResultCode::Connect);
    // From here the port reports its carrier signal, so polling can notice the end of a call
    // without a transfer running.
    line->reportsCarrier = true;
    EXPECT_TRUE(modem->poll());
    line->modem.setDtr(false);  // the far end hangs up: the carrier goes
    EXPECT_FALSE(modem->poll());
    EXPECT_TRUE(modem->lost());
}

TEST_F(Call, NoCarrierBetweenTransfersIsSeenByPolling) {
    // With a limit of 0, the first data byte ends the call. Dialling doesn't count towards it, as
    // the call still comes up and the first poll finds it alive.
    make({.dropAfterBytes = 0}, {});
    ASSERT_EQ(connect(), ResultCode::Connect);
    EXPECT_TRUE(modem->poll());
    const uint8_t b = 0;
    modem->write(&b, 1, 100);  // the call drops
    EXPECT_FALSE(modem->poll());
}

// The call drops in the middle of one of the unit's replies: the modem's NO CARRIER comes
// right after the first bytes of it. Every transfer ends then, as the line lost, without
// retrying into the dead line.
TEST_F(Call, CarrierLostMidReplyEndsEveryTransferAtOnceAsTheLineLost) {
    // Three voice packets and two vocabulary packets, so that the cases can cut the line in a
    // second packet or its Ack as well as in the first.
    const Bytes voices(3 * kPacketDataSize, 7), vocab(2 * kPacketDataSize, 9);
    auto file = [&](const char* name, const Bytes& b) {
        auto p = (dir / name).string();
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return p;
    };
    const std::string msg = file("v.msg", voices), bin = file("v.bin", vocab);
    // Bytes the unit sends before the cut: the version reply is 23, an Ack 7, a DataPacket 4103.
    enum class Kind { WriteDb, ReadDb, WriteVocab, WriteVoices, ReadVoices };
    // cutAfter counts the unit's bytes from the start of the call. For example, 23 + 7 + 3 = 33
    // passes the version reply and the start command's Ack and stops after 3 of the 7 bytes of the
    // first packet's Ack. The voice read's 23 + 7 + 4103 + 300 = 4433 stops 300 bytes into the
    // second packet.
    struct Case {
        const char* what;
        Kind kind;
        long cutAfter;
    } cases[] = {
        {"database write, in the version reply", Kind::WriteDb, 10},
        {"database write, in the first packet's Ack", Kind::WriteDb, 23 + 7 + 3},
        {"database read, in the first packet", Kind::ReadDb, 23 + 7 + 2000},
        {"database read, in the start command's Ack", Kind::ReadDb, 23 + 5},
        {"vocabulary write, in the second packet's Ack", Kind::WriteVocab, 23 + 7 + 7 + 2},
        {"voice write, in the first packet's Ack", Kind::WriteVoices, 23 + 7 + 4},
        {"voice write, in the second packet's Ack", Kind::WriteVoices, 23 + 7 + 7 + 6},
        {"voice read, in the second packet", Kind::ReadVoices, 23 + 7 + 4103 + 300},
        {"voice read, in the first packet's header", Kind::ReadVoices, 23 + 7 + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        make({.dropAfterUnitBytes = c.cutAfter}, {});
        // Set after make, which brought a new unit with it. The voice read needs something to
        // send, or it would not get as far as the planned cut.
        line->modem.unit.voices = voices;
        int64_t droppedAt = -1;
        // Notes the fake time at which the call ended, the start of the one second allowed below
        // for the transfer to give up.
        line->modem.onEvent = [&](int64_t at, const std::string& what) {
            if (what.rfind("call ended", 0) == 0) droppedAt = at;
        };
        ASSERT_EQ(connect(), ResultCode::Connect);
        sink.events.clear();
        TransferResult r;
        // The chooser gets an answer only in the two cases that ask for a file; one left unused
        // would be taken by a later case.
        switch (c.kind) {
            case Kind::WriteDb:
                r = link->sendDatabase(PatternDatabase(), '5');
                break;
            case Kind::ReadDb:
                r = link->receiveDatabase();
                break;
            case Kind::WriteVocab:
                chooser.answers.push_back(bin);
                r = link->sendVocabulary(dir.path.string());
                break;
            case Kind::WriteVoices:
                chooser.answers.push_back(msg);
                r = link->sendVoices();
                break;
            case Kind::ReadVoices:
                r = link->receiveVoices(dir.path);
                break;
        }
        // Makes sure that the cut took place. A transfer that failed for another reason would
        // otherwise pass for one that noticed the lost line.
        ASSERT_GE(droppedAt, 0);
        EXPECT_EQ(r.outcome, TransferOutcome::Failed);
        EXPECT_FALSE(r.database);
        EXPECT_TRUE(modem->lost());
        EXPECT_EQ(sink.last('d'), "Line Connection has been lost.");
        EXPECT_EQ(sink.last('s'), "Line Connection has been lost.");
        // The progress display must be closed on this way out too, as the very last event, after
        // both lines have named the lost connection.
        EXPECT_EQ(sink.events.back().first, 'c');
        // At once: no attempts of several seconds each into a line that is gone.
        EXPECT_LT(clock.nowMs() - droppedAt, 1000);
        EXPECT_EQ(count(MsgType::EndLink), 0);
    }
}
