#pragma once
// WAV recording -> the unit's phrase file (".vox"): resampled to 8000 Hz, brought to 12 bits,
// ADPCM coded two samples a byte, then filled to whole 4096-byte phrase blocks.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "voice/wave_file.h"

namespace mt6 {

inline constexpr const char* kCannotOpenWaveFile = " CANNOT OPEN WAVE FILE ";
inline constexpr const char* kCannotOpenOutputFile = " CANNOT OPEN OUTPUT FILE ";
// What ConvertWaveFile returns when it was told to stop; not a message for the user.
inline constexpr const char* kConversionCancelled = "conversion cancelled";
inline constexpr std::size_t kVoxBlock = 4096;
inline constexpr std::size_t kVoxPage = 256;
inline constexpr uint8_t kVoxSilence = 0x80;
inline constexpr uint8_t kVoxEnd = 0xFF;
// The unit's voice memory: the voice data a voice read takes from it after the message
// file's header block (500 blocks). A phrase file larger than that can never be sent.
inline constexpr std::size_t kVoiceMemoryBytes = 2048000;

// The "File Error" text for a recording the converter refuses.
std::string WaveProblemText(const std::string& problem);

// Input samples per output sample.
inline double ResampleRatio(uint32_t sampleRate) {
    return sampleRate / 8000.0;
}

// The number of 8000 Hz samples coded from `frames` input frames: one less than the
// frames cover.
std::size_t CodedSampleCount(std::size_t frames, uint32_t sampleRate);

// The length of the phrase file made from `codedSamples` coded samples, fills included.
std::size_t VoxFileSize(std::size_t codedSamples);

// The "File Error" text when the phrase file of a recording in `format` would not fit the
// unit's voice memory. Known from the header alone, before any sample is read.
std::optional<std::string> PhraseTooLong(const WaveFormat& format);

// The 12-bit values handed to the coder, in order. With `lowPass`, through the filter before
// resampling (low_pass.h) instead of plain decimation and interpolation.
std::vector<int16_t> CoderInput(const WaveSamples& samples, bool lowPass = false);

// The voice data: one byte per pair of codes, the earlier in bits 0-3; an odd last code is
// dropped.
//
// The coder is one long chain of dependent steps, so a long recording is cut into `parts`
// coded side by side, each from a guessed state. Coders soon forget where they started: each
// part is then coded again from its true start only until its state meets the guessed run's
// (within `window` pairs; past that the whole part is coded again). The bytes are always
// those of one run from start to end. `parts` 0 chooses by length and processor count.
std::vector<uint8_t> EncodeVoxData(std::span<const int16_t> coderInput, unsigned parts = 0,
                                   std::size_t window = 1u << 15);
// The same from the samples of a recording in memory.
std::vector<uint8_t> EncodeVoxData(const WaveSamples& samples, unsigned parts = 0,
                                   std::size_t window = 1u << 15);

// Appends the silence fill (0x80 to the next 256 bytes) and the end fill (0xFF to the next
// 4096 bytes, at least 256 of them).
void AppendVoxFill(std::vector<uint8_t>& vox);

// The whole phrase file made from the bytes of a WAV file, or the "File Error" text.
std::optional<std::string> WaveToVox(std::span<const uint8_t> wav, std::vector<uint8_t>& vox,
                                     bool lowPass = false);

// How a conversion is made, and how one that runs on another thread is followed and stopped.
struct ConvertControl {
    // "Filter before resampling": off, the recording is resampled as the unit's own tools do.
    bool lowPass = false;
    // Set from any thread to stop the conversion; nothing is written then.
    const std::atomic<bool>* cancel = nullptr;
    // The share of the recording read so far, 0 to 100, called on the converting thread
    // each time it grows.
    std::function<void(int percent)> progress;
};

// Reads `source`, converts and writes `destination` safely. Returns the "File Error" text on
// failure, kConversionCancelled when stopped; nothing is written then. Only a regular file
// is read, piecewise as it is converted: a FIFO or a device is refused before any read, and
// a file cut short meanwhile is reported, not mapped past its end.
std::optional<std::string> ConvertWaveFile(const std::filesystem::path& source,
                                           const std::filesystem::path& destination,
                                           const ConvertControl& control = {});

}  // namespace mt6
