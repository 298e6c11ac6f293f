/*
 * Wraps the POSIX calls needed to write and replace files, mostly reporting a failure as its errno
 * value and success as 0. A File owns one descriptor: each opening method closes what it held
 * before, the other methods work on it, and closing puts it back to -1. An unnamed file gets its
 * name through linkAs, which has to run while the descriptor is still open. One process-wide
 * switch decides whether unnamed files are tried.
 */
#include "database/platform_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace mt6::platform {

namespace {

Status FromStat(const struct stat& st) {
    Status s;
    if (S_ISLNK(st.st_mode))
        s.kind = Kind::Link;
    else if (S_ISDIR(st.st_mode))
        s.kind = Kind::Folder;
    else if (S_ISREG(st.st_mode))
        s.kind = Kind::Regular;
    else
        s.kind = Kind::Other;
    // Drops the file type bits but keeps set-user-ID, set-group-ID and sticky: 0100644 gives 0644.
    s.permissions = unsigned(st.st_mode & 07777);
    s.size = st.st_size > 0 ? std::uint64_t(st.st_size) : 0;
    s.owner = unsigned(st.st_uid);
    s.group = unsigned(st.st_gid);
    return s;
}

std::atomic<bool> unnamedFiles{true};

}  // namespace

Status EntryStatus(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? FromStat(st) : Status{};
}

Status TargetStatus(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? FromStat(st) : Status{};
}

int ProbeWritable(const std::filesystem::path& path) {
    // Without O_CREAT or O_TRUNC the probe neither makes a file nor empties one. O_NONBLOCK makes
    // a FIFO with no reader fail at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

int ErrorLinkLoop() {
    return ELOOP;
}

bool IsAlreadyExists(int error) {
    return error == EEXIST;
}

bool IsUnsupported(int error) {
    // Kernels and file systems without O_TMPFILE answer with any of these.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

int ErrorAccess() {
    return EACCES;
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

long ProcessId() {
    return long(::getpid());
}

bool ProcessGone(long pid) {
    // Signal 0 only checks for existence. EPERM means the process is there but belongs to someone
    // else, so ESRCH alone counts as gone.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

int Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void Remove(const std::filesystem::path& path) {
    ::unlink(path.c_str());
}

int SyncFolder(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    // The error is saved here because the close below may overwrite errno.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) err = errno;
    ::close(fd);
    return err;
}

bool UseUnnamedFiles(bool use) {
    return unnamedFiles.exchange(use);
}

File::~File() {
    close();
}

int File::createNew(const std::filesystem::path& path, unsigned permissions) {
    close();
    // O_EXCL also refuses a symbolic link at that name, even a dangling one. The umask narrows the
    // permissions.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(permissions));
    return fd_ < 0 ? errno : 0;
}

int File::createUnnamed(const std::filesystem::path& dir, unsigned permissions) {
    close();
#ifdef O_TMPFILE
    // The same error as a file system without support, so callers take their fallback through one
    // IsUnsupported test.
    if (!unnamedFiles.load()) return EOPNOTSUPP;
    fd_ = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode_t(permissions));
    return fd_ < 0 ? errno : 0;
#else
    (void)dir;
    (void)permissions;
    return EOPNOTSUPP;
#endif
}

int File::linkAs(const std::filesystem::path& path) {
    // Through /proc, which needs no privilege; AT_EMPTY_PATH where /proc is not mounted.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    // AT_SYMLINK_FOLLOW links the open file itself, not the /proc entry that points to it.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    const int viaProc = errno;
    if (viaProc != ENOENT) return viaProc;
    // When both ways fail, the first error is the one reported.
    return ::linkat(fd_, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0 ? 0 : viaProc;
}

int File::openForReading(const std::filesystem::path& path) {
    close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return fd_ < 0 ? errno : 0;
}

Status File::status(int& error) const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        error = errno;
        return {};
    }
    error = 0;
    return FromStat(st);
}

// Unlike the mode given to open, this is not narrowed by the umask. A change of owner can clear
// the set-ID bits, so setOwner belongs before it.
void File::setPermissions(unsigned permissions) {
    ::fchmod(fd_, mode_t(permissions));
}

void File::setOwner(unsigned owner, unsigned group) {
    // Refused to an ordinary user giving the file away: it is then the writer's.
    [[maybe_unused]] const int refused = ::fchown(fd_, uid_t(owner), gid_t(group));
}

int File::writeAll(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        // A write may take only part of the data, so the loop goes on from the first byte not yet
        // written.
        const ssize_t w = ::write(fd_, p, size);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += w;
        size -= std::size_t(w);
    }
    return 0;
}

long File::read(void* data, std::size_t size, int& error) {
    for (;;) {
        const ssize_t n = ::read(fd_, data, size);
        if (n >= 0) return long(n);
        if (errno != EINTR) {
            error = errno;
            return -1;
        }
    }
}

int File::sync() {
    return ::fsync(fd_) == 0 ? 0 : errno;
}

int File::closeChecked() {
    if (fd_ < 0) return 0;
    const int fd = fd_;
    // Forgotten before the close, even one that fails, so that the destructor cannot close a
    // descriptor number already reused.
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
}

void File::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace mt6::platform
