// mt6ctl under a locale with a decimal comma: the verbs that print the analog points' numbers
// (and the debounce seconds, the field listing, the summary as text and as a PDF) print the
// bytes they print in the C locale; mt6sim reads its numeric options with a point.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/child_process.h"
#include "support/comma_locale.h"
#include "support/temp_dir.h"

namespace {

const std::string kFull = std::string(MT6_SOURCE_DIR) + "/tests/fixtures/summary/full_advanced.dat";

// Puts four words in front of the verb, so that env sets both locale variables for the child alone
// and then starts mt6ctl. The test process keeps its own locale. args is taken by value because
// the insert changes it.
mt6::test::RunResult ctlUnder(const std::string& locale, std::vector<std::string> args,
                              const std::filesystem::path& cwd = {}) {
    args.insert(args.begin(), {"/usr/bin/env", "LC_ALL=" + locale, "LANG=" + locale, MT6CTL_PATH});
    return mt6::test::Run(args, cwd);
}

const auto& slurp = mt6::test::ReadText;

}  // namespace

TEST(CtlCommaLocale, PrintsTheBytesOfTheCLocale) {
    const std::string comma = mt6::test::CommaLocaleName();
    if (comma.empty())
        GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/bootstrap.sh makes one)";
    const std::vector<std::vector<std::string>> verbs = {
        {"lines", "points", kFull}, {"lines", "inputs", kFull}, {"summary", kFull}, {"show", kFull},
        {"show", "--json", kFull},  {"warnings", kFull},
    };
    // The C run comes first and gives the reference. Its exit code is asserted, since two runs
    // failing alike would otherwise compare as equal.
    for (const auto& verb : verbs) {
        SCOPED_TRACE(verb[0] + " " + verb[1]);
        const auto c = ctlUnder("C", verb);
        ASSERT_EQ(c.code, 0) << c.err;
        const auto de = ctlUnder(comma, verb);
        EXPECT_EQ(de.code, 0);
        EXPECT_EQ(de.err, c.err);
        EXPECT_EQ(de.out, c.out);
    }
    // Equality alone would also hold if both runs printed the same wrong text, so one line with
    // known digits is pinned here.
    const auto lines = ctlUnder(comma, {"lines", "points", kFull}).out;
    EXPECT_NE(lines.find("Low setpoint: +1.000, High setpoint: +4.000"), std::string::npos) << lines;
}

TEST(CtlCommaLocale, TheSummaryPdfReadsBackAsInTheCLocale) {
    const std::string comma = mt6::test::CommaLocaleName();
    if (comma.empty())
        GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/bootstrap.sh makes one)";
    mt6::test::TempDir dir("mt6-comma-pdf");
    std::string texts[2];
    const std::string locales[2] = {"C", comma};
    // Index 0 is the C locale and index 1 the comma locale. The index also goes into the file
    // names, so the second run cannot read back the first run's PDF.
    for (int i = 0; i < 2; ++i) {
        const auto pdf = dir / ("summary" + std::to_string(i) + ".pdf");
        const auto r =
            ctlUnder(locales[i], {"summary", kFull, "--category", "points", "--pdf", pdf.string()});
        if (r.code == 1 && r.err.find("needs the graphical application object") != std::string::npos)
            GTEST_SKIP() << "this mt6ctl starts without a QGuiApplication, so it cannot draw text";
        ASSERT_EQ(r.code, 0) << r.err;
        const auto txt = dir / ("summary" + std::to_string(i) + ".txt");
        const auto back = mt6::test::Run({"/usr/bin/pdftotext", "-layout", pdf.string(), txt.string()});
        if (back.code != 0) GTEST_SKIP() << "pdftotext is not there to read the PDF back";
        texts[i] = slurp(txt);
    }
    // Pins real content in the reference; two empty texts would pass the comparison below.
    EXPECT_NE(texts[0].find("Decimal Maximum: +150.0"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[1], texts[0]);
}

TEST(SimCommaLocale, NumericOptionsTakeAPointAndOnlyFiniteNumbers) {
    const std::string comma = mt6::test::CommaLocaleName();
    if (comma.empty())
        GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/bootstrap.sh makes one)";
    // LC_ALL overrides LANG and the other LC_ variables, so setting it alone is enough.
    auto sim = [&](const std::string& idle) {
        return mt6::test::Run({"/usr/bin/env", "LC_ALL=" + comma, MT6SIM_PATH, "unit", "--idle-exit", idle});
    };
    const auto ran = sim("0.2");
    EXPECT_EQ(ran.code, 0) << ran.err;
    EXPECT_EQ(ran.out.rfind("/dev/", 0), 0u) << ran.out;
    // "0,2" is what a reader following the comma locale would take as 0.2. "1e999" overflows a
    // double, and "-1" is finite but refused with the same message. For the empty text the message
    // simply ends after the colon and blank.
    for (const char* bad : {"0,2", "nan", "inf", "1e999", "", "-1"}) {
        const auto r = sim(bad);
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_NE(r.err.find("--idle-exit: not a number: " + std::string(bad)), std::string::npos) << r.err;
    }
}
