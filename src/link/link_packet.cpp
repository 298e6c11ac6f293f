/*
 * Builds packets with their CRC in place and checks the CRC of received ones. make() and crcOk()
 * both compute it over everything before the last two bytes, so they must agree on that range and
 * on the byte order.
 */
#include "link/link_packet.h"

#include <cstdio>
#include <cstring>

#include "link/crc16.h"

namespace mt6 {

bool LinkPacket::crcOk() const {
    // Keeps the subtraction below from wrapping and the reads inside the buffer.
    if (length < kPacketCrcSize || length > bytes.size()) return false;
    uint16_t crc = Crc16(bytes.data(), length - kPacketCrcSize);
    return bytes[length - 2] == uint8_t(crc >> 8) && bytes[length - 1] == uint8_t(crc & 0xFF);
}

LinkPacket LinkPacket::make(uint8_t direction, uint8_t type, uint16_t number, const uint8_t* data, size_t n) {
    LinkPacket p;
    // Longer data is cut to 4096 bytes, so the largest packet is 4103 bytes in a 4106-byte buffer.
    if (n > kPacketDataSize) n = kPacketDataSize;
    p.bytes[kPacketSyncAt] = kSync;
    p.bytes[kPacketDirectionAt] = direction;
    p.bytes[kPacketTypeAt] = type;
    p.bytes[kPacketNumberAt] = uint8_t(number >> 8);
    p.bytes[kPacketNumberAt + 1] = uint8_t(number & 0xFF);
    if (n) std::memcpy(p.bytes.data() + kPacketDataAt, data, n);
    size_t len = kPacketDataAt + n;
    uint16_t crc = Crc16(p.bytes.data(), len);
    p.bytes[len] = uint8_t(crc >> 8);
    p.bytes[len + 1] = uint8_t(crc & 0xFF);
    p.length = len + 2;
    return p;
}

std::string TypeName(uint8_t type) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", type);
    return buf;
}

}  // namespace mt6
