// Numbers in text: the locale-free helpers give the bytes of printf and the readings of strtod
// in the "C" locale, over a table and a sweep of values, and keep giving them when the C
// library runs under a locale with a decimal comma.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "database/numbers.h"
#include "support/comma_locale.h"

using namespace mt6;

namespace {

// Checks FixedText, ScientificText, SignificantText and NumberOf against snprintf and strtod,
// which serve as the reference while the numeric locale is "C". Values supplies the doubles, Texts
// prints a third of them and adds odd strings as input for reading, and the two Expect functions
// compare in bulk, by bytes or by value and length read. The last test records the helpers'
// results under "C", then asks for them again under a comma locale, so its inputs and records must
// be complete before the switch.
std::string printfText(const char* format, int precision, double x) {
    char buf[512];
    std::snprintf(buf, sizeof buf, format, precision, x);
    return buf;
}

// Edge cases of rounding and of the form %g picks, then a sweep over magnitudes.
std::vector<double> Values() {
    std::vector<double> v = {0.0,        -0.0,   0.5,        1.0,         2.5,          0.125,
                             0.0625,     9.9994, 9.9995,     9.9996,      99.995,       999.95,
                             9999.5,     0.0001, 0.00012345, 0.000099995, 1e-5,         123456,
                             1234.5,     12345,  12345.678,  1e15,        1e16,         1e22,
                             1e300,      -1e300, 5e-324,     DBL_MAX,     -DBL_MAX,     DBL_MIN,
                             -116.66666, 150.0,  HUGE_VAL,   -HUGE_VAL,   std::nan(""), -std::nan("")};
    for (int c = 0; c <= 255; ++c) v.push_back(c * 5.0 / 255.0);
    // The step of 7 shares no factor with 10, so every last digit turns up. Exact ties are among
    // the results: k = 10065 gives 1006.5, halfway between two texts of four digits.
    for (int k = -20000; k <= 20000; k += 7) {
        v.push_back(k / 10.0);
        v.push_back(k / 1000.0);
    }
    // The fixed seed repeats the same sweep on each run with the same library, so a reported
    // difference can be reproduced.
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 8000; ++i) {
        const double x = mantissa(rng) * std::pow(10.0, exponent(rng));
        v.push_back(i % 2 ? -x : x);
    }
    // Raw bit patterns reach exponents far outside the sweep above, and can be subnormal, infinite
    // or NaN.
    for (int i = 0; i < 2000; ++i) {
        const uint64_t bits = rng();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        v.push_back(x);
    }
    return v;
}

// The format takes its precision through "*", before the value; the helper takes the value first
// and the precision second.
struct Form {
    const char* format;
    std::string (*helper)(double, int);
    std::vector<int> precisions;
};
const Form kForms[] = {
    {"%.*f", FixedText, {0, 1, 3, 6}},
    {"%.*e", ScientificText, {0, 3, 20}},
    {"%#.*g", SignificantText, {0, 1, 4, 6}},
};

// glibc drops the zeros "%#g" keeps when the rounding carries into the exponent form: "%#.4g"
// of 9999.5 is "1.e+04" where the C standard has "1.000e+04", as the helper gives.
bool glibcCarry(const Form& f, int p, const std::string& got, std::string want) {
    // For "1.e+04" and p = 4 the point is at index 1, so three zeros go in at index 2 and give
    // "1.000e+04". Below two digits nothing belongs after the point, so no difference is excused
    // there.
    const auto at = want.find(".e");
    if (f.helper != SignificantText || p < 2 || at == std::string::npos) return false;
    want.insert(at + 1, std::size_t(p - 1), '0');
    return got == want;
}

// Every form over every value; the first differences reported.
void ExpectPrintfBytes(const std::vector<double>& values) {
    // Counts each difference that glibcCarry does not excuse, but prints only the first ten; the
    // check at the end shows the total.
    int failures = 0;
    for (const auto& f : kForms)
        for (int p : f.precisions)
            for (double x : values) {
                // "%f" of the largest magnitudes is 300 digits of no interest.
                if (f.helper == FixedText && std::fabs(x) > 1e40 && std::isfinite(x)) continue;
                const std::string want = printfText(f.format, p, x);
                const std::string got = f.helper(x, p);
                if (got != want && !glibcCarry(f, p, got, want) && failures++ < 10)
                    ADD_FAILURE() << f.format << " with " << p << " of " << printfText("%.17g", 0, x)
                                  << ": got " << got << ", printf " << want;
            }
    EXPECT_EQ(failures, 0);
}

// Texts strtod reads in odd ways: signs, partial numbers, hexadecimal, inf and nan, ranges.
const char* const kOddTexts[] = {
    "",         " ",         "2.5",        "+3",       "-12.5",  "1.2.3",  "1-2",    ".5",
    "5.",       ".",         "-",          "+",        "+-1",    "--1",    "-+1",    " \t\n\v\f\r7",
    "1e5",      "1e",        "1e+",        "1e-3x",    "1E5",    "0x1p3",  "0X1P-2", "0x",
    "0x.",      "0x.8",      "0xg",        "0x-1",     "0x1.8p", "-0x1f",  "inf",    "-INF",
    "infinity", "infinit",   "nan",        "NaN(123)", "nan(",   "1e400",  "-1e400", "1e-400",
    "1e-320",   "0x1p99999", "0x1p-99999", "2,5",      "00012",  "+000.5", "-050.0", "\xEF\xBC\x91",
    "9.9994"};
// Exponents at or beyond the limits of a 64-bit integer, where adding up digits could overflow,
// and one padded with zeros that still means 1e5.
const char* const kOddExponents[] = {"1e0000000000000000000005", "1e-99999999999999999999999",
                                     "1e9223372036854775807", "0x1p9223372036854775807",
                                     "1e-9223372036854775808"};

// Those, some very long ones, and the values printed in several forms.
std::vector<std::string> Texts(const std::vector<double>& values) {
    std::vector<std::string> t(std::begin(kOddTexts), std::end(kOddTexts));
    t.insert(t.end(), std::begin(kOddExponents), std::end(kOddExponents));
    // In turn: 1e400 overflows to infinity, 1e-401 underflows to zero, 1e-401 times 1e800 is 1e399
    // and overflows again, and the zeros before 1.5 change nothing.
    t.push_back("1" + std::string(400, '0'));
    t.push_back("0." + std::string(400, '0') + "1");
    t.push_back("0." + std::string(400, '0') + "1e800");
    t.push_back(std::string(400, '0') + "1.5");
    // The step is odd, so it still takes both kinds from the runs of Values that alternate, k / 10
    // with k / 1000 and plus with minus.
    for (std::size_t i = 0; i < values.size(); i += 3) {
        const double x = values[i];
        t.push_back(printfText("%.*g", 17, x));
        // The "x" must end the number and stay out of the length read.
        t.push_back(printfText("%.*f", 3, x) + "x");
        t.push_back(printfText("%.*e", 6, x));
        t.push_back(printfText("%.*a", 5, x));
    }
    return t;
}

// Plain == would take 0.0 for -0.0 and never match two NaNs, so signs are compared apart and any
// NaN equals another of its sign.
bool same(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

void ExpectStrtodReadings(const std::vector<std::string>& texts) {
    int failures = 0;
    for (const auto& s : texts) {
        char* end = nullptr;
        const double want = std::strtod(s.c_str(), &end);
        // Starts at a count strtod is unlikely to give, so a helper that left it unset would show.
        // Where no number is found, strtod leaves end at the start and 0 is expected.
        std::size_t used = 99;
        const double got = NumberOf(s, &used);
        if ((!same(got, want) || used != std::size_t(end - s.c_str())) && failures++ < 10)
            ADD_FAILURE() << "\"" << s << "\": got " << got << " reading " << used << ", strtod " << want
                          << " reading " << (end - s.c_str());
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace

TEST(Numbers, TextsAreThoseOfPrintfInTheCLocale) {
    test::LocaleScope c("C");
    ExpectPrintfBytes(Values());
    // A few spelled out, so a fault shared with printf would still show.
    EXPECT_EQ(SignificantText(116.66666, 4), "116.7");
    EXPECT_EQ(SignificantText(0.5, 4), "0.5000");
    // A tie goes to the even digit, hence 1234 and not 1235, and "#" keeps the bare point.
    EXPECT_EQ(SignificantText(1234.5, 4), "1234.");
    EXPECT_EQ(SignificantText(123456, 4), "1.235e+05");
    // This tie rounds up to 10000, and the form is chosen by the exponent after rounding: 4 is not
    // below the precision 4, so the exponent form is used.
    EXPECT_EQ(SignificantText(9999.5, 4), "1.000e+04");
    EXPECT_EQ(ScientificText(0.019607, 3), "1.961e-02");
    EXPECT_EQ(FixedText(0.01961, 6), "0.019610");
}

TEST(Numbers, ReadingsAreThoseOfStrtodInTheCLocale) {
    test::LocaleScope c("C");
    ExpectStrtodReadings(Texts(Values()));
    std::size_t used = 0;
    EXPECT_EQ(NumberOf("  -2.5V", &used), -2.5);
    // Two blanks and the four characters of "-2.5": skipped blanks count as read.
    EXPECT_EQ(used, 6u);
}

TEST(Numbers, TheSameUnderALocaleWithADecimalComma) {
    const std::string comma = test::CommaLocaleName();
    if (comma.empty())
        GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/bootstrap.sh makes one)";
    const std::vector<double> values = Values();
    // Built before the comma locale is set, because Texts prints through snprintf and would
    // otherwise write commas.
    const std::vector<std::string> texts = Texts(values);
    std::vector<std::string> shown;
    std::vector<double> read;
    {
        test::LocaleScope c("C");
        for (double x : values)
            shown.push_back(FixedText(x, 3) + SignificantText(x, 4) + ScientificText(x, 3));
        for (const auto& s : texts) read.push_back(NumberOf(s));
    }
    test::LocaleScope de(comma, LC_NUMERIC);
    ASSERT_TRUE(de.ok());
    // These two checks prove that the locale has taken effect; without it the comparisons below
    // would pass and show nothing.
    ASSERT_EQ(printfText("%.*f", 1, 2.5), "2,5") << "printf follows the locale here";
    ASSERT_EQ(std::strtod("2.5", nullptr), 2.0) << "and so does strtod";
    EXPECT_EQ(NumberOf("2.5"), 2.5);
    EXPECT_EQ(NumberOf("2,5"), 2.0) << "a comma ends the number, as in the C locale";
    int failures = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string now =
            FixedText(values[i], 3) + SignificantText(values[i], 4) + ScientificText(values[i], 3);
        if (now != shown[i] && failures++ < 10) ADD_FAILURE() << now << " was " << shown[i];
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!same(NumberOf(texts[i]), read[i]) && failures++ < 10) ADD_FAILURE() << "\"" << texts[i] << "\"";
    EXPECT_EQ(failures, 0);
}
