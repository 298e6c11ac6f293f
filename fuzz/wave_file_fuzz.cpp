// The bytes as a WAV recording: the chunk reader, the sample access, the coder and the
// converter window's whole Convert on a file.

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "voice/wave_convert.h"
#include "voice/wave_converter.h"
#include "voice/wave_file.h"

namespace fs = std::filesystem;
using namespace mt6;
using namespace mt6::fuzz;

namespace {

// A damaged rate of a few hertz turns a small file into hundreds of millions of samples, which
// the converter accepts up to what a phrase file can count. Past these many the direct calls,
// and past the second also the conversions, are skipped: the same code only runs longer. The
// direct calls split the coding into parts themselves, which the converter does only for long
// recordings.
constexpr std::size_t kMaxDirectSamples = 1 << 16;
constexpr std::size_t kMaxConvertedSamples = 1 << 17;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);

    WaveFormat format;
    std::string problem;
    const bool parsed = ParseWave(file, format, problem);
    std::size_t count = 0;
    if (parsed) {
        MT6_FUZZ_CHECK(format.dataOffset <= size && format.dataSize <= size - format.dataOffset);
        MT6_FUZZ_CHECK(format.channels > 0 && format.sampleRate > 0);
        const WaveSamples samples(file, format);
        MT6_FUZZ_CHECK(samples.size() * format.frameBytes() <= format.dataSize);
        count = CodedSampleCount(samples.size(), format.sampleRate);
        if (count <= kMaxDirectSamples) {
            int64_t sum = 0;
            for (std::size_t i = 0; i < samples.size(); ++i) sum += samples[i];
            (void)sum;
            const auto input = CoderInput(samples);
            MT6_FUZZ_CHECK(input.size() == count);
            for (int16_t v : input) MT6_FUZZ_CHECK(v >= -2048 && v <= 2047);
            const auto whole = EncodeVoxData(samples, 1);
            MT6_FUZZ_CHECK(whole.size() == count / 2);
            // Coded in parts side by side, the bytes are those of the one run, whatever the
            // guesses: a short window makes the parts mend all the way more often.
            MT6_FUZZ_CHECK(EncodeVoxData(samples, 3, 4) == whole);
            MT6_FUZZ_CHECK(EncodeVoxData(samples, 2) == whole);
        }
    } else {
        MT6_FUZZ_CHECK(!problem.empty());
    }

    const bool refused = VoxFileSize(count) > kVoiceMemoryBytes;  // at once, without coding
    if (count > kMaxConvertedSamples && !refused) return 0;

    std::vector<uint8_t> vox;
    const auto error = WaveToVox(file, vox);
    MT6_FUZZ_CHECK((parsed && !refused) != error.has_value());
    if (!error) MT6_FUZZ_CHECK(!vox.empty() && vox.size() % kVoxBlock == 0);

    // The window's Convert: the same bytes from a file, written safely to the phrase file.
    const fs::path source = Scratch::dir() / "in.wav";
    const fs::path target = Scratch::dir() / "out.vox";
    WriteBytes(source, data, size);
    std::error_code ec;
    fs::remove(target, ec);
    FixedChooser chooser;
    chooser.open = source.string();
    chooser.save = target.string();
    WaveConverter converter;
    converter.CmSelectSource(chooser);
    converter.CmSelectDestination(chooser);
    OkPrompter prompter;
    const bool converted = converter.CmConvert(prompter);
    MT6_FUZZ_CHECK(converted == !error);
    if (converted)
        MT6_FUZZ_CHECK(ReadBytes(target) == vox);
    else
        MT6_FUZZ_CHECK(prompter.asked == 1 && !fs::exists(target, ec));
    return 0;
}
