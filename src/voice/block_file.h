#pragma once
// Files of 4096-byte phrase blocks, read a block at a time (and written so through SafeWriter):
// message files can name many more blocks than they hold, and phrases are never gathered whole
// in memory.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace mt6 {

inline constexpr std::size_t kPhraseBlock = 4096;
// Blocks a message file names but does not hold, and the tail of a phrase file lengthened to
// whole blocks.
inline constexpr uint8_t kPhraseFill = 0xFF;

// A regular file opened for reading. A FIFO or a device is refused before it is opened, so
// nothing waits on one.
class BlockInput {
public:
    BlockInput() = default;
    BlockInput(const BlockInput&) = delete;
    BlockInput& operator=(const BlockInput&) = delete;
    BlockInput(BlockInput&& other) noexcept;
    BlockInput& operator=(BlockInput&& other) noexcept;
    ~BlockInput();

    bool open(const std::filesystem::path& path);
    bool isOpen() const { return fd_ >= 0; }
    void close();
    uint64_t size() const { return size_; }

    // Up to n bytes at `offset`; the count read, less at the end of the file, -1 on an error.
    long long readAt(uint64_t offset, std::size_t n, uint8_t* out);
    // One block at `offset`, its part past the end of the file filled with 0xFF.
    bool readBlock(uint64_t offset, uint8_t* block);

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

}  // namespace mt6
