#include "voice/wave_convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "database/safe_file.h"
#include "voice/adpcm.h"
#include "voice/low_pass.h"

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

// Codes the pairs of coder input [firstPair, lastPair) from `state` into their bytes of
// `out`. After each pair, `afterPair(pair, state)` may stop the run by returning false.
// Returns the state where the run ended.
template <class AfterPair>
CoderState codePairs(const int16_t* input, std::size_t firstPair, std::size_t lastPair, CoderState state,
                     uint8_t* out, AfterPair&& afterPair) {
    int16_t predictor = state.predictor;
    int index = state.index;
    for (std::size_t pair = firstPair; pair < lastPair; ++pair) {
        // A local coder keeps its state in registers in this loop.
        Adpcm coder{predictor, index};
        const int earlier = coder.ADPCMencode(input[2 * pair]);
        const int later = coder.ADPCMencode(input[2 * pair + 1]);
        predictor = coder.predictor;
        index = coder.index;
        out[pair] = uint8_t(earlier | later << 4);
        if (!afterPair(pair, CoderState{predictor, uint8_t(index)})) break;
    }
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

std::size_t VoxFileSize(std::size_t codedSamples) {
    // The data, the silence fill to whole pages, then the end fill to the next block.
    const std::size_t pages = (codedSamples / 2 + kVoxPage - 1) / kVoxPage;
    return (pages / 16 + 1) * kVoxBlock;
}

std::optional<std::string> PhraseTooLong(const WaveFormat& format) {
    const std::size_t size = VoxFileSize(CodedSampleCount(format.frames(), format.sampleRate));
    if (size <= kVoiceMemoryBytes) return std::nullopt;
    return WaveProblemText("it is too long: its phrase file would take " + std::to_string(size) +
                           " bytes, and the unit's voice memory holds " + std::to_string(kVoiceMemoryBytes));
}

std::vector<int16_t> CoderInput(const WaveSamples& samples, bool lowPass) {
    const std::size_t count = CodedSampleCount(samples.size(), samples.format().sampleRate);
    std::vector<int16_t> out;
    const WaveFormat& f = samples.format();
    if (lowPass && LowPassResampler::neededAt(f.sampleRate)) {
        const float centre = f.eightBit() ? 128.0f : 0.0f;
        LowPassCoderInput(
            samples.size(), f.sampleRate, f.eightBit(), count,
            [&samples, centre](std::size_t first, std::size_t n, float* values) {
                for (std::size_t k = 0; k < n; ++k) values[k] = float(samples[first + k]) - centre;
                return true;
            },
            out);
        return out;
    }
    out.reserve(count);
    forEachCoderInput(samples, 0, count, [&out](int v) {
        out.push_back(int16_t(v));
        return true;
    });
    return out;
}

std::vector<uint8_t> EncodeVoxData(std::span<const int16_t> coderInput, unsigned parts, std::size_t window) {
    // An odd last code is never written, and nothing follows it: it need not be coded.
    const std::size_t pairs = coderInput.size() / 2;
    const int16_t* const input = coderInput.data();
    std::vector<uint8_t> out;
    // Room for the fills too, so that they do not reallocate.
    out.reserve(pairs + kVoxBlock + kVoxPage);
    out.resize(pairs);
    if (parts == 0) parts = defaultParts(pairs);
    parts = unsigned(std::min<std::size_t>(parts, std::max<std::size_t>(pairs, 1)));
    auto always = [](std::size_t, CoderState) { return true; };
    if (parts <= 1) {
        codePairs(input, 0, pairs, {}, out.data(), always);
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
    auto guess = [input, bytes](Part& p) {
        p.end = codePairs(input, p.first, p.last, {}, bytes, [&p](std::size_t pair, CoderState s) {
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
            codePairs(input, p.first, p.last, truth, bytes, [&](std::size_t pair, CoderState s) {
                const std::size_t at = pair - p.first;
                met = at < p.seen.size() && s == p.seen[at];
                return !met;
            });
        if (!met) p.end = end;  // coded again to its end
    }
    return out;
}

std::vector<uint8_t> EncodeVoxData(const WaveSamples& samples, unsigned parts, std::size_t window) {
    const std::vector<int16_t> input = CoderInput(samples);
    return EncodeVoxData(std::span<const int16_t>(input), parts, window);
}

void AppendVoxFill(std::vector<uint8_t>& vox) {
    vox.resize((vox.size() + kVoxPage - 1) / kVoxPage * kVoxPage, kVoxSilence);
    const std::size_t pages = vox.size() / kVoxPage;
    vox.resize(vox.size() + kVoxPage * (16 - pages % 16), kVoxEnd);
}

std::optional<std::string> WaveToVox(std::span<const uint8_t> wav, std::vector<uint8_t>& vox, bool lowPass) {
    WaveFormat format;
    std::string problem;
    if (!ParseWave(wav, format, problem)) return WaveProblemText(problem);
    if (auto tooLong = PhraseTooLong(format)) return tooLong;
    const std::vector<int16_t> input = CoderInput(WaveSamples(wav, format), lowPass);
    vox = EncodeVoxData(std::span<const int16_t>(input));
    AppendVoxFill(vox);
    return std::nullopt;
}

namespace {

// A recording read piecewise with pread, never mapped: a file cut short while it is read
// gives an error, where a mapping would kill the program at the first page past the end.
class WaveInput {
public:
    WaveInput() = default;
    WaveInput(const WaveInput&) = delete;
    WaveInput& operator=(const WaveInput&) = delete;
    ~WaveInput() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Only a regular file: a FIFO or a device is refused before it is opened, and opening
    // does not block should one be put in its place meanwhile.
    bool open(const std::filesystem::path& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        size_ = std::size_t(st.st_size);
        return true;
    }
    std::size_t size() const { return size_; }
    // Why the last read failed.
    std::string problem() const {
        std::lock_guard lock(problemMutex_);
        return problem_;
    }

    // Exactly `n` bytes at `offset`. Safe from several threads at once.
    bool read(std::size_t offset, std::size_t n, uint8_t* out) {
        while (n > 0) {
            const ssize_t got = ::pread(fd_, out, n, off_t(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                setProblem(std::string("it cannot be read (") + std::strerror(errno) + ")");
                return false;
            }
            if (got == 0) {
                setProblem("the file was cut short while it was read");
                return false;
            }
            out += got;
            offset += std::size_t(got);
            n -= std::size_t(got);
        }
        return true;
    }

    // The small reads of the chunk headers, from a block kept at hand: a file of many tiny
    // chunks then costs one system call per block, not one per chunk.
    bool readSmall(std::size_t offset, std::size_t n, uint8_t* out) {
        if (offset < cacheAt_ || offset + n > cacheAt_ + cache_.size()) {
            cache_.resize(std::max(n, std::min(kCacheBytes, size_ - std::min(offset, size_))));
            cacheAt_ = offset;
            if (!read(offset, cache_.size(), cache_.data())) {
                cache_.clear();
                return false;
            }
        }
        std::memcpy(out, cache_.data() + (offset - cacheAt_), n);
        return true;
    }

private:
    static constexpr std::size_t kCacheBytes = 1u << 16;

    int fd_ = -1;
    std::size_t size_ = 0;
    void setProblem(std::string p) {
        std::lock_guard lock(problemMutex_);
        problem_ = std::move(p);
    }

    mutable std::mutex problemMutex_;
    std::string problem_;
    std::vector<uint8_t> cache_;
    std::size_t cacheAt_ = 0;
};

// Frames [first, first + n) of the data chunk as one value each, less `centre`, into `values`.
template <class Value>
bool ReadFrames(WaveInput& in, const WaveFormat& format, std::size_t first, std::size_t n,
                std::vector<uint8_t>& bytes, Value* values, int centre = 0) {
    const std::size_t frameBytes = format.frameBytes();
    bytes.resize(n * frameBytes);
    if (!in.read(format.dataOffset + first * frameBytes, bytes.size(), bytes.data())) return false;
    const uint8_t* d = bytes.data();
    const bool mono = format.channels == 1 && format.formatTag == kWaveFormatPcm;
    if (mono && frameBytes == 1) {
        for (std::size_t k = 0; k < n; ++k) values[k] = Value(int(d[k]) - centre);
    } else if (mono && frameBytes == 2) {
        for (std::size_t k = 0; k < n; ++k) values[k] = Value(int16_t(le16(d + 2 * k)) - centre);
    } else {
        WaveFormat window = format;
        window.dataOffset = 0;
        window.dataSize = bytes.size();
        const WaveSamples samples(bytes, window);
        for (std::size_t k = 0; k < n; ++k) values[k] = Value(samples[k] - centre);
    }
    return true;
}

// The frames of the data chunk as the resampler asks for them, each at or after the one
// before (or the one before that): read a window at a time and brought to one value per
// frame. Once a window it reports the progress and looks at the cancel flag; after a failed
// read or a cancel it gives 0s, and `stopped()` tells the caller to end.
class FrameReader {
public:
    FrameReader(WaveInput& in, const WaveFormat& format, const ConvertControl& control)
        : in_(in),
          format_(format),
          control_(control),
          frames_(format.frames()),
          windowFrames_(
              std::max<std::size_t>(2, kWindowBytes / std::max<std::size_t>(1, format.frameBytes()))) {}

    int32_t operator()(std::size_t i) {
        if (i - first_ >= values_.size()) [[unlikely]]
            load(i);
        return values_[i - first_];
    }
    bool stopped() const { return failed_ || cancelled_; }
    bool failed() const { return failed_; }
    bool cancelled() const { return cancelled_; }

    void report(int percent) {
        if (percent <= percent_) return;
        percent_ = percent;
        if (control_.progress) control_.progress(percent);
    }

private:
    static constexpr std::size_t kWindowBytes = 1u << 18;

    void load(std::size_t i) {
        first_ = i;
        const std::size_t n = i < frames_ ? std::min(windowFrames_, frames_ - i) : 1;
        values_.assign(n, 0);
        if (stopped() || i >= frames_) return;
        report(int(uint64_t(i) * 100 / frames_));
        if (control_.cancel && control_.cancel->load(std::memory_order_relaxed)) {
            cancelled_ = true;
            return;
        }
        if (!ReadFrames(in_, format_, i, n, bytes_, values_.data())) failed_ = true;
    }

    WaveInput& in_;
    const WaveFormat& format_;
    const ConvertControl& control_;
    const std::size_t frames_;
    const std::size_t windowFrames_;
    std::size_t first_ = 0;
    std::vector<int32_t> values_;
    std::vector<uint8_t> bytes_;
    int percent_ = -1;
    bool failed_ = false;
    bool cancelled_ = false;
};

// Whether a new file can be made at `path`. The output is written only once converted, but a
// destination that cannot be created is reported before anything is read from the recording.
bool canCreate(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    if (!std::filesystem::is_directory(dir, ec)) return false;
    return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

bool cancelled(const ConvertControl& control) {
    return control.cancel && control.cancel->load(std::memory_order_relaxed);
}

}  // namespace

std::optional<std::string> ConvertWaveFile(const std::filesystem::path& source,
                                           const std::filesystem::path& destination,
                                           const ConvertControl& control) {
    WaveInput in;
    if (!in.open(source)) return std::string(kCannotOpenWaveFile);
    if (!canCreate(destination)) return std::string(kCannotOpenOutputFile);

    WaveFormat format;
    std::string problem;
    // A file of many tiny chunks takes a while to walk: a cancel is looked at there too.
    const auto header = [&in, &control](std::size_t offset, std::size_t n, uint8_t* out) {
        return !cancelled(control) && in.readSmall(offset, n, out);
    };
    if (!ParseWave(in.size(), header, format, problem)) {
        if (cancelled(control)) return std::string(kConversionCancelled);
        return WaveProblemText(in.problem().empty() ? problem : in.problem());
    }
    if (auto tooLong = PhraseTooLong(format)) return tooLong;

    // At most what the voice memory holds, as 12-bit values: a few megabytes whatever the
    // recording's format.
    const std::size_t count = CodedSampleCount(format.frames(), format.sampleRate);
    std::vector<int16_t> input;
    if (control.lowPass && LowPassResampler::neededAt(format.sampleRate)) {
        int percent = -1;
        const int centre = format.eightBit() ? 128 : 0;
        const bool read = LowPassCoderInput(
            format.frames(), format.sampleRate, format.eightBit(), count,
            [&in, &format, centre](std::size_t first, std::size_t n, float* values) {
                std::vector<uint8_t> bytes;
                return ReadFrames(in, format, first, n, bytes, values, centre);
            },
            input,
            [&](std::size_t done) {
                const int now = count ? int(uint64_t(done) * 100 / count) : 0;
                if (now > percent && control.progress) control.progress(now);
                percent = std::max(percent, now);
                return cancelled(control);
            });
        if (cancelled(control)) return std::string(kConversionCancelled);
        if (!read) return WaveProblemText(in.problem());
        if (control.progress) control.progress(100);
    } else {
        input.reserve(count);
        FrameReader frames(in, format, control);
        resample([&frames](std::size_t i) { return frames(i); }, format.frames(), format.sampleRate,
                 format.eightBit(), 0, count,
                 [&](int v) {
                     input.push_back(int16_t(v));
                     return !frames.stopped();
                 });
        if (frames.cancelled() || cancelled(control)) return std::string(kConversionCancelled);
        if (frames.failed()) return WaveProblemText(in.problem());
        frames.report(100);
    }

    std::vector<uint8_t> vox = EncodeVoxData(std::span<const int16_t>(input));
    AppendVoxFill(vox);
    if (cancelled(control)) return std::string(kConversionCancelled);
    if (!WriteFileSafely(destination, vox.data(), vox.size())) return std::string(kCannotOpenOutputFile);
    return std::nullopt;
}

}  // namespace mt6
