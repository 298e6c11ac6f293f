// mt6ctl as a Unix command: every verb's help, usage errors and exit statuses, "-" for
// standard input and output, signals and pipes, and what a transfer says on stderr.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "database/records.h"
#include "fixtures/voice/make_wav.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The trailing slash matters: fixture names are appended to this string with a plain +, not joined
// as paths.
const std::string kFixtures = std::string(MT6_SOURCE_DIR) + "/tests/fixtures/summary/";

// A file that cannot be opened reads as an empty string, not as an error. Ctl relies on this for a
// stream it did not send to a file. Binary mode keeps each byte as stored, so data files can be
// compared through it too.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A stream that was sent to a caller's descriptor leaves its string empty here, so a test that
// passes outFd or errFd has to look at the other end of that descriptor for the text.
struct Outcome {
    int code = -1;  // exit status, or 128 + signal
    std::string out, err;
};

// mt6ctl with standard input from `in` (or /dev/null) and standard output to `outFd` when
// given (else captured); `during` runs with the child's pid while it runs.
Outcome Ctl(const std::vector<std::string>& args, const fs::path& cwd, const std::string& in = "",
            int outFd = -1, const std::function<void(pid_t)>& during = {}, int errFd = -1) {
    // Both names are fixed, so two calls of Ctl in one folder must not overlap. They are removed
    // before Ctl returns, which keeps them out of a test's later listing of the folder.
    const fs::path outFile = cwd / ".ctl-out", errFile = cwd / ".ctl-err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The change of folder comes before the opens, so a relative `in` is looked up in cwd.
        // Failures in the child leave through _exit with 127: a plain return or exit would run the
        // test program's own code and handlers a second time, and flush its copied buffers.
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        const int i = ::open(in.empty() ? "/dev/null" : in.c_str(), O_RDONLY);
        const int o = outFd >= 0 ? outFd : ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = errFd >= 0 ? errFd : ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (i < 0 || o < 0 || e < 0) ::_exit(127);
        ::dup2(i, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        // execv wants an array of char* that ends in a null pointer. The pointers refer to the
        // strings in args, which the child holds in its own copy of memory until the exec replaces
        // it.
        std::vector<char*> argv{const_cast<char*>(MT6CTL_PATH)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // This comes before waitpid, so the pid still belongs to the child even if it has already
    // ended, and a signal sent by the callback cannot reach an unrelated process.
    if (during) during(pid);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome r;
    // The shell's convention: an exit with 2 gives 2, death by SIGINT (signal 2) gives 130. A
    // program that itself exits with 130 looks the same here.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (outFd < 0) r.out = ReadText(outFile);
    r.err = ReadText(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return r;
}

class CtlUnix : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT in SetUp keeps the test body from running when a.dat could not be made, so the
        // tests may take the file for granted. The two fixtures are copied so that no verb touches
        // the originals.
        ASSERT_EQ(Ctl({"new", "a.dat"}, dir.path).code, 0);
        fs::copy_file(kFixtures + "full_advanced.dat", dir / "full.dat");
        fs::copy_file(kFixtures + "full_basic.dat", dir / "basic.dat");
    }
    // tmp has to stay declared before dir: members are initialised in order of declaration, and
    // dir is a reference to tmp.
    mt6::test::TempDir tmp{"ctl_unix"};
    const mt6::test::TempDir& dir = tmp;
};

// Every verb, with arguments that make it run and an option it does not know.
struct VerbCase {
    std::string verb;
    std::vector<std::string> words;  // the verb's own words before --help ("msg list")
};

// The same table serves the list of verbs and the help and usage checks, so a new verb belongs
// here. msg stands both bare and with its subcommands, as its own help is checked too; cell stands
// only with its subcommands.
const std::vector<VerbCase>& Verbs() {
    static const std::vector<VerbCase> v = {
        {"new", {}},           {"repair", {}},       {"show", {}},         {"diff", {}},
        {"warnings", {}},      {"summary", {}},      {"lines", {}},        {"check-basic", {}},
        {"convert-basic", {}}, {"export", {}},       {"import", {}},       {"wav2vox", {}},
        {"msg", {}},           {"msg", {"list"}},    {"msg", {"extract"}}, {"msg", {"build"}},
        {"cell", {"read"}},    {"cell", {"write"}},  {"write-db", {}},     {"read-db", {}},
        {"write-vocab", {}},   {"write-voices", {}}, {"read-voices", {}},  {"ports", {}},
        {"detect", {}},
    };
    return v;
}

// The list of verbs gives each one line; a verb of several (msg, cell) names them in its help.
TEST_F(CtlUnix, TheVerbListHasALineAVerbAndAVerbOfSeveralNamesThem) {
    // The set folds the repeated msg and cell entries, so the table's 25 rows give 21 names.
    std::set<std::string> verbs;
    for (const auto& v : Verbs()) verbs.insert(v.verb);
    const auto help = Ctl({"help"}, dir.path);
    ASSERT_EQ(help.code, 0) << help.err;
    std::istringstream in(help.out);
    std::string line;
    // Skips what precedes the list. If the heading never comes, this uses up the whole text,
    // `listed` stays empty and the comparison below fails.
    while (std::getline(in, line) && line != "commands:") {
    }
    std::set<std::string> listed;
    while (std::getline(in, line) && !line.empty()) {
        // Takes the word after the two-space indent: in "  show FILE" the next blank is at 6, so 6
        // - 2 = 4 characters from position 2 give "show".
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        EXPECT_TRUE(line.rfind("  ", 0) == 0 && verbs.count(name)) << "not a verb's line: " << line;
        listed.insert(name);
    }
    EXPECT_EQ(listed, verbs);
    for (const auto& v : Verbs()) {
        if (v.words.empty()) continue;
        const auto own = Ctl({v.verb, "--help"}, dir.path);
        EXPECT_NE(own.out.find("\nsubcommands:\n"), std::string::npos) << own.out;
        // The line break, indent and closing blank tie the match to the start of a subcommand's
        // line, so the word in running text or as the start of a longer word does not count.
        EXPECT_NE(own.out.find("\n  " + v.words[0] + " "), std::string::npos)
            << v.words[0] << ": " << own.out;
    }
}

TEST_F(CtlUnix, EveryVerbHasHelpAndRefusesAnUnknownOptionTheSameWay) {
    for (const auto& v : Verbs()) {
        std::string name = v.verb;
        for (const auto& w : v.words) name += " " + w;
        for (const char* flag : {"--help", "-h"}) {
            std::vector<std::string> args{v.verb};
            args.insert(args.end(), v.words.begin(), v.words.end());
            args.push_back(flag);
            const auto h = Ctl(args, dir.path);
            EXPECT_EQ(h.code, 0) << name << " " << flag << ": " << h.err;
            // rfind with position 0 can match only at the very start, so this is a test for a
            // prefix; what follows the verb's name in the usage line is left open.
            EXPECT_EQ(h.out.rfind("usage: mt6ctl " + name, 0), 0u) << name << ": " << h.out;
            EXPECT_EQ(h.err, "") << name;
        }
        std::vector<std::string> args{v.verb};
        args.insert(args.end(), v.words.begin(), v.words.end());
        args.push_back("--no-such-option");
        const auto u = Ctl(args, dir.path);
        EXPECT_EQ(u.code, 2) << name;
        EXPECT_EQ(u.out, "") << name;
        EXPECT_EQ(u.err.rfind("mt6ctl: ", 0), 0u) << name << ": " << u.err;
        EXPECT_NE(u.err.find("--no-such-option"), std::string::npos) << name << ": " << u.err;
        // Only the opening quote and the verb are matched, so the hint may name the verb alone or
        // go on with its subcommand.
        EXPECT_NE(u.err.find("'mt6ctl " + v.verb), std::string::npos) << name << ": " << u.err;
    }
    // No file named "--help" was written, by msg build or any other verb.
    EXPECT_FALSE(fs::exists(dir / "--help"));
    // Too few and too many files are both usage errors, status 2, unlike a file that is named but
    // cannot be opened, for which show gives 1.
    const auto missing = Ctl({"show"}, dir.path);
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err.rfind("mt6ctl: show: FILE.dat is required\n", 0), 0u) << missing.err;
    const auto extra = Ctl({"show", "a.dat", "b.dat"}, dir.path);
    EXPECT_EQ(extra.code, 2);
    EXPECT_NE(extra.err.find("b.dat"), std::string::npos) << extra.err;
}

// The file verbs load no Qt library: the serial link verbs bring it in their module, which the
// help loads to list them. What the dynamic loader says it loads, for each.
TEST_F(CtlUnix, OnlyTheSerialLinkVerbsAndTheHelpLoadQt) {
    // Each case below must exit with 0, so wav2vox needs a real recording to convert.
    mt6::test::WriteBytes(dir / "in.wav", mt6::test::Mono16(mt6::test::TestSignal(8000, 8000), 8000));
    const struct {
        std::vector<std::string> args;
        bool qt;
    } cases[] = {
        {{"new", "n.dat"}, false},
        {{"show", "full.dat"}, false},
        {{"summary", "full.dat"}, false},
        {{"export", "full.dat"}, false},
        {{"wav2vox", "--filter", "in.wav", "out.vox"}, false},
        {{"--version"}, false},
        {{"ports"}, true},
        {{"read-db", "--help"}, true},
        {{"help"}, true},
    };
    for (const auto& c : cases) {
        // env sets LD_DEBUG and then becomes mt6ctl. Since env itself starts without the variable,
        // the loader reports only what mt6ctl loads, on standard error.
        std::vector<std::string> argv{"/usr/bin/env", "LD_DEBUG=files", MT6CTL_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto r = mt6::test::Run(argv, dir.path);
        EXPECT_EQ(r.code, 0) << c.args[0] << ": " << r.err;
        // Compared in both directions: a file verb that loads Qt fails, and so does a link verb
        // that does not. The name stops at ".so", so a version suffix may follow.
        EXPECT_EQ(r.err.find("file=libQt6Core.so") != std::string::npos, c.qt) << c.args[0];
    }
}

// Without its module beside it, mt6ctl still runs the file verbs, and a serial link verb says
// what is missing.
TEST_F(CtlUnix, AMissingSerialLinkModuleIsNamed) {
    const fs::path lone = dir / "bin" / "mt6ctl";
    fs::create_directories(lone.parent_path());
    fs::copy_file(MT6CTL_PATH, lone);
    const auto made = mt6::test::Run({lone.string(), "new", "lone.dat"}, dir.path);
    EXPECT_EQ(made.code, 0) << made.err;
    EXPECT_TRUE(fs::exists(dir / "lone.dat"));
    const std::string missing = "the serial link module mt6ctl-link.so is not installed beside mt6ctl\n";
    // The whole of standard error is compared below, so the missing module has to be the only
    // complaint, with no word about /dev/null being no serial port.
    const auto read = mt6::test::Run({lone.string(), "read-db", "unit.dat", "--port", "/dev/null"}, dir.path);
    EXPECT_EQ(read.code, 1);
    EXPECT_EQ(read.err, "mt6ctl: read-db: " + missing);
    EXPECT_FALSE(fs::exists(dir / "unit.dat"));
    // Help still succeeds without the module: it lists the file verbs, leaves out the link verbs
    // and gives the reason on standard error.
    const auto help = mt6::test::Run({lone.string(), "help"}, dir.path);
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.err, "mt6ctl: " + missing);
    EXPECT_NE(help.out.find("\n  wav2vox "), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("\n  read-db "), std::string::npos) << help.out;
}

TEST_F(CtlUnix, OptionValuesAfterAnEqualsSignAndFilesAfterTwoDashes) {
    const auto spaced = Ctl({"summary", "full.dat", "--category", "hardware"}, dir.path);
    const auto joined = Ctl({"summary", "--category=hardware", "full.dat"}, dir.path);
    ASSERT_EQ(spaced.code, 0) << spaced.err;
    EXPECT_EQ(joined.out, spaced.out);
    // Guards the comparison above: if both spellings of the option were ignored, they would agree
    // with each other and also with the unfiltered summary.
    EXPECT_NE(joined.out, Ctl({"summary", "full.dat"}, dir.path).out);

    ASSERT_EQ(Ctl({"new", "--", "-x.dat"}, dir.path).code, 0);
    EXPECT_TRUE(fs::exists(dir / "-x.dat"));
    const auto shown = Ctl({"show", "--", "-x.dat"}, dir.path);
    EXPECT_EQ(shown.code, 0) << shown.err;
    // Both files are fresh from `new`, so their contents show alike. This also needs show's output
    // to be free of the file's name.
    EXPECT_EQ(shown.out, Ctl({"show", "a.dat"}, dir.path).out);
    EXPECT_EQ(Ctl({"show", "-x.dat"}, dir.path).code, 2);  // an option it does not know
}

TEST_F(CtlUnix, ADashReadsStandardInputAndWritesStandardOutput) {
    const std::string full = (dir / "full.dat").string();
    // Reading verbs: the same output from the file named and from standard input.
    const std::vector<std::vector<std::string>> readers = {
        {"show", "F"},        {"warnings", "F"}, {"summary", "F"},       {"lines", "inputs", "F"},
        {"check-basic", "F"}, {"export", "F"},   {"diff", "a.dat", "F"}, {"diff", "F", "a.dat"},
    };
    // "F" stands for the file under test, replaced by its name in one run and by "-" in the other.
    // The status is compared with the named run, not with 0, because diff and check-basic give 1
    // for full.dat when they work properly.
    for (const auto& words : readers) {
        auto named = words, piped = words;
        for (auto& w : named) w = w == "F" ? "full.dat" : w;
        for (auto& w : piped) w = w == "F" ? "-" : w;
        const auto a = Ctl(named, dir.path), b = Ctl(piped, dir.path, full);
        EXPECT_EQ(b.code, a.code) << words[0] << ": " << b.err;
        EXPECT_EQ(b.out, a.out) << words[0];
        // Two empty outputs would also be equal, so there has to be something to compare.
        EXPECT_FALSE(a.out.empty()) << words[0];
    }
    // Writing verbs: the bytes the named file gets.
    ASSERT_EQ(Ctl({"repair", "full.dat", "r.dat"}, dir.path).code, 0);
    // Ctl catches standard output in a file, so the refusal to write binary data to a terminal
    // does not come into play here.
    EXPECT_EQ(Ctl({"repair", "-", "-"}, dir.path, full).out, ReadText(dir / "r.dat"));
    ASSERT_EQ(Ctl({"convert-basic", "full.dat", "c.dat"}, dir.path).code, 0);
    EXPECT_EQ(Ctl({"convert-basic", "full.dat", "-"}, dir.path).out, ReadText(dir / "c.dat"));

    std::vector<uint8_t> phrase(5000, 0x42);
    std::ofstream(dir / "p.vox", std::ios::binary).write(reinterpret_cast<const char*>(phrase.data()), 5000);
    ASSERT_EQ(Ctl({"msg", "build", "m.msg", "site=p.vox"}, dir.path).code, 0);
    EXPECT_EQ(Ctl({"msg", "build", "-", "site=p.vox"}, dir.path).out, ReadText(dir / "m.msg"));
    for (const char* basic : {"", "--basic"}) {
        std::vector<std::string> file{"new", "n.dat"}, out{"new", "-"};
        // The empty string stands for no option; otherwise the same option goes to both commands,
        // so that only the destination differs.
        if (*basic) file.push_back(basic), out.push_back(basic);
        ASSERT_EQ(Ctl(file, dir.path).code, 0);
        EXPECT_EQ(Ctl(out, dir.path).out, ReadText(dir / "n.dat")) << basic;
    }
    ASSERT_EQ(Ctl({"msg", "extract", "m.msg", "site", "site.vox"}, dir.path).code, 0);
    EXPECT_EQ(Ctl({"msg", "extract", "m.msg", "site", "-"}, dir.path).out, ReadText(dir / "site.vox"));
    EXPECT_EQ(Ctl({"msg", "list", "-"}, dir.path, (dir / "m.msg").string()).out,
              Ctl({"msg", "list", "m.msg"}, dir.path).out);

    const auto pdf = Ctl({"summary", "full.dat", "--pdf", "-"}, dir.path);
    EXPECT_EQ(pdf.code, 0) << pdf.err;
    EXPECT_EQ(pdf.out.rfind("%PDF-", 0), 0u);
    // No verb above took the dash for the name of a file to create.
    EXPECT_FALSE(fs::exists(dir / "-"));

    // A recording from standard input, its phrase file to standard output.
    const auto wav = Ctl({"wav2vox", "-", "-"}, dir.path, (dir / "a.dat").string());
    // a.dat is no recording, so this follows the failing path: the message says "standard input"
    // where a file's name would stand, and no partial phrase reaches standard output.
    EXPECT_EQ(wav.code, 1);
    EXPECT_EQ(wav.err.rfind("mt6ctl: standard input: CANNOT CONVERT WAVE FILE", 0), 0u) << wav.err;
    EXPECT_EQ(wav.out, "");
    const auto missing = Ctl({"show", "nothing.dat"}, dir.path);
    EXPECT_EQ(missing.err, "mt6ctl: nothing.dat: CANNOT OPEN FILE (No such file or directory)\n");
}

TEST_F(CtlUnix, BinaryOutputToATerminalIsRefused) {
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // This test makes neither in.wav nor p.vox, so the terminal has to be reported even where the
    // input is absent as well.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"repair", "a.dat", "-"},
                                               {"convert-basic", "a.dat", "-"},
                                               {"summary", "a.dat", "--pdf", "-"},
                                               {"wav2vox", "in.wav", "-"},
                                               {"new", "-"},
                                               {"msg", "build", "-", "site=p.vox"}}) {
        const auto r = Ctl(args, dir.path, "", slave);
        EXPECT_EQ(r.code, 1) << args[0];
        EXPECT_NE(r.err.find("mt6ctl: standard output: "), std::string::npos) << args[0] << ": " << r.err;
        EXPECT_NE(r.err.find("terminal"), std::string::npos) << args[0] << ": " << r.err;
    }
    ::close(slave);
    ::close(master);
}

TEST_F(CtlUnix, ExitStatusesOfDiffAndCheckBasic) {
    // For diff and check-basic, 1 is an answer (the files differ, the file does not pass), so a
    // file that cannot be read gives 2. show has no such answer to give, and the same failure is
    // 1.
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"diff", "a.dat", "a.dat"}, 0},
        {{"diff", "a.dat", "full.dat"}, 1},
        {{"diff", "a.dat", "none.dat"}, 2},
        {{"diff", "a.dat"}, 2},
        {{"check-basic", "basic.dat"}, 0},
        {{"check-basic", "full.dat"}, 1},
        {{"check-basic", "none.dat"}, 2},
        {{"check-basic", "--bad", "a.dat"}, 2},
        {{"show", "none.dat"}, 1},
        {{"show"}, 2},
        {{"no-such-verb"}, 2},
        {{}, 2},
    };
    for (const auto& c : cases) {
        const auto r = Ctl(c.args, dir.path);
        EXPECT_EQ(r.code, c.code) << (c.args.empty() ? "" : c.args[0]) << " " << r.err;
        if (c.code == 2) {
            EXPECT_EQ(r.err.rfind("mt6ctl: ", 0), 0u) << r.err;
        }
    }
}

TEST_F(CtlUnix, AClosedPipeEndsAVerbQuietly) {
    int p[2];
    // The read end is closed before Ctl forks. A copy left open would be inherited by the child,
    // and its writes would go into the pipe's buffer instead of raising SIGPIPE.
    ASSERT_EQ(::pipe(p), 0);
    ::close(p[0]);  // nobody reads
    const auto r = Ctl({"show", "full.dat"}, dir.path, "", p[1]);
    ::close(p[1]);
    EXPECT_EQ(r.code, 128 + SIGPIPE);
    EXPECT_EQ(r.err, "");
}

// A unit that answers slowly, so that a read is still running when the signal comes.
struct SlowUnit : mt6::test::Simulator {
    SlowUnit(const fs::path& dir)
        : Simulator("unit",
                    {"--idle-exit", "30", "--reply-delay", "250", "--db", (dir / "unit.dat").string(),
                     "--log", (dir / "sim.log").string()},
                    dir) {}
};

TEST_F(CtlUnix, ASignalMidReadCancelsTheTransferAndLeavesNoFile) {
    for (const int sig : {SIGINT, SIGTERM}) {
        // Each round starts afresh: without removing the log, packets from the SIGINT round could
        // satisfy the check of the SIGTERM round.
        fs::copy_file(dir / "full.dat", dir / "unit.dat", fs::copy_options::overwrite_existing);
        fs::remove(dir / "sim.log");
        SlowUnit sim(dir.path);
        ASSERT_FALSE(sim.device.empty());
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = Ctl({"read-db", "out.dat", "--port", sim.device}, dir.path, "", -1, [&](pid_t pid) {
            // Past the two seconds after opening, some packets in.
            std::this_thread::sleep_for(std::chrono::milliseconds(3500));
            ::kill(pid, sig);
        });
        EXPECT_EQ(r.code, 128 + sig) << r.err;
        EXPECT_FALSE(fs::exists(dir / "out.dat"));
        // The time includes the 3.5 seconds before the signal, which leaves about 11.5 for the
        // cancel and the exit.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(15));
        const std::string log = ReadText(dir / "sim.log");
        // Shows that the transfer had begun; a read that never started would leave no file either.
        EXPECT_NE(log.find("\"from\":\"pc\""), std::string::npos) << log;
        // The unit was told, as Cancel tells it: the simulator ends once the port closes.
        EXPECT_EQ(sim.process.wait(), 0);
        for (const auto& e : fs::directory_iterator(dir.path))
            EXPECT_EQ(e.path().filename().string().find(".mt6-"), std::string::npos) << e.path();
    }
}

TEST_F(CtlUnix, ASuccessfulTransferIsSilentOffATerminalAndQuietOnOne) {
    fs::copy_file(dir / "full.dat", dir / "unit.dat");
    {
        mt6::test::Simulator sim("unit", {"--idle-exit", "30", "--db", (dir / "unit.dat").string()},
                                 dir.path);
        const auto r = Ctl({"read-db", "out.dat", "--port", sim.device}, dir.path);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadText(dir / "out.dat"), ReadText(dir / "unit.dat"));
    }
    // Standard error on a terminal: one line that rewrites itself, with the packets; with
    // --quiet nothing at all.
    for (const bool quiet : {false, true}) {
        int master = -1, slave = -1;
        // A new terminal for each round, so that `shown` holds the output of one run only.
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        mt6::test::Simulator sim("unit", {"--idle-exit", "30", "--db", (dir / "unit.dat").string()},
                                 dir.path);
        // Removes the previous run's file, so that its presence below proves this read wrote it.
        fs::remove(dir / "out.dat");
        std::vector<std::string> args{"read-db", "out.dat", "--port", sim.device};
        if (quiet) args.push_back("--quiet");
        std::string shown;
        // The master is read only after mt6ctl has ended, so all it writes has to fit in the
        // terminal's buffer; a full one would block it and the test with it.
        const auto r = Ctl(args, dir.path, "", -1, {}, slave);
        ::close(slave);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        char buf[4096];
        // With the master non-blocking, the loop ends once the buffer is empty, by end of file or
        // by an error, instead of waiting. In the quiet round that can be at the first read.
        for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) shown.append(buf, std::size_t(n));
        ::close(master);
        EXPECT_EQ(r.code, 0) << shown;
        EXPECT_TRUE(fs::exists(dir / "out.dat"));
        if (quiet) {
            EXPECT_EQ(shown, "");
        } else {
            EXPECT_NE(shown.find(" packets"), std::string::npos) << shown;
            // A terminal by default turns "\n" into "\r\n", so a carriage return alone proves
            // little; together with the check for no "\n" it shows that the line was rewritten in
            // place.
            EXPECT_NE(shown.find("\r"), std::string::npos) << shown;
            EXPECT_EQ(shown.find("\n"), std::string::npos) << shown;  // never a new line
        }
    }
}

}  // namespace
