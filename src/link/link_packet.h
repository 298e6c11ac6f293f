#pragma once
// One framed message of the serial link: sync 0x16, direction (0 from the PC, 1 from the
// unit), type, packet number (high byte first), optional data, CRC-16 (high byte first).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace mt6 {

enum class MsgType : uint8_t {
    WriteDatabase = 0x00,
    WriteVoices = 0x01,
    WriteVocabulary = 0x02,
    DataPacket = 0x20,
    ReadDatabase = 0x40,
    ReadVoices = 0x41,
    EndLink = 0x83,
    EndModemLink = 0x85,
    LinkSetupSecond = 0x88,
    LinkSetup = 0x89,
    VersionQuery = 0x8A,
    Ack = 0x90,
};

inline constexpr uint8_t kSync = 0x16;
inline constexpr uint8_t kFromPc = 0;
inline constexpr uint8_t kFromUnit = 1;
// Where a packet's fields stand; the CRC follows the data.
inline constexpr size_t kPacketSyncAt = 0;
inline constexpr size_t kPacketDirectionAt = 1;
inline constexpr size_t kPacketTypeAt = 2;
inline constexpr size_t kPacketNumberAt = 3;  // two bytes, high first
inline constexpr size_t kPacketDataAt = 5;
inline constexpr size_t kPacketCrcSize = 2;

inline constexpr size_t kPacketDataSize = 4096;
inline constexpr size_t kLinkBufferSize = kPacketDataSize + 10;              // 4106
inline constexpr size_t kDataAreaSize = 10 * kPacketDataSize + 10;           // ten packets and 10 more
inline constexpr size_t kShortPacket = kPacketDataAt + kPacketCrcSize;       // 7
inline constexpr size_t kDataPacketLength = kPacketDataSize + kShortPacket;  // 4103
// The version reply's data: the product name, then the version, blank filled.
inline constexpr size_t kVersionDataSize = 16;
inline constexpr size_t kVersionProductSize = 7;
inline constexpr size_t kVersionNumberSize = 4;
inline constexpr size_t kVersionReplyLength = kVersionDataSize + kShortPacket;  // 23

struct LinkPacket {
    std::array<uint8_t, kLinkBufferSize> bytes{};
    size_t length = 0;

    uint8_t direction() const { return bytes[kPacketDirectionAt]; }
    uint8_t type() const { return bytes[kPacketTypeAt]; }
    uint16_t number() const { return uint16_t((bytes[kPacketNumberAt] << 8) | bytes[kPacketNumberAt + 1]); }
    const uint8_t* data() const { return bytes.data() + kPacketDataAt; }
    size_t dataSize() const { return length >= kShortPacket ? length - kShortPacket : 0; }
    // CRC over all but the last two bytes equals the last two (high byte first).
    bool crcOk() const;

    // A complete packet; n data bytes (at most kPacketDataSize) follow the header.
    static LinkPacket make(uint8_t direction, uint8_t type, uint16_t number, const uint8_t* data = nullptr,
                           size_t n = 0);
};

// "0x8A", for logs.
std::string TypeName(uint8_t type);

}  // namespace mt6
