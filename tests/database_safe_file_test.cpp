// The one reader and the atomic writer of whole files, against real files: what they refuse,
// what a killed save leaves behind, and symbolic links.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "database/safe_file.h"
#include "support/temp_dir.h"

using namespace mt6;
namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

bool save(const fs::path& p, const std::string& text, std::string* why = nullptr) {
    return WriteFileSafely(p, text.data(), text.size(), why);
}

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` in a child process as an ordinary user (root may write into any file, which a
// user of the program may not) and returns what it wrote to its result pipe.
std::string asUser(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        const std::string out = body();
        if (::write(fds[1], out.data(), out.size()) < 0) ::_exit(4);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return out;
}

class SafeFileTest : public ::testing::Test {
protected:
    test::TempDir tmp{"mt6-safe"};
    const fs::path dir = tmp.path;
};

}  // namespace

// ---- reading ----

TEST_F(SafeFileTest, ReaderTakesAtMostItsLimitAndRefusesWhatIsNotARegularFile) {
    writeText(dir / "small", "abcdef");
    std::vector<uint8_t> out;
    std::string why;
    ASSERT_TRUE(ReadWholeFile(dir / "small", out, &why, 4));
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcd");
    ASSERT_TRUE(ReadWholeFile(dir / "small", out, &why, 100));
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcdef");

    // A sparse file of a gigabyte: the reader stops at the limit.
    {
        const int fd = ::open((dir / "huge").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);
        ::close(fd);
    }
    ASSERT_TRUE(ReadWholeFile(dir / "huge", out, &why, 4705));
    EXPECT_EQ(out.size(), 4705u);

    // A FIFO without a writer would block a plain open for ever.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    const struct {
        fs::path path;
        std::string reason;
    } refused[] = {
        {dir / "pipe", (dir / "pipe").string() + " is not a regular file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
        {dir / "folder", (dir / "folder").string() + " is a folder"},
        {dir / "missing", "cannot open " + (dir / "missing").string() + ": No such file or directory"},
    };
    for (const auto& r : refused) {
        out.assign(3, 1);
        EXPECT_FALSE(ReadWholeFile(r.path, out, &why, 1000)) << r.path;
        EXPECT_EQ(why, r.reason);
        EXPECT_TRUE(out.empty());
    }
}

// ---- writing ----

TEST_F(SafeFileTest, ReadOnlyTargetIsRefusedAsAPlainWriteWouldBe) {
    // A folder the user may write into, holding a file the user may not write.
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    fs::permissions(shared, fs::perms::all);
    const fs::path ro = shared / "ro.dat";
    writeText(ro, "old");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(ro.c_str(), 65534, 65534), 0);
    }
    fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const std::string result = asUser([&] {
        std::string why;
        const bool ok = WriteFileSafely(ro, "new", 3, &why);
        return std::string(ok ? "written" : "refused: ") + why;
    });
    EXPECT_EQ(result, "refused: cannot open " + ro.string() + ": Permission denied");
    EXPECT_EQ(readText(ro), "old");
    EXPECT_EQ(entries(shared), std::vector<std::string>{"ro.dat"});

    // A writable file in the same folder is replaced as before.
    const fs::path rw = shared / "rw.dat";
    writeText(rw, "old");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(rw.c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(asUser([&] { return std::string(save(rw, "new") ? "written" : "refused"); }), "written");
    EXPECT_EQ(readText(rw), "new");
}

TEST_F(SafeFileTest, NonRegularTargetsAreRefusedAndKept) {
    ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.dat");
    std::string why;
    EXPECT_FALSE(save(dir / "pipe.dat", "data", &why));
    EXPECT_EQ(why, (dir / "pipe.dat").string() + " is not a regular file");
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.dat"));
    EXPECT_FALSE(save(dir / "folder.dat", "data", &why));
    EXPECT_EQ(why, (dir / "folder.dat").string() + " is a folder");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"folder.dat", "pipe.dat"}));
}

TEST_F(SafeFileTest, AKilledSaveLeavesARecognisableFileThatTheNextSaveRemoves) {
    const fs::path target = dir / "keep.dat";
    writeText(target, "old");
    // The child is killed by the kernel in the middle of writing (SIGXFSZ past its file size
    // limit), as a save killed from outside would be.
    const pid_t pid = ::fork();
    if (pid == 0) {
        struct rlimit small = {4096, 4096}, none = {0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        ::setrlimit(RLIMIT_FSIZE, &small);
        const std::string big(1 << 20, 'x');
        save(target, big);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    const auto names = entries(dir);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].starts_with(".keep.dat.mt6-unfinished-" + std::to_string(pid) + "-")) << names[0];
    EXPECT_EQ(names[1], "keep.dat");
    EXPECT_EQ(readText(target), "old");

    // Leftovers of other targets and of saves still running stay; this target's dead one goes.
    const std::string other = ".other.dat.mt6-unfinished-" + std::to_string(pid) + "-1";
    const std::string running = ".keep.dat.mt6-unfinished-1-1";  // process 1 never ends
    writeText(dir / other, "x");
    writeText(dir / running, "x");
    ASSERT_TRUE(save(target, "new"));
    EXPECT_EQ(readText(target), "new");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{running, other, "keep.dat"}));
}

TEST_F(SafeFileTest, ASymbolicLinkIsWrittenThroughToItsTarget) {
    fs::create_directory(dir / "real");
    writeText(dir / "real" / "unit.dat", "old");
    fs::create_symlink("real/unit.dat", dir / "link.dat");  // relative to the link's folder
    fs::create_symlink(dir / "link.dat", dir / "chain.dat");
    fs::create_symlink("real/new.dat", dir / "dangling.dat");
    fs::create_symlink("loop2.dat", dir / "loop1.dat");
    fs::create_symlink("loop1.dat", dir / "loop2.dat");

    ASSERT_TRUE(save(dir / "link.dat", "one"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.dat"));
    EXPECT_EQ(readText(dir / "real" / "unit.dat"), "one");

    ASSERT_TRUE(save(dir / "chain.dat", "two"));
    EXPECT_TRUE(fs::is_symlink(dir / "chain.dat"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.dat"));
    EXPECT_EQ(readText(dir / "real" / "unit.dat"), "two");

    // A link to a file not there yet creates the file, as a plain write would.
    ASSERT_TRUE(save(dir / "dangling.dat", "three"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.dat"));
    EXPECT_EQ(readText(dir / "real" / "new.dat"), "three");

    std::string why;
    EXPECT_FALSE(save(dir / "loop1.dat", "four", &why));
    EXPECT_EQ(why, "cannot open " + (dir / "loop1.dat").string() + ": Too many levels of symbolic links");
    EXPECT_EQ(entries(dir / "real"), (std::vector<std::string>{"new.dat", "unit.dat"}));
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"chain.dat", "dangling.dat", "link.dat", "loop1.dat",
                                                      "loop2.dat", "real"}));
}

TEST_F(SafeFileTest, AReplacedFileKeepsItsPermissions) {
    writeText(dir / "mode.dat", "old");
    fs::permissions(dir / "mode.dat", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(save(dir / "mode.dat", "new"));
    EXPECT_EQ(fs::status(dir / "mode.dat").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
