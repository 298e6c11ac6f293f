// The trace of a transfer: the packet lines of a read on the fake clock, and mt6ctl --trace
// against mt6sim (the unit, the modem, the cellular module) with its other output unchanged
// and the service code never shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "database/trace.h"
#include "link/link_session.h"
#include "support/child_process.h"
#include "support/fake_clock.h"
#include "support/fake_unit.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace mt6;
namespace fs = std::filesystem;
using mt6::test::RunResult;
using mt6::test::Simulator;

namespace {

struct Lines : TraceSink {
    std::mutex m;
    std::vector<std::string> lines;
    void traceLine(TraceCategory c, const std::string& line) override {
        std::lock_guard<std::mutex> lock(m);
        lines.push_back(std::string(TraceCategoryName(c)) + ": " + line);
    }
};

struct QuietProgress : ProgressSink {
    void activity(const std::string&) override {}
    void status(const std::string&) override {}
    void dialogLine(const std::string&) override {}
    void productLine(const std::string&) override {}
};

// The time at the start of a packet line.
int64_t MsOf(const std::string& line) {
    return std::stoll(line.substr(line.find(':') + 1));
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& what) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.find(what) != std::string::npos) out.push_back(l);
    return out;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

RunResult Ctl(std::vector<std::string> args, const fs::path& cwd) {
    args.insert(args.begin(), MT6CTL_PATH);
    return mt6::test::Run(args, cwd);
}

}  // namespace

TEST(LinkTrace, AReadShowsEveryPacketWithItsTimeAndTheMissedReply) {
    test::FakeClock clock;
    UnitOptions unitOptions;
    unitOptions.dropPacket = 1;
    test::FakeUnit unit(clock, unitOptions);
    QuietProgress progress;
    test::ScriptedPrompter prompter;
    test::ScriptedChooser chooser;
    LinkSession link(unit, clock, progress, prompter, chooser);
    link.setDevice("/dev/ttyFAKE");
    Lines sink;
    SetTraceSink(&sink, TraceBit(TraceCategory::Link));
    const TransferResult r = link.receiveDatabase();
    SetTraceSink(nullptr, 0);
    ASSERT_EQ(r.outcome, TransferOutcome::Done);

    // A line for each packet the unit heard, in order, and one for each reply.
    size_t sent = 0;
    for (const auto& l : sink.lines) sent += l.find(" -> ") != std::string::npos;
    EXPECT_EQ(sent, unit.writes.size());
    ASSERT_FALSE(sink.lines.empty());
    EXPECT_NE(sink.lines.front().find("-> 0x8A VersionQuery #0, 7 bytes, CRC ok"), std::string::npos);
    EXPECT_EQ(MsOf(sink.lines.front()), LinkProfile{}.openWaitMs);
    EXPECT_NE(sink.lines.back().find("-> 0x83 EndLink"), std::string::npos);
    const auto data = LinesWith(
        [&] {
            std::string all;
            for (const auto& l : sink.lines) all += l + "\n";
            return all;
        }(),
        "<- 0x20 DataPacket");
    ASSERT_EQ(data.size(), 2u);
    EXPECT_NE(data[1].find("#1, 4103 bytes, CRC ok"), std::string::npos);
    // The dropped attempt: nothing after a second of silence, then the request again.
    size_t missed = 0;
    for (size_t i = 1; i + 1 < sink.lines.size(); ++i) {
        if (sink.lines[i].find("<- nothing") == std::string::npos) continue;
        ++missed;
        EXPECT_NE(sink.lines[i - 1].find("-> 0x20 DataPacket #1"), std::string::npos);
        EXPECT_EQ(MsOf(sink.lines[i]) - MsOf(sink.lines[i - 1]), LinkProfile{}.silenceMs);
        EXPECT_NE(sink.lines[i + 1].find("-> 0x20 DataPacket #1"), std::string::npos);
        EXPECT_EQ(MsOf(sink.lines[i + 1]) - MsOf(sink.lines[i]), LinkProfile{}.retryPauseMs);
    }
    EXPECT_EQ(missed, 1u);
}

TEST(CtlTrace, ReadDbPrintsThePacketsOnStderrAndNothingElseChanges) {
    test::TempDir dir("mt6-trace-e2e");
    Simulator sim("unit", {"--exit-with-parent", "--persist"});
    ASSERT_FALSE(sim.device.empty());
    const RunResult plain = Ctl({"read-db", "plain.dat", "--port", sim.device}, dir.path);
    ASSERT_EQ(plain.code, 0) << plain.err;
    const RunResult traced = Ctl({"read-db", "--port", sim.device, "traced.dat", "--trace"}, dir.path);
    ASSERT_EQ(traced.code, 0) << traced.err;

    EXPECT_EQ(traced.out, plain.out);
    EXPECT_EQ(Slurp(dir / "traced.dat"), Slurp(dir / "plain.dat"));
    EXPECT_EQ(Slurp(dir / "traced.dat").size(), dbasesize);
    EXPECT_TRUE(LinesWith(plain.err, "mt6.").empty()) << plain.err;
    const auto link = LinesWith(traced.err, "mt6.link: ");
    EXPECT_EQ(LinesWith(traced.err, "mt6.").size(), link.size()) << traced.err;
    EXPECT_EQ(LinesWith(traced.err, "-> 0x40 ReadDatabase #0, 7 bytes, CRC ok").size(), 1u) << traced.err;
    EXPECT_EQ(LinesWith(traced.err, "<- 0x20 DataPacket").size(), 2u) << traced.err;
    EXPECT_EQ(LinesWith(traced.err, "4103 bytes, CRC ok").size(), 2u) << traced.err;
    EXPECT_EQ(LinesWith(traced.err, "-> 0x83 EndLink").size(), 1u) << traced.err;
    // Whatever else stderr held is as before.
    std::string rest;
    std::istringstream in(traced.err);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("mt6.link: ", 0) != 0) rest += l + "\n";
    EXPECT_EQ(rest, plain.err);
}

TEST(CtlTrace, OverTheModemTheAtLinesComeBeforeThePackets) {
    test::TempDir dir("mt6-trace-e2e");
    Simulator modem("modem", {"--exit-with-parent", "--idle-exit", "60", "--result-delay", "300"});
    ASSERT_FALSE(modem.device.empty());
    const RunResult r =
        Ctl({"read-db", "unit.dat", "--port", modem.device, "--modem", "5552255", "--trace"}, dir.path);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto modemLines = LinesWith(r.err, "mt6.modem: ");
    ASSERT_GE(modemLines.size(), 4u) << r.err;
    EXPECT_EQ(modemLines.front(), "mt6.modem: -> ATZ");
    EXPECT_EQ(LinesWith(r.err, "mt6.modem: -> ATDT5552255").size(), 1u) << r.err;
    const auto connect = r.err.find("mt6.modem: <- CONNECT");
    ASSERT_NE(connect, std::string::npos) << r.err;
    EXPECT_LT(connect, r.err.find("mt6.link: "));
    EXPECT_EQ(LinesWith(r.err, "<- 0x20 DataPacket").size(), 2u) << r.err;
}

TEST(CtlTrace, ACellWriteNeverShowsTheServiceCode) {
    test::TempDir dir("mt6-trace-e2e");
    Simulator sim("cell", {"--exit-with-parent", "--spc", "246810"});
    ASSERT_FALSE(sim.device.empty());
    std::ofstream(dir / "mt6.ini") << "[Cellphone]\nServiceCode=246810\n";
    const std::vector<std::string> write = {"cell",  "write",      "--port", sim.device,
                                            "--min", "5551234567", "--tick", "50"};
    const RunResult plain = Ctl(write, dir.path);
    ASSERT_EQ(plain.code, 0) << plain.err;
    std::vector<std::string> traced = write;
    traced.push_back("--trace");
    const RunResult r = Ctl(traced, dir.path);
    ASSERT_EQ(r.code, 0) << r.err;

    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(LinesWith(r.err, "mt6.cell: -> AT$KWSPC=****").size(), 1u) << r.err;
    EXPECT_EQ(LinesWith(r.err, "mt6.cell: <- SPC UNLOCKED").size(), 1u) << r.err;
    EXPECT_EQ(LinesWith(r.err, "mt6.cell: -> AT$KWMODE=2").size(), 1u) << r.err;
    EXPECT_EQ(r.err.find("246810"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("246810"), std::string::npos) << r.out;
}
