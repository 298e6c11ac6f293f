// Transfer time against mt6sim over a real pseudo-terminal, divided by its floor: the waits the
// link mandates plus the simulator's bytes at its baud rate (10 bits a byte). The program's
// own bytes cost nothing on a pty. Run: build/link_bench (about 75 s).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/prompter.h"
#include "database/records.h"
#include "link/clock.h"
#include "link/link_session.h"
#include "link/ui/serial_channel.h"
#include "support/child_process.h"
#include "transfer_seams.h"

namespace fs = std::filesystem;

namespace {

using bench::Files;
using bench::NoPrompts;
using bench::Quiet;

double BytesMs(double bytes, int baud) {
    return bytes * 10.0 * 1000.0 / baud;
}

enum class Kind { WriteDb, ReadDb, ReadVoices };

void RunTransfer(benchmark::State& state, Kind kind, int baud, double floorMs) {
    const fs::path dir = fs::temp_directory_path() / ("link_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> opts = {"--idle-exit", "120", "--baud", std::to_string(baud)};
    if (kind == Kind::ReadVoices) {
        // More voices than one read takes, so all 129 requests get a data packet.
        std::ofstream(dir / "unit.msg", std::ios::binary) << std::string(130 * 4096, 'v');
        opts.push_back("--voices");
        opts.push_back((dir / "unit.msg").string());
    }
    for (auto _ : state) {
        mt6::test::Simulator sim("unit", opts);
        mt6::SerialChannel channel;
        mt6::SystemClock clock;
        Quiet sink;
        NoPrompts prompts;
        Files files;
        files.path = (dir / "out.msg").string();
        mt6::LinkSession link(channel, clock, sink, prompts, files);
        link.setDevice(sim.device);
        auto t0 = std::chrono::steady_clock::now();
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
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (r.outcome != mt6::TransferOutcome::Done) state.SkipWithError("transfer failed");
        state.SetIterationTime(ms / 1000.0);
        state.counters["ms"] = ms;
        state.counters["floor_ms"] = floorMs;
        state.counters["ratio"] = ms / floorMs;
    }
    fs::remove_all(dir);
}

// Open wait 2000, version reply, 50, Ack, 50, two packets each Ack + 50, EndLink, 1000.
void BM_DatabaseWrite9600(benchmark::State& state) {
    RunTransfer(state, Kind::WriteDb, 9600, 2000 + 50 + 50 + 2 * 50 + 1000 + BytesMs(23 + 7 + 2 * 7, 9600));
}
// Open wait, version reply (no pause in a read), Ack, 50, two 4103-byte packets each + 50, 1000.
void BM_DatabaseRead9600(benchmark::State& state) {
    RunTransfer(state, Kind::ReadDb, 9600, 2000 + 50 + 2 * 50 + 1000 + BytesMs(23 + 7 + 2 * 4103, 9600));
}
// 129 packets of 4103 bytes, each + 50, then EndLink and 1000.
void BM_VoiceRead129At115200(benchmark::State& state) {
    RunTransfer(state, Kind::ReadVoices, 115200,
                2000 + 50 + 129 * 50 + 1000 + BytesMs(23 + 7 + 129 * 4103, 115200));
}

BENCHMARK(BM_DatabaseWrite9600)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatabaseRead9600)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoiceRead129At115200)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
