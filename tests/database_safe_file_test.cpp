// The one reader and the atomic writer of whole files, against real files: what they refuse,
// what a killed save leaves behind, and symbolic links.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "database/platform_file.h"
#include "database/safe_file.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

using namespace mt6;
namespace fs = std::filesystem;

namespace {

const auto& readText = test::ReadText;
const auto& writeText = test::WriteText;

bool save(const fs::path& p, const std::string& text, std::string* why = nullptr) {
    return WriteFileSafely(p, text.data(), text.size(), why);
}

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` in a child process and returns what it wrote to its result pipe: as an ordinary
// user when asked (root may write into any file, which a user of the program may not), and
// killed after `seconds`, so that a write that would wait on a FIFO fails instead of hanging.
std::string inChild(const std::function<std::string()>& body, bool asUser = false, unsigned seconds = 20) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(seconds);
        if (asUser && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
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
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return "timed out";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return out;
}

std::string asUser(const std::function<std::string()>& body) {
    return inChild(body, true);
}

// The two forms of the writer: the whole buffer at once, and in parts.
enum class Form { Whole, Streaming };

bool writeAs(Form form, const fs::path& p, const std::string& text, std::string* why = nullptr) {
    if (form == Form::Whole) return WriteFileSafely(p, text.data(), text.size(), why);
    SafeWriter out;
    bool ok = out.open(p);
    for (std::size_t at = 0; ok && at < text.size(); at += 3)
        ok = out.write(text.data() + at, std::min<std::size_t>(3, text.size() - at));
    ok = ok && out.commit();
    if (!ok && why) *why = out.error();
    return ok;
}

// Unnamed temporary files off (the fallback of file systems without them) while it lives.
struct NamedTemporaries {
    NamedTemporaries() : was(platform::UseUnnamedFiles(false)) {}
    ~NamedTemporaries() { platform::UseUnnamedFiles(was); }
    bool was;
};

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

TEST_F(SafeFileTest, AKilledWriteLeavesNothingButTheOldTarget) {
    const fs::path target = dir / "keep.dat";
    writeText(target, "old");
    // Killed from outside in the middle of a streaming write.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        SafeWriter out;
        const std::string part(1 << 16, 'x');
        if (!out.open(target) || !out.write(part.data(), part.size())) ::_exit(1);
        if (::write(fds[1], "w", 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(fds[1]);
    char started = 0;
    const bool writing = ::read(fds[0], &started, 1) == 1;
    ::close(fds[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(writing);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(entries(dir), std::vector<std::string>{"keep.dat"});
    EXPECT_EQ(readText(target), "old");

    // And by the kernel while writing the whole buffer (SIGXFSZ past its file size limit).
    const pid_t big = ::fork();
    if (big == 0) {
        struct rlimit small = {4096, 4096}, none = {0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        ::setrlimit(RLIMIT_FSIZE, &small);
        save(target, std::string(1 << 20, 'x'));
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(big, &status, 0), big);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"keep.dat"});
    EXPECT_EQ(readText(target), "old");
}

TEST_F(SafeFileTest, WithoutUnnamedFilesAKilledSaveLeavesARecognisableFileThatTheNextSaveRemoves) {
    const NamedTemporaries named;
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

TEST_F(SafeFileTest, EachKindOfTargetForBothForms) {
    const bool root = ::geteuid() == 0;
    for (const Form form : {Form::Whole, Form::Streaming}) {
        const std::string as = form == Form::Whole ? "whole: " : "streaming: ";
        test::TempDir here("mt6-targets");
        const fs::path d = here.path;

        // A regular file is replaced, keeping its mode (and its owner, where root writes).
        writeText(d / "plain.dat", "old");
        fs::permissions(d / "plain.dat",
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        if (root) {
            ASSERT_EQ(::chown((d / "plain.dat").c_str(), 65534, 65534), 0);
        }
        ASSERT_TRUE(writeAs(form, d / "plain.dat", "new text")) << as;
        EXPECT_EQ(readText(d / "plain.dat"), "new text") << as;
        struct stat st {};
        ASSERT_EQ(::stat((d / "plain.dat").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << as;
        if (root) {
            EXPECT_EQ(st.st_uid, 65534u) << as;
        }

        // A symbolic link is written through and stays.
        writeText(d / "real.dat", "old");
        fs::create_symlink("real.dat", d / "link.dat");
        ASSERT_TRUE(writeAs(form, d / "link.dat", "through")) << as;
        EXPECT_TRUE(fs::is_symlink(d / "link.dat")) << as;
        EXPECT_EQ(readText(d / "real.dat"), "through") << as;

        // Refused at once and left as they are: what is not a regular file, and a read-only
        // file, even to root.
        ASSERT_EQ(::mkfifo((d / "pipe.dat").c_str(), 0600), 0);
        fs::create_directory(d / "folder.dat");
        writeText(d / "ro.dat", "old");
        fs::permissions(d / "ro.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        std::vector<std::pair<std::string, std::string>> refused = {
            {"pipe.dat", " is not a regular file"},
            {"folder.dat", " is a folder"},
            {"ro.dat", ": Permission denied"},
        };
        // Devices of our own, in the test's folder: a null device and a full one. Only root
        // may make them.
        const bool devices = ::mknod((d / "null.dat").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0 &&
                             ::mknod((d / "full.dat").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0;
        if (devices) {
            refused.push_back({"null.dat", " is not a regular file"});
            refused.push_back({"full.dat", " is not a regular file"});
        }
        for (const auto& [name, reason] : refused) {
            const fs::path p = d / name;
            const std::string result = inChild([&] {
                std::string why;
                if (form == Form::Streaming) {
                    // Refused by open, before anything could be written.
                    SafeWriter out;
                    return out.open(p) ? std::string("opened") : out.error();
                }
                return writeAs(form, p, "data", &why) ? std::string("written") : why;
            });
            const std::string prefix = name == "ro.dat" ? "cannot open " : "";
            EXPECT_EQ(result, prefix + p.string() + reason) << as << name;
        }
        EXPECT_TRUE(fs::is_fifo(d / "pipe.dat")) << as;
        EXPECT_TRUE(fs::is_directory(d / "folder.dat")) << as;
        EXPECT_EQ(readText(d / "ro.dat"), "old") << as;
        if (devices) {
            EXPECT_TRUE(fs::is_character_file(d / "null.dat")) << as;
            EXPECT_TRUE(fs::is_character_file(d / "full.dat")) << as;
        }
        // Nothing else was made.
        std::vector<std::string> expected = {"folder.dat", "link.dat", "pipe.dat",
                                             "plain.dat",  "real.dat", "ro.dat"};
        if (devices) expected.insert(expected.end(), {"full.dat", "null.dat"});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entries(d), expected) << as;
    }
}

TEST_F(SafeFileTest, AFullFileSystemFailsTheWriteAndKeepsTheOldFile) {
    // A small file system of its own, mounted in a mount namespace of a child process, so that
    // nothing outlives the test.
    const fs::path small = dir / "small";
    fs::create_directory(small);
    const std::string result = inChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
            return "skip";
        const fs::path target = small / "unit.dat";
        const std::string old(1000, 'o'), big(256 * 1024, 'n');
        if (!save(target, old)) return "no first save";
        std::string out;
        for (const Form form : {Form::Whole, Form::Streaming}) {
            std::string why;
            out += writeAs(form, target, big, &why) ? "written" : why;
            out += readText(target) == old ? " kept" : " changed";
            out += entries(small) == std::vector<std::string>{"unit.dat"} ? " alone\n" : " leftovers\n";
        }
        return out;
    });
    if (result == "skip") GTEST_SKIP() << "cannot mount a small file system here";
    const fs::path target = small / "unit.dat";
    const std::string line = "cannot write " + target.string() + ": No space left on device kept alone\n";
    EXPECT_EQ(result, line + line);
}
