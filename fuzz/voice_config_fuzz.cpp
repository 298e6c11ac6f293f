// The bytes as a voice editor configuration (".vcf"): the editor loading it (and the message
// file it names, when that exists), every list line, text names on and off again, clearing,
// and the configuration written and read back.

#include <cstring>
#include <string>
#include <vector>

#include "database/records.h"
#include "fuzz_support.h"
#include "voice/voice_config.h"
#include "voice/voice_editor.h"

namespace fs = std::filesystem;
using namespace mt6;
using namespace mt6::fuzz;

namespace {

// Yes to every question, so that each command goes all the way.
struct YesPrompter : Prompter {
    int asked = 0;
    Answer ask(std::string_view, std::string_view, Buttons, Icon) override {
        ++asked;
        return Answer::Yes;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path folder = Scratch::dir();
    const fs::path in = folder / "in.vcf", copy = folder / "copy.vcf";
    WriteBytes(in, data, size);

    YesPrompter prompter;
    FixedChooser chooser;
    VoiceEditor ed(prompter, chooser, folder);
    chooser.open = in.string();
    ed.CmReadConfiguration();
    MT6_FUZZ_CHECK(!ed.AnyChanges() && !ed.messageFileSaved());
    MT6_FUZZ_CHECK(ed.voiceeditloaded() == !ed.messageFile().empty());
    MT6_FUZZ_CHECK(ed.usingnames() == (size > 10140 && data[10140] != 0));
    for (int i = 0; i < kLocations; ++i) {
        MT6_FUZZ_CHECK(ed.status(i) == '+' || ed.status(i) == '-');
        const PhraseLine line = ed.BuildTabbedLine(i);
        MT6_FUZZ_CHECK(line.text.size() < kPhraseEntryBytes);
        MT6_FUZZ_CHECK(!line.named || line.name.size() == kTextNameBytes);
        MT6_FUZZ_CHECK(line.joined().find('\0') == std::string::npos);
    }

    // Names off and on again keep every phrase file where it was.
    Database db{};
    std::memcpy(db.gen.siteName, "Site", 4);
    std::vector<std::string> paths;
    for (int i = 0; i < kLocations; ++i) paths.push_back(ed.voxPath(i));
    const bool named = ed.usingnames();
    ed.CmUseNames(!named, db);
    ed.CmUseNames(named, db);
    MT6_FUZZ_CHECK(ed.usingnames() == named);
    for (int i = 0; i < kLocations; ++i) {
        // A path cut to fit beside a name is the only change a round of names may make.
        const std::string now = ed.voxPath(i);
        MT6_FUZZ_CHECK(now == paths[size_t(i)] ||
                       (now.size() == kMaxPhrasePath && paths[size_t(i)].starts_with(now)));
    }

    // Clearing a held location empties it and changes no file.
    for (int i = 0; i < kLocations; ++i) {
        if (ed.status(i) != '+') continue;
        ed.select(i);
        ed.CmClearIndividual();
        MT6_FUZZ_CHECK(ed.status(i) == '-' && ed.count(i) == 0 && ed.voxPath(i).empty());
        break;
    }

    // The working configuration written and read back is the same bytes.
    MT6_FUZZ_CHECK(WriteVoiceConfig(copy, ed.working()));
    VoiceConfig back;
    MT6_FUZZ_CHECK(ReadVoiceConfig(copy, back));
    MT6_FUZZ_CHECK(std::memcmp(&back, &ed.working(), sizeof back) == 0);
    return 0;
}
