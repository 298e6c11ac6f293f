/*
 * Reads a regular file by absolute offset, each descriptor held by one object. open sets
 * descriptor and size, close resets both, and readBlock pads what readAt could not supply.
 */
#include "voice/block_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace mt6 {

BlockInput::BlockInput(BlockInput&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

BlockInput& BlockInput::operator=(BlockInput&& other) noexcept {
    // Without this test a self-move would close the descriptor it is about to take.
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
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return false;
    // Checked again on the descriptor, as the path may have changed since stat; O_NONBLOCK keeps a
    // FIFO from stalling the open.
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
    // A short read need not be the end of the file; a count of 0 is.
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
    // With 5000 bytes, offset 4096 reads 904 and fills 3192; offset 8192 skips the read and fills
    // all 4096.
    const long long got = offset < size_ ? readAt(offset, kPhraseBlock, block) : 0;
    if (got < 0) return false;
    std::memset(block + got, kPhraseFill, kPhraseBlock - std::size_t(got));
    return true;
}

}  // namespace mt6
