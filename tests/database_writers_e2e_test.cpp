// Every mt6ctl verb that writes a file, against every kind of target: a regular file is
// replaced keeping its mode, a link is written through, a device, a FIFO and a read-only file
// are refused and left as they were, a full disk and a kill in the middle leave the old file
// and nothing else.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/voice/make_wav.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

using namespace mt6;
namespace fs = std::filesystem;

namespace {

const auto& readText = test::ReadText;
const auto& writeText = test::WriteText;

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A verb that writes OUT, and the text it starts a refusal with.
struct Verb {
    const char* name;
    std::vector<std::string> args;  // "OUT" stands for the target
    const char* refusal;
    bool givesReason = true;  // the writer's reason follows the text
    bool isPdf = false;
};

const std::vector<Verb>& verbs() {
    static const std::vector<Verb> v = {
        {"msg build", {"msg", "build", "OUT", "site=big.vox"}, " CANNOT OPEN MESSAGE FILE "},
        {"msg extract",
         {"msg", "extract", "in.msg", "site", "OUT"},
         " CANNOT OPEN INDIVIDUAL PHRASE FILE FOR WRITING"},
        {"summary --pdf", {"summary", "in.dat", "--pdf", "OUT"}, " CANNOT OPEN FILE ", true, true},
        {"new", {"new", "OUT"}, " CANNOT OPEN FILE "},
        {"repair", {"repair", "in.dat", "OUT"}, " CANNOT OPEN FILE "},
        {"wav2vox", {"wav2vox", "in.wav", "OUT"}, " CANNOT OPEN OUTPUT FILE ", false},
    };
    return v;
}

class WritersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The inputs: a data file, a phrase of some 200 KB, a message file of it, a recording.
        ASSERT_EQ(ctl({"new", "in.dat"}).code, 0);
        std::vector<uint8_t> vox(200000);
        for (std::size_t i = 0; i < vox.size(); ++i) vox[i] = uint8_t(i * 7 + (i >> 9));
        test::WriteBytes(dir / "big.vox", vox);
        ASSERT_EQ(ctl({"msg", "build", "in.msg", "site=big.vox"}).code, 0);
        test::WriteBytes(dir / "in.wav", test::Mono16(test::TestSignal(8000, 8000)));
        inputs = entries(dir.path);
    }

    static std::vector<std::string> argsFor(const Verb& v, const std::string& out) {
        std::vector<std::string> a = v.args;
        std::replace(a.begin(), a.end(), std::string("OUT"), out);
        return a;
    }
    // mt6ctl in the folder, killed if it has not ended in 20 seconds (exit 124): a FIFO must
    // not make it wait.
    test::RunResult ctl(std::vector<std::string> args) const {
        args.insert(args.begin(), {"/usr/bin/timeout", "20", MT6CTL_PATH});
        return test::Run(args, dir.path);
    }
    // The folder holds the inputs and these.
    void expectOnly(std::vector<std::string> more, const std::string& why) const {
        more.insert(more.end(), inputs.begin(), inputs.end());
        std::sort(more.begin(), more.end());
        EXPECT_EQ(entries(dir.path), more) << why;
    }

    test::TempDir dir{"mt6-writers"};
    std::vector<std::string> inputs;
};

}  // namespace

TEST_F(WritersTest, ARegularFileIsReplacedKeepingItsModeAndALinkIsWrittenThrough) {
    for (const Verb& v : verbs()) {
        writeText(dir / "plain.dat", "old");
        fs::permissions(dir / "plain.dat",
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        const auto r = ctl(argsFor(v, "plain.dat"));
        EXPECT_EQ(r.code, 0) << v.name << ": " << r.err;
        const std::string now = readText(dir / "plain.dat");
        EXPECT_GT(now.size(), 3u) << v.name;
        if (v.isPdf) {
            EXPECT_EQ(now.rfind("%PDF", 0), 0u) << v.name;
        }
        struct stat st {};
        ASSERT_EQ(::stat((dir / "plain.dat").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << v.name;

        writeText(dir / "real.dat", "old");
        fs::create_symlink("real.dat", dir / "link.dat");
        const auto l = ctl(argsFor(v, "link.dat"));
        EXPECT_EQ(l.code, 0) << v.name << ": " << l.err;
        EXPECT_TRUE(fs::is_symlink(dir / "link.dat")) << v.name;
        // Two PDFs made a second apart differ in their creation date only.
        const auto undated = [](std::string pdf) {
            const auto at = pdf.find("/CreationDate (");
            if (at != std::string::npos) pdf.erase(at, pdf.find(')', at) - at);
            return pdf;
        };
        EXPECT_EQ(undated(readText(dir / "real.dat")), undated(now)) << v.name;
        expectOnly({"link.dat", "plain.dat", "real.dat"}, v.name);
        fs::remove(dir / "link.dat");
        fs::remove(dir / "real.dat");
        fs::remove(dir / "plain.dat");
    }
}

TEST_F(WritersTest, DevicesFifosAndReadOnlyFilesAreRefusedAndLeftAsTheyWere) {
    ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0600), 0);
    writeText(dir / "ro.dat", "old");
    fs::permissions(dir / "ro.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::vector<std::pair<std::string, std::string>> targets = {
        {"pipe.dat", "is not a regular file"}, {"ro.dat", "Permission denied"},  // to root as well
    };
    // Devices of the test's own, never the system's: a null and a full device. Only root may
    // make them.
    const bool devices = ::mknod((dir / "null.dat").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0 &&
                         ::mknod((dir / "full.dat").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0;
    if (devices)
        targets.insert(targets.end(),
                       {{"null.dat", "is not a regular file"}, {"full.dat", "is not a regular file"}});
    for (const Verb& v : verbs()) {
        for (const auto& [target, reason] : targets) {
            const auto r = ctl(argsFor(v, target));
            EXPECT_EQ(r.code, 1) << v.name << " " << target;
            // One line: "mt6ctl: TARGET: REFUSAL (reason)", the refusal without its padding.
            std::string refusal = v.refusal;
            refusal.erase(0, refusal.find_first_not_of(' '));
            refusal.erase(refusal.find_last_not_of(' ') + 1);
            EXPECT_EQ(r.err.rfind("mt6ctl: " + target + ": " + refusal, 0), 0u) << v.name << ": " << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << v.name << ": " << r.err;
            EXPECT_NE(r.err.find("(" + reason + ")"), std::string::npos) << v.name << ": " << r.err;
        }
        EXPECT_TRUE(fs::is_fifo(dir / "pipe.dat")) << v.name;
        EXPECT_EQ(readText(dir / "ro.dat"), "old") << v.name;
        if (devices) {
            EXPECT_TRUE(fs::is_character_file(dir / "null.dat")) << v.name;
            EXPECT_TRUE(fs::is_character_file(dir / "full.dat")) << v.name;
        }
    }
    std::vector<std::string> made = {"pipe.dat", "ro.dat"};
    if (devices) made.insert(made.end(), {"full.dat", "null.dat"});
    expectOnly(made, "refusals");
}

TEST_F(WritersTest, AFullDiskFailsAndKeepsTheOldFile) {
    // A small file system, full but for the old target, in a mount namespace of its own that
    // ends with the shell; the shell reports what the verb left there.
    const std::string script =
        "mount -t tmpfs -o size=64k tmpfs small 2>/dev/null || exit 77\n"
        "printf old > small/t.dat; cat /dev/zero > small/fill 2>/dev/null\n"
        "\"$@\"; echo \"rc=$?\"; cat small/t.dat; echo; ls -A small\n";
    fs::create_directory(dir / "small");
    for (const Verb& v : verbs()) {
        std::vector<std::string> args = {
            "/usr/bin/unshare", "-m", "--propagation", "private", "/bin/sh", "-c", script, "sh", MT6CTL_PATH};
        for (const std::string& a : argsFor(v, "small/t.dat")) args.push_back(a);
        const auto r = test::Run(args, dir.path);
        if (r.code == 77 || (r.code != 0 && r.out.empty()))
            GTEST_SKIP() << "cannot mount a small file system here";
        EXPECT_EQ(r.out, "rc=1\nold\nfill\nt.dat\n") << v.name << ": " << r.err;
        if (v.givesReason) {
            EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << v.name << ": " << r.err;
        }
    }
}

TEST_F(WritersTest, AVerbKilledWhileWritingLeavesOnlyTheOldFile) {
    writeText(dir / "t.dat", "old");
    for (const Verb& v : verbs()) {
        // Killed by the kernel past 1 KB of writing, as a build killed from outside would be.
        std::vector<std::string> args = {"/bin/sh", "-c", "ulimit -c 0; ulimit -f 2; exec \"$@\"", "sh",
                                         MT6CTL_PATH};
        for (const std::string& a : argsFor(v, "t.dat")) args.push_back(a);
        const auto r = test::Run(args, dir.path);
        EXPECT_EQ(r.code, -1) << v.name << " was not killed: " << r.err;
        EXPECT_EQ(readText(dir / "t.dat"), "old") << v.name;
        expectOnly({"t.dat"}, v.name);
    }
}

namespace {

// What a save did to be safe from a power cut, from strace's log of its calls: "file synced"
// (the new file, still without its name), "in place" (linked or renamed as `target`), "folder
// synced" (the folder, after that).
std::vector<std::string> durabilitySteps(const std::string& log, const std::string& target) {
    std::vector<std::string> steps;
    std::string fileFd, folderFd;
    bool placed = false;
    std::istringstream lines(log);
    auto result = [](const std::string& l) { return l.substr(l.rfind("= ") + 2); };
    for (std::string l; std::getline(lines, l);) {
        if (l.starts_with("openat(") && l.find("O_TMPFILE") != std::string::npos) fileFd = result(l);
        if (l.starts_with("openat(") && l.find("O_DIRECTORY") != std::string::npos && placed)
            folderFd = result(l);
        if (l.starts_with("fsync(")) {
            const std::string fd = l.substr(6, l.find(')') - 6);
            if (fd == fileFd && !placed) {
                steps.push_back("file synced");
                fileFd.clear();
            }
            if (fd == folderFd) steps.push_back("folder synced");
        }
        if ((l.starts_with("linkat(") || l.starts_with("rename(")) &&
            l.find(", \"" + target + "\"") != std::string::npos && result(l) == "0") {
            steps.push_back("in place");
            placed = true;
        }
    }
    return steps;
}

}  // namespace

TEST_F(WritersTest, ASaveIsSyncedBeforeItTakesTheNameAndItsFolderAfter) {
    if (test::Run({"/usr/bin/strace", "-o", "/dev/null", "/bin/true"}).code != 0)
        GTEST_SKIP() << "strace cannot run here";
    const std::vector<std::string> expected = {"file synced", "in place", "folder synced"};
    for (const Verb& v : verbs()) {
        // A new file, then one replaced.
        for (int round = 0; round < 2; ++round) {
            const std::string calls = "trace=openat,fsync,linkat,rename,renameat,renameat2";
            // The leak checker of the sanitizer build cannot stop the threads of a traced program.
            std::vector<std::string> args = {"/usr/bin/strace",
                                             "-qq",
                                             "-o",
                                             "calls.txt",
                                             "-e",
                                             calls,
                                             "/usr/bin/env",
                                             "ASAN_OPTIONS=detect_leaks=0",
                                             MT6CTL_PATH};
            for (const std::string& a : argsFor(v, "t.dat")) args.push_back(a);
            const auto r = test::Run(args, dir.path);
            ASSERT_EQ(r.code, 0) << v.name << ": " << r.err;
            EXPECT_EQ(durabilitySteps(readText(dir / "calls.txt"), "t.dat"), expected)
                << v.name << " " << round;
        }
        fs::remove(dir / "t.dat");
    }
}
