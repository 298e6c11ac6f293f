// mt6ctl lines directory: a directory window's rows as painted, and a corrupt directory.

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace {

const std::string kFixtures = std::string(MT6_SOURCE_DIR) + "/tests/fixtures/directories/";

mt6::test::RunResult ctl(std::vector<std::string> args) {
    args.insert(args.begin(), MT6CTL_PATH);
    return mt6::test::Run(args);
}

std::string padded(std::string s) {
    s.resize(120, ' ');
    return s + "\n";
}

}  // namespace

TEST(CtlDirectoryLines, RowsAsPainted) {
    const auto c = ctl({"lines", "directory", "c", kFixtures + "odd_forms.dat"});
    ASSERT_EQ(c.code, 0) << c.err;
    // P1:::V& W5& X&: 8 + 3 + 2 bytes and the first empty line, 14 of 256.
    EXPECT_EQ(c.out, " SEQUENCE            DESCRIPTION OF OPERATION           % USED = 5\n" +
                         padded("  1   [DIAL]1000 [VOICE]") + padded("  2   [WAIT]5") +
                         padded("  3   [AUTO ACK]") + padded("  4  "));
    const auto e = ctl({"lines", "directory", "E", kFixtures + "odd_forms.dat"});
    ASSERT_EQ(e.code, 0) << e.err;
    // A TAP letter stored with bit 7 set shows plain; PATCH values decode like DIAL's.
    EXPECT_EQ(e.out, " SEQUENCE            DESCRIPTION OF OPERATION           % USED = 5\n" +
                         padded("  1   [DIAL]5#* [TAP]AHB") + padded("  2   [PATCH]12A") + padded("  3  "));
}

TEST(CtlDirectoryLines, Refusals) {
    const auto corrupt = ctl({"lines", "directory", "F", kFixtures + "limits.dat"});
    EXPECT_EQ(corrupt.code, 1);
    EXPECT_EQ(corrupt.err,
              "mt6ctl: " + kFixtures + "limits.dat: The information in this directory is corrupt\n");
    EXPECT_EQ(ctl({"lines", "directory", kFixtures + "limits.dat"}).code, 2);
    EXPECT_EQ(ctl({"lines", "directory", "G", kFixtures + "limits.dat"}).code, 2);
}
