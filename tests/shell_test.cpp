// The command model: availability while modeless windows are open, the command and menu
// tables, Clear Data and the Program routing.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "database/defaults.h"
#include "database/availability.h"
#include "shell/command_table.h"
#include "database/editor.h"
#include "shell/main_commands.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace mt6;
using mt6::test::ScriptedChooser;
using mt6::test::ScriptedPrompter;

namespace {

// Checks the command model without a real window. A WindowRegistry is told which windows open and
// close, and CommandAvailable is then read against its flags; greyed gathers the unavailable ids
// into a set, so a test can notice a command greyed by mistake as well as one left enabled. The
// table tests walk the menu and toolbar data for both modes. The Clear Data, discard and closing
// tests answer their questions from a script and then look at the Session, while the Program test
// routes CmProgram through a fake host that counts calls.
std::set<int> greyed(const WindowRegistry& r) {
    std::set<int> out;
    for (auto& c : CommandTable())
        if (!CommandAvailable(c.id, r.flags)) out.insert(c.id);
    return out;
}

}  // namespace

TEST(Availability, DirectoryBOpenGreysExactlyItsCommands) {
    WindowRegistry r;
    // The directory index counts from zero, so 1 is directory B. The returned handle is what
    // closed needs later.
    auto h = r.opened(WindowKind::Directory, 1);
    // The mode change and the wizard rebuild the database the window holds copies of.
    EXPECT_EQ(greyed(r), (std::set<int>{CM_DIRB, CM_FILEOPEN, CM_FILESAVE, CM_FILESAVEAS, CM_CLEARDATA,
                                        CM_PROGRAM, CM_VERIFYUNIT, CM_CELLPHONE, CM_MODE, CM_RUNWIZARD}));
    EXPECT_EQ(r.DirsOpen, 1);
    r.closed(h);
    EXPECT_TRUE(greyed(r).empty());
    EXPECT_EQ(r.DirsOpen, 0);
}

TEST(Availability, PointsThenDirectoryKeepsFileCommandsGreyedUntilBothClose) {
    WindowRegistry r;
    r.pointsCommand();
    auto points = r.opened(WindowKind::Points);
    EXPECT_TRUE(CommandAvailable(CM_GENERAL, r.flags));  // General stays available
    EXPECT_FALSE(CommandAvailable(CM_GROUP3, r.flags));
    EXPECT_FALSE(CommandAvailable(CM_INPUTS, r.flags));
    auto dirA = r.opened(WindowKind::Directory, 0);
    // The holds of the two windows on the file commands overlap. Closing Points gives back its own
    // commands, but the file commands must wait for directory A, which greys them too.
    r.closed(points);
    for (int id : {CM_FILEOPEN, CM_FILESAVE, CM_PROGRAM, CM_DIRA}) EXPECT_FALSE(CommandAvailable(id, r.flags)) << id;
    // CM_DIRB is in this list because an open directory greys its own command and not those of the
    // other directories.
    for (int id : {CM_POINTS, CM_INPUTS, CM_GROUP1, CM_DIRB}) EXPECT_TRUE(CommandAvailable(id, r.flags)) << id;
    r.closed(dirA);
    EXPECT_TRUE(greyed(r).empty());
}

TEST(Availability, DirectoryClosingWhileHardwareOpenRestoresNothingOfTheHardware) {
    WindowRegistry r;
    auto hw = r.opened(WindowKind::Hardware);
    auto dirC = r.opened(WindowKind::Directory, 2);
    // The last directory goes while Hardware is still open, so having no directory left must not
    // by itself bring the file commands back.
    r.closed(dirC);
    // pointson is still clear, so neither the file commands nor the hardware come back.
    for (int id : {CM_FILEOPEN, CM_PROGRAM, CM_INPUTS, CM_OUTPUTS, CM_POINTS, CM_GROUP6})
        EXPECT_FALSE(CommandAvailable(id, r.flags)) << id;
    EXPECT_TRUE(CommandAvailable(CM_DIRC, r.flags));
    r.closed(hw);
    EXPECT_TRUE(greyed(r).empty());
}

TEST(Availability, ClosingTwiceAndUnknownHandlesChangeNothing) {
    WindowRegistry r;
    auto a = r.opened(WindowKind::Directory, 0);
    auto b = r.opened(WindowKind::Directory, 0 + 1);
    r.closed(a);
    // Handle a is already closed. If it were counted again, DirsOpen would fall from 1 to 0 and
    // Save would come back while directory B is still open.
    r.closed(a);
    r.closed(999);
    EXPECT_EQ(r.DirsOpen, 1);
    EXPECT_FALSE(CommandAvailable(CM_FILESAVE, r.flags));
    r.closed(b);
    EXPECT_TRUE(CommandAvailable(CM_FILESAVE, r.flags));
}

TEST(Availability, ModemFlagFollowsTheModemDialog) {
    WindowRegistry r;
    EXPECT_EQ(r.flags.modemon, 0);
    auto m = r.opened(WindowKind::Modem);
    // Here 1 means that the dialog is open. pointson works the other way round and is clear while
    // its window is open.
    EXPECT_EQ(r.flags.modemon, 1);
    r.closed(m);
    EXPECT_EQ(r.flags.modemon, 0);
}

TEST(CommandTable, EveryMenuAndToolBarIdHasAHandlerAndTheBasicMenuDiffers) {
    for (bool basic : {false, true}) {
        // The lambda calls itself for submenus, so it needs a named std::function; an auto lambda
        // could not refer to itself here.
        std::function<void(const std::vector<MenuItem>&)> walk = [&](const std::vector<MenuItem>& items) {
            for (auto& i : items) {
                // An id of 0 names no command, so there is no row to look up, but the entry's own
                // items are still walked.
                if (i.id) {
                    EXPECT_NE(FindCommand(i.id), nullptr) << i.text;
                }
                walk(i.items);
            }
        };
        walk(MenuBar(basic));
        for (auto& g : ToolBarGadgets(basic)) {
            if (g.id) {
                EXPECT_NE(FindCommand(g.id), nullptr) << g.id;
            }
        }
    }
    auto adv = MenuBar(false), basic = MenuBar(true);
    ASSERT_EQ(adv.front().text, "&File");
    // Basic has one File entry more: the wizard sits at index 7 and pushes the mode switch to 8,
    // while Advanced has the switch at 7.
    EXPECT_EQ(adv.front().items.size(), 9u);
    EXPECT_EQ(basic.front().items.size(), 10u);
    EXPECT_EQ(basic.front().items[7].text, "&Run Basic Wizard");
    EXPECT_EQ(basic.front().items[8].text, "&Go to Advanced mode");
    EXPECT_EQ(adv.front().items[7].text, "&Go to Basic Mode");
    // Each menu, the menu bar included, gives every item its own access key.
    for (bool b : {false, true}) {
        std::function<void(const std::vector<MenuItem>&)> keys = [&](const std::vector<MenuItem>& items) {
            // Each call starts an empty set, so two different menus may share a letter but two
            // items of one menu may not.
            std::set<char> seen;
            for (const auto& i : items) {
                const auto amp = i.text.find('&');
                // Without this stop, npos + 1 would wrap to 0 and the first character of the text
                // would pass for the access key. The assertion leaves only this call of the
                // lambda, not the whole test.
                ASSERT_NE(amp, std::string::npos) << i.text;
                // insert reports false in second when the letter is already there. Letters are
                // lowered first, so &S and &s in one menu clash.
                EXPECT_TRUE(seen.insert(char(std::tolower(i.text[amp + 1]))).second)
                    << i.text << (b ? " (Basic)" : "");
                keys(i.items);
            }
        };
        keys(MenuBar(b));
    }
    EXPECT_EQ(adv.front().items[3].text, "E&xit\tAlt+F4");
    EXPECT_EQ(adv[4].items[1].id, CM_GROUP2);
    EXPECT_EQ(adv[4].items[1].text, "Group &2");
    EXPECT_EQ(adv.back().text, "&Help");
}

TEST(CommandTable, ToolBarOrderAndSeparators) {
    auto ids = [](bool basic) {
        std::vector<int> v;
        // One list of numbers holds both kinds: a command is its positive id and a separator its
        // value negated, so -12 is a separator of 12.
        for (auto& g : ToolBarGadgets(basic)) v.push_back(g.id ? g.id : -g.separator);
        return v;
    };
    EXPECT_EQ(ids(true), (std::vector<int>{-12, CM_FILEOPEN, CM_FILESAVE, CM_FILESAVEAS, -12, CM_PRINTDATA, -12,
                                           CM_MODE, -12, CM_ALARMS, -12, CM_SIMOUT, -12, CM_SIMGEN, -12,
                                           CM_SIMDIR, -12, CM_PROGRAM, -6}));
    auto adv = ids(false);
    // Only the last ten entries are compared. A toolbar with fewer than ten would put end() - 10
    // out of range.
    std::vector<int> tail(adv.end() - 10, adv.end());
    EXPECT_EQ(tail, (std::vector<int>{-12, CM_DIRA, CM_DIRB, CM_DIRC, CM_DIRD, CM_DIRE, CM_DIRF, -12, CM_PROGRAM,
                                      -6}));
}

TEST(ClearData, AdvancedEmptiesPointsGroupsAndDirectoriesWithoutMarkingChanged) {
    Session s;
    ClearDatabase(s, false);
    std::strcpy(s.db.dir[3].data, "P1234V&");
    s.db.alm[4].pointType = kPointDigital;
    s.db.group[0].shortTimer = 99;
    {
        ScriptedPrompter p{{"Query", "All data will be erased - Continue?", Buttons::YesNoDefaultNo, Icon::Question, Answer::Yes}};
        EXPECT_TRUE(CmClearData(s, p));
    }
    EXPECT_FALSE(s.DatabaseChanged);
    EXPECT_EQ(std::string(s.db.dir[3].data), "&");
    EXPECT_EQ(s.db.alm[4].pointType, kPointUnused);
    // The clear writes default values rather than zeros: the 99 set above becomes 4.
    EXPECT_EQ(s.db.group[0].shortTimer, 4);
    EXPECT_EQ(s.db.gen.mode, 0);
}

TEST(ClearData, NoLeavesEverythingAndBasicKeepsItsMode) {
    Session s;
    // Mode 1 is Basic. CmClearData is not told the mode, yet it must leave this 1 in place and
    // write the Basic points.
    s.db.gen.mode = 1;
    s.db.alm[20].pointType = kPointDigital;
    s.DatabaseChanged = true;
    {
        ScriptedPrompter p{{"Query", "All data will be erased - Continue?", Buttons::YesNoDefaultNo, Icon::Question, Answer::No}};
        EXPECT_FALSE(CmClearData(s, p));
    }
    EXPECT_EQ(s.db.alm[20].pointType, kPointDigital);
    {
        ScriptedPrompter p{{"Query", "All data will be erased - Continue?", Buttons::YesNoDefaultNo, Icon::Question, Answer::Yes}};
        EXPECT_TRUE(CmClearData(s, p));
    }
    EXPECT_TRUE(s.DatabaseChanged);  // untouched either way
    EXPECT_EQ(s.db.gen.mode, 1);
    EXPECT_EQ(s.db.alm[0].pointType, kPointDigital);  // the Basic factory points
    EXPECT_EQ(s.db.alm[20].pointType, kPointUnused);
}

namespace {
// Plays the dialogs behind CmProgram and counts what was run, created and destroyed. askModem is
// what the serial dialog returns, true when the user wants the modem instead; modemExists follows
// the create and destroy calls, so the routing sees a consistent answer.
struct FakeHost : ProgramHost {
    bool askModem = false;
    int serialRuns = 0, modemCreated = 0, modemDestroyed = 0;
    bool modemExists = false;
    bool runProgrammingDialog() override {
        ++serialRuns;
        return askModem;
    }
    bool modemDialogExists() const override { return modemExists; }
    void destroyModemDialog() override {
        ++modemDestroyed;
        modemExists = false;
    }
    void createModemDialog() override {
        ++modemCreated;
        modemExists = true;
    }
};
}  // namespace

TEST(Program, RoutesBetweenSerialAndModemDialogs) {
    WindowRegistry r;
    FakeHost h;
    CmProgram(r, h);
    EXPECT_EQ(h.serialRuns, 1);
    EXPECT_EQ(h.modemCreated, 0);

    h.askModem = true;  // "Use Modem" in the programming dialog
    CmProgram(r, h);
    EXPECT_EQ(h.serialRuns, 2);
    EXPECT_EQ(h.modemCreated, 1);
    // The fake host registers no window, so this 1 was set by CmProgram itself.
    EXPECT_EQ(r.flags.modemon, 1);
    EXPECT_TRUE(r.redoPgm);

    r.redomodem = true;  // the modem link asks for a fresh dialog
    CmProgram(r, h);
    EXPECT_EQ(h.modemDestroyed, 1);
    EXPECT_EQ(h.modemCreated, 2);
    EXPECT_EQ(h.serialRuns, 2);

    r.redomodem = false;  // "Use Serial Port" in the modem dialog
    r.redoPgm = true;
    h.askModem = false;
    // The modem dialog still exists in the fake at this point, so it is the flags that send this
    // call back to the serial dialog, not the absence of a modem dialog.
    CmProgram(r, h);
    EXPECT_EQ(h.serialRuns, 3);
    EXPECT_EQ(h.modemCreated, 2);  // the serial dialog started with redoPgm clear
    EXPECT_FALSE(r.redoPgm);
}

TEST(Discard, FlagFollowsTheAnswerAndTheCloseBoxKeepsTheEditorOpen) {
    Session s;
    {
        // The subject is put in after "made to ", so the leading space of " Alarms" gives the two
        // spaces in the expected text.
        ScriptedPrompter p{{"WARNING", "All changes made to  Alarms will be lost.\nProceed?", Buttons::YesNo, Icon::None, Answer::Yes}};
        EXPECT_TRUE(WarningDialog(s, p, " Alarms"));
    }
    EXPECT_EQ(s.UniversalFlag, 0);
    {
        ScriptedPrompter p{{"WARNING", "All changes made to Points will be lost.\nProceed?", Buttons::YesNo, Icon::None, Answer::No}};
        EXPECT_FALSE(WarningDialog(s, p, "Points"));
    }
    EXPECT_EQ(s.UniversalFlag, 1);
    // Reset by hand, so that the 1 left by No is not mistaken for something Cancel wrote. Both
    // return false, but only No sets the flag.
    s.UniversalFlag = 0;
    {
        ScriptedPrompter p{{"WARNING", "All changes made to Digital will be lost.\nProceed?", Buttons::YesNo, Icon::None, Answer::Cancel}};
        EXPECT_FALSE(WarningDialog(s, p, "Digital"));
    }
    EXPECT_EQ(s.UniversalFlag, 0);
}

TEST(Closing, YesSavesAndAFailedSaveOffersSaveAs) {
    const std::string question = "Do you want to save changed data before closing application?";
    test::TempDir dir("mt6-close");
    const std::string current = (dir / "current.dat").string();
    const std::string chosen = (dir / "chosen.dat").string();
    const struct {
        const char* what;
        bool changed;
        Answer answer;
        std::string workingFile;
        bool saveAsShown;
        std::optional<std::string> saveAsName;
        std::string written;  // the file that holds the data afterwards, "" for none
    } cases[] = {
        {"unchanged", false, Answer::Yes, current, false, {}, ""},
        {"no", true, Answer::No, current, false, {}, ""},
        {"yes", true, Answer::Yes, current, false, {}, current},
        {"no file yet", true, Answer::Yes, "", true, chosen, chosen},
        {"no file yet, cancelled", true, Answer::Yes, "", true, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A file left by the row before would satisfy the exists check below. remove does not fail
        // when there is nothing to delete.
        std::filesystem::remove(current);
        std::filesystem::remove(chosen);
        Session s;
        ClearDatabase(s, false);
        s.DatabaseChanged = c.changed;
        s.workingFile = c.workingFile;
        ScriptedPrompter p;
        if (c.changed) p.expect("Query", question, Buttons::YesNo, Icon::Question, c.answer);
        // The plain save is tried first even without a current file; its error box comes before
        // the Save As chooser.
        if (c.changed && c.answer == Answer::Yes && c.workingFile.empty())
            p.expect("File Error", " CANNOT OPEN FILE ", Buttons::Ok, Icon::Exclamation);
        ScriptedChooser files;
        if (c.saveAsShown) files.answers = {c.saveAsName};
        // The result tells whether the data was written, not whether the program may close: it is
        // false for unchanged data and for No, as well as for a cancelled Save As.
        EXPECT_EQ(SaveBeforeClosing(s, p, files), !c.written.empty());
        EXPECT_EQ(files.saveSpecs.size(), c.saveAsShown ? 1u : 0u);
        // Both names are checked in each row, so a save to the wrong file fails twice: one file is
        // missing and the other should not be there.
        for (const auto& f : {current, chosen}) EXPECT_EQ(std::filesystem::exists(f), f == c.written) << f;
        // Only a completed write clears the mark. After No or a cancelled Save As the data still
        // counts as changed.
        EXPECT_EQ(s.DatabaseChanged, c.changed && c.written.empty());
    }
}
