/*
 * Wraps POSIX descriptors for reading files at any offset and for replacing them whole. In both
 * classes an fd_ of -1 means nothing is held. SafeOutput expects open, then any number of writes,
 * then commit; after a failure the temporary file is removed and further writes and commits return
 * false until the next successful open.
 */
#include "voice/block_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

namespace mt6 {

BlockInput::BlockInput(BlockInput&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

BlockInput& BlockInput::operator=(BlockInput&& other) noexcept {
    // On a self-move, the close below would lose the file.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

BlockInput::~BlockInput() {
    close();
}

bool BlockInput::open(const std::filesystem::path& path) {
    close();
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The path may name something else by now, so the type is checked again on the descriptor
    // itself, and O_NONBLOCK keeps the open from waiting should it have become a FIFO.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return false;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        return false;
    }
    size_ = uint64_t(st.st_size);
    return true;
}

void BlockInput::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

long long BlockInput::readAt(uint64_t offset, std::size_t n, uint8_t* out) {
    if (fd_ < 0) return -1;
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, out + done, n - done, off_t(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += std::size_t(got);
    }
    return (long long)done;
}

bool BlockInput::readBlock(uint64_t offset, uint8_t* block) {
    const long long got = offset < size_ ? readAt(offset, kPhraseBlock, block) : 0;
    if (got < 0) return false;
    // With a size of 5000, the block at 4096 reads 904 bytes and gets 3192 fill bytes; one at 8192
    // is all fill.
    std::memset(block + got, kPhraseFill, kPhraseBlock - std::size_t(got));
    return true;
}

SafeOutput::~SafeOutput() {
    discard();
}

void SafeOutput::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temp_.c_str());
    }
    fd_ = -1;
}

bool SafeOutput::open(const std::filesystem::path& target) {
    discard();
    target_ = target;
    std::error_code ec;
    if (target.empty() || std::filesystem::is_directory(target, ec)) {
        problem_ = target.string() + " is a folder";
        return false;
    }
    // rename() cannot cross file systems, so the temporary file goes into the target's own folder.
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
    std::random_device rd;
    for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
        temp_ = dir / ("." + target.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a name already taken earns another try; other errors would just repeat.
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        problem_ = "cannot create a file in " + dir.string() + ": " + std::strerror(errno);
        return false;
    }
    // A replaced file keeps its permissions.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) ::fchmod(fd_, st.st_mode & 07777);
    return true;
}

bool SafeOutput::write(const void* data, std::size_t n) {
    if (fd_ < 0) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd_, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            // The message is built before discard(), whose own calls could change errno.
            problem_ = "cannot write " + target_.string() + ": " + std::strerror(errno);
            discard();
            return false;
        }
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

bool SafeOutput::commit() {
    if (fd_ < 0) return false;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (::fsync(fd_) != 0) {
        problem_ = "cannot write " + target_.string() + ": " + std::strerror(errno);
        discard();
        return false;
    }
    // fd_ is given up before the close, so a later discard(), from the destructor for one, cannot
    // close the same number twice.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        problem_ = "cannot replace " + target_.string() + ": " + std::strerror(errno);
        ::unlink(temp_.c_str());
        return false;
    }
    return true;
}

}  // namespace mt6
