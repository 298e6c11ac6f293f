// The bytes as a voice message file (".msg"): its header, then the voice editor loading it,
// extracting every phrase it names and saving it as a new message file, which loads again
// with the same counts and the same phrases.

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "voice/message_file.h"
#include "voice/voice_editor.h"

namespace fs = std::filesystem;
using namespace mt6;
using namespace mt6::fuzz;

namespace {

// Counts can name 65535 blocks a location, gigabytes in all, that extraction and saving
// would write out as 0xFF. Past this many blocks only the header is looked at.
constexpr uint64_t kMaxBlocks = 256;

std::vector<uint8_t> Expected(const std::vector<uint8_t>& file, uint64_t offset, uint64_t blocks) {
    std::vector<uint8_t> out(blocks * kPhraseBlock, kPhraseFill);
    for (uint64_t i = 0; i < out.size() && offset + i < file.size(); ++i) out[i] = file[offset + i];
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path folder = Scratch::dir();
    const fs::path in = folder / "in.msg", out = folder / "out.msg", vox = folder / "phrase.vox";
    WriteBytes(in, data, size);
    const std::vector<uint8_t> file(data, data + size);

    MessageFile msg;
    const bool opened = msg.open(in);
    MT6_FUZZ_CHECK(opened == (size >= kMessageHeaderBytes));
    if (!opened) return 0;
    const BlockCounts counts = msg.counts();
    MT6_FUZZ_CHECK(counts[size_t(GroupLocation(7))] == 0 && counts[size_t(GroupLocation(8))] == 0);
    uint64_t blocks = 0;
    for (int i = 0; i < kLocations; ++i) {
        MT6_FUZZ_CHECK(msg.offset(i) == (1 + blocks) * kPhraseBlock);
        blocks += counts[size_t(i)];
    }
    MT6_FUZZ_CHECK(MessageFileSize(counts) == (1 + blocks) * kPhraseBlock);
    if (blocks > kMaxBlocks) return 0;

    OkPrompter prompter;
    FixedChooser chooser;
    VoiceEditor ed(prompter, chooser, folder);
    chooser.open = in.string();
    ed.CmReadAll();
    MT6_FUZZ_CHECK(prompter.asked == 0 && ed.voiceeditloaded());
    for (int i = 0; i < kLocations; ++i) {
        MT6_FUZZ_CHECK(ed.count(i) == counts[size_t(i)]);
        MT6_FUZZ_CHECK(ed.status(i) == (counts[size_t(i)] ? '+' : '-'));
    }

    // Each phrase, extracted, is the file's blocks from its offset, completed with 0xFF.
    chooser.save = vox.string();
    for (int i = 0; i < kLocations; ++i) {
        if (!counts[size_t(i)]) continue;
        ed.select(i);
        MT6_FUZZ_CHECK(ed.saveEnabled());
        ed.CmWriteIndividual();
        MT6_FUZZ_CHECK(ReadBytes(vox) == Expected(file, msg.offset(i), counts[size_t(i)]));
    }

    // Saved again, it holds the same phrases in exactly the length its counts give.
    std::error_code ec;
    fs::remove(out, ec);
    chooser.save = out.string();
    ed.CmWriteAll();
    MT6_FUZZ_CHECK(prompter.asked == 0 && ed.messageFileSaved() && ed.messageFile() == out.string());
    const std::vector<uint8_t> saved = ReadBytes(out);
    MT6_FUZZ_CHECK(saved.size() == MessageFileSize(counts));
    MessageFile again;
    MT6_FUZZ_CHECK(again.open(out) && again.counts() == counts);
    for (int i = 0; i < kLocations; ++i)
        MT6_FUZZ_CHECK(Expected(saved, again.offset(i), counts[size_t(i)]) ==
                       Expected(file, msg.offset(i), counts[size_t(i)]));
    return 0;
}
