// mt6ctl warnings and summary on the full fixture files: the same lines and pages the window
// shows, form feeds between pages, usage errors, and the PDF that Print would print.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/data_file.h"
#include "fixtures/summary/full_fixture.h"
#include "summary/summary_pager.h"
#include "summary/warnings.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using namespace mt6;

namespace {

const std::string kDir = std::string(MT6_SOURCE_DIR) + "/tests/fixtures/summary/";

test::RunResult ctl(std::vector<std::string> args) {
    args.insert(args.begin(), MT6CTL_PATH);
    return test::Run(args);
}

Database load(const std::string& name) {
    Database db{};
    std::string message;
    EXPECT_TRUE(LoadImage(kDir + name, db, Settings{}, message)) << message;
    return db;
}

std::string pagesText(Database db, SummaryCategory c) {
    SummaryPager pager(db.gen.mode != 0);
    pager.choose(c, db);
    std::string out;
    const auto pages = PrintedPages(pager, db);
    for (std::size_t i = 0; i < pages.size(); ++i)
        out += (i ? "\f" : "") + PageAsText(pages[i], pager.metrics());
    return out;
}

}  // namespace

TEST(FixtureFiles, MatchTheFixtureCode) {
    for (auto [file, db] :
         {std::pair{"full_advanced.dat", fixture::Advanced()}, {"full_basic.dat", fixture::Basic()}}) {
        std::ifstream in(kDir + file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_EQ(bytes.size(), dbasesize) << file;
        EXPECT_EQ(std::memcmp(bytes.data(), db.bytes(), dbasesize), 0)
            << file << " differs from full_fixture.h";
    }
}

TEST(CtlWarnings, OneLineEachAsThePageShowsThem) {
    for (const char* file : {"full_advanced.dat", "full_basic.dat"}) {
        std::string expected;
        for (const auto& l : WarningsList(load(file))) expected += l + "\n";
        const auto r = ctl({"warnings", kDir + file});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, expected) << file;
    }
    EXPECT_EQ(ctl({"warnings"}).code, 2);
    EXPECT_EQ(ctl({"warnings", kDir + "missing.dat"}).code, 1);
}

TEST(CtlSummary, PagesInTheFilesModeWithFormFeeds) {
    const auto adv = ctl({"summary", kDir + "full_advanced.dat"});
    EXPECT_EQ(adv.code, 0);
    EXPECT_EQ(adv.out, pagesText(load("full_advanced.dat"), SummaryCategory::All));
    EXPECT_EQ(std::count(adv.out.begin(), adv.out.end(), '\f'), 7);
    EXPECT_NE(adv.out.find("\n Hardware Summary\n"), std::string::npos);
    const auto basic = ctl({"summary", kDir + "full_basic.dat"});
    EXPECT_EQ(basic.out, pagesText(load("full_basic.dat"), SummaryCategory::All));
    EXPECT_NE(basic.out.find(" Alarm Summary\n"), std::string::npos);
    const auto groups = ctl({"summary", "--category", "groups", kDir + "full_advanced.dat"});
    EXPECT_EQ(groups.out, pagesText(load("full_advanced.dat"), SummaryCategory::Groups));
    EXPECT_EQ(std::count(groups.out.begin(), groups.out.end(), '\f'), 1);
    EXPECT_EQ(ctl({"summary", kDir + "full_basic.dat", "--category", "basic-general"}).code, 0);
    EXPECT_EQ(ctl({"summary", kDir + "full_basic.dat", "--category", "nothing"}).code, 2);
    EXPECT_EQ(ctl({"summary", kDir + "full_basic.dat", "--pdf"}).code, 2);
}

TEST(CtlSummary, PrintsToAPdfOnePagePerSheet) {
    test::TempDir dir("mt6-summary-pdf");
    const auto out = dir / "summary.pdf";
    const auto r = ctl({"summary", kDir + "full_advanced.dat", "--pdf", out.string()});
    if (r.code == 1 && r.err.find("needs the graphical application object") != std::string::npos)
        GTEST_SKIP() << "this mt6ctl starts without a QGuiApplication, so it cannot draw text";
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(out, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string pdf = ss.str();
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    std::size_t pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    EXPECT_EQ(pages, 8u);
}
