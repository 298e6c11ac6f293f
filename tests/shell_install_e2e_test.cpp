// The installed programs: cmake --install into a scratch prefix, then run from there.

#include <gtest/gtest.h>
#include <cctype>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "version.h"

using namespace mt6;
namespace fs = std::filesystem;

namespace {

// One prefix for the whole suite: installing takes a moment.
class InstallTest : public ::testing::Test {
protected:
    // Googletest calls this once, before the first test of the suite. The outcome of the install
    // is stored and not checked here, so that SetUp can report it for each test.
    static void SetUpTestSuite() {
        prefix_ = new test::TempDir("mt6-install");
        install_ = new test::RunResult(
            test::Run({MT6_CMAKE_COMMAND, "--install", MT6_BINARY_DIR, "--prefix", prefix_->str()}));
    }
    // The tests share this one prefix until here, so a test must not change files below it; those
    // that write do so in a TempDir of their own.
    static void TearDownTestSuite() {
        delete install_;
        delete prefix_;
    }
    // A fatal failure in SetUp keeps the test body from running, so a broken install shows up with
    // cmake's own output and not as a row of missing files.
    void SetUp() override { ASSERT_EQ(install_->code, 0) << install_->out << install_->err; }

    // Valid only while the suite runs: prefix_ is null before SetUpTestSuite and dangles after
    // TearDownTestSuite.
    static fs::path bin(const std::string& program) { return prefix_->path / "bin" / program; }

    // The program with the environment changed by `env` (-u NAME removes, then NAME=VALUE sets).
    static test::RunResult run(const std::vector<std::string>& env, const std::vector<std::string>& argv,
                               const fs::path& cwd = {}) {
        // For example, run({"-u", "DISPLAY"}, {"/p/bin/mt6", "--help"}) executes /usr/bin/env -u
        // DISPLAY /p/bin/mt6 --help. With an empty env list the program simply inherits the
        // environment of the test.
        std::vector<std::string> all{"/usr/bin/env"};
        all.insert(all.end(), env.begin(), env.end());
        all.insert(all.end(), argv.begin(), argv.end());
        return test::Run(all, cwd);
    }
    // mt6 up to its first painted window, offscreen.
    static test::RunResult startMt6(const fs::path& exe, const std::vector<std::string>& args,
                                    const fs::path& cwd, std::vector<std::string> env = {}) {
        // These go behind the caller's entries because env stops reading options at the first
        // NAME=VALUE; a -u after them would be taken for the program to run.
        env.insert(env.end(), {"QT_QPA_PLATFORM=offscreen", "MT6_QUIT_AFTER_FIRST_PAINT=1"});
        std::vector<std::string> argv{exe.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return run(env, argv, cwd);
    }

    static test::TempDir* prefix_;
    static test::RunResult* install_;
};
test::TempDir* InstallTest::prefix_ = nullptr;
test::RunResult* InstallTest::install_ = nullptr;

// The path travels as $0 of the script, so the shell does not parse blanks or quotes in it. If
// gzip writes nothing the result is an empty string, which the caller catches as an empty page.
std::string gunzip(const fs::path& file) {
    return test::Run({"/bin/sh", "-c", "exec gzip -dc \"$0\"", file.string()}).out;
}

// A final newline adds no empty line, but blank lines inside the text are kept: "a\n\nb\n" gives
// "a", "" and "b". An empty text gives an empty vector.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// A line of a manual page as it reads: roff escapes undone.
std::string unroff(std::string line) {
    // In roff \& prints nothing; at the start of a line it keeps a leading dot or apostrophe from
    // being read as a request.
    if (line.rfind("\\&", 0) == 0) line.erase(0, 2);
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        // Two escapes are undone, \- and \e; others stay as they stand. The length check lets a
        // lone backslash at the end of the line through unchanged.
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '-' || line[i + 1] == 'e')) {
            out += line[i + 1] == '-' ? '-' : '\\';
            // Steps over the escape's second character, so "\-\-port" becomes "--port".
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

TEST_F(InstallTest, PutsTheProgramsMenuEntryIconAndManualPagesInPlace) {
    const fs::path p = prefix_->path;
    for (const char* file : {"bin/mt6", "bin/mt6ctl", "bin/mt6sim", "share/applications/mt6.desktop",
                             "share/icons/hicolor/scalable/apps/mt6.svg", "share/doc/mt6/copyright",
                             "share/doc/mt6/examples/60-mt6-serial.rules"})
        EXPECT_TRUE(fs::is_regular_file(p / file)) << file;
    std::ifstream desktop(p / "share/applications/mt6.desktop");
    std::stringstream entry;
    entry << desktop.rdbuf();
    // The newlines on both sides tie the match to a whole line, so a TryExec key or a longer
    // command would not pass.
    EXPECT_NE(entry.str().find("\nExec=mt6 --desktop\n"), std::string::npos);
    EXPECT_NE(entry.str().find("\nIcon=mt6\n"), std::string::npos);
}

// --help and help print the same text on stdout; --version the version; neither needs a display.
TEST_F(InstallTest, EveryProgramAnswersHelpAndVersionWithoutADisplay) {
    // QT_QPA_PLATFORM is removed as well, so that an offscreen setting inherited from the test run
    // cannot hide a program that opens its display before it looks at its arguments.
    const std::vector<std::string> headless{"-u", "DISPLAY",        "-u", "WAYLAND_DISPLAY",
                                            "-u", "QT_QPA_PLATFORM"};
    for (const std::string program : {"mt6", "mt6ctl", "mt6sim"}) {
        const auto help = run(headless, {bin(program).string(), "--help"});
        EXPECT_EQ(help.code, 0) << program << help.err;
        EXPECT_EQ(help.err, "") << program;
        // rfind with position 0 tests for a prefix: it can match only at the very start of the
        // output.
        EXPECT_EQ(help.out.rfind("usage: " + program + " ", 0), 0u) << program << help.out;
        if (program != "mt6") {
            const auto verb = run(headless, {bin(program).string(), "help"});
            EXPECT_EQ(verb.code, 0) << program;
            EXPECT_EQ(verb.out, help.out) << program;
        }
        const auto version = run(headless, {bin(program).string(), "--version"});
        EXPECT_EQ(version.code, 0) << program << version.err;
        // The pieces around MT6_PRODUCT_VERSION are joined at compile time, so the macro must be a
        // string literal. The comparison is exact: one line and nothing else.
        EXPECT_EQ(version.out, program + " " MT6_PRODUCT_VERSION "\n") << program;
        EXPECT_EQ(version.err, "") << program;
    }
}

// The manual pages are the help texts: every line of the help is a line of the page.
TEST_F(InstallTest, ManualPagesSayWhatTheHelpSays) {
    if (!MT6_MAN_PAGES) GTEST_SKIP() << "no manual pages in a cross build";
    for (const std::string program : {"mt6", "mt6ctl", "mt6sim"}) {
        const fs::path page = prefix_->path / "share/man/man1" / (program + ".1.gz");
        ASSERT_TRUE(fs::is_regular_file(page)) << page;
        std::vector<std::string> man;
        for (const auto& l : lines(gunzip(page))) man.push_back(unroff(l));
        ASSERT_FALSE(man.empty()) << program;
        const auto help = lines(run({}, {bin(program).string(), "--help"}).out);
        ASSERT_GT(help.size(), 3u) << program;
        // The usage line is the synopsis, the second line the summary after the name.
        EXPECT_NE(std::find(man.begin(), man.end(), help[0].substr(std::string("usage: ").size())), man.end())
            << program;
        std::string summary = help[1];
        if (!summary.empty() && summary.back() == '.') summary.pop_back();
        EXPECT_NE(std::find(man.begin(), man.end(), program + " - " + summary), man.end()) << program;
        for (size_t i = 2; i < help.size(); ++i) {
            // A section heading of the help ("exit status:") is the page's own (EXIT STATUS).
            std::string line = help[i];
            if (line == "exit status:" || line == "files:" || line == "environment:" || line == "examples:") {
                line.pop_back();
                for (char& c : line) c = char(std::toupper(static_cast<unsigned char>(c)));
                line = ".SH " + line;
            }
            EXPECT_NE(std::find(man.begin(), man.end(), line), man.end()) << program << ": " << help[i];
        }
        EXPECT_EQ(man[0].rfind(".TH ", 0), 0u) << program;
        EXPECT_NE(man[0].find(MT6_PRODUCT_VERSION), std::string::npos) << program;
    }
}

TEST_F(InstallTest, InstalledMt6ctlAndMt6simWork) {
    test::TempDir work;
    const auto made = test::Run({bin("mt6ctl").string(), "new", "x.dat"}, work.path);
    EXPECT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(fs::file_size(work / "x.dat"), 4704u);
    // The simulator keeps running while mt6ctl talks to it. Its first output line names the
    // device, so that line has to be read before read-db can be given a port.
    test::Background sim({bin("mt6sim").string(), "unit", "--idle-exit", "20"}, work.path);
    const std::string device = sim.readLine();
    ASSERT_EQ(device.rfind("/dev/", 0), 0u) << device;
    const auto read = test::Run({bin("mt6ctl").string(), "read-db", "unit.dat", "--port", device}, work.path);
    EXPECT_EQ(read.code, 0) << read.err;
    EXPECT_EQ(fs::file_size(work / "unit.dat"), 4704u);
}

// --demo starts the mt6sim installed beside mt6; a lone mt6 says it found none.
TEST_F(InstallTest, DemoFindsTheInstalledSimulator) {
    test::TempDir work;
    const auto installed = startMt6(bin("mt6"), {"--demo"}, work.path);
    EXPECT_EQ(installed.code, 0) << installed.err;
    // The complaint about a missing simulator contains "--demo", so its absence means that mt6sim
    // was found.
    EXPECT_EQ(installed.err.find("--demo"), std::string::npos) << installed.err;
    EXPECT_TRUE(fs::exists(work / "Mt6.dat"));

    // Only mt6 is copied here, so there is no mt6sim beside it.
    test::TempDir lone;
    fs::copy_file(bin("mt6"), lone / "mt6");
    fs::permissions(lone / "mt6", fs::perms::owner_exec, fs::perm_options::add);
    // The working folder is still the earlier one; the path in the expected message shows that the
    // search goes by the folder of the program. A missing simulator is not fatal: the exit code
    // stays 0.
    const auto alone = startMt6(lone / "mt6", {"--demo"}, work.path);
    EXPECT_EQ(alone.code, 0) << alone.err;
    EXPECT_NE(
        alone.err.find("mt6: --demo: The unit simulator " + (lone / "mt6sim").string() + " was not found"),
        std::string::npos)
        << alone.err;
}

// A start from the desktop menu (in the home folder) works in Mt6 of the documents folder; a
// start from a terminal works in the current folder.
TEST_F(InstallTest, DesktopStartWorksInTheDocumentsFolder) {
    struct Case {
        const char* userDirs;  // ~/.config/user-dirs.dirs, or none
        const char* folder;    // where the files must appear, below home
    } cases[] = {
        {nullptr, "Documents/Mt6"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "Dokumente/Mt6"},
    };
    for (const auto& c : cases) {
        test::TempDir home;
        if (c.userDirs) {
            fs::create_directories(home / ".config");
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before mt6 starts. $HOME is written literally and left for mt6 to expand.
            std::ofstream(home / ".config/user-dirs.dirs") << c.userDirs;
        }
        // env takes its removals before its settings.
        const std::vector<std::string> env{"-u", "XDG_CONFIG_HOME", "-u", "XDG_DOCUMENTS_DIR",
                                           "HOME=" + home.str()};
        const auto r = startMt6(bin("mt6"), {"--desktop"}, home.path, env);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(fs::is_regular_file(home.path / c.folder / "Mt6.dat")) << c.folder;
        EXPECT_TRUE(fs::is_regular_file(home.path / c.folder / "Mt6.cfg")) << c.folder;
        // Has to be checked before the terminal start below, which creates exactly this file in
        // the same home folder.
        EXPECT_FALSE(fs::exists(home / "Mt6.dat")) << c.folder;

        const auto terminal = startMt6(bin("mt6"), {}, home.path, env);
        EXPECT_EQ(terminal.code, 0) << terminal.err;
        EXPECT_TRUE(fs::is_regular_file(home / "Mt6.dat")) << c.folder;
    }
}

}  // namespace
