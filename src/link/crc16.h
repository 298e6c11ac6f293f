#pragma once
// The link's CRC-16: polynomial 0x8005 bit-reversed (0xA001), start 0xFFFF, no final XOR.
// On the wire the two CRC bytes go high byte first.

#include <cstddef>
#include <cstdint>

namespace mt6 {

uint16_t Crc16(const uint8_t* data, size_t n);

}  // namespace mt6
