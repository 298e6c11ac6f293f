// The five transfers through "mt6ctl ... --modem NUMBER" over a call placed on mt6sim modem, a
// Hayes modem on a pseudo-terminal. Real time: each call waits two seconds before every
// transfer and ends with EndModemLink five times and the hang-up's guard times, so the five
// run side by side, each with its own modem and folder.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "database/records.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

using mt6::test::ReadFile;
using mt6::test::WriteFile;

std::vector<std::string> Lines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The time of the last log line holding `what`; -1 when none does. `number`, when given,
// gets the number that follows `what` in that line.
double LastTime(const std::vector<std::string>& log, const std::string& what, double* number = nullptr) {
    double t = -1;
    for (auto& l : log) {
        const size_t at = l.find(what);
        if (at == std::string::npos || l.rfind("{\"t_ms\":", 0) != 0) continue;
        t = std::stod(l.substr(8));
        if (number) *number = std::stod(l.substr(at + what.size()));
    }
    return t;
}

// Multiplying by 29 alone repeats every 256 bytes, so i >> 10 shifts the pattern by one per
// kilobyte and a block stored 1024 bytes off is noticed. With seed 1, byte 0 is 13 and byte 1024
// is 14.
Bytes Pattern(size_t n, unsigned seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * 29 + seed * 13 + (i >> 10)) & 0xFF);
    return b;
}

struct Modem : mt6::test::Simulator {
    Modem(std::vector<std::string> options, const fs::path& cwd)
        : Simulator("modem", WithDefaults(std::move(options)), cwd) {}
    // Static because it runs before the Simulator base exists. The defaults go in front, so a
    // test's own options follow them on the command line.
    static std::vector<std::string> WithDefaults(std::vector<std::string> o) {
        o.insert(o.begin(), {"--idle-exit", "60", "--result-delay", "300"});
        return o;
    }
};

// The command runs with cwd as its folder, which is why the jobs can name their files without a
// path.
mt6::test::RunResult RunCtl(const std::vector<std::string>& args, const fs::path& cwd) {
    std::vector<std::string> argv = {MT6CTL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return mt6::test::Run(argv, cwd);
}

// One transfer and its outcome. Its thread alone writes result, and the test reads it only after
// the join, so no lock is needed.
struct Job {
    std::string name;
    std::vector<std::string> simOptions;
    std::vector<std::string> verb;  // without --port and --modem
    fs::path dir;
    mt6::test::RunResult result;
};

}  // namespace

TEST(ModemE2e, EachTransferRunsOverACallAndHangsUp) {
    mt6::test::TempDir tmp{"link_modem_e2e"};
    auto folder = [&](const std::string& n) {
        fs::create_directories(tmp.path / n);
        return tmp.path / n;
    };
    const Bytes db = Pattern(mt6::dbasesize, 1), vocab = Pattern(2 * 4096, 2), voices = Pattern(3 * 4096, 3);
    std::vector<Job> jobs = {
        {"write-db", {"--db", "unit.dat"}, {"write-db", "pc.dat"}, folder("write-db"), {}},
        {"read-db", {"--db", "unit.dat"}, {"read-db", "out.dat"}, folder("read-db"), {}},
        {"write-vocab", {}, {"write-vocab", "v.bin"}, folder("write-vocab"), {}},
        {"write-voices", {"--voices", "unit.msg"}, {"write-voices", "pc.msg"}, folder("write-voices"), {}},
        {"read-voices", {"--voices", "unit.msg"}, {"read-voices", "out.msg"}, folder("read-voices"), {}},
    };
    WriteFile(jobs[0].dir / "pc.dat", db);
    WriteFile(jobs[1].dir / "unit.dat", db);
    WriteFile(jobs[2].dir / "v.bin", vocab);
    WriteFile(jobs[3].dir / "pc.msg", voices);
    WriteFile(jobs[4].dir / "unit.msg", voices);

    std::vector<std::thread> threads;
    for (auto& j : jobs)
        threads.emplace_back([&j] {
            auto options = j.simOptions;
            options.insert(options.end(), {"--log", "modem.log"});
            Modem modem(options, j.dir);
            ASSERT_FALSE(modem.device.empty()) << j.name;
            auto args = j.verb;
            // -v: the call's progress on stderr, which is no terminal here.
            args.insert(args.end(), {"--port", modem.device, "--modem", "555-CALL", "-v"});
            j.result = RunCtl(args, j.dir);
            // The modem's simulator ends once the programmer hung up and closed the port.
            EXPECT_EQ(modem.process.wait(), 0) << j.name;
        });
    for (auto& t : threads) t.join();

    for (auto& j : jobs) {
        EXPECT_EQ(j.result.code, 0) << j.name << "\n" << j.result.err;
        EXPECT_NE(j.result.err.find("dialling 5552255"), std::string::npos) << j.name;
        EXPECT_NE(j.result.err.find("Call Connected"), std::string::npos) << j.name;
        EXPECT_NE(j.result.err.find("Terminating modem link."), std::string::npos) << j.name;
        // The modem at its default guard time (1 s) saw more than that of silence before and
        // after "+++", took the escape and ATH, and ATH ended the call soon after the last
        // EndModemLink, long before a hang-up by DTR alone would have.
        const auto log = Lines(j.dir / "modem.log");
        double quietBefore = 0;
        const double lastEnd = LastTime(log, "\"type\":\"0x85\""),
                     plus = LastTime(log, "+++ after ", &quietBefore),
                     escaped = LastTime(log, "escape recognised"), ended = LastTime(log, "call ended: ATH");
        EXPECT_GT(lastEnd, 0) << j.name;
        EXPECT_GT(plus, lastEnd) << j.name;
        EXPECT_GE(quietBefore, 1100) << j.name;
        EXPECT_GT(escaped, plus) << j.name;
        EXPECT_GE(ended - plus, 1100) << j.name;
        EXPECT_LT(ended - lastEnd, 4000) << j.name;
        EXPECT_GT(LastTime(log, "ATH -> OK"), 0) << j.name;
        EXPECT_LT(LastTime(log, "DTR dropped"), 0) << j.name;
    }
    // The database as the unit stores it is the file's, but for the bytes a write prepares.
    const Bytes stored = ReadFile(jobs[0].dir / "unit.dat");
    ASSERT_EQ(stored.size(), mt6::dbasesize);
    EXPECT_TRUE(std::equal(db.begin(), db.begin() + 1536, stored.begin()));
    EXPECT_EQ(ReadFile(jobs[1].dir / "out.dat"), db);
    EXPECT_NE(jobs[2].result.err.find("Vocab succesfully transferred to the Mt6"), std::string::npos);
    EXPECT_EQ(ReadFile(jobs[3].dir / "unit.msg"), voices);
    EXPECT_EQ(ReadFile(jobs[4].dir / "out.msg"), voices);
}

TEST(ModemE2e, BusyNoAnswerNoDialtoneADroppedCallAndABadInitFail) {
    mt6::test::TempDir tmp{"link_modem_calls_e2e"};
    fs::create_directories(tmp.path);
    const Bytes db = Pattern(mt6::dbasesize, 4);
    struct Case {
        std::vector<std::string> options;
        std::string said;
        std::string ini = "";
        int code = 1;
        mt6::test::RunResult result = {};
        double seconds = 0;
    } cases[] = {
        {{"--busy"}, "mt6ctl: Called Line is BUSY"},
        {{"--no-answer"}, "mt6ctl: Error Placing Call."},
        {{"--no-dialtone"}, "mt6ctl: Error Placing Call."},
        {{"--drop-after", "2000"}, "mt6ctl: Line Connection has been lost."},
        // In the middle of the unit's Ack of the first data packet.
        {{"--drop-after-unit", "33"}, "mt6ctl: Line Connection has been lost."},
        {{}, "mt6ctl: Error initializing: The modem refused ATBOGUS.", "[Modem]\nInit=ATBOGUS\n"},
        // Not a command at all: said, and the call goes ahead with the driver's own init (to
        // a busy line).
        {{"--busy"},
         "mt6ctl: mt6.ini: [Modem] Init is not a modem command (it must start with AT); the default (none) "
         "is "
         "used.\nCall setup in progress",
         "[Modem]\nInit=&C1&D2\n"},
    };
    std::vector<std::thread> threads;
    int n = 0;
    for (auto& c : cases) {
        const fs::path dir = tmp.path / std::to_string(n++);
        fs::create_directories(dir);
        WriteFile(dir / "pc.dat", db);
        if (!c.ini.empty()) std::ofstream(dir / "mt6.ini") << c.ini;
        threads.emplace_back([&c, dir] {
            Modem modem(c.options, dir);
            ASSERT_FALSE(modem.device.empty());
            const auto t0 = std::chrono::steady_clock::now();
            // -v: the call's progress on stderr, which is no terminal here.
            c.result =
                RunCtl({"write-db", "pc.dat", "--port", modem.device, "--modem", "5552255", "-v"}, dir);
            c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        });
    }
    for (auto& t : threads) t.join();
    for (auto& c : cases) {
        EXPECT_EQ(c.result.code, c.code) << c.said << "\n" << c.result.err;
        EXPECT_NE(c.result.err.find(c.said), std::string::npos) << c.said << "\n" << c.result.err;
    }
    // The dropped calls had got as far as the transfer, and a drop in a reply ended it at once
    // rather than after three attempts of eight seconds into the dead line.
    EXPECT_NE(cases[3].result.err.find("Checking Mt6 version"), std::string::npos);
    EXPECT_NE(cases[4].result.err.find("Transmitting packet 1 of 2"), std::string::npos)
        << cases[4].result.err;
    EXPECT_LT(cases[4].seconds, 8.0);
}
