#include "voice/wave_convert.h"

#include <fstream>
#include <iterator>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "database/safe_file.h"
#include "voice/adpcm.h"

namespace mt6 {

namespace {

// Resamples to 8000 Hz and hands each output sample, brought to 12 bits, to `sink`.
// Positions are kept as exact fractions of 8000 so that whole ratios never interpolate and
// long files do not drift.
template <class Fetch, class Sink>
void resample(Fetch x, std::size_t frames, uint32_t rate, bool eightBit, Sink&& sink) {
    const std::size_t count = CodedSampleCount(frames, rate);
    const std::size_t wholeStep = rate / 8000, partStep = rate % 8000;
    auto to12 = [eightBit](int32_t s) { return int(eightBit ? (s - 128) * 16 : s / 16); };
    if (partStep == 0) {  // 8, 16, 24, 32, 48 kHz ...: plain decimation
        for (std::size_t n = 0, i = 0; n < count; ++n, i += wholeStep) sink(to12(x(i)));
        return;
    }
    std::size_t i = 0, part = 0;  // position i + part / 8000
    for (std::size_t n = 0; n < count; ++n) {
        int32_t s = x(i);
        if (part > 400 && i + 1 < frames) {  // fraction above 0.05
            // (next - s) * fraction, exactly, truncated toward zero; |d| <= 0.5 adds nothing.
            const int64_t scaled = int64_t(x(i + 1) - s) * int64_t(part);
            s += int32_t(scaled / 8000);
        }
        sink(to12(s));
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
void forEachCoderInput(const WaveSamples& samples, Sink&& sink) {
    const WaveFormat& f = samples.format();
    const std::size_t frames = samples.size();
    if (f.channels == 1 && f.formatTag == kWaveFormatPcm && f.bytesPerSample() == 1) {
        const uint8_t* d = samples.data();
        resample([d](std::size_t i) { return int32_t(d[i]); }, frames, f.sampleRate, true, sink);
    } else if (f.channels == 1 && f.formatTag == kWaveFormatPcm && f.bytesPerSample() == 2) {
        const uint8_t* d = samples.data();
        resample([d](std::size_t i) { return int32_t(int16_t(le16(d + 2 * i))); }, frames, f.sampleRate,
                 false, sink);
    } else {
        resample([&samples](std::size_t i) { return samples[i]; }, frames, f.sampleRate, f.eightBit(), sink);
    }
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
    std::vector<int16_t> out;
    out.reserve(CodedSampleCount(samples.size(), samples.format().sampleRate));
    forEachCoderInput(samples, [&out](int v) { out.push_back(int16_t(v)); });
    return out;
}

std::vector<uint8_t> EncodeVoxData(const WaveSamples& samples) {
    const std::size_t count = CodedSampleCount(samples.size(), samples.format().sampleRate);
    std::vector<uint8_t> out;
    // Room for the fills too, so that they do not reallocate.
    out.reserve(count / 2 + kVoxBlock + kVoxPage);
    out.resize(count / 2);
    uint8_t* w = out.data();
    uint8_t* const end = w + out.size();
    int16_t predictor = 0;
    int index = 0;
    int pending = 0;
    bool half = false;
    forEachCoderInput(samples, [&](int v) {
        // A local coder keeps its state in registers in this loop.
        Adpcm coder{predictor, index};
        const int code = coder.ADPCMencode(v);
        predictor = coder.predictor;
        index = coder.index;
        if (half && w != end) *w++ = uint8_t(pending | code << 4);
        pending = code;
        half = !half;
    });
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

}  // namespace

std::optional<std::string> ConvertWaveFile(const std::filesystem::path& source,
                                           const std::filesystem::path& destination) {
    std::vector<uint8_t> vox;
    {
        InputFile wav;
        if (!wav.open(source)) return std::string(kCannotOpenWaveFile);
        if (auto error = WaveToVox(wav.bytes(), vox)) return error;
    }
    if (!WriteFileSafely(destination, vox.data(), vox.size())) return std::string(kCannotOpenOutputFile);
    return std::nullopt;
}

}  // namespace mt6
