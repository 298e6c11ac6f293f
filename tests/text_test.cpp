// The configuration as text: databases the editors make survive export and import byte for
// byte, bad texts are refused with the path and the dialogs' texts, a partial text changes only
// what it names.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "basic/alarms_editor.h"
#include "basic/sim_dir_editor.h"
#include "basic/simgen_editor.h"
#include "database/defaults.h"
#include "database/encodings.h"
#include "editors/directories/dir_dialog_core.h"
#include "editors/directories/dir_editor.h"
#include "editors/general/general_editor.h"
#include "editors/groups/group_editor.h"
#include "editors/points/analog_dialog.h"
#include "editors/hardware/hardware_editor.h"
#include "editors/points/points_editor.h"
#include "text/text_format.h"

namespace mt6 {
namespace {

// A user who says yes to everything the editors ask.
struct YesPrompter : Prompter {
    Answer ask(std::string_view, std::string_view, Buttons b, Icon) override {
        return b == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
};

// Random databases made only through the editors' cores, as a user at the dialogs makes them.
class Maker {
public:
    // The seed decides the whole database, because the choices are all drawn from rng_ in turn.
    // Adding, dropping or moving a draw changes what the existing seeds make.
    explicit Maker(unsigned seed) : rng_(seed) {}

    // Hardware and points are edited first, then some of the groups, the general settings and some
    // of the directories, on one session. A later editor therefore meets the ports and outputs
    // that earlier ones have taken.
    Database advanced() {
        s_.db = Database{};
        ClearDatabase(s_, false);
        hardware(false);
        hardware(true);
        points();
        for (int g = 0; g < kEditableGroups; ++g)
            if (chance(2)) group(g);
        if (chance(2)) general();
        for (int d = 0; d < kDirectories; ++d)
            if (chance(2)) directory(d);
        DefaultValues(s_);  // as Save writes it
        return s_.db;
    }

    Database basic() {
        s_.db = Database{};
        // This line makes the database a basic one; advanced() leaves the mode as Database{} has
        // it.
        s_.db.gen.mode = 1;
        ClearDatabase(s_, false);
        {
            SimGenEditor ed(s_.db);
            SimGenForm f = SimGenEditor::Load(s_.db);
            f.siteName = word();
            f.rings = pick(9);
            f.access = digits(4);
            f.modem = chance(2) ? "" : "9" + digits(3);
            ed.close(f, CloseKind::Ok, s_, p_);
        }
        {
            AlarmsEditor ed(s_.db);
            AlarmsForm f = AlarmsEditor::Load(s_.db);
            for (int i = 0; i < 8; ++i) {
                f.dirs[std::size_t(i)] = pick(3);
                // A name is typed only where the choice above is not 0, and word() may still give
                // an empty one.
                if (f.dirs[std::size_t(i)]) f.names[std::size_t(i)] = word();
            }
            f.format = pick(4);
            // Gives 1 to 30; pick(30) alone could give 0.
            f.debounce = std::to_string(1 + pick(30));
            ed.close(f, CloseKind::Ok, s_, p_);
        }
        SimDirEditor dirs(s_);
        SimDirForm f = dirs.load();
        for (int d = 0; d < 2; ++d)
            for (int n = pick(4); n > 0; --n)
                dirs.insert(f, d, p_, [&](std::string& t) {
                    t = "555" + digits(4);
                    return true;
                });
        dirs.close(f, CloseKind::Ok, p_);
        return s_.db;
    }

private:
    // Takes a plain remainder instead of a standard distribution, whose results may differ between
    // libraries, while the sequence of mt19937 is fixed. The result is 0 to n - 1, and n must be
    // above 0.
    int pick(int n) { return int(rng_() % unsigned(n)); }
    // True about once in n calls: chance(2) half the time, chance(4) a quarter.
    bool chance(int n) { return pick(n) == 0; }
    std::string digits(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char('0' + pick(10));
        return s;
    }
    std::string word() {
        static const char* const words[] = {"Pump", "Tank Low",      "Door",  "Gen Fail",
                                            "",     "North Site 12", "Hi Lvl"};
        // The bound must match the number of words. One of the seven is empty, so blank names are
        // tried as well.
        return words[pick(7)];
    }
    // Spells times in several ways, with and without decimals, up to 1638.000, the most that the
    // debounce message in the import tests allows.
    std::string seconds() {
        static const char* const t[] = {"0.050", "1.000", "2.5", "30", "0.025", "1638.000"};
        return t[pick(6)];
    }

    void hardware(bool outputs) {
        HardwareEditor ed(outputs);
        ed.open(s_, p_);
        for (int i = 0; i < kInputs; ++i) {
            if (!chance(2)) continue;
            ed.selected = i;
            ed.beginEdit();
            {
                // The type is changed in a dialog of its own, which ends with this block. The next
                // dialog is then built from the edit as it now stands, so dialogKind() and load()
                // are asked again and fit the new type.
                HardwareDialog d(ed.dialogKind(), i, ed.edit, ed.extra, s_.db);
                HardwareForm f = d.load();
                // An output tries a type change half the time, and the chance comes first so that
                // changeOutputType is not called otherwise. An input tries one of five types each
                // time it is edited.
                const bool changed = outputs ? (chance(2) && d.changeOutputType(f, s_, p_))
                                             : d.changeInputType(f, pick(5), s_, p_);
                if (changed) ed.endEdit(true);
            }
            HardwareDialog d(ed.dialogKind(), i, ed.edit, ed.extra, s_.db);
            HardwareForm f = d.load();
            f.debounce.text = seconds();
            // One time in three the timer uses unit 1 with a whole number from 2 to 101; otherwise
            // the text comes from seconds().
            if (chance(3)) {
                f.timer.unit = 1;
                f.timer.text = std::to_string(2 + pick(100));
            } else {
                f.timer.text = seconds();
            }
            f.polarity = pick(2);
            f.edge = pick(3);
            f.scale = pick(2);
            // pick() divides by the count, so a dialog that offers no reset items must be passed
            // over here.
            if (!f.resetItems.empty()) f.resetChoice = pick(int(f.resetItems.size()));
            d.close(f, CloseKind::Ok, p_);
            ed.endEdit(false);
        }
        ed.close(CloseKind::Ok, s_, p_);
    }

    // Edits about a third of the points, as a user does who opens a point and follows the dialogs.
    // beginRound() says which dialog comes next and endRound() whether another follows; the loop
    // stops after three rounds in either case.
    void points() {
        PointsEditor pe;
        pe.open(s_.db);
        for (int i = 0; i < kPoints; ++i) {
            if (!chance(3)) continue;
            pe.selected = i;
            pe.beginEdit();
            for (int round = 0; round < 3; ++round) {
                const PointDialogKind kind = pe.beginRound();
                if (kind == PointDialogKind::Analog) {
                    AnalogDialogCore dlg(pe.context(), s_.db);
                    AnalogForm f = dlg.load();
                    f.name = word();
                    f.tag = digits(pick(5));
                    f.enabled = chance(2);
                    f.group = pick(6);
                    dlg.close(f, CloseKind::Ok, s_, p_);
                } else {
                    PointDialogCore dlg(kind, pe.context(), s_.db);
                    PointForm f = dlg.load();
                    // A new point gets just its port in this round. Its name, codes and group can
                    // be filled in if endRound() asks for a further round with another dialog.
                    if (kind == PointDialogKind::NewPoint) {
                        f.port = pick(kPortLines);
                    } else if (chance(4)) {
                        dlg.choosePort(f, pick(kPortLines), p_);
                    } else {
                        f.name = word();
                        f.code = digits(pick(5));
                        f.offCode = digits(pick(3));
                        f.enabled = chance(2);
                        f.alarmState = pick(2);
                        f.group = pick(6);
                        f.decimalPlace = pick(5);
                    }
                    dlg.close(f, CloseKind::Ok, s_, p_);
                }
                if (!pe.endRound()) break;
            }
        }
        pe.close(CloseKind::Ok, s_, p_);
    }

    void group(int g) {
        GroupEditor ed(g);
        GroupForm f = ed.load(s_);
        f.name = word();
        f.ackCode = digits(pick(5));
        f.interrogateCode = digits(pick(5));
        f.enabled = chance(2);
        f.autoAck = chance(2);
        f.ackRequest = chance(2);
        // The draws reach both ends of what import accepts: 0 to 9 cycles, and 0 to 255 for the
        // Short Timer.
        f.shortCycles = std::to_string(pick(10));
        f.shortTimer = std::to_string(pick(256));
        f.longTimer = std::to_string(pick(256));
        // 0 comes up in 5 of 9 cases: half from chance(2), and a ninth of the other half from
        // pick(9). That leaves more outputs free for the later groups and the general settings.
        f.alarm = chance(2) ? 0 : pick(9);
        f.newAlarm = chance(2) ? 0 : pick(9);
        f.ack = chance(2) ? 0 : pick(9);
        f.localAck = pick(int(f.localAckItems.size()));
        for (int& sh : f.shift) sh = pick(6);
        ed.close(f, CloseKind::Ok, s_, p_);
    }

    void general() {
        GeneralEditor ed;
        GeneralForm f = ed.load(s_);
        f.siteName = word();
        f.tempAck = pick(5);
        f.security = pick(3);
        f.accessCode = digits(pick(6));
        f.rings = pick(9);
        f.shiftChangeCode = digits(pick(4));
        f.modemEnableCode = digits(pick(4));
        f.callProgress = chance(2);
        f.ring = chance(2) ? 0 : pick(9);
        f.modemCd = chance(2) ? 0 : pick(9);
        ed.close(f, CloseKind::Ok, s_, p_);
    }

    void directory(int d) {
        DirEditor ed(d);
        ed.open(s_, p_);
        for (int l = pick(5); l > 0; --l) {
            // The index equal to the number of lines in use is the one after the last, so each
            // round appends a line.
            ed.select(ed.linesInUse());
            ed.editLine(p_, [&](EditLine& e) {
                // callProgress comes from the session, where general() may have set it, so the
                // order of the calls in advanced() affects what this dialog is given.
                DirDialogCore dlg(e, d, ed.linesInUse(), s_.db.gen.callProgress == 1, s_);
                DirDialogForm f = dlg.load();
                static const char letters[] = "PVNWQSMX";
                for (int k = 0, n = 1 + pick(4); k < n; ++k) {
                    const char c = letters[pick(8)];
                    // A refused command uses up its turn, so a line can end with fewer commands
                    // than the 1 to 4 drawn.
                    if (!dlg.command(f, c, p_)) continue;
                    const int row = f.current;
                    // 555 and 4 to 7 more digits make 7 to 10, enough to avoid the warning for
                    // numbers of less than 7 digits.
                    if (c == 'P') f.values[std::size_t(row)] = "555" + digits(4 + pick(4));
                    if (c == 'Q') f.values[std::size_t(row)] = digits(1 + pick(5)) + "#";
                    if (c == 'W') f.values[std::size_t(row)] = std::to_string(1 + pick(200));
                    DirDialogCore::nextRow(f, false);
                }
                dlg.close(f, CloseKind::Ok, p_);
            });
        }
        ed.close(CloseKind::Ok, s_, p_);
    }

    std::mt19937 rng_;
    // Shared by all the editors of one Maker: what one writes on closing is what the next one
    // loads.
    Session s_;
    YesPrompter p_;
};

// The settings of a fresh Session, which is also what Maker's own session starts with.
Settings settings() {
    return Session{}.settings;
}

// Compares the whole images, so bytes that no text shows, such as leftovers behind the end of a
// short name, count as a difference too.
bool same(const Database& a, const Database& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The first byte where two images differ, for the failure message.
std::string firstDifference(const Database& a, const Database& b) {
    for (std::size_t i = 0; i < sizeof a; ++i)
        if (a.bytes()[i] != b.bytes()[i]) return "byte " + std::to_string(i);
    return "none";
}

TEST(TextRoundTrip, EditorMadeDatabasesOfBothModesComeBackByteForByte) {
    int changedPoints = 0;
    for (bool basic : {false, true}) {
        for (unsigned seed = 1; seed <= 120; ++seed) {
            // The mode and the seed in a failure message are enough to make the same database
            // again.
            SCOPED_TRACE((basic ? "basic seed " : "advanced seed ") + std::to_string(seed));
            Maker maker(seed);
            const Database x = basic ? maker.basic() : maker.advanced();
            // Summed over 240 databases, 120 seeds in each mode, so the 500 asked for below is
            // about two points in use per database.
            for (const auto& p : x.alm) changedPoints += p.pointType != kPointUnused;
            const std::string text = text::ExportText(x);
            EXPECT_EQ(text, text::ExportText(x));
            // The import starts from a cleared database, so a field that the export forgets keeps
            // its cleared value and differs wherever Maker set another one.
            Database back = text::ClearedDatabase(basic, settings());
            const text::ImportResult r = text::ImportText(text, back, settings());
            ASSERT_TRUE(r.ok) << r.path << ": " << r.message << "\n" << text;
            // advanced() ends with DefaultValues and basic() does not, so only an advanced import
            // needs the same pass before the bytes can match.
            if (!basic) DefaultValues(back, settings());  // as Save writes it
            EXPECT_TRUE(same(back, x)) << firstDifference(back, x);
            EXPECT_EQ(text::ExportText(back), text);
        }
    }
    // The generator reaches the point dialogs, not only cleared databases.
    EXPECT_GT(changedPoints, 500);
}

TEST(TextRoundTrip, AValueTheEditorsRefuseIsExportedAsItIsAndRefusedOnImport) {
    Database x = text::ClearedDatabase(false, settings());
    // Written straight into the database, past the group editor and its limit of 9. Export must
    // show the stored value, and import is where it is refused.
    x.group[2].shortCycles = 12;
    const std::string text = text::ExportText(x);
    EXPECT_NE(text.find("shortCycles: 12"), std::string::npos);
    Database back = text::ClearedDatabase(false, settings());
    const Database before = back;
    const text::ImportResult r = text::ImportText(text, back, settings());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.path, "groups[2].shortCycles");
    EXPECT_EQ(r.message, "Short Cycles must be 0 to 9");
    EXPECT_TRUE(same(back, before));
}

struct BadText {
    const char* what;
    std::string text;
    std::string path;
    std::string message;
};

TEST(TextImport, BadTextsAreRefusedWithThePathAndTheDialogsText) {
    Database base = text::ClearedDatabase(false, settings());
    // Index 0 is Group 1 in the dialogs' texts. Both claim cases run into this output: the point
    // that wants port O/P 6 and the ring output 6.
    base.group[0].alarmOutput = 6;  // a claim of the base
    const std::string head = "format: 1\nmode: advanced\n";
    // Paths count records from 0. The huge text is the valid head and one long YAML comment, so
    // its size is the only reason to refuse it.
    const BadText cases[] = {
        {"range", head + "groups:\n  - shortTimer: 300\n", "groups[0].shortTimer",
         "Short Timer is too large, maximum is 255."},
        {"time range", head + "hardware:\n  inputs:\n    - debounce: 2000\n", "hardware.inputs[0].debounce",
         "The debounce interval cannot be more than 1638 sec."},
        {"named bit", head + "hardware:\n  inputs:\n    - polarity: Up\n", "hardware.inputs[0].polarity",
         "must be Normally High or Normally Low"},
        {"unit of an output", head + "hardware:\n  outputs:\n    - timeUnit: hours\n",
         "hardware.outputs[0].timeUnit", "must be sec or min"},
        {"claim", head + "points:\n  - port: O/P 6\n", "points[0].port", "The port list shows \"O/P 6"},
        {"claim between editors", head + "general:\n  ringOutput: 6\n", "general.ringOutput",
         "Conflict found! Output 6 is being used by Group 1 for Alarm Out "},
        {"directory line", head + "directories:\n  - lines:\n      - [\"[DIAL] 555-12x4\", \"[VOICE]\"]\n",
         "directories[0].lines[0]", "Invalid digit found in the DIAL command, Use 0-9, #, or *."},
        {"code", head + "groups:\n  - ackCode: \"12x\"\n", "groups[0].ackCode",
         "Invalid digit found in the Ack code, use 0-9, *, #, A, B, C and D only."},
        {"unknown key", head + "groups:\n  - colour: red\n", "groups[0].colour", "unknown key \"colour\""},
        {"unknown top key", head + "site: x\n", "site", "unknown key \"site\""},
        {"wrong type", head + "groups:\n  - enabled: [1]\n", "groups[0].enabled",
         "must be a single value, not a list"},
        {"wrong type of a bool", head + "groups:\n  - enabled: 2\n", "groups[0].enabled",
         "must be true or false"},
        {"too many records", head + "groups: [{}, {}, {}, {}, {}, {}, {}, {}, {}]\n", "groups",
         "has 9 entries, at most 8 are allowed"},
        {"syntax error", head + "groups:\n  - name: [1, 2\n", "", "line 5, column 1: end of sequence flow"},
        {"empty file", "", "", "the text is empty"},
        {"a huge file", head + "# " + std::string(text::kMaxTextBytes, 'x') + "\n", "",
         "the text is larger than 1048576 bytes"},
        {"no format", "mode: advanced\n", "format", "must be 1"},
    };
    for (const BadText& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that the comparison with base at the end shows what this
        // text alone did.
        Database db = base;
        const text::ImportResult r = text::ImportText(c.text, db, settings());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.path, c.path);
        // Compares the start only, so a case may leave out a message's tail. A message shorter
        // than the expected text still fails.
        EXPECT_EQ(r.message.substr(0, c.message.size()), c.message);
        EXPECT_TRUE(same(db, base));
    }
}

TEST(TextImport, BasicRulesRefuseWhatTheBasicArrangementCannotHold) {
    Database base = text::ClearedDatabase(true, settings());
    const text::ImportResult r = text::ImportText(
        "format: 1\nmode: basic\npoints:\n  - {}\n  - port: UNUSED\n    type: UNUSED\n", base, settings());
    EXPECT_FALSE(r.ok);
    // The refusal falls on the second point, which names its port and type, though as UNUSED, and
    // not on the empty record before it. The path is that of the record, not of a field.
    EXPECT_EQ(r.path, "points[1]");
    EXPECT_FALSE(r.message.empty());
}

TEST(TextImport, APartialTemplateChangesOnlyWhatItNames) {
    Maker maker(7);
    // A filled site rather than a cleared one, so a template that reset the settings it does not
    // name would be noticed.
    Database site = maker.advanced();
    const Database before = site;
    const text::ImportResult r = text::ImportText(
        "format: 1\ngeneral:\n  siteName: \"Pump Station 4\"\n  accessCode: \"4321\"\n  ringsBeforeAnswer: "
        "3\n",
        site, settings());
    ASSERT_TRUE(r.ok) << r.path << ": " << r.message;
    EXPECT_EQ(NameText(site.gen.siteName), "Pump Station 4");
    EXPECT_EQ(CodeText(site.gen.accessCode), "4321");
    EXPECT_EQ(site.gen.ringsBeforeAnswer, 3);
    // Takes the old image and puts in the three named fields. The name and the code are copied
    // from the result, as their texts are checked above; the comparison then shows that nothing
    // else moved.
    Database expected = before;
    std::memcpy(expected.gen.siteName, site.gen.siteName, sizeof site.gen.siteName);
    std::memcpy(expected.gen.accessCode, site.gen.accessCode, sizeof site.gen.accessCode);
    expected.gen.ringsBeforeAnswer = 3;
    EXPECT_TRUE(same(site, expected)) << firstDifference(site, expected);
}

TEST(TextImport, EditorWarningsAreCollectedAndTheValueKept) {
    Database db = text::ClearedDatabase(false, settings());
    const text::ImportResult r = text::ImportText(
        "format: 1\ndirectories:\n  - lines:\n      - [\"[DIAL] 5551\", \"[VOICE]\"]\n", db, settings());
    ASSERT_TRUE(r.ok) << r.path << ": " << r.message;
    ASSERT_EQ(r.warnings.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests how the warning begins. The
    // number 5551 has four digits, which is what it warns about.
    EXPECT_EQ(r.warnings[0].rfind("Not a valid phone number -  The dial command has less than 7 digits.", 0),
              0u);
    // The length of 10 is given because the text holds zero bytes, where a plain literal would
    // end: seven characters, then three zeros.
    EXPECT_EQ(std::string(db.dir[0].data, 10), std::string("P5551V&\0\0\0", 10));
}

TEST(TextImport, OntoTheSessionIsOneChange) {
    Session s;
    ClearDatabase(s, false);
    int changes = 0;
    // Added after ClearDatabase, so what that call reports is not counted. Events other than
    // DataChanged add 0.
    s.addListener([&](SessionEvent e) { changes += e == SessionEvent::DataChanged; });
    EXPECT_TRUE(text::ImportText("format: 1\ngeneral:\n  siteName: \"A\"\n", s).ok);
    EXPECT_TRUE(s.DatabaseChanged);
    EXPECT_EQ(changes, 1);
    // Reset by hand, so that a refused import that marks the session as changed would show.
    s.DatabaseChanged = false;
    const text::ImportResult bad =
        text::ImportText("format: 1\ngeneral:\n  siteName: 5\n  ringOutput: 9\n", s);
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(s.DatabaseChanged);
    // The refused text held a new site name too, yet the name from the first import stays: a text
    // goes in whole or not at all.
    EXPECT_EQ(NameText(s.db.gen.siteName), "A");
}

}  // namespace
}  // namespace mt6
