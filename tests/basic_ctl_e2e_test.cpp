// mt6ctl check-basic and convert-basic on real files: the rows of the incompatibility dialog,
// the exit codes, and a conversion written as Save writes it.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "basic/basic_check.h"
#include "database/defaults.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using namespace mt6;

namespace {

const std::string kFullAdvanced = std::string(MT6_SOURCE_DIR) + "/tests/fixtures/summary/full_advanced.dat";

test::RunResult ctl(std::vector<std::string> args, const std::filesystem::path& cwd = {}) {
    // The program path goes in front, so the tests pass only the subcommand and its arguments.
    args.insert(args.begin(), MT6CTL_PATH);
    return test::Run(args, cwd);
}

Database Read(const std::filesystem::path& p) {
    Database db{};
    // The file is read straight over the struct, so its layout is the file format. The zeroed
    // start gives defined contents even when the read comes up short and the size expectation
    // fails.
    std::ifstream in(p, std::ios::binary);
    in.read(reinterpret_cast<char*>(&db), sizeof db);
    EXPECT_EQ(in.gcount(), std::streamsize(sizeof db)) << p;
    return db;
}

void Write(const std::filesystem::path& p, const Database& db) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a child process opens it.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(&db), sizeof db);
}

}  // namespace

TEST(CtlBasic, CheckListsTheRowsAndExitsByTheMask) {
    const auto full = ctl({"check-basic", kFullAdvanced});
    // The exit code separates three results: 0 when the file fits, 1 when it does not, and 2 for
    // wrong arguments or an unreadable file.
    EXPECT_EQ(full.code, 1) << full.err;
    EXPECT_EQ(
        full.out,
        "Inputs 2, 3, 4, 5 and 7 are not digital types.\n"
        "Inputs 2, 3, 4, 5, 6, 7 and 8 have a debounce setting that is different than input 1.\n"
        "Inputs 2, 4, 5, 6, 7 and 8 are set for Normally Open but input 1 is set for Normally Closed.\n"
        "Points 2, 3, 4 and 5 are not set for digital operation.\n"
        "Points 4 and 6 are using groups other than 1 or 2.\n"
        "Points 17, 18, 19, 20, 21, 22, 23 and 24 are being used.\n"
        "Points 17, 18, 19, 20, 23 and 24 are enabled.\n"
        "Points 2 and 5 are set for Latched but point 1 is set for Momentary.\n"
        "Point 9 is not set up as an output.\n"
        "Group 4 is enabled and should not be.\n"
        "Directories other than A or B have entries in them.\n"
        "Directories A, B, C, D and F have commands other than Dial or Voice (ALERT, WAIT, SIGNAL, DTMF, "
        "ANSWER and AUTO ACK).\n"
        "Directory A or B have commands present (Warning only - These can be left unchanged).\n");

    test::TempDir dir("mt6-basic");
    Database db{};
    db.gen.mode = 1;
    ClearDatabase(db, Settings{}, false);
    Write(dir / "fresh.dat", db);
    const auto fresh = ctl({"check-basic", (dir / "fresh.dat").string()});
    EXPECT_EQ(fresh.code, 0);
    EXPECT_EQ(fresh.out, "");
    // Phone numbers in directory A: only the warning row, and the file still fits.
    std::memcpy(db.dir[0].data, "P1234567&", 10);
    // The copied length of 10 is the nine characters plus the terminating zero.
    Write(dir / "phones.dat", db);
    const auto phones = ctl({"check-basic", (dir / "phones.dat").string()});
    EXPECT_EQ(phones.code, 0);
    EXPECT_EQ(phones.out,
              "Directory A or B have commands present (Warning only - These can be left unchanged).\n");
    // A wait beside them does not fit, whatever the warning row says; so does one in D alone.
    std::memcpy(db.dir[0].data, "P1234567&W5&", 13);
    // The warning row alone left the code at 0; the WAIT row is what raises it to 1, while the
    // warning is still printed after it.
    Write(dir / "wait.dat", db);
    const auto wait = ctl({"check-basic", (dir / "wait.dat").string()});
    EXPECT_EQ(wait.code, 1);
    EXPECT_EQ(wait.out,
              "Directory A has a command other than Dial or Voice (WAIT).\n"
              "Directory A or B have commands present (Warning only - These can be left unchanged).\n");
    // Only two bytes are replaced, so the old W5 still lies behind them. That the output has no
    // row for A shows that the check stops at the end of the entries and does not read leftovers.
    std::memcpy(db.dir[0].data, "&\0", 2);
    std::memcpy(db.dir[3].data, "W5&", 4);
    Write(dir / "waitD.dat", db);
    const auto waitD = ctl({"check-basic", (dir / "waitD.dat").string()});
    EXPECT_EQ(waitD.code, 1);
    // The warning row speaks of A and B only, so a command in D gives its own row and nothing
    // else.
    EXPECT_EQ(waitD.out, "Directory D has a command other than Dial or Voice (WAIT).\n");

    EXPECT_EQ(ctl({"check-basic"}).code, 2);
    EXPECT_EQ(ctl({"check-basic", "a.dat", "b.dat"}).code, 2);
    // Three bytes are far from the size of a Database; the message goes to the error stream and
    // names the full path that was passed.
    std::ofstream(dir / "short.dat") << "abc";
    const auto bad = ctl({"check-basic", (dir / "short.dat").string()});
    EXPECT_EQ(bad.code, 2);  // trouble, not "does not fit"
    EXPECT_EQ(bad.err, "mt6ctl: " + (dir / "short.dat").string() + ": FILE IS NOT THE CORRECT SIZE\n");
}

TEST(CtlBasic, ConvertAsConvertAllOrKeepingTheDirectories) {
    test::TempDir dir("mt6-basic");
    const Database before = Read(kFullAdvanced);
    // The expected result is made from the same source file with ClearDatabase(), so whatever that
    // call leaves in place has to survive the conversion as well. Starting from an empty Database
    // would lose this.
    Database expected = before;
    expected.gen.mode = 1;
    ClearDatabase(expected, Settings{}, false);

    const auto all = ctl({"convert-basic", kFullAdvanced, (dir / "all.dat").string()}, dir.path);
    ASSERT_EQ(all.code, 0) << all.err;
    const Database converted = Read(dir / "all.dat");
    EXPECT_EQ(std::memcmp(&converted, &expected, sizeof expected), 0);
    // A full conversion has to satisfy the check it is meant for, including the absence of rows
    // that raise the exit code.
    EXPECT_EQ(ctl({"check-basic", (dir / "all.dat").string()}).code, 0);

    const auto keep =
        ctl({"convert-basic", "--keep-directories", kFullAdvanced, (dir / "keep.dat").string()}, dir.path);
    ASSERT_EQ(keep.code, 0) << keep.err;
    const Database kept = Read(dir / "keep.dat");
    EXPECT_EQ(std::memcmp(kept.dir, before.dir, sizeof before.dir), 0) << "all six directories byte for byte";
    // Keeping the directories must not weaken the rest: the alarms are compared with those of the
    // full conversion, not with the source.
    EXPECT_EQ(std::memcmp(kept.alm, expected.alm, sizeof expected.alm), 0);
    EXPECT_EQ(kept.gen.mode, 1);

    EXPECT_EQ(ctl({"convert-basic", kFullAdvanced}).code, 2);
    // A shortened option is not accepted for --keep-directories and counts as wrong usage.
    EXPECT_EQ(ctl({"convert-basic", "--keep", kFullAdvanced, (dir / "x.dat").string()}).code, 2);
    const auto noExt = ctl({"convert-basic", kFullAdvanced, (dir / "out.bin").string()});
    // A refused file name gives 1, unlike the 2 of wrong usage, and the target must not have been
    // created by then.
    EXPECT_EQ(noExt.code, 1);
    EXPECT_NE(noExt.err.find(": FILE NAME MUST HAVE .DAT EXTENSION"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.bin"));
}
