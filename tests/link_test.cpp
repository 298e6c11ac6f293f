// The serial link and the five transfers against an in-memory unit on the fake clock.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "database/session.h"
#include "link/crc16.h"
#include "link/link_packet.h"
#include "link/link_session.h"
#include "link/pgm_commands.h"
#include "link/unit_check.h"
#include "link/wire_image.h"
#include "support/fake_clock.h"
#include "support/fake_unit.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace mt6;
using mt6::test::FakeClock;
using mt6::test::FakeUnit;
using mt6::test::ScriptedChooser;
using mt6::test::ScriptedPrompter;
using Bytes = std::vector<uint8_t>;

namespace {

// Keeps every progress call in one list, as a letter and its text, so a test can check the order
// across kinds of calls (the last event is a close) as well as the texts of one kind. The open,
// hide and close calls carry an empty text.
struct RecordingSink : ProgressSink {
    std::vector<std::pair<char, std::string>> events;  // o h c a s d p
    void openProgress() override { events.push_back({'o', ""}); }
    void hideProgress() override { events.push_back({'h', ""}); }
    void closeProgress() override { events.push_back({'c', ""}); }
    void activity(const std::string& t) override { events.push_back({'a', t}); }
    void status(const std::string& t) override { events.push_back({'s', t}); }
    void dialogLine(const std::string& t) override { events.push_back({'d', t}); }
    void productLine(const std::string& t) override { events.push_back({'p', t}); }

    std::vector<std::string> of(char k) const {
        std::vector<std::string> v;
        for (auto& [e, t] : events)
            if (e == k) v.push_back(t);
        return v;
    }
    std::string last(char k) const {
        auto v = of(k);
        return v.empty() ? "<none>" : v.back();
    }
    bool saw(char k, const std::string& t) const {
        for (auto& [e, x] : events)
            if (e == k && x == t) return true;
        return false;
    }
};

// Frames a packet with the code's own LinkPacket::make and cuts the fixed buffer to the length in
// use. Direction 0 is the PC and 1 the unit. Without data the result has 7 bytes: sync, direction,
// type, two for the number and two for the CRC.
Bytes Packet(uint8_t dir, MsgType type, uint16_t number = 0, const Bytes& data = {}) {
    auto p = LinkPacket::make(dir, uint8_t(type), number, data.data(), data.size());
    return Bytes(p.bytes.begin(), p.bytes.begin() + std::ptrdiff_t(p.length));
}

// The term i >> 12 adds the number of the 4096-byte block. Without it each block would be the
// same, because 4096 * 131 is a multiple of 256, and packets swapped or sent twice would go
// unnoticed. With seed 0, byte 0 is 0 and byte 4096 is 1.
Bytes Pattern(size_t n, uint32_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * 131 + seed * 7 + (i >> 12)) & 0xFF);
    return b;
}

// The stream is a temporary that is destroyed at the end of its statement, so the file is flushed
// and closed before the path is handed to a transfer.
fs::path WriteFile(const mt6::test::TempDir& dir, const std::string& name, const Bytes& b) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return dir / name;
}

// A file that cannot be opened gives an empty result, so a comparison with non-empty content fails
// instead of the helper throwing.
Bytes ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A session wired to fakes for the port, the clock, the progress display and the user's answers.
// The session pointer is declared last so that it is destroyed first, while the objects it was
// built from still exist. Time moves on the fake clock, which is why tests can demand exact
// milliseconds.
class Link : public ::testing::Test {
protected:
    FakeClock clock;
    FakeUnit unit{clock};
    RecordingSink sink;
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    mt6::test::TempDir dir{"link_test"};
    std::unique_ptr<LinkSession> link;

    void SetUp() override { make(LinkOptions{}); }
    // Replaces the session, so a test can start over with other options. Naming the device here
    // does not open it: the first transfer does that, and the tests of the waiting time rely on
    // it.
    void make(LinkOptions o) {
        link = std::make_unique<LinkSession>(unit, clock, sink, prompter, chooser, std::move(o));
        link->setDevice("/dev/ttyFAKE");
    }
    // Opens the fake port so the packet layer can be driven without a bring-up.
    void openDirect() {
        // Goes to the fake unit directly, past the session, so no waiting time passes and no
        // version query is sent before the test's own bytes.
        std::string e;
        unit.open("/dev/ttyFAKE", 9600, e);
    }
    int count(MsgType t) const { return int(unit.written(t).size()); }
    // Types of every packet the PC sent, in order.
    std::vector<uint8_t> sentTypes() const {
        std::vector<uint8_t> v;
        // Byte 2 of a packet is its type, after the sync and the direction.
        for (auto& w : unit.writes) v.push_back(w[2]);
        return v;
    }
};

}  // namespace

namespace {

// The five transfers, run the same way for the tables below.
enum class Xfer { WriteDb, ReadDb, WriteVocab, WriteVoices, ReadVoices };
const Xfer kAllTransfers[] = {Xfer::WriteDb, Xfer::ReadDb, Xfer::WriteVocab, Xfer::WriteVoices,
                              Xfer::ReadVoices};

const char* Name(Xfer x) {
    switch (x) {
        case Xfer::WriteDb:
            return "database write";
        case Xfer::ReadDb:
            return "database read";
        case Xfer::WriteVocab:
            return "vocabulary write";
        case Xfer::WriteVoices:
            return "voice write";
        case Xfer::ReadVoices:
            return "voice read";
    }
    return "?";
}

// The factor 7 is odd, so the bytes run through all 256 values before they repeat, and a shifted
// or lost byte shows up in a comparison. The fields hold meaningless values, which is fine for a
// test of the transport.
Database PatternDatabase() {
    Database db{};
    for (size_t i = 0; i < sizeof db; ++i) db.bytes()[i] = uint8_t(i * 7 + 3);
    return db;
}

// What the dialog line may hold after a failed transfer: the texts the transfers show.
bool IsFailureText(const std::string& line) {
    // An exact match is asked for all but the last kind of text, which ends in a packet number and
    // is matched by its beginning: rfind with position 0 can find the text at the start and
    // nowhere else. The empty text is allowed because some failures leave the line blank.
    static const std::set<std::string> texts = {"",
                                                "No version available - trying alternate connection.",
                                                "Communications Failure - Starting second pass.",
                                                "Communications Failure - Check connection.",
                                                "Vocab transfer FAILED.",
                                                "Vocab transfer FAILED - no communications.",
                                                "Voice transfer failure"};
    return texts.count(line) || line.rfind("Transfer failed at packet number ", 0) == 0;
}

// The result of one run in a form that is the same for all five transfers, so the sweeps below can
// judge them without knowing which one ran.
struct Outcome {
    TransferOutcome outcome;
    bool rightBytes;  // what arrived at the far end is what was sent
    std::string line;
};

// One transfer against `unit`, three data packets where the transfer chooses the size.
Outcome RunTransfer(Xfer x, FakeUnit& unit, LinkSession& link, RecordingSink& sink, ScriptedChooser& chooser,
                    const mt6::test::TempDir& dir) {
    // Three packets, 12288 bytes, are enough for a first, a middle and a last one. Each case sets
    // up the sending side, runs the transfer and compares the receiving side; the caller must have
    // prepared the fake unit and named the device.
    const Bytes content = Pattern(3 * kPacketDataSize, 11);
    const Database db = PatternDatabase();
    Outcome o{};
    TransferResult r;
    switch (x) {
        case Xfer::WriteDb: {
            r = link.sendDatabase(db, '5');
            // A write changes the database before sending it, and differently in the second pass,
            // so the expected image must go through the same preparation with the pass that was
            // reported. When no link came up there is no value, and the plain database is used.
            Database prepared = db;
            if (r.preparedSecondPass) PrepareDatabase(prepared, *r.preparedSecondPass, '5');
            WireBytes w = WireImage(prepared);
            o.rightBytes = std::equal(w.begin(), w.end(), unit.unit.database.begin());
            break;
        }
        // The unit holds its database in wire order, so the test image is converted before it is
        // put there. The received one is compared in memory order.
        case Xfer::ReadDb: {
            WireBytes w = WireImage(db);
            std::copy(w.begin(), w.end(), unit.unit.database.begin());
            r = link.receiveDatabase();
            // The test for a value comes first, so a failed read gives false here and an empty
            // optional is not dereferenced.
            o.rightBytes = r.database && std::memcmp(&*r.database, &db, sizeof db) == 0;
            break;
        }
        case Xfer::WriteVocab:
            chooser.answers.push_back(WriteFile(dir, "late.bin", content).string());
            r = link.sendVocabulary("");
            // The unit may hold more than was in the file, since a second-pass write fills up to
            // 64 packets, so just the beginning is compared, after a size check that keeps
            // std::equal inside the buffer.
            o.rightBytes = unit.unit.vocabulary.size() >= content.size() &&
                           std::equal(content.begin(), content.end(), unit.unit.vocabulary.begin());
            break;
        case Xfer::WriteVoices:
            chooser.answers.push_back(WriteFile(dir, "late.msg", content).string());
            r = link.sendVoices();
            o.rightBytes = unit.unit.voices == content;
            break;
        case Xfer::ReadVoices:
            unit.unit.voices = content;
            // The folder is shared by many runs with the same content. A file left by an earlier
            // run could make a broken read look right.
            fs::remove(dir / "out.msg");
            chooser.answers.push_back((dir / "out.msg").string());
            r = link.receiveVoices(dir.path);
            o.rightBytes = !r.voiceFile.empty() && ReadFile(r.voiceFile) == content;
            if (r.outcome != TransferOutcome::Done) chooser.answers.clear();  // no save dialog came
            break;
    }
    o.outcome = r.outcome;
    // A dialog line that was never set and one that was cleared mean the same to the callers.
    o.line = sink.last('d') == "<none>" ? "" : sink.last('d');
    return o;
}

}  // namespace

// ---- framing

TEST(Crc16, CheckValueOfTheNineDigits) {
    // These nine digits are the customary check input for CRC variants. A wrong polynomial, start
    // value or bit order gives another result than 0x4B37, which is the one of CRC-16/MODBUS.
    const char* s = "123456789";
    EXPECT_EQ(Crc16(reinterpret_cast<const uint8_t*>(s), 9), 0x4B37);
}

TEST_F(Link, PacketsFromThePcAreTheDocumentedBytes) {
    // Whole frames are spelled out, so a change of layout, byte order or CRC fails even if sender
    // and receiver still agree with each other. The number goes high byte first: data packet 1 has
    // 0x00, 0x01 after its type. The last two bytes are the CRC.
    struct Case {
        MsgType type;
        uint16_t number;
        Bytes bytes;
    } cases[] = {
        {MsgType::VersionQuery, 0, {0x16, 0x00, 0x8A, 0x00, 0x00, 0x29, 0x4C}},
        {MsgType::LinkSetup, 0, {0x16, 0x00, 0x89, 0x00, 0x00, 0x29, 0xBC}},
        {MsgType::EndLink, 0, {0x16, 0x00, 0x83, 0x00, 0x00, 0x2B, 0x9C}},
        {MsgType::DataPacket, 1, {0x16, 0x00, 0x20, 0x00, 0x01, 0xC9, 0xAD}},
        // The packet number travels only in a DataPacket.
        {MsgType::LinkSetup, 7, {0x16, 0x00, 0x89, 0x00, 0x00, 0x29, 0xBC}},
    };
    for (auto& c : cases) {
        // Building a message needs no open port; the packet is left in tx(), where its length
        // tells how much of the buffer counts.
        link->packets().MakeTXMessage(c.type, c.number);
        const LinkPacket& tx = link->packets().tx();
        Bytes got(tx.bytes.begin(), tx.bytes.begin() + std::ptrdiff_t(tx.length));
        EXPECT_EQ(got, c.bytes) << TypeName(uint8_t(c.type));
    }
    EXPECT_EQ(Packet(1, MsgType::Ack), (Bytes{0x16, 0x01, 0x90, 0x00, 0x00, 0x12, 0x6C}));
}

TEST_F(Link, ADataPacketOfAWriteCarriesItsSlotAndCrc) {
    Database db{};
    // With both bytes of every word equal, the byte swapping of the wire image changes nothing, so
    // byte 0x11 can be expected without converting the database first.
    std::memset(db.bytes(), 0x11, sizeof db);
    link->sendDatabase(db, '5');
    auto packets = unit.written(MsgType::DataPacket);
    // The image has 4704 bytes: 4096 go into the first packet and 608 into the second, which is
    // still sent at full length with zeros behind the image.
    ASSERT_EQ(packets.size(), 2u);
    const Bytes& second = packets[1];
    ASSERT_EQ(second.size(), kDataPacketLength);
    EXPECT_EQ((second[3] << 8) | second[4], 1);
    // The bytes that went over the wire are put back into a LinkPacket, so the CRC is checked over
    // what was sent and not over the sender's buffer.
    LinkPacket p;
    std::copy(second.begin(), second.end(), p.bytes.begin());
    p.length = second.size();
    EXPECT_TRUE(p.crcOk());
    EXPECT_EQ(second[5], 0x11);        // image byte 4096
    EXPECT_EQ(second[5 + 608], 0x00);  // past the image
}

TEST(LinkCrc, CalcAndCheckAgreeAndCatchAFlippedBit) {
    FakeClock clock;
    FakeUnit unit{clock};
    RecordingSink sink;
    ScriptedPrompter p;
    ScriptedChooser c;
    PacketLink link(unit, clock, sink, p);
    link.MakeTXMessage(MsgType::VersionQuery, 0);
    // The argument is the length before the CRC and the result the length with it: 5 header bytes
    // and 2 for the CRC make 7. CheckRXCRC below takes the full length, 7.
    EXPECT_EQ(link.CalcTXCRC(5), 7u);
    std::string e;
    unit.open("x", 9600, e);
    auto good = Packet(1, MsgType::Ack);
    unit.inject(good);
    EXPECT_TRUE(link.WaitResponse(MsgType::Ack));
    EXPECT_TRUE(link.CheckRXCRC(7));
    // Byte 3 belongs to the packet number, which an Ack may carry with any value. The flipped bit
    // can therefore be refused on account of the CRC alone.
    good[3] ^= 0x01;
    unit.inject(good);
    EXPECT_FALSE(link.WaitResponse(MsgType::Ack));
}

// ---- collecting a reply

TEST_F(Link, WaitResponseAcceptsOnlyAGoodReply) {
    Bytes data(kPacketDataSize, 0x16);  // syncs inside the data must not restart the reply
    data[1] = 0x42;
    Bytes ackNumbered = Packet(1, MsgType::Ack, 0x1234);
    // Without its last byte the reply is incomplete, so the wait lasts until the silence limit has
    // passed.
    Bytes shortByOne = Packet(1, MsgType::Ack);
    shortByOne.pop_back();
    Bytes direction0 = Packet(0, MsgType::Ack);
    // None of these bytes is the sync 0x16, although one equals the type of an Ack, so the
    // receiver has to skip all four and start at the real sync.
    Bytes noisy = {0x00, 0xFF, 0x90, 0x01};
    for (auto b : Packet(1, MsgType::Ack)) noisy.push_back(b);
    Bytes badCrc = Packet(1, MsgType::Ack);
    badCrc[6] ^= 1;
    Bytes version(16, 'x');
    // The time spent tells two kinds of failure apart. A reply of the awaited length that is wrong
    // is refused at once, after 0 ms; one that is too short costs the full 1000 ms of silence. An
    // Ack has 7 bytes and a version reply 23, so an Ack for a version query belongs to the second
    // kind.
    struct Case {
        const char* name;
        Bytes bytes;
        MsgType expect;
        bool good;
        int64_t elapsedMs;  // fake time spent
    } cases[] = {
        {"plain ack", Packet(1, MsgType::Ack), MsgType::Ack, true, 0},
        {"noise before the sync", noisy, MsgType::Ack, true, 0},
        {"any packet number in an ack", ackNumbered, MsgType::Ack, true, 0},
        {"one byte short", shortByOne, MsgType::Ack, false, 1000},
        {"direction byte 0", direction0, MsgType::Ack, false, 0},
        {"broken crc", badCrc, MsgType::Ack, false, 0},
        {"nothing", {}, MsgType::Ack, false, 1000},
        {"version reply", Packet(1, MsgType::VersionQuery, 0, version), MsgType::VersionQuery, true, 0},
        {"ack for a version query", Packet(1, MsgType::Ack), MsgType::VersionQuery, false, 1000},
        {"wrong short type", Packet(1, MsgType::LinkSetup), MsgType::Ack, false, 0},
        {"data with syncs inside", Packet(1, MsgType::DataPacket, 0, data), MsgType::DataPacket, true, 0},
        // A reply that does not fit what is awaited fails without overrunning anything.
        {"data packet for an ack", Packet(1, MsgType::DataPacket, 0, data), MsgType::Ack, false, 0},
    };
    openDirect();
    for (auto& c : cases) {
        // Leftovers of the case before must go, or the next reply would start with them. An
        // oversized data packet, for instance, may leave bytes behind when just a short reply was
        // awaited.
        unit.purge();
        unit.inject(c.bytes);
        int64_t t0 = clock.nowMs();
        EXPECT_EQ(link->packets().WaitResponse(c.expect), c.good) << c.name;
        EXPECT_EQ(clock.nowMs() - t0, c.elapsedMs) << c.name;
    }
}

TEST_F(Link, AChatteringUnitCannotHoldTheReplyOpen) {
    openDirect();
    // Three buffers full of bytes without a sync arrive with no pause, so the silence limit does
    // not end the wait. The receiver has to give up on its own and must not store more than its
    // buffer holds.
    unit.inject(Bytes(3 * kLinkBufferSize, 0x55));
    EXPECT_FALSE(link->packets().WaitResponse(MsgType::Ack));
    EXPECT_LE(link->packets().rxLength(), kLinkBufferSize);
}

TEST_F(Link, SilenceIsMeasuredFromTheLastByte) {
    openDirect();
    unit.byteMs = 900;  // every byte just inside the silence limit
    // A link set-up written straight to the port makes the fake unit answer with an Ack. Its 7
    // bytes come 900 ms apart, 6300 ms in all, which is far over the limit of 1000 ms for one
    // silence and still a good reply.
    auto p = Packet(0, MsgType::LinkSetup);
    unit.write(p.data(), p.size(), 1000);
    int64_t t0 = clock.nowMs();
    EXPECT_TRUE(link->packets().WaitResponse(MsgType::Ack));
    EXPECT_EQ(clock.nowMs() - t0, 7 * 900);
}

// ---- bring-up

TEST_F(Link, AFreshPortWaitsThenAsksForTheVersion) {
    // The time is taken before the transfer because the port is opened inside it; the first
    // request may go out 2000 ms later.
    int64_t t0 = clock.nowMs();
    auto r = link->sendDatabase(Database{}, '5');
    EXPECT_EQ(r.outcome, TransferOutcome::Done);
    ASSERT_FALSE(unit.writes.empty());
    EXPECT_EQ(unit.writeTimes[0] - t0, 2000);
    // Version query, write command, two data packets and the end of the link. No link set-up
    // (0x89) appears, because an answered version query already makes the link.
    EXPECT_EQ(sentTypes(), (std::vector<uint8_t>{0x8A, 0x00, 0x20, 0x20, 0x83}));
    // The line is emptied as the fresh port is opened, then shows what answered.
    EXPECT_EQ(sink.of('p'), (std::vector<std::string>{"", "Product: QMT6CELL  Version: 2.50"}));
    // The value is present and false: the database was prepared, and for the first pass.
    EXPECT_FALSE(*r.preparedSecondPass);
}

TEST_F(Link, AFailedBringUpOnAnotherPortLeavesNoProductLine) {
    // A good transfer first fills the product line. Otherwise the check at the end could not tell
    // a line that was cleared from one that was never used.
    link->receiveDatabase();
    EXPECT_EQ(sink.last('p'), "Product: QMT6CELL  Version: 2.50");
    unit.unit.options.silent = true;
    link->setDevice("/dev/ttyOTHER");
    EXPECT_EQ(link->receiveDatabase().outcome, TransferOutcome::Failed);
    EXPECT_EQ(sink.last('p'), "");
}

TEST_F(Link, ThreeSilentVersionQueriesLeadToTheLinkSetUp) {
    // The unit stays silent to the version query alone and answers the link set-up, so the write
    // succeeds by the alternate way.
    unit.unit.options.answerVersion = false;
    auto r = link->sendDatabase(Database{}, '5');
    EXPECT_EQ(r.outcome, TransferOutcome::Done);
    EXPECT_EQ(count(MsgType::VersionQuery), 3);
    EXPECT_EQ(count(MsgType::LinkSetup), 1);
    // 1000 ms of silence then 200 ms before the next attempt.
    EXPECT_EQ(unit.writeTimes[1] - unit.writeTimes[0], 1200);
    // After the third query there is no pause: the link set-up follows as soon as the silence is
    // over, after 1000 ms and not 1200.
    EXPECT_EQ(unit.writeTimes[3] - unit.writeTimes[2], 1000);
    const char* text = "No version available - trying alternate connection.";
    EXPECT_TRUE(sink.saw('s', "No response - retry 3"));
    EXPECT_TRUE(sink.saw('s', text));
    EXPECT_TRUE(sink.saw('d', text));
    EXPECT_TRUE(sink.saw('a', "Setting up communications link"));
    EXPECT_FALSE(*r.preparedSecondPass);
}

TEST_F(Link, ThreeSilentFirstPassesLeadToTheSecondAndItsUnitCodes) {
    unit.unit.options.secondPassOnly = true;
    Database db{};
    // Three neighbouring codes show the limit of the second pass's change: 19 and 20 are sent as
    // 0, while 21 goes out as it is.
    db.alm[0].unitName = 19;
    db.alm[1].unitName = 20;
    db.alm[2].unitName = 21;
    auto r = link->sendDatabase(db, '7');
    EXPECT_EQ(r.outcome, TransferOutcome::Done);
    EXPECT_EQ(count(MsgType::LinkSetup), 3);
    EXPECT_EQ(count(MsgType::LinkSetupSecond), 1);
    EXPECT_TRUE(sink.saw('d', "Communications Failure - Starting second pass."));
    EXPECT_TRUE(sink.saw('s', "Communications Failure - Starting second pass."));
    // Both parts are needed: the optional must hold a value, and that value must be true for the
    // second pass.
    ASSERT_TRUE(r.preparedSecondPass && *r.preparedSecondPass);
    // Read from the fake unit's memory, so this checks what arrived and not what the result
    // claims.
    Database sent = DatabaseFromWire(unit.unit.database.data());
    EXPECT_EQ(sent.alm[0].unitName, 0);
    EXPECT_EQ(sent.alm[1].unitName, 0);
    EXPECT_EQ(sent.alm[2].unitName, 21);
    // The digit given to the transfer, '7', fills the transfer code nine times.
    EXPECT_EQ(std::string(sent.gen.transferCode), "777777777");
}

TEST_F(Link, NoLinkInEitherPassStillEndsAWrite) {
    unit.unit.options.silent = true;
    auto r = link->sendDatabase(Database{}, '5');
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    // Three attempts each at the version query, the first-pass and the second-pass link set-up.
    // The end of the link is sent even though there was none; a read does not do that.
    EXPECT_EQ(sentTypes(),
              (std::vector<uint8_t>{0x8A, 0x8A, 0x8A, 0x89, 0x89, 0x89, 0x88, 0x88, 0x88, 0x83}));
    EXPECT_EQ(sink.last('d'), "Communications Failure - Check connection.");
    EXPECT_EQ(sink.last('s'), "Communications Failure - Check connection.");
    // The database is prepared once the pass is known. Without a link there is no pass, so the
    // result holds no value.
    EXPECT_FALSE(r.preparedSecondPass);
    EXPECT_EQ(sink.events.back().first, 'c');
}

// A cancel or an unplugged port during either bring-up step ends it there: no more attempts,
// no later step.
TEST_F(Link, ACancelOrALostPortStopsTheBringUpAtTheStepItCameIn) {
    struct Case {
        const char* what;
        uint8_t at;  // the request during which it happens
        bool unplug;
        TransferOutcome outcome;
    };
    const Case cases[] = {
        {"cancel at the version", 0x8A, false, TransferOutcome::Cancelled},
        {"unplug at the version", 0x8A, true, TransferOutcome::Failed},
        {"cancel at the link set-up", 0x89, false, TransferOutcome::Cancelled},
        {"unplug at the link set-up", 0x89, true, TransferOutcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own clock, unit and session, so a cancel or a lost port in one cannot
        // reach the next. The shared prompter has no expectations here: none of these endings may
        // ask anything.
        FakeClock clk;
        FakeUnit u{clk};
        RecordingSink s;
        LinkSession l(u, clk, s, prompter, chooser);
        l.setDevice("/dev/ttyFAKE");
        // For the cases at the link set-up the version query has to go unanswered, since an answer
        // would make the link and 0x89 would not be sent.
        u.unit.options.answerVersion = c.at == 0x8A;
        // The hook runs after the unit has made its reply and before it is delivered. Clearing the
        // reply gives the silence that would otherwise lead to another attempt, so a single
        // request at this step proves that the cancel or the lost port was noticed.
        u.unit.replyHook = [&](const LinkPacket& req, Bytes& reply) {
            if (req.type() != c.at) return;
            if (c.unplug)
                u.unplug();
            else
                l.requestCancel();
            reply.clear();
        };
        EXPECT_EQ(l.receiveDatabase().outcome, c.outcome);
        std::vector<uint8_t> sent;
        for (auto& w : u.writes) sent.push_back(w[2]);
        // At the version one query is all. At the link set-up the three silent queries come first,
        // then a single 0x89.
        const std::vector<uint8_t> expected =
            c.at == 0x8A ? std::vector<uint8_t>{0x8A} : std::vector<uint8_t>{0x8A, 0x8A, 0x8A, 0x89};
        EXPECT_EQ(sent, expected);
        // Nor is the text of a later step shown.
        EXPECT_EQ(s.saw('s', "No version available - trying alternate connection."), c.at != 0x8A);
        EXPECT_FALSE(s.saw('s', "Communications Failure - Starting second pass."));
    }
}

TEST_F(Link, AReadWithoutALinkSendsNothingMore) {
    unit.unit.options.silent = true;
    auto r = link->receiveDatabase();
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    // Unlike a write, a read that found no link does not send an end of the link, nor does it ask
    // for the database.
    EXPECT_EQ(count(MsgType::EndLink), 0);
    EXPECT_EQ(count(MsgType::ReadDatabase), 0);
    EXPECT_FALSE(r.database);
}

TEST_F(Link, APortChangeClosesTheOldPortAndStartsAfresh) {
    // The first transfer opens the port and makes the link. The records are then cleared, so that
    // index 0 below is the first request of the second transfer.
    link->sendDatabase(Database{}, '5');
    unit.writes.clear();
    unit.writeTimes.clear();
    // The same port again: straight to the link set-up, no wait.
    int64_t t0 = clock.nowMs();
    link->sendDatabase(Database{}, '5');
    EXPECT_EQ(unit.writeTimes[0], t0);
    // The version is asked once per opened port. On a port still open the bring-up starts with the
    // link set-up, and the port stays open between transfers.
    EXPECT_EQ(sentTypes().front(), 0x89);
    EXPECT_EQ(unit.opens.size(), 1u);

    link->setDevice("/dev/ttyOTHER");
    // Naming another device closes the old port right away. The new one is opened by the next
    // transfer, with the wait and the version query of a fresh port.
    EXPECT_EQ(unit.closes, 1);
    EXPECT_FALSE(link->portOpen());
    unit.writes.clear();
    unit.writeTimes.clear();
    t0 = clock.nowMs();
    link->sendDatabase(Database{}, '5');
    EXPECT_EQ(unit.opens.back(), "/dev/ttyOTHER");
    EXPECT_EQ(unit.writeTimes[0] - t0, 2000);
    EXPECT_EQ(sentTypes().front(), 0x8A);
}

TEST_F(Link, APortThatWillNotOpenSendsNothing) {
    unit.failOpen = true;
    // The prompt has to be scripted before the transfer, which asks while it runs. The reason
    // after the line break comes from the port.
    prompter.expect("", "Error opening COM port\nno permission to open /dev/ttyFAKE.", Buttons::Ok,
                    Icon::None);
    auto r = link->sendDatabase(Database{}, '5');
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_TRUE(unit.writes.empty());
    EXPECT_TRUE(sink.saw('o', ""));
    // The progress dialog was opened before the port was tried, so it has to be closed again on
    // this way out as well.
    EXPECT_EQ(sink.events.back().first, 'c');
}

// ---- wire image

TEST(WireImage, SwapsTheListedWordsOnly) {
    Database db{};
    for (size_t i = 0; i < sizeof db; ++i) db.bytes()[i] = uint8_t(i * 7);
    // Offsets of the 16-bit words within an 80-byte point record; some are odd. Each word is given
    // the bytes 0x34, 0x12 in memory, and unequal bytes are what makes a missing swap visible.
    const size_t pointWords[] = {26, 28, 41, 46, 48, 50, 55, 57, 62};
    for (auto& p : db.alm)
        for (size_t off : pointWords) {
            reinterpret_cast<uint8_t*>(&p)[off] = 0x34;
            reinterpret_cast<uint8_t*>(&p)[off + 1] = 0x12;
        }
    for (auto& h : db.hardware) {
        h.debounce = 0x1234;
        h.timer = 0xABCD;
    }
    WireBytes w = WireImage(db);
    // Marks the bytes checked as swapped. All others must be equal to memory, so swapping a word
    // that is not on the list fails as surely as leaving one out.
    std::vector<bool> swapped(dbasesize, false);
    for (int p = 0; p < kPoints; ++p)
        for (size_t off : pointWords) {
            // Points start at byte 2048 of the image: the word at offset 26 of point 1 lies at
            // 2048 + 80 + 26 = 2154.
            size_t at = 2048 + size_t(p) * 80 + off;
            EXPECT_EQ(w[at], 0x12);
            EXPECT_EQ(w[at + 1], 0x34);
            swapped[at] = swapped[at + 1] = true;
        }
    for (int s = 0; s < kSlots; ++s) {
        // Hardware slots start at 4576 and take 8 bytes each, with the debounce word at offset 1
        // and the timer at 6. Slot 1 starts at 4584, so its words are at 4585 and 4590.
        size_t at = 4576 + size_t(s) * 8;
        EXPECT_EQ(w[at + 1], 0x12);
        EXPECT_EQ(w[at + 2], 0x34);
        EXPECT_EQ(w[at + 6], 0xAB);
        EXPECT_EQ(w[at + 7], 0xCD);
        for (size_t k : {1, 2, 6, 7}) swapped[at + k] = true;
    }
    for (size_t i = 0; i < dbasesize; ++i) {
        if (swapped[i]) continue;
        ASSERT_EQ(w[i], db.bytes()[i]) << "byte " << i;
    }
    // Converting back must give the very same memory image, or a database read from the unit would
    // differ from the one written.
    Database back = DatabaseFromWire(w.data());
    EXPECT_EQ(std::memcmp(&back, &db, sizeof db), 0);
}

// ---- database write

TEST_F(Link, ADatabaseWriteSendsTwoPacketsAndTheImage) {
    Database db{};
    for (size_t i = 0; i < sizeof db; ++i) db.bytes()[i] = uint8_t(i * 13 + 1);
    auto r = link->sendDatabase(db, '5');
    ASSERT_EQ(r.outcome, TransferOutcome::Done);
    auto packets = unit.written(MsgType::DataPacket);
    ASSERT_EQ(packets.size(), 2u);
    // The expected image is built from a copy in the order that counts: first the preparation,
    // which sets the transfer code, then the conversion to wire order.
    Database prepared = db;
    PrepareDatabase(prepared, false, '5');
    WireBytes w = WireImage(prepared);
    EXPECT_EQ(packets[0][3] << 8 | packets[0][4], 0);
    EXPECT_EQ(packets[1][3] << 8 | packets[1][4], 1);
    // The first 1536 bytes are compared with the database as the caller gave it: neither the
    // preparation nor the swapping may touch them.
    EXPECT_TRUE(std::equal(packets[0].begin() + 5, packets[0].begin() + 5 + 1536, db.bytes()));
    EXPECT_TRUE(std::equal(packets[0].begin() + 5, packets[0].begin() + 5 + 4096, w.begin()));
    // The second packet continues at image byte 4096 and holds its last 608 bytes; the 5 skips the
    // packet header.
    EXPECT_TRUE(std::equal(packets[1].begin() + 5, packets[1].begin() + 5 + 608, w.begin() + 4096));
    // Ten bytes are compared, nine digits and the zero that ends them.
    EXPECT_EQ(std::memcmp(prepared.gen.transferCode, "555555555\0", 10), 0);
    EXPECT_EQ(sink.last('d'), "Database transferred to the Mt6");
    EXPECT_TRUE(sink.saw('s', "Database transferred to the Mt6"));
    EXPECT_TRUE(sink.saw('a', "Transmitting packet 2 of 2"));
    EXPECT_TRUE(sink.saw('a', "Success"));
    // EndLink, then a second before the progress dialog closes.
    EXPECT_EQ(sentTypes().back(), 0x83);
    EXPECT_EQ(clock.nowMs() - unit.writeTimes.back(), 1000);
}

TEST_F(Link, AMissedPacketIsSentAgainAfterAPause) {
    // The unit leaves the second packet, number 1, unanswered once.
    unit.unit.options.dropPacket = 1;
    auto r = link->sendDatabase(Database{}, '5');
    EXPECT_EQ(r.outcome, TransferOutcome::Done);
    auto packets = unit.written(MsgType::DataPacket);
    // Packets 0, 1 and 1 again. The repeated one must be equal byte for byte, number included, so
    // that the unit stores it in the same place.
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[1], packets[2]);
    EXPECT_TRUE(sink.saw('s', "No response - retry 1"));
}

TEST_F(Link, ADataPacketNotAcknowledgedThreeTimesEndsTheWrite) {
    unit.unit.replyHook = [](const LinkPacket& req, Bytes& reply) {
        if (req.type() == 0x20 && req.number() == 1) reply.clear();
    };
    auto r = link->sendDatabase(Database{}, '5');
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    // Packet 0 once and packet 1 three times. The last retry text stays on the status line, since
    // nothing after it reports the failure there.
    EXPECT_EQ(count(MsgType::DataPacket), 4);
    EXPECT_EQ(sink.last('s'), "No response - retry 3");
    EXPECT_EQ(sentTypes().back(), 0x83);
}

// Only the vocabulary write puts a failure of its packets or its start command on the dialog
// line; the others leave it empty (the progress dialog showed the retries).
TEST_F(Link, FailedStartsAndPacketsShowOnlyTheirOwnTexts) {
    // Each row gives every text the dialog line gets during the transfer, in order. A single empty
    // text means that the line was cleared and nothing followed, so an additional message fails
    // the row as well as a missing one.
    struct Case {
        Xfer transfer;
        int silentType;  // the request the unit leaves unanswered
        std::vector<std::string> lines;
    } cases[] = {
        {Xfer::WriteDb, 0x00, {""}},
        {Xfer::WriteDb, 0x20, {""}},
        {Xfer::ReadDb, 0x40, {""}},
        {Xfer::WriteVocab, 0x02, {""}},
        {Xfer::WriteVocab, 0x20, {"", "Vocab transfer FAILED."}},
        {Xfer::WriteVoices, 0x01, {""}},
        {Xfer::WriteVoices, 0x20, {""}},
        {Xfer::ReadVoices, 0x41, {""}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.transfer)) + ", " + TypeName(uint8_t(c.silentType)));
        FakeClock clk;
        FakeUnit u{clk};
        // The request type is left unanswered every time, so the attempts run out and the transfer
        // fails at that step, after a bring-up that went well.
        u.unit.replyHook = [&](const LinkPacket& req, Bytes& reply) {
            if (req.type() == c.silentType) reply.clear();
        };
        RecordingSink s;
        ScriptedChooser ch;
        LinkSession l(u, clk, s, prompter, ch);
        l.setDevice("x");
        Outcome o = RunTransfer(c.transfer, u, l, s, ch, dir);
        EXPECT_EQ(o.outcome, TransferOutcome::Failed);
        EXPECT_EQ(s.of('d'), c.lines);
    }
}

TEST_F(Link, AnUnacknowledgedStartCommandEndsTheWrite) {
    // Type 0x00 is the write command itself. After three attempts without an Ack no data packet
    // may follow, yet the link that was made is still ended.
    unit.unit.replyHook = [](const LinkPacket& req, Bytes& reply) {
        if (req.type() == 0x00) reply.clear();
    };
    auto r = link->sendDatabase(Database{}, '5');
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_EQ(count(MsgType::WriteDatabase), 3);
    EXPECT_EQ(count(MsgType::DataPacket), 0);
    EXPECT_EQ(sentTypes().back(), 0x83);
}

TEST_F(Link, BrokenRepliesAreRetried) {
    // The setters are plain function pointers, which works because the lambdas capture nothing;
    // each one changes one option of a new unit.
    struct Case {
        const char* name;
        void (*set)(UnitOptions&);
        // A database takes two data packets either way. A broken reply costs one more, which makes
        // 3, while noise in front of a good reply is skipped and costs none.
        size_t dataPackets;  // sent by a database write, and by a database read
    } cases[] = {
        {"bad crc once", [](UnitOptions& o) { o.badCrcOnce = true; }, 3},
        {"direction 0 once", [](UnitOptions& o) { o.wrongDirectionOnce = true; }, 3},
        {"noise before every reply", [](UnitOptions& o) { o.noise = true; }, 2},
    };
    for (auto& c : cases) {
        for (bool read : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (read ? ", read" : ", write"));
            FakeClock clk;
            FakeUnit u{clk};
            c.set(u.unit.options);
            RecordingSink s;
            LinkSession l(u, clk, s, prompter, chooser);
            l.setDevice("x");
            auto r = read ? l.receiveDatabase() : l.sendDatabase(Database{}, '5');
            EXPECT_EQ(r.outcome, TransferOutcome::Done);
            EXPECT_EQ(u.written(MsgType::DataPacket).size(), c.dataPackets);
        }
    }
}

// ---- applying a result in the session

TEST(ApplyTransferResult, AWriteKeepsItsPreparationAndADatabaseReadReplacesTheImage) {
    Session s;
    s.settings.transferDigit = '3';
    s.db.alm[4].unitName = 20;
    TransferResult w;
    w.preparedSecondPass = true;
    // The return value tells whether the mode changed, which a write does not do.
    EXPECT_FALSE(ApplyTransferResult(s, w, false));
    // The second pass sends unit code 20 as 0. The session must take over the same change, or its
    // database would differ from what the unit now holds. It does not count as an edit of the
    // user, so the changed flag stays off.
    EXPECT_EQ(s.db.alm[4].unitName, 0);
    EXPECT_EQ(std::string(s.db.gen.transferCode), "333333333");
    EXPECT_FALSE(s.DatabaseChanged);

    for (bool flips : {false, true}) {
        Session t;
        int modeEvents = 0;
        // Adding the comparison counts 1 for a mode change and 0 for any other event, so other
        // notifications do not disturb the count.
        t.addListener([&](SessionEvent e) { modeEvents += e == SessionEvent::ModeChanged; });
        TransferResult r;
        r.database = Database{};
        // A new session is in mode 0: reading back mode 1 switches it and gives one event, reading
        // back 0 gives none.
        r.database->gen.mode = flips ? 1 : 0;
        // The name field has a fixed width of 16 characters filled with blanks, so it is copied
        // and compared by length and not as a string with an end.
        std::memcpy(r.database->gen.siteName, "READ BACK       ", 16);
        EXPECT_EQ(ApplyTransferResult(t, r, false), flips);
        EXPECT_EQ(t.uiBasic(), flips);
        EXPECT_EQ(modeEvents, flips ? 1 : 0);
        EXPECT_EQ(std::memcmp(t.db.gen.siteName, "READ BACK       ", 16), 0);
        // What came from the unit is not yet in any file: closing must ask first.
        EXPECT_TRUE(t.DatabaseChanged);
    }
}

// ---- database read

TEST_F(Link, ADatabaseReadReturnsTheUnitsImage) {
    Database onUnit{};
    for (size_t i = 0; i < sizeof onUnit; ++i) onUnit.bytes()[i] = uint8_t(i * 3 + 5);
    // The two bytes differ, so a word that was not swapped back would be read as 0x0201.
    onUnit.alm[3].port = 0x0102;
    WireBytes w = WireImage(onUnit);
    std::copy(w.begin(), w.end(), unit.unit.database.begin());
    auto r = link->receiveDatabase();
    ASSERT_EQ(r.outcome, TransferOutcome::Done);
    ASSERT_TRUE(r.database);
    EXPECT_EQ(std::memcmp(&*r.database, &onUnit, sizeof onUnit), 0);
    EXPECT_EQ(r.database->alm[3].port.get(), 0x0102);
    // In a read the PC also sends type 0x20, as the request for one packet; the unit answers it
    // with the data. The two requests come after the version query and the read command.
    EXPECT_EQ(sentTypes(), (std::vector<uint8_t>{0x8A, 0x40, 0x20, 0x20, 0x83}));
    EXPECT_TRUE(sink.saw('a', "Waiting for packet 2"));
    EXPECT_TRUE(sink.saw('a', "Receiving packet 2"));
    EXPECT_TRUE(sink.saw('s', "Received packet 2"));
    EXPECT_EQ(sink.last('d'), "Configuration data read from the Mt6");
    EXPECT_EQ(sink.last('s'), "Success");
}

TEST_F(Link, AFailedSecondPacketLeavesTheDatabaseAsItWas) {
    unit.unit.replyHook = [](const LinkPacket& req, Bytes& reply) {
        // Packet 0 arrives and packet 1 does not, so half an image is there when the read fails.
        if (req.type() == 0x20 && req.number() == 1) reply.clear();
    };
    auto r = link->receiveDatabase();
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_FALSE(r.database);
    // One request for packet 0 and three for packet 1. A read that fails this way stops without
    // ending the link.
    EXPECT_EQ(count(MsgType::DataPacket), 4);
    EXPECT_EQ(count(MsgType::EndLink), 0);
    EXPECT_EQ(sink.last('a'), "Data transfer from Mt6");
    // Packets are numbered from 0 on the wire and from 1 in the texts, so number 1 is reported as
    // 2.
    EXPECT_EQ(sink.last('s'), "Transfer failed at packet number 2");

    Session s;
    // A result without a database must leave the session as it was, so that a failed read cannot
    // cost the user unsaved work.
    std::memcpy(s.db.gen.siteName, "UNTOUCHED       ", 16);
    Database before = s.db;
    EXPECT_FALSE(ApplyTransferResult(s, r, false));
    EXPECT_EQ(std::memcmp(&s.db, &before, sizeof before), 0);
    EXPECT_FALSE(s.DatabaseChanged);
}

// ---- vocabulary

TEST_F(Link, VocabularyFileSizes) {
    // 65536 packets make 268435456 bytes, one packet over the limit of 65535 * 4096 = 268431360.
    const size_t tooBig = size_t(0x10000) * 4096;  // one packet more than a transfer carries
    // A file is accepted if it is not empty and fills whole packets: 262144 bytes are 64 packets
    // and 4096 are one. A single byte more, 4097, is refused, and so is an empty file.
    struct Case {
        size_t size;
        const char* refusal;  // nullptr: sent
        int packets;
    } cases[] = {
        {262144, nullptr, 64},
        {4096, nullptr, 1},
        {4097, " VOCABULARY FILE IS NOT VALID ", 0},
        {0, " VOCABULARY FILE IS NOT VALID ", 0},
        {tooBig,
         " VOCABULARY FILE IS NOT VALID \nIt is larger than 268431360 bytes, the most a transfer carries "
         "(65535 "
         "packets of 4096 bytes).",
         0},
    };
    for (auto& c : cases) {
        FakeClock clk;
        FakeUnit u{clk};
        RecordingSink s;
        ScriptedPrompter p;
        ScriptedChooser ch;
        // A prompt is scripted for a refusal alone, since an accepted file must not raise a
        // question.
        if (c.refusal) p.expect("File Error", c.refusal, Buttons::Ok, Icon::Exclamation);
        // The big one is sparse: its size is all that matters.
        Bytes content = c.size == tooBig ? Bytes{} : Pattern(c.size, 1);
        ch.answers.push_back(WriteFile(dir, "voc.bin", content).string());
        if (c.size == tooBig) fs::resize_file(dir / "voc.bin", tooBig);
        LinkSession l(u, clk, s, p, ch);
        l.setDevice("x");
        auto r = l.sendVocabulary(dir.path.string());
        EXPECT_EQ(int(u.written(MsgType::DataPacket).size()), c.packets) << c.size;
        if (!c.refusal) {
            EXPECT_EQ(r.outcome, TransferOutcome::Done);
            EXPECT_EQ(u.unit.vocabulary, content) << c.size;
            EXPECT_TRUE(r.beep);
            EXPECT_EQ(s.last('d'), "Vocab succesfully transferred to the Mt6");
            EXPECT_TRUE(s.saw('s', "Vocab transferred to the Mt6"));
        } else {
            // The file is judged before the port is used: not even a version query goes out, and
            // the outcome is NotStarted rather than Failed.
            EXPECT_TRUE(u.writes.empty());
            EXPECT_EQ(r.outcome, TransferOutcome::NotStarted);
        }
    }
    ScriptedChooser& ch = chooser;
    // A name can be chosen that does not exist. That gives a message of its own, whereas closing
    // the file dialog (the nullopt below) ends quietly without one.
    ch.answers.push_back((dir.path / "missing.bin").string());
    prompter.expect("File Error", " CANNOT OPEN VOCABULARY FILE ", Buttons::Ok, Icon::Exclamation);
    EXPECT_EQ(link->sendVocabulary(dir.path.string()).outcome, TransferOutcome::NotStarted);
    EXPECT_EQ(chooser.openSpecs.back().filter, "Vocabulary files (*.bin)|*.bin|");
    EXPECT_EQ(chooser.openSpecs.back().initialName, (dir.path / "voc8xx.bin").string());
    chooser.answers.push_back(std::nullopt);
    EXPECT_EQ(link->sendVocabulary(dir.path.string()).outcome, TransferOutcome::NotStarted);
    EXPECT_TRUE(unit.writes.empty());
}

TEST_F(Link, ASecondPassVocabularyWriteSendsSixtyFourPackets) {
    unit.unit.options.secondPassOnly = true;
    Bytes content = Pattern(2 * kPacketDataSize, 9);
    chooser.answers.push_back(WriteFile(dir, "voc.bin", content).string());
    auto r = link->sendVocabulary("");
    EXPECT_EQ(r.outcome, TransferOutcome::Done);
    // The second pass sends 64 packets whatever the size of the file. Two of them carry the
    // content here, and the other 62 are zeros.
    EXPECT_EQ(count(MsgType::DataPacket), 64);
    ASSERT_EQ(unit.unit.vocabulary.size(), 64 * kPacketDataSize);
    EXPECT_TRUE(std::equal(content.begin(), content.end(), unit.unit.vocabulary.begin()));
    EXPECT_TRUE(std::all_of(unit.unit.vocabulary.begin() + std::ptrdiff_t(content.size()),
                            unit.unit.vocabulary.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(Link, AVocabularyWriteWithoutALinkSaysSoAndStillBeeps) {
    unit.unit.options.silent = true;
    chooser.answers.push_back(WriteFile(dir, "voc.bin", Pattern(kPacketDataSize, 2)).string());
    auto r = link->sendVocabulary("");
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    // The beep belongs to the vocabulary write: it sounds for success and for failure, but not
    // after a cancel.
    EXPECT_TRUE(r.beep);
    EXPECT_EQ(sink.last('d'), "Vocab transfer FAILED - no communications.");
    EXPECT_EQ(sentTypes().back(), 0x83);
}

TEST_F(Link, AVocabularyPacketFailingThreeTimes) {
    unit.unit.replyHook = [](const LinkPacket& req, Bytes& reply) {
        // Number 12 is the thirteenth packet; 12 packets go through before it and 3 attempts
        // follow, so 15 are counted.
        if (req.type() == 0x20 && req.number() == 12) reply.clear();
    };
    chooser.answers.push_back(WriteFile(dir, "voc.bin", Pattern(23 * kPacketDataSize, 3)).string());
    auto r = link->sendVocabulary("");
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_TRUE(r.beep);
    EXPECT_EQ(sink.last('d'), "Vocab transfer FAILED.");
    EXPECT_EQ(count(MsgType::DataPacket), 15);
}

// ---- voice write

TEST_F(Link, AVoiceWriteWaitsTenSecondsAfterTheFirstPacket) {
    Bytes content = Pattern(23 * kPacketDataSize, 4);
    chooser.answers.push_back(WriteFile(dir, "v.msg", content).string());
    auto r = link->sendVoices();
    EXPECT_EQ(r.outcome, TransferOutcome::Done);
    // A voice write ends without the beep that the vocabulary write gives.
    EXPECT_FALSE(r.beep);
    EXPECT_EQ(unit.unit.voices, content);
    EXPECT_EQ(chooser.openSpecs.back().filter, "Voice files (*.msg)|*.msg|");
    EXPECT_EQ(chooser.openSpecs.back().initialName, "mt6.msg");
    std::vector<std::string> countdown;
    for (auto& s : sink.of('s'))
        if (s.find("seconds remaining.") != std::string::npos) countdown.push_back(s);
    // The countdown shows one text per second, from 10 down to 1. There is none for 0, as the
    // transfer goes on by then.
    ASSERT_EQ(countdown.size(), 10u);
    EXPECT_EQ(countdown.front(), "10 seconds remaining.");
    EXPECT_EQ(countdown.back(), "1 seconds remaining.");
    EXPECT_TRUE(sink.saw('a', "Waiting for Mt6 to initialize voice storage memory."));
    // Packet 0 acknowledged, 50 ms, ten seconds, then packet 1.
    std::vector<int64_t> dataTimes;
    // The list of writes and the list of their times run in step, so one index picks the packet
    // and the moment it was sent.
    for (size_t i = 0; i < unit.writes.size(); ++i)
        if (unit.writes[i][2] == 0x20) dataTimes.push_back(unit.writeTimes[i]);
    // 50 ms after the Ack and 10000 ms of countdown make 10050. The fake clock needs no tolerance
    // here.
    EXPECT_EQ(dataTimes[1] - dataTimes[0], 10050);
    EXPECT_EQ(sink.last('d'), "Voices transferred to the Mt6");
}

TEST_F(Link, VoiceMessageFileRefusals) {
    // Expectations and chosen files are matched in order: 100 bytes are not a whole packet, a
    // folder cannot be read as a file, and the last file is one packet over the limit.
    prompter.expect("File Error", " VOICE MESSAGE FILE IS NOT VALID ", Buttons::Ok, Icon::Exclamation);
    prompter.expect("File Error", " CANNOT OPEN VOICE MESSAGE FILE ", Buttons::Ok, Icon::Exclamation);
    prompter.expect(
        "File Error",
        " VOICE MESSAGE FILE IS NOT VALID \nIt is larger than 268431360 bytes, the most a transfer "
        "carries (65535 packets of 4096 bytes).",
        Buttons::Ok, Icon::Exclamation);
    chooser.answers.push_back(WriteFile(dir, "short.msg", Pattern(100, 1)).string());
    chooser.answers.push_back(dir.path.string());  // a folder
    const fs::path huge = WriteFile(dir, "huge.msg", {});
    // The file is made long by changing its size, so no data of that amount has to be written.
    fs::resize_file(huge, uintmax_t(0x10000) * 4096);
    chooser.answers.push_back(huge.string());
    EXPECT_EQ(link->sendVoices().outcome, TransferOutcome::NotStarted);
    EXPECT_EQ(link->sendVoices().outcome, TransferOutcome::NotStarted);
    EXPECT_EQ(link->sendVoices().outcome, TransferOutcome::NotStarted);
    EXPECT_TRUE(unit.writes.empty());
}

// ---- voice read

TEST_F(Link, AVoiceReadAnsweredByAnAckAtOnceIsNotEnough) {
    // The unit holds no voices, so it answers the first data request with the Ack that otherwise
    // marks the end. The link worked, so it is ended properly, but a read without any data counts
    // as failed.
    auto r = link->receiveVoices(dir.path);
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_EQ(sink.last('s'), "Not enough voice data to be valid.");
    EXPECT_EQ(sink.last('d'), "Voice transfer failure");
    EXPECT_EQ(count(MsgType::EndLink), 1);
    EXPECT_TRUE(fs::exists(dir.path / "voice.tmp"));
    // The empty voice.tmp stays behind, and the user is not asked for a file name because there is
    // nothing to store.
    EXPECT_EQ(fs::file_size(dir.path / "voice.tmp"), 0u);
    EXPECT_TRUE(chooser.saveSpecs.empty());
    // After the last message to the unit the read stays open for 2000 ms, twice as long as a
    // database write.
    EXPECT_EQ(clock.nowMs() - unit.writeTimes.back(), 2000);
}

namespace {

// The size of the file that a write in `dir` holds open without a name yet (how the voices
// are gathered for voice.tmp); -1 when there is none.
long long UnnamedFileSize(const fs::path& dir) {
    // Works on Linux, where /proc/self/fd has a link for each open file of the process. The error
    // codes keep the walk from throwing when a descriptor is closed in the meantime.
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::error_code lec;
        const std::string to = fs::read_symlink(it->path(), lec).string();
        // A file created without a name shows up as its folder, a "#" with a number, and "
        // (deleted)". The size is asked through the /proc link, which leads to the open file
        // although no path does.
        if (!lec && to.starts_with(dir.string() + "/#") && to.ends_with(" (deleted)"))
            return (long long)fs::file_size(it->path(), lec);
    }
    return -1;
}

}  // namespace

TEST_F(Link, AVoiceReadOf23PacketsIsWrittenAsTenTenAndThree) {
    unit.unit.voices = Pattern(23 * kPacketDataSize, 5);
    // The hook sees a request before its reply is delivered, so the size recorded for packet n
    // covers what was written from the packets before it.
    std::vector<std::pair<int, long long>> sizes;  // voice.tmp's size when each request came
    fs::path tmp = dir.path / "voice.tmp";
    bool named = false;  // voice.tmp is only there once the read has ended
    // The reply is left alone; the hook merely looks. It uses symlink_status so that a link at the
    // place of voice.tmp would be noticed too, even one that leads nowhere.
    unit.unit.replyHook = [&](const LinkPacket& req, Bytes&) {
        if (req.type() == 0x20) sizes.push_back({req.number(), UnnamedFileSize(dir.path)});
        named = named || fs::exists(fs::symlink_status(tmp));
    };
    chooser.answers.push_back((dir.path / "out.msg").string());
    auto r = link->receiveVoices(dir.path);
    ASSERT_EQ(r.outcome, TransferOutcome::Done);
    ASSERT_EQ(sizes.size(), 24u);  // 23 packets and the request answered by the Ack
    // Voices are written ten packets at a time: n / 10 * 10 gives 0 for requests 0 to 9, 10 for
    // request 15 and 20 for request 23. The last three packets are written after the final Ack.
    for (auto [n, size] : sizes) EXPECT_EQ(size, (long long)(n / 10 * 10) * kPacketDataSize) << n;
    EXPECT_FALSE(named);
    EXPECT_EQ(r.voiceFile, (dir.path / "out.msg").string());
    EXPECT_EQ(ReadFile(dir.path / "out.msg"), unit.unit.voices);
    // Once the voices are stored under the chosen name, nothing may be left under the temporary
    // one.
    EXPECT_FALSE(fs::exists(tmp));
    auto& spec = chooser.saveSpecs.at(0);
    EXPECT_EQ(spec.filter, "Voice files (*.msg)|*.msg|");
    EXPECT_EQ(spec.defaultExt, "msg");
    EXPECT_EQ(spec.initialName, "mt6.msg");
    EXPECT_TRUE(spec.promptOverwrite);
    EXPECT_TRUE(sink.saw('a', "Voice data read from the Mt6"));
    EXPECT_TRUE(sink.saw('a', "Select a file for storage"));
    EXPECT_EQ(count(MsgType::EndLink), 1);
}

TEST_F(Link, AVoiceReadStopsAfterItsTotal) {
    // The unit has more to give than the read takes. After 129 packets the read ends on its own,
    // without waiting for an Ack, and counts as done.
    unit.unit.voices = Pattern(140 * kPacketDataSize, 6);
    chooser.answers.push_back((dir.path / "out.msg").string());
    auto r = link->receiveVoices(dir.path);
    ASSERT_EQ(r.outcome, TransferOutcome::Done);
    EXPECT_EQ(count(MsgType::DataPacket), 129);
    // The file must hold exactly the first 129 packets, 528384 bytes, with no part of the next
    // one.
    Bytes expect(unit.unit.voices.begin(), unit.unit.voices.begin() + 129 * kPacketDataSize);
    EXPECT_EQ(ReadFile(dir.path / "out.msg"), expect);
}

TEST_F(Link, TheVoiceEditorsReadRunsTo501PacketsWithItsOwnTexts) {
    // The same read with the voice editor's options: a higher total, another suggested file name
    // and other texts. The unit is given 510 packets so that the total of 501, and not the end of
    // the data, stops it.
    make(LinkOptions::VoiceEditor());
    unit.unit.voices = Pattern(510 * kPacketDataSize, 7);
    chooser.answers.push_back((dir.path / "ferl.msg").string());
    auto r = link->receiveVoices(dir.path);
    ASSERT_EQ(r.outcome, TransferOutcome::Done);
    EXPECT_EQ(fs::file_size(dir.path / "ferl.msg"), 501u * kPacketDataSize);
    EXPECT_EQ(chooser.saveSpecs.at(0).initialName, "ferl.msg");
    EXPECT_TRUE(sink.saw('d', "Voice data read from the Quorvel Mt6"));
    // With these options the progress dialog is hidden on the way and the product line is not used
    // at all.
    EXPECT_TRUE(sink.saw('h', ""));
    EXPECT_TRUE(sink.of('p').empty());
}

TEST_F(Link, ABrokenVoiceReadLeavesVoiceTmpAndNoMessageFile) {
    unit.unit.voices = Pattern(23 * kPacketDataSize, 5);
    unit.unit.replyHook = [](const LinkPacket& req, Bytes& reply) {
        // A good short reply that is not an Ack counts as a miss.
        if (req.type() == 0x20 && req.number() == 15) reply = Packet(1, MsgType::LinkSetup);
    };
    auto r = link->receiveVoices(dir.path);
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    // Packets 0 to 14 arrive, 15 requests, and number 15 is asked for three times, which makes 18.
    EXPECT_EQ(count(MsgType::DataPacket), 18);
    EXPECT_EQ(sink.last('s'), "Transfer failed at packet number 16");
    EXPECT_EQ(count(MsgType::EndLink), 0);
    // The first ten packets were written as a block. The five after them had not filled the next
    // one when the read failed, so they are not in the file.
    EXPECT_EQ(fs::file_size(dir.path / "voice.tmp"), 10u * kPacketDataSize);
    EXPECT_TRUE(chooser.saveSpecs.empty());
}

TEST_F(Link, VoiceTmpIsCreatedFreshNotThroughAPlantedLink) {
    // The name voice.tmp is already taken by a link to another file. Opening it for writing in the
    // ordinary way would follow the link and overwrite that file, whose four bytes must survive.
    fs::path victim = dir.path / "victim.txt";
    WriteFile(dir, "victim.txt", {'k', 'e', 'e', 'p'});
    fs::create_symlink(victim, dir.path / "voice.tmp");
    unit.unit.voices = Pattern(3 * kPacketDataSize, 8);
    chooser.answers.push_back(std::nullopt);  // and then no file chosen
    auto r = link->receiveVoices(dir.path);
    // The transfer went through, so it counts as done even though no file was chosen. The gathered
    // voices are dropped, and voice.tmp is gone.
    EXPECT_EQ(r.outcome, TransferOutcome::Done);
    EXPECT_EQ(ReadFile(victim), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path / "voice.tmp")));
}

TEST_F(Link, VoiceTmpThatCannotBeCreatedStopsTheRead) {
    prompter.expect("File Error", " CANNOT OPEN voice.tmp FILE ", Buttons::Ok, Icon::Exclamation);
    // The missing folders are not created. The file is opened before the port and the progress
    // dialog, so a failure here leaves no event and sends nothing.
    auto r = link->receiveVoices(dir.path / "no" / "such" / "folder");
    EXPECT_EQ(r.outcome, TransferOutcome::NotStarted);
    EXPECT_TRUE(unit.writes.empty());
    EXPECT_TRUE(sink.events.empty());
}

// ---- late replies

// A unit that answers after the silence limit: its late reply must never be taken for the next
// packet's. Every transfer either succeeds with the right bytes or fails with its own texts.
TEST_F(Link, LateRepliesAreNeverTakenForTheNextPacket) {
    // Which data packet the unit ignores and how many times; -1 ignores none. Together with the
    // delay this moves late replies across the following attempts.
    struct Drop {
        int packet, attempts;
    } drops[] = {{-1, 1}, {0, 1}, {1, 1}, {1, 2}, {2, 1}};
    int done = 0, failed = 0;
    // Delays from 1010 to 2600 ms in steps of 30 are 54 values, all over the silence limit of 1000
    // ms. With five transfers and five drops that makes 1350 runs, so a reply lands at many
    // different points of the waits, pauses and later requests.
    for (Xfer x : kAllTransfers)
        for (auto d : drops)
            for (int delay = 1010; delay <= 2600; delay += 30) {
                FakeClock clk;
                FakeUnit u{clk};
                u.replyDelayMs = delay;
                u.unit.options.dropPacket = d.packet;
                u.unit.options.dropAttempts = d.attempts;
                RecordingSink s;
                ScriptedPrompter p;
                ScriptedChooser ch;
                LinkSession l(u, clk, s, p, ch);
                l.setDevice("x");
                Outcome o = RunTransfer(x, u, l, s, ch, dir);
                SCOPED_TRACE(std::string(Name(x)) + ", delay " + std::to_string(delay) + " ms, drop " +
                             std::to_string(d.packet) + " x" + std::to_string(d.attempts));
                if (o.outcome == TransferOutcome::Done) {
                    ++done;
                    // The right number of packets is not enough: a late reply taken for the next
                    // packet would shift the data and still look complete, so the bytes are
                    // compared.
                    EXPECT_TRUE(o.rightBytes);
                } else {
                    ++failed;
                    EXPECT_EQ(o.outcome, TransferOutcome::Failed);
                    EXPECT_TRUE(IsFailureText(o.line)) << o.line;
                    // A failed run may have any of the known failure texts, but must not have
                    // announced success on the way.
                    EXPECT_FALSE(s.saw('a', "Success"));
                }
            }
    // Both kinds of ending occur in the sweep.
    EXPECT_GT(done, 0);
    EXPECT_GT(failed, 0);
}

// ---- a port that goes away

TEST_F(Link, APortThatGoesAwayEndsTheTransferAtOnceAndSaysSo) {
    const std::string gone = "The port x is gone: the device was unplugged or closed.";
    for (Xfer x : kAllTransfers) {
        SCOPED_TRACE(Name(x));
        FakeClock clk;
        FakeUnit u{clk};
        // Stays -1 if the hook never gets to unplug the port; the check after the run then stops
        // the test, which would otherwise prove nothing.
        int64_t unpluggedAt = -1;
        size_t writesBefore = 0;
        u.unit.replyHook = [&](const LinkPacket& req, Bytes& reply) {
            // Every one of the five transfers has a packet number 1: the database takes two
            // packets and the others have three.
            if (req.type() != 0x20 || req.number() != 1) return;
            u.unplug();
            reply.clear();
            unpluggedAt = clk.nowMs();
            // The request that is being answered is already among the writes, so an equal count at
            // the end means that nothing was sent after it.
            writesBefore = u.writes.size();
        };
        RecordingSink s;
        ScriptedPrompter p;
        ScriptedChooser ch;
        LinkSession l(u, clk, s, p, ch);
        l.setDevice("x");
        Outcome o = RunTransfer(x, u, l, s, ch, dir);
        ASSERT_GE(unpluggedAt, 0);
        EXPECT_EQ(o.outcome, TransferOutcome::Failed);
        EXPECT_EQ(o.line, gone);
        EXPECT_EQ(s.last('s'), gone);
        // No retries, no silence waited out, nothing sent after.
        EXPECT_FALSE(s.saw('s', "No response - retry 1"));
        // Less than one silence limit: the loss must be noticed by itself and not through a wait
        // that runs out.
        EXPECT_LT(clk.nowMs() - unpluggedAt, 1000);
        EXPECT_EQ(u.writes.size(), writesBefore);
        EXPECT_EQ(s.events.back().first, 'c');
        // The next transfer opens the port afresh, and finds it missing.
        p.expect("", "Error opening COM port\nthe device x does not exist.", Buttons::Ok, Icon::None);
        EXPECT_EQ(l.receiveDatabase().outcome, TransferOutcome::Failed);
        // The second entry is the attempt that found the device missing; the lost port was not
        // taken as still open.
        EXPECT_EQ(u.opens.size(), 2u);
    }
}

// ---- cancel

TEST_F(Link, ACancelAfterTheLastPacketStillReportsTheTransferDone) {
    for (Xfer x : kAllTransfers) {
        SCOPED_TRACE(Name(x));
        FakeClock clk;
        FakeUnit u{clk};
        RecordingSink s;
        ScriptedPrompter p;
        ScriptedChooser ch;
        LinkSession l(u, clk, s, p, ch);
        l.setDevice("x");
        // The request that completes the transfer: the last packet of a write or a database
        // read, the request a voice read gets its end Ack for.
        const uint16_t last = x == Xfer::WriteDb || x == Xfer::ReadDb ? 1 : x == Xfer::ReadVoices ? 3 : 2;
        // Guards against a wrong packet number above. If the request never came, the run would end
        // as done without a cancel having happened.
        bool cancelled = false;
        u.unit.replyHook = [&](const LinkPacket& req, Bytes&) {
            if (req.type() != 0x20 || req.number() != last) return;
            // The reply is left as it is, so the cancel arrives together with the answer that
            // completes the transfer. What the unit already has, or has handed over, must be
            // reported as such.
            l.requestCancel();
            cancelled = true;
        };
        Outcome o = RunTransfer(x, u, l, s, ch, dir);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(o.outcome, TransferOutcome::Done);
        EXPECT_TRUE(o.rightBytes);
        EXPECT_FALSE(s.saw('d', "Transfer cancelled."));
        EXPECT_EQ(u.written(MsgType::EndLink).size(), 1u);
    }
}

TEST_F(Link, CancelStopsAWriteButStillEndsTheLink) {
    // The cancel comes while packet 5 is being answered. Packets 0 to 5 make six, and no seventh
    // may be sent.
    unit.unit.replyHook = [&](const LinkPacket& req, Bytes&) {
        if (req.type() == 0x20 && req.number() == 5) link->requestCancel();
    };
    chooser.answers.push_back(WriteFile(dir, "voc.bin", Pattern(20 * kPacketDataSize, 1)).string());
    auto r = link->sendVocabulary("");
    EXPECT_EQ(r.outcome, TransferOutcome::Cancelled);
    EXPECT_FALSE(r.beep);
    EXPECT_EQ(count(MsgType::DataPacket), 6);
    // The unit was in the middle of a write, so it is still told that the link ends.
    EXPECT_EQ(sentTypes().back(), 0x83);
    EXPECT_EQ(sink.last('d'), "Transfer cancelled.");
}

TEST_F(Link, CancelStopsAReadWithoutAResult) {
    unit.unit.voices = Pattern(30 * kPacketDataSize, 5);
    unit.unit.replyHook = [&](const LinkPacket& req, Bytes&) {
        if (req.type() == 0x20 && req.number() == 12) link->requestCancel();
    };
    auto r = link->receiveVoices(dir.path);
    EXPECT_EQ(r.outcome, TransferOutcome::Cancelled);
    // A cancelled read does not send the end of the link, unlike a cancelled write, and asks for
    // no file name.
    EXPECT_EQ(count(MsgType::EndLink), 0);
    EXPECT_TRUE(chooser.saveSpecs.empty());
    // The next transfer starts clean.
    unit.unit.replyHook = nullptr;
    // The cancel request must be used up by the transfer it ended; if it stayed set, this read
    // would be cancelled too.
    EXPECT_EQ(link->receiveDatabase().outcome, TransferOutcome::Done);
}

// ---- the dialog's questions

TEST(CheckWarnings, AsksAndStopsAsTheUserAnswers) {
    using mt6::test::ExpectedPrompt;
    // Each of these helpers builds one expected question with the answer the user gives, so a case
    // below reads as the course of the conversation.
    auto access = [](Answer a) {
        return ExpectedPrompt{
            "Warning",
            "The Access Code has not been entered in the General section.\nRemote programming "
            "will not be available without an Access Code.\nDo you want to change this?",
            Buttons::YesNo, Icon::Exclamation, a};
    };
    auto summary = [](Answer a) {
        return ExpectedPrompt{"Question", "Do you want to check the Summary for warnings before programming?",
                              Buttons::YesNo, Icon::Question, a};
    };
    auto cont = [](Answer a) {
        return ExpectedPrompt{"Question", "Do you want to continue with programming?", Buttons::YesNo,
                              Icon::Question, a};
    };
    const auto Y = Answer::Yes, N = Answer::No, C = Answer::Cancel;
    // The access question is asked when the code is empty and the level is not 0. Yes opens the
    // General editor and leads to the follow-up, after which the Summary question still comes. In
    // "change then go on" the answers Yes, Yes, No open the editor once and give Go. No to a
    // follow-up gives Stop; a closed box gives BackOut.
    struct Case {
        const char* name;
        bool emptyCode;
        uint8_t level;
        std::vector<ExpectedPrompt> script;
        WriteCheck result;
        int generalOpened, summaryOpened;
    } cases[] = {
        {"code set", false, 1, {summary(N)}, WriteCheck::Go, 0, 0},
        {"level 0", true, 0, {summary(N)}, WriteCheck::Go, 0, 0},
        {"no change", true, 2, {access(N), summary(N)}, WriteCheck::Go, 0, 0},
        {"change then go on", true, 2, {access(Y), cont(Y), summary(N)}, WriteCheck::Go, 1, 0},
        {"change then stop", true, 1, {access(Y), cont(N)}, WriteCheck::Stop, 1, 0},
        {"summary then go on", false, 0, {summary(Y), cont(Y)}, WriteCheck::Go, 0, 1},
        {"summary then stop", false, 0, {summary(Y), cont(N)}, WriteCheck::Stop, 0, 1},
        // A box closed by Escape or its close box backs out, at every question.
        {"access question closed", true, 1, {access(C)}, WriteCheck::BackOut, 0, 0},
        {"follow-up after the general editor closed",
         true,
         1,
         {access(Y), cont(C)},
         WriteCheck::BackOut,
         1,
         0},
        {"summary question closed", false, 0, {summary(C)}, WriteCheck::BackOut, 0, 0},
        {"follow-up after the summary closed", false, 0, {summary(Y), cont(C)}, WriteCheck::BackOut, 0, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        // Four bytes are copied so that the zero ending the string is included.
        if (!c.emptyCode) std::memcpy(s.db.gen.accessCode, "123", 4);
        s.db.gen.securityLevel = c.level;
        ScriptedPrompter p;
        for (auto& e : c.script) p.expect(e);
        int general = 0, summ = 0;
        // The two callbacks stand for the windows and merely count, so a window opened too often,
        // or without a Yes, is noticed.
        EXPECT_EQ(CheckWarnings(
                      s, p, [&] { ++general; }, [&] { ++summ; }),
                  c.result);
        EXPECT_EQ(general, c.generalOpened);
        EXPECT_EQ(summ, c.summaryOpened);
    }
    // Without the windows the questions are the same.
    Session s;
    s.db.gen.securityLevel = 1;
    // With empty callbacks a Yes has no window to open, yet both follow-up questions are asked,
    // and the No to the last one stops the write.
    ScriptedPrompter p{access(Y), cont(Y), summary(Y), cont(N)};
    EXPECT_EQ(CheckWarnings(s, p, {}, {}), WriteCheck::Stop);
}

TEST(ConfirmVocabularyWrite, NeedsTwoYesAndDefaultsToNo) {
    auto first = [](Answer a) {
        return mt6::test::ExpectedPrompt{"WARNING",
                                         " Writing the vocabulary will destroy all of the stored voices in "
                                         "the Mt6!    Do you want to proceed?",
                                         Buttons::YesNoDefaultNo, Icon::Stop, a};
    };
    auto second = [](Answer a) {
        return mt6::test::ExpectedPrompt{"WARNING", "          ARE YOU SURE?          ",
                                         Buttons::YesNoDefaultNo, Icon::Stop, a};
    };
    // Both questions need a Yes. No to the first one ends it, so the script holds no second
    // question then, and closing a box counts the same as No.
    struct Case {
        std::vector<mt6::test::ExpectedPrompt> script;
        bool go;
    } cases[] = {
        {{first(Answer::Yes), second(Answer::Yes)}, true},
        {{first(Answer::Yes), second(Answer::No)}, false},
        {{first(Answer::Yes), second(Answer::Cancel)}, false},
        {{first(Answer::No)}, false},
        {{first(Answer::Cancel)}, false},
    };
    for (auto& c : cases) {
        ScriptedPrompter p;
        for (auto& e : c.script) p.expect(e);
        EXPECT_EQ(ConfirmVocabularyWrite(p), c.go);
    }
}

TEST(PortSelection, StoresTheIndexAndMapsItToADevice) {
    mt6::test::TempDir d{"link_test"};
    Session s;
    s.programDir = d.path.string();
    // The index counts from 0, so this is COM 3.
    s.settings.comPorts[2] = "/dev/pts/77";
    ScriptedPrompter p;
    StorePortSelection(s, 2, p);
    EXPECT_EQ(s.cfg.comPort, 2);
    EXPECT_EQ(SelectedDevice(s), "/dev/pts/77");
    // The choice is saved at once: the settings file has 16 bytes and the port index is the first
    // of them.
    Bytes cfg = ReadFile(d.path / "Mt6.cfg");
    ASSERT_EQ(cfg.size(), 16u);
    EXPECT_EQ(cfg[0], 2);
    EXPECT_EQ(PortLabels().front(), "COM 1");
    EXPECT_EQ(PortLabels().back(), "COM 8");
    // Eight ports allow the indexes 0 to 7. Anything beyond falls back to the first port instead
    // of reading past the array.
    s.cfg.comPort = 9;  // out of range in an old settings file
    EXPECT_EQ(SelectedDevice(s), s.settings.comPorts[0]);
}

// ---- detect, backup, verify

TEST_F(Link, DetectAsksTheVersionAsTheBringUpDoesAndEndsTheLink) {
    // The silent unit is asked three times and gets no end of the link, since there was none. A
    // port that cannot be opened gives its message and no query.
    struct Case {
        const char* name;
        bool silent, failOpen;
        std::optional<std::string> found;
        int queries, endLinks;
    } cases[] = {
        {"answering", false, false, "MT6CELL 2.50", 1, 1},
        {"silent", true, false, std::nullopt, 3, 0},
        {"cannot open", false, true, std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        FakeClock clk;
        FakeUnit u{clk};
        u.unit.options.silent = c.silent;
        u.failOpen = c.failOpen;
        // Runs on the packet layer alone, without a session, so detecting has to do its own
        // waiting, ending and closing.
        PacketLink pl(u, clk, sink, prompter);
        const int64_t t0 = clk.nowMs();
        pl.setDevice("/dev/ttyFAKE");
        if (c.failOpen)
            prompter.expect("", "Error opening COM port\nno permission to open /dev/ttyFAKE.", Buttons::Ok,
                            Icon::None);
        EXPECT_EQ(DetectUnit(pl), c.found) << c.name;
        EXPECT_EQ(int(u.written(MsgType::VersionQuery).size()), c.queries) << c.name;
        EXPECT_EQ(int(u.written(MsgType::EndLink).size()), c.endLinks) << c.name;
        // The port must be closed in all three cases, or the device would stay in use after the
        // search.
        EXPECT_FALSE(u.isOpen()) << c.name;
        if (!c.failOpen) {
            // The wait after opening, then per query its silence and the pauses between.
            const int64_t expect = c.silent ? 2000 + 3 * 1000 + 2 * 200 : 2000 + 1000;
            // An answering unit takes 3000 ms and a silent one 5400: 2000 for the opening, three
            // silences of 1000 and two pauses of 200. The upper limit leaves 100 ms for small
            // waits in between.
            EXPECT_GE(clk.nowMs() - t0, expect) << c.name;
            EXPECT_LT(clk.nowMs() - t0, expect + 100) << c.name;
        }
    }
}

TEST(LinkUnitCheck, CandidatesAreEachDeviceOnceWithItsComName) {
    mt6::test::TempDir d{"link_candidates"};
    // Plain empty files stand for the devices, as finding candidates looks at paths and does not
    // open a port.
    std::ofstream(d / "ttyA");
    std::ofstream(d / "ttyB");
    // A second name for ttyA. COM 2 uses it, so the two have to be recognised as one device and
    // listed once.
    fs::create_symlink(d / "ttyA", d / "serial-by-id");
    std::array<std::string, 8> com;
    for (int i = 0; i < 8; ++i) com[size_t(i)] = (d / ("absent" + std::to_string(i))).string();
    com[1] = (d / "serial-by-id").string();  // COM 2, the same device as ttyA
    com[4] = (d / "ttyB").string();          // COM 5, not listed by the system
    // ttyA and ttyC are given as found by the system, and they come first. ttyC does not exist as
    // a file, but a listed device is kept without such a check; a COM port that is absent is left
    // out.
    auto c = DetectCandidates({(d / "ttyA").string(), (d / "ttyC").string()}, com);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].device, (d / "ttyA").string());
    EXPECT_EQ(c[0].comName, "COM 2");
    EXPECT_EQ(c[1].comName, "");
    EXPECT_EQ(c[2].device, (d / "ttyB").string());
    EXPECT_EQ(c[2].comName, "COM 5");
    // Every COM n when the missing ones are asked for too.
    EXPECT_EQ(DetectCandidates({}, com, false).size(), 8u);
}

TEST(LinkUnitCheck, BackupsAreNamedByTimeAndNeverOverwritten) {
    mt6::test::TempDir d{"link_backup"};
    // A std::tm counts years from 1900 and months from 0, so month 2 is March and appears as 03 in
    // the name.
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    EXPECT_EQ(BackupFileName(t), "unit-20240305-070809.dat");
    // Without a folder of the user's own, backups go into "backups" beside the database file.
    EXPECT_EQ(BackupFolder("", d / "Mt6.dat"), d / "backups");
    EXPECT_EQ(BackupFolder("/srv/keep", d / "Mt6.dat"), fs::path("/srv/keep"));

    Database a{}, b{};
    a.bytes()[0] = 1;
    b.bytes()[0] = 2;
    std::string why;
    const fs::path first = KeepBackup(d / "backups", t, a, why);
    // Same folder and same second as the first. The name is taken, so "-2" is added and the first
    // backup keeps its content.
    const fs::path second = KeepBackup(d / "backups", t, b, why);
    EXPECT_EQ(first, d / "backups" / "unit-20240305-070809.dat") << why;
    EXPECT_EQ(second, d / "backups" / "unit-20240305-070809-2.dat") << why;
    // A backup holds the image in memory order, not in the swapped order of the wire.
    EXPECT_EQ(ReadFile(first), Bytes(a.bytes(), a.bytes() + dbasesize));
    EXPECT_EQ(ReadFile(second), Bytes(b.bytes(), b.bytes() + dbasesize));
    // A folder that cannot be made says why and writes nothing.
    EXPECT_TRUE(KeepBackup(first / "sub", t, a, why).empty());
    EXPECT_FALSE(why.empty());
}

TEST(LinkUnitCheck, DifferencesCompareWithTheImageAsSent) {
    Database db{};
    // The image as the unit gets it, with the transfer code filled in. Comparing the unit with the
    // unprepared database would report that code as a difference after every write.
    const Database sent = SentImage(db, false, '7');
    EXPECT_FALSE(UnitDifferences(db, sent).empty());  // the transfer code differs
    EXPECT_TRUE(UnitDifferences(sent, sent).empty());
    Database held = sent;
    // One bit in the very last byte falls into the last hardware slot. It must give a single line
    // named after that slot, which also shows that the comparison runs to the end.
    held.bytes()[dbasesize - 1] ^= 1;
    const auto lines = UnitDifferences(sent, held);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("hardware[O8]", 0), 0u) << lines[0];
}

TEST_F(Link, GuardedWriteKeepsTheUnitsDatabaseFirstAndChecksAfter) {
    Database old{}, next{};
    // One byte tells the old database from the new one, and the unit is told below to lose exactly
    // this byte, so the write succeeds and the check afterwards has one thing to find.
    old.bytes()[100] = 0x11;
    next.bytes()[100] = 0x22;
    auto wire = WireImage(old);
    std::copy(wire.begin(), wire.end(), unit.unit.database.begin());
    unit.unit.options.forgetByte = 100;
    WriteGuards g;
    g.backup = true;
    g.verify = true;
    g.backupFolder = dir / "backups";
    // The time is handed in and not read from a clock, which makes the file name predictable: year
    // 124 is 2024, and month 0 with day 1 is the first of January.
    g.now.tm_year = 124;
    g.now.tm_mday = 1;
    const TransferResult r = GuardedWrite(*link, next, '5', g);
    EXPECT_EQ(r.outcome, TransferOutcome::Done);
    EXPECT_EQ(r.backupFile, (dir / "backups" / "unit-20240101-000000.dat").string());
    // The backup has to hold the old content, which proves that it was read before the write.
    EXPECT_EQ(ReadFile(r.backupFile), Bytes(old.bytes(), old.bytes() + dbasesize));
    ASSERT_TRUE(r.unitDifferences);
    ASSERT_EQ(r.unitDifferences->size(), 1u);
    EXPECT_EQ(r.unitDifferences->front().rfind("dir[A]", 0), 0u) << r.unitDifferences->front();
    // The transfer itself is done, so the outcome says so; the loss is told by the list of
    // differences and on the dialog line.
    EXPECT_NE(sink.last('d').find(kUnitDidNotKeep), std::string::npos) << sink.last('d');
    // Read, write, read: one line, each transfer as it always is.
    EXPECT_EQ(count(MsgType::ReadDatabase), 2);
    EXPECT_EQ(count(MsgType::WriteDatabase), 1);
    // The images read for the backup and the check are not passed on. A database in the result
    // would make ApplyTransferResult replace the one in the session.
    EXPECT_FALSE(r.database);
}

TEST_F(Link, AFailedBackupAsksAndNoWritesNothing) {
    unit.unit.options.dropPacket = 0;
    // Far more than the attempts of all three rounds together, so the first packet stays
    // unanswered throughout and no backup can be read.
    unit.unit.options.dropAttempts = 100;
    WriteGuards g;
    g.backup = true;
    g.backupFolder = dir / "backups";
    for (Answer a : {Answer::No, Answer::Cancel, Answer::Yes}) {
        prompter.expect("Warning", kBackupFailed, Buttons::YesNoDefaultNo, Icon::Exclamation, a);
        // The unit is shared by the three rounds, so each one looks at the difference and not at
        // the total.
        const int before = count(MsgType::WriteDatabase);
        const TransferResult r = GuardedWrite(*link, Database{}, '5', g);
        // Yes goes on to the write without a backup. No and a closed box both keep the write
        // command from being sent.
        EXPECT_EQ(count(MsgType::WriteDatabase) - before, a == Answer::Yes ? 1 : 0);
        EXPECT_TRUE(r.backupFile.empty());
        if (a != Answer::Yes) {
            EXPECT_EQ(sink.last('d'), kNothingWritten);
        }
    }
    // The folder is not created until there is an image to keep, so failed reads leave no empty
    // folder behind.
    EXPECT_FALSE(fs::exists(dir / "backups"));
}
