#include "voice/wave_convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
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

// Plain mono files, nearly all real ones, skip the general sample access. `samples` holds
// frames from `offset` on of a recording of `frames` frames.
template <class Sink>
void forEachCoderInput(const WaveSamples& samples, std::size_t offset, std::size_t frames, std::size_t first,
                       std::size_t last, Sink&& sink) {
    const WaveFormat& f = samples.format();
    const uint8_t* d = samples.data();
    if (f.channels == 1 && f.formatTag == kWaveFormatPcm && f.bytesPerSample() == 1) {
        d -= offset;
        resample([d](std::size_t i) { return int32_t(d[i]); }, frames, f.sampleRate, true, first, last, sink);
    } else if (f.channels == 1 && f.formatTag == kWaveFormatPcm && f.bytesPerSample() == 2) {
        d -= 2 * offset;
        resample([d](std::size_t i) { return int32_t(int16_t(le16(d + 2 * i))); }, frames, f.sampleRate,
                 false, first, last, sink);
    } else {
        resample([&samples, offset](std::size_t i) { return samples[i - offset]; }, frames, f.sampleRate,
                 f.eightBit(), first, last, sink);
    }
}

struct CoderState {
    int16_t predictor = 0;
    uint8_t index = 0;
    bool operator==(const CoderState&) const = default;
};

// Codes one pair of coder input into its byte, moving the state on.
[[gnu::always_inline]] inline uint8_t codePair(const int16_t* in, int16_t& predictor, int& index) {
    // A local coder keeps its state in registers.
    Adpcm coder{predictor, index};
    const int earlier = coder.ADPCMencode(in[0]);
    const int later = coder.ADPCMencode(in[1]);
    predictor = coder.predictor;
    index = coder.index;
    return uint8_t(earlier | later << 4);
}

// Codes `len` pairs of each of K parts side by side, part j from pair first[j] on and from
// states[j], which it leaves at the end. Each step waits for the one before it, so one part
// alone keeps the processor mostly waiting; K of them fill the time.
template <std::size_t K>
void codeSideBySide(const int16_t* input, uint8_t* out, const std::size_t* first, std::size_t len,
                    CoderState* states) {
    int16_t predictor[K];
    int index[K];
    const int16_t* in[K];
    uint8_t* o[K];
    for (std::size_t j = 0; j < K; ++j) {
        predictor[j] = states[j].predictor;
        index[j] = states[j].index;
        in[j] = input + 2 * first[j];
        o[j] = out + first[j];
    }
    for (std::size_t i = 0; i < len; ++i) {
        [&]<std::size_t... J>(std::index_sequence<J...>) {
            ((o[J][i] = codePair(in[J] + 2 * i, predictor[J], index[J])), ...);
        }
        (std::make_index_sequence<K>());
    }
    for (std::size_t j = 0; j < K; ++j) states[j] = {predictor[j], uint8_t(index[j])};
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The step table as bytes for AVX2's sixteen-entry byte lookups: entry i the low byte of step i,
// entry 64 + i its high byte; eight tables of sixteen, each twice (one per 128-bit half).
struct StepBytes {
    alignas(32) uint8_t table[8][32];
};

constexpr StepBytes MakeStepBytes() {
    StepBytes b{};
    for (int i = 0; i < 128; ++i) {
        const int step = i % 64 < 49 ? kAdpcmSteps[std::size_t(i % 64)] : 0;
        const uint8_t byte = uint8_t(i < 64 ? step & 0xFF : step >> 8);
        b.table[i / 16][i % 16] = byte;
        b.table[i / 16][16 + i % 16] = byte;
    }
    return b;
}

constexpr StepBytes kStepBytes = MakeStepBytes();

// kAdpcmSteps[index] in each 16-bit lane, without leaving the registers: the state's chain
// then waits a few cycles for its step instead of sixteen loads.
__attribute__((target("avx2"), always_inline)) inline AdpcmLanes::Vec StepsOf(const AdpcmLanes::Vec& index) {
    const __m256i i = __m256i(index);
    // Each lane's low byte looks up entry index, its high byte entry 64 + index.
    const __m256i b = _mm256_or_si256(i, _mm256_slli_epi16(_mm256_add_epi16(i, _mm256_set1_epi16(64)), 8));
    __m256i t[8];
    for (int k = 0; k < 8; ++k)
        t[k] =
            _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(kStepBytes.table[k])), b);
    // Bits 4, 5 and 6 of each byte, moved to its top bit, choose among the tables.
    const __m256i bit4 = _mm256_slli_epi16(b, 3), bit5 = _mm256_slli_epi16(b, 2),
                  bit6 = _mm256_slli_epi16(b, 1);
    const __m256i u0 = _mm256_blendv_epi8(t[0], t[1], bit4), u1 = _mm256_blendv_epi8(t[2], t[3], bit4),
                  u2 = _mm256_blendv_epi8(t[4], t[5], bit4), u3 = _mm256_blendv_epi8(t[6], t[7], bit4);
    const __m256i v0 = _mm256_blendv_epi8(u0, u1, bit5), v1 = _mm256_blendv_epi8(u2, u3, bit5);
    return AdpcmLanes::Vec(_mm256_blendv_epi8(v0, v1, bit6));
}

// Sixteen parts in the lanes of AdpcmLanes, `len` pairs each, as codeSideBySide codes them.
__attribute__((target("avx2"))) void codeSixteen(const int16_t* input, uint8_t* out, const std::size_t* first,
                                                 std::size_t len, CoderState* states) {
    constexpr std::size_t K = AdpcmLanes::kLanes;
    AdpcmLanes coder;
    const int16_t* in[K];
    uint8_t* o[K];
    for (std::size_t j = 0; j < K; ++j) {
        coder.predictor[j] = states[j].predictor;
        coder.index[j] = states[j].index;
        in[j] = input + 2 * first[j];
        o[j] = out + first[j];
    }
    for (std::size_t i = 0; i < len; ++i) {
        AdpcmLanes::Vec earlier, later, codes;
        for (std::size_t j = 0; j < K; ++j) {
            earlier[j] = in[j][2 * i];
            later[j] = in[j][2 * i + 1];
        }
        coder.encode(earlier, earlier, StepsOf(coder.index));
        coder.encode(later, later, StepsOf(coder.index));
        codes = earlier | later << 4;
        for (std::size_t j = 0; j < K; ++j) o[j][i] = uint8_t(codes[j]);
    }
    for (std::size_t j = 0; j < K; ++j) states[j] = {coder.predictor[j], uint8_t(coder.index[j])};
}

// Asked once; the processor's features are looked up first, as a static's initialiser may run
// before the run time has done so.
const bool kWideCoder = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#else
void codeSixteen(const int16_t*, uint8_t*, const std::size_t*, std::size_t, CoderState*) {}
constexpr bool kWideCoder = false;
#endif

// Parts coded side by side in one thread: sixteen in vector lanes, else a few in turn.
constexpr std::size_t kLanes = 3;

std::size_t lanesPerThread() {
    return kWideCoder ? AdpcmLanes::kLanes : kLanes;
}

struct Part {
    std::size_t first = 0, last = 0;
    CoderState begin;  // the guessed state, or the true one where it is known
    CoderState end;    // where the run from `begin` ended
};

// Codes each of `parts` from its `begin`, as many side by side as fit.
void codeGuessed(const int16_t* input, uint8_t* out, Part* parts, std::size_t count) {
    for (std::size_t g = 0; g < count;) {
        const std::size_t k =
            kWideCoder && count - g >= AdpcmLanes::kLanes ? AdpcmLanes::kLanes : std::min(kLanes, count - g);
        std::size_t first[AdpcmLanes::kLanes];
        CoderState states[AdpcmLanes::kLanes];
        std::size_t len = SIZE_MAX;
        for (std::size_t j = 0; j < k; ++j) {
            first[j] = parts[g + j].first;
            states[j] = parts[g + j].begin;
            len = std::min(len, parts[g + j].last - parts[g + j].first);
        }
        switch (k) {
            case AdpcmLanes::kLanes:
                codeSixteen(input, out, first, len, states);
                break;
            case 3:
                codeSideBySide<3>(input, out, first, len, states);
                break;
            case 2:
                codeSideBySide<2>(input, out, first, len, states);
                break;
            default:
                codeSideBySide<1>(input, out, first, len, states);
                break;
        }
        // The parts' lengths differ by a pair at most: the rest one by one.
        for (std::size_t j = 0; j < k; ++j) {
            Part& p = parts[g + j];
            const std::size_t at = p.first + len;
            if (at < p.last) codeSideBySide<1>(input, out, &at, p.last - at, &states[j]);
            p.end = states[j];
        }
        g += k;
    }
}

// Codes part `p` again from its true start `truth`, beside the guessed run, until the two
// states meet after a pair (looked for within `window` pairs; past that the part is coded to
// its end). From there on the guessed run's bytes are the true ones. Returns the true end.
CoderState mend(const int16_t* input, uint8_t* out, const Part& p, CoderState truth, std::size_t window) {
    int16_t predictor = truth.predictor, guessedPredictor = 0;
    int index = truth.index, guessedIndex = 0;
    const std::size_t compared = std::min(p.last, p.first + std::min(window, p.last - p.first));
    std::size_t pair = p.first;
    for (; pair < compared; ++pair) {
        out[pair] = codePair(input + 2 * pair, predictor, index);
        codePair(input + 2 * pair, guessedPredictor, guessedIndex);
        if (predictor == guessedPredictor && index == guessedIndex) return p.end;
    }
    for (; pair < p.last; ++pair) out[pair] = codePair(input + 2 * pair, predictor, index);
    return {predictor, uint8_t(index)};
}

// Below this many pairs (a second) a part would not pay for coding its start twice.
constexpr std::size_t kMinPairsPerPart = 1u << 12;

// As many threads as have a part for each of their lanes, each with as many parts as it has
// lanes; a short recording gets fewer parts, down to one.
unsigned defaultParts(std::size_t pairs) {
    const std::size_t most = std::max<std::size_t>(1, pairs / kMinPairsPerPart);
    const std::size_t threads = std::clamp<std::size_t>(most / lanesPerThread(), 1, ConverterThreads());
    return unsigned(std::min(most, threads * lanesPerThread()));
}

// Codes `pairs` pairs from the true state `start` on this thread, in as many parts as it has
// lanes (fewer when short); returns the true end state.
CoderState codeInParts(const int16_t* input, uint8_t* out, std::size_t pairs, CoderState start,
                       std::size_t window = 1u << 15) {
    const std::size_t count = std::clamp<std::size_t>(pairs / kMinPairsPerPart, 1, lanesPerThread());
    Part part[AdpcmLanes::kLanes];
    for (std::size_t j = 0; j < count; ++j) {
        part[j].first = pairs * j / count;
        part[j].last = pairs * (j + 1) / count;
    }
    part[0].begin = start;
    codeGuessed(input, out, part, count);
    for (std::size_t j = 1; j < count; ++j) {
        const CoderState truth = part[j - 1].end;
        if (truth == CoderState{}) continue;  // guessed right
        part[j].end = mend(input, out, part[j], truth, window);
    }
    return part[count - 1].end;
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
    forEachCoderInput(samples, 0, samples.size(), 0, count, [&out](int v) {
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
    uint8_t* const bytes = out.data();
    if (parts <= 1) {
        const std::size_t first = 0;
        CoderState state;
        codeSideBySide<1>(input, bytes, &first, pairs, &state);
        return out;
    }

    std::vector<Part> part(parts);
    for (unsigned j = 0; j < parts; ++j) {
        part[j].first = pairs * j / parts;
        part[j].last = pairs * (j + 1) / parts;
    }
    // Each thread codes its own run of parts into their own bytes; the first part starts from
    // the true state, which is the guessed one.
    const unsigned threads = unsigned(
        std::min<std::size_t>(ConverterThreads(), (parts + lanesPerThread() - 1) / lanesPerThread()));
    {
        std::vector<std::thread> running;
        for (unsigned t = 1; t < threads; ++t) {
            Part* from = part.data() + std::size_t(parts) * t / threads;
            const std::size_t n = std::size_t(parts) * (t + 1) / threads - std::size_t(parts) * t / threads;
            try {
                running.emplace_back(codeGuessed, input, bytes, from, n);
            } catch (const std::system_error&) {
                codeGuessed(input, bytes, from, n);  // no thread to be had: code them here
            }
        }
        codeGuessed(input, bytes, part.data(), std::size_t(parts) / threads);
        for (std::thread& t : running) t.join();
    }

    // Mend each part from the true end of the one before, in order.
    for (unsigned j = 1; j < parts; ++j) {
        const CoderState truth = part[j - 1].end;
        if (truth == CoderState{}) continue;  // guessed right
        part[j].end = mend(input, bytes, part[j], truth, window);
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
        std::size_t k = 0;
        if constexpr (std::is_same_v<Value, float> && std::endian::native == std::endian::little) {
            // Eight at a time in the compiler's vectors: the filter's input is read this way.
            typedef int16_t Shorts8 __attribute__((vector_size(16)));
            typedef float Floats8 __attribute__((vector_size(32)));
            for (; k + 8 <= n; k += 8) {
                Shorts8 raw;
                std::memcpy(&raw, d + 2 * k, sizeof raw);
                const Floats8 f = __builtin_convertvector(raw, Floats8) - float(centre);
                std::memcpy(values + k, &f, sizeof f);
            }
        }
        for (; k < n; ++k) values[k] = Value(int16_t(le16(d + 2 * k)) - centre);
    } else {
        WaveFormat window = format;
        window.dataOffset = 0;
        window.dataSize = bytes.size();
        const WaveSamples samples(bytes, window);
        for (std::size_t k = 0; k < n; ++k) values[k] = Value(samples[k] - centre);
    }
    return true;
}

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

// Says `now` percent when it is more than was said (`percent`), then whether to stop.
bool progressed(const ConvertControl& control, int now, int& percent) {
    if (now > percent && control.progress) control.progress(now);
    percent = std::max(percent, now);
    return cancelled(control);
}

// Coder input [n0, n1) without the filter, from the frames it needs, read in one go into
// `bytes`, or straight into `out` where the samples are the coder's own 16-bit values.
bool plainCoderInput(WaveInput& in, const WaveFormat& format, std::size_t n0, std::size_t n1,
                     std::vector<uint8_t>& bytes, int16_t* out) {
    const std::size_t frames = format.frames();
    const bool mono16 =
        format.channels == 1 && format.formatTag == kWaveFormatPcm && format.bytesPerSample() == 2;
    if (format.sampleRate == 8000 && mono16 && std::endian::native == std::endian::little) {
        // One frame a sample: read in place and brought to 12 bits there.
        if (!in.read(format.dataOffset + n0 * 2, (n1 - n0) * 2, reinterpret_cast<uint8_t*>(out)))
            return false;
        for (std::size_t k = 0; k < n1 - n0; ++k) out[k] = int16_t(out[k] / 16);
        return true;
    }
    // From the frame at sample n0's position to the one after sample n1 - 1's, which an
    // interpolation may take.
    const std::size_t i0 = std::size_t(uint64_t(n0) * format.sampleRate / 8000);
    const std::size_t i1 = std::min<std::size_t>(frames, uint64_t(n1 - 1) * format.sampleRate / 8000 + 2);
    bytes.resize((i1 - i0) * format.frameBytes());
    if (!in.read(format.dataOffset + i0 * format.frameBytes(), bytes.size(), bytes.data())) return false;
    WaveFormat window = format;
    window.dataOffset = 0;
    window.dataSize = bytes.size();
    forEachCoderInput(WaveSamples(bytes, window), i0, frames, n0, n1, [&out](int v) {
        *out++ = int16_t(v);
        return true;
    });
    return true;
}

// Pairs coded a block at a time, the block's parts side by side on this thread, and written as
// they are coded: the buffers stay a megabyte or so whatever the length. Each part but a block's
// first is coded again from its true start until the runs meet, so the parts are long.
constexpr std::size_t kBlockPairs = AdpcmLanes::kLanes * kMinPairsPerPart * 4;

std::optional<std::string> convertInBlocks(WaveInput& in, const WaveFormat& format, std::size_t count,
                                           const std::filesystem::path& destination,
                                           const ConvertControl& control) {
    // An odd last code is never written: its sample need not be read.
    const std::size_t pairs = count / 2;
    SafeWriter writer;
    if (!writer.open(destination)) return std::string(kCannotOpenOutputFile);
    std::vector<int16_t> input(2 * std::min(pairs, kBlockPairs));
    std::vector<uint8_t> bytes, vox(std::max(kVoxBlock + kVoxPage, std::min(pairs, kBlockPairs)));
    CoderState state;
    int percent = -1;
    for (std::size_t p0 = 0; p0 < pairs; p0 += kBlockPairs) {
        if (progressed(control, int(uint64_t(p0) * 200 / count), percent))
            return std::string(kConversionCancelled);
        const std::size_t p1 = std::min(pairs, p0 + kBlockPairs);
        if (!plainCoderInput(in, format, 2 * p0, 2 * p1, bytes, input.data()))
            return WaveProblemText(in.problem());
        state = codeInParts(input.data(), vox.data(), p1 - p0, state);
        if (!writer.write(vox.data(), p1 - p0)) return std::string(kCannotOpenOutputFile);
    }
    if (cancelled(control)) return std::string(kConversionCancelled);
    if (percent < 100 && control.progress) control.progress(100);
    // The fills, as AppendVoxFill makes them.
    const std::size_t silence = (kVoxPage - pairs % kVoxPage) % kVoxPage;
    const std::size_t pages = (pairs + silence) / kVoxPage;
    const std::size_t end = kVoxPage * (16 - pages % 16);
    std::fill_n(vox.data(), silence, kVoxSilence);
    std::fill_n(vox.data() + silence, end, kVoxEnd);
    if (!writer.write(vox.data(), silence + end) || !writer.commit())
        return std::string(kCannotOpenOutputFile);
    return std::nullopt;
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
                return progressed(control, count ? int(uint64_t(done) * 100 / count) : 0, percent);
            });
        if (cancelled(control)) return std::string(kConversionCancelled);
        if (!read) return WaveProblemText(in.problem());
        if (control.progress) control.progress(100);
    } else if (ConverterThreads() > 1) {
        // Resampled whole first, so that the coder can spread over the processors.
        constexpr std::size_t kBlock = 1u << 15;
        input.resize(count);
        std::vector<uint8_t> bytes;
        int percent = -1;
        for (std::size_t n0 = 0; n0 < count; n0 += kBlock) {
            if (progressed(control, int(uint64_t(n0) * 100 / count), percent))
                return std::string(kConversionCancelled);
            if (!plainCoderInput(in, format, n0, std::min(count, n0 + kBlock), bytes, input.data() + n0))
                return WaveProblemText(in.problem());
        }
        if (cancelled(control)) return std::string(kConversionCancelled);
        if (percent < 100 && control.progress) control.progress(100);
    } else {
        return convertInBlocks(in, format, count, destination, control);
    }

    std::vector<uint8_t> vox = EncodeVoxData(std::span<const int16_t>(input));
    AppendVoxFill(vox);
    if (cancelled(control)) return std::string(kConversionCancelled);
    if (!WriteFileSafely(destination, vox.data(), vox.size())) return std::string(kCannotOpenOutputFile);
    return std::nullopt;
}

}  // namespace mt6
