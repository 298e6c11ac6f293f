// mt6ctl lines points on the full fixture: the points window's lines exactly as painted, with
// the acknowledge-input points realigned and nothing written back to the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/file_bytes.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

const std::string kFixtures = std::string(MT6_SOURCE_DIR) + "/tests/fixtures/";

mt6::test::RunResult ctl(std::vector<std::string> args) {
    args.insert(args.begin(), MT6CTL_PATH);
    return mt6::test::Run(args);
}

const auto& slurp = mt6::test::ReadText;

}  // namespace

TEST(CtlLinesPoints, TheWindowsLinesOfEveryType) {
    mt6::test::TempDir dir("mt6-points-lines");
    std::filesystem::copy_file(kFixtures + "summary/full_advanced.dat", dir / "full.dat");
    const std::string before = slurp(dir / "full.dat");
    const auto r = ctl({"lines", "points", (dir / "full.dat").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, slurp(kFixtures + "points/full_advanced_lines.txt"));
    EXPECT_EQ(slurp(dir / "full.dat"), before) << "listing changes no byte of the file";
}
