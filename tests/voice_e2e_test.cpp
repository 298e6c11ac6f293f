// `mt6ctl wav2vox` and `mt6ctl msg` as a user runs them: the files they make, or the "File
// Error" text and no file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "fixtures/voice/make_wav.h"
#include "fixtures/voice/msg_fixture.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "voice/message_file.h"
#include "voice/wave_convert.h"

using namespace mt6;
using namespace mt6::test;
namespace fs = std::filesystem;

TEST(Wav2Vox, WritesThePhraseFile) {
    TempDir dir("mt6_voice_e2e");
    // Three seconds of signal at 11025 Hz. The 23999 codes counted below come to about 8000 a
    // second, so this input also goes through the change of sample rate.
    const auto wav = Mono16(TestSignal(11025 * 3, 11025), 11025);
    WriteBytes(dir / "hello.wav", wav);
    const RunResult r =
        mt6::test::Run({MT6CTL_PATH, "wav2vox", (dir / "hello.wav").string(), (dir / "hello.vox").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<uint8_t> expected;
    // A true result means a refusal, so success is the false one. The expected bytes come from the
    // library's own converter: the test proves that the command writes exactly those bytes, not
    // that the coding itself is right.
    ASSERT_FALSE(WaveToVox(wav, expected));
    EXPECT_EQ(ReadBytes(dir / "hello.vox"), expected);
    // Three blocks are 12288 bytes, which leaves 289 bytes of fill after the 11999 of data.
    EXPECT_EQ(expected.size(), 3u * 4096);  // 23999 codes: 11999 bytes, filled to 3 blocks
}

TEST(Wav2Vox, RefusalsExitWith1AndTheFileErrorText) {
    TempDir dir("mt6_voice_e2e");
    WriteBytes(dir / "text.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', ' ', 'f', 'i', 'l', 'e'});
    WavLayout mp3;
    mp3.tag = 85;
    WriteBytes(dir / "mp3.wav", MakeWav(mp3, std::vector<uint8_t>(400, 1)));
    // This file converts without complaint, so its case below fails on the output alone: the
    // folder "no" is not there.
    WriteBytes(dir / "good.wav", Mono16(TestSignal(800, 8000)));
    WriteBytes(dir / "1hz.wav", Mono16(TestSignal(3, 8000), 1));
    // An ordinary open of a FIFO for reading waits until something opens it for writing. Nothing
    // does here, so a command that did not turn the FIFO away would hang the test rather than fail
    // it.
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
        // One line: the file the text is about, the text without its padding, maybe a reason.
        std::string text = c.text;
        // Cuts one blank from each end: the 23 characters of " CANNOT OPEN WAVE FILE " become
        // substr(1, 21).
        text = text.substr(1, text.size() - 2);
        // Only the output text is about the destination; the other cases blame the source.
        const fs::path about = dir / (text.find("OUTPUT") != std::string::npos ? c.destination : c.source);
        EXPECT_EQ(r.err.rfind("mt6ctl: " + about.string() + ": " + text, 0), 0u) << r.err;
        // The first newline has to be the last character, which allows one line only. Empty output
        // would make both sides npos and pass here, so it is the prefix check before it that rules
        // this out.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(r.out, "") << c.source;
        EXPECT_FALSE(fs::exists(dir / c.destination)) << c.source;
    }
    // Nothing else was left in the folder, not even a temporary file.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++entries;
    // The five are text, mp3, good and 1hz plus the FIFO; missing.wav is never made.
    EXPECT_EQ(entries, 5u);
}

TEST(Wav2Vox, TheFilterOption) {
    TempDir dir("mt6_voice_e2e");
    const auto wav = Mono16(TestSignal(44100 * 2, 44100), 44100);
    WriteBytes(dir / "in.wav", wav);
    const RunResult r = mt6::test::Run(
        {MT6CTL_PATH, "wav2vox", "--filter", (dir / "in.wav").string(), (dir / "out.vox").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<uint8_t> filtered, plain;
    ASSERT_FALSE(WaveToVox(wav, filtered, true));
    ASSERT_FALSE(WaveToVox(wav, plain));
    EXPECT_EQ(ReadBytes(dir / "out.vox"), filtered);
    // Without this, a command and a converter that both ignored the filter would pass.
    EXPECT_NE(filtered, plain);
    // Neither a.wav nor b.vox exists. Exit code 2 marks a wrong command line, 1 a file that fails,
    // so the 2 shows that the option is refused before a missing file can matter.
    const RunResult bad = mt6::test::Run({MT6CTL_PATH, "wav2vox", "--filtr", "a.wav", "b.vox"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("mt6ctl: wav2vox: unknown option --filtr"), std::string::npos) << bad.err;
}

// ---- mt6ctl msg

namespace {

// The child runs in cwd, so tests pass bare file names and the messages repeat them in that short
// form, free of the temporary folder's path.
RunResult Msg(std::vector<std::string> args, const fs::path& cwd) {
    args.insert(args.begin(), {MT6CTL_PATH, "msg"});
    return mt6::test::Run(args, cwd);
}

}  // namespace

TEST(MsgCommands, BuildThenExtractGivesThePhraseFilesBack) {
    TempDir dir("mt6_voice_e2e");
    const auto door = Phrase(PointLocation(3), 2), site = Phrase(kSiteLocation, 1);
    // 5000 bytes need two blocks, with 8192 - 5000 = 3192 bytes of fill.
    std::vector<uint8_t> odd(5000);
    for (std::size_t i = 0; i < odd.size(); ++i) odd[i] = uint8_t(i * 13);
    WriteBytes(dir / "door.vox", door);
    WriteBytes(dir / "site.vox", site);
    WriteBytes(dir / "odd.vox", odd);
    // The site is named first although it is stored last: the order of the arguments must not
    // decide the order in the file.
    const RunResult built =
        Msg({"build", "all.msg", "site=site.vox", "point3=door.vox", "group2=odd.vox"}, dir.path);
    ASSERT_EQ(built.code, 0) << built.err;
    EXPECT_EQ(ReadBytes(dir / "odd.vox"), odd);  // the input is not lengthened
    // The header, then point 3, group 2 and the site in storage order.
    const auto msg = ReadBytes(dir / "all.msg");
    ASSERT_EQ(msg.size(), 4096u * (1 + 2 + 2 + 1));
    EXPECT_EQ(Slice(msg, 4096, 8192), door);
    // The site follows five blocks, the header and two each for point 3 and group 2, so it starts
    // at 20480.
    EXPECT_EQ(Slice(msg, 5 * 4096, 4096), site);

    const RunResult listed = Msg({"list", "all.msg"}, dir.path);
    ASSERT_EQ(listed.code, 0) << listed.err;
    std::string expected;
    for (int i = 0; i < kLocations; ++i) {
        const int count = i == PointLocation(3) ? 2 : i == GroupLocation(2) ? 2 : i == kSiteLocation ? 1 : 0;
        expected += LocationName(i) + " " + std::to_string(count) + "\n";
    }
    EXPECT_EQ(listed.out, expected);

    for (auto [location, file] : {std::pair{"point3", "door.vox"}, std::pair{"site", "site.vox"}}) {
        const RunResult r = Msg({"extract", "all.msg", location, std::string("out-") + file}, dir.path);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(ReadBytes(dir / (std::string("out-") + file)), ReadBytes(dir / file)) << location;
    }
    ASSERT_EQ(Msg({"extract", "all.msg", "group2", "out-odd.vox"}, dir.path).code, 0);
    auto padded = odd;
    padded.resize(8192, 0xFF);
    EXPECT_EQ(ReadBytes(dir / "out-odd.vox"), padded);
}

TEST(MsgCommands, RefusalsSayWhyAndWriteNothing) {
    TempDir dir("mt6_voice_e2e");
    WriteBytes(dir / "a.vox", std::vector<uint8_t>(4096, 1));
    WriteBytes(dir / "one.msg", MessageBytes({{kSiteLocation, 1}}));
    // Blanks read as counts: each pair of 0x20 bytes is 0x2020, or 8224 blocks. Of the 39
    // locations groups 7 and 8 read as 0, and 37 * 8224 gives the 304288 named in the message.
    WriteBytes(dir / "data.dat", std::vector<uint8_t>(4704, ' '));
    WriteBytes(dir / "ff.msg", std::vector<uint8_t>(1 << 20, 0xFF));
    // The header promises three blocks for the site, but the cut leaves only one of them after the
    // header block.
    WriteBytes(dir / "cut.msg", Slice(MessageBytes({{kSiteLocation, 3}}), 0, 2 * 4096));
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* err;
    } cases[] = {
        {{"build", "x.msg", "point31=a.vox"}, 2, "unknown location \"point31\""},
        {{"build", "x.msg", "site=a.vox", "site=a.vox"}, 2, "site is given twice"},
        {{"build", "x.msg", "group7=a.vox"}, 2, "group7 is always empty"},
        {{"build", "x.msg", "site"}, 2, "is not LOCATION=FILE.vox"},
        {{"build", "x.msg", "site=missing.vox"}, 1, "missing.vox: CANNOT OPEN INDIVIDUAL VOICE FILE\n"},
        {{"build", "no/x.msg", "site=a.vox"},
         1,
         "no/x.msg: CANNOT OPEN MESSAGE FILE (cannot create a file in no"},
        {{"list", "missing.msg"}, 1, "mt6ctl: missing.msg: CANNOT OPEN MESSAGE FILE\n"},
        {{"extract", "one.msg", "point1", "x.vox"}, 1, "point1 holds no phrase\n"},
        {{"extract", "missing.msg", "site", "x.vox"},
         1,
         "mt6ctl: missing.msg: CANNOT OPEN MESSAGE FILE FOR READING\n"},
        {{"extract", "one.msg", "town", "x.vox"}, 2, "unknown location \"town\""},
        {{"extract", "one.msg", "site"}, 2, "OUT.vox is required"},
        // Files whose header names blocks they do not hold: nothing is made of fill.
        {{"extract", "data.dat", "site", "x.vox"},
         1,
         "mt6ctl: data.dat: CANNOT OPEN MESSAGE FILE FOR READING (not a message file: its header names "
         "304288 "
         "blocks of phrases after the header block, but it holds 4704 bytes)\n"},
        {{"extract", "ff.msg", "point1", "x.vox"},
         1,
         "ff.msg: CANNOT OPEN MESSAGE FILE FOR READING (not a message file"},
        {{"extract", "cut.msg", "site", "x.vox"},
         1,
         "cut.msg: CANNOT OPEN MESSAGE FILE FOR READING (not a message file"},
    };
    for (const Case& c : cases) {
        const RunResult r = Msg(c.args, dir.path);
        EXPECT_EQ(r.code, c.code) << c.args[0] << " " << c.args[1];
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "x.msg") || fs::exists(dir / "x.vox")) << c.args[1];
    }
}

TEST(MsgCommands, AMessageFileWhoseLastBlockIsShortIsExtractedWithFill) {
    TempDir dir("mt6_voice_e2e");
    const auto whole = MessageBytes({{PointLocation(2), 1}, {kSiteLocation, 2}});
    // Losing 100 bytes leaves the last block with 3996, which is accepted and filled, where a
    // block missing altogether is refused.
    WriteBytes(dir / "short.msg", Slice(whole, 0, whole.size() - 100));
    ASSERT_EQ(Msg({"extract", "short.msg", "site", "site.vox"}, dir.path).code, 0);
    auto expected = Slice(whole, 2 * 4096, 2 * 4096);
    std::fill(expected.end() - 100, expected.end(), 0xFF);
    EXPECT_EQ(ReadBytes(dir / "site.vox"), expected);
}
