// The start-up load and the File commands, against real files in a fresh folder per test.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "database/data_file.h"
#include "database/defaults.h"
#include "database/encodings.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace mt6;
using mt6::test::ScriptedChooser;
using mt6::test::ScriptedPrompter;
namespace fs = std::filesystem;

namespace {

// Each test has its own folder, a Session and a log of the session's events. The usual course is
// to write a file byte for byte, run a start-up or File command with scripted answers, then
// compare the session's image, name, caption and changed flag, and the bytes left on disk.
class DataFileTest : public ::testing::Test {
protected:
    // Every event the session reports is logged from here on; a test that wants only those of one
    // command clears the log first.
    void SetUp() override {
        s.addListener([this](SessionEvent e) { events.push_back(e); });
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    static void writeBytes(const fs::path& p, const void* data, std::size_t size) {
        std::ofstream out(p, std::ios::binary);
        out.write(static_cast<const char*>(data), std::streamsize(size));
    }
    static std::vector<uint8_t> readBytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::vector<uint8_t> imageBytes(const Database& db) {
        return {db.bytes(), db.bytes() + dbasesize};
    }
    // An Advanced image with holes that repair fills, and a mark to recognise it by.
    static Database advancedImage(const char* site) {
        // Zeros mean mode 0, Advanced, with the group times left at 0 for the repair to fill. 4
        // rings differ from the default 2, so a repair that overwrote set values would show.
        Database db{};
        SetName(db.gen.siteName, site);
        db.gen.ringsBeforeAnswer = 4;
        return db;
    }
    // The zero in group[5] is the telltale: a command that repaired Basic data would fill it in
    // and no longer match this image.
    static Database basicImage() {
        Database db{};
        db.gen.mode = 1;
        ClearDatabase(db, Settings{}, false);
        db.group[5].shortCycles = 0;  // a Basic file is taken as it is
        return db;
    }
    // Takes the image by value, so the caller's copy keeps its holes and can serve as the expected
    // content of an untouched file.
    static Database repaired(Database db) {
        DefaultValues(db, Settings{});
        return db;
    }

    // `dir` is initialised from tmp.path, and members are built in the order of their declaration,
    // so tmp has to stay above it.
    test::TempDir tmp{"mt6-db"};
    const fs::path dir = tmp.path;
    Session s;
    std::vector<SessionEvent> events;
};

// For boxes whose last line is the system's own reason: records them and answers OK.
struct RecordingPrompter : Prompter {
    struct Box {
        std::string title, text;
        Icon icon;
    };
    std::vector<Box> boxes;
    // The views are copied into strings because what they point to need not outlive the call. The
    // buttons are not recorded.
    Answer ask(std::string_view title, std::string_view text, Buttons, Icon icon) override {
        boxes.push_back({std::string(title), std::string(text), icon});
        return Answer::Ok;
    }
};

bool has(const std::vector<SessionEvent>& v, SessionEvent e) {
    return std::find(v.begin(), v.end(), e) != v.end();
}

}  // namespace

// ---- start-up ----

TEST_F(DataFileTest, EmptyFolderGetsBothDefaultFilesAndTwoReports) {
    {
        // InitFile has no box to show here: it creates the files, notes that in StartupFailures
        // and leaves the telling to ReportStartup.
        ScriptedPrompter quiet;
        InitFile(s, quiet, dir);
    }
    EXPECT_EQ(s.programDir, dir.string());
    EXPECT_EQ(readBytes(dir / "Mt6.cfg"), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(readBytes(dir / "Mt6.dat"), imageBytes(repaired(Database{})));
    EXPECT_EQ(imageBytes(s.db), imageBytes(repaired(Database{})));
    // One bit for each file that had to be created: 1 for the settings file and 2 for the data
    // file, so both give 3. The Basic start-up test, where only the settings file is missing,
    // expects 1.
    EXPECT_EQ(s.StartupFailures, 3u);
    // The default file just created does not become the working file, which is why the Save
    // further down is refused.
    EXPECT_EQ(s.workingFile, "");
    EXPECT_EQ(s.caption, kInitialCaption);
    EXPECT_FALSE(s.DatabaseChanged);
    EXPECT_TRUE(has(events, SessionEvent::DataChanged));

    ScriptedPrompter report{
        {"File Error", " CANNOT OPEN MT6.CFG FILE - DEFAULT CREATED.", Buttons::Ok, Icon::Exclamation},
        {"File Error", " CANNOT OPEN MT6.DAT FILE - DEFAULT CREATED.", Buttons::Ok, Icon::Exclamation}};
    ReportStartup(s, report);
    EXPECT_EQ(s.db.gen.ringsBeforeAnswer, 2);
    EXPECT_FALSE(s.DatabaseChanged);

    // Nothing to save to yet: the user must choose a name.
    s.DatabaseChanged = true;
    ScriptedPrompter save{{"File Error", " CANNOT OPEN FILE ", Buttons::Ok, Icon::Exclamation}};
    EXPECT_FALSE(CmFileSave(s, save));
    EXPECT_TRUE(s.DatabaseChanged);
}

TEST_F(DataFileTest, ExistingFilesAreFoundWhateverTheirCase) {
    // Byte 0 of the settings record is comPort and byte 1 is calibDisplay; the rest are zero here.
    const uint8_t cfg[16] = {3, 1};
    writeBytes(dir / "mt6.cfg", cfg, sizeof cfg);
    const Database file = advancedImage("NORTH PUMP");
    writeBytes(dir / "MT6.DAT", file.bytes(), dbasesize);

    ScriptedPrompter quiet;
    InitFile(s, quiet, dir);
    EXPECT_EQ(s.cfg.comPort, 3);
    EXPECT_EQ(s.cfg.calibDisplay, 1);
    EXPECT_EQ(s.StartupFailures, 0u);
    EXPECT_EQ(imageBytes(s.db), imageBytes(repaired(file)));
    EXPECT_EQ(s.db.gen.ringsBeforeAnswer, 4);
    EXPECT_EQ(s.workingFile, path("MT6.DAT"));
    // Start-up puts only the file name in the caption, while workingFile holds the full path. Open
    // puts the full path in both.
    EXPECT_EQ(s.caption, std::string(kCaptionPrefix) + "MT6.DAT");
    EXPECT_FALSE(s.DatabaseChanged);
    EXPECT_FALSE(s.uiBasic());
    // Repair happens in memory only, and no second spelling of either file appears.
    EXPECT_EQ(readBytes(dir / "MT6.DAT"), imageBytes(file));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);

    ScriptedPrompter none;
    ReportStartup(s, none);
    EXPECT_EQ(s.db.gen.ringsBeforeAnswer, 4);
}

TEST_F(DataFileTest, BasicFileAtStartupSwitchesToBasic) {
    const Database file = basicImage();
    writeBytes(dir / "Mt6.dat", file.bytes(), dbasesize);
    ScriptedPrompter quiet;
    InitFile(s, quiet, dir);
    EXPECT_TRUE(s.uiBasic());
    EXPECT_EQ(s.rancomplex, 0);
    EXPECT_TRUE(has(events, SessionEvent::ModeChanged));
    EXPECT_FALSE(s.DatabaseChanged);
    EXPECT_EQ(s.StartupFailures, 1u);  // only the settings file was missing
    // Taken as it is, as Open takes it: the Advanced repair would break the Basic arrangement.
    EXPECT_EQ(imageBytes(s.db), imageBytes(file));
}

TEST_F(DataFileTest, StartUpAndOpenReadTheSameFileTheSameWay) {
    Database basic{};
    basic.gen.mode = 1;
    ClearDatabase(basic, Settings{}, false);
    SetCode(basic.gen.modemEnableCode, "99");
    struct Case {
        const char* what;
        Database file;
    } cases[] = {{"Basic", basic}, {"Advanced with holes", advancedImage("HOLES")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path startDir = dir / (std::string(c.what) + " start");
        const fs::path openDir = dir / (std::string(c.what) + " open");
        fs::create_directories(startDir);
        fs::create_directories(openDir);
        writeBytes(startDir / "Mt6.dat", c.file.bytes(), dbasesize);
        writeBytes(openDir / "plant.dat", c.file.bytes(), dbasesize);

        // These two sessions are separate from the fixture's `s` and new in each round, so neither
        // route can affect the other.
        Session started, opened;
        ScriptedPrompter quiet;
        InitFile(started, quiet, startDir);
        ScriptedChooser chooser;
        chooser.answers = {(openDir / "plant.dat").string()};
        CmFileOpen(opened, quiet, chooser);
        EXPECT_EQ(imageBytes(started.db), imageBytes(opened.db));
        EXPECT_EQ(started.DatabaseChanged, opened.DatabaseChanged);
        EXPECT_EQ(started.uiBasic(), opened.uiBasic());

        // File, Save straight away writes the same bytes; a Basic file comes back unchanged.
        ASSERT_TRUE(CmFileSave(started, quiet));
        ASSERT_TRUE(CmFileSave(opened, quiet));
        const auto fromStart = readBytes(startDir / "Mt6.dat");
        EXPECT_EQ(fromStart, readBytes(openDir / "plant.dat"));
        EXPECT_EQ(fromStart, imageBytes(c.file.gen.mode ? c.file : repaired(c.file)));
    }
}

TEST_F(DataFileTest, WrongSizedDataFileAtStartupIsTakenAsFarAsItGoes) {
    const Database file = advancedImage("SHORT");
    for (std::size_t size : {std::size_t(100), dbasesize - 1, dbasesize + 1}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> bytes = imageBytes(file);
        // The three sizes are much too short, one byte short and one byte too long: resize cuts
        // the image to its first 100 bytes, drops the last one, or adds a single 0xEE.
        bytes.resize(size, 0xEE);
        writeBytes(dir / "Mt6.dat", bytes.data(), bytes.size());
        Session fresh;
        ScriptedPrompter p{{"File Error", " FILE IS NOT THE CORRECT SIZE \n" + path("Mt6.dat"), Buttons::Ok,
                            Icon::Exclamation}};
        InitFile(fresh, p, dir);
        // Bytes the file does not supply stay zero and are then open to repair. With dbasesize + 1
        // the min drops the extra 0xEE.
        Database expect{};
        std::memcpy(expect.bytes(), bytes.data(), std::min(size, dbasesize));
        EXPECT_EQ(imageBytes(fresh.db), imageBytes(repaired(expect)));
        // Unlike Open, which refuses such a file, start-up keeps it as the working file.
        EXPECT_EQ(fresh.workingFile, path("Mt6.dat"));
        EXPECT_EQ(readBytes(dir / "Mt6.dat"), bytes);  // nothing written back
    }
}

TEST_F(DataFileTest, UnreadableEntriesAreReportedAndLeftAlone) {
    // A folder under the file's name is found but cannot be read as a file, and start-up must not
    // put a default in its place.
    fs::create_directory(dir / "Mt6.dat");
    fs::create_directory(dir / "Mt6.cfg");
    s.db.gen.mode = 1;  // whatever was in memory goes
    ScriptedPrompter p;
    // The boxes are expected in the order in which InitFile meets the files, settings first and
    // data second. Unlike the notes on created defaults, they appear during InitFile and are not
    // kept for ReportStartup.
    p.expect("File Error", " CANNOT OPEN FILE \n" + path("Mt6.cfg") + " is a folder", Buttons::Ok,
             Icon::Exclamation);
    p.expect("File Error", " CANNOT OPEN FILE \n" + path("Mt6.dat") + " is a folder", Buttons::Ok,
             Icon::Exclamation);
    InitFile(s, p, dir);
    EXPECT_TRUE(fs::is_directory(dir / "Mt6.dat"));
    EXPECT_TRUE(fs::is_directory(dir / "Mt6.cfg"));
    EXPECT_EQ(s.StartupFailures, 0u);  // nothing was created, so nothing is claimed
    EXPECT_EQ(imageBytes(s.db), imageBytes(repaired(Database{})));
    EXPECT_EQ(s.workingFile, "");
    EXPECT_EQ(s.caption, kInitialCaption);
    EXPECT_FALSE(s.uiBasic());

    ScriptedPrompter none;
    ReportStartup(s, none);
}

TEST_F(DataFileTest, FolderThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    // A path below a plain file can never be created, whoever runs the test.
    writeBytes(dir / "plain", "x", 1);
    const fs::path bad = dir / "plain" / "sub";
    // The end of each text is the system's wording, so the boxes are recorded and only their
    // beginning, up to the ": ", is compared.
    RecordingPrompter p;
    InitFile(s, p, bad);
    ASSERT_EQ(p.boxes.size(), 2u);
    EXPECT_EQ(p.boxes[0].title, "File Error");
    EXPECT_EQ(p.boxes[0].icon, Icon::Exclamation);
    EXPECT_TRUE(p.boxes[0].text.starts_with(" CANNOT OPEN FILE \n" + (bad / "Mt6.cfg").string() + ": "))
        << p.boxes[0].text;
    EXPECT_TRUE(p.boxes[1].text.starts_with(" CANNOT OPEN FILE \n" + (bad / "Mt6.dat").string() + ": "))
        << p.boxes[1].text;
    EXPECT_EQ(s.StartupFailures, 0u);
    EXPECT_EQ(imageBytes(s.db), imageBytes(repaired(Database{})));
    EXPECT_FALSE(s.DatabaseChanged);
}

// ---- Open ----

TEST_F(DataFileTest, OpenChecksTheNameAndTheSize) {
    std::vector<uint8_t> bytes(dbasesize, 0);
    for (std::size_t size : {dbasesize - 1, dbasesize + 1}) {
        bytes.assign(size, 0);
        writeBytes(dir / "odd.dat", bytes.data(), size);
        // The set flag brings up the save question first, and No goes on to the file dialog. The
        // refusal then has to leave the unsaved data, its name and its flag as they were, for
        // nothing has replaced them.
        s.DatabaseChanged = true;
        s.workingFile = "before.dat";
        const auto before = imageBytes(s.db);
        ScriptedPrompter p{
            {"Query", "Do you want to save changed data?", Buttons::YesNo, Icon::Question, Answer::No},
            {"File Error", " FILE IS NOT THE CORRECT SIZE ", Buttons::Ok, Icon::Exclamation}};
        ScriptedChooser files;
        files.answers = {path("odd.dat")};
        CmFileOpen(s, p, files);
        EXPECT_EQ(imageBytes(s.db), before);
        EXPECT_EQ(s.workingFile, "before.dat");
        EXPECT_TRUE(s.DatabaseChanged);
    }
}

TEST_F(DataFileTest, OpenRefusals) {
    const Database file = advancedImage("X");
    // The content and the size are right, so only the name can be the reason for the refusal.
    writeBytes(dir / "plant.da", file.bytes(), dbasesize);
    ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0600), 0);  // would block a plain read forever
    const struct {
        std::string chosen;
        std::string message;
    } cases[] = {
        {path("plant.da"), " FILE NAME MUST HAVE .DAT EXTENSION "},
        {path("missing.dat"),
         " CANNOT OPEN FILE \ncannot open " + path("missing.dat") + ": No such file or directory"},
        {path("pipe.dat"), " CANNOT OPEN FILE \n" + path("pipe.dat") + " is not a regular file"},
    };
    // One session serves all the cases, since a refused open leaves the working file and the
    // caption as they were.
    for (const auto& c : cases) {
        ScriptedPrompter p{{"File Error", c.message, Buttons::Ok, Icon::Exclamation}};
        ScriptedChooser files;
        files.answers = {c.chosen};
        CmFileOpen(s, p, files);
        EXPECT_EQ(s.workingFile, "");
        EXPECT_EQ(s.caption, kInitialCaption);
    }
    ScriptedPrompter none;
    ScriptedChooser cancel;
    // nullopt stands for a cancelled dialog, which ends Open without a box. The chooser keeps the
    // spec of each dialog it was asked for, and that is how the filter and extension are checked.
    cancel.answers = {std::nullopt};
    CmFileOpen(s, none, cancel);
    ASSERT_EQ(cancel.openSpecs.size(), 1u);
    EXPECT_EQ(cancel.openSpecs[0].filter, "Data files (*.dat)|*.dat|");
    EXPECT_EQ(cancel.openSpecs[0].defaultExt, "dat");
}

TEST_F(DataFileTest, OpenRepairsAdvancedInMemoryOnly) {
    const Database file = advancedImage("WEST");
    // The extension counts in any case and anywhere in the file name, so "west.dat.old" opens too.
    for (const char* name : {"west.DAT", "west.Dat", "west.dat.old"}) {
        writeBytes(dir / name, file.bytes(), dbasesize);
        s.workingFile = "earlier.dat";
        ScriptedPrompter quiet;
        ScriptedChooser files;
        files.answers = {path(name)};
        // Cleared so that the checks see only this round's events. Opening one Advanced file over
        // another must report DataChanged but not ModeChanged.
        events.clear();
        CmFileOpen(s, quiet, files);
        EXPECT_EQ(files.openSpecs[0].initialName, "earlier.dat");
        EXPECT_EQ(imageBytes(s.db), imageBytes(repaired(file))) << name;
        EXPECT_EQ(readBytes(dir / name), imageBytes(file));
        EXPECT_FALSE(s.DatabaseChanged);
        EXPECT_EQ(s.workingFile, path(name));
        EXPECT_EQ(s.caption, std::string(kCaptionPrefix) + path(name));
        EXPECT_TRUE(has(events, SessionEvent::DataChanged));
        EXPECT_FALSE(has(events, SessionEvent::ModeChanged));
    }
}

TEST_F(DataFileTest, OpenSwitchesModeWithTheFile) {
    const Database basic = basicImage();
    writeBytes(dir / "b.dat", basic.bytes(), dbasesize);
    const Database adv = advancedImage("A");
    writeBytes(dir / "a.dat", adv.bytes(), dbasesize);

    ScriptedPrompter quiet;
    ScriptedChooser files;
    // Answers are used up in order, one per dialog: the first Open gets b.dat, the second a.dat.
    files.answers = {path("b.dat"), path("a.dat")};
    CmFileOpen(s, quiet, files);
    EXPECT_TRUE(s.uiBasic());
    EXPECT_FALSE(s.DatabaseChanged);
    EXPECT_EQ(imageBytes(s.db), imageBytes(basic));  // a Basic file is not repaired

    CmFileOpen(s, quiet, files);
    EXPECT_FALSE(s.uiBasic());
    // rancomplex goes with the mode: 1 in Advanced, 0 in Basic.
    EXPECT_EQ(s.rancomplex, 1);
    EXPECT_FALSE(s.DatabaseChanged);
}

TEST_F(DataFileTest, OpenWithUnsavedChangesOffersSaveAsFirst) {
    const Database file = advancedImage("NEXT");
    writeBytes(dir / "next.dat", file.bytes(), dbasesize);

    // Yes: the Save As dialog comes; cancelling it still leads to the open dialog.
    s.DatabaseChanged = true;
    ScriptedPrompter yes{
        {"Query", "Do you want to save changed data?", Buttons::YesNo, Icon::Question, Answer::Yes}};
    ScriptedChooser files;
    // One list serves both kinds of dialog: the nullopt cancels Save As, and the path answers the
    // open dialog after it. The changed flag ends up false because memory now holds the opened
    // file; the unsaved changes are gone.
    files.answers = {std::nullopt, path("next.dat")};
    CmFileOpen(s, yes, files);
    EXPECT_EQ(files.saveSpecs.size(), 1u);
    EXPECT_EQ(files.openSpecs.size(), 1u);
    EXPECT_EQ(s.workingFile, path("next.dat"));
    EXPECT_FALSE(s.DatabaseChanged);

    // Yes and a name: the old data is saved, then the other file opened.
    SetName(s.db.gen.siteName, "EDITED");
    s.DatabaseChanged = true;
    ScriptedPrompter yes2{
        {"Query", "Do you want to save changed data?", Buttons::YesNo, Icon::Question, Answer::Yes}};
    ScriptedChooser files2;
    files2.answers = {path("kept.dat"), path("next.dat")};
    CmFileOpen(s, yes2, files2);
    // Save As suggests the working file, which is the one opened in the first part.
    EXPECT_EQ(files2.saveSpecs[0].initialName, path("next.dat"));
    Database kept{};
    std::memcpy(kept.bytes(), readBytes(dir / "kept.dat").data(), dbasesize);
    // kept.dat must hold the edit while the session has moved on to next.dat, which shows that the
    // save came before the load.
    EXPECT_EQ(NameText(kept.gen.siteName), "EDITED");
    EXPECT_EQ(NameText(s.db.gen.siteName), "NEXT");

    // No: straight to the open dialog.
    s.DatabaseChanged = true;
    ScriptedPrompter no{
        {"Query", "Do you want to save changed data?", Buttons::YesNo, Icon::Question, Answer::No}};
    ScriptedChooser files3;
    files3.answers = {std::nullopt};
    CmFileOpen(s, no, files3);
    EXPECT_TRUE(files3.saveSpecs.empty());
    EXPECT_EQ(files3.openSpecs.size(), 1u);
    EXPECT_TRUE(s.DatabaseChanged);  // cancelled: nothing changed
}

// ---- Save and Save As ----

TEST_F(DataFileTest, SaveRepairsAdvancedAndWritesBasicAsItIs) {
    s.db = advancedImage("SAVED");
    s.workingFile = path("s.dat");
    s.DatabaseChanged = true;
    ScriptedPrompter quiet;
    // Save repairs the session's own image and writes the result, so memory and disk agree
    // afterwards. The expected image is built afresh from advancedImage because s.db itself has
    // changed.
    ASSERT_TRUE(CmFileSave(s, quiet));
    EXPECT_FALSE(s.DatabaseChanged);
    EXPECT_EQ(imageBytes(s.db), imageBytes(repaired(advancedImage("SAVED"))));
    EXPECT_EQ(readBytes(dir / "s.dat"), imageBytes(s.db));
    EXPECT_EQ(s.caption, kInitialCaption);  // Save leaves the caption

    // workingFile is still s.dat, so this second Save replaces the Advanced file with a Basic one.
    s.db = basicImage();
    s.DatabaseChanged = true;
    ASSERT_TRUE(CmFileSave(s, quiet));
    EXPECT_EQ(readBytes(dir / "s.dat"), imageBytes(basicImage()));
}

TEST_F(DataFileTest, FailedSaveKeepsTheOldFileTheImageAndTheFlag) {
    const Database old = advancedImage("OLD");
    writeBytes(dir / "keep.dat", old.bytes(), dbasesize);
    fs::create_directory(dir / "folder.dat");

    // The new image has holes, so the copy taken next shows whether a failed Save had altered
    // memory before it gave up.
    s.db = advancedImage("NEW");
    const auto before = imageBytes(s.db);
    const struct {
        std::string target;
        std::string message;
    } cases[] = {
        {path("folder.dat"), " CANNOT OPEN FILE \n" + path("folder.dat") + " is a folder"},
        {path("keep.txt"), " FILE NAME MUST HAVE .DAT EXTENSION "},
    };
    for (const auto& c : cases) {
        s.workingFile = c.target;
        s.DatabaseChanged = true;
        ScriptedPrompter p{{"File Error", c.message, Buttons::Ok, Icon::Exclamation}};
        EXPECT_FALSE(CmFileSave(s, p));
        EXPECT_TRUE(s.DatabaseChanged);
        EXPECT_EQ(imageBytes(s.db), before);  // not even repaired
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder.dat"));

    // A folder that is not there: the message names the file.
    s.workingFile = path("gone/keep.dat");
    RecordingPrompter p;
    EXPECT_FALSE(CmFileSave(s, p));
    ASSERT_EQ(p.boxes.size(), 1u);
    EXPECT_EQ(p.boxes[0].title, "File Error");
    EXPECT_TRUE(p.boxes[0].text.starts_with(" CANNOT OPEN FILE \n" + path("gone/keep.dat") + ": "))
        << p.boxes[0].text;
    EXPECT_EQ(readBytes(dir / "keep.dat"), imageBytes(old));
}

TEST_F(DataFileTest, SaveAsWritesTheImageAsItIs) {
    s.db = advancedImage("AS IS");  // holes stay
    s.DatabaseChanged = true;
    s.workingFile = path("first.dat");
    ScriptedPrompter quiet;
    ScriptedChooser files;
    files.answers = {path("second.DAT")};
    // Save As skips the repair that Save makes: the same image put through CmFileSave would be
    // written with its holes filled.
    ASSERT_TRUE(CmFileSaveAs(s, quiet, files));
    EXPECT_EQ(files.saveSpecs[0].initialName, path("first.dat"));
    EXPECT_EQ(files.saveSpecs[0].filter, kDataFileFilter);
    EXPECT_EQ(files.saveSpecs[0].defaultExt, "dat");
    // The question about replacing an existing file is left to the dialog.
    EXPECT_TRUE(files.saveSpecs[0].promptOverwrite);
    EXPECT_EQ(readBytes(dir / "second.DAT"), imageBytes(advancedImage("AS IS")));
    EXPECT_EQ(s.workingFile, path("second.DAT"));
    EXPECT_EQ(s.caption, std::string(kCaptionPrefix) + path("second.DAT"));
    EXPECT_FALSE(s.DatabaseChanged);
}

TEST_F(DataFileTest, SaveAsRefusalsChangeNothing) {
    fs::create_directory(dir / "taken.dat");
    s.DatabaseChanged = true;
    s.workingFile = path("first.dat");
    const struct {
        std::optional<std::string> chosen;
        std::string message;  // empty: no box
    } cases[] = {
        {std::nullopt, ""},
        {path("plain.txt"), " FILE NAME MUST HAVE .DAT EXTENSION "},
        {path("taken.dat"), " CANNOT OPEN FILE \n" + path("taken.dat") + " is a folder"},
    };
    for (const auto& c : cases) {
        ScriptedPrompter p;
        // A cancelled dialog brings no box, so nothing is scripted for that case.
        if (!c.message.empty()) p.expect("File Error", c.message, Buttons::Ok, Icon::Exclamation);
        ScriptedChooser files;
        files.answers = {c.chosen};
        EXPECT_FALSE(CmFileSaveAs(s, p, files));
        EXPECT_TRUE(s.DatabaseChanged);
        EXPECT_EQ(s.workingFile, path("first.dat"));
        EXPECT_EQ(s.caption, kInitialCaption);
    }
    // The name is judged before any file is created, so a refused name leaves nothing behind.
    EXPECT_FALSE(fs::exists(dir / "plain.txt"));
}

TEST_F(DataFileTest, DataGoneAsksOnlyWhenChanged) {
    ScriptedPrompter none;
    EXPECT_FALSE(DataGone(s, none));
    s.DatabaseChanged = true;
    const struct {
        Answer a;
        bool save;
    } cases[] = {{Answer::Yes, true}, {Answer::No, false}, {Answer::Cancel, true}};
    // Only No lets the changes go. The box offers just Yes and No, yet an answer of Cancel is
    // taken as a wish to save.
    for (const auto& c : cases) {
        ScriptedPrompter p{
            {"Query", "Do you want to save changed data?", Buttons::YesNo, Icon::Question, c.a}};
        EXPECT_EQ(DataGone(s, p), c.save);
    }
}

// ---- settings file ----

TEST_F(DataFileTest, SaveConfigWritesTheFileAlreadyThere) {
    const uint8_t zero[16] = {};
    writeBytes(dir / "mt6.cfg", zero, 16);
    // Set by hand because this test does not run InitFile, which otherwise fills it in. SaveConfig
    // looks for the settings file there.
    s.programDir = dir.string();
    s.cfg.comPort = 5;
    s.cfg.calibDisplay = 1;
    ScriptedPrompter quiet;
    ASSERT_TRUE(SaveConfig(s, quiet));
    std::vector<uint8_t> want(16, 0);
    want[0] = 5;
    want[1] = 1;
    EXPECT_EQ(readBytes(dir / "mt6.cfg"), want);
    // Passes when there is no second spelling. On a file system that ignores case both names lead
    // to one file, and equivalent() lets that through.
    EXPECT_FALSE(fs::exists(dir / "Mt6.cfg") && !fs::equivalent(dir / "Mt6.cfg", dir / "mt6.cfg"));

    fs::remove(dir / "mt6.cfg");
    fs::create_directory(dir / "Mt6.cfg");
    ScriptedPrompter p{{"File Error", " CANNOT OPEN .CFG FILE \n" + path("Mt6.cfg") + " is a folder",
                        Buttons::Ok, Icon::Exclamation}};
    EXPECT_FALSE(SaveConfig(s, p));
}

TEST_F(DataFileTest, OneReaderForTheSettingsRecord) {
    // What the file holds is laid over a record that is not zero, so a partial read shows.
    ConfigRecord marked{};
    std::memset(&marked, 0xAA, sizeof marked);
    const uint8_t bytes[20] = {4, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 7, 7, 7, 7};
    // `taken` is the smaller of the size and 16. With 3 bytes the record starts 4, 1, 9 and keeps
    // 0xAA after that; with 20 the last four 7s are ignored. An empty file still counts as Read
    // and changes nothing.
    const struct {
        std::size_t size;
        std::size_t taken;
    } sizes[] = {{0, 0}, {1, 1}, {3, 3}, {16, 16}, {20, 16}};
    for (const auto& c : sizes) {
        writeBytes(dir / "Mt6.cfg", bytes, c.size);
        ConfigRecord cfg = marked;
        std::string why;
        ASSERT_EQ(ReadConfigFile(ConfigFilePath(dir), cfg, &why), ConfigRead::Read) << c.size;
        ConfigRecord expect = marked;
        std::memcpy(&expect, bytes, c.taken);
        EXPECT_EQ(std::memcmp(&cfg, &expect, sizeof cfg), 0) << c.size;
    }
    fs::remove(dir / "Mt6.cfg");

    ConfigRecord cfg = marked;
    std::string why;
    // With no settings file there, ConfigFilePath gives the default spelling Mt6.cfg; once mt6.CFG
    // exists, it gives that one.
    EXPECT_EQ(ConfigFilePath(dir), dir / "Mt6.cfg");
    EXPECT_EQ(ReadConfigFile(ConfigFilePath(dir), cfg, &why), ConfigRead::Missing);
    writeBytes(dir / "mt6.CFG", bytes, 16);
    EXPECT_EQ(ConfigFilePath(dir), dir / "mt6.CFG");
    fs::remove(dir / "mt6.CFG");
    ASSERT_EQ(::mkfifo((dir / "Mt6.cfg").c_str(), 0600), 0);
    EXPECT_EQ(ReadConfigFile(ConfigFilePath(dir), cfg, &why), ConfigRead::Unreadable);
    EXPECT_EQ(why, path("Mt6.cfg") + " is not a regular file");
    // Checked after both Missing and Unreadable: neither result may touch the caller's record.
    EXPECT_EQ(std::memcmp(&cfg, &marked, sizeof cfg), 0);
}

TEST_F(DataFileTest, StartupReportSaysOnceWhatMt6IniHeldThatCouldNotBeUsed) {
    {
        ScriptedPrompter quiet;
        InitFile(s, quiet, dir);
    }
    // ReportStartup takes the notes from s.settings, so it is enough to swap in parsed text after
    // InitFile. Both values are unusable: "x" is no digit, and COM2 has nothing after the equals
    // sign.
    s.settings = ParseSettings("[Link]\nTransferDigit=x\n[Ports]\nCOM2=\n");
    // The two file boxes come first, then a single box with the settings notes, one per line.
    // Ports precedes Link there, though the text has them the other way round.
    ScriptedPrompter report{
        {"File Error", " CANNOT OPEN MT6.CFG FILE - DEFAULT CREATED.", Buttons::Ok, Icon::Exclamation},
        {"File Error", " CANNOT OPEN MT6.DAT FILE - DEFAULT CREATED.", Buttons::Ok, Icon::Exclamation},
        {"Warning",
         "mt6.ini: [Ports] COM2 is empty; the default /dev/ttyS1 is used.\n"
         "mt6.ini: [Link] TransferDigit is not a single digit; the default 5 is used.",
         Buttons::Ok, Icon::Exclamation}};
    ReportStartup(s, report);
}

TEST(CheckFileExt, LooksForDotDatInTheFileName) {
    // The limit applies to the file name alone: 96 letters plus ".dat" make 100 and pass, 97 make
    // 101 and fail, while a folder name of 150 letters in front does no harm.
    const struct {
        std::string name;
        bool ok;
    } cases[] = {
        {"plant.dat", true},
        {"PLANT.DAT", true},
        {"plant.Dat", true},
        {"x.dat.old", true},
        {"plant.da", false},
        {"plantdat", false},
        {"", false},
        {"/data.dat/plant.txt", false},  // the folder's name does not count
        {"C:\\units\\plant.dat", true},
        {"/" + std::string(150, 'd') + "/plant.dat", true},  // long folders are fine
        {std::string(96, 'p') + ".dat", true},
        {std::string(97, 'p') + ".dat", false},  // beyond the first 100 characters
    };
    for (const auto& c : cases) EXPECT_EQ(CheckFileExt(c.name), c.ok) << c.name;
}
