/*
 * Checks the conversion of WAVE recordings into phrase files of 4-bit ADPCM codes, from the single
 * coder step up to the window's decisions. A second coder written from the formulas supplies
 * expected codes, and WAVE files built in memory pass through parsing, reduction to 8000 Hz 12-bit
 * coder input, coding in pairs and the fill to 4096-byte blocks. Conversions in memory and from a
 * file have to give the same bytes, however the work is cut up and on however many processors it
 * runs. Refused, cancelled or failed conversions must leave the output path as it was. The last
 * part drives WaveConverter with scripted dialogs, where a source and a destination have to be
 * chosen before a conversion can begin.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <random>

#include "fixtures/voice/make_wav.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "voice/adpcm.h"
#include "voice/low_pass.h"
#include "voice/wave_convert.h"
#include "voice/wave_converter.h"
#include "voice/wave_file.h"

// Wave layouts are written with designated initializers; the fields left out keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace mt6;
using namespace mt6::test;
namespace fs = std::filesystem;

namespace {

// The coder as its formulas read, kept apart from the product's so the two can be compared.
struct ReferenceCoder {
    // Both start at 0, the state a decoder also starts from. The predictor stays within -2047 to
    // 2047 and the index within 0 to 48, so the index is a valid place in the 49-entry step table.
    int predictor = 0, index = 0;

    // The new value is built from the step before the index moves. With step 16 and code 7 the
    // change is 2 + 4 + 8 + 16 = 30, and the index then rises by 8. The eighth of a step is added
    // even for code 0, so the predictor moves on each code unless a clamp holds it.
    int decode(int code) {
        int step = kAdpcmSteps[index];
        int e = step / 8;
        if (code & 1) e = e + step / 4;
        if (code & 2) e = e + step / 2;
        if (code & 4) e = e + step;
        if (code & 8) e = -e;
        predictor = std::clamp(predictor + e, -2047, 2047);
        int magnitude = code & 7;
        int change = magnitude <= 3 ? -1 : (magnitude - 3) * 2;
        index = std::clamp(index + change, 0, 48);
        return predictor;
    }
    // Finds the code by taking the step, its half and its quarter off the difference in turn, then
    // runs decode on the result. That last call is what keeps the coder on the state a decoder
    // will have; without it the two would drift apart after the first sample.
    int encode(int x) {
        int step = kAdpcmSteps[index];
        // Wraps to 16 bits before the sign is looked at. For x = -32768 and predictor 30 the
        // difference -32798 becomes 32738, which is coded as a rise. Without the cast the
        // reference would disagree with the product on full-scale input.
        int diff = int16_t(x - predictor);
        int code = 0;
        // The difference is an int by now, so -32768 can be negated to 32768 without overflow.
        if (diff < 0) code = 8, diff = -diff;
        if (diff >= step) code |= 4, diff -= step;
        if (diff >= step / 2) code |= 2, diff -= step / 2;
        if (diff >= step / 4) code |= 1;
        decode(code);
        return code;
    }
};

// Unpacks in the order of coding, low nibble first: the byte 0x80 gives 0, then 8.
std::vector<int> Nibbles(const std::vector<uint8_t>& bytes) {
    std::vector<int> codes;
    for (uint8_t b : bytes) {
        codes.push_back(b & 15);
        codes.push_back(b >> 4);
    }
    return codes;
}

// Uses EXPECT because googletest's ASSERT macros return without a value and so cannot stand in a
// function that returns one. After a failed parse the call therefore goes on, and the reported
// problem is the failure to look at first.
std::vector<int16_t> CoderInputOf(const std::vector<uint8_t>& wav) {
    WaveFormat f;
    std::string problem;
    EXPECT_TRUE(ParseWave(wav, f, problem)) << problem;
    return CoderInput(WaveSamples(wav, f));
}

// The error text is read only when the expectation fails, which is just when there is one, so the
// dereference never meets an empty optional.
std::vector<uint8_t> VoxOf(const std::vector<uint8_t>& wav) {
    std::vector<uint8_t> vox;
    auto error = WaveToVox(wav, vox);
    EXPECT_FALSE(error) << *error;
    return vox;
}

// The seed fixes the sequence for one standard library, but the mapping of
// uniform_int_distribution may differ between libraries. These samples therefore suit tests that
// work out their expectation from the same vector, not pinned bytes; IntegerSignal serves for
// those.
std::vector<int16_t> RandomSamples(std::size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(-32768, 32767);
    std::vector<int16_t> v(n);
    for (auto& x : v) x = int16_t(d(rng));
    return v;
}

// The voice data as the formulas give it: the reference coder over the coder input, paired.
std::vector<uint8_t> ReferenceVoxData(const std::vector<int16_t>& input) {
    ReferenceCoder ref;
    std::vector<uint8_t> out;
    // Counts with n + 1 < size, as size - 1 would wrap round on an empty input. An odd last sample
    // is left out, because half a byte is not written: 5 samples give 2 bytes.
    for (std::size_t n = 0; n + 1 < input.size(); n += 2) {
        // The earlier code is taken in a statement of its own. Both calls change the coder's
        // state, and C++ does not fix the order in which the two sides of | are evaluated.
        const int earlier = ref.encode(input[n]);
        out.push_back(uint8_t(earlier | ref.encode(input[n + 1]) << 4));
    }
    return out;
}

}  // namespace

// ---- the coder ----

TEST(Adpcm, StepTableRunsFrom16To1552GrowingByAboutATenth) {
    // The size is asserted first, since both coders clamp the index to 48 and rely on a 49th entry
    // being there.
    ASSERT_EQ(kAdpcmSteps.size(), 49u);
    EXPECT_EQ(kAdpcmSteps.front(), 16);
    EXPECT_EQ(kAdpcmSteps.back(), 1552);
    for (std::size_t i = 1; i < kAdpcmSteps.size(); ++i) {
        // Entries 35 and 36, for example, are 449 and 494, a growth of 1.100. The bounds are loose
        // because small whole steps cannot grow by an exact tenth.
        const double growth = double(kAdpcmSteps[i]) / kAdpcmSteps[i - 1];
        EXPECT_GT(growth, 1.05) << i;
        EXPECT_LT(growth, 1.14) << i;
    }
}

TEST(Adpcm, StepAdjustByMagnitude) {
    const int expected[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    // The sign bit must not matter, so codes 8 to 15 have to repeat the row: code 13 is magnitude
    // 5 with the sign set and moves the index by 4, just as code 5 does.
    for (int code = 0; code < 16; ++code) EXPECT_EQ(step_adjust(code), expected[code & 7]) << code;
}

TEST(Adpcm, WorkedRiseTowards1000) {
    // Worked by hand: step 16 -> 34 -> 73 -> 157 -> 337 -> 494 -> 449.
    const int codes[] = {7, 7, 7, 7, 5, 0, 8};
    // The fifth code shows the search: from 522 the difference is 478 with step 337. The step fits
    // and leaves 141, the half of 168 does not, the quarter of 84 does, so the code is 5 and the
    // change 337 + 84 + 42 = 463, giving 985. The sixth overshoots to 1046, so the seventh carries
    // the sign bit.
    const int predictors[] = {30, 93, 229, 522, 985, 1046, 990};
    // Each index is the one after the code was taken, so it picks the step for the next code:
    // index 36 means step 494 is used for the sixth.
    const int indices[] = {8, 16, 24, 32, 36, 35, 34};
    Adpcm a;
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(a.ADPCMencode(1000), codes[k]) << k;
        EXPECT_EQ(a.predictor, predictors[k]) << k;
        EXPECT_EQ(a.index, indices[k]) << k;
    }
}

// A difference of 0 still moves the predictor by 16 / 8 = 2, so it can never settle on 0. The next
// code steps back by 2 with the sign set, and the index, lowered by 1 each time, is held at 0.
TEST(Adpcm, ConstantZeroAlternatesSmallStepsAroundZero) {
    Adpcm a;
    EXPECT_EQ(a.ADPCMencode(0), 0);
    EXPECT_EQ(a.predictor, 2);
    EXPECT_EQ(a.index, 0);
    for (int k = 0; k < 20; ++k) {
        // The call before the loop already took the first code, so k = 0 starts from predictor 2
        // and gives code 8.
        EXPECT_EQ(a.ADPCMencode(0), k % 2 ? 0 : 8);
        EXPECT_EQ(a.predictor, k % 2 ? 2 : 0);
        EXPECT_EQ(a.index, 0);
    }
}

TEST(Adpcm, ReconstructionStaysWithin2047BothWays) {
    // The lower target is one beyond the clamp, so the coder keeps pushing downwards against -2047
    // and cannot reach what it is asked for.
    for (int target : {2047, -2048}) {
        Adpcm a;
        int lo = 0, hi = 0;
        for (int k = 0; k < 200; ++k) {
            a.ADPCMencode(target);
            lo = std::min<int>(lo, a.predictor);
            hi = std::max<int>(hi, a.predictor);
        }
        // Equality checks two things at once: the extreme is reached, and it is never passed at
        // any of the 200 steps.
        EXPECT_EQ(target > 0 ? hi : lo, target > 0 ? 2047 : -2047) << target;
    }
}

TEST(Adpcm, LongRandomSignalMatchesTheFormulasAndADecoderFollows) {
    // Jumps across the whole range, quiet stretches and slow ramps, so the step index runs
    // up to 48 and back to 0 and the reconstruction hits both clamps.
    std::mt19937 rng(12345);
    // The input is drawn from the raw output of mt19937, which the C++ standard defines exactly,
    // so the same signal is tested with every library and the coverage checks at the end do not
    // depend on it.
    std::vector<int> input;
    for (int seg = 0; seg < 400; ++seg) {
        // The kinds take turns, so loud stretches are followed by quiet ones. That change is what
        // drives the step index to the top and then lets it fall back.
        const int kind = seg % 4;
        const int len = 50 + int(rng() % 400);
        int level = int(rng() % 4095) - 2048;
        for (int k = 0; k < len; ++k) {
            int x;
            if (kind == 0)
                x = (rng() & 1) ? 2047 : -2048;  // full-scale noise
            else if (kind == 1)
                x = level + int(rng() % 7) - 3;  // quiet
            else if (kind == 2)
                x = level + (k * (int(rng() % 5) + 1)) % 4000;  // ramps
            else
                x = int(rng() % 4095) - 2048;  // random
            // Needed because a ramp or the quiet noise can leave the 12-bit range: a level of
            // -2048 less 3 would be -2051.
            input.push_back(std::clamp(x, -2048, 2047));
        }
    }
    // Three states run in lockstep. The decoder sees nothing but the codes, so its agreement shows
    // that they alone carry the whole state.
    Adpcm coder, decoder;
    ReferenceCoder ref;
    bool sawIndex0 = false, sawIndex48 = false, sawMax = false, sawMin = false;
    bool sawCode[16] = {};
    for (std::size_t n = 0; n < input.size(); ++n) {
        const int code = coder.ADPCMencode(input[n]);
        // Asserted rather than expected: after one difference the two states have parted, and the
        // samples that follow would only repeat the failure.
        ASSERT_EQ(code, ref.encode(input[n])) << "sample " << n;
        ASSERT_EQ(coder.predictor, ref.predictor) << "sample " << n;
        ASSERT_EQ(coder.index, ref.index) << "sample " << n;
        ASSERT_EQ(decoder.ADPCMdecode(code), coder.predictor) << "sample " << n;
        sawIndex0 |= ref.index == 0;
        sawIndex48 |= ref.index == 48;
        sawMax |= ref.predictor == 2047;
        sawMin |= ref.predictor == -2047;
        sawCode[code] = true;
    }
    // Guards the test itself. If the signal stopped reaching an end of the index range or a clamp,
    // the comparisons above would still pass while leaving those branches untried.
    EXPECT_TRUE(sawIndex0 && sawIndex48 && sawMax && sawMin);
    EXPECT_TRUE(std::all_of(std::begin(sawCode), std::end(sawCode), [](bool b) { return b; }));
}

// ---- the file layout ----

TEST(VoxFill, SilenceToThePageThenEndFillToTheBlock) {
    // The sizes add up in two steps: 0x80 up to the next multiple of 256, then 0xFF up to the next
    // multiple of 4096, with at least one page of it. So 3841 bytes take 255 of silence to reach
    // 4096 exactly, and the end fill has to be a whole further block.
    struct Case {
        std::size_t data, silence, end;
    } cases[] = {
        {499, 13, 14 * 256},  // the 1000-sample example
        {512, 0, 14 * 256},   // on a page: no 0x80
        {4096, 0, 4096},      // on a block: a whole block of 0xFF
        {0, 0, 4096},         // nothing coded
        {3840, 0, 256},       // last page of a block: the least end fill
        {3841, 255, 4096},
    };
    for (const Case& c : cases) {
        // The data bytes are 0x12, unlike either fill value, so a data byte cannot pass for fill
        // if a boundary is misplaced.
        std::vector<uint8_t> vox(c.data, 0x12);
        AppendVoxFill(vox);
        ASSERT_EQ(vox.size(), c.data + c.silence + c.end) << c.data;
        EXPECT_EQ(vox.size() % 4096, 0u);
        // std::count returns a signed number, hence the cast: comparing it with a size_t would mix
        // signedness.
        EXPECT_EQ(std::count(vox.begin() + c.data, vox.begin() + c.data + c.silence, 0x80), long(c.silence));
        EXPECT_EQ(std::count(vox.begin() + c.data + c.silence, vox.end(), 0xFF), long(c.end));
    }
}

TEST(WaveToVox, ThousandSamplesAt8kHz8Bit) {
    std::mt19937 rng(3);
    std::vector<uint8_t> data(1000);
    for (auto& b : data) b = uint8_t(rng());
    WavLayout layout;
    layout.bits = 8;
    const auto wav = MakeWav(layout, data);
    const auto vox = VoxOf(wav);
    ASSERT_EQ(vox.size(), 4096u);
    // 999 codes: 499 bytes, the last code dropped.
    ReferenceCoder ref;
    std::vector<int> codes;
    // An 8-bit sample is centred on 128 and scaled to 12 bits: 0 becomes -2048 and 255 becomes
    // 2032. The last of the 1000 samples is not coded, so the loop stops at 999.
    for (int n = 0; n < 999; ++n) codes.push_back(ref.encode((data[n] - 128) * 16));
    auto got = Nibbles({vox.begin(), vox.begin() + 499});
    // The 999th code has no partner to share a byte with, so 998 codes remain, the number that 499
    // bytes hold.
    codes.pop_back();
    EXPECT_EQ(got, codes);
    EXPECT_TRUE(std::all_of(vox.begin() + 499, vox.begin() + 512, [](uint8_t b) { return b == 0x80; }));
    EXPECT_TRUE(std::all_of(vox.begin() + 512, vox.end(), [](uint8_t b) { return b == 0xFF; }));
}

TEST(WaveToVox, EarlierCodeInTheLowNibble) {
    // 12-bit 1000 then 0 code as 7 then 11; the earlier one must sit in bits 0-3.
    const auto vox = VoxOf(Mono16({16000, 0, 0}));
    Adpcm a;
    const int first = a.ADPCMencode(1000), second = a.ADPCMencode(0);
    // Keeps the next check meaningful: two equal codes would give the same byte in either nibble
    // order.
    ASSERT_NE(first, second);
    // With codes 7 and 11 the byte is 0xB7; packed the other way round it would be 0x7B.
    EXPECT_EQ(vox[0], first | second << 4);
    EXPECT_EQ(vox[1], 0x80);  // the pair ended there: silence fill follows
}

TEST(WaveToVox, ConstantSilenceCodesAs0x80Bytes) {
    const auto vox = VoxOf(MakeWav(WavLayout{.bits = 8}, std::vector<uint8_t>(601, 128)));
    // 600 codes alternating 0, 8: every byte 0x80 up to the end fill.
    EXPECT_EQ(std::count(vox.begin(), vox.begin() + 512, 0x80), 512);
}

TEST(WaveToVox, DataEndingOnABlockGetsAWholeBlockOfEndFill) {
    // 8193 samples -> 8192 codes -> 4096 bytes.
    const auto vox = VoxOf(Mono16(RandomSamples(8193, 5)));
    // The first block is voice data throughout and the second is end fill. The 8193rd sample is
    // there only because the last one is not coded.
    ASSERT_EQ(vox.size(), 8192u);
    EXPECT_TRUE(std::all_of(vox.begin() + 4096, vox.end(), [](uint8_t b) { return b == 0xFF; }));
}

TEST(WaveToVox, EmptyDataGivesOneBlockOfEndFill) {
    // A recording without samples is not an error: VoxOf fails the test if any message comes back.
    const auto vox = VoxOf(Mono16({}));
    EXPECT_EQ(vox, std::vector<uint8_t>(4096, 0xFF));
}

TEST(EncodeVoxData, PartsCodedSideBySideGiveTheBytesOfOneRun) {
    // Speech meets the guessed state soon; full-scale noise with a window of one pair never
    // does, so whole parts are coded again; a part of silence starts on the guessed state.
    std::vector<int16_t> quietThenSpeech(30000, 0);
    // An odd length on purpose: 60001 samples leave 60000 codes, which pair up evenly, with the
    // change from silence to speech halfway.
    const auto speech = TestSignal(30001, 8000);
    quietThenSpeech.insert(quietThenSpeech.end(), speech.begin(), speech.end());
    std::vector<uint8_t> stereo8;
    for (int16_t v : TestSignal(20000, 22050, 3))
        stereo8.insert(stereo8.end(), {uint8_t((v >> 8) + 128), 40});
    struct Signal {
        const char* name;
        std::vector<uint8_t> wav;
    } signals[] = {
        {"speech at 11025 Hz", Mono16(TestSignal(11025 * 6, 11025), 11025)},
        {"noise, odd last code", Mono16(RandomSamples(40002, 4))},
        {"silence, then speech", Mono16(quietThenSpeech)},
        {"8-bit stereo at 22050 Hz", MakeWav({.channels = 2, .rate = 22050, .bits = 8}, stereo8)},
        {"three samples", Mono16({900, -900, 300})},
        {"none", Mono16({})},
    };
    for (const Signal& signal : signals) {
        WaveFormat f;
        std::string problem;
        ASSERT_TRUE(ParseWave(signal.wav, f, problem)) << signal.name;
        const WaveSamples samples(signal.wav, f);
        // The reference coder runs over the whole input in one go, so it knows nothing of parts.
        // What the parts are joined into is compared with that single run.
        const auto expected = ReferenceVoxData(CoderInput(samples));
        // First with the default parts and window, as the converter would call it, then with
        // chosen cuts. 64 parts on the three-sample signal ask for far more parts than its single
        // byte can fill, and the empty signal has none to give.
        EXPECT_EQ(EncodeVoxData(samples), expected) << signal.name;
        for (unsigned parts : {2u, 3u, 7u, 64u})
            for (std::size_t window : {std::size_t(1), std::size_t(8), std::size_t(1) << 15})
                ASSERT_EQ(EncodeVoxData(samples, parts, window), expected)
                    << signal.name << ", " << parts << " parts, window " << window;
    }
}

TEST(EncodeVoxData, AnyCoderInputGivesTheFormulasBytesHoweverItIsCut) {
    // Full-scale 16-bit values, beyond the 12 bits the converter hands over: the differences
    // wrap as the published coder's 16-bit ones do, -32768 among them.
    std::vector<int16_t> input = RandomSamples(2 * 40000, 12);
    // From the start state (predictor 0) the first difference is -32768 itself.
    for (std::size_t i = 0; i < input.size(); i += 97) input[i] = -32768;
    // The reference takes the difference through int16_t, so it wraps as well. At the third
    // planted value, say, with a predictor above 0 the fall to -32768 turns into a large rise, and
    // the product must follow it there.
    const auto expected = ReferenceVoxData(input);
    for (unsigned parts : {1u, 3u, 16u, 17u, 32u, 64u})
        for (std::size_t window : {std::size_t(1), std::size_t(1) << 15})
            ASSERT_EQ(EncodeVoxData(std::span<const int16_t>(input), parts, window), expected)
                << parts << " parts, window " << window;
}

TEST(EncodeVoxData, LongRecordingsAreCodedAsOneRun) {
    // Long enough to be cut into parts where there is more than one processor.
    const auto wav = Mono16(TestSignal(8000 * 40, 8000, 21));
    WaveFormat f;
    std::string problem;
    ASSERT_TRUE(ParseWave(wav, f, problem));
    const WaveSamples samples(wav, f);
    // No number of parts is given, so the choice is left to the product, and the result must not
    // show which one it took.
    EXPECT_EQ(EncodeVoxData(samples), ReferenceVoxData(CoderInput(samples)));
}

// ---- samples and rates ----

TEST(CoderInput, SampleValuesTo12Bits) {
    // The values around -16 and 16 pin the rounding: the division by 16 goes towards zero. -15
    // gives 0 and -17 gives -1, where an arithmetic shift by 4 would give -1 and -2.
    struct Case {
        int bits, raw, twelve;
    } cases[] = {
        {16, -17, -1},     {16, -16, -1},       {16, -15, 0},  {16, 15, 0}, {16, 17, 1},
        {16, 32767, 2047}, {16, -32768, -2048}, {8, 0, -2048}, {8, 128, 0}, {8, 255, 2032},
    };
    for (const Case& c : cases) {
        WavLayout layout;
        layout.bits = uint16_t(c.bits);
        // Three equal frames leave two values, as the last position is not coded. With equal
        // frames no interpolation can alter the value under test.
        const auto data = c.bits == 8 ? std::vector<uint8_t>(3, uint8_t(c.raw))
                                      : Bytes16(std::vector<int16_t>(3, int16_t(c.raw)));
        EXPECT_EQ(CoderInputOf(MakeWav(layout, data)), std::vector<int16_t>(2, int16_t(c.twelve)))
            << c.bits << "-bit " << c.raw;
    }
}

TEST(CoderInput, WholeRatiosArePlainDecimationThroughLongFiles) {
    // 12 seconds: past output sample 87382, where a single-precision ratio of 48 kHz starts
    // to interpolate.
    for (uint32_t rate : {8000u, 16000u, 32000u, 48000u}) {
        const auto x = RandomSamples(rate * 12, rate);
        const auto got = CoderInputOf(Mono16(x, rate));
        // At a whole ratio the position n * k falls exactly on a frame, so no interpolation is
        // due: at 48000 Hz each sixth frame is taken.
        const std::size_t k = rate / 8000;
        ASSERT_EQ(got.size(), 8000u * 12 - 1) << rate;
        std::size_t bad = 0;
        // Mismatches are counted instead of reported one by one, so that a failure prints one
        // number and not up to 95999 lines.
        for (std::size_t n = 0; n < got.size(); ++n) bad += got[n] != x[n * k] / 16;
        EXPECT_EQ(bad, 0u) << rate;
    }
    // 48000 frames at 48000 Hz cover 8000 output positions, of which the last is not coded.
    EXPECT_EQ(CodedSampleCount(48000, 48000), 7999u);
}

TEST(CoderInput, Rate11025IsInterpolated) {
    EXPECT_DOUBLE_EQ(ResampleRatio(11025), 1.378125);
    const auto x = RandomSamples(11025 * 3, 11);
    const auto got = CoderInputOf(Mono16(x, 11025));
    // 33075 frames divided by 1.378125 are 24000 positions, less the last one. That also keeps
    // frame i + 1 below within the recording.
    ASSERT_EQ(got.size(), std::size_t(11025 * 3 / 1.378125) - 1);
    std::size_t interpolated = 0;
    for (std::size_t n = 0; n < got.size(); ++n) {
        // p = n * 1.378125 = n * 441 / 320, kept exact.
        const std::size_t i = n * 441 / 320;
        // The fraction in 320ths, whole numbers so that the expectation has no rounding of its
        // own. For n = 1 the position is 441 / 320: frame 1 and 121 / 320 of the way to frame 2.
        const long long f320 = n * 441 % 320;
        int s = x[i];
        if (f320 * 20 > 320) {  // f > 0.05
            // Worked for n = 1 with frames 1 and 2 at 1000 and 2000: d320 is 121000, which is more
            // than half a unit, and 121000 / 320 adds 378. The value 1378 divided by 16 gives 86.
            const long long d320 = (x[i + 1] - s) * f320;
            // Compares the change with plus and minus one half. Since the division then cuts
            // towards zero, a change between a half and one passes the test and still adds 0.
            if (d320 * 2 < -320 || d320 * 2 > 320) s += int(d320 / 320);
        }
        ASSERT_EQ(got[n], s / 16) << "sample " << n;
        interpolated += s != x[i];
    }
    // Makes sure the interpolating branch was really at work. Fractions up to 16 / 320 take the
    // frame as it stands, which is 17 of the 320 possible ones.
    EXPECT_GT(interpolated, got.size() / 2);
}

namespace {

// A signal made with integers only, so that it is the same with every compiler and library:
// a gliding triangle wave, a square wave and noise from a linear congruential generator.
std::vector<int16_t> IntegerSignal(std::size_t n, uint32_t seed) {
    std::vector<int16_t> v(n);
    // Unsigned throughout, as the phase and the generator are meant to wrap at 32 bits, which C++
    // defines only for unsigned types.
    uint32_t noise = seed, phase = 0, step = 40000000, square = 0;
    for (std::size_t i = 0; i < n; ++i) {
        phase += step;
        // The step falls for 2000 samples and rises for the next 2000, so the pitch glides down
        // from its start and back up.
        step += (i / 2000) % 2 ? 1500 : -1500;
        // Folding this sawtooth at 0 makes the triangle: its size runs from 0 to 32768, and taking
        // off 16384 centres it. With the square wave's 3000 and noise from -1024 to 1023 the sum
        // stays between -20408 and 20407.
        const int tri = int(phase >> 16) - 32768;
        noise = noise * 1664525u + 1013904223u;
        square += 7919;
        const int s =
            (tri < 0 ? -tri : tri) - 16384 + ((square >> 12) & 1 ? 3000 : -3000) + int(noise >> 21) - 1024;
        v[i] = int16_t(std::clamp(s, -32768, 32767));
    }
    return v;
}

// FNV-1a, 64 bits.
uint64_t Fingerprint(const std::vector<uint8_t>& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

}  // namespace

TEST(WaveToVox, EveryRateGivesTheSameBytesAsBefore) {
    // The phrase files of the plain conversion, pinned: the resampling (decimation, the
    // interpolation of odd rates) and the coder, from memory and from a file.
    struct Case {
        // A rate with its sample width stands for one path through the converter; 11025 Hz appears
        // twice so that interpolation is pinned for both widths. The fingerprint covers the fills
        // as well as the voice data.
        uint32_t rate;
        uint16_t bits;
        std::size_t size;
        uint64_t fingerprint;
    } cases[] = {
        {4000, 16, 8192, 0x7cbac3f85bb31447ull},  {8000, 16, 8192, 0x745cb0e0ec370a91ull},
        {11025, 16, 8192, 0xcd713e4d968473afull}, {11025, 8, 8192, 0xb7aac5083550a887ull},
        {16000, 16, 8192, 0xb6570b5a2f43bcb3ull}, {22050, 16, 8192, 0xe04d5f025d6c555dull},
        {32000, 16, 8192, 0x9f996d9d1cb260e7ull}, {44100, 16, 8192, 0xeef6788dd29c65c0ull},
        {48000, 16, 8192, 0xeb4b1fc13565c001ull},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // One and a half seconds at each rate. At 8000 Hz that is 12000 samples, 11999 codes and
        // 5999 bytes, filled with silence to 6144 and then to 8192, the size expected in the
        // table.
        const auto x = IntegerSignal(c.rate * 3 / 2, c.rate);
        std::vector<uint8_t> data;
        if (c.bits == 8) {
            for (int16_t v : x) data.push_back(uint8_t((v >> 8) + 128));
        } else {
            data = Bytes16(x);
        }
        const auto wav = MakeWav({.rate = c.rate, .bits = c.bits}, data);
        const auto vox = VoxOf(wav);
        EXPECT_EQ(vox.size(), c.size) << c.rate << " Hz, " << c.bits << "-bit";
        EXPECT_EQ(Fingerprint(vox), c.fingerprint) << c.rate << " Hz, " << c.bits << "-bit";
        WriteBytes(dir.path / "in.wav", wav);
        // Both file names are used again for the next case. Stopping here on an error keeps the
        // comparison below from reading the phrase file of an earlier one.
        ASSERT_EQ(ConvertWaveFile(dir.path / "in.wav", dir.path / "out.vox"), std::nullopt);
        EXPECT_EQ(ReadBytes(dir.path / "out.vox"), vox) << c.rate << " Hz, " << c.bits << "-bit";
    }
}

TEST(CoderInput, LowestRateInterpolatesHalfwayAndEndsOnTheLastFrame) {
    // The positions are 0, 0.5, 1, 1.5 and 2, so the values before scaling are 1600, 2400, 3200,
    // 4000 and 4800. A sixth at 2.5 would have to interpolate towards a fourth frame, which the
    // recording does not have.
    const auto got = CoderInputOf(Mono16({1600, 3200, 4800}, 4000));
    // 3 frames at half the rate: 6 positions, 5 coded, the last on the last frame.
    EXPECT_EQ(got, (std::vector<int16_t>{100, 150, 200, 250, 300}));
}

// ---- chunks, channels and formats ----

TEST(WaveChunks, ForeignChunksAndFormatExtensionsChangeNothing) {
    const auto x = TestSignal(5000, 8000);
    const auto plain = VoxOf(Mono16(x));
    const Chunk fact{"fact", {0x88, 0x13, 0, 0}};
    // RIFF chunks start on even offsets, so a chunk of 27 bytes is followed by a padding byte its
    // size does not count. A parser that forgot it would look for the next chunk one byte too
    // early; in the second case three more chunks and the data follow.
    const Chunk list{"LIST", std::vector<uint8_t>(27, 'i')};  // odd: padded
    const Chunk bext{"bext", std::vector<uint8_t>(602, 0)};
    const Chunk junk{"JUNK", std::vector<uint8_t>(28, 0)};
    struct Case {
        const char* name;
        WavLayout layout;
    } cases[] = {
        {"fact", {.beforeData = {fact}}},
        {"LIST bext JUNK fact", {.beforeData = {list, bext, junk, fact}}},
        {"JUNK before fmt", {.beforeFmt = {junk}}},
        {"fmt with cbSize", {.fmtExtra = {0, 0}}},
        {"chunk after data", {.afterData = {list}}},
    };
    // The samples are the same in each case and only what surrounds them changes, so one plain
    // conversion serves as the expectation for all.
    for (const Case& c : cases) EXPECT_EQ(VoxOf(MakeWav(c.layout, Bytes16(x))), plain) << c.name;
}

TEST(WaveChunks, DataSizeBeyondTheFileTakesWhatIsThere) {
    auto wav = Mono16(RandomSamples(3001, 2));
    const auto whole = VoxOf(wav);
    // The 3001 samples take 6002 bytes at the very end of the file, and the chunk's 4-byte size
    // stands right before them. The next line sets it to 0xFFFFFFFF, far past the end.
    const std::size_t sizeAt = wav.size() - 6002 - 4;
    wav[sizeAt] = wav[sizeAt + 1] = wav[sizeAt + 2] = wav[sizeAt + 3] = 0xFF;
    EXPECT_EQ(VoxOf(wav), whole);
}

TEST(WaveChannels, SeveralChannelsAreMixedDownToOne) {
    const auto x = TestSignal(3000, 8000);
    const auto mono = VoxOf(Mono16(x));
    std::vector<int16_t> same, opposite, both;
    for (int16_t v : x) {
        same.insert(same.end(), {v, v});
        // The clamp to -32767 is needed because -32768 has no positive counterpart in 16 bits. In
        // that one case the pair adds up to -1 instead of 0, which still comes to 0 on the 12-bit
        // scale.
        opposite.insert(opposite.end(), {v, int16_t(-std::max<int>(v, -32767))});
        both.insert(both.end(), {0, int16_t(v / 2 * 2), v, 0});  // mean of 4: v / 2 (rounded)
    }
    EXPECT_EQ(VoxOf(MakeWav({.channels = 2}, Bytes16(same))), mono);
    // Cancelling channels give silence, so neither channel is simply taken alone.
    const auto cancelled = VoxOf(MakeWav({.channels = 2}, Bytes16(opposite)));
    // 3000 frames give 2999 codes and so 1499 whole bytes of voice data, the stretch counted here.
    EXPECT_EQ(std::count(cancelled.begin(), cancelled.begin() + 1499, 0x80), 1499);

    std::vector<int16_t> half;
    // The mean of the four channels, rounded: for v = 7 it is (6 + 7) / 4 = 3.25, so 3. The sum is
    // either a multiple of 4 or one away from it, so a half never arises and the way ties are
    // rounded plays no part.
    for (int16_t v : x) half.push_back(int16_t(std::lround((v / 2 * 2 + v) / 4.0)));
    EXPECT_EQ(VoxOf(MakeWav({.channels = 4}, Bytes16(both))), VoxOf(Mono16(half)));

    std::vector<uint8_t> eight, eightStereo;
    for (int16_t v : x) {
        eight.push_back(uint8_t((v >> 8) + 128));
        eightStereo.insert(eightStereo.end(), {eight.back(), eight.back()});
    }
    // Compared with an 8-bit mono file, since the low byte of the 16-bit signal is already lost in
    // both.
    EXPECT_EQ(VoxOf(MakeWav({.channels = 2, .bits = 8}, eightStereo)), VoxOf(MakeWav({.bits = 8}, eight)));
}

TEST(WaveFormats, WiderAndFloatSamplesConvertLike16Bit) {
    const auto x = TestSignal(3000, 8000);
    const auto expected = VoxOf(Mono16(x));
    std::vector<uint8_t> s24, s32, f32, f64;
    for (int16_t v : x) {
        // Multiplied rather than shifted, to stay clear of shifting a negative value. The added
        // bits also catch a cut towards zero: v = -16 gives -1015809, which must go back to -16
        // and then -1; dividing by 65536 would give -15 and then 0.
        const int32_t w = int32_t(v) * 65536 + 0x7FFF;  // low bits must not round up
        // Writes bits 8 to 23 in little-endian order, and the line after it bits 24 to 31: the
        // upper three bytes of the 32-bit value.
        put16(s24, uint16_t(w >> 8));
        s24.push_back(uint8_t(w >> 24));
        put32(s32, uint32_t(w));
        // Exact, as a 16-bit value fits the significand of a float and the divisor is a power of
        // two. The converted result can therefore be expected to match to the byte.
        float f = float(v) / 32768.0f;
        uint32_t fb;
        // Copies the bits over, since reading a float through an integer pointer is undefined in
        // C++.
        std::memcpy(&fb, &f, 4);
        put32(f32, fb);
        double d = v / 32768.0;
        uint64_t db;
        std::memcpy(&db, &d, 8);
        // The low word goes first, so that the two little-endian halves make up one little-endian
        // double.
        put32(f64, uint32_t(db));
        put32(f64, uint32_t(db >> 32));
    }
    std::vector<uint8_t> extensiblePcm = {22, 0, 16,   0, 4,    0, 0, 0,    1, 0,    0,    0,
                                          0,  0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    EXPECT_EQ(VoxOf(MakeWav({.bits = 24}, s24)), expected);
    EXPECT_EQ(VoxOf(MakeWav({.bits = 32}, s32)), expected);
    EXPECT_EQ(VoxOf(MakeWav({.tag = 3, .bits = 32}, f32)), expected);
    EXPECT_EQ(VoxOf(MakeWav({.tag = 3, .bits = 64}, f64)), expected);
    // With tag 0xFFFE the real sample format stands in the extension of the format chunk, so the
    // tag alone must not lead to a refusal.
    EXPECT_EQ(VoxOf(MakeWav({.tag = 0xFFFE, .bits = 16, .fmtExtra = extensiblePcm}, Bytes16(x))), expected);
}

TEST(WaveRefusals, EachProblemIsNamedAndNothingIsWritten) {
    const auto data = Bytes16(RandomSamples(100, 9));
    auto plain = Mono16(RandomSamples(100, 9));
    auto withTag = [&](uint16_t tag, uint16_t bits = 16) {
        return MakeWav({.tag = tag, .bits = bits}, data);
    };
    // Overwrites bytes of a good file at a fixed offset. With the plain layout the format chunk
    // begins at 12 with its size at 16, the channel count is at 22, the rate at 24 and the bit
    // width at 34. The bytes are not checked against the end of the file.
    auto patched = [&](std::size_t at, std::vector<uint8_t> bytes) {
        auto w = plain;
        std::copy(bytes.begin(), bytes.end(), w.begin() + at);
        return w;
    };
    // Differs from the extension of the PCM test in one byte, 2 in place of 1. The message
    // expected names format tag 2, so the tag reported is the one in the extension and not 0xFFFE.
    std::vector<uint8_t> extensibleAdpcm = {22, 0, 16,   0, 4,    0, 0, 0,    2, 0,    0,    0,
                                            0,  0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    std::vector<uint8_t> noData = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // Bytes 12 to 35 are the whole format chunk, 8 bytes of header and 16 of content. The file
    // stays well formed up to the missing data chunk, so the refusal cannot come from the format.
    noData.insert(noData.end(), plain.begin() + 12, plain.begin() + 36);
    putChunk(noData, "LIST", {1, 2, 3, 4});
    // In the too long case 2047746 frames at half the rate give 4095491 codes and 2047745 bytes.
    // One byte beyond 7999 pages, they are filled to 2048000, and the end fill must then add a
    // whole block: 2052096.
    struct Case {
        const char* name;
        std::vector<uint8_t> wav;
        std::string problem;
    } cases[] = {
        {"text file",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'},
         "it is not a RIFF WAVE file"},
        {"10 bytes", {plain.begin(), plain.begin() + 10}, "the header is cut short"},
        {"RIFF header only", {plain.begin(), plain.begin() + 16}, "the header is cut short"},
        {"format cut", {plain.begin(), plain.begin() + 30}, "the header is cut short"},
        {"format chunk of 12", patched(16, {12, 0, 0, 0}), "the header is cut short"},
        {"no data chunk", noData, "there is no data chunk"},
        {"no format chunk", patched(12, {'J', 'U', 'N', 'K'}), "there is no format chunk"},
        {"MP3", withTag(85), "the samples are not PCM (format tag 85)"},
        {"extensible ADPCM", MakeWav({.tag = 0xFFFE, .fmtExtra = extensibleAdpcm}, data),
         "the samples are not PCM (format tag 2)"},
        {"extensible cut short", MakeWav({.tag = 0xFFFE, .fmtExtra = {0, 0}}, data),
         "the header is cut short"},
        {"no channels", patched(22, {0, 0}), "it has no channels"},
        {"rate 0", patched(24, {0, 0, 0, 0}), "the sample rate of 0 Hz is outside 4000 to 192000 Hz"},
        // 3 s of 8 kHz data said to be at 1 Hz would make a 96 MB phrase file.
        {"rate 1", MakeWav({.rate = 1}, Bytes16(TestSignal(24000, 8000))),
         "the sample rate of 1 Hz is outside 4000 to 192000 Hz"},
        {"rate 3999", MakeWav({.rate = 3999}, data),
         "the sample rate of 3999 Hz is outside 4000 to 192000 Hz"},
        {"rate 192001", MakeWav({.rate = 192001}, data),
         "the sample rate of 192001 Hz is outside 4000 to 192000 Hz"},
        // One page of voice data more than the 500 blocks of the unit's voice memory take.
        {"too long", MakeWav({.rate = 4000, .bits = 8}, std::vector<uint8_t>(2047746, 128)),
         "it is too long: its phrase file would take 2052096 bytes, and the unit's voice memory holds "
         "2048000"},
        {"0 bits", patched(34, {0, 0}), "0-bit samples are not supported"},
        {"40 bits", patched(34, {40, 0}), "40-bit samples are not supported"},
        {"16-bit float", withTag(3), "16-bit floating point samples are not supported"},
    };
    TempDir dir;
    const fs::path out = dir.path / "out.vox";
    // Stands in for a phrase file from an earlier conversion; three bytes are enough to see
    // whether it was emptied or replaced.
    WriteBytes(out, {1, 2, 3});
    for (const Case& c : cases) {
        std::vector<uint8_t> vox;
        auto error = WaveToVox(c.wav, vox);
        // Asserted, because the next line reads the message out of the optional.
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(*error, " CANNOT CONVERT WAVE FILE: " + c.problem + " ") << c.name;
        WriteBytes(dir.path / "in.wav", c.wav);
        EXPECT_EQ(ConvertWaveFile(dir.path / "in.wav", out), error) << c.name;
        // The old file has to survive although ConvertWaveFile opens its output before it reads
        // the recording. Opening must therefore not empty the file already there.
        EXPECT_EQ(ReadBytes(out), (std::vector<uint8_t>{1, 2, 3})) << c.name;
    }
}

TEST(WaveLimits, TheWidestRatesAndTheLongestPhraseAreTaken) {
    for (uint32_t rate : {4000u, 192000u}) {
        // A tenth of a second is 800 output positions at either rate, hence 399 bytes of voice
        // data and a single block.
        const auto vox = VoxOf(Mono16(TestSignal(rate / 10, rate), rate));
        EXPECT_EQ(vox.size(), 4096u) << rate;
        // A first byte other than 0x80 shows that the signal itself was coded, and that the block
        // is not just fill.
        EXPECT_NE(vox[0], 0x80) << rate;
    }
    // 2047744 bytes of voice data, the silence fill to 7999 pages, then one page of end fill:
    // the 500 blocks of the voice memory exactly, from memory and from a file alike.
    const auto wav = MakeWav({.rate = 4000, .bits = 8}, std::vector<uint8_t>(2047745, 128));
    std::vector<uint8_t> vox;
    ASSERT_FALSE(WaveToVox(wav, vox));
    EXPECT_EQ(vox.size(), kVoiceMemoryBytes);
    // The argument is a number of codes, two to a byte. 2047744 bytes are exactly 7999 pages, so
    // one page of end fill completes the last block. Two more codes make one more byte, whose
    // silence fill uses up that page and calls for another block.
    EXPECT_EQ(VoxFileSize(2 * 2047744), kVoiceMemoryBytes);
    EXPECT_EQ(VoxFileSize(2 * 2047744 + 2), kVoiceMemoryBytes + 4096);
    TempDir dir;
    WriteBytes(dir.path / "long.wav", wav);
    ASSERT_EQ(ConvertWaveFile(dir.path / "long.wav", dir.path / "long.vox"), std::nullopt);
    EXPECT_EQ(ReadBytes(dir.path / "long.vox"), vox);
}

TEST(ConvertWaveFile, ReadFromTheFileAsFromMemory) {
    // Each more than one window of the file reader; the generic sample access too.
    std::vector<uint8_t> stereo8, float32;
    for (int16_t v : TestSignal(300000, 22050, 3))
        stereo8.insert(stereo8.end(), {uint8_t((v >> 8) + 128), 40});
    for (int16_t v : TestSignal(100000, 48000, 5)) {
        float f = float(v) / 32768.0f;
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put32(float32, bits);
        // Flipping the top bit of a float changes only its sign, so each pair of channels cancels
        // exactly and the expected phrase is silence.
        put32(float32, bits ^ 0x80000000u);  // the other channel inverted: silence
    }
    // Over 100000 bytes and an odd number, so the samples begin far into the file and after a
    // padding byte.
    const Chunk list{"LIST", std::vector<uint8_t>(100001, 'i')};
    struct Case {
        const char* name;
        std::vector<uint8_t> wav;
    } cases[] = {
        {"44100 Hz, interpolated", Mono16(TestSignal(44100 * 8, 44100), 44100)},
        {"4000 Hz, each frame taken twice", MakeWav({.rate = 4000, .bits = 8}, stereo8)},
        {"8-bit stereo at 22050 Hz", MakeWav({.channels = 2, .rate = 22050, .bits = 8}, stereo8)},
        {"float stereo at 48000 Hz", MakeWav({.tag = 3, .channels = 2, .rate = 48000, .bits = 32}, float32)},
        {"chunks around the data",
         MakeWav({.beforeData = {list}, .afterData = {list}}, Bytes16(TestSignal(200000, 8000)))},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteBytes(dir.path / "in.wav", c.wav);
        ASSERT_EQ(ConvertWaveFile(dir.path / "in.wav", dir.path / "out.vox"), std::nullopt) << c.name;
        // The conversion in memory is the expectation. Other tests hold it against the reference
        // coder, so here only the way the samples are read is in question.
        EXPECT_EQ(ReadBytes(dir.path / "out.vox"), VoxOf(c.wav)) << c.name;
    }
}

TEST(ConvertWaveFile, OnlyARegularFileIsRead) {
    // A FIFO has no end (and its opening waits for a writer); /dev/zero neither.
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir.path / "fifo.wav").c_str(), 0600), 0);
    WriteBytes(dir.path / "out.vox", {1, 2, 3});
    // The output is checked after each source, so a refusal that had already touched it would
    // show. Nobody opens the other end of the FIFO, so a plain blocking open would hang the test
    // here.
    for (const fs::path& source : {dir.path / "fifo.wav", fs::path("/dev/null"), dir.path}) {
        EXPECT_EQ(ConvertWaveFile(source, dir.path / "out.vox"), " CANNOT OPEN WAVE FILE ") << source;
        EXPECT_EQ(ReadBytes(dir.path / "out.vox"), (std::vector<uint8_t>{1, 2, 3})) << source;
    }
}

TEST(ConvertWaveFile, AFileCutShortWhileItIsReadIsAFileErrorAndWritesNothing) {
    TempDir dir;
    const fs::path source = dir.path / "in.wav", out = dir.path / "out.vox";
    // 60 seconds make the file 960000 bytes of samples, so a cut to 1000 bytes at the halfway
    // report leaves plenty still to be read.
    WriteBytes(source, Mono16(TestSignal(8000 * 60, 8000)));
    WriteBytes(out, {1, 2, 3});
    // Cut halfway through the samples, where a mapped file would raise SIGBUS.
    int last = -1;
    ConvertControl control;
    // The check on the last value lets the cut happen once, at the first report of 50 or more,
    // even if the reports skip 50 itself.
    control.progress = [&](int percent) {
        if (last < 50 && percent >= 50) fs::resize_file(source, 1000);
        last = percent;
    };
    EXPECT_EQ(ConvertWaveFile(source, out, control),
              " CANNOT CONVERT WAVE FILE: the file was cut short while it was read ");
    EXPECT_EQ(ReadBytes(out), (std::vector<uint8_t>{1, 2, 3}));
    // Together these two show that the cut really took place in the middle: the reports got to the
    // halfway mark, and a failed conversion never announced 100.
    EXPECT_GE(last, 50);
    EXPECT_LT(last, 100);
}

TEST(ConvertWaveFile, ProgressRisesTo100AndACancelWritesNothing) {
    TempDir dir;
    const fs::path source = dir.path / "in.wav", out = dir.path / "out.vox";
    WriteBytes(source, Mono16(TestSignal(8000 * 30, 8000)));
    std::vector<int> seen;
    ConvertControl control;
    control.progress = [&](int percent) { seen.push_back(percent); };
    ASSERT_EQ(ConvertWaveFile(source, out, control), std::nullopt);
    ASSERT_GT(seen.size(), 2u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // No two neighbours are equal, and with the order checked above that means each percentage is
    // reported at most once.
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());

    // Cancelled before it starts.
    fs::remove(out);
    std::atomic<bool> cancel{true};
    control.cancel = &cancel;
    EXPECT_EQ(ConvertWaveFile(source, out, control), kConversionCancelled);
    EXPECT_FALSE(fs::exists(out));
    // Stopped from the progress report, as another thread would.
    for (int at : {0, 40}) {
        fs::remove(out);
        // The flag is still set from the run before and would cancel this one before its first
        // report.
        cancel = false;
        control.progress = [&](int percent) {
            if (percent >= at) cancel = true;
        };
        EXPECT_EQ(ConvertWaveFile(source, out, control), kConversionCancelled) << at;
        EXPECT_FALSE(fs::exists(out)) << at;
    }
}

// Runs the calling thread on one processor while it lives, as `taskset -c` would.
class OneProcessor {
public:
    OneProcessor() {
        // Saves the mask the thread has now. If that fails nothing is changed and the destructor
        // leaves the thread alone, as there would be no mask to put back.
        ok_ = ::sched_getaffinity(0, sizeof saved_, &saved_) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        // Chooses the processor the thread is running on, which its mask is sure to allow; a fixed
        // number might lie outside it. sched_getcpu returns -1 on failure, hence the lower bound
        // of 0.
        CPU_SET(std::max(0, ::sched_getcpu()), &one);
        // On Linux the mask belongs to the calling thread and is inherited by threads it starts
        // later, so a conversion begun while the object lives stays on this processor.
        ok_ = ok_ && ::sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneProcessor() {
        if (ok_) ::sched_setaffinity(0, sizeof saved_, &saved_);
    }
    bool ok() const { return ok_; }

private:
    cpu_set_t saved_;
    bool ok_ = false;
};

TEST(ConvertWaveFile, LongRecordingsGiveTheSameBytesOnOneProcessorAsOnMany) {
    // Longer than the blocks a single processor codes at a time, with an odd tail.
    const auto signal = [](std::size_t seconds, uint32_t rate) {
        // Three samples more than whole seconds, so that the length does not divide evenly into
        // blocks.
        return TestSignal(seconds * rate + 3, rate);
    };
    std::vector<uint8_t> eightBit;
    for (int16_t v : signal(70, 11025)) eightBit.push_back(uint8_t((v >> 8) + 128));
    std::vector<int16_t> stereo;
    // The second channel differs in size and sign, so the mix is neither silence nor one of the
    // channels. Dividing by 3 keeps the negated value within 16 bits.
    for (int16_t v : signal(66, 16000)) stereo.insert(stereo.end(), {v, int16_t(-v / 3)});
    struct Case {
        const char* name;
        std::vector<uint8_t> wav;
        bool filterIdle;  // at 8000 Hz the filter has nothing to do
    } cases[] = {
        {"16-bit at 8000 Hz", Mono16(signal(70, 8000)), true},
        {"8-bit at 11025 Hz", MakeWav({.rate = 11025, .bits = 8}, eightBit), false},
        {"16-bit stereo at 16000 Hz", MakeWav({.channels = 2, .rate = 16000}, Bytes16(stereo)), false},
    };
    TempDir dir;
    const fs::path source = dir.path / "in.wav", out = dir.path / "out.vox";
    for (const Case& c : cases) {
        WriteBytes(source, c.wav);
        // Worked out before the thread is pinned and used for both runs, so neither run is judged
        // only against the other.
        const auto expected = VoxOf(c.wav);
        ASSERT_EQ(ConvertWaveFile(source, out), std::nullopt) << c.name;
        EXPECT_EQ(ReadBytes(out), expected) << c.name;
        // Lives until the end of the loop body. The first conversion of the next case therefore
        // runs on the full set of processors again.
        OneProcessor pinned;
        ASSERT_TRUE(pinned.ok());
        // Confirms that the converter saw the narrowed mask. Otherwise the second run would repeat
        // the first one and the comparison would show nothing.
        ASSERT_EQ(ConverterThreads(), 1u);
        std::vector<int> seen;
        ConvertControl control;
        control.progress = [&](int percent) { seen.push_back(percent); };
        ASSERT_EQ(ConvertWaveFile(source, out, control), std::nullopt) << c.name;
        EXPECT_EQ(ReadBytes(out), expected) << c.name;
        EXPECT_GT(seen.size(), 2u) << c.name;
        EXPECT_EQ(seen.back(), 100) << c.name;
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << c.name;
        if (c.filterIdle) {
            // Asks for the filter on 8000 Hz input, where the request must not change a single
            // byte.
            control.lowPass = true;
            ASSERT_EQ(ConvertWaveFile(source, out, control), std::nullopt) << c.name;
            EXPECT_EQ(ReadBytes(out), expected) << c.name;
        }
    }
}

TEST(ConvertWaveFile, WritesThePhraseFileOrSaysWhichFileFailed) {
    TempDir dir;
    const auto wav = Mono16(TestSignal(20000, 8000));
    WriteBytes(dir.path / "a.wav", wav);
    EXPECT_EQ(ConvertWaveFile(dir.path / "a.wav", dir.path / "a.vox"), std::nullopt);
    EXPECT_EQ(ReadBytes(dir.path / "a.vox"), VoxOf(wav));
    EXPECT_EQ(ConvertWaveFile(dir.path / "missing.wav", dir.path / "b.vox"), " CANNOT OPEN WAVE FILE ");
    EXPECT_EQ(ConvertWaveFile(dir.path, dir.path / "b.vox"), " CANNOT OPEN WAVE FILE ");
    // The folder does not exist, and in the next check the output path is itself a folder. Both
    // are reported as the output's fault, as the source opens without trouble.
    EXPECT_EQ(ConvertWaveFile(dir.path / "a.wav", dir.path / "no" / "b.vox"), " CANNOT OPEN OUTPUT FILE ");
    EXPECT_EQ(ConvertWaveFile(dir.path / "a.wav", dir.path), " CANNOT OPEN OUTPUT FILE ");
    // Both files are opened before the recording is read: an output that cannot be made is
    // reported first.
    WriteBytes(dir.path / "text.wav", {'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(ConvertWaveFile(dir.path / "text.wav", dir.path / "no" / "b.vox"), " CANNOT OPEN OUTPUT FILE ");
    EXPECT_EQ(ConvertWaveFile(dir.path / "missing.wav", dir.path / "no" / "b.vox"),
              " CANNOT OPEN WAVE FILE ");
    // Four of the failed calls above were given this name or its folder, and none may leave a file
    // behind.
    EXPECT_FALSE(fs::exists(dir.path / "b.vox"));
}

// ---- the filter before resampling ----

namespace {

// The amplitude of the `hz` component of 8000 Hz samples (a single-bin Fourier transform).
double Amplitude(const std::vector<int16_t>& x, double hz) {
    // The two sums compare the samples with a cosine and a sine of the given frequency. A tone of
    // amplitude A makes their joint length about A * n / 2 whatever its phase, so doubling and
    // dividing by n gives A back. An empty input would divide by zero.
    double re = 0, im = 0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double w = 2 * 3.14159265358979323846 * hz * double(n) / 8000;
        re += x[n] * std::cos(w);
        im -= x[n] * std::sin(w);
    }
    return 2 * std::hypot(re, im) / double(x.size());
}

// The default level of 16000 becomes 1000 on the 12-bit scale, which is the figure the tests below
// measure against.
std::vector<int16_t> Tone(double hz, uint32_t rate, std::size_t n, double level = 16000) {
    std::vector<int16_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = int16_t(std::lround(level * std::sin(2 * 3.14159265358979323846 * hz * double(i) / rate)));
    return v;
}

std::vector<int16_t> Filtered(const std::vector<uint8_t>& wav) {
    WaveFormat f;
    std::string problem;
    EXPECT_TRUE(ParseWave(wav, f, problem)) << problem;
    // The same steps as CoderInputOf but with the filter asked for, so a test can set the two
    // results side by side.
    return CoderInput(WaveSamples(wav, f), true);
}

}  // namespace

TEST(LowPass, AFiveKilohertzToneNoLongerFoldsIntoTheBand) {
    // 5000 Hz at 8000 samples a second comes out at 3000 Hz.
    for (uint32_t rate : {11025u, 22050u, 44100u, 48000u}) {
        const auto wav = Mono16(Tone(5000, rate, rate), rate);
        // The unfiltered result is measured too, as proof that the tone really folds at this rate
        // and there is something for the filter to remove.
        const double plain = Amplitude(CoderInputOf(wav), 3000);
        const double filtered = Amplitude(Filtered(wav), 3000);
        // Full level is 1000 on the 12-bit scale; at 11025 Hz the interpolation dulls it a little.
        EXPECT_GT(plain, 400) << rate;
        EXPECT_LT(filtered, 1000 * 1e-3) << rate;  // more than 60 dB down
    }
}

TEST(LowPass, ThePhoneBandPassesUnchanged) {
    for (uint32_t rate : {4000u, 11025u, 16000u, 44100u, 44101u, 192000u}) {
        for (double hz : {300.0, 1000.0, 3400.0}) {
            // A tone close to or above half the recording's rate cannot be asked of it. Only 4000
            // Hz is affected: its limit is 2000 * 0.85 = 1700, so 3400 is left out there.
            if (hz >= rate / 2 * 0.85) continue;
            const auto wav = Mono16(Tone(hz, rate, rate), rate);
            EXPECT_NEAR(Amplitude(Filtered(wav), hz), 1000, 1000 * 0.01) << rate << " Hz, tone " << hz;
        }
    }
}

TEST(LowPass, EveryPhaseStopsWhatWouldFoldBack) {
    // 44101 shares no factor with 8000, so its output positions repeat only after 8000 outputs,
    // while 44100 comes round after 80. It tries the case where few positions share a fraction.
    for (uint32_t rate : {11025u, 22050u, 32000u, 44100u, 44101u, 48000u, 96000u}) {
        const LowPassResampler f(rate);
        ASSERT_TRUE(f.needed());
        // The fraction is how far an output lies between two frames. The stop band is tested from
        // 4600 Hz because 8000 - 4600 = 3400: what lies above folds into the phone band, while
        // 4000 to 4600 lands between 3400 and 4000, outside it. The limit of 4e-4 is about 68 dB
        // down.
        for (double fraction : {0.0, 0.25, 0.5, 0.9}) {
            // The gain for a constant signal has to be 1 at each fraction; if it varied, a steady
            // level would come out with a ripple.
            EXPECT_NEAR(f.response(fraction, 0), 1, 1e-6) << rate;
            EXPECT_NEAR(f.response(fraction, 3400), 1, 2e-3) << rate << " at " << fraction;
            for (double hz = 4600; hz < rate / 2.0; hz += 97)
                ASSERT_LT(f.response(fraction, hz), 4e-4) << rate << ": " << hz << " Hz at " << fraction;
        }
    }
    // At 8000 Hz nothing lies above the band: the plain conversion stands.
    EXPECT_FALSE(LowPassResampler(8000).needed());
    const auto wav = Mono16(TestSignal(20000, 8000), 8000);
    EXPECT_EQ(Filtered(wav), CoderInputOf(wav));
}

TEST(LowPass, FromAFileAsFromMemoryWithProgressAndCancel) {
    TempDir dir;
    std::vector<uint8_t> stereo8;
    for (int16_t v : TestSignal(400000, 22050, 3))
        stereo8.insert(stereo8.end(), {uint8_t((v >> 8) + 128), 90});
    struct Case {
        const char* name;
        std::vector<uint8_t> wav;
    } cases[] = {
        {"16-bit at 44100 Hz, several stretches", Mono16(TestSignal(44100 * 10, 44100), 44100)},
        {"8-bit stereo at 22050 Hz", MakeWav({.channels = 2, .rate = 22050, .bits = 8}, stereo8)},
    };
    for (const Case& c : cases) {
        WriteBytes(dir.path / "in.wav", c.wav);
        std::vector<int> seen;
        ConvertControl control;
        control.lowPass = true;
        control.progress = [&](int percent) { seen.push_back(percent); };
        ASSERT_EQ(ConvertWaveFile(dir.path / "in.wav", dir.path / "out.vox", control), std::nullopt)
            << c.name;
        std::vector<uint8_t> vox;
        ASSERT_FALSE(WaveToVox(c.wav, vox, true));
        EXPECT_EQ(ReadBytes(dir.path / "out.vox"), vox) << c.name;
        // Without this check the test would also pass if the filter request were ignored on both
        // ways.
        EXPECT_NE(vox, VoxOf(c.wav)) << c.name;
        EXPECT_EQ(seen.back(), 100);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    }
    // The 8-bit values are centred before filtering: silence stays silence to the very edges.
    const auto quiet = Filtered(MakeWav({.rate = 11025, .bits = 8}, std::vector<uint8_t>(20000, 128)));
    // An unsigned 8-bit sample rests at 128. Filtered as it stands, that level would meet the
    // zeros assumed outside the recording and make a jump at both ends.
    EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](int16_t v) { return v == 0; }));

    fs::remove(dir.path / "out.vox");
    // The input is still the file of the last case, the 8-bit stereo one, and the output has just
    // been removed, so a file found afterwards would be the cancelled run's.
    std::atomic<bool> cancel{false};
    ConvertControl control;
    control.lowPass = true;
    control.cancel = &cancel;
    control.progress = [&](int percent) {
        if (percent >= 30) cancel = true;
    };
    EXPECT_EQ(ConvertWaveFile(dir.path / "in.wav", dir.path / "out.vox", control), kConversionCancelled);
    EXPECT_FALSE(fs::exists(dir.path / "out.vox"));
}

TEST(LowPass, EachOutputIsTheToneAtItsOwnPosition) {
    // A tone in the band comes out as the tone sampled at 8000 Hz, sample by sample: an output
    // taken a frame off, or through another position's row, is off by far more than a step.
    for (uint32_t rate : {4000u, 11025u, 22050u, 44100u, 44101u, 48000u}) {
        const double hz = 1300;
        // Five frames more than three seconds, so the recording does not end on a whole second.
        const std::size_t frames = rate * 3 + 5;
        const auto wav = Mono16(Tone(hz, rate, frames), rate);
        const auto out = Filtered(wav);
        ASSERT_EQ(out.size(), CodedSampleCount(frames, rate)) << rate;
        int worst = 0;
        std::size_t at = 0;
        // Away from the ends, where the filter reaches into the silence around the recording.
        for (std::size_t n = 100; n + 100 < out.size(); ++n) {
            // The input level of 16000 is 1000 here, and n / 8000 is the time of output n. No
            // delay is allowed for: the filter must not shift the signal.
            const double expected = 1000 * std::sin(2 * 3.14159265358979323846 * hz * double(n) / 8000);
            const int error = int(std::lround(std::abs(out[n] - expected)));
            if (error > worst) worst = error, at = n;
        }
        // The tone changes by up to 170 between neighbouring frames even at 48000 Hz (1000 * 2 *
        // pi * 1300 / 48000), so a result one frame off would miss the limit of 3 by a wide
        // margin.
        EXPECT_LE(worst, 3) << rate << " Hz, at output " << at;
    }
}

TEST(LowPass, AnyCutGivesTheSameValues) {
    // Each stretch handed exactly the frames it is said to need, so that a read past them shows
    // under the address checker.
    for (uint32_t rate : {11025u, 16000u, 22050u, 44100u, 44101u, 48000u}) {
        const LowPassResampler f(rate);
        // Noise rather than a tone, since neighbouring values then have nothing in common and a
        // shifted cut cannot go unnoticed.
        const auto signal = RandomSamples(rate * 2, rate);
        const std::size_t count = CodedSampleCount(signal.size(), rate);
        // Signed, because the frames needed for the first outputs begin before the recording, at
        // negative numbers.
        const int64_t half = int64_t(f.halfWidth());
        std::vector<float> scratch;
        // Builds the input for outputs n0 up to but not including n1, which must not be empty, as
        // the last frame is found from n1 - 1. It spans from the first frame under output n0 to
        // the last one under output n1 - 1.
        auto filtered = [&](std::size_t n0, std::size_t n1) {
            const int64_t first = int64_t(f.frameOf(n0)) - half + 1;
            const int64_t last = int64_t(f.frameOf(n1 - 1)) - half + 1 + int64_t(f.taps());
            // Held in a vector of exactly the needed length, with zeros for frames outside the
            // recording, the same silence the filter assumes there.
            std::vector<float> x;
            for (int64_t i = first; i < last; ++i)
                x.push_back(i >= 0 && i < int64_t(signal.size()) ? float(signal[std::size_t(i)]) : 0.0f);
            std::vector<int16_t> out(n1 - n0);
            // The frame number of x[0] goes along with the data, as the stretch seldom begins at
            // frame 0. The factor 1 / 16 takes 16-bit values to the 12-bit scale.
            f.run(n0, n1, x.data(), first, 1.0f / 16, out.data(), scratch);
            return out;
        };
        const auto whole = filtered(0, count);
        // The starts and lengths are chosen around the group size: just before a boundary, just
        // after it, shorter than one group, exactly one and several with a rest. Working in groups
        // must not show in the values.
        const std::size_t group = f.group();
        for (std::size_t n0 : {std::size_t(0), std::size_t(1), group - 1, group + 3, count / 3}) {
            for (std::size_t length :
                 {std::size_t(1), std::size_t(7), group, group + 1, 3 * group + 5, std::size_t(1000)}) {
                // Cut at the end of the recording, so a long stretch near it is shortened and no
                // output past the last is asked for.
                const std::size_t n1 = std::min(count, n0 + length);
                const auto part = filtered(n0, n1);
                ASSERT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + std::ptrdiff_t(n0)))
                    << rate << " Hz, outputs " << n0 << " to " << n1;
            }
        }
    }
}

TEST(LowPass, LongRecordingsGiveTheSameBytesOnOneProcessorAsOnMany) {
    // Long enough to be filtered in several parts at once where there are processors for them.
    TempDir dir;
    const fs::path source = dir.path / "in.wav", out = dir.path / "out.vox";
    for (uint32_t rate : {22050u, 44100u}) {
        const auto wav = Mono16(TestSignal(rate * 34 + 7, rate), rate);
        WriteBytes(source, wav);
        ConvertControl control;
        control.lowPass = true;
        ASSERT_EQ(ConvertWaveFile(source, out, control), std::nullopt) << rate;
        const auto many = ReadBytes(out);
        std::vector<uint8_t> inMemory;
        ASSERT_FALSE(WaveToVox(wav, inMemory, true));
        // Three ways are held together: the file on many processors, the memory conversion, and
        // the file again on one processor below.
        EXPECT_EQ(many, inMemory) << rate;
        // Pinned only after the first conversion and released at the end of the loop body, so the
        // next rate starts on many processors again.
        OneProcessor pinned;
        ASSERT_TRUE(pinned.ok());
        ASSERT_EQ(ConverterThreads(), 1u);
        ASSERT_EQ(ConvertWaveFile(source, out, control), std::nullopt) << rate;
        EXPECT_EQ(ReadBytes(out), many) << rate;
    }
}

// ---- the converter window's decisions ----

TEST(WaveConverter, DefaultDestination) {
    // The name comes from the source, cut at its first dot, and the folder from the destination if
    // there is one. So /rec/a.wav with /out/old.vox gives /out/a.vox, and old is dropped. An empty
    // destination leaves the source's own folder.
    struct Case {
        const char* source;
        const char* destination;
        const char* expected;
    } cases[] = {
        {"/rec/hello.wav", "", "/rec/hello.vox"},
        {"/rec/site.take2.wav", "", "/rec/site.vox"},  // from the first "."
        {"/rec/point7", "", "/rec/point7.vox"},
        {"/rec/a.wav", "/out/old.vox", "/out/a.vox"},  // the destination's folder wins
        {"hello.WAV", "", "hello.vox"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDefaultDestination(c.source, c.destination), c.expected) << c.source;
}

TEST(WaveConverter, ChoosingFilesProposesAndEnablesConvert) {
    WaveConverter w;
    ScriptedChooser chooser;
    EXPECT_EQ(w.source, "no file selected");
    EXPECT_EQ(w.destination, "no file selected");
    EXPECT_FALSE(w.convertEnabled());

    w.status = "Conversion Complete";
    // An empty answer plays the user closing the dialog without a choice.
    chooser.answers = {std::nullopt};
    w.CmSelectSource(chooser);  // cancelled: status still emptied
    EXPECT_EQ(w.status, "");
    EXPECT_EQ(w.source, "no file selected");
    ASSERT_EQ(chooser.openSpecs.size(), 1u);
    EXPECT_EQ(chooser.openSpecs[0].filter, "Wave files (*.wav)|*.wav|");
    EXPECT_EQ(chooser.openSpecs[0].defaultExt, "wav");

    // Used up in order by the three calls that follow: a source, a destination, then another
    // source.
    chooser.answers = {"/rec/alarm.one.wav", "/out/x.vox", "/rec/other.wav"};
    w.CmSelectSource(chooser);
    EXPECT_EQ(w.source, "/rec/alarm.one.wav");
    // A source alone is not enough; the button needs a destination the user has confirmed, not one
    // merely proposed.
    EXPECT_FALSE(w.convertEnabled());
    w.status = "Conversion Complete";
    w.CmSelectDestination(chooser);
    EXPECT_EQ(w.status, "");
    const FileDialogSpec& save = chooser.saveSpecs.at(0);
    EXPECT_EQ(save.filter, "ADPCM files (*.vox)|*.vox|");
    EXPECT_EQ(save.defaultExt, "vox");
    // Proposed from the source just chosen: its folder, its name up to the first dot and the new
    // extension.
    EXPECT_EQ(save.initialName, "/rec/alarm.vox");
    EXPECT_TRUE(save.promptOverwrite);
    EXPECT_EQ(w.destination, "/out/x.vox");
    EXPECT_TRUE(w.convertEnabled());

    w.CmSelectSource(chooser);
    // The folder of the chosen destination is kept and the name taken from the new source. The
    // chosen destination itself stays, so a conversion now would still write to /out/x.vox.
    EXPECT_EQ(w.proposedDestination, "/out/other.vox");
    EXPECT_EQ(w.destination, "/out/x.vox");  // only proposed, not chosen
}

TEST(WaveConverter, ConvertShowsProgressAndReportsFailures) {
    TempDir dir;
    WriteBytes(dir.path / "in.wav", Mono16(TestSignal(4000, 8000)));
    WaveConverter w;
    std::vector<std::string> seen;
    // Records each status as it is set. The short-lived "Converting" could not be seen by looking
    // at the status after CmConvert has returned.
    w.statusChanged = [&](const std::string& s) { seen.push_back(s); };
    ScriptedChooser chooser;
    chooser.answers = {(dir.path / "in.wav").string(), (dir.path / "in.vox").string()};
    w.CmSelectSource(chooser);
    w.CmSelectDestination(chooser);
    // Drops what the two choices reported, as choosing a file empties the status.
    seen.clear();
    {
        ScriptedPrompter quiet;
        EXPECT_TRUE(w.CmConvert(quiet));
        EXPECT_TRUE(w.CmConvert(quiet));  // the same pair again
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Converting", "Conversion Complete", "Converting",
                                              "Conversion Complete"}));
    // 4000 samples give 1999 bytes of voice data, which is filled to 2048 and then to one block.
    EXPECT_EQ(ReadBytes(dir.path / "in.vox").size(), 4096u * 1);

    // The source vanishes after it was chosen, so the failure shows up only at conversion. The
    // status is then emptied and the button stays usable for another try.
    fs::remove(dir.path / "in.wav");
    ScriptedPrompter prompter{{"File Error", " CANNOT OPEN WAVE FILE ", Buttons::Ok, Icon::Exclamation}};
    EXPECT_FALSE(w.CmConvert(prompter));
    EXPECT_EQ(w.status, "");
    EXPECT_TRUE(w.convertEnabled());
}

TEST(WaveConverter, ConvertingInTwoHalvesLocksTheChoices) {
    WaveConverter w;
    ScriptedChooser chooser;
    chooser.answers = {"/rec/a.wav", "/out/a.vox"};
    w.CmSelectSource(chooser);
    w.CmSelectDestination(chooser);
    // Hands out the pair of paths and locks the window's choices until endConvert or
    // abandonConvert is called. The conversion itself is not run here, so the paths need not
    // exist.
    auto job = w.beginConvert();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->source, "/rec/a.wav");
    EXPECT_EQ(job->destination, "/out/a.vox");
    EXPECT_EQ(w.status, "Converting");
    EXPECT_TRUE(w.converting());
    EXPECT_FALSE(w.convertEnabled());
    // A second start during a conversion gives no job, so two cannot write to the same
    // destination.
    EXPECT_FALSE(w.beginConvert());
    w.CmSelectSource(chooser);  // no file dialog, the status stays
    w.CmSelectDestination(chooser);
    // One open and one save dialog from the start of the test: neither call made during the
    // conversion has added another.
    EXPECT_EQ(chooser.openSpecs.size() + chooser.saveSpecs.size(), 2u);
    EXPECT_EQ(w.status, "Converting");

    ScriptedPrompter prompter{{"File Error", " CANNOT OPEN OUTPUT FILE ", Buttons::Ok, Icon::Exclamation}};
    // Delivers the outcome from outside. A message leads to the error box, an empty status and a
    // return of false, and the choices are unlocked again.
    EXPECT_FALSE(w.endConvert(std::string(kCannotOpenOutputFile), prompter));
    EXPECT_EQ(w.status, "");
    EXPECT_TRUE(w.convertEnabled());

    // Abandoned (the window closed): no status, and a result arriving late changes nothing.
    ASSERT_TRUE(w.beginConvert());
    // Ends the conversion from the window's side without waiting for its result, so the endConvert
    // that comes later finds nothing under way and must leave the state alone.
    w.abandonConvert();
    EXPECT_EQ(w.status, "");
    EXPECT_TRUE(w.convertEnabled());
    ScriptedPrompter quiet;
    EXPECT_FALSE(w.endConvert(std::string(kConversionCancelled), quiet));
    EXPECT_EQ(w.status, "");
}
