/*
 * Turns phrase locations into names and back, codes the header of block counts, and reads and
 * writes whole message files. The counts drive everything: offsets, the file size and the layout
 * check are sums over them, so no position is stored. When a file is written, the counts are
 * settled first, the header block is made from them, and the phrases follow in location order, so
 * that each lands where the same sums look for it.
 */
#include "voice/message_file.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace mt6 {

// Numbers run on through points, groups and site: 0 gives "point1", 30 "group1" and 38 "site". Any
// other number, negative ones included, gives an empty string.
std::string LocationName(int location) {
    if (location >= 0 && location < kPhrasePoints) return "point" + std::to_string(location + 1);
    if (location >= kPhrasePoints && location < kSiteLocation)
        return "group" + std::to_string(location - kPhrasePoints + 1);
    if (location == kSiteLocation) return "site";
    return {};
}

// Takes exactly what LocationName() writes, so each location has one spelling: "point7" gives 6,
// while "point07", "point+7", "point7x" and "point31" give nothing.
std::optional<int> ParseLocation(std::string_view name) {
    if (name == "site") return kSiteLocation;
    auto numbered = [&](std::string_view prefix, int last) -> std::optional<int> {
        if (!name.starts_with(prefix)) return std::nullopt;
        const std::string_view digits = name.substr(prefix.size());
        int n = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // from_chars stops at the first character that is no digit, so `end` must be checked to
        // refuse trailing text. A number too large for an int comes back as an error in `ec`.
        if (digits.empty() || digits[0] == '0' || ec != std::errc() || end != digits.data() + digits.size() ||
            n < 1 || n > last)
            return std::nullopt;
        return n;
    };
    if (auto n = numbered("point", kPhrasePoints)) return PointLocation(*n);
    if (auto n = numbered("group", kPhraseGroups)) return GroupLocation(*n);
    return std::nullopt;
}

namespace {

uint16_t HeaderCount(std::span<const uint8_t, kMessageHeaderBytes> header, int location) {
    // Location 2 is read from bytes 4 and 5: 0x01 and 0x2C give 1 * 256 + 44 = 300.
    return uint16_t(header[HeaderCountAt(location)] << 8 | header[HeaderCountAt(location) + 1]);
}

}  // namespace

BlockCounts DecodeHeader(std::span<const uint8_t, kMessageHeaderBytes> header) {
    BlockCounts counts{};
    for (int i = 0; i < kLocations; ++i) counts[size_t(i)] = IsUnusedGroup(i) ? 0 : HeaderCount(header, i);
    return counts;
}

std::array<uint8_t, kMessageHeaderBytes> EncodeHeader(const BlockCounts& counts) {
    std::array<uint8_t, kMessageHeaderBytes> header{};
    for (int i = 0; i < kLocations; ++i) {
        const uint16_t c = IsUnusedGroup(i) ? 0 : counts[size_t(i)];
        header[HeaderCountAt(i)] = uint8_t(c >> 8);
        header[HeaderCountAt(i) + 1] = uint8_t(c & 0xFF);
    }
    return header;
}

uint64_t FindInputFileLocation(const BlockCounts& counts, int location) {
    // Starts at 1 for the header block. With counts 3, 2, ... location 2 starts at block 1 + 3 + 2
    // = 6. Passing kLocations sums every count, which gives the file's end.
    uint64_t blocks = 1;
    for (int i = 0; i < location && i < kLocations; ++i) blocks += counts[size_t(i)];
    return blocks * kPhraseBlock;
}

uint64_t MessageFileSize(const BlockCounts& counts) {
    return FindInputFileLocation(counts, kLocations);
}

std::string MessageLayoutProblem(const BlockCounts& counts, uint64_t size) {
    if (size < kMessageHeaderBytes) return "it is shorter than a message file's header";
    const uint64_t named = MessageFileSize(counts) / kPhraseBlock;
    // Rounding the size up lets the last block be short: with 6 blocks named, 5 blocks and one
    // byte are enough.
    if (WholeBlocks(size) >= named) return {};
    return "its header names " + std::to_string(named - 1) + " blocks of phrases after the header block, " +
           "but it holds " + std::to_string(size) + " bytes";
}

bool MessageFile::open(const std::filesystem::path& path) {
    // Cleared first, so that a failed open leaves no counts of an earlier file.
    counts_ = {};
    if (!in_.open(path)) return false;
    std::array<uint8_t, kMessageHeaderBytes> header{};
    if (in_.readAt(0, header.size(), header.data()) != (long long)header.size()) {
        in_.close();
        return false;
    }
    counts_ = DecodeHeader(header);
    return true;
}

bool CopyBlocks(BlockInput& from, uint64_t offset, uint64_t blocks, SafeWriter& to) {
    // One block is held at a time, whatever the phrase's length. On false, the blocks before the
    // failing one have already gone to `to`.
    std::vector<uint8_t> block(kPhraseBlock);
    for (uint64_t b = 0; b < blocks; ++b) {
        if (!from.readBlock(offset + b * kPhraseBlock, block.data())) return false;
        if (!to.write(block.data(), block.size())) return false;
    }
    return true;
}

MessageWrite WriteMessage(const PhraseSources& sources,
                          const std::function<bool(const uint8_t* data, std::size_t size)>& write) {
    MessageWrite w;
    for (int i = 0; i < kLocations; ++i) {
        const PhraseSource& s = sources[size_t(i)];
        // A location without a file counts as 0 whatever its `blocks` says, so the copying loop
        // below does not touch a null file.
        w.counts[size_t(i)] = s.file && !IsUnusedGroup(i) ? s.blocks : 0;
    }
    // The header fills the first 78 bytes of its block; the rest stays zero.
    std::vector<uint8_t> first(kPhraseBlock, 0);
    const auto header = EncodeHeader(w.counts);
    std::copy(header.begin(), header.end(), first.begin());
    if (!write(first.data(), first.size())) {
        w.result = MessageWrite::CannotWrite;
        return w;
    }
    std::vector<uint8_t> block(kPhraseBlock);
    for (int i = 0; i < kLocations; ++i) {
        const PhraseSource& s = sources[size_t(i)];
        for (uint64_t b = 0; b < w.counts[size_t(i)]; ++b) {
            if (!s.file->readBlock(s.offset + b * kPhraseBlock, block.data())) {
                w.result = MessageWrite::CannotRead;
                w.location = i;
                return w;
            }
            if (!write(block.data(), block.size())) {
                w.result = MessageWrite::CannotWrite;
                return w;
            }
        }
    }
    return w;
}

MessageWrite WriteMessageFile(const std::filesystem::path& target, const PhraseSources& sources) {
    SafeWriter out;
    if (!out.open(target)) {
        MessageWrite w;
        w.result = MessageWrite::CannotCreate;
        w.problem = out.error();
        return w;
    }
    MessageWrite w =
        WriteMessage(sources, [&](const uint8_t* data, std::size_t size) { return out.write(data, size); });
    // Only a complete message is committed. A failed commit becomes CannotWrite before the next
    // line, so its error text is picked up there too; after CannotRead, `location` tells what
    // failed instead.
    if (w.result == MessageWrite::Written && !out.commit()) w.result = MessageWrite::CannotWrite;
    if (w.result == MessageWrite::CannotWrite) w.problem = out.error();
    return w;
}

}  // namespace mt6
