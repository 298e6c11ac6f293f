/*
 * Turns file and process calls of POSIX into plain values: 0 or an errno number, or a Status that
 * is Missing when the lookup fails. The path functions stand alone, while a File holds one
 * descriptor, -1 for none, that createNew or openForReading fills and close or syncAndClose gives
 * back. Reading and writing need a successful open first, and errno is taken right after the call
 * that failed, before another call can change it.
 */
#include "database/platform_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    // Drops the file type but keeps the set-user-ID, set-group-ID and sticky bits beside the rwx
    // bits: mode 0100644 gives 0644.
    s.permissions = unsigned(st.st_mode & 07777);
    s.size = st.st_size > 0 ? std::uint64_t(st.st_size) : 0;
    return s;
}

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
    // Without O_CREAT or O_TRUNC the probe neither makes a file nor empties one.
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

std::string ErrorText(int error) {
    return std::strerror(error);
}

long ProcessId() {
    return long(::getpid());
}

bool ProcessGone(long pid) {
    // Signal 0 delivers nothing and just checks the id. EPERM means the process exists under
    // another user, so only ESRCH counts as gone.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

int Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void Remove(const std::filesystem::path& path) {
    ::unlink(path.c_str());
}

File::~File() {
    close();
}

int File::createNew(const std::filesystem::path& path, unsigned permissions) {
    close();
    // O_EXCL refuses a name already taken, even by a dangling link. The umask may clear some of
    // the permissions asked for; fchmod in setPermissions is not subject to it.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(permissions));
    return fd_ < 0 ? errno : 0;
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

void File::setPermissions(unsigned permissions) {
    ::fchmod(fd_, mode_t(permissions));
}

int File::writeAll(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        // A write may take fewer bytes than asked, so the pointer and the count move on by what
        // was taken.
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

int File::syncAndClose() {
    const bool synced = ::fsync(fd_) == 0;
    // Saved now because close may overwrite errno.
    const int syncErrno = errno;
    const bool closed = ::close(fd_) == 0;
    const int closeErrno = errno;
    // Forgotten even when close failed: the number may already belong to another file, and the
    // destructor must not close that.
    fd_ = -1;
    if (!synced) return syncErrno;
    return closed ? 0 : closeErrno;
}

void File::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace mt6::platform
