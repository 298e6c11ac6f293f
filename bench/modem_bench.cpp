// A whole call against mt6sim modem over a real pseudo-terminal, divided by its floor: the
// call's set-up as the simulator plays it (its result delay), the waits the modem link
// mandates (the two seconds before the version query, the pauses after good replies,
// EndLink's second), and the hang-up's escape (the guard time with its quarter margin before
// and after "+++", the silence before it partly EndLink's). A pty has no baud rate, so no wire time is added.
// Run: build/modem_bench.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/prompter.h"
#include "database/records.h"
#include "link/clock.h"
#include "link/link_session.h"
#include "link/modem.h"
#include "link/ui/serial_channel.h"
#include "support/child_process.h"
#include "transfer_seams.h"

namespace fs = std::filesystem;

namespace {

using bench::Files;
using bench::NoPrompts;
using bench::Quiet;

constexpr int kResultDelayMs = 1000;
constexpr int kGuardMs = 1000;
const mt6::LinkProfile kModem = mt6::LinkProfile::Modem();

// The set-up and the escape's two silences, guard time and a quarter each; EndLink's second
// of silence already counts towards the first.
double CallMs() {
    const int margin = kGuardMs + kGuardMs / 4;
    return kResultDelayMs + std::max(0, margin - 1000) + margin;
}

enum class Kind { WriteDb, ReadDb, ReadVoices };

void RunCall(benchmark::State& state, Kind kind, double transferFloorMs) {
    const fs::path dir = fs::temp_directory_path() / ("modem_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> opts = {"--idle-exit",    "120",
                                     "--result-delay", std::to_string(kResultDelayMs),
                                     "--guard",        std::to_string(kGuardMs)};
    if (kind == Kind::ReadVoices) {
        std::ofstream(dir / "unit.msg", std::ios::binary) << std::string(130 * 4096, 'v');
        opts.push_back("--voices");
        opts.push_back((dir / "unit.msg").string());
    }
    const double floorMs = CallMs() + transferFloorMs;
    for (auto _ : state) {
        mt6::test::Simulator sim("modem", opts);
        mt6::SystemClock clock;
        mt6::HayesModem modem(std::make_unique<mt6::SerialChannel>(), clock);
        modem.guardMs = kGuardMs;
        Quiet sink;
        NoPrompts prompts;
        Files files;
        files.path = (dir / "out.msg").string();
        mt6::LinkSession link(modem, clock, sink, prompts, files, mt6::LinkOptions::Modem());
        link.setDevice(sim.device);
        std::string why;
        if (!modem.openPort(sim.device, why) || !modem.initialise(mt6::kDefaultModemInit, why)) {
            state.SkipWithError(why.c_str());
            break;
        }
        // From the dial to the line down again; the modem's own set-up is not the call's.
        const auto t0 = std::chrono::steady_clock::now();
        if (modem.dial("5552255", {}) != mt6::ResultCode::Connect) {
            state.SkipWithError("no call");
            break;
        }
        const auto t1 = std::chrono::steady_clock::now();
        mt6::TransferResult r;
        switch (kind) {
            case Kind::WriteDb:
                r = link.sendDatabase(mt6::Database{}, '5');
                break;
            case Kind::ReadDb:
                r = link.receiveDatabase();
                break;
            case Kind::ReadVoices:
                r = link.receiveVoices(dir);
                break;
        }
        const auto t2 = std::chrono::steady_clock::now();
        modem.hangUp();
        const auto t3 = std::chrono::steady_clock::now();
        auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        if (r.outcome != mt6::TransferOutcome::Done) state.SkipWithError("transfer failed");
        const double total = ms(t0, t3);
        state.SetIterationTime(total / 1000.0);
        state.counters["ms"] = total;
        state.counters["dial_ms"] = ms(t0, t1);
        state.counters["transfer_ms"] = ms(t1, t2);
        state.counters["hangup_ms"] = ms(t2, t3);
        state.counters["floor_ms"] = floorMs;
        state.counters["ratio"] = total / floorMs;
    }
    fs::remove_all(dir);
}

// Open wait, version reply + pause, WriteDatabase Ack + pause, two packets each + pause, EndLink's second.
void BM_ModemDatabaseWrite(benchmark::State& state) {
    const int p = kModem.goodPauseMs;
    RunCall(state, Kind::WriteDb, kModem.openWaitMs + p + p + 2 * p + 1000);
}
// Open wait, version reply (no pause in a read), Ack + pause, two packets each + pause, 1000.
void BM_ModemDatabaseRead(benchmark::State& state) {
    const int p = kModem.goodPauseMs;
    RunCall(state, Kind::ReadDb, kModem.openWaitMs + p + 2 * p + 1000);
}
// 129 packets, each + pause, then EndLink and its second.
void BM_ModemVoiceRead129(benchmark::State& state) {
    const int p = kModem.goodPauseMs;
    RunCall(state, Kind::ReadVoices, kModem.openWaitMs + p + 129 * p + 1000);
}

BENCHMARK(BM_ModemDatabaseWrite)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModemDatabaseRead)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModemVoiceRead129)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
