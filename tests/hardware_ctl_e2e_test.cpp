// mt6ctl lines on the full fixture: the Inputs and Outputs windows' lines exactly as painted,
// and its refusals.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

// Built from the source directory given at compile time, so the tests find their data whatever
// directory they are run from.
const std::string kFixtures = std::string(MT6_SOURCE_DIR) + "/tests/fixtures/";

// Puts the program's path in front of the arguments, as the child process expects, and returns its
// exit code and both output streams.
mt6::test::RunResult ctl(std::vector<std::string> args) {
    args.insert(args.begin(), MT6CTL_PATH);
    return mt6::test::Run(args);
}

}  // namespace

TEST(CtlLines, InputsAndOutputsOfEveryKind) {
    std::ifstream in(kFixtures + "hardware/full_advanced_lines.txt");
    std::stringstream expected;
    expected << in.rdbuf();
    const auto inputs = ctl({"lines", "inputs", kFixtures + "summary/full_advanced.dat"});
    const auto outputs = ctl({"lines", "outputs", kFixtures + "summary/full_advanced.dat"});
    ASSERT_EQ(inputs.code, 0) << inputs.err;
    ASSERT_EQ(outputs.code, 0) << outputs.err;
    // The expected file holds both listings with a "--" line between them. If it could not be
    // read, the expected text would be empty and this would fail.
    EXPECT_EQ(inputs.out + "--\n" + outputs.out, expected.str());
    EXPECT_EQ(inputs.err, "");
}

TEST(CtlLines, Refusals) {
    mt6::test::TempDir dir("mt6-lines");
    {
        std::ofstream(dir / "short.dat") << "abc";
        std::vector<char> corrupt(4704, 0);
        // Hardware records are 8 bytes each from offset 4576, so index 3 starts at 4600. The file
        // has the full 4704 bytes, which gets it past the size check to this one.
        corrupt[4576 + 8 * 3] = 0x20;  // input 4 has the bit that is never set
        std::ofstream(dir / "corrupt.dat", std::ios::binary)
            .write(corrupt.data(), std::streamsize(corrupt.size()));
    }
    // The file is bad too, but the unknown kind is reported first: 2 is for a wrong command line,
    // 1 for a file that cannot be used.
    EXPECT_EQ(ctl({"lines", "nosuchkind", (dir / "short.dat").string()}).code, 2);
    EXPECT_EQ(ctl({"lines", "inputs"}).code, 2);
    const auto shortFile = ctl({"lines", "inputs", (dir / "short.dat").string()});
    EXPECT_EQ(shortFile.code, 1);
    EXPECT_NE(shortFile.err.find("short.dat: FILE IS NOT THE CORRECT SIZE"), std::string::npos);
    // Asks for outputs although the bad byte is in an input's record: the whole hardware part is
    // checked, whichever kind is listed.
    const auto corrupt = ctl({"lines", "outputs", (dir / "corrupt.dat").string()});
    EXPECT_EQ(corrupt.code, 1);
    EXPECT_NE(corrupt.err.find("The hardware portion of the database is corrupt"), std::string::npos);
    EXPECT_EQ(ctl({"lines", "inputs", "/dev/full"}).code, 1) << "a device is not a data file";
}
