// The five transfers through mt6ctl over a real pseudo-terminal against mt6sim. These run in
// real time (each opens a port, so each waits the two seconds after opening).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "database/records.h"
#include "link/wire_image.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

using mt6::test::ReadFile;
using mt6::test::WriteFile;

// Without the i >> 9 term the bytes would repeat every 256, making all 4096-byte blocks alike and
// hiding a swapped or repeated packet. With it each 512-byte step adds one: for seed 1, byte 0 is
// 17 and byte 512 is 18. The seed keeps the data of different tests apart.
Bytes Pattern(size_t n, unsigned seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * 31 + seed * 17 + (i >> 9)) & 0xFF);
    return b;
}

// mt6sim unit in the background, in the test's folder; it ends by itself once idle.
struct Unit : mt6::test::Simulator {
    Unit(std::vector<std::string> options, const fs::path& cwd)
        : Simulator("unit", WithIdleExit(std::move(options)), cwd) {}
    static std::vector<std::string> WithIdleExit(std::vector<std::string> o) {
        o.insert(o.begin(), {"--idle-exit", "30"});
        return o;
    }
    // The simulator ends by itself (status 0) soon after the programmer closed the port
    // following EndLink, long before its idle time is up.
    bool endsWithin(int ms) {
        // The clock starts at this call, so it belongs right after RunCtl has returned. The limit
        // is only compared after the wait and does not cut it short: a simulator that fails to
        // notice EndLink holds the test until its idle exit.
        auto t0 = std::chrono::steady_clock::now();
        int code = process.wait();
        return code == 0 && std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(ms);
    }
};

mt6::test::RunResult RunCtl(const std::vector<std::string>& args, const fs::path& cwd) {
    std::vector<std::string> argv = {MT6CTL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return mt6::test::Run(argv, cwd);
}

class LinkE2e : public ::testing::Test {
protected:
    mt6::test::TempDir tmp{"link_e2e"};
    // A reference into tmp, so tmp has to stay declared before it. GoogleTest builds a new fixture
    // for each test, so no files are shared between tests.
    const fs::path& dir = tmp.path;
    int count(const std::string& log, const std::string& what) {
        int n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    }
    // Reads the file anew on each call, so a test can poll it while the simulator is still
    // writing. It stays empty unless the test passed --log with sim.log.
    std::string log() {
        Bytes b = ReadFile(dir / "sim.log");
        return std::string(b.begin(), b.end());
    }
};

}  // namespace

TEST_F(LinkE2e, WriteDatabase) {
    Bytes dat = Pattern(mt6::dbasesize, 1);
    WriteFile(dir / "in.dat", dat);
    Unit sim({"--db", (dir / "unit.dat").string(), "--drop", "1"}, dir);
    ASSERT_FALSE(sim.device.empty());
    // -v: the dialog's lines on stderr, which is no terminal here.
    auto r = RunCtl({"write-db", "in.dat", "--port", sim.device, "-v"}, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Database transferred to the Mt6"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No response - retry 1"), std::string::npos) << r.err;
    EXPECT_TRUE(sim.endsWithin(3000));
    mt6::Database expect;
    std::memcpy(expect.bytes(), dat.data(), dat.size());
    mt6::PrepareDatabase(expect, false, '5');
    Bytes stored = ReadFile(dir / "unit.dat");
    ASSERT_EQ(stored.size(), mt6::dbasesize);
    EXPECT_EQ(std::memcmp(stored.data(), expect.bytes(), mt6::dbasesize), 0);
}

TEST_F(LinkE2e, ReadDatabaseThroughAComPortNameAndBrokenReplies) {
    Bytes dat = Pattern(mt6::dbasesize, 2);
    WriteFile(dir / "unit.dat", dat);
    Unit sim({"--db", (dir / "unit.dat").string(), "--noise", "--bad-crc-once", "--log",
              (dir / "sim.log").string()},
             dir);
    ASSERT_FALSE(sim.device.empty());
    // Maps the COM name to the pseudo-terminal, whose name is only known once the simulator runs.
    // The command then asks for "COM 3" with a space, which must find the COM3 entry.
    std::ofstream(dir / "mt6.ini") << "[Ports]\nCOM3=" << sim.device << "\n";
    auto r = RunCtl({"read-db", "out.dat", "--port", "COM 3"}, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    // Reading applies no preparation, so the file must equal the unit's bytes exactly, despite the
    // noise and the broken reply.
    EXPECT_EQ(ReadFile(dir / "out.dat"), dat);
    EXPECT_TRUE(sim.endsWithin(3000));
    // Packet 0 was asked for twice: its first reply had a broken CRC.
    EXPECT_EQ(count(log(), "\"from\":\"pc\",\"type\":\"0x20\",\"number\":0"), 2);
}

// The unit's end of the line closes mid-read, as an adapter pulled out: the read ends at once
// and says so, and the old file stays.
TEST_F(LinkE2e, AReadWhosePortGoesAwayKeepsTheOldFile) {
    WriteFile(dir / "out.dat", {'o', 'l', 'd'});
    {
        // The delay on each reply keeps the transfer going long enough for the polling below to
        // catch it between packets.
        Unit sim({"--log", (dir / "sim.log").string(), "--reply-delay", "300"}, dir);
        ASSERT_FALSE(sim.device.empty());
        mt6::test::RunResult r;
        std::chrono::steady_clock::time_point gone;
        // RunCtl blocks, so it needs its own thread while this one watches the log. Keep ASSERT
        // macros out of the stretch up to join(): their early return would destroy a joinable
        // thread and end the whole program. r is read only after join(), so it needs no lock.
        std::thread ctl([&] { r = RunCtl({"read-db", "out.dat", "--port", sim.device}, dir); });
        // The unit goes away once the second packet has been asked for.
        for (int t = 0; t < 10000 && count(log(), "\"type\":\"0x20\",\"number\":1") == 0; t += 10)
            ::usleep(10000);
        // Reached when the packet request shows up in the log or after about ten seconds of
        // polling, so the test cannot hang here.
        sim.process.stop();
        gone = std::chrono::steady_clock::now();
        ctl.join();
        EXPECT_LT(std::chrono::steady_clock::now() - gone, std::chrono::milliseconds(2500));
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(
            r.err.find("mt6ctl: The port " + sim.device + " is gone: the device was unplugged or closed."),
            std::string::npos)
            << r.err;
        // A lost port must not be handled as a silent unit, which would go through the retries
        // first.
        EXPECT_EQ(r.err.find("No response"), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadFile(dir / "out.dat"), (Bytes{'o', 'l', 'd'}));
    // A port that never existed has its own message, distinct from one lost during a transfer.
    const std::string missing = (dir / "no-such-port").string();
    auto bad = RunCtl({"read-db", "out.dat", "--port", missing}, dir);
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("Error opening COM port: the device " + missing + " does not exist."),
              std::string::npos)
        << bad.err;
}

TEST_F(LinkE2e, WriteVocabulary) {
    Bytes voc = Pattern(3 * 4096, 3);
    WriteFile(dir / "voc.bin", voc);
    Unit sim({"--log", (dir / "sim.log").string()}, dir);
    auto r = RunCtl({"write-vocab", "voc.bin", "--port", sim.device, "--verbose"}, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Vocab succesfully transferred to the Mt6"), std::string::npos) << r.err;
    EXPECT_TRUE(sim.endsWithin(3000));
    std::string l = log();
    EXPECT_EQ(count(l, "\"from\":\"pc\",\"type\":\"0x02\""), 1);
    EXPECT_EQ(count(l, "\"type\":\"0x20\",\"number\":2,\"length\":4103"), 1);
    auto bad = RunCtl({"write-vocab", "in.dat", "--port", sim.device}, dir);
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("CANNOT OPEN VOCABULARY FILE"), std::string::npos) << bad.err;
}

TEST_F(LinkE2e, WriteVoices) {
    Bytes voices = Pattern(2 * 4096, 4);
    WriteFile(dir / "in.msg", voices);
    Unit sim({"--voices", (dir / "unit.msg").string()}, dir);
    auto r = RunCtl({"write-voices", "in.msg", "--port", sim.device, "-v"}, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("1 seconds remaining."), std::string::npos) << r.err;
    EXPECT_TRUE(sim.endsWithin(3000));
    EXPECT_EQ(ReadFile(dir / "unit.msg"), voices);
}

TEST_F(LinkE2e, ReadVoices) {
    Bytes voices = Pattern(23 * 4096, 5);
    WriteFile(dir / "unit.msg", voices);
    Unit sim({"--voices", (dir / "unit.msg").string()}, dir);
    auto r = RunCtl({"read-voices", "out.msg", "--port", sim.device}, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "out.msg"), voices);
    // The temporary file must not be left behind once the transfer has succeeded.
    EXPECT_FALSE(fs::exists(dir / "voice.tmp"));
    EXPECT_TRUE(sim.endsWithin(3000));
}

// What mt6ctl can know before it opens the line is refused before: a number the dial string
// cannot take, an output it could not write after the read, an input too big to be a data
// file. The port does not exist, so a check made after opening it would say that instead.
TEST_F(LinkE2e, RefusalsComeBeforeTheLineOpens) {
    WriteFile(dir / "pc.dat", Pattern(mt6::dbasesize, 3));
    WriteFile(dir / "big.dat", Pattern(mt6::dbasesize * 3, 3));
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    const char* kRule = "use digits, letters, * # and the comma, with blanks, - ( ) . or / between them.";
    struct Case {
        std::vector<std::string> args;  // before --port
        std::string said;
    } cases[] = {
        {{"write-db", "pc.dat", "--modem", std::string(30, '5')},
         "mt6ctl: --modem " + std::string(30, '5') + ": The phone number is longer than 29 characters."},
        {{"write-db", "pc.dat", "--modem", "555;ATH"},
         "mt6ctl: --modem 555;ATH: The phone number cannot hold \";\": " + std::string(kRule)},
        {{"read-voices", "out.msg", "--modem", "5\r5"},
         "mt6ctl: --modem 5\r5: The phone number cannot hold character code 13: " + std::string(kRule)},
        {{"write-db", "pc.dat", "--modem", "  "}, "mt6ctl: --modem   : Enter the phone number to dial."},
        {{"write-db", "pc.dat", "--modem", "(-)"},
         "mt6ctl: --modem (-): The phone number has no digits to dial."},
        {{"read-db", "missing/out.dat"},
         "mt6ctl: missing/out.dat: cannot write (cannot create a file in missing: No such file or "
         "directory)"},
        {{"read-db", "folder", "--modem", "5552255"}, "mt6ctl: folder: cannot write (is a folder)"},
        {{"read-db", "fifo"}, "mt6ctl: fifo: cannot write (is not a regular file)"},
        {{"read-voices", "pc.dat/out.msg", "--modem", "5552255"},
         "mt6ctl: pc.dat/out.msg: cannot write (cannot create a file in pc.dat: Not a directory)"},
        {{"write-db", "big.dat", "--modem", "5552255"},
         "mt6ctl: big.dat is not a data file: it is larger than 4704 bytes, the size of a data file"},
    };
    for (auto& c : cases) {
        auto args = c.args;
        args.insert(args.end(), {"--port", (dir / "no-such-port").string()});
        auto r = RunCtl(args, dir);
        EXPECT_EQ(r.code, 1) << c.said;
        EXPECT_EQ(r.err, c.said + "\n");
    }
    // A number the dial string takes gets as far as the port.
    auto r = RunCtl(
        {"read-db", "out.dat", "--port", (dir / "no-such-port").string(), "--modem", "(613) 555-CALL"}, dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Error opening line"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out.dat"));
}
