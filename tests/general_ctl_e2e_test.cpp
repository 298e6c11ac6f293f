// mt6ctl lines groups: the eight group records of a data file, one line each, and a file that
// is no data file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

// Runs the mt6ctl program as a child process and checks its exit code, output and error text for
// the group listing. ctl() puts the program path before the arguments, and lines() splits what was
// printed so that records can be checked one by one.
mt6::test::RunResult ctl(std::vector<std::string> args) {
    args.insert(args.begin(), MT6CTL_PATH);
    return mt6::test::Run(args);
}

// getline drops the line ends and adds no empty entry after the last one, so the size is the
// number of printed lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

}  // namespace

TEST(CtlLinesGroups, OneLinePerGroupRecord) {
    const auto r =
        ctl({"lines", "groups", std::string(MT6_SOURCE_DIR) + "/tests/fixtures/summary/full_advanced.dat"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto got = lines(r.out);
    // Fatal on a mismatch, because entries up to got[7] are read below.
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(
        got[0],
        "group 1 name=\"North Pumps\" enabled=1 ackCode=\"1234\" interrogateCode=\"5678\" shortTimer=4 "
        "shortCycles=5 longTimer=30 shifts=A,A,A,A autoAck=1 ackRequest=1 alarmOutput=6 newAlarmOutput=7 "
        "ackOutput=8 localAckInput=8");
    EXPECT_EQ(
        got[3],
        "group 4 name=\"\" enabled=1 ackCode=\"\" interrogateCode=\"\" shortTimer=4 shortCycles=5 "
        "longTimer=30 "
        "shifts=D,E,E,F autoAck=0 ackRequest=1 alarmOutput=0 newAlarmOutput=0 ackOutput=4 localAckInput=0");
    EXPECT_EQ(got[7].rfind("group 8 ", 0), 0u);
}

TEST(CtlLinesGroups, AFileOfTheWrongSizeIsRefused) {
    mt6::test::TempDir dir("mt6-groups-lines");
    // The temporary stream closes at the end of this statement, so the three bytes are on disk
    // before the child starts.
    std::ofstream(dir / "short.dat") << "abc";
    const auto r = ctl({"lines", "groups", (dir / "short.dat").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("short.dat: FILE IS NOT THE CORRECT SIZE"), std::string::npos);
    EXPECT_EQ(r.out, "");
    // Exit code 2 is for the missing file argument, 1 for a file that was refused.
    EXPECT_EQ(ctl({"lines", "groups"}).code, 2);
}
