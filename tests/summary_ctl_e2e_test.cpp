// mt6ctl warnings and summary on the full fixture files: the same lines and pages the window
// shows, form feeds between pages, usage errors, and the PDF that Print would print.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/data_file.h"
#include "database/encodings.h"
#include "fixtures/summary/full_fixture.h"
#include "summary/summary_pager.h"
#include "summary/warnings.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using namespace mt6;

namespace {

// Runs mt6ctl as a child process and compares its output, error text and exit code with what the
// library gives in this process for the same database. The fixture files are first held against
// the code that builds them, so both sides start from known data. Expected pages come from the
// same pager calls throughout, and PDFs are checked by their bytes or by text extracted from them.
// The exit codes expected are 0 for success, 1 for a file or output that fails, and 2 for wrong
// usage.
const std::string kDir = std::string(MT6_SOURCE_DIR) + "/tests/fixtures/summary/";

test::RunResult ctl(std::vector<std::string> args) {
    args.insert(args.begin(), MT6CTL_PATH);
    return test::Run(args);
}

// A failed load is recorded but does not stop the caller, because a fatal gtest assertion cannot
// be used in a function that returns a value.
Database load(const std::string& name) {
    Database db{};
    std::string message;
    EXPECT_TRUE(LoadImage(kDir + name, db, Settings{}, message)) << message;
    return db;
}

std::string pagesText(Database db, SummaryCategory c) {
    // A nonzero mode in the file selects the Basic pages, so the expected text follows the file as
    // the tool must.
    SummaryPager pager(db.gen.mode != 0);
    pager.choose(c, db);
    std::string out;
    const auto pages = PrintedPages(pager, db);
    // The form feed goes before each page but the first, so n pages hold n - 1 of them.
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
        // The size must match before memcmp reads dbasesize bytes from the vector. A file that did
        // not open gives zero bytes and stops here too.
        ASSERT_EQ(bytes.size(), dbasesize) << file;
        EXPECT_EQ(std::memcmp(bytes.data(), db.bytes(), dbasesize), 0)
            << file << " differs from full_fixture.h";
    }
}

TEST(CtlWarnings, OneLineEachAsThePageShowsThem) {
    for (const char* file : {"full_advanced.dat", "full_basic.dat"}) {
        std::string expected;
        // Each warning ends in a newline, the last one included.
        for (const auto& l : WarningsList(load(file))) expected += l + "\n";
        const auto r = ctl({"warnings", kDir + file});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, expected) << file;
    }
    // No file named is a usage error, while a named file that does not exist is a failure.
    EXPECT_EQ(ctl({"warnings"}).code, 2);
    EXPECT_EQ(ctl({"warnings", kDir + "missing.dat"}).code, 1);
}

TEST(CtlSummary, PagesInTheFilesModeWithFormFeeds) {
    const auto adv = ctl({"summary", kDir + "full_advanced.dat"});
    EXPECT_EQ(adv.code, 0);
    EXPECT_EQ(adv.out, pagesText(load("full_advanced.dat"), SummaryCategory::All));
    // Seven separators mean eight pages, the number of sheets the PDF test counts.
    EXPECT_EQ(std::count(adv.out.begin(), adv.out.end(), '\f'), 7);
    EXPECT_NE(adv.out.find("\n Hardware Summary\n"), std::string::npos);
    const auto basic = ctl({"summary", kDir + "full_basic.dat"});
    EXPECT_EQ(basic.out, pagesText(load("full_basic.dat"), SummaryCategory::All));
    EXPECT_NE(basic.out.find(" Alarm Summary\n"), std::string::npos);
    // The option stands before the file here and after it below; both orders must work.
    const auto groups = ctl({"summary", "--category", "groups", kDir + "full_advanced.dat"});
    EXPECT_EQ(groups.out, pagesText(load("full_advanced.dat"), SummaryCategory::Groups));
    EXPECT_EQ(std::count(groups.out.begin(), groups.out.end(), '\f'), 1);
    EXPECT_EQ(ctl({"summary", kDir + "full_basic.dat", "--category", "basic-general"}).code, 0);
    EXPECT_EQ(ctl({"summary", kDir + "full_basic.dat", "--category", "nothing"}).code, 2);
    // A --pdf with no path after it is refused as usage.
    EXPECT_EQ(ctl({"summary", kDir + "full_basic.dat", "--pdf"}).code, 2);
}

TEST(CtlSummary, PrintsToAPdfOnePagePerSheet) {
    test::TempDir dir("mt6-summary-pdf");
    const auto out = dir / "summary.pdf";
    const auto r = ctl({"summary", kDir + "full_advanced.dat", "--pdf", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(out, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string pdf = ss.str();
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    std::size_t pages = 0;
    // "/Type /Page" also matches the start of "/Type /Pages", the page tree's node, so a hit
    // counts only if its 12 characters are not the longer name.
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    EXPECT_EQ(pages, 8u);
}

namespace {

// The full fixture with control characters in stored text: a form feed and a line feed in the
// site name, and a TAP value whose 0x8C becomes a form feed when its top bit is cleared.
Database withControlCharacters() {
    Database db = fixture::Advanced();
    SetName(db.gen.siteName, "NORTH\fPUMP\nST");
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the 2
    // would join \x8C. Clearing the top bit gives 0x8C - 0x80 = 0x0C, the form feed.
    fixture::setDir(db, 5,
                    "H1\x8C"
                    "2&");
    return db;
}

// Counts the pages in this process, with the pager in Advanced mode to match the fixture.
std::size_t pageCount(Database db) {
    SummaryPager pager(false);
    pager.choose(SummaryCategory::All, db);
    return PrintedPages(pager, db).size();
}

// A file that cannot be opened gives an empty string, so the caller's content checks fail instead.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// A raw form feed from the data would look like a page break and upset the count. Control
// characters must print as a caret and the character 0x40 higher: 0x0C becomes ^L and 0x0A becomes
// ^J.
TEST(CtlSummary, ControlCharactersShowInTheTextAndThePdfWithoutBreakingPages) {
    test::TempDir dir("mt6-summary-ctl");
    const Database db = withControlCharacters();
    const auto file = dir / "controls.dat";
    // The temporary stream closes at the end of this statement, so the whole image is on disk
    // before mt6ctl reads it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(db.bytes()), dbasesize);
    const std::size_t pages = pageCount(db);

    const auto text = ctl({"summary", file.string()});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(std::size_t(std::count(text.out.begin(), text.out.end(), '\f')), pages - 1);
    EXPECT_NE(text.out.find("Name: NORTH^LPUMP^JST\n"), std::string::npos);
    EXPECT_NE(text.out.find(" [TAP]1^L2\n"), std::string::npos);

    const auto pdf = dir / "controls.pdf";
    const auto printed = ctl({"summary", file.string(), "--pdf", pdf.string()});
    ASSERT_EQ(printed.code, 0) << printed.err;
    const auto txt = dir / "controls.txt";
    const auto extracted = test::Run({"/usr/bin/pdftotext", "-layout", pdf.string(), txt.string()});
    // The skip comes after the checks on the text output, which hold with or without pdftotext.
    if (extracted.code != 0) GTEST_SKIP() << "pdftotext is not there to read the PDF back";
    const std::string back = readAll(txt);
    EXPECT_EQ(std::size_t(std::count(back.begin(), back.end(), '\f')), pages);  // one after each sheet
    EXPECT_NE(back.find("NORTH^LPUMP^JST"), std::string::npos);
    EXPECT_NE(back.find("[TAP]1^L2"), std::string::npos);
}

TEST(CtlSummary, StandardErrorCarriesOnlyMt6ctlsOwnMessages) {
    test::TempDir dir("mt6-summary-quiet");
    const auto pdf = dir / "out.pdf";
    // Without XDG_RUNTIME_DIR Qt would complain about it on stderr.
    const auto r = test::Run({"/usr/bin/env", "-u", "XDG_RUNTIME_DIR", MT6CTL_PATH, "summary",
                              kDir + "full_advanced.dat", "--pdf", pdf.string()},
                             dir.path);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
}

TEST(CtlSummary, OutputThatCannotBeWrittenIsAFailure) {
    for (const char* verb : {"summary", "warnings"}) {
        // The shell takes MT6CTL_PATH as $0 and the rest as $@. exec replaces the shell, so the
        // exit code is mt6ctl's own. Writes to /dev/full fail with "no space", which buffered
        // output may show only when it is flushed.
        const auto r = test::Run({"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full", MT6CTL_PATH, verb,
                                  kDir + "full_advanced.dat"});
        EXPECT_EQ(r.code, 1) << verb;
        EXPECT_EQ(r.err, "mt6ctl: cannot write the output: No space left on device\n") << verb;
    }
}

TEST(CtlSummary, NoDisplayIsNeededWhateverTheEnvironmentNames) {
    test::TempDir dir("mt6-summary-nodisplay");
    const auto pdf = dir / "out.pdf";
    const std::string file = kDir + "full_advanced.dat";
    // A platform that needs a display, and none: Qt would abort (exit 134) on it.
    for (const char* platform : {"xcb", "wayland", "xcb;wayland"}) {
        const std::vector<std::string> env = {"/usr/bin/env",    "-u",
                                              "DISPLAY",         "-u",
                                              "WAYLAND_DISPLAY", std::string("QT_QPA_PLATFORM=") + platform,
                                              MT6CTL_PATH};
        auto run = [&](std::vector<std::string> args) {
            // The env command and its settings go in front, so env clears both display variables,
            // sets the platform and then starts mt6ctl.
            args.insert(args.begin(), env.begin(), env.end());
            return test::Run(args, dir.path);
        };
        // Removes the PDF of the previous platform, so the checks below cannot pass on an old
        // file. Nothing to remove in the first round is no error.
        std::filesystem::remove(pdf);
        const auto printed = run({"summary", file, "--pdf", pdf.string()});
        EXPECT_EQ(printed.code, 0) << platform << ": " << printed.err;
        EXPECT_EQ(printed.err, "") << platform;
        const std::string bytes = readAll(pdf);
        EXPECT_EQ(bytes.rfind("%PDF", 0), 0u) << platform;
        // The end marker shows that the PDF was written through to its end.
        EXPECT_NE(bytes.find("%%EOF"), std::string::npos) << platform;
        // Verbs that do not draw start no GUI at all.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"summary", file}, {"warnings", file}, {"show", file}}) {
            const auto r = run(args);
            EXPECT_EQ(r.code, 0) << platform << " " << args[0] << ": " << r.err;
            EXPECT_FALSE(r.out.empty()) << platform << " " << args[0];
        }
    }
}

TEST(CtlSummary, APdfThatCannotBeWrittenIsAFailureAndTheOldFileStays) {
    test::TempDir dir("mt6-summary-ro");
    const auto pdf = dir / "old.pdf";
    std::ofstream(pdf) << "old";
    // Leaves only read permission, so opening for writing is refused. Root is not bound by these
    // bits, so the test needs an ordinary user.
    std::filesystem::permissions(pdf, std::filesystem::perms::owner_read);
    const auto r = ctl({"summary", kDir + "full_advanced.dat", "--pdf", pdf.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "mt6ctl: " + pdf.string() + ": CANNOT OPEN FILE (Permission denied)\n");
    // The old content shows the file was not truncated before the failure was reported.
    EXPECT_EQ(readAll(pdf), "old");
}
