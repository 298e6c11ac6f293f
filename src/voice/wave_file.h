#pragma once
// Reading WAV recordings: the RIFF chunks, the format and the sample values the converter
// works on.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace mt6 {

inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint16_t kWaveFormatFloat = 3;
inline constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
// What a recording plausibly has. A damaged rate of a few hertz would otherwise turn seconds
// of data into minutes of speech.
inline constexpr uint32_t kMinWaveRate = 4000;
inline constexpr uint32_t kMaxWaveRate = 192000;

struct WaveFormat {
    uint16_t formatTag = 0;  // PCM or IEEE float (the subformat of an extensible header)
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    std::size_t dataOffset = 0;  // of the sample data in the file
    std::size_t dataSize = 0;    // in bytes, within the file

    // 8-bit samples are unsigned bytes; every other width is brought to signed 16-bit values.
    bool eightBit() const { return bitsPerSample <= 8; }
    std::size_t bytesPerSample() const { return (bitsPerSample + 7u) / 8u; }
    std::size_t frameBytes() const { return bytesPerSample() * channels; }
    std::size_t frames() const { return frameBytes() ? dataSize / frameBytes() : 0; }
};

// Finds the format and the data of a WAV file. Chunks other than "fmt " and "data" (fact,
// LIST, bext, JUNK, ...) are skipped. On a file that cannot be converted, returns false with
// the problem in plain words in `problem`.
bool ParseWave(std::span<const uint8_t> file, WaveFormat& format, std::string& problem);

// Puts the `n` bytes at `offset` of a file into `out`; false when they cannot be had.
using WaveBytes = std::function<bool(std::size_t offset, std::size_t n, uint8_t* out)>;
// The same for a file of `size` bytes read piecewise: only the chunk headers and the format
// are asked for, never the chunks' contents. A read that fails gives the problem
// "it cannot be read".
bool ParseWave(std::size_t size, const WaveBytes& read, WaveFormat& format, std::string& problem);

// The samples of one data chunk as the converter sees them: one value per frame, the channels
// mixed down, unsigned bytes for 8-bit input, signed 16-bit values otherwise.
class WaveSamples {
public:
    WaveSamples(std::span<const uint8_t> file, const WaveFormat& format)
        : data_(file.data() + format.dataOffset), format_(format), frames_(format.frames()) {}

    std::size_t size() const { return frames_; }
    const WaveFormat& format() const { return format_; }
    const uint8_t* data() const { return data_; }
    int32_t operator[](std::size_t frame) const;

private:
    int32_t channelValue(const uint8_t* p) const;

    const uint8_t* data_;
    WaveFormat format_;
    std::size_t frames_;
};

}  // namespace mt6
