#include "voice/wave_convert.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#if defined(__linux__)
#include <sched.h>
#endif
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "database/safe_file.h"
#include "voice/adpcm.h"

namespace mt6 {

namespace {

// Resamples to 8000 Hz and hands output samples [first, last), brought to 12 bits, to `sink`,
// which returns false to stop. Positions are kept as exact fractions of 8000 so that whole
// ratios never interpolate and long files do not drift.
template <class Fetch, class Sink>
void resample(Fetch x, std::size_t frames, uint32_t rate, bool eightBit, std::size_t first, std::size_t last,
              Sink&& sink) {
    const std::size_t wholeStep = rate / 8000, partStep = rate % 8000;
    auto to12 = [eightBit](int32_t s) { return int(eightBit ? (s - 128) * 16 : s / 16); };
    if (partStep == 0) {  // 8, 16, 24, 32, 48 kHz ...: plain decimation
        for (std::size_t n = first, i = first * wholeStep; n < last; ++n, i += wholeStep)
            if (!sink(to12(x(i)))) return;
        return;
    }
    const uint64_t start = uint64_t(first) * rate;
    std::size_t i = std::size_t(start / 8000), part = std::size_t(start % 8000);  // i + part / 8000
    for (std::size_t n = first; n < last; ++n) {
        int32_t s = x(i);
        if (part > 400 && i + 1 < frames) {  // fraction above 0.05
            // (next - s) * fraction, exactly, truncated toward zero; |d| <= 0.5 adds nothing.
            const int64_t scaled = int64_t(x(i + 1) - s) * int64_t(part);
            s += int32_t(scaled / 8000);
        }
        if (!sink(to12(s))) return;
        i += wholeStep;
        part += partStep;
        if (part >= 8000) {
            part -= 8000;
            ++i;
        }
    }
}

uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Plain mono files, nearly all real ones, skip the general sample access.
template <class Sink>
void forEachCoderInput(const WaveSamples& samples, std::size_t first, std::size_t last, Sink&& sink) {
    const WaveFormat& f = samples.format();
    const std::size_t frames = samples.size();
    if (f.channels == 1 && f.formatTag == kWaveFormatPcm && f.bytesPerSample() == 1) {
        const uint8_t* d = samples.data();
        resample([d](std::size_t i) { return int32_t(d[i]); }, frames, f.sampleRate, true, first, last, sink);
    } else if (f.channels == 1 && f.formatTag == kWaveFormatPcm && f.bytesPerSample() == 2) {
        const uint8_t* d = samples.data();
        resample([d](std::size_t i) { return int32_t(int16_t(le16(d + 2 * i))); }, frames, f.sampleRate,
                 false, first, last, sink);
    } else {
        resample([&samples](std::size_t i) { return samples[i]; }, frames, f.sampleRate, f.eightBit(), first,
                 last, sink);
    }
}

struct CoderState {
    int16_t predictor = 0;
    uint8_t index = 0;
    bool operator==(const CoderState&) const = default;
};

// Codes the pairs of output samples [firstPair, lastPair) from `state` into their bytes of
// `out`. After each pair, `afterPair(pair, state)` may stop the run by returning false.
// Returns the state where the run ended.
template <class AfterPair>
CoderState codePairs(const WaveSamples& samples, std::size_t firstPair, std::size_t lastPair,
                     CoderState state, uint8_t* out, AfterPair&& afterPair) {
    int16_t predictor = state.predictor;
    int index = state.index;
    int pending = 0;
    bool half = false;
    std::size_t pair = firstPair;
    forEachCoderInput(samples, 2 * firstPair, 2 * lastPair, [&](int v) {
        // A local coder keeps its state in registers in this loop.
        Adpcm coder{predictor, index};
        const int code = coder.ADPCMencode(v);
        predictor = coder.predictor;
        index = coder.index;
        if (!half) {
            pending = code;
            half = true;
            return true;
        }
        half = false;
        out[pair] = uint8_t(pending | code << 4);
        return afterPair(pair++, CoderState{predictor, uint8_t(index)});
    });
    return {predictor, uint8_t(index)};
}

// Below this many pairs (16 s) a part would not pay for its thread.
constexpr std::size_t kMinPairsPerPart = 1u << 16;
constexpr unsigned kMaxParts = 8;

unsigned defaultParts(std::size_t pairs) {
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
#if defined(__linux__)
    // The processors this process may run on, which can be fewer than the machine has.
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) cores = std::max(1, CPU_COUNT(&set));
#endif
    return unsigned(
        std::min<std::size_t>({cores, kMaxParts, std::max<std::size_t>(1, pairs / kMinPairsPerPart)}));
}

}  // namespace

std::string WaveProblemText(const std::string& problem) {
    return " CANNOT CONVERT WAVE FILE: " + problem + " ";
}

std::size_t CodedSampleCount(std::size_t frames, uint32_t sampleRate) {
    if (sampleRate == 0) return 0;
    const uint64_t covered = uint64_t(frames) * 8000u / sampleRate;
    return covered > 0 ? std::size_t(covered - 1) : 0;
}

std::vector<int16_t> CoderInput(const WaveSamples& samples) {
    const std::size_t count = CodedSampleCount(samples.size(), samples.format().sampleRate);
    std::vector<int16_t> out;
    out.reserve(count);
    forEachCoderInput(samples, 0, count, [&out](int v) {
        out.push_back(int16_t(v));
        return true;
    });
    return out;
}

std::vector<uint8_t> EncodeVoxData(const WaveSamples& samples, unsigned parts, std::size_t window) {
    // An odd last code is never written, and nothing follows it: it need not be coded.
    const std::size_t pairs = CodedSampleCount(samples.size(), samples.format().sampleRate) / 2;
    std::vector<uint8_t> out;
    // Room for the fills too, so that they do not reallocate.
    out.reserve(pairs + kVoxBlock + kVoxPage);
    out.resize(pairs);
    if (parts == 0) parts = defaultParts(pairs);
    parts = unsigned(std::min<std::size_t>(parts, std::max<std::size_t>(pairs, 1)));
    auto always = [](std::size_t, CoderState) { return true; };
    if (parts <= 1) {
        codePairs(samples, 0, pairs, {}, out.data(), always);
        return out;
    }

    struct Part {
        std::size_t first = 0, last = 0;
        std::vector<CoderState> seen;  // the guessed run's state after each of its first pairs
        CoderState end;
    };
    std::vector<Part> part(parts);
    for (unsigned j = 0; j < parts; ++j) {
        part[j].first = pairs * j / parts;
        part[j].last = pairs * (j + 1) / parts;
        if (j > 0) part[j].seen.resize(std::min(window, part[j].last - part[j].first));
    }
    // Each run writes only its own bytes and its own Part.
    uint8_t* const bytes = out.data();
    auto guess = [&samples, bytes](Part& p) {
        p.end = codePairs(samples, p.first, p.last, {}, bytes, [&p](std::size_t pair, CoderState s) {
            const std::size_t at = pair - p.first;
            if (at < p.seen.size()) p.seen[at] = s;
            return true;
        });
    };
    {
        std::vector<std::thread> threads;
        threads.reserve(parts - 1);
        for (unsigned j = 1; j < parts; ++j) {
            try {
                threads.emplace_back(guess, std::ref(part[j]));
            } catch (const std::system_error&) {
                guess(part[j]);  // no thread to be had: code it here
            }
        }
        guess(part[0]);  // starts from the true state
        for (std::thread& t : threads) t.join();
    }

    // Mend each part from the true end of the one before, in order.
    for (unsigned j = 1; j < parts; ++j) {
        Part& p = part[j];
        const CoderState truth = part[j - 1].end;
        if (truth == CoderState{}) continue;  // guessed right
        bool met = false;
        const CoderState end =
            codePairs(samples, p.first, p.last, truth, bytes, [&](std::size_t pair, CoderState s) {
                const std::size_t at = pair - p.first;
                met = at < p.seen.size() && s == p.seen[at];
                return !met;
            });
        if (!met) p.end = end;  // coded again to its end
    }
    return out;
}

void AppendVoxFill(std::vector<uint8_t>& vox) {
    vox.resize((vox.size() + kVoxPage - 1) / kVoxPage * kVoxPage, kVoxSilence);
    const std::size_t pages = vox.size() / kVoxPage;
    vox.resize(vox.size() + kVoxPage * (16 - pages % 16), kVoxEnd);
}

std::optional<std::string> WaveToVox(std::span<const uint8_t> wav, std::vector<uint8_t>& vox) {
    WaveFormat format;
    std::string problem;
    if (!ParseWave(wav, format, problem)) return WaveProblemText(problem);
    // A message file counts a phrase's blocks in 16 bits. Past that a file is of no use, and a
    // damaged header (a rate of a few hertz) would otherwise ask for gigabytes.
    const std::size_t bytes = CodedSampleCount(format.frames(), format.sampleRate) / 2;
    if (bytes / kVoxBlock >= kMaxVoxBlocks) return WaveProblemText("it is too long for a phrase file");
    vox = EncodeVoxData(WaveSamples(wav, format));
    AppendVoxFill(vox);
    return std::nullopt;
}

namespace {

// The bytes of a recording. Mapped where the system can, since recordings run to tens of
// megabytes and are read once; otherwise read whole.
class InputFile {
public:
    bool open(const std::filesystem::path& path) {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) return false;
#if defined(__unix__) || defined(__APPLE__)
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* p = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                ::close(fd);
                map_ = static_cast<const uint8_t*>(p);
                mapSize_ = std::size_t(st.st_size);
                return true;
            }
        }
        ::close(fd);
#endif
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        copy_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    }
    ~InputFile() {
#if defined(__unix__) || defined(__APPLE__)
        if (map_) ::munmap(const_cast<uint8_t*>(map_), mapSize_);
#endif
    }
    std::span<const uint8_t> bytes() const {
        return map_ ? std::span(map_, mapSize_) : std::span(copy_);
    }

private:
    const uint8_t* map_ = nullptr;
    std::size_t mapSize_ = 0;
    std::vector<uint8_t> copy_;
};

// Whether a new file can be made at `path`. The output is written only once converted, but a
// destination that cannot be created is reported before anything is read from the recording.
bool canCreate(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    if (!std::filesystem::is_directory(dir, ec)) return false;
#if defined(__unix__) || defined(__APPLE__)
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return false;
#endif
    return true;
}

}  // namespace

std::optional<std::string> ConvertWaveFile(const std::filesystem::path& source,
                                           const std::filesystem::path& destination) {
    std::vector<uint8_t> vox;
    {
        InputFile wav;
        if (!wav.open(source)) return std::string(kCannotOpenWaveFile);
        if (!canCreate(destination)) return std::string(kCannotOpenOutputFile);
        if (auto error = WaveToVox(wav.bytes(), vox)) return error;
    }
    if (!WriteFileSafely(destination, vox.data(), vox.size())) return std::string(kCannotOpenOutputFile);
    return std::nullopt;
}

}  // namespace mt6
