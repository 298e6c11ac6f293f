// mt6ctl export and import: standard input and output, a refused text that writes nothing, a
// template applied onto a site's file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

// Relative names in args are files in cwd, which the tests set to their temporary directory.
mt6::test::RunResult ctl(std::vector<std::string> args, const std::filesystem::path& cwd) {
    args.insert(args.begin(), MT6CTL_PATH);
    return mt6::test::Run(args, cwd);
}

// Binary mode keeps the bytes as they are for the exact comparisons. A file that cannot be opened
// reads as an empty string, so check the exit code before trusting two equal results.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(CtlText, ExportThenImportGivesTheSameFile) {
    mt6::test::TempDir dir("mt6-text");
    const std::string fixture = std::string(MT6_SOURCE_DIR) + "/tests/fixtures/summary/full_basic.dat";
    const auto out = ctl({"export", fixture}, dir.path);
    ASSERT_EQ(out.code, 0) << out.err;
    // The output name "-" means standard output, the same as giving none, and a named file must
    // get the same bytes.
    EXPECT_EQ(ctl({"export", fixture, "-"}, dir.path).out, out.out);
    ASSERT_EQ(ctl({"export", fixture, "site.yaml"}, dir.path).code, 0);
    EXPECT_EQ(slurp(dir / "site.yaml"), out.out);
    const auto in = ctl({"import", "site.yaml", "back.dat"}, dir.path);
    ASSERT_EQ(in.code, 0) << in.err;
    EXPECT_EQ(slurp(dir / "back.dat"), slurp(fixture));
}

TEST(CtlText, ARefusedTextExitsOneNamingThePathAndLeavesTheOutputAlone) {
    mt6::test::TempDir dir("mt6-text");
    // The output exists beforehand with known contents, so an import that opened or cut it before
    // accepting the text would show.
    std::ofstream(dir / "old.dat") << "keep me";
    std::ofstream(dir / "bad.yaml") << "format: 1\ngroups:\n  - shortTimer: 300\n";
    const auto r = ctl({"import", "bad.yaml", "old.dat"}, dir.path);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "mt6ctl: bad.yaml: groups[0].shortTimer: Short Timer is too large, maximum is 255.\n");
    EXPECT_EQ(slurp(dir / "old.dat"), "keep me");
}

TEST(CtlText, ATemplateFromStandardInputOntoABase) {
    mt6::test::TempDir dir("mt6-text");
    ASSERT_EQ(ctl({"new", "base.dat"}, dir.path).code, 0);
    // The template names the site name alone; the other settings of out.dat come from base.dat.
    std::ofstream(dir / "t.yaml") << "format: 1\ngeneral:\n  siteName: \"Site 7\"\n";
    // The shell's redirection: mt6ctl reads the text from its standard input.
    const auto r = mt6::test::Run(
        {"/bin/sh", "-c", std::string(MT6CTL_PATH) + " import - out.dat --onto base.dat < t.yaml"}, dir.path);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto shown = ctl({"export", "out.dat"}, dir.path);
    EXPECT_NE(shown.out.find("siteName: \"Site 7\""), std::string::npos);
    // The base is an input only: the new name must be in out.dat and must not have reached
    // base.dat.
    const auto base = ctl({"export", "base.dat"}, dir.path);
    EXPECT_EQ(base.out.find("Site 7"), std::string::npos);
}

}  // namespace
