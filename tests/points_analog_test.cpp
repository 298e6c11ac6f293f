// The analog point dialog, calibration and spoken units through their cores with a scripted
// prompter: calibrations into record bytes, the volts display and its settings file, the
// resets the dialog shows against those the record gets, the two OKs, every input check in
// its order, the closing rules, and the units list's codes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "database/data_file.h"
#include "database/encodings.h"
#include "editors/points/analog_dialog.h"
#include "editors/points/calib_dialog.h"
#include "editors/points/points_editor.h"
#include "editors/points/unit_dialog.h"
#include "fixtures/points/points_layout.h"
#include "support/comma_locale.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace mt6;
using mt6::test::ExpectedPrompt;
using mt6::test::ScriptedPrompter;

namespace {

// An input refusal as the prompter must see it: title, text, buttons and icon.
ExpectedPrompt error(const std::string& text) {
    return {"Error", text, Buttons::Ok, Icon::Stop};
}

// Point 5 analog on input 5 with the starting values, named "Level".
struct AnalogFixture : ::testing::Test {
    // Indices count from 0, so alm[4] is point 5 and port 4 is input 5. The record is filled in
    // before open() and beginEdit(), so that e.edit and e.backup both start from it. groupMask 2
    // is bit 1, which the dialog shows as group 1.
    AnalogFixture() {
        s.db = fixture::Layout();
        fixture::Bind(s.db, 5, 4, "Level");
        SetAnalogStartingValues(s.db.alm[4]);
        s.db.alm[4].disabled = 0;
        s.db.alm[4].groupMask = 2;
        e.open(s.db);
        e.selected = 4;
        e.beginEdit();
        EXPECT_EQ(e.beginRound(), PointDialogKind::Analog);
    }
    ScriptedPrompter p;
    Session s;
    PointsEditor e;

    // One calibration on the analog dialog's buffer: the entries typed after the notice, OK
    // twice, then the analog dialog's OK.
    void calibrate(AnalogDialogCore& a, AnalogForm& af, const char* bmin, const char* bmax, const char* dmin,
                   const char* dmax, const char* low, const char* high) {
        // Carries the values through three stages: the calibration's form, the analog dialog's
        // buffer, then the point record. editFocused() raises the notice, so the first OK only
        // recomputes and the second fills the buffer; endCalibration() brings the result into af,
        // and a.close() writes the record. An ASSERT failing in here leaves only this helper, not
        // the calling test.
        a.beginCalibration();
        CalibCore c(a.buffer, false);
        CalibForm f = c.load();
        c.editFocused(f);
        f.binaryMin = bmin;
        f.binaryMax = bmax;
        f.decimalMin = dmin;
        f.decimalMax = dmax;
        f.lowSetpoint = low;
        f.highSetpoint = high;
        ASSERT_FALSE(c.close(f, CloseKind::Ok, s, p).close);
        ASSERT_TRUE(c.close(f, CloseKind::Ok, s, p).close);
        a.endCalibration(af);
        ASSERT_TRUE(a.close(af, CloseKind::Ok, s, p).close);
    }
};

}  // namespace

TEST_F(AnalogFixture, OpeningShowsThePointAndItsSetpoints) {
    AnalogDialogCore a(e.context(), s.db);
    const AnalogForm f = a.load();
    EXPECT_EQ(f.caption, "ALARM POINT  5  - ANALOG");
    EXPECT_EQ(f.name, "Level");
    EXPECT_TRUE(f.enabled);
    EXPECT_EQ(f.group, 1);
    EXPECT_EQ(f.port, 4);
    ASSERT_EQ(f.ports.size(), 17u);
    EXPECT_EQ(f.highAlarm, "+075.0");
    EXPECT_EQ(f.lowAlarm, "+025.0");
    EXPECT_EQ(a.buffer.hysteresisIndex, 5);
    EXPECT_EQ(a.buffer.decimalMaxText, "+100.0");
}

// Expected values are cut, not rounded. In the first case 2000 tenths span 204 - 51 = 153 counts,
// so the scale is 2000 x 65536 / 153 = 856679.7, stored as 856679. The low setpoint 0.0 lies at 51
// + 50 / 200 x 153 = 89.25 counts, stored as 89, and 100.0 lies at 165.75, stored as 165. The
// decimal limits are whole numbers in units of the last place: with place 3, 9.9994 becomes 9999.
TEST_F(AnalogFixture, CalibrationsGiveTheRecordsNumbers) {
    struct Case {
        const char *bmin, *bmax, *dmin, *dmax, *low, *high;
        int place, decimalMin, decimalMax;
        uint32_t scale;
        int lowAlarm, highAlarm;
        const char* shownMax;  // the decimal maximum when the dialog opens again
    } cases[] = {
        {"51", "204", "-50.0", "150.0", "0.0", "100.0", 1, -500, 1500, 856679, 89, 165, "+150.0"},
        {"0", "255", "0.000", "5.000", "1.000", "4.000", 3, 0, 5000, 1285019, 51, 204, "+5.000"},
        {"0", "255", "0.000", "9.9994", "1.000", "4.000", 3, 0, 9999, 2569782, 25, 102, "+9.999"},
        {"0", "255", "-50.0", "-10.0", "-40.0", "-20.0", 2, -5000, -1000, 1028015, 63, 191, "-10.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dmin) + " to " + c.dmax);
        // Each case starts again from the untouched record and a cleared change flag; otherwise an
        // earlier calibration would supply values and the flag would prove nothing.
        e.edit = e.backup;
        s.DatabaseChanged = false;
        AnalogDialogCore a(e.context(), s.db);
        AnalogForm af = a.load();
        calibrate(a, af, c.bmin, c.bmax, c.dmin, c.dmax, c.low, c.high);
        const PointRecord& r = e.edit;
        EXPECT_EQ(r.decimalPlace, c.place);
        EXPECT_EQ(int(r.decimalMin), c.decimalMin);
        EXPECT_EQ(int(r.decimalMax), c.decimalMax);
        EXPECT_EQ(uint32_t(r.scale), c.scale);
        EXPECT_EQ(int(r.lowAlarmCounts), c.lowAlarm);
        EXPECT_EQ(int(r.highAlarmCounts), c.highAlarm);
        EXPECT_EQ(NameText(r.name), "Level") << "the rest of the point stays";
        EXPECT_TRUE(s.DatabaseChanged);

        // A fresh dialog has only the record to go by, so its text shows what was really kept: the
        // 9.9994 typed in the third case comes back as +9.999.
        AnalogDialogCore again(e.context(), s.db);
        again.load();
        EXPECT_EQ(again.buffer.decimalMaxText, c.shownMax);
    }
    // The scale's bytes as stored for the first case.
    e.edit = e.backup;
    // The calibration is repeated because the loop leaves the last case's numbers behind. 856679
    // is 0x0D1267, and the three bytes lie with the highest first.
    AnalogDialogCore a(e.context(), s.db);
    AnalogForm af = a.load();
    calibrate(a, af, "51", "204", "-50.0", "150.0", "0.0", "100.0");
    const auto* bytes = reinterpret_cast<const uint8_t*>(&e.edit);
    EXPECT_EQ(bytes[52], 0x0D);
    EXPECT_EQ(bytes[53], 0x12);
    EXPECT_EQ(bytes[54], 0x67);
    // The dialog keeps the setpoint as entered. Worked back from the stored 89 counts it would be
    // 38 x 200 / 153 - 50, about -0.3.
    EXPECT_EQ(af.lowAlarm, "+000.0");
    EXPECT_EQ(af.highAlarm, "+100.0");
}

// The same list entry yields two differences: the calibration dialog works with an eighth of 255,
// the record with 12 percent of it. The starting setpoints 25 and 75 are 63 and 191 counts. The
// shown resets therefore differ by one count from the stored ones, and a change to either
// calculation must keep them apart.
TEST_F(AnalogFixture, TwelvePercentShowsDivisorResetsWhileTheRecordGetsPercentResets) {
    AnalogDialogCore a(e.context(), s.db);
    AnalogForm af = a.load();
    a.beginCalibration();
    CalibCore c(a.buffer, false);
    CalibForm f = c.load();
    c.chooseHysteresis(f, 6, p);  // "12%"
    EXPECT_EQ(c.buffer().lowResetCounts, 63 + 32) << "255 x 0.125 = 31.875, increased";
    EXPECT_EQ(c.buffer().highResetCounts, 191 - 32);
    // 95 counts are 95 / 255 x 100 = 37.25 and 159 counts are 62.35. The labels cut after the
    // first decimal, where rounding would give 37.3 and 62.4.
    EXPECT_EQ(f.lowReset, "+037.2");
    EXPECT_EQ(f.highReset, "+062.3");
    ASSERT_TRUE(c.close(f, CloseKind::Ok, s, p).close) << "no field was focused: one OK";
    a.endCalibration(af);
    ASSERT_TRUE(a.close(af, CloseKind::Ok, s, p).close);
    EXPECT_EQ(int(e.edit.lowResetCounts), 63 + 31) << "255 x 12 / 100 = 30.6, increased";
    EXPECT_EQ(int(e.edit.highResetCounts), 191 - 31);
}

TEST_F(AnalogFixture, AResetDifferenceOfFortyPercentSelectsTenPercent) {
    // The low reset is changed before the dialog loads, since the hysteresis is worked out from
    // the record's counts. The low alarm stays at 63, so the difference is 102 counts.
    e.edit.lowResetCounts = 63 + 102;  // 40 % of 255
    AnalogDialogCore a(e.context(), s.db);
    a.load();
    a.beginCalibration();
    EXPECT_EQ(CalibCore(a.buffer, false).load().hysteresis, 5);
    EXPECT_EQ(std::string(kHysteresisTexts[5]), "10%");
}

// One count is 5 / 255 volts, about 0.0196, and one volt is 51 counts. The two directions treat
// fractions differently: the text for 1 count is cut from 0.0196 to 0.019, while reading goes up
// from a fraction just under one half.
TEST(CalibVolts, CountsAsVoltsAndBack) {
    const struct {
        int counts;
        const char* volts;
    } shown[] = {{0, "0.000"}, {1, "0.019"}, {128, "2.510"}, {255, "5.000"}};
    for (const auto& c : shown) {
        EXPECT_EQ(VoltsText(c.counts), c.volts) << c.counts;
        EXPECT_EQ(CountsOfVolts(std::strtod(c.volts, nullptr)), c.counts) << c.volts;
    }
    EXPECT_EQ(CountsOfVolts(2.5), 128) << "127.5 rounds up";
    EXPECT_EQ(CountsOfVolts(2.48), 126) << "126.48 stays down";
    EXPECT_EQ(CountsOfVolts(0.0098), 1) << "0.4998 counts is above 0.499";
    EXPECT_EQ(CountsOfVolts(0.0097), 0) << "0.4947 counts stays down";
    // The round trip must hold for every count, or merely switching the display to volts and back
    // would alter a calibration. Cutting the text loses less than 0.001 volt, about 0.05 count,
    // which is well inside the rounding.
    for (int c = 0; c <= 255; ++c)
        EXPECT_EQ(CountsOfVolts(std::strtod(VoltsText(c).c_str(), nullptr)), c) << c;
}

namespace {

// The texts as printf made them in the "C" locale.
std::string printfVolts(int counts) {
    // Works in two roundings and a cut: four significant digits first, then three decimals kept.
    // 128 counts are 2.50980 volts, which become 2.510e+00 and then "2.510"; cutting at once would
    // give "2.509". The cut looks for a point, so this helper is usable only under a locale that
    // prints one.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3e", counts * 5.0 / 255.0);
    std::snprintf(buf, sizeof buf, "%.6f", std::strtod(buf, nullptr));
    return std::string(buf).substr(0, std::string(buf).find('.') + 4);
}
std::string printfSignedFourDigits(double v) {
    char buf[48];
    // The # flag keeps trailing zeros and the point, so 2.5 gives "2.500". Where %g would turn to
    // an exponent, the whole number with a bare point is used instead: 12345.6 gives "12346." and
    // 0.00004 gives "0.". The sign is added by hand, so zero reads "+0.000".
    std::snprintf(buf, sizeof buf, "%#.4g", std::fabs(v));
    if (std::string(buf).find('e') != std::string::npos)
        std::snprintf(buf, sizeof buf, "%.0f.", std::fabs(v));
    return (v < 0 ? "-" : "+") + std::string(buf);
}

std::vector<double> MessageValues() {
    // The hand-picked values sit at the edges: those that may round up to another digit, those
    // from 10000 on, and one small enough for an exponent. The loop adds both signs from -1096 to
    // about +1096 in steps of 0.178.
    std::vector<double> v = {0,       0.5,     9.9995, 99.995,  999.95,    9999.5,
                             12345.6, 99999.4, 1e6,    0.00004, -116.66666};
    for (int k = -80000; k <= 80000; k += 13) v.push_back(k * 0.0137);
    return v;
}

}  // namespace

// The reference texts and records are made under the C locale and kept, then the same work is
// repeated under the comma locale. The printf helpers follow the locale themselves, so they must
// run inside the C scope and never serve as the reference later.
TEST_F(AnalogFixture, TextsAndReadingsDoNotFollowTheLocale) {
    const std::string comma = test::CommaLocaleName();
    const std::vector<double> values = MessageValues();
    std::vector<std::string> voltsTexts, messages;
    {
        test::LocaleScope c("C");
        for (int counts = 0; counts <= 255; ++counts) voltsTexts.push_back(printfVolts(counts));
        for (double x : values) messages.push_back(printfSignedFourDigits(x));
    }
    auto expectPrintfTexts = [&] {
        for (int counts = 0; counts <= 255; ++counts)
            ASSERT_EQ(VoltsText(counts), voltsTexts[std::size_t(counts)]);
        for (std::size_t i = 0; i < values.size(); ++i) ASSERT_EQ(SignedFourDigits(values[i]), messages[i]);
    };
    // Runs before the skip, so the texts are still checked on a machine without a comma locale.
    expectPrintfTexts();
    if (comma.empty())
        GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/bootstrap.sh makes one)";

    // The calibrations of the C locale, and what they give under the comma locale.
    const char* cases[][6] = {{"51", "204", "-50.0", "150.0", "0.0", "100.0"},
                              {"0", "255", "0.000", "9.9994", "1.000", "4.000"},
                              {"0", "255", "-50.0", "-10.0", "-40.0", "-20.0"}};
    std::vector<PointRecord> records;
    // Takes the calibrations through the whole dialog path and returns a copy of each resulting
    // record. The edited record is reset before each one, so both passes start from the same
    // bytes.
    auto run = [&] {
        std::vector<PointRecord> out;
        for (const auto& c : cases) {
            e.edit = e.backup;
            AnalogDialogCore a(e.context(), s.db);
            AnalogForm af = a.load();
            calibrate(a, af, c[0], c[1], c[2], c[3], c[4], c[5]);
            out.push_back(e.edit);
        }
        return out;
    };
    {
        test::LocaleScope c("C");
        records = run();
    }
    // Stays in force until the end of the test, so everything below runs with the decimal comma.
    test::LocaleScope de(comma);
    ASSERT_TRUE(de.ok());
    // Proves that the comma is really active; without it the comparisons that follow would pass in
    // any locale.
    ASSERT_EQ(printfSignedFourDigits(2.5), "+2,500") << "printf follows the locale here";
    expectPrintfTexts();
    const std::vector<PointRecord> now = run();
    for (std::size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(std::memcmp(&now[i], &records[i], sizeof(PointRecord)), 0)
            << cases[i][2] << " to " << cases[i][3];

    // Volts typed with a point, and a refusal's value in its message.
    e.edit = e.backup;
    // The calibrations above ended in e.edit, so the record is put back and a new dialog is loaded
    // from it. No field is reported as focused here, hence a single OK is enough. 2.5 volts x 51
    // is 127.5, which goes up to 128 counts.
    AnalogDialogCore a(e.context(), s.db);
    a.load();
    a.beginCalibration();
    CalibCore volts(a.buffer, true);
    CalibForm f = volts.load();
    EXPECT_EQ(f.binaryMax, "5.000");
    f.binaryMax = "2.5";
    ASSERT_TRUE(volts.close(f, CloseKind::Ok, s, p).close);
    EXPECT_EQ(a.buffer.binaryMaxText, "128");

    CalibCore refusing(a.buffer, false);
    CalibForm r = refusing.load();
    r.binaryMin = "51";
    r.binaryMax = "204";
    r.decimalMin = "-50.0";
    r.decimalMax = "150.0";
    // The smallest setpoint allowed is the value at 0 counts: -50 - 51 x 200 / 153 = -116.67. The
    // message must show it with a point under this locale too.
    r.lowSetpoint = "-150";
    p.expect(error("Low Setpoint is too small.  It must be greater than -116.7"));
    EXPECT_FALSE(refusing.close(r, CloseKind::Ok, s, p).close);
}

TEST_F(AnalogFixture, TheDisplayModeSwitchesAndIsKeptInTheSettingsFile) {
    test::TempDir dir;
    // The settings file is written to the program directory, so the test points it at a temporary
    // one.
    s.programDir = dir.str();
    AnalogDialogCore a(e.context(), s.db);
    a.load();
    // Set before the calibration loads, to have a count whose volts text is not a round number.
    a.buffer.binaryMinText = "1";

    CalibCore c(a.buffer, false);
    CalibForm f = c.load();
    EXPECT_EQ(f.binaryMax, "255");
    EXPECT_EQ(f.voltsLabel, "");
    EXPECT_EQ(f.modeLabel, "Show as volts");
    // switchMode() returns the field to focus when it refuses and nothing when it goes through, so
    // false means success here.
    EXPECT_FALSE(c.switchMode(f, s, p));
    EXPECT_TRUE(c.volts());
    EXPECT_EQ(f.binaryMin, "0.019");
    EXPECT_EQ(f.binaryMax, "5.000");
    EXPECT_EQ(f.voltsLabel, "Volts");
    EXPECT_EQ(f.modeLabel, "Show as binary");
    EXPECT_EQ(s.cfg.calibDisplay, 1);
    {
        // The file is read raw to fix the place of the display mode: the second byte. Going only
        // through the program's own reader would not notice a shifted layout.
        std::ifstream in(dir / "Mt6.cfg", std::ios::binary);
        char bytes[16] = {};
        in.read(bytes, 16);
        EXPECT_EQ(in.gcount(), 16);
        EXPECT_EQ(bytes[1], 1);
    }

    // 2.5 volts entered is 128 counts in the record.
    f.binaryMax = "2.5";
    f.lowSetpoint = "+010.0";
    f.highSetpoint = "+040.0";
    ASSERT_TRUE(c.close(f, CloseKind::Ok, s, p).close);
    EXPECT_EQ(a.buffer.binaryMaxText, "128");
    EXPECT_TRUE(a.buffer.accepted);

    // A dialog opened in volts mode shows volts; switching back shows counts and writes 0.
    CalibCore back(a.buffer, true);
    f = back.load();
    EXPECT_EQ(f.binaryMax, "2.510");
    EXPECT_FALSE(back.switchMode(f, s, p));
    EXPECT_EQ(f.binaryMax, "128");
    EXPECT_EQ(f.binaryMin, "1");
    EXPECT_EQ(s.cfg.calibDisplay, 0);
    // The record starts as zeros, so the 0 checked below means something only because the read is
    // first asserted to have succeeded.
    ConfigRecord read{};
    ASSERT_EQ(ReadConfigFile(dir / "Mt6.cfg", read, nullptr), ConfigRead::Read);
    EXPECT_EQ(read.calibDisplay, 0);
}

TEST_F(AnalogFixture, TheModeSwitchRefusesValuesOutOfRange) {
    test::TempDir dir;
    s.programDir = dir.str();
    AnalogDialogCore a(e.context(), s.db);
    a.load();
    // A refusal must leave the mode, the typed texts and the settings as they were. An exponent is
    // read as a number here, whereas OK refuses "1e2" as no valid number. The limits follow the
    // mode: 0 to 255 counts, or 0 to 5 volts.
    const struct {
        bool volts;
        const char *min, *max, *message, *field;
    } cases[] = {
        {false, "0", "256", "The Binary Maximum cannot be larger than 255.", CalibCore::kBinaryMax},
        {false, "-1", "255", "The Binary Minimum cannot be less than 0.", CalibCore::kBinaryMin},
        // Beyond any whole number the program keeps.
        {false, "0", "1e30", "The Binary Maximum cannot be larger than 255.", CalibCore::kBinaryMax},
        {false, "-1e30", "255", "The Binary Minimum cannot be less than 0.", CalibCore::kBinaryMin},
        {true, "0.000", "5.1", "The Binary Maximum cannot be larger than 5 volts.", CalibCore::kBinaryMax},
        {true, "-0.1", "5.000", "The Binary Minimum cannot be less than 0 volts.", CalibCore::kBinaryMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The stored setting is made to agree with the mode the dialog opens in, so that the check
        // at the end of the loop can tell if a refused switch touched it.
        s.cfg.calibDisplay = c.volts ? 1 : 0;
        CalibCore core(a.buffer, c.volts);
        CalibForm f = core.load();
        f.binaryMin = c.min;
        f.binaryMax = c.max;
        p.expect(error(c.message));
        EXPECT_EQ(core.switchMode(f, s, p), std::optional<std::string>(c.field));
        EXPECT_EQ(core.volts(), c.volts);
        EXPECT_EQ(f.binaryMax, c.max) << "nothing changes";
        EXPECT_EQ(s.cfg.calibDisplay, c.volts ? 1 : 0);
    }
    // The directory was empty at the start, so a missing file shows that none of the refused
    // switches wrote one.
    EXPECT_FALSE(std::filesystem::exists(dir / "Mt6.cfg"));
}

TEST_F(AnalogFixture, ASettingsFileThatCannotBeWrittenIsReported) {
    // The text carries the file system's reason after the message; only its start is fixed.
    struct Recording : Prompter {
        std::vector<ExpectedPrompt> asked;
        Answer ask(std::string_view title, std::string_view text, Buttons b, Icon i) override {
            asked.emplace_back(std::string(title), std::string(text), b, i);
            return Answer::Ok;
        }
    } p;
    test::TempDir dir;
    // A directory that was never created makes opening the file fail.
    s.programDir = (dir / "missing").string();
    AnalogDialogCore a(e.context(), s.db);
    a.load();
    CalibCore c(a.buffer, false);
    CalibForm f = c.load();
    ASSERT_FALSE(c.switchMode(f, s, p)) << "shown, not refused";
    ASSERT_EQ(p.asked.size(), 1u);
    EXPECT_EQ(p.asked[0].title, "File Error");
    EXPECT_EQ(p.asked[0].text.rfind(" CANNOT OPEN .CFG FILE ", 0), 0u) << p.asked[0].text;
    EXPECT_EQ(p.asked[0].icon, Icon::Exclamation);
    EXPECT_TRUE(c.volts()) << "the dialog still switched";
}

// The first OK after an edit recomputes the resets and stays open; the second takes the values.
// Until then neither the caller's buffer nor the change flag moves.
TEST_F(AnalogFixture, TheNoticeAsksForASecondOk) {
    AnalogDialogCore a(e.context(), s.db);
    a.load();
    CalibCore c(a.buffer, false);
    CalibForm f = c.load();
    EXPECT_EQ(f.notice, "");
    c.editFocused(f);
    EXPECT_EQ(f.notice, "Changes will be updated when OK is pressed");
    f.highSetpoint = "90.0";
    // A text no calculation could produce, so finding a number there afterwards proves that OK
    // rewrote the label.
    f.lowReset = "stale";
    CloseResult r = c.close(f, CloseKind::Ok, s, p);
    EXPECT_FALSE(r.close);
    EXPECT_EQ(r.focus, "");
    EXPECT_EQ(f.notice, "");
    // Ten percent of 255 is 25.5 and stays at 25 counts, unlike 12.75, which becomes 13. For the
    // high reset, 204 counts of 255 would be 80.0 exactly, but with the scale cut to 65536000 /
    // 255 = 257003 it comes to 799.99 tenths, shown as 79.9.
    EXPECT_EQ(f.lowReset, "+034.5") << "recomputed: low alarm 63 + 25 counts";
    EXPECT_EQ(f.highReset, "+079.9") << "high alarm 229 - 25 counts";
    EXPECT_FALSE(a.buffer.accepted) << "nothing taken yet";
    // Editing again must not bring the notice back; if it did, an OK after further edits would
    // again only recompute instead of closing.
    c.editFocused(f);
    EXPECT_EQ(f.notice, "") << "the notice comes once";
    EXPECT_FALSE(s.DatabaseChanged);
    EXPECT_TRUE(c.close(f, CloseKind::Ok, s, p).close);
    EXPECT_TRUE(a.buffer.accepted);
    EXPECT_EQ(a.buffer.highSetpointText, "+090.0");
    EXPECT_TRUE(s.DatabaseChanged);
}

TEST_F(AnalogFixture, InputChecksInTheirOrder) {
    struct Case {
        const char *bmin, *bmax, *dmin, *dmax, *low, *high;
        int hysteresis;  // list position
        bool volts;
        const char* message;
        const char* field;
    } cases[] = {
        {"x", "255", "0", "100", "25", "75", 5, false, "The Binary Minimum is not a valid number.",
         "binaryMin"},
        {"0", "1-2", "0", "100", "25", "75", 5, false, "The Binary Maximum is not a valid number.",
         "binaryMax"},
        {"0", "255", "a", "100", "25", "75", 5, false, "The Decimal Minimum is not a valid number.",
         "decimalMin"},
        {"0", "255", "0", "1e2", "25", "75", 5, false, "The Decimal Maximum is not a valid number.",
         "decimalMax"},
        {"0", "255", "0", "100", "25 ", "75", 5, false, "The Low Setpoint is not a valid number.",
         "lowSetpoint"},
        {"0", "255", "0", "100", "25", "+-75", 5, false, "The High Setpoint is not a valid number.",
         "highSetpoint"},
        {"255", "255.5", "0", "100", "25", "75", 5, false,
         "The Binary Minimum and Binary Maximum cannot be equal.", "binaryMin"},
        {"0", "255", "0.2", "0.9", "0.3", "0.6", 5, false,
         "The Decimal Minimum and Decimal Maximum cannot be equal.", "decimalMin"},
        {"0", "255", "0", "100", "25", "1000", 5, false,
         "High Setpoint is too large.  It cannot have more digits to the left of the decimal place than the "
         "Decimal Maximum.",
         "highSetpoint"},
        {"51", "204", "-50.0", "150.0", "-150", "100", 5, false,
         "Low Setpoint is too small.  It must be greater than -116.7", "lowSetpoint"},
        {"51", "204", "-50.0", "150.0", "300", "100", 5, false,
         "Low Setpoint is too large.  It must be less than +216.7", "lowSetpoint"},
        {"10", "255", "900", "999", "950", "800", 5, false,
         "High Setpoint is too small.  It must be greater than +896.0", "highSetpoint"},
        {"0", "100", "0", "100", "25", "300", 5, false,
         "High Setpoint is too large.  It must be less than +255.0", "highSetpoint"},
        {"0", "256", "0", "100", "25", "75", 5, false, "Binary Maximum cannot be greater than 255.",
         "binaryMax"},
        // Past any whole number the program keeps.
        {"0", "255", "0", "100", "25", "99999999999999999999", 5, false,
         "High Setpoint is too large.  It cannot have more digits to the left of the decimal place than the "
         "Decimal Maximum.",
         "highSetpoint"},
        {"0.000", "5.1", "0", "100", "25", "75", 5, true, "Binary Maximum cannot be greater than 5 volts.",
         "binaryMax"},
        {"255", "0", "0", "100", "25", "75", 5, false, "Binary Maximum cannot be less than Binary Minimum.",
         "binaryMax"},
        {"0", "255", "100", "-100", "25", "75", 5, false,
         "Decimal Maximum cannot be less than Decimal Minimum.", "decimalMax"},
        {"0", "255", "0", "1000.0", "250", "750", 5, false,
         "The Decimal Maximum value cannot be greater than 999.9.", "decimalMax"},
        {"0", "255", "-1000", "100", "-500", "50", 5, false,
         "The Decimal Minimum value cannot be less than -999.9.", "decimalMin"},
        {"0", "255", "0", "100", "50", "55", 5, false,
         "The low alarm reset value will be larger than the high setpoint.  Reduce hysteresis or change "
         "setpoints.",
         "lowSetpoint"},
        {"0", "255", "0.0", "5.0", "4.0", "4.1", 1, false,
         "The high alarm reset value will be less than the low setpoint.  Reduce hysteresis or change "
         "setpoints.",
         "highSetpoint"},
        // Several faults at once: the first check's message.
        {"x", "255", "0", "0", "25", "1000", 5, false, "The Binary Minimum is not a valid number.",
         "binaryMin"},
        {"0", "0", "0", "0", "25", "1000", 5, false, "The Binary Minimum and Binary Maximum cannot be equal.",
         "binaryMin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        AnalogDialogCore a(e.context(), s.db);
        a.load();
        // List position and percentage are two fields of the buffer and have to be set as a pair.
        // The copy is taken after that, so the later comparison sees only what the calibration
        // itself changed.
        a.buffer.hysteresisIndex = c.hysteresis;
        a.buffer.hysteresis = kHysteresisPercent[c.hysteresis];
        const AnalogBuffer before = a.buffer;
        CalibCore core(a.buffer, c.volts);
        CalibForm f = core.load();
        f.binaryMin = c.bmin;
        f.binaryMax = c.bmax;
        f.decimalMin = c.dmin;
        f.decimalMax = c.dmax;
        f.lowSetpoint = c.low;
        f.highSetpoint = c.high;
        p.expect(error(c.message));
        const CloseResult r = core.close(f, CloseKind::Ok, s, p);
        EXPECT_FALSE(r.close);
        EXPECT_EQ(r.focus, c.field);
        // The refused field gets the focus with its text selected, ready to be typed over.
        EXPECT_TRUE(r.selectText);
        EXPECT_EQ(a.buffer, before) << "nothing reaches the caller";
        EXPECT_FALSE(s.DatabaseChanged);
    }
}

// Setpoints 45 and 55 are 114 and 140 counts. Entry 6 adds 32 counts, which gives 146 and passes
// the high setpoint; entry 3 adds 13, which gives 127 and fits. After the refusal the list still
// shows the new choice although the reset labels belong to the old one.
TEST_F(AnalogFixture, TheHysteresisListRefusesResetsPastTheOtherSetpoint) {
    AnalogDialogCore a(e.context(), s.db);
    a.load();
    CalibCore c(a.buffer, false);
    CalibForm f = c.load();
    f.lowSetpoint = "45.0";
    f.highSetpoint = "55.0";
    p.expect(
        error("The low alarm reset value will be larger than the high setpoint.  Reduce hysteresis or change "
              "setpoints."));
    c.chooseHysteresis(f, 6, p);  // 12 % of 100.0 is more than 10.0
    EXPECT_EQ(f.lowReset, "+034.5") << "the labels keep the old resets";
    EXPECT_EQ(f.hysteresis, 6);
    c.chooseHysteresis(f, 3, p);  // 5 %: 255 / 20 = 12.75, 13 counts
    EXPECT_EQ(c.buffer().lowResetCounts - c.buffer().lowAlarmCounts, 13);
    EXPECT_EQ(c.buffer().lowAlarmCounts, 114);
}

// The calibration works on its own copy, so leaving it needs no undoing: the caller's buffer is
// unchanged whatever was typed. Opening in volts must not count as a change, even though the texts
// differ from the counts in the buffer.
TEST_F(AnalogFixture, CancellingACalibrationAsksOnlyAfterChanges) {
    AnalogDialogCore a(e.context(), s.db);
    a.load();
    const AnalogBuffer before = a.buffer;
    {
        CalibCore c(a.buffer, true);  // volts shown, nothing typed: the same values
        CalibForm f = c.load();
        EXPECT_TRUE(c.close(f, CloseKind::CloseBox, s, p).close);
    }
    CalibCore c(a.buffer, false);
    CalibForm f = c.load();
    f.decimalMax = "200.0";
    // No keeps the dialog open with the typed value still in place, which is why the next attempt
    // has to ask again. Cancel and the close box behave alike.
    p.expect(ExpectedPrompt::discard("Calibration", Answer::No));
    EXPECT_FALSE(c.close(f, CloseKind::Cancel, s, p).close);
    p.expect(ExpectedPrompt::discard("Calibration", Answer::Yes));
    EXPECT_TRUE(c.close(f, CloseKind::CloseBox, s, p).close);
    EXPECT_EQ(a.buffer, before);
    EXPECT_FALSE(s.DatabaseChanged);
}

// E is not a DTMF digit. The bad tag is left in the form, so every way of closing meets it, and
// the refusal comes in place of the discard question. The record stays byte for byte as it was.
TEST_F(AnalogFixture, TheAnalogDialogChecksTheTagWhicheverButtonCloses) {
    AnalogDialogCore a(e.context(), s.db);
    AnalogForm f = a.load();
    f.tag = "12E";
    for (CloseKind k : {CloseKind::Ok, CloseKind::Cancel, CloseKind::CloseBox}) {
        p.expect(error("Invalid digit found in the DTMF code, use 0-9, *, #, A, B, C and D only."));
        const CloseResult r = a.close(f, k, s, p);
        EXPECT_FALSE(r.close);
        EXPECT_EQ(r.focus, "tag");
        EXPECT_TRUE(r.selectText);
    }
    EXPECT_EQ(std::memcmp(&e.edit, &e.backup, sizeof e.edit), 0);
}

// The three blocks share one record and depend on their order: the second ends by restoring the
// backup, which gives the third a clean start. Each builds a new dialog on that record.
TEST_F(AnalogFixture, TheAnalogDialogStoresOnOkAndAsksOnCancel) {
    {  // Nothing changed: OK closes without a change.
        AnalogDialogCore a(e.context(), s.db);
        AnalogForm f = a.load();
        EXPECT_TRUE(a.close(f, CloseKind::Ok, s, p).close);
        EXPECT_FALSE(s.DatabaseChanged);
        EXPECT_EQ(std::memcmp(&e.edit, &e.backup, sizeof e.edit), 0);
    }
    {  // Units changed only: Cancel asks; Yes puts the backup back.
        AnalogDialogCore a(e.context(), s.db);
        AnalogForm f = a.load();
        // The codes are given as prefix, unit name and suffix.
        a.setUnits({5, 4, 2});
        p.expect(ExpectedPrompt::discard("Analog", Answer::No));
        EXPECT_FALSE(a.close(f, CloseKind::Cancel, s, p).close);
        p.expect(ExpectedPrompt::discard("Analog", Answer::Yes));
        EXPECT_TRUE(a.close(f, CloseKind::CloseBox, s, p).close);
        EXPECT_EQ(std::memcmp(&e.edit, &e.backup, sizeof e.edit), 0);
    }
    {  // OK writes every field.
        AnalogDialogCore a(e.context(), s.db);
        AnalogForm f = a.load();
        f.name = "Tank";
        f.tag = "12*#";
        f.group = 5;
        f.enabled = false;
        f.alarmState = 1;
        a.setUnits({5, 4, 2});
        EXPECT_TRUE(a.close(f, CloseKind::Ok, s, p).close);
        const PointRecord& r = e.edit;
        // Names fill 16 bytes padded with blanks, so the length is given instead of relying on a
        // terminating zero. Group 5 becomes bit 5, 0x20, and the enabled box is stored the other
        // way round, as disabled.
        EXPECT_EQ(std::string(r.name, 16), "Tank            ");
        EXPECT_EQ(CodeText(r.code), "12*#");
        EXPECT_EQ(r.groupMask, 0x20);
        EXPECT_EQ(r.disabled, 1);
        EXPECT_EQ(r.latched, 1);
        EXPECT_EQ(r.unitPrefix, 5);
        EXPECT_EQ(r.unitName, 4);
        EXPECT_EQ(r.unitSuffix, 2);
        EXPECT_EQ(int(r.lowAlarmCounts), 63) << "the analog fields as they were";
        EXPECT_TRUE(s.DatabaseChanged);
    }
}

// choosePort() returns true only when the change goes through. A reserved input is refused with a
// warning alone, and answering No leaves the form's port at 4. After Yes the record is already a
// blank digital point on the new port, so the typed name is lost and closing with Cancel does not
// bring the old settings back.
TEST_F(AnalogFixture, APortChangeEndsTheDialogWithThePortChangeForm) {
    AnalogDialogCore a(e.context(), s.db);
    AnalogForm f = a.load();
    f.name = "Typed";
    p.expect({"Warning", "This input is being used for a special function and cannot be used as a point.",
              Buttons::Ok, Icon::Exclamation});
    EXPECT_FALSE(a.choosePort(f, 0, p)) << "input 1 resets a totalizer";
    EXPECT_EQ(f.port, 4);
    p.expect({"Warning", "Changing the port will delete existing settings - Continue?",
              Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::No});
    EXPECT_FALSE(a.choosePort(f, 5, p));
    EXPECT_EQ(f.port, 4);
    p.expect({"Warning", "Changing the port will delete existing settings - Continue?",
              Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::Yes});
    EXPECT_TRUE(a.choosePort(f, 5, p));
    EXPECT_TRUE(a.close(f, CloseKind::Cancel, s, p).close) << "no tag check, no question";
    EXPECT_TRUE(e.changedType);
    EXPECT_EQ(e.edit.pointType, kPointDigital);
    EXPECT_EQ(e.edit.port, 5);
    EXPECT_EQ(e.edit.disabled, 0);
    EXPECT_EQ(e.edit.groupMask, 0);
    EXPECT_EQ(std::string(e.edit.name, 16), std::string(16, ' '));
}

// The dialog writes straight into the caller's three codes. A position in the unit list is not the
// code: PSI stands at position 15 but has code 4.
TEST(UnitDialog, ListsCodesAndPreview) {
    std::array<uint8_t, 3> codes{0, 4, 0};
    UnitDialogCore u(codes);
    UnitForm f = u.load();
    EXPECT_EQ(f.unit, 15);
    EXPECT_EQ(std::string(kUnitNameTexts[f.unit]), "PSI");
    EXPECT_EQ(f.preview, "UNITS: PSI ");

    // For prefix and suffix the list position and the code are the same here; only the unit name
    // needs translating.
    f.prefix = 5;  // "KILO"
    f.suffix = 2;  // "PER HOUR"
    u.changed(f);
    EXPECT_EQ(f.preview, "UNITS: KILO PSI PER HOUR ");
    EXPECT_EQ(codes, (std::array<uint8_t, 3>{5, 4, 2}));

    // Position 0 means none in all three lists, and the preview leaves such parts out instead of
    // printing NONE.
    f.prefix = f.unit = f.suffix = 0;
    u.changed(f);
    EXPECT_EQ(f.preview, "UNITS: ");
    EXPECT_EQ(codes, (std::array<uint8_t, 3>{0, 0, 0}));

    f.suffix = 4;
    u.changed(f);
    // The parts are joined with the blanks they carry themselves: "PER HOUR " ends in one and "PER
    // SECOND" does not. The comparison is exact, so tidying the blanks would break it.
    EXPECT_EQ(f.preview, "UNITS: PER SECOND");

    // Every code 0 to 20 at exactly one position, each list entry at its code's name.
    const char* byCode[kUnitNames] = {
        "NONE",  "CUBIC METERS", "CUBIC YARDS", "CUBIC FEET", "PSI",     "POUNDS",  "METERS",
        "RPM",   "GALLONS",      "BARRELS",     "LITRES",     "INCHES",  "FEET",    "kPa",
        "VOLTS", "AMPS",         "WATTS",       "GRAMS",      "DEGREES", "PERCENT", "PARTS PER MILLION"};
    // Going from code to position and back must return the same code, so no two codes can share a
    // position. The names catch a list entry moved without its code.
    for (int code = 0; code < kUnitNames; ++code) {
        const int pos = UnitPositionOfCode(uint8_t(code));
        EXPECT_EQ(kUnitCodeOfPosition[pos], code);
        EXPECT_STREQ(kUnitNameTexts[pos], byCode[code]) << code;
    }
    // Codes outside the lists must not be used as an index. All three are unknown here, so the
    // preview is left with its heading only.
    std::array<uint8_t, 3> odd{9, 99, 7};
    EXPECT_EQ(UnitDialogCore(odd).load().unit, 0) << "an unknown code shows NONE";
    EXPECT_EQ(UnitPreview(odd), "UNITS: ");
}
