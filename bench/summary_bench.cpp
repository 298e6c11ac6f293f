// Building every summary page of the full fixture, as a printout of All and of Warnings does
// (target: well under 1 ms for the lot), and the warnings analysis on its own.

#include <benchmark/benchmark.h>

#include "../tests/fixtures/summary/full_fixture.h"
#include "summary/summary_pager.h"
#include "summary/warnings.h"

namespace {

void BM_EveryPageAdvanced(benchmark::State& state) {
    mt6::Database db = mt6::fixture::Advanced();
    mt6::SummaryPager pager(false);
    std::size_t pages = 0;
    for (auto _ : state) {
        pager.choose(mt6::SummaryCategory::All, db);
        auto all = mt6::PrintedPages(pager, db);
        pager.choose(mt6::SummaryCategory::Warnings, db);
        auto warnings = mt6::PrintedPages(pager, db);
        pages = all.size() + warnings.size();
        benchmark::DoNotOptimize(all);
        benchmark::DoNotOptimize(warnings);
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_EveryPageAdvanced)->Unit(benchmark::kMicrosecond);

void BM_EveryPageBasic(benchmark::State& state) {
    mt6::Database db = mt6::fixture::Basic();
    mt6::SummaryPager pager(true);
    for (auto _ : state) {
        pager.choose(mt6::SummaryCategory::All, db);
        auto all = mt6::PrintedPages(pager, db);
        pager.choose(mt6::SummaryCategory::Warnings, db);
        auto warnings = mt6::PrintedPages(pager, db);
        benchmark::DoNotOptimize(all);
        benchmark::DoNotOptimize(warnings);
    }
}
BENCHMARK(BM_EveryPageBasic)->Unit(benchmark::kMicrosecond);

void BM_WarningsList(benchmark::State& state) {
    const mt6::Database db = mt6::fixture::Advanced();
    for (auto _ : state) benchmark::DoNotOptimize(mt6::WarningsList(db));
}
BENCHMARK(BM_WarningsList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
