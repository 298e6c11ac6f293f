// The wave converter against sox on 8-minute recordings (nearly the longest phrase the unit's
// voice memory holds): time of a whole file-to-file conversion, as a ratio in one run
// (target <= 0.5), and the quality of the coding at 8 kHz. Then the same with the filter before
// resampling, per input rate: the time against sox's (target <= 0.5) and the SNR in the phone
// band against sox's (target: within 0.5 dB), with the plain conversion's SNR beside them.
// Last, `mt6ctl wav2vox --filter` as a user runs it, on one processor, against sox on a
// 4-minute recording per input rate (target <= 0.3), with both SNRs.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

#include "../tests/fixtures/voice/make_wav.h"
#include "../tests/fixtures/voice/sox_peer.h"
#include "support/temp_dir.h"
#include "voice/wave_convert.h"

namespace fs = std::filesystem;
using namespace mt6;
using namespace mt6::test;

namespace {

constexpr std::size_t kSeconds = 480;

struct Recording {
    fs::path wav;
    std::vector<int16_t> samples;
};

// Removed when the program ends.
const fs::path& workDir() {
    static const TempDir dir("mt6_voice_bench");
    return dir.path;
}

const Recording& recording(uint32_t rate, std::size_t seconds = kSeconds) {
    static std::map<std::pair<uint32_t, std::size_t>, Recording> made;
    auto it = made.find({rate, seconds});
    if (it == made.end()) {
        Recording r;
        r.samples = TestSignal(seconds * rate, rate);
        r.wav = workDir() / ("in" + std::to_string(rate) + "_" + std::to_string(seconds) + ".wav");
        WriteBytes(r.wav, Mono16(r.samples, rate));
        it = made.emplace(std::pair{rate, seconds}, std::move(r)).first;
    }
    return it->second;
}

// A program on PATH, or "" when there is none.
std::string onPath(const std::string& name) {
    const char* env = std::getenv("PATH");
    std::string dirs = env && *env ? env : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

double secondsOf(auto&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Wav2VoxAgainstSox(benchmark::State& state) {
    if (!HaveSox()) {
        state.SkipWithError("sox is missing: run scripts/bootstrap.sh");
        return;
    }
    const uint32_t rate = uint32_t(state.range(0));
    const Recording& rec = recording(rate);
    const fs::path ours = workDir() / "ours.vox", theirs = workDir() / "sox.vox";
    double oursTotal = 0, soxTotal = 0, oursCpu = 0;
    bool ok = true;
    for (auto _ : state) {
        // The safe write's flush would otherwise also wait for what the other program and the
        // set-up left unwritten (on ext4 a flush commits every pending file's data).
        ::sync();
        const std::clock_t c0 = std::clock();
        const double t = secondsOf([&] { ok &= !ConvertWaveFile(rec.wav, ours); });
        oursCpu += double(std::clock() - c0) / CLOCKS_PER_SEC;
        oursTotal += t;
        ::sync();
        soxTotal += secondsOf([&] {
            ok &= Sox({rec.wav.string(), "-r", "8000", "-c", "1", "-t", "vox", theirs.string()}) == 0;
        });
        state.SetIterationTime(t);
    }
    if (!ok) {
        state.SkipWithError("a conversion failed");
        return;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * oursTotal / n;
    // Of all its threads; beyond that the wall time is mostly the safe write's flush to the disk.
    state.counters["ours_cpu_ms"] = 1000 * oursCpu / n;
    state.counters["sox_ms"] = 1000 * soxTotal / n;
    state.counters["ratio"] = oursTotal / soxTotal;
    if (rate == 8000) {
        // Ours decoded by our decoder, sox's coding decoded by sox; both against the input.
        auto vox = ReadBytes(ours);
        vox.resize(CodedSampleCount(rec.samples.size(), rate) / 2);
        state.counters["snr_ours_db"] = SnrDb(rec.samples, OwnDecode(vox));
        state.counters["snr_sox_db"] = SnrDb(rec.samples, SoxDecode(workDir(), ReadBytes(theirs)));
        state.counters["snr_sox_decoding_ours_db"] =
            SnrDb(rec.samples, SoxDecode(workDir(), SwapNibbles(vox)), 10);
    }
}
BENCHMARK(BM_Wav2VoxAgainstSox)
    ->Arg(8000)
    ->Arg(44100)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The filter before resampling, per input rate. Each SNR is taken in the phone band (300 to
// 3400 Hz, by sox's sinc filter) against the recording's phone band resampled by sox at its
// very high quality: ours decoded by our decoder, sox's coding decoded by sox.
void BM_FilteredWav2VoxAgainstSox(benchmark::State& state) {
    if (!HaveSox()) {
        state.SkipWithError("sox is missing: run scripts/bootstrap.sh");
        return;
    }
    const uint32_t rate = uint32_t(state.range(0));
    const Recording& rec = recording(rate);
    const fs::path ours = workDir() / "ours.vox", plain = workDir() / "plain.vox",
                   theirs = workDir() / "sox.vox";
    ConvertControl filtered;
    filtered.lowPass = true;
    double oursTotal = 0, soxTotal = 0;
    bool ok = true;
    for (auto _ : state) {
        ::sync();
        const double t = secondsOf([&] { ok &= !ConvertWaveFile(rec.wav, ours, filtered); });
        oursTotal += t;
        ::sync();
        soxTotal += secondsOf([&] {
            ok &= Sox({"-D", rec.wav.string(), "-r", "8000", "-c", "1", "-t", "vox", theirs.string()}) == 0;
        });
        state.SetIterationTime(t);
    }
    ok &= !ConvertWaveFile(rec.wav, plain);
    if (!ok) {
        state.SkipWithError("a conversion failed");
        return;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * oursTotal / n;
    state.counters["sox_ms"] = 1000 * soxTotal / n;
    state.counters["ratio"] = oursTotal / soxTotal;

    const auto reference = SoxPhoneBandOf(workDir(), rec.wav);
    auto snrOf = [&](const fs::path& vox) {
        auto data = ReadBytes(vox);
        data.resize(CodedSampleCount(rec.samples.size(), rate) / 2);
        return PhoneBandSnrDb(reference, SoxPhoneBand(workDir(), OwnDecode(data)));
    };
    const double on = snrOf(ours);
    const double sox =
        PhoneBandSnrDb(reference, SoxPhoneBand(workDir(), SoxDecode(workDir(), ReadBytes(theirs))));
    state.counters["snr_filtered_db"] = on;
    state.counters["snr_plain_db"] = snrOf(plain);
    state.counters["snr_sox_db"] = sox;
    state.counters["snr_gap_db"] = on - sox;
}
BENCHMARK(BM_FilteredWav2VoxAgainstSox)
    ->Arg(8000)
    ->Arg(11025)
    ->Arg(16000)
    ->Arg(22050)
    ->Arg(32000)
    ->Arg(44100)
    ->Arg(48000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// mt6ctl wav2vox --filter against sox, each a whole program run pinned to processor 0 (taskset
// -c 0; MT6_BENCH_CPU picks another), taken turn about: the median wall times and their ratio. sox is timed
// as a user runs it (with its dither); its SNR is that of its conversion without dither, its best, each SNR
// in the phone band as above. The files are on tmpfs when there is one (MT6_BENCH_DIR chooses
// another): sox writes without a flush, where the safe write's flush would measure the disk.
void BM_CtlOneCoreAgainstSox(benchmark::State& state) {
    const std::string taskset = onPath("taskset");
    if (!HaveSox() || taskset.empty()) {
        state.SkipWithError("sox or taskset is missing");
        return;
    }
    const uint32_t rate = uint32_t(state.range(0));
    const char* cpuChosen = std::getenv("MT6_BENCH_CPU");
    const std::string cpu = cpuChosen && *cpuChosen ? cpuChosen : "0";
    const char* chosen = std::getenv("MT6_BENCH_DIR");
    const fs::path dir = chosen ? fs::path(chosen) : fs::is_directory("/dev/shm") ? "/dev/shm" : workDir();
    const fs::path wav = dir / ("mt6_bench_in" + std::to_string(rate) + ".wav"),
                   ours = dir / "mt6_bench_ours.vox", theirs = dir / "mt6_bench_sox.vox";
    const Recording& rec = recording(rate, 240);
    fs::copy_file(rec.wav, wav, fs::copy_options::overwrite_existing);
    const std::vector<std::string> ctl{taskset,   "-c",       cpu,          MT6CTL_PATH,
                                       "wav2vox", "--filter", wav.string(), ours.string()};
    const std::vector<std::string> sox{taskset, "-c", cpu, SoxPath(), wav.string(), "-r",
                                       "8000",  "-c", "1", "-t",      "vox",        theirs.string()};
    // mt6ctl's own start (no Qt: its serial link verbs are a module): what no conversion can
    // take off.
    const std::vector<std::string> start{taskset, "-c", cpu, MT6CTL_PATH, "--version"};
    std::vector<double> oursTimes, soxTimes, startTimes;
    bool ok = true;
    for (auto _ : state) {
        const double t = secondsOf([&] { ok &= Run(ctl).code == 0; });
        soxTimes.push_back(secondsOf([&] { ok &= Run(sox).code == 0; }));
        startTimes.push_back(secondsOf([&] { ok &= Run(start).code == 0; }));
        oursTimes.push_back(t);
        state.SetIterationTime(t);
    }
    if (!ok) {
        state.SkipWithError("a conversion failed");
        return;
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["ours_ms"] = 1000 * median(oursTimes);
    state.counters["sox_ms"] = 1000 * median(soxTimes);
    state.counters["ratio"] = median(oursTimes) / median(soxTimes);
    state.counters["start_ms"] = 1000 * median(startTimes);
    ok &= Sox({"-D", wav.string(), "-r", "8000", "-c", "1", "-t", "vox", theirs.string()}) == 0;
    const auto reference = SoxPhoneBandOf(workDir(), wav);
    auto data = ReadBytes(ours);
    data.resize(CodedSampleCount(rec.samples.size(), rate) / 2);
    const double on = PhoneBandSnrDb(reference, SoxPhoneBand(workDir(), OwnDecode(data)));
    const double peer =
        PhoneBandSnrDb(reference, SoxPhoneBand(workDir(), SoxDecode(workDir(), ReadBytes(theirs))));
    state.counters["snr_ours_db"] = on;
    state.counters["snr_sox_db"] = peer;
    state.counters["snr_gap_db"] = on - peer;
    for (const fs::path& p : {wav, ours, theirs}) fs::remove(p);
}
BENCHMARK(BM_CtlOneCoreAgainstSox)
    ->Arg(8000)
    ->Arg(11025)
    ->Arg(16000)
    ->Arg(22050)
    ->Arg(44100)
    ->Arg(48000)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The coder alone, per second of speech.
void BM_EncodeOneSecond(benchmark::State& state) {
    const auto wav = Mono16(TestSignal(8000, 8000), 8000);
    WaveFormat f;
    std::string problem;
    ParseWave(wav, f, problem);
    for (auto _ : state) benchmark::DoNotOptimize(EncodeVoxData(WaveSamples(wav, f)));
}
BENCHMARK(BM_EncodeOneSecond)->Unit(benchmark::kMicrosecond);

// The coder on the 8-minute 8 kHz recording in memory: in one run (0 parts: as many as chosen
// for the length and the processors), to show what coding in parts gains.
void BM_EncodeEightMinutes(benchmark::State& state) {
    const auto wav = Mono16(recording(8000).samples, 8000);
    WaveFormat f;
    std::string problem;
    ParseWave(wav, f, problem);
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeVoxData(WaveSamples(wav, f), unsigned(state.range(0))));
}
BENCHMARK(BM_EncodeEightMinutes)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
