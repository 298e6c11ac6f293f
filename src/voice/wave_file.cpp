/*
 * Walks the chunks of a RIFF file to find the sample format and the extent of the data, then turns
 * single frames into integers on demand. ParseWave does the walk through a read callback and fills
 * a WaveFormat, whose checked widths and channel count WaveSamples later relies on to step through
 * the bytes and pick a decoding.
 */
#include "voice/wave_file.h"

#include <cmath>
#include <cstring>

namespace mt6 {

namespace {

uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
// Each byte is widened before its shift: a top byte of 0x80 or more shifted by 24 as a plain int
// would run into the sign bit.
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
bool isId(const uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

bool fail(std::string& problem, std::string text) {
    problem = std::move(text);
    return false;
}

}  // namespace

// The copy needs no bounds check of its own, since the walk below compares every range with the
// file size before asking for it.
bool ParseWave(std::span<const uint8_t> file, WaveFormat& format, std::string& problem) {
    return ParseWave(
        file.size(),
        [file](std::size_t offset, std::size_t n, uint8_t* out) {
            std::memcpy(out, file.data() + offset, n);
            return true;
        },
        format, problem);
}

bool ParseWave(std::size_t size, const WaveBytes& read, WaveFormat& format, std::string& problem) {
    uint8_t head[12];
    if (size < 12) return fail(problem, "the header is cut short");
    if (!read(0, 12, head)) return fail(problem, "it cannot be read");
    if (!isId(head, "RIFF") || !isId(head + 8, "WAVE")) return fail(problem, "it is not a RIFF WAVE file");

    bool haveFormat = false, haveData = false;
    WaveFormat f;
    std::size_t pos = 12;
    // The two chunks may come in either order, and whatever follows the second one found is not
    // looked at.
    while (!(haveFormat && haveData)) {
        // pos is never past size, so the unsigned subtraction cannot wrap.
        if (size - pos < 8) {
            // Still at 12 means that not even one chunk header fitted after the RIFF header.
            if (pos == 12) return fail(problem, "the header is cut short");
            return fail(problem, haveFormat ? "there is no data chunk" : "there is no format chunk");
        }
        uint8_t chunk[8];
        if (!read(pos, 8, chunk)) return fail(problem, "it cannot be read");
        const std::size_t chunkSize = le32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t left = size - body;
        if (isId(chunk, "fmt ") && !haveFormat) {
            if (chunkSize < 16 || left < 16) return fail(problem, "the header is cut short");
            uint8_t p[40];
            // The subformat sits at bytes 24 and 25, beyond the 16 bytes of a plain header, so an
            // extensible format needs the longer read.
            const bool extended = chunkSize >= 40 && left >= 40;
            if (!read(body, extended ? 40 : 16, p)) return fail(problem, "it cannot be read");
            f.formatTag = le16(p);
            f.channels = le16(p + 2);
            f.sampleRate = le32(p + 4);
            f.bitsPerSample = le16(p + 14);
            if (f.formatTag == kWaveFormatExtensible) {
                // The real format is the first two bytes of the subformat GUID.
                if (!extended) return fail(problem, "the header is cut short");
                f.formatTag = le16(p + 24);
            }
            haveFormat = true;
        } else if (isId(chunk, "data") && !haveData) {
            // Recorders that were stopped abruptly leave a size larger than what they wrote:
            // take what is there.
            f.dataOffset = body;
            // A chunk that claims 1000 bytes with 600 left in the file gives 600.
            f.dataSize = chunkSize < left ? chunkSize : left;
            haveData = true;
        }
        // Compared before anything is added to pos, so a huge declared size cannot overflow the
        // sum. Ending at size makes the next pass report the chunk that is absent.
        if (chunkSize >= left) {
            pos = size;
        } else {
            // A 5-byte chunk whose body starts at 20 puts the next header at 26, not 25.
            pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
            if (pos > size) pos = size;
        }
    }

    if (f.formatTag != kWaveFormatPcm && f.formatTag != kWaveFormatFloat)
        return fail(problem, "the samples are not PCM (format tag " + std::to_string(f.formatTag) + ")");
    if (f.channels == 0) return fail(problem, "it has no channels");
    if (f.sampleRate < kMinWaveRate || f.sampleRate > kMaxWaveRate)
        return fail(problem, "the sample rate of " + std::to_string(f.sampleRate) + " Hz is outside " +
                                 std::to_string(kMinWaveRate) + " to " + std::to_string(kMaxWaveRate) +
                                 " Hz");
    const bool sizeOk = f.formatTag == kWaveFormatFloat ? (f.bitsPerSample == 32 || f.bitsPerSample == 64)
                                                        : (f.bitsPerSample >= 1 && f.bitsPerSample <= 32);
    if (!sizeOk)
        return fail(problem, std::to_string(f.bitsPerSample) + "-bit " +
                                 (f.formatTag == kWaveFormatFloat ? "floating point " : "") +
                                 "samples are not supported");
    // Assigned only after every check has passed; on failure the caller's format keeps its old
    // contents.
    format = f;
    return true;
}

int32_t WaveSamples::channelValue(const uint8_t* p) const {
    if (format_.formatTag == kWaveFormatFloat) {
        double v;
        if (format_.bitsPerSample == 32) {
            uint32_t bits = le32(p);
            float x;
            std::memcpy(&x, &bits, 4);
            v = x;
        } else {
            uint64_t bits = uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
            std::memcpy(&v, &bits, 8);
        }
        // NaN fails both range comparisons below and would reach the integer conversion, which is
        // undefined for it.
        if (!(v == v)) return 0;  // NaN
        // Full scale maps to 16 bits: 0.5 gives 16384, and 1.0 gives 32768, which is clamped to
        // 32767. floor rounds downwards, so a tiny negative value becomes -1, not 0.
        v = std::floor(v * 32768.0);
        return v < -32768.0 ? -32768 : (v > 32767.0 ? 32767 : int32_t(v));
    }
    switch (format_.bytesPerSample()) {
        case 1:
            return p[0];
        case 2:
            return int16_t(le16(p));
        case 3:
            // The three bytes fill the top of a 32-bit word so that their sign lands in bit 31;
            // the shift back keeps the upper 16 bits and drops p[0]. Bytes 00 00 80 give -32768.
            return int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 16;
        default:
            return int32_t(le32(p)) >> 16;
    }
}

// The index is not checked, so frame must be below size().
int32_t WaveSamples::operator[](std::size_t frame) const {
    const std::size_t width = format_.bytesPerSample();
    const uint8_t* p = data_ + frame * format_.frameBytes();
    if (format_.channels == 1) return channelValue(p);
    int64_t sum = 0;
    for (unsigned c = 0; c < format_.channels; ++c) sum += channelValue(p + c * width);
    // The mean is rounded to nearest, halves away from zero: channels of 100 and 103 give 102, and
    // -100 and -103 give -102.
    return int32_t(std::lround(double(sum) / format_.channels));
}

}  // namespace mt6
