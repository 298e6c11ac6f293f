#pragma once
// Voice message files (".msg"): one header block holding the block count of the phrase of
// each location, then the phrases themselves in storage order (points 1 to 30, groups 1 to 8,
// the site). The counts alone say where a phrase starts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "database/safe_file.h"
#include "voice/block_file.h"

namespace mt6 {

inline constexpr int kPhrasePoints = 30;
inline constexpr int kPhraseGroups = 8;
// Groups 7 and 8 exist in the files only and are always empty.
inline constexpr int kShownGroups = 6;
inline constexpr int kLocations = kPhrasePoints + kPhraseGroups + 1;

// Locations are numbered in storage order.
constexpr int PointLocation(int point) {
    return point - 1;
}
constexpr int GroupLocation(int group) {
    return kPhrasePoints + group - 1;
}
inline constexpr int kSiteLocation = kPhrasePoints + kPhraseGroups;
constexpr bool IsUnusedGroup(int location) {
    return location >= GroupLocation(kShownGroups + 1) && location < kSiteLocation;
}

using BlockCounts = std::array<uint16_t, kLocations>;

// The header: one block count per location, two bytes each, high byte first.
inline constexpr std::size_t kMessageHeaderBytes = 2 * kLocations;
constexpr std::size_t HeaderCountAt(int location) {
    return 2 * std::size_t(location);
}
// A count is 16 bits: no phrase can be longer.
inline constexpr uint64_t kMaxPhraseBlocks = 0xFFFF;

// "site", "point1" to "point30", "group1" to "group8".
std::string LocationName(int location);
std::optional<int> ParseLocation(std::string_view name);

// The header's counts, most significant byte first, in host order; groups 7 and 8 read as 0.
BlockCounts DecodeHeader(std::span<const uint8_t, kMessageHeaderBytes> header);
// The header of these counts; groups 7 and 8 are written as 0.
std::array<uint8_t, kMessageHeaderBytes> EncodeHeader(const BlockCounts& counts);

// The byte offset of a location's phrase: after the header block and every phrase before it.
uint64_t FindInputFileLocation(const BlockCounts& counts, int location);
// The length of the file these counts describe.
uint64_t MessageFileSize(const BlockCounts& counts);

// Blocks a phrase file of `bytes` takes once lengthened to whole blocks.
constexpr uint64_t WholeBlocks(uint64_t bytes) {
    return (bytes + kPhraseBlock - 1) / kPhraseBlock;
}

// Why a file of `size` bytes with this header is not a message file: it must reach into the
// last block its header names (only that one may be short, and is completed with 0xFF). Empty
// when it is one. A file that is not a message file (a data file, a wave file) names blocks far
// beyond its end.
std::string MessageLayoutProblem(const BlockCounts& counts, uint64_t size);

// A message file opened for reading.
class MessageFile {
public:
    // False when it cannot be opened or is shorter than its header.
    bool open(const std::filesystem::path& path);
    const BlockCounts& counts() const { return counts_; }
    // MessageLayoutProblem of the open file.
    std::string layoutProblem() const { return MessageLayoutProblem(counts_, in_.size()); }
    uint64_t offset(int location) const { return FindInputFileLocation(counts_, location); }
    BlockInput& input() { return in_; }

private:
    BlockInput in_;
    BlockCounts counts_{};
};

// Where the phrase of one location comes from when a message file is written.
struct PhraseSource {
    BlockInput* file = nullptr;  // none, or no blocks: the location is empty
    uint64_t offset = 0;
    uint16_t blocks = 0;
};
using PhraseSources = std::array<PhraseSource, kLocations>;

struct MessageWrite {
    enum Result { Written, CannotCreate, CannotRead, CannotWrite };
    Result result = Written;
    int location = -1;  // the phrase that could not be read
    std::string problem;
    BlockCounts counts{};  // as written
};

// Writes the header of the sources' block counts, then each phrase in storage order. Blocks
// a source does not fully hold are completed with 0xFF. Nothing is left at `target` unless
// the whole file was written.
MessageWrite WriteMessageFile(const std::filesystem::path& target, const PhraseSources& sources);
// The same bytes handed to `write` in order (standard output, a buffer); a false return ends
// it as CannotWrite, with no problem text.
MessageWrite WriteMessage(const PhraseSources& sources,
                          const std::function<bool(const uint8_t* data, std::size_t size)>& write);

// Appends `blocks` blocks at `offset` of `from` to `to`, completed with 0xFF past its end.
bool CopyBlocks(BlockInput& from, uint64_t offset, uint64_t blocks, SafeWriter& to);

}  // namespace mt6
