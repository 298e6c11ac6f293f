// mt6ctl's data file verbs, run as the built program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/data_file.h"
#include "database/defaults.h"
#include "database/directory_codec.h"
#include "database/encodings.h"
#include "fixtures/summary/full_fixture.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using namespace mt6;
namespace fs = std::filesystem;

namespace {

// Runs the built program as a child process in a folder of the test's own, so a bare name in the
// arguments and `dir / name` in the test mean the same file. Expected images are made in-process
// with the library's ClearDatabase and DefaultValues and compared with the program's files byte
// for byte.
class MtctlTest : public ::testing::Test {
protected:
    // mt6ctl with its words split at blanks, run in the test's folder.
    test::RunResult ctl(const std::string& args) const {
        // There is no quoting: "lines directory A" becomes three arguments, and a name with a
        // blank in it cannot be passed this way.
        std::vector<std::string> argv{MT6CTL_PATH};
        std::istringstream words(args);
        for (std::string w; words >> w;) argv.push_back(w);
        return test::Run(argv, dir.path);
    }
    // A failure prints the system's message and leaves no output file behind.
    void expectRefused(const std::string& args, const std::string& message, const std::string& output) const {
        const auto r = ctl(args);
        EXPECT_EQ(r.code, 1) << args;
        // "mt6ctl: FILE: MESSAGE (reason)" on one line.
        std::string text = message;
        // The messages are given with padding blanks that the program does not print, so " FILE IS
        // NOT THE CORRECT SIZE " is looked for without its outer blanks.
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        EXPECT_EQ(r.err.rfind("mt6ctl: ", 0), 0u) << args;
        EXPECT_NE(r.err.find(": " + text), std::string::npos) << args << ": " << r.err;
        // The first newline must also be the last character, which allows exactly one line. Empty
        // stderr would pass here, since npos equals size() - 1 when the size is 0, but the test
        // for the "mt6ctl: " prefix fails on it.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << args << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / output)) << args;
    }
    // A file that cannot be opened reads as an empty vector, so a missing output shows up as a
    // failed comparison with the image.
    std::vector<uint8_t> readBytes(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writeImage(const std::string& name, const Database& db, std::size_t size = dbasesize) const {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(db.bytes()), std::streamsize(size));
    }
    static std::vector<uint8_t> bytesOf(const Database& db) { return {db.bytes(), db.bytes() + dbasesize}; }
    // A sparse file of `size` bytes: costs no disk, but a reader that takes it whole fills
    // its memory with it.
    void writeSparse(const std::string& name, off_t size) const {
        const int fd = ::open((dir / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }
    // mt6ctl ARGS with its output thrown away: the exit code, stderr and the most memory it held.
    struct Measured {
        // Stays -1 when the child did not end by exiting, for instance when a signal killed it.
        int code = -1;
        std::string err;
        long maxRssKb = 0;
    };
    // wait4 gives the resource use of this one child, so memory held by other children does not
    // count. The arguments come as a list and are not split at blanks as in ctl.
    Measured measured(const std::vector<std::string>& args) const {
        const fs::path errFile = dir / "stderr.txt";
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int out = ::open("/dev/null", O_WRONLY);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // 127 is none of the codes the tests expect, so a failed setup or exec cannot pass for
            // a refusal. _exit ends the child at once, without running the exit handlers or
            // flushing the buffers it copied from the test program.
            if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
                ::chdir(dir.path.c_str()) != 0)
                ::_exit(127);
            // execv wants writable char pointers, so the strings are copied. The pointers are
            // taken only once the vector is complete, as a later insert could move the strings.
            std::vector<std::string> copy{MT6CTL_PATH};
            copy.insert(copy.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        Measured m;
        int status = 0;
        struct rusage usage {};
        if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) m.code = WEXITSTATUS(status);
        m.maxRssKb = usage.ru_maxrss;
        std::ifstream in(errFile);
        m.err.assign(std::istreambuf_iterator<char>(in), {});
        return m;
    }

    test::TempDir dir{"mt6-ctl"};
};

}  // namespace

TEST_F(MtctlTest, NewGivesWhatClearDataLeaves) {
    for (bool basic : {false, true}) {
        SCOPED_TRACE(basic);
        // The second round writes over the fresh.dat of the first, so this also covers `new` on a
        // name that exists.
        const auto r = ctl(std::string(basic ? "new --basic" : "new") + " fresh.dat");
        ASSERT_EQ(r.code, 0) << r.err;
        Database expect{};
        // The mode has to be set first. ClearDatabase leaves it standing, as the show test
        // confirms by finding gen.mode 1 after a clear.
        expect.gen.mode = basic ? 1 : 0;
        ClearDatabase(expect, Settings{}, false);
        EXPECT_EQ(readBytes("fresh.dat"), bytesOf(expect));
    }
    expectRefused("new fresh.txt", " FILE NAME MUST HAVE .DAT EXTENSION ", "fresh.txt");
}

TEST_F(MtctlTest, NewAndRepairWriteTheCallNumbersOfTheFolder) {
    // The stream is a temporary and closes at the end of this statement, so the whole file is
    // written out before the program starts.
    std::ofstream(dir / "mt6.ini") << "[CallSequence]\nNumber1=12223334444\nNumber2=15556667777\n";
    Settings local;
    local.callNumber1 = "12223334444";
    local.callNumber2 = "15556667777";

    ASSERT_EQ(ctl("new fresh.dat").code, 0);
    Database expect{};
    ClearDatabase(expect, local, false);
    EXPECT_EQ(readBytes("fresh.dat"), bytesOf(expect));

    // An all-zero image has mode 0, which is Advanced, so repair fills it in and takes the call
    // numbers from the ini file.
    writeImage("holes.dat", Database{});
    ASSERT_EQ(ctl("repair holes.dat fixed.dat").code, 0);
    Database repaired{};
    DefaultValues(repaired, local);
    EXPECT_EQ(readBytes("fixed.dat"), bytesOf(repaired));
}

TEST_F(MtctlTest, RepairReadsAsOpenAndWritesAsSave) {
    Database holes{};
    SetName(holes.gen.siteName, "HOLES");
    writeImage("holes.dat", holes);
    ASSERT_EQ(ctl("repair holes.dat fixed.dat").code, 0);
    Database expect = holes;
    DefaultValues(expect, Settings{});
    EXPECT_EQ(readBytes("fixed.dat"), bytesOf(expect));

    Database basic{};
    basic.gen.mode = 1;
    basic.group[3].shortCycles = 0;  // a Basic file is kept as it is
    writeImage("basic.dat", basic);
    ASSERT_EQ(ctl("repair basic.dat same.dat").code, 0);
    EXPECT_EQ(readBytes("same.dat"), bytesOf(basic));

    writeImage("short.dat", holes, dbasesize - 1);
    expectRefused("repair short.dat out.dat", " FILE IS NOT THE CORRECT SIZE ", "out.dat");
}

TEST_F(MtctlTest, ShowListsFieldsInTextAndJson) {
    Database db{};
    db.gen.mode = 1;
    ClearDatabase(db, Settings{}, false);
    SetCode(db.gen.accessCode, "123");
    // The 'P' entry comes out as [DIAL] with its digits and the 'V' entry as a bare [VOICE]; the
    // first directory is shown under the letter A.
    WriteDirectory(db.dir[0], {{{'P', "5551234"}, {'V', ""}}});
    writeImage("unit.dat", db);

    const auto text = ctl("show unit.dat");
    ASSERT_EQ(text.code, 0) << text.err;
    // The leading newline ties the match to the start of a line, so a longer name that ends the
    // same way cannot satisfy it.
    EXPECT_NE(text.out.find("\ngen.accessCode = \"123\"\n"), std::string::npos);
    EXPECT_NE(text.out.find("\ndir[A].line[1] = [DIAL] 5551234 [VOICE]\n"), std::string::npos);
    EXPECT_NE(text.out.find("\nalm[8].port = 7\n"), std::string::npos);

    const auto json = ctl("show --json unit.dat");
    ASSERT_EQ(json.code, 0);
    EXPECT_EQ(json.out.front(), '{');
    EXPECT_NE(json.out.find("\"gen.accessCode\": \"123\""), std::string::npos);
    EXPECT_NE(json.out.find("\"gen.mode\": 1"), std::string::npos);

    const auto missing = ctl("show nothing.dat");
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "mt6ctl: nothing.dat: CANNOT OPEN FILE (No such file or directory)\n");
}

TEST_F(MtctlTest, DiffExitsOneWhenAnyFieldDiffers) {
    Database a{};
    ClearDatabase(a, Settings{}, false);
    Database b = a;
    b.gen.ringsBeforeAnswer = 7;
    writeImage("a.dat", a);
    writeImage("a2.dat", a);
    writeImage("b.dat", b);

    const auto same = ctl("diff a.dat a2.dat");
    EXPECT_EQ(same.code, 0);
    EXPECT_EQ(same.out, "");
    const auto differ = ctl("diff a.dat b.dat");
    EXPECT_EQ(differ.code, 1);
    EXPECT_EQ(differ.out, "gen.ringsBeforeAnswer: 2 -> 7\n");
}

TEST_F(MtctlTest, EveryReadingVerbReadsAFileAsOpenDoes) {
    // A full configuration with the holes that Open's repair fills: zero times in every slot
    // and group, an out-of-range unit name, an empty directory's first byte.
    Database holes = fixture::Advanced();
    for (auto& slot : holes.hardware) {
        slot.debounce = 0;
        slot.timer = 0;
    }
    for (auto& g : holes.group) {
        g.shortCycles = 0;
        g.shortTimer = 0;
        g.longTimer = 0;
    }
    holes.alm[3].unitName = 21;
    std::memset(holes.dir[5].data, 0, sizeof holes.dir[5].data);
    writeImage("holes.dat", holes);
    ASSERT_EQ(ctl("repair holes.dat fixed.dat").code, 0);
    writeImage("other.dat", fixture::Basic());
    // Without a real difference between the two files, the loop below would compare like with like
    // and prove nothing.
    ASSERT_NE(readBytes("holes.dat"), readBytes("fixed.dat"));

    // The file name is added as the last word, so "diff other.dat" compares the Basic file with
    // the one under test.
    for (const char* verb : {"lines inputs", "lines outputs", "lines points", "lines groups",
                             "lines directory A", "lines directory F", "show", "show --json",
                             "diff other.dat", "summary", "warnings", "check-basic"}) {
        SCOPED_TRACE(verb);
        const auto asStored = ctl(std::string(verb) + " holes.dat");
        const auto repaired = ctl(std::string(verb) + " fixed.dat");
        // The codes are compared with each other, not with 0, because the diff against the Basic
        // file finds differences and exits 1. Stderr has to match too, so nothing on it may depend
        // on the file's name.
        EXPECT_EQ(asStored.code, repaired.code) << asStored.err;
        EXPECT_EQ(asStored.err, repaired.err);
        EXPECT_EQ(asStored.out, repaired.out);
        EXPECT_FALSE(asStored.out.empty());
    }
    // The bytes as stored are still to be seen.
    const auto raw = ctl("show --raw holes.dat");
    ASSERT_EQ(raw.code, 0) << raw.err;
    EXPECT_NE(raw.out.find("\ngroup[1].shortCycles = 0\n"), std::string::npos) << raw.out.substr(0, 400);
    EXPECT_NE(raw.out, ctl("show --raw fixed.dat").out);
    EXPECT_EQ(ctl("diff --raw holes.dat fixed.dat").code, 1);
    EXPECT_EQ(ctl("diff --raw fixed.dat fixed.dat").code, 0);
}

TEST_F(MtctlTest, UsageErrorsExitTwo) {
    // None of these files exists. `show` on a missing file exits 1, so the 2 for "show --xml
    // a.dat" means that the words were judged before the file was opened.
    for (const char* args : {"new", "new --bogus x.dat", "new a.dat b.dat", "repair a.dat", "show",
                             "show --xml a.dat", "diff a.dat", "diff --json a.dat b.dat"}) {
        const auto r = ctl(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}

TEST_F(MtctlTest, DataFilesAreReadOnlyAsFarAsTheirSize) {
    // A gigabyte where a data file belongs: refused after reading one byte too many, not
    // after reading it all.
    writeSparse("huge.dat", off_t(1) << 30);
    writeImage("good.dat", Database{});
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"show", "huge.dat"}, "mt6ctl: huge.dat: FILE IS NOT THE CORRECT SIZE\n"},
        {{"diff", "good.dat", "huge.dat"}, "mt6ctl: huge.dat: FILE IS NOT THE CORRECT SIZE\n"},
        {{"write-db", "huge.dat", "--port", "/dev/null"},
         "mt6ctl: huge.dat is not a data file: it is larger than 4704 bytes, the size of a data file\n"},
    };
    for (const auto& c : cases) {
        const auto m = measured(c.args);
        EXPECT_EQ(m.code, c.args[0] == "diff" ? 2 : 1) << c.args[0];  // trouble, for diff
        EXPECT_EQ(m.err, c.err) << c.args[0];
        // A gigabyte is 1048576 KB. The limit of 307200 KB leaves ample room for the program
        // itself, yet it fails if the file is read whole.
        EXPECT_LT(m.maxRssKb, 300 * 1024) << c.args[0];
    }
    ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0600), 0);  // no writer: a plain open would wait
    const auto fifo = ctl("show pipe.dat");
    EXPECT_EQ(fifo.code, 1);
    EXPECT_EQ(fifo.err, "mt6ctl: pipe.dat: CANNOT OPEN FILE (is not a regular file)\n");
}

TEST_F(MtctlTest, OutputThatCannotBeWrittenIsAFailure) {
    writeImage("unit.dat", Database{});
    for (const char* verb : {"show", "help"}) {
        // The shell only sets up the redirection: MT6CTL_PATH arrives as $0, the verb and the file
        // as "$@", and exec puts the program in the shell's place, so its exit code comes back
        // directly. Every write to /dev/full fails with "No space left on device".
        const auto r = test::Run(
            {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full", MT6CTL_PATH, verb, "unit.dat"}, dir.path);
        EXPECT_EQ(r.code, 1) << verb;
        EXPECT_EQ(r.err, "mt6ctl: cannot write the output: No space left on device\n") << verb;
    }
    // A verb that writes a file to standard output says it once, with the reason.
    for (const char* args : {"repair unit.dat -", "new -"}) {
        const auto r = test::Run(
            {"/bin/sh", "-c", std::string("exec \"$0\" ") + args + " >/dev/full", MT6CTL_PATH}, dir.path);
        EXPECT_EQ(r.code, 1) << args;
        EXPECT_EQ(r.err, "mt6ctl: standard output: cannot write the output: No space left on device\n")
            << args;
    }
}

TEST_F(MtctlTest, EveryVerbSaysOnceWhatMt6IniHeldThatCouldNotBeUsed) {
    std::ofstream(dir / "mt6.ini") << "[Link]\nTransferDigit=55\n[CallSequence]\nNumber1=123\n";
    writeImage("unit.dat", Database{});
    // The lines do not follow the order of the file: the CallSequence note comes before the Link
    // note, although the file has [Link] first.
    const std::string said =
        "mt6ctl: mt6.ini: [CallSequence] Number1 is not an 11-digit number; the default 18005550100 is "
        "used.\n"
        "mt6ctl: mt6.ini: [Link] TransferDigit is not a single digit; the default 5 is used.\n";
    for (const char* args : {"new fresh.dat", "show unit.dat", "warnings unit.dat", "summary unit.dat"}) {
        const auto r = ctl(args);
        EXPECT_EQ(r.code, 0) << args;
        EXPECT_EQ(r.err, said) << args;
    }
    // The default really is what was used.
    Database expect{};
    ClearDatabase(expect, Settings{}, false);
    EXPECT_EQ(readBytes("fresh.dat"), bytesOf(expect));
}
