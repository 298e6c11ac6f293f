// The voice message editor's core without a window: message files and their header, the
// configuration file, every command with its questions and file dialogs answered by scripts,
// and the voice transfers run on the editor's own link against the in-memory unit.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "database/records.h"
#include "fixtures/voice/msg_fixture.h"
#include "link/link_session.h"
#include "support/fake_clock.h"
#include "support/fake_unit.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "voice/message_file.h"
#include "voice/voice_config.h"
#include "voice/voice_editor.h"

using namespace mt6;
using namespace mt6::test;
namespace fs = std::filesystem;

namespace {

// Locations are zero-based in storage order: points 1 to 30 are 0 to 29, groups 1 to 8 are 30 to
// 37 and the site is 38. A location's header count is therefore the two bytes at 2 * location, for
// example 64 and 65 for group 3.
const int kPoint1 = PointLocation(1), kPoint3 = PointLocation(3), kPoint5 = PointLocation(5);
const int kGroup3 = GroupLocation(3), kGroup7 = GroupLocation(7), kGroup8 = GroupLocation(8);
const int kSite = kSiteLocation;

// The file of the first edge case: 2 blocks for point 1, 1 for group 3 and 1 for the site, and
// counts for groups 7 and 8 in the header that a reader must take as 0.
MsgBytes TwentyKFile() {
    // The second list puts counts in the header with no blocks behind them. The file stays at 1 +
    // 2 + 1 + 1 = 5 blocks, or 20480 bytes.
    return MessageBytes({{kPoint1, 2}, {kGroup3, 1}, {kSite, 1}}, {{kGroup7, 5}, {kGroup8, 3}});
}

// The pattern repeats after 256 bytes, so whole blocks of one phrase are equal to each other. Only
// the seed tells two phrases apart, so files that a test must distinguish need different seeds.
std::vector<uint8_t> Vox(std::size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7);
    return v;
}

const char* kClearVox =
    "A loaded voice phrase file is present.  This phrase will be removed from this location. - Proceed?.";
const char* kClearMsg =
    "A previously recorded voice phrase is present in the .msg file.  This voice will be removed. - "
    "Proceed?.";
const char* kNamesOn =
    "The names of the individual voice files will be extracted from the currently loaded database. - "
    "Proceed?";
const char* kNamesOff =
    "The individual voice names from the currently loaded database will be removed. - Proceed?";
const char* kCloseQuestion =
    "The Configuration of the voice editor has not been saved.  Do you want to save it?";
const char* kReplaceQuestion =
    "Loading this configuration file will replace all changes made so far.  Proceed?";
const char* kMustSaveFirst = " Message file must be saved before configuration is saved. ";

// A name as an entry and a list line carry it: 16 characters, then a space.
std::string Named(const std::string& name) {
    std::string n = name;
    // resize both pads and cuts, so the result is 17 characters whatever the name: "Tank" gets 12
    // blanks to reach 16 and then the separating one. A path behind it starts at offset 17.
    n.resize(16, ' ');
    return n + " ";
}

// Members are built in this order and destroyed in reverse. The editor is given the prompter, the
// chooser and the folder, so it has to be declared after them, and the folder is the last to go,
// when nothing uses it any more.
struct EditorTest : ::testing::Test {
    TempDir tmp{"mt6_voice_editor"};
    const fs::path& dir = tmp.path;
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    VoiceEditor ed{prompter, chooser, tmp.path};

    std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteBytes(dir / name, bytes);
        return (dir / name).string();
    }
    std::string path(const std::string& name) { return (dir / name).string(); }
    // Answers are queued, so a test calls this before the command that opens the dialog. The
    // commands run to their end inside the call, which leaves no later moment to answer.
    void choose(const std::optional<std::string>& p) { chooser.answers.push_back(p); }

    void loadMessage(const std::string& p) {
        choose(p);
        ed.CmReadAll();
    }
    void loadVox(int location, const std::string& p) {
        // The command acts on the selected location, so the selection comes first. It also stays
        // afterwards: a test that calls this goes on with this location selected.
        ed.select(location);
        choose(p);
        ed.CmReadIndividual();
    }
    void saveMessage(const std::string& p) {
        choose(p);
        ed.CmWriteAll();
    }
    std::string line(int location) { return ed.BuildTabbedLine(location).joined(); }
};

}  // namespace

// ---- the file formats

TEST(MessageFileFormat, CountsAreBigEndianInStorageOrderAndGroupsSevenAndEightReadAsZero) {
    std::array<uint8_t, kMessageHeaderBytes> header{};
    header[0] = 0x01, header[1] = 0x02;    // point 1: 258
    header[58] = 0x00, header[59] = 0x09;  // point 30
    header[60] = 0x12, header[61] = 0x34;  // group 1
    // Groups 7 and 8 get nonzero bytes on purpose: a decoder that merely copied them would return
    // 0xABCD and 1.
    header[72] = 0xAB, header[73] = 0xCD;  // group 7
    header[74] = 0x00, header[75] = 0x01;  // group 8
    header[76] = 0xFF, header[77] = 0xFE;  // site
    const BlockCounts c = DecodeHeader(header);
    // The high byte comes first: 0x01 * 256 + 0x02 = 258. Read the other way round it would be
    // 513.
    EXPECT_EQ(c[size_t(PointLocation(1))], 258);
    EXPECT_EQ(c[size_t(PointLocation(30))], 9);
    EXPECT_EQ(c[size_t(GroupLocation(1))], 0x1234);
    EXPECT_EQ(c[size_t(GroupLocation(7))], 0);
    EXPECT_EQ(c[size_t(GroupLocation(8))], 0);
    EXPECT_EQ(c[size_t(kSiteLocation)], 0xFFFE);

    BlockCounts all;
    // The two bytes of 0x0102 differ, so a swapped pair would show up. Groups 7 and 8 are set too,
    // to prove that the encoder zeroes them itself and does not rely on its caller.
    all.fill(0x0102);
    const auto written = EncodeHeader(all);
    for (int i = 0; i < kLocations; ++i) {
        const bool unused = i == GroupLocation(7) || i == GroupLocation(8);
        EXPECT_EQ(written[size_t(2 * i)], unused ? 0 : 1) << i;
        EXPECT_EQ(written[size_t(2 * i + 1)], unused ? 0 : 2) << i;
    }
}

TEST(MessageFileFormat, PhraseOffsetsFollowTheCountsBeforeThem) {
    BlockCounts c{};
    c[size_t(kPoint1)] = 2;
    c[size_t(kGroup3)] = 1;
    c[size_t(kSite)] = 1;
    // An offset is 4096 * (1 + the blocks of the locations before it), the 1 being the header
    // block.
    EXPECT_EQ(FindInputFileLocation(c, kPoint1), 4096u);
    // Point 2 is empty and gets the offset at which the next phrase begins: 4096 * (1 + 2) =
    // 12288, the same as group 3. An offset alone does not say that a phrase is there; the count
    // does.
    EXPECT_EQ(FindInputFileLocation(c, PointLocation(2)), 12288u);
    EXPECT_EQ(FindInputFileLocation(c, kGroup3), 12288u);
    EXPECT_EQ(FindInputFileLocation(c, kSite), 16384u);
    EXPECT_EQ(MessageFileSize(c), 20480u);
    // Sixteen-bit counts add up past 32 bits without wrapping.
    BlockCounts full;
    full.fill(0xFFFF);
    // All 38 locations before the site count here, groups 7 and 8 included: they are zeroed when a
    // header is decoded, not in this sum. The result is 10200395776, more than twice what 32 bits
    // can hold, hence the ull factors.
    EXPECT_EQ(FindInputFileLocation(full, kSite), 4096ull * (1 + 38ull * 0xFFFF));
}

TEST(MessageFileFormat, LocationNames) {
    struct Case {
        const char* name;
        int location;
    } cases[] = {{"point1", 0}, {"point30", 29}, {"group1", 30}, {"group8", 37}, {"site", 38}};
    for (auto c : cases) {
        EXPECT_EQ(ParseLocation(c.name), c.location) << c.name;
        EXPECT_EQ(LocationName(c.location), c.name);
    }
    // A location has exactly one spelling: leading zeros, capitals and trailing characters are
    // refused, as are numbers out of range.
    for (const char* bad :
         {"point0", "point31", "group9", "point01", "point", "Site", "point1x", "group-1", ""})
        EXPECT_EQ(ParseLocation(bad), std::nullopt) << bad;
}

TEST(VoiceConfigFormat, EntriesWithAndWithoutNamesAndTheFixedOffsets) {
    VoiceConfig c = EmptyVoiceConfig();
    const std::string name = "Front door";
    // With a name, 17 characters sit between the status and the path; with a null name the path
    // follows the status directly. EntryPath cannot tell which it was and has to be told by its
    // second argument, which is what the textNames flag records for a whole file.
    SetEntry(c.entry(kPoint3), kPhraseHeld, &name, "/v/door.vox");
    SetEntry(c.entry(kSite), kPhraseHeld, nullptr, "/v/site.vox");
    SetMessagePath(c, "/v/all.msg");
    c.textNames = 1;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&c);
    // Point 3 is the fourth entry after the site's.
    const char* point3 = reinterpret_cast<const char*>(bytes + 260 + 2 * 260);
    // The site's entry is first in this struct though the site is last in a message file. Point 3
    // is at 260 + 2 * 260 = 780, and its 29 bytes are the status, 16 of name, a blank and 11 of
    // path.
    EXPECT_EQ(std::string(point3, 29), std::string("+Front door       /v/door.vox"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 12), "+/v/site.vox");
    // Group 1 follows the site and 30 points: 31 * 260 = 8060. It was never set, so it still has
    // the empty mark from EmptyVoiceConfig.
    EXPECT_EQ(bytes[8060], '-');  // group 1
    // After 39 entries of 260 bytes come this flag at 10140, one more byte, and the message path
    // at 10142.
    EXPECT_EQ(bytes[10140], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 10142)), "/v/all.msg");
    EXPECT_EQ(EntryPath(c.entry(kPoint3), true), "/v/door.vox");
    EXPECT_EQ(EntryName(c.entry(kPoint3)), "Front door      ");
    EXPECT_EQ(EntryPath(c.entry(kSite), false), "/v/site.vox");

    // A file of other bytes: every text ends within its field, whatever it held.
    std::vector<uint8_t> junk(20000, 'x');
    const VoiceConfig read = VoiceConfigFromBytes(junk.data(), junk.size());
    // An entry is one status byte and 259 of text, of which the last is kept for the terminator,
    // hence 258. The message path has 260 bytes and so at most 259 characters.
    EXPECT_EQ(EntryPath(read.entry(kSite), false).size(), 258u);
    EXPECT_EQ(MessagePath(read).size(), 259u);
    EXPECT_EQ(EntryStatus(read.entry(kSite)), kPhraseEmpty);
    // Groups 7 and 8 hold no phrase, whatever a file says; group 6 keeps its own.
    VoiceConfig held = c;
    for (int g : {6, 7, 8}) SetEntry(held.entry(GroupLocation(g)), kPhraseHeld, nullptr, "/v/group.vox");
    // SetEntry lets groups 7 and 8 be marked as held; it is the reading that empties them, text as
    // well as status.
    const VoiceConfig back = VoiceConfigFromBytes(reinterpret_cast<const uint8_t*>(&held), sizeof held);
    EXPECT_EQ(EntryStatus(back.entry(GroupLocation(6))), kPhraseHeld);
    EXPECT_EQ(EntryPath(back.entry(GroupLocation(6)), false), "/v/group.vox");
    for (int g : {7, 8}) {
        EXPECT_EQ(EntryStatus(back.entry(GroupLocation(g))), kPhraseEmpty) << g;
        EXPECT_EQ(EntryText(back.entry(GroupLocation(g))), "") << g;
    }
    // A short file leaves the rest zero.
    const VoiceConfig shortOne = VoiceConfigFromBytes(junk.data(), 5);
    EXPECT_EQ(EntryPath(shortOne.entry(kSite), false), "xxxx");
    EXPECT_EQ(EntryText(shortOne.entry(kPoint1)), "");
}

TEST(VoiceEditorTexts, FileNamesAndTextNames) {
    EXPECT_EQ(ExtractFileName("/home/ann/voices/a.msg"), "/home/ann/voices/a.msg");  // 22 characters
    EXPECT_EQ(ExtractFileName("/home/ann/voices/mt6/2024/a.msg"), "a.msg");          // 31
    EXPECT_EQ(ExtractFileName("C:\\VOICES\\SITE\\CUSTOMERS\\AB.MSG"), "AB.MSG");
    EXPECT_EQ(ExtractFileName(std::string(40, 'n')), std::string(40, 'n'));

    Database db{};
    std::memcpy(db.gen.siteName, "Main St", 7);
    std::memcpy(db.alm[0].name, "Door 1          ", 16);
    std::memset(db.alm[2].name, ' ', 16);        // only blanks
    std::memcpy(db.alm[3].name, "  \0junk", 7);  // blanks up to the terminator
    // Sixteen letters leave no terminator among them, so the reader has to stop at the width of
    // the name and not look for a zero.
    std::memcpy(db.group[2].name, "ABCDEFGHIJKLMNOPQ", 16);
    // Shorter names are filled with blanks to 16, "Main St" by nine, since entries and list lines
    // rely on a fixed width.
    EXPECT_EQ(TextName(db, kSite), "Main St         ");
    EXPECT_EQ(TextName(db, kPoint1), "Door 1          ");
    EXPECT_EQ(TextName(db, kPoint3), "  [ no name ]   ");
    EXPECT_EQ(TextName(db, PointLocation(4)), "  [ no name ]   ");
    EXPECT_EQ(TextName(db, PointLocation(2)), "  [ no name ]   ");  // all zero
    EXPECT_EQ(TextName(db, kGroup3), "ABCDEFGHIJKLMNOP");
}

// ---- opening state, lists and buttons

TEST_F(EditorTest, OpensEmptyWithNothingLoadedAndNoChanges) {
    EXPECT_EQ(ed.tab(), VoiceTab::Site);
    for (int i = 0; i < kLocations; ++i) {
        EXPECT_EQ(ed.status(i), '-') << i;
        EXPECT_EQ(ed.count(i), 0) << i;
    }
    EXPECT_EQ(line(kSite), "-\tempty");
    EXPECT_EQ(ed.messageLine, "");
    EXPECT_EQ(ed.loadedName, "* not loaded *");
    EXPECT_EQ(ed.loadedLabel, "");
    EXPECT_EQ(ed.savedLabel, "* not saved *");
    EXPECT_EQ(ed.savedName, "");
    EXPECT_EQ(ed.configName, "* not loaded *");
    EXPECT_FALSE(ed.usingnames());
    EXPECT_FALSE(ed.voiceeditloaded());
    EXPECT_FALSE(ed.AnyChanges());
    EXPECT_TRUE(ed.CanClose());  // nothing asked
    // Only six: groups 7 and 8 have their place in the files but are not offered on the tab.
    EXPECT_EQ(TabLocations(VoiceTab::Groups).size(), 6u);
    EXPECT_EQ(TabLocations(VoiceTab::Points).front(), kPoint1);
}

TEST_F(EditorTest, ButtonsFollowTheSelectedLocation) {
    loadMessage(put("a.msg", TwentyKFile()));
    loadVox(kPoint5, put("p5.vox", Vox(4096, 1)));
    struct Case {
        int location;
        bool load, clear, save;
    } cases[] = {
        {-1, false, false, false},
        {kPoint1, true, true, true},             // in the message file
        {kPoint5, true, true, false},            // a phrase file: nothing to extract from the message file
        {PointLocation(2), true, false, false},  // empty
        {kSite, true, true, true},
    };
    for (auto c : cases) {
        ed.select(c.location);
        EXPECT_EQ(ed.loadEnabled(), c.load) << c.location;
        EXPECT_EQ(ed.clearEnabled(), c.clear) << c.location;
        EXPECT_EQ(ed.saveEnabled(), c.save) << c.location;
    }
    // Another tab drops the selection, so nothing acts on a row that is not shown.
    ed.select(kPoint1);
    EXPECT_EQ(ed.tab(), VoiceTab::Points);
    ed.TabSelChange(VoiceTab::Groups);
    EXPECT_EQ(ed.selected(), -1);
    EXPECT_FALSE(ed.loadEnabled() || ed.clearEnabled() || ed.saveEnabled());
}

TEST_F(EditorTest, NoSelectionIsRefusedByLoadAndSave) {
    // Both refusals are expected before either command runs; the empty lists of file dialogs then
    // show that the selection is checked first.
    prompter.expect("Error", " Message location not selected. ", Buttons::Ok, Icon::Exclamation);
    prompter.expect("Error", " Message location not selected. ", Buttons::Ok, Icon::Exclamation);
    ed.CmReadIndividual();
    ed.CmWriteIndividual();
    EXPECT_TRUE(chooser.openSpecs.empty() && chooser.saveSpecs.empty());
}

// ---- message files

TEST_F(EditorTest, TheTwentyKFileLoadsItsCountsAndGivesEachPhraseBack) {
    const MsgBytes file = TwentyKFile();
    ASSERT_EQ(file.size(), 20480u);
    loadMessage(put("a.msg", file));
    auto& spec = chooser.openSpecs.at(0);
    EXPECT_EQ(spec.filter, "Quorvel Mt6 message files (*.msg)|*.msg|");
    EXPECT_EQ(spec.defaultExt, "msg");

    EXPECT_EQ(ed.count(kPoint1), 2);
    EXPECT_EQ(ed.count(kGroup3), 1);
    EXPECT_EQ(ed.count(kSite), 1);
    EXPECT_EQ(ed.count(kGroup7), 0);
    EXPECT_EQ(ed.count(kGroup8), 0);
    EXPECT_EQ(ed.status(kGroup7), '-');
    EXPECT_EQ(line(kPoint1), "+\tin .msg file");
    EXPECT_EQ(line(PointLocation(2)), "-\tempty");
    EXPECT_TRUE(ed.voiceeditloaded());
    EXPECT_EQ(ed.messageFile(), path("a.msg"));
    EXPECT_EQ(MessagePath(ed.working()), path("a.msg"));
    EXPECT_EQ(ed.loadedLabel, "Loaded:");
    EXPECT_EQ(ed.loadedName, ExtractFileName(path("a.msg")));
    // Loading a message file changes the configuration the editor holds, so its label goes from "*
    // not loaded *" to "* not saved *" and AnyChanges turns true.
    EXPECT_EQ(ed.configName, "* not saved *");
    EXPECT_TRUE(ed.AnyChanges());

    struct Case {
        int location;
        std::size_t offset, bytes;
    } cases[] = {{kPoint1, 4096, 8192}, {kGroup3, 12288, 4096}, {kSite, 16384, 4096}};
    for (auto c : cases) {
        ed.select(c.location);
        const std::string out = path(LocationName(c.location) + ".vox");
        choose(out);
        ed.CmWriteIndividual();
        EXPECT_EQ(ReadBytes(out), Slice(file, c.offset, c.bytes)) << LocationName(c.location);
    }
    EXPECT_EQ(chooser.saveSpecs.at(0).filter, "Individual Voice files (*.vox)|*.vox|");
    EXPECT_EQ(chooser.saveSpecs.at(0).defaultExt, "vox");
}

TEST_F(EditorTest, ASavedFileHoldsEveryPhraseWritesZeroForGroupsSevenAndEightAndLoadsAgain) {
    const MsgBytes file = TwentyKFile();
    loadMessage(put("a.msg", file));
    const auto vox = Vox(8192, 9);
    loadVox(kPoint5, put("p5.vox", vox));
    saveMessage(path("b.msg"));
    EXPECT_EQ(chooser.saveSpecs.at(0).promptOverwrite, true);

    const MsgBytes saved = ReadBytes(dir / "b.msg");
    // New phrases are merged in storage order: header, point 1, point 5, group 3 and site make 7
    // blocks, 28672 bytes. Point 5 pushes group 3 from 12288 to 20480, and the site from 16384 to
    // 24576.
    ASSERT_EQ(saved.size(), 4096u * (1 + 2 + 2 + 1 + 1));
    EXPECT_EQ(saved[0], 0);
    EXPECT_EQ(saved[1], 2);
    EXPECT_EQ(saved[9], 2);  // point 5
    EXPECT_EQ(saved[2 * kGroup7 + 1], 0);
    EXPECT_EQ(saved[2 * kGroup8 + 1], 0);
    EXPECT_TRUE(std::all_of(saved.begin() + 78, saved.begin() + 4096, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(Slice(saved, 4096, 8192), Slice(file, 4096, 8192));    // point 1
    EXPECT_EQ(Slice(saved, 12288, 8192), vox);                       // point 5
    EXPECT_EQ(Slice(saved, 20480, 4096), Slice(file, 12288, 4096));  // group 3
    EXPECT_EQ(Slice(saved, 24576, 4096), Slice(file, 16384, 4096));  // site

    EXPECT_EQ(ed.savedLabel, " Saved:");
    EXPECT_EQ(ed.savedName, ExtractFileName(path("b.msg")));
    EXPECT_TRUE(ed.messageFileSaved());
    EXPECT_EQ(ed.messageFile(), path("b.msg"));
    EXPECT_EQ(ed.headerCount(kPoint5), 2);  // the saved file now locates the phrases

    VoiceEditor again(prompter, chooser, dir);
    choose(path("b.msg"));
    again.CmReadAll();
    for (int i = 0; i < kLocations; ++i) EXPECT_EQ(again.count(i), ed.count(i)) << i;
}

TEST_F(EditorTest, SavingToTheLoadedFileIsRefusedAndWithNoneLoadedMsgTmpIsTheSource) {
    loadMessage(put("a.msg", TwentyKFile()));
    prompter.expect(
        "File Error",
        " The message file to be saved cannot have the same name and location as the loaded message "
        "file.",
        Buttons::Ok, Icon::Exclamation);
    // A save copies phrases out of the loaded file into the new one, so writing over the loaded
    // file would destroy its own source.
    saveMessage(path("a.msg"));
    EXPECT_EQ(ReadBytes(dir / "a.msg"), TwentyKFile());
    EXPECT_FALSE(ed.messageFileSaved());

    VoiceEditor fresh(prompter, chooser, dir);
    const auto vox = Vox(4096, 3);
    fresh.select(kGroup3);
    choose(put("g3.vox", vox));
    fresh.CmReadIndividual();
    choose(path("new.msg"));
    fresh.CmWriteAll();
    // With no file loaded, a bare header of 39 zero counts stands in as the source. It names no
    // phrases, so those in the result come from .vox files alone.
    EXPECT_EQ(ReadBytes(dir / "msg.tmp"), std::vector<uint8_t>(78, 0));
    MsgBytes expected(4096, 0);
    expected[2 * kGroup3 + 1] = 1;
    expected.insert(expected.end(), vox.begin(), vox.end());
    EXPECT_EQ(ReadBytes(dir / "new.msg"), expected);
    EXPECT_EQ(fresh.messageFile(), path("new.msg"));
    EXPECT_TRUE(fresh.voiceeditloaded());
}

TEST_F(EditorTest, AFiveThousandByteVoxTakesTwoBlocksFilledWith0xFFAndIsOnlyRead) {
    loadMessage(put("a.msg", TwentyKFile()));
    // Saving first gives a state in which messageFileSaved is true, so that the checks below can
    // see the load of a phrase take it back.
    saveMessage(path("b.msg"));
    ASSERT_TRUE(ed.messageFileSaved());
    const auto vox = Vox(5000, 4);
    loadVox(kPoint3, put("p3.vox", vox));
    EXPECT_EQ(chooser.openSpecs.back().filter, "Individual Voice files (*.vox)|*.vox|");
    EXPECT_EQ(ReadBytes(dir / "p3.vox"), vox);
    EXPECT_EQ(ed.count(kPoint3), 2);
    EXPECT_EQ(ed.status(kPoint3), '+');
    EXPECT_EQ(ed.selected(), kPoint3);
    EXPECT_EQ(line(kPoint3), "+\t" + path("p3.vox"));
    EXPECT_FALSE(ed.messageFileSaved());
    EXPECT_EQ(ed.savedName, "");
    EXPECT_EQ(ed.savedLabel, "* not saved *");
    EXPECT_EQ(ed.configName, "* not saved *");
    // A whole-block file is taken as it is.
    loadVox(kPoint5, put("p5.vox", Vox(4096, 5)));
    EXPECT_EQ(ed.count(kPoint5), 1);

    // The padded phrase is what a saved message file holds: the file's bytes, then 0xFF.
    saveMessage(path("c.msg"));
    const MsgBytes saved = ReadBytes(dir / "c.msg");
    ASSERT_EQ(saved.size(), 4096u * (1 + 2 + 2 + 1 + 1 + 1));
    EXPECT_EQ(saved[2 * kPoint3 + 1], 2);
    auto padded = vox;
    padded.resize(8192, 0xFF);
    EXPECT_EQ(Slice(saved, 3 * 4096, 8192), padded);
    EXPECT_EQ(Slice(saved, 5 * 4096, 4096), Vox(4096, 5));
    EXPECT_EQ(ReadBytes(dir / "p3.vox"), vox);
}

TEST_F(EditorTest, LoadingAMessageFileAsksWhetherLoadedPhraseFilesStay) {
    loadVox(kPoint1, put("p1.vox", Vox(4096, 1)));
    loadVox(kPoint5, put("p5.vox", Vox(8192, 2)));
    const std::string msg = put("a.msg", TwentyKFile());
    const char* question =
        "There are loaded .vox files present.  Do you want to leave them in place when the .msg file is "
        "loaded?";
    // Cancel is a third outcome of a yes/no question. It must not be taken for No, which would go
    // on to the file dialog and drop the loaded phrases.
    prompter.expect("Warning", question, Buttons::YesNo, Icon::Question, Answer::Cancel);
    ed.CmReadAll();  // backs out: no file dialog
    EXPECT_FALSE(ed.voiceeditloaded());

    prompter.expect("Warning", question, Buttons::YesNo, Icon::Question, Answer::Yes);
    loadMessage(msg);
    EXPECT_TRUE(ed.keepLoadedPhrases());
    EXPECT_EQ(ed.voxPath(kPoint1), path("p1.vox"));
    EXPECT_EQ(ed.count(kPoint1), 1);  // the phrase file's, not the header's 2
    EXPECT_EQ(ed.voxPath(kPoint5), path("p5.vox"));
    EXPECT_EQ(ed.count(kGroup3), 1);

    prompter.expect("Warning", question, Buttons::YesNo, Icon::Question, Answer::No);
    loadMessage(msg);
    EXPECT_EQ(ed.voxPath(kPoint1), "");
    EXPECT_EQ(ed.count(kPoint1), 2);
    EXPECT_EQ(ed.status(kPoint5), '-');
    EXPECT_EQ(ed.count(kPoint5), 0);
}

TEST_F(EditorTest, ClearingAsksWhichPhraseGoesAndTouchesNoFile) {
    const std::string msg = put("a.msg", TwentyKFile());
    loadMessage(msg);
    loadVox(kPoint5, put("p5.vox", Vox(4096, 6)));
    // The cases build on each other in one editor: each refusal leaves the phrase in place for the
    // Yes that follows it.
    struct Case {
        int location;
        const char* question;
        Answer answer;
        char status;
    } cases[] = {
        {kPoint5, kClearVox, Answer::No, '+'},
        {kPoint5, kClearVox, Answer::Yes, '-'},
        {kPoint1, kClearMsg, Answer::Cancel, '+'},
        {kPoint1, kClearMsg, Answer::Yes, '-'},
    };
    for (auto c : cases) {
        ed.select(c.location);
        prompter.expect("Warning", c.question, Buttons::YesNoDefaultNo, Icon::Exclamation, c.answer);
        ed.CmClearIndividual();
        EXPECT_EQ(ed.status(c.location), c.status) << c.question;
        EXPECT_EQ(ed.count(c.location) == 0, c.status == '-');
        EXPECT_EQ(ed.selected(), c.location);
    }
    EXPECT_EQ(line(kPoint5), "-\tempty");
    EXPECT_EQ(ReadBytes(msg), TwentyKFile());
    EXPECT_EQ(ReadBytes(dir / "p5.vox"), Vox(4096, 6));
    ed.CmClearIndividual();  // an empty location: nothing to ask
}

TEST_F(EditorTest, TextNamesComeFromTheDatabaseAndGoAgain) {
    Database db{};
    std::memcpy(db.gen.siteName, "Main St", 7);
    std::memset(db.alm[2].name, ' ', 16);
    std::memcpy(db.group[2].name, "Pumps", 5);
    loadMessage(put("a.msg", TwentyKFile()));
    loadVox(kPoint3, put("p3.vox", Vox(4096, 2)));

    prompter.expect("File Error", kNamesOn, Buttons::YesNo, Icon::Question, Answer::No);
    // The result is the state after the command, not whether it was carried out: No to switching
    // on gives false, and further down Cancel to switching off gives true.
    EXPECT_FALSE(ed.CmUseNames(true, db));
    EXPECT_EQ(line(kPoint3), "+\t" + path("p3.vox"));

    prompter.expect("File Error", kNamesOn, Buttons::YesNo, Icon::Question, Answer::Yes);
    EXPECT_TRUE(ed.CmUseNames(true, db));
    EXPECT_EQ(line(kPoint3), "+\t" + Named("  [ no name ]") + "\t" + path("p3.vox"));
    EXPECT_EQ(line(kSite), "+\t" + Named("Main St") + "\tin .msg file");
    EXPECT_EQ(line(kGroup3), "+\t" + Named("Pumps") + "\tin .msg file");
    // In the entry the name has no separator but its fixed width: it sits before the path in the
    // same text. Switching names on or off therefore has to rewrite that text, or the path would
    // be read 17 characters off.
    EXPECT_EQ(EntryText(ed.working().entry(kPoint3)), Named("  [ no name ]") + path("p3.vox"));
    EXPECT_EQ(ed.voxPath(kPoint3), path("p3.vox"));
    EXPECT_EQ(EntryText(ed.working().entry(kGroup7)), "");  // the names never reach groups 7 and 8
    // The names were copied: a later edit of the database changes nothing.
    std::memcpy(db.gen.siteName, "Other", 5);
    EXPECT_EQ(line(kSite), "+\t" + Named("Main St") + "\tin .msg file");

    prompter.expect("File Error", kNamesOff, Buttons::YesNo, Icon::Question, Answer::Cancel);
    EXPECT_TRUE(ed.CmUseNames(false, db));
    prompter.expect("File Error", kNamesOff, Buttons::YesNo, Icon::Question, Answer::Yes);
    EXPECT_FALSE(ed.CmUseNames(false, db));
    EXPECT_EQ(line(kPoint3), "+\t" + path("p3.vox"));
    EXPECT_EQ(EntryText(ed.working().entry(kPoint3)), path("p3.vox"));
}

TEST_F(EditorTest, FileFailuresAreReportedAndChangeNothing) {
    loadMessage(put("a.msg", TwentyKFile()));
    // The snapshot is the whole struct, compared byte by byte after each failure, so a half-done
    // change to an entry, a flag or the path is found.
    const VoiceConfig before = ed.working();
    struct Case {
        std::function<void()> run;
        const char* text;
        // Set for the configuration case only: the loaded message file counts as an unsaved
        // change, so the editor asks before it would replace it.
        bool asksToReplace = false;
    } cases[] = {
        {[&] { loadMessage(path("missing.msg")); }, " CANNOT OPEN MESSAGE FILE "},
        {[&] { loadMessage(put("short.msg", std::vector<uint8_t>(77, 0))); }, " CANNOT OPEN MESSAGE FILE "},
        {[&] { loadMessage(dir.string()); }, " CANNOT OPEN MESSAGE FILE "},
        {[&] { loadVox(kPoint3, path("missing.vox")); }, " CANNOT OPEN INDIVIDUAL VOICE FILE "},
        {[&] {
             ed.select(kPoint1);
             choose(path("no/such/folder/p1.vox"));
             ed.CmWriteIndividual();
         },
         " CANNOT OPEN INDIVIDUAL PHRASE FILE FOR WRITING"},
        {[&] {
             choose(path("missing.vcf"));
             ed.CmReadConfiguration();
         },
         " CANNOT OPEN CONFIGURATION FILE ", true},
        {[&] { saveMessage(path("no/such/folder/b.msg")); }, " CANNOT OPEN MESSAGE FILE "},
    };
    for (auto& c : cases) {
        if (c.asksToReplace)
            prompter.expect("Warning", kReplaceQuestion, Buttons::YesNoDefaultNo, Icon::Exclamation,
                            Answer::Yes);
        prompter.expect("File Error", c.text, Buttons::Ok, Icon::Exclamation);
        c.run();
        EXPECT_TRUE(prompter.done()) << c.text;
        EXPECT_EQ(std::memcmp(&before, &ed.working(), sizeof before), 0) << c.text;
        EXPECT_EQ(ed.messageFile(), path("a.msg"));
        EXPECT_EQ(ed.count(kPoint1), 2);
    }
    EXPECT_FALSE(fs::exists(dir / "no"));

    // The loaded message file gone: nothing to extract from, and nothing to save from.
    fs::remove(dir / "a.msg");
    ed.select(kPoint1);
    choose(path("p1.vox"));
    prompter.expect("File Error", " CANNOT OPEN MESSAGE FILE FOR READING", Buttons::Ok, Icon::Exclamation);
    ed.CmWriteIndividual();
    EXPECT_FALSE(fs::exists(dir / "p1.vox"));
    prompter.expect("File Error", " CANNOT OPEN MESSAGE FILE ", Buttons::Ok, Icon::Exclamation);
    saveMessage(path("b.msg"));
    EXPECT_FALSE(fs::exists(dir / "b.msg"));
}

TEST_F(EditorTest, ASaveWhosePhraseFileIsGoneNamesItsEntryAndWritesNothing) {
    Database db{};
    std::memcpy(db.alm[4].name, "Tank", 4);
    loadVox(kPoint5, put("p5.vox", Vox(4096, 1)));
    prompter.expect("File Error", kNamesOn, Buttons::YesNo, Icon::Question, Answer::Yes);
    ed.CmUseNames(true, db);
    // The phrase was counted when it was loaded, but its file is opened again at the save, so it
    // can vanish in between.
    fs::remove(dir / "p5.vox");
    prompter.expect("File Error", " CANNOT OPEN " + Named("Tank") + path("p5.vox"), Buttons::Ok,
                    Icon::Exclamation);
    saveMessage(path("b.msg"));
    EXPECT_FALSE(fs::exists(dir / "b.msg"));
    EXPECT_FALSE(ed.messageFileSaved());
}

// ---- configuration files

TEST_F(EditorTest, AConfigurationIsSavedOnlyAfterTheMessageFileAndLoadsBackTheSameState) {
    Database db{};
    std::memcpy(db.alm[4].name, "Tank", 4);
    loadMessage(put("a.msg", TwentyKFile()));
    loadVox(kPoint5, put("p5.vox", Vox(8192, 1)));
    // messageFileSaved is still false here, and the command checks it before it opens a file
    // dialog: the configuration stores just the path of a message file, not its phrases.
    prompter.expect("Error", kMustSaveFirst, Buttons::Ok, Icon::Exclamation);
    EXPECT_FALSE(ed.CmWriteConfiguration());
    EXPECT_TRUE(chooser.saveSpecs.empty());

    saveMessage(path("b.msg"));
    // Switching the names on changes the configuration but not the message file, so the save
    // before it still counts and the configuration can be written.
    prompter.expect("File Error", kNamesOn, Buttons::YesNo, Icon::Question, Answer::Yes);
    ed.CmUseNames(true, db);
    choose(path("ed.vcf"));
    EXPECT_TRUE(ed.CmWriteConfiguration());
    auto& spec = chooser.saveSpecs.back();
    EXPECT_EQ(spec.filter, "Voice Editor Configuration files (*.vcf)|*.vcf|");
    EXPECT_EQ(spec.defaultExt, "vcf");
    EXPECT_TRUE(spec.promptOverwrite);
    EXPECT_EQ(ed.configName, ExtractFileName(path("ed.vcf")));
    EXPECT_FALSE(ed.AnyChanges());
    EXPECT_TRUE(ed.CanClose());

    const auto bytes = ReadBytes(dir / "ed.vcf");
    // 39 entries of 260 bytes, 2 single bytes and a path of 260 bytes: 10140 + 2 + 260 = 10402.
    ASSERT_EQ(bytes.size(), 10402u);
    EXPECT_EQ(bytes[10140], 1);
    EXPECT_EQ(bytes[10141], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 10142)), path("b.msg"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 260 + 4 * 260)),
              "+" + Named("Tank") + path("p5.vox"));

    VoiceEditor again(prompter, chooser, dir);
    choose(path("ed.vcf"));
    again.CmReadConfiguration();
    EXPECT_EQ(again.configName, ExtractFileName(path("ed.vcf")));
    EXPECT_TRUE(again.usingnames());
    EXPECT_TRUE(again.voiceeditloaded());
    EXPECT_EQ(again.messageFile(), path("b.msg"));
    EXPECT_EQ(again.loadedLabel, "Loaded:");
    EXPECT_EQ(again.voxPath(kPoint5), path("p5.vox"));
    EXPECT_EQ(again.count(kPoint5), 0);  // kept with the path, as the configuration has no counts
    EXPECT_EQ(again.count(kPoint1), 2);  // from the message file
    EXPECT_EQ(again.count(kSite), 1);
    // A line depends on the status, the name and where the phrase lies, not on the count: point 5
    // shows the same text in both editors though its count is 0 here.
    for (int i = 0; i < kLocations; ++i) EXPECT_EQ(again.BuildTabbedLine(i).joined(), line(i)) << i;
    EXPECT_FALSE(again.AnyChanges());
    // Loading a configuration does not count as saving the message file, so the next configuration
    // is refused until a message file has been saved in this editor too.
    EXPECT_FALSE(again.messageFileSaved());
    prompter.expect("Error", kMustSaveFirst, Buttons::Ok, Icon::Exclamation);
    EXPECT_FALSE(again.CmWriteConfiguration());
}

TEST_F(EditorTest, AConfigurationWhoseMessageFileIsGoneLoadsWithoutOne) {
    loadMessage(put("a.msg", TwentyKFile()));
    saveMessage(path("b.msg"));
    choose(path("ed.vcf"));
    ASSERT_TRUE(ed.CmWriteConfiguration());
    fs::remove(dir / "b.msg");
    loadVox(kPoint3, put("p3.vox", Vox(4096, 1)));  // a change to lose

    const std::size_t dialogs = chooser.openSpecs.size();
    prompter.expect("Warning", kReplaceQuestion, Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::No);
    ed.CmReadConfiguration();
    EXPECT_EQ(ed.status(kPoint3), '+');
    EXPECT_EQ(chooser.openSpecs.size(), dialogs);  // no file dialog after No

    prompter.expect("Warning", kReplaceQuestion, Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::Yes);
    // The configuration itself opens; the error is about b.msg, which it names. The load goes on
    // without that file rather than being undone.
    prompter.expect("File Error", " CANNOT OPEN MESSAGE FILE ", Buttons::Ok, Icon::Exclamation);
    choose(path("ed.vcf"));
    ed.CmReadConfiguration();
    EXPECT_EQ(chooser.openSpecs.back().filter, "Voice Editor Configuration files (*.vcf)|*.vcf|");
    EXPECT_FALSE(ed.voiceeditloaded());
    EXPECT_EQ(ed.messageFile(), "");
    EXPECT_EQ(ed.loadedName, "* not loaded *");
    EXPECT_EQ(ed.loadedLabel, "");
    EXPECT_EQ(ed.status(kPoint3), '-');
    EXPECT_EQ(ed.count(kPoint1), 0);
    // The configuration still marks point 1 as held, but it has no .vox path and there is no
    // message file, so the line shows the mark next to "empty".
    EXPECT_EQ(line(kPoint1), "+\tempty");
    EXPECT_FALSE(ed.AnyChanges());
}

// ---- closing

TEST_F(EditorTest, ClosingWithChangesAsksOnce) {
    loadVox(kSite, put("s.vox", Vox(4096, 1)));
    ASSERT_TRUE(ed.AnyChanges());
    // Cancel keeps the editor open; No closes it and gives the changes up.
    prompter.expect("Warning", kCloseQuestion, Buttons::YesNo, Icon::Exclamation, Answer::Cancel);
    EXPECT_FALSE(ed.CanClose());
    prompter.expect("Warning", kCloseQuestion, Buttons::YesNo, Icon::Exclamation, Answer::No);
    EXPECT_TRUE(ed.CanClose());
    EXPECT_EQ(prompter.asked.size(), 2u);
    EXPECT_TRUE(chooser.saveSpecs.empty());

    // Yes saves the configuration; when that is refused the editor stays, nothing lost.
    prompter.expect("Warning", kCloseQuestion, Buttons::YesNo, Icon::Exclamation, Answer::Yes);
    prompter.expect("Error", kMustSaveFirst, Buttons::Ok, Icon::Exclamation);
    EXPECT_FALSE(ed.CanClose());
    // Saving the message file lifts the refusal but leaves the configuration unsaved, so the
    // question comes once more.
    saveMessage(path("b.msg"));
    prompter.expect("Warning", kCloseQuestion, Buttons::YesNo, Icon::Exclamation, Answer::Yes);
    choose(path("ed.vcf"));
    EXPECT_TRUE(ed.CanClose());
    EXPECT_TRUE(fs::exists(dir / "ed.vcf"));
}

// ---- voice transfers on the editor's link

namespace {

// The link shares the prompter and the chooser with the editor, so questions and file dialogs
// raised during a transfer are answered from the same scripts. The clock comes before the unit and
// the unit before the link, since each is handed to what follows.
struct TransferTest : EditorTest {
    FakeClock clock;
    FakeUnit unit{clock};
    // The prefix keeps the channel of each text, so the same words sent as a status line would not
    // match a "d:" line.
    struct Sink : ProgressSink {
        std::vector<std::string> lines;
        void activity(const std::string& t) override { lines.push_back("a:" + t); }
        void status(const std::string& t) override { lines.push_back("s:" + t); }
        void dialogLine(const std::string& t) override { lines.push_back("d:" + t); }
    } sink;
    LinkSession link{unit, clock, sink, prompter, chooser, LinkOptions::VoiceEditor()};

    void SetUp() override { link.setDevice("/dev/fake"); }
    // These are the steps a caller has to follow: the command returns a job, the job runs on the
    // link, and transferEnded takes the result. The editor counts as transferring from the command
    // on, so leaving out the last step would keep it locked.
    TransferResult run(std::optional<VoiceEditor::Job> job) {
        EXPECT_TRUE(job.has_value());
        EXPECT_TRUE(ed.transferring());
        // An empty job means that the command refused; the guard lets the test report that without
        // dereferencing it.
        TransferResult r = job ? (*job)(link) : TransferResult{};
        ed.transferEnded(r);
        EXPECT_FALSE(ed.transferring());
        return r;
    }
};

}  // namespace

TEST_F(TransferTest, ARead23PacketsThenAckGivesA94208ByteFileThatIsLoaded) {
    // A message file of 23 blocks: the header and 22 blocks of phrases.
    const MsgBytes voices = MessageBytes({{kPoint1, 2}, {kPoint5, 15}, {kGroup3, 4}, {kSite, 1}});
    ASSERT_EQ(voices.size(), 94208u);
    unit.unit.voices = voices;
    choose(path("ferl.msg"));
    const TransferResult r = run(ed.CmReadFromQuorvel());
    ASSERT_EQ(r.outcome, TransferOutcome::Done);
    EXPECT_EQ(chooser.saveSpecs.at(0).initialName, "ferl.msg");
    EXPECT_EQ(chooser.saveSpecs.at(0).filter, "Voice files (*.msg)|*.msg|");
    EXPECT_EQ(unit.written(MsgType::DataPacket).size(), 24u);  // the 24th was answered by the Ack
    EXPECT_EQ(ReadBytes(dir / "ferl.msg"), voices);
    EXPECT_FALSE(fs::exists(dir / "voice.tmp"));
    EXPECT_EQ(ed.messageFile(), path("ferl.msg"));
    EXPECT_EQ(MessagePath(ed.working()), path("ferl.msg"));
    EXPECT_EQ(ed.count(kPoint5), 15);
    EXPECT_EQ(ed.count(kGroup3), 4);
    EXPECT_EQ(ed.loadedLabel, "Loaded:");
    EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(), "d:Voice data read from the Quorvel Mt6"),
              sink.lines.end());
    // The phrases are where the header says.
    ed.select(kGroup3);
    choose(path("g3.vox"));
    ed.CmWriteIndividual();
    EXPECT_EQ(ReadBytes(dir / "g3.vox"), Phrase(kGroup3, 4));
}

TEST_F(TransferTest, A501PacketReadWithoutAnAckStoresAllOfThem) {
    // 1 + 499 blocks are 500, and 100 more make 600. The read stops by itself after 501, so it
    // takes one block past the last phrase, while the count in the header stays 499.
    MsgBytes voices = MessageBytes({{kPoint1, 499}});
    const MsgBytes more = Vox(100 * 4096, 3);
    voices.insert(voices.end(), more.begin(), more.end());  // the unit holds more than a read takes
    unit.unit.voices = voices;
    choose(path("all.msg"));
    const TransferResult r = run(ed.CmReadFromQuorvel());
    ASSERT_EQ(r.outcome, TransferOutcome::Done);
    EXPECT_EQ(unit.written(MsgType::DataPacket).size(), 501u);
    EXPECT_EQ(ReadBytes(dir / "all.msg"), Slice(voices, 0, 501 * 4096));
    EXPECT_EQ(ed.count(kPoint1), 499);
    EXPECT_TRUE(ed.voiceeditloaded());
}

TEST_F(TransferTest, NoToTheLoadedPhrasesQuestionReplacesEveryLocationByTheReadFile) {
    loadVox(kPoint1, put("p1.vox", Vox(4096, 1)));
    loadVox(kPoint3, put("p3.vox", Vox(4096, 2)));
    unit.unit.voices = MessageBytes({{kPoint1, 3}, {kSite, 2}});
    prompter.expect("Warning", kLoadedPhrasesQuestion, Buttons::YesNo, Icon::Question, Answer::No);
    choose(path("ferl.msg"));
    run(ed.CmReadFromQuorvel());
    EXPECT_EQ(ed.voxPath(kPoint1), "");
    EXPECT_EQ(ed.count(kPoint1), 3);
    EXPECT_EQ(ed.status(kPoint3), '-');
    EXPECT_EQ(ed.count(kSite), 2);
    EXPECT_FALSE(ed.anyVoxLoaded());

    // Yes keeps them; Cancel starts nothing.
    loadVox(kPoint3, path("p3.vox"));
    prompter.expect("Warning", kLoadedPhrasesQuestion, Buttons::YesNo, Icon::Question, Answer::Cancel);
    EXPECT_FALSE(ed.CmReadFromQuorvel().has_value());
    EXPECT_FALSE(ed.transferring());
    prompter.expect("Warning", kLoadedPhrasesQuestion, Buttons::YesNo, Icon::Question, Answer::Yes);
    choose(path("ferl2.msg"));
    run(ed.CmReadFromQuorvel());
    EXPECT_EQ(ed.voxPath(kPoint3), path("p3.vox"));
    EXPECT_EQ(ed.count(kPoint1), 3);
}

TEST_F(TransferTest, AWriteSendsTheChosenFileAndAFailedReadLoadsNothing) {
    const MsgBytes file = TwentyKFile();
    choose(put("Mt6.msg", file));
    const TransferResult w = run(ed.CmWriteToQuorvel());
    EXPECT_EQ(w.outcome, TransferOutcome::Done);
    EXPECT_EQ(chooser.openSpecs.at(0).initialName, "Mt6.msg");
    EXPECT_EQ(unit.unit.voices, file);
    EXPECT_FALSE(ed.voiceeditloaded());  // a write loads nothing

    // While a transfer runs the editor takes no other command.
    auto job = ed.CmReadFromQuorvel();
    ASSERT_TRUE(job.has_value());
    EXPECT_FALSE(ed.CmWriteToQuorvel().has_value());
    EXPECT_FALSE(ed.CanClose());
    ed.CmReadAll();  // no file dialog
    // A selection is still accepted during a transfer, but loading stays off; this same selection
    // is what enables it again at the end.
    ed.select(kSite);
    EXPECT_FALSE(ed.loadEnabled());
    unit.unit.options.silent = true;
    const TransferResult r = (*job)(link);
    ed.transferEnded(r);
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_FALSE(ed.voiceeditloaded());
    EXPECT_TRUE(fs::exists(dir / "voice.tmp"));  // left for a look; the next read replaces it
    EXPECT_TRUE(ed.loadEnabled());
}

TEST_F(TransferTest, AVoiceTmpThatIsAFifoOrADeviceIsRefusedAndKept) {
    // This name hides the fixture's TempDir of the same name inside the test.
    const fs::path tmp = dir / "voice.tmp";
    unit.unit.voices = MessageBytes({{kSite, 1}});
    // A FIFO, and a device of the test's own (a null device) where root may make one.
    const std::pair<fs::file_type, std::function<int()>> kinds[] = {
        {fs::file_type::fifo, [&] { return ::mkfifo(tmp.c_str(), 0600); }},
        {fs::file_type::character, [&] { return ::mknod(tmp.c_str(), S_IFCHR | 0666, ::makedev(1, 3)); }},
    };
    for (const auto& [kind, make] : kinds) {
        fs::remove(tmp);
        // A nonzero result means that this kind of node cannot be made here, for example for lack
        // of rights, and the kind is left out.
        if (make() != 0) continue;
        // The command still hands out a job, as run() checks; the refusal comes when the job
        // starts, before anything is written to the unit.
        prompter.expect("File Error", " CANNOT OPEN voice.tmp FILE ", Buttons::Ok, Icon::Exclamation);
        const TransferResult r = run(ed.CmReadFromQuorvel());
        EXPECT_EQ(r.outcome, TransferOutcome::NotStarted);
        EXPECT_TRUE(prompter.done());
        EXPECT_TRUE(unit.writes.empty());
        // symlink_status looks at the name itself and follows no link. The unchanged kind shows
        // that the node was not replaced by a regular file.
        EXPECT_EQ(fs::symlink_status(tmp).type(), kind);
    }
    EXPECT_FALSE(ed.voiceeditloaded());
}
