// `mt6ctl wav2vox` as a user runs it: the phrase file, or the "File Error" text and no file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "fixtures/voice/make_wav.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "voice/wave_convert.h"

using namespace mt6;
using namespace mt6::test;
namespace fs = std::filesystem;

TEST(Wav2Vox, WritesThePhraseFile) {
    TempDir dir("mt6_voice_e2e");
    const auto wav = Mono16(TestSignal(11025 * 3, 11025), 11025);
    WriteBytes(dir / "hello.wav", wav);
    const RunResult r =
        mt6::test::Run({MT6CTL_PATH, "wav2vox", (dir / "hello.wav").string(), (dir / "hello.vox").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<uint8_t> expected;
    ASSERT_FALSE(WaveToVox(wav, expected));
    EXPECT_EQ(ReadBytes(dir / "hello.vox"), expected);
    EXPECT_EQ(expected.size(), 3u * 4096);  // 23999 codes: 11999 bytes, filled to 3 blocks
}

TEST(Wav2Vox, RefusalsExitWith1AndTheFileErrorText) {
    TempDir dir("mt6_voice_e2e");
    WriteBytes(dir / "text.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', ' ', 'f', 'i', 'l', 'e'});
    WavLayout mp3;
    mp3.tag = 85;
    WriteBytes(dir / "mp3.wav", MakeWav(mp3, std::vector<uint8_t>(400, 1)));
    WriteBytes(dir / "good.wav", Mono16(TestSignal(800, 8000)));
    WriteBytes(dir / "1hz.wav", Mono16(TestSignal(3, 8000), 1));
    ASSERT_EQ(::mkfifo((dir / "fifo.wav").c_str(), 0600), 0);
    struct Case {
        const char* source;
        const char* destination;
        const char* text;
    } cases[] = {
        {"text.wav", "out.vox", " CANNOT CONVERT WAVE FILE: it is not a RIFF WAVE file "},
        {"mp3.wav", "out.vox", " CANNOT CONVERT WAVE FILE: the samples are not PCM (format tag 85) "},
        {"missing.wav", "out.vox", " CANNOT OPEN WAVE FILE "},
        {"fifo.wav", "out.vox", " CANNOT OPEN WAVE FILE "},
        {"1hz.wav", "out.vox",
         " CANNOT CONVERT WAVE FILE: the sample rate of 1 Hz is outside 4000 to 192000 Hz "},
        {"good.wav", "no/out.vox", " CANNOT OPEN OUTPUT FILE "},
    };
    for (const Case& c : cases) {
        const RunResult r = mt6::test::Run(
            {MT6CTL_PATH, "wav2vox", (dir / c.source).string(), (dir / c.destination).string()});
        EXPECT_EQ(r.code, 1) << c.source;
        EXPECT_EQ(r.err, std::string(c.text) + "\n") << c.source;
        EXPECT_EQ(r.out, "") << c.source;
        EXPECT_FALSE(fs::exists(dir / c.destination)) << c.source;
    }
    // Nothing else was left in the folder, not even a temporary file.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++entries;
    EXPECT_EQ(entries, 5u);
}
