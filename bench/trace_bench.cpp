// What tracing costs a transfer: a database read against the in-memory unit on the fake
// clock (no waits, only the program's own work), with tracing off, and with the link traced
// to a sink that keeps nothing. Run: build/trace_bench.

#include <benchmark/benchmark.h>

#include "database/trace.h"
#include "link/link_session.h"
#include "support/fake_clock.h"
#include "support/fake_unit.h"
#include "transfer_seams.h"

namespace {

struct Discard : mt6::TraceSink {
    size_t lines = 0;
    void traceLine(mt6::TraceCategory, const std::string&) override { ++lines; }
};

void ReadDatabase(benchmark::State& state, unsigned mask) {
    Discard sink;
    mt6::SetTraceSink(mask ? &sink : nullptr, mask);
    mt6::test::FakeClock clock;
    mt6::test::FakeUnit unit(clock);
    bench::Quiet progress;
    bench::NoPrompts prompter;
    bench::Files files;
    mt6::LinkSession link(unit, clock, progress, prompter, files);
    link.setDevice("/dev/ttyFAKE");
    for (auto _ : state) benchmark::DoNotOptimize(link.receiveDatabase().outcome);
    mt6::SetTraceSink(nullptr, 0);
    state.counters["lines"] = benchmark::Counter(double(sink.lines), benchmark::Counter::kAvgIterations);
}

void BM_ReadTraceOff(benchmark::State& state) {
    ReadDatabase(state, 0);
}
void BM_ReadTraceOn(benchmark::State& state) {
    ReadDatabase(state, mt6::TraceBit(mt6::TraceCategory::Link));
}

}  // namespace

BENCHMARK(BM_ReadTraceOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadTraceOn)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
