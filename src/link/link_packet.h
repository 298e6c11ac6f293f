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
inline constexpr size_t kPacketDataSize = 4096;
inline constexpr size_t kLinkBufferSize = kPacketDataSize + 10;     // 4106
inline constexpr size_t kDataAreaSize = 10 * kPacketDataSize + 10;  // ten packets and 10 more
inline constexpr size_t kShortPacket = 7;
inline constexpr size_t kDataPacketLength = kPacketDataSize + 7;  // 4103
inline constexpr size_t kVersionReplyLength = 23;
inline constexpr size_t kVersionDataSize = 16;

struct LinkPacket {
    std::array<uint8_t, kLinkBufferSize> bytes{};
    size_t length = 0;

    uint8_t direction() const { return bytes[1]; }
    uint8_t type() const { return bytes[2]; }
    uint16_t number() const { return uint16_t((bytes[3] << 8) | bytes[4]); }
    const uint8_t* data() const { return bytes.data() + 5; }
    size_t dataSize() const { return length >= 7 ? length - 7 : 0; }
    // CRC over all but the last two bytes equals the last two (high byte first).
    bool crcOk() const;

    // A complete packet; n data bytes (at most kPacketDataSize) follow the header.
    static LinkPacket make(uint8_t direction, uint8_t type, uint16_t number, const uint8_t* data = nullptr,
                           size_t n = 0);
};

// "0x8A", for logs.
std::string TypeName(uint8_t type);

}  // namespace mt6
