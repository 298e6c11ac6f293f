// The safe writer's cost: a data file saved over the old one (4704 bytes), and the largest
// voice read (501 blocks of 4096 bytes) written in blocks, each with its two syncs, with
// unnamed temporary files and with the named fallback.

#include <benchmark/benchmark.h>

#include <vector>

#include "database/platform_file.h"
#include "database/safe_file.h"
#include "support/temp_dir.h"

using namespace mt6;

namespace {

void BM_SaveDataFile(benchmark::State& state) {
    const bool was = platform::UseUnnamedFiles(state.range(0) != 0);
    test::TempDir dir("mt6_safe_bench");
    const std::vector<uint8_t> image(4704, 0x5A);
    for (auto _ : state) {
        if (!WriteFileSafely(dir / "Mt6.dat", image.data(), image.size())) state.SkipWithError("save failed");
    }
    platform::UseUnnamedFiles(was);
}
BENCHMARK(BM_SaveDataFile)->Arg(1)->Arg(0)->ArgName("unnamed")->Unit(benchmark::kMillisecond);

void BM_WriteVoicesInBlocks(benchmark::State& state) {
    const bool was = platform::UseUnnamedFiles(state.range(0) != 0);
    test::TempDir dir("mt6_safe_bench");
    const std::vector<uint8_t> block(4096, 0x33);
    for (auto _ : state) {
        SafeWriter out;
        bool ok = out.open(dir / "voice.tmp");
        for (int b = 0; ok && b < 501; ++b) ok = out.write(block.data(), block.size());
        if (!ok || !out.commit()) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 501 * 4096);
    platform::UseUnnamedFiles(was);
}
BENCHMARK(BM_WriteVoicesInBlocks)->Arg(1)->Arg(0)->ArgName("unnamed")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
