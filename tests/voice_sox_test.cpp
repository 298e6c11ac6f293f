// The phrase files checked against sox, a decoder no one here wrote.

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/voice/make_wav.h"
#include "fixtures/voice/sox_peer.h"
#include "support/temp_dir.h"
#include "voice/wave_convert.h"

using namespace mt6;
using namespace mt6::test;
namespace fs = std::filesystem;

namespace {

struct SoxPeer : ::testing::Test {
    TempDir temp{"mt6_voice_sox"};
    const fs::path& dir = temp.path;
    void SetUp() override { ASSERT_TRUE(HaveSox()) << "sox is missing: run scripts/bootstrap.sh"; }
};

// The voice data of a converted file, without the fills.
std::vector<uint8_t> VoiceData(const std::vector<int16_t>& input) {
    std::vector<uint8_t> vox;
    EXPECT_FALSE(WaveToVox(Mono16(input), vox));
    vox.resize(CodedSampleCount(input.size(), 8000) / 2);
    return vox;
}

}  // namespace

TEST_F(SoxPeer, SoxDecodesOurFilesAsWellAsWeDo) {
    const auto input = TestSignal(20 * 8000, 8000);
    const auto data = VoiceData(input);
    const auto ours = OwnDecode(data);
    const auto peer = SoxDecode(dir, SwapNibbles(data));
    ASSERT_EQ(peer.size(), ours.size());

    const double own = SnrDb(input, ours, 10);
    const double sox = SnrDb(input, peer, 10);
    const double soxRaw = SnrDb(input, peer);
    std::cout << "SNR, our decoder: " << own << " dB; sox: " << sox << " dB high-passed, " << soxRaw
              << " dB as it stands\n";
    EXPECT_GT(own, 15.0);
    EXPECT_NEAR(sox, own, 1.0);

    // In our own nibble order sox hears noise: the order is what makes the peer agree.
    const auto misread = SoxDecode(dir, data);
    EXPECT_LT(SnrDb(input, misread, 10), own - 10);
}

TEST_F(SoxPeer, OurCodingIsAsGoodAsSoxsOwn) {
    const auto input = TestSignal(20 * 8000, 8000, 99);
    const double ours = SnrDb(input, OwnDecode(VoiceData(input)));

    WriteBytes(dir / "in.wav", Mono16(input));
    // -D: no dither, so the figure is the same on every run.
    ASSERT_EQ(Sox({"-D", (dir / "in.wav").string(), "-r", "8000", "-c", "1", "-t", "vox",
                   (dir / "sox.vox").string()}),
              0);
    const double sox = SnrDb(input, SoxDecode(dir, ReadBytes(dir / "sox.vox")));
    std::cout << "SNR at 8 kHz, ours: " << ours << " dB; sox's own coding: " << sox << " dB\n";
    EXPECT_GT(ours, sox - 0.5);
}

// With the filter before resampling, the phrase in the phone band is as close to the
// recording's as sox's own conversion at every rate; without it, what lies above 4 kHz folds
// back into the band and costs several dB at the rates that have it.
TEST_F(SoxPeer, FilteredConversionsMatchSoxInThePhoneBand) {
    for (uint32_t rate : {8000u, 11025u, 16000u, 22050u, 32000u, 44100u, 48000u}) {
        const auto input = TestSignal(8 * rate, rate, 5);
        const fs::path wav = dir / "in.wav";
        WriteBytes(wav, Mono16(input, rate));
        const auto reference = SoxPhoneBandOf(dir, wav);
        ASSERT_FALSE(reference.empty());
        auto ours = [&](bool lowPass) {
            std::vector<uint8_t> vox;
            EXPECT_FALSE(WaveToVox(Mono16(input, rate), vox, lowPass));
            vox.resize(CodedSampleCount(input.size(), rate) / 2);
            return PhoneBandSnrDb(reference, SoxPhoneBand(dir, OwnDecode(vox)));
        };
        ASSERT_EQ(Sox({"-D", wav.string(), "-r", "8000", "-c", "1", "-t", "vox", (dir / "sox.vox").string()}),
                  0);
        const double sox =
            PhoneBandSnrDb(reference, SoxPhoneBand(dir, SoxDecode(dir, ReadBytes(dir / "sox.vox"))));
        const double on = ours(true), off = ours(false);
        std::cout << rate << " Hz: filtered " << on << " dB, plain " << off << " dB, sox " << sox << " dB\n";
        EXPECT_GT(on, sox - 0.5) << rate;
        if (rate == 8000) {
            EXPECT_EQ(on, off);
        } else {
            EXPECT_LT(off, on - 1) << rate;
        }
    }
}
