// mt6ctl's data file verbs, run as the built program.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/data_file.h"
#include "database/defaults.h"
#include "database/directory_codec.h"
#include "database/encodings.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using namespace mt6;
namespace fs = std::filesystem;

namespace {

class MtctlTest : public ::testing::Test {
protected:
    // mt6ctl with its words split at blanks, run in the test's folder.
    test::RunResult ctl(const std::string& args) const {
        std::vector<std::string> argv{MT6CTL_PATH};
        std::istringstream words(args);
        for (std::string w; words >> w;) argv.push_back(w);
        return test::Run(argv, dir.path);
    }
    // A failure prints the system's message and leaves no output file behind.
    void expectRefused(const std::string& args, const std::string& message, const std::string& output) const {
        const auto r = ctl(args);
        EXPECT_EQ(r.code, 1) << args;
        EXPECT_EQ(r.err, message + "\n") << args;
        EXPECT_FALSE(fs::exists(dir / output)) << args;
    }
    std::vector<uint8_t> readBytes(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writeImage(const std::string& name, const Database& db, std::size_t size = dbasesize) const {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(db.bytes()), std::streamsize(size));
    }
    static std::vector<uint8_t> bytesOf(const Database& db) { return {db.bytes(), db.bytes() + dbasesize}; }

    test::TempDir dir{"mt6-ctl"};
};

}  // namespace

TEST_F(MtctlTest, NewGivesWhatClearDataLeaves) {
    for (bool basic : {false, true}) {
        SCOPED_TRACE(basic);
        const auto r = ctl(std::string(basic ? "new --basic" : "new") + " fresh.dat");
        ASSERT_EQ(r.code, 0) << r.err;
        Database expect{};
        expect.gen.mode = basic ? 1 : 0;
        ClearDatabase(expect, Settings{}, false);
        EXPECT_EQ(readBytes("fresh.dat"), bytesOf(expect));
    }
    expectRefused("new fresh.txt", " FILE NAME MUST HAVE .DAT EXTENSION ", "fresh.txt");
}

TEST_F(MtctlTest, NewAndRepairWriteTheCallNumbersOfTheFolder) {
    std::ofstream(dir / "mt6.ini") << "[CallSequence]\nNumber1=12223334444\nNumber2=15556667777\n";
    Settings local;
    local.callNumber1 = "12223334444";
    local.callNumber2 = "15556667777";

    ASSERT_EQ(ctl("new fresh.dat").code, 0);
    Database expect{};
    ClearDatabase(expect, local, false);
    EXPECT_EQ(readBytes("fresh.dat"), bytesOf(expect));

    writeImage("holes.dat", Database{});
    ASSERT_EQ(ctl("repair holes.dat fixed.dat").code, 0);
    Database repaired{};
    DefaultValues(repaired, local);
    EXPECT_EQ(readBytes("fixed.dat"), bytesOf(repaired));
}

TEST_F(MtctlTest, RepairReadsAsOpenAndWritesAsSave) {
    Database holes{};
    SetName(holes.gen.siteName, "HOLES");
    writeImage("holes.dat", holes);
    ASSERT_EQ(ctl("repair holes.dat fixed.dat").code, 0);
    Database expect = holes;
    DefaultValues(expect, Settings{});
    EXPECT_EQ(readBytes("fixed.dat"), bytesOf(expect));

    Database basic{};
    basic.gen.mode = 1;
    basic.group[3].shortCycles = 0;  // a Basic file is kept as it is
    writeImage("basic.dat", basic);
    ASSERT_EQ(ctl("repair basic.dat same.dat").code, 0);
    EXPECT_EQ(readBytes("same.dat"), bytesOf(basic));

    writeImage("short.dat", holes, dbasesize - 1);
    expectRefused("repair short.dat out.dat", " FILE IS NOT THE CORRECT SIZE ", "out.dat");
}

TEST_F(MtctlTest, ShowListsFieldsInTextAndJson) {
    Database db{};
    db.gen.mode = 1;
    ClearDatabase(db, Settings{}, false);
    SetCode(db.gen.accessCode, "123");
    WriteDirectory(db.dir[0], {{{'P', "5551234"}, {'V', ""}}});
    writeImage("unit.dat", db);

    const auto text = ctl("show unit.dat");
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("\ngen.accessCode = \"123\"\n"), std::string::npos);
    EXPECT_NE(text.out.find("\ndir[A].line[1] = [DIAL] 5551234 [VOICE]\n"), std::string::npos);
    EXPECT_NE(text.out.find("\nalm[8].port = 7\n"), std::string::npos);

    const auto json = ctl("show --json unit.dat");
    ASSERT_EQ(json.code, 0);
    EXPECT_EQ(json.out.front(), '{');
    EXPECT_NE(json.out.find("\"gen.accessCode\": \"123\""), std::string::npos);
    EXPECT_NE(json.out.find("\"gen.mode\": 1"), std::string::npos);

    const auto missing = ctl("show nothing.dat");
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.starts_with(" CANNOT OPEN FILE \n")) << missing.err;
}

TEST_F(MtctlTest, DiffExitsOneWhenAnyFieldDiffers) {
    Database a{};
    ClearDatabase(a, Settings{}, false);
    Database b = a;
    b.gen.ringsBeforeAnswer = 7;
    writeImage("a.dat", a);
    writeImage("a2.dat", a);
    writeImage("b.dat", b);

    const auto same = ctl("diff a.dat a2.dat");
    EXPECT_EQ(same.code, 0);
    EXPECT_EQ(same.out, "");
    const auto differ = ctl("diff a.dat b.dat");
    EXPECT_EQ(differ.code, 1);
    EXPECT_EQ(differ.out, "gen.ringsBeforeAnswer: 2 -> 7\n");
}

TEST_F(MtctlTest, UsageErrorsExitTwo) {
    for (const char* args : {"new", "new --bogus x.dat", "new a.dat b.dat", "repair a.dat", "show",
                             "show --xml a.dat", "diff a.dat"}) {
        const auto r = ctl(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}
