#pragma once
// The converter's optional filter before resampling. Plain decimation folds everything above
// 4 kHz back into the band (a 5 kHz tone comes out at 3 kHz, at full level). This filter is a
// windowed sinc evaluated at each output sample's exact position in the input, so it
// resamples as it filters: it passes the phone band (to 3400 Hz) and stops everything from
// 4600 Hz on, which is all that could fold back below 3400 Hz at 8000 samples a second.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace mt6 {

class LowPassResampler {
public:
    explicit LowPassResampler(uint32_t sampleRate);

    // 8000 Hz input has nothing above the band to fold: the filter is left out there.
    static bool neededAt(uint32_t sampleRate) { return sampleRate != 8000; }
    bool needed() const { return neededAt(rate_); }
    // Input frames each side of an output sample's position that go into it.
    std::size_t halfWidth() const { return half_; }
    std::size_t taps() const { return taps_; }
    // run() is quickest over a multiple of this many outputs.
    std::size_t group() const { return period_ != 0 ? 8 * phases_ : 1; }

    // The input frame at or before output sample n's position, and that position's phase.
    uint64_t frameOf(uint64_t n) const;
    // The filtered values of output samples [n0, n1), times `scale`, rounded and held to 12
    // bits, into out[0 .. n1 - n0). `x` holds the input (centred: 8-bit values less 128) from
    // frame `first` on, from frame frameOf(n0) - halfWidth() + 1 to taps() frames past
    // frameOf(n1 - 1) - halfWidth() + 1.
    // `scratch` is room it may use, kept between calls.
    void run(uint64_t n0, uint64_t n1, const float* x, int64_t first, float scale, int16_t* out,
             std::vector<float>& scratch) const;

    // Gain of the phase nearest `fraction` (0 to 1) of an input sample at `hz`; for tests.
    double response(double fraction, double hz) const;

private:
    struct Position {
        uint64_t frame;
        std::size_t phase;
    };
    Position position(uint64_t n) const;

    uint32_t rate_;
    std::size_t half_ = 1, taps_ = 16, phases_ = 1;
    std::vector<float> table_;        // a row of taps per phase
    std::vector<uint16_t> rowOf_;     // by remainder
    std::vector<uint8_t> nextFrame_;  // the remainder's nearest row is the next frame's first
    // Where every phase has its own row and the ratio is not whole: the frames that phases_
    // outputs advance by, else 0.
    std::size_t period_ = 0;
    // Whole ratios R: the row's taps in R streams, r, R + r, 2R + r, ..., and each's count.
    std::vector<float> streamTaps_;
    std::vector<std::size_t> perStream_;
};

// Puts frames [first, first + n) of the recording into `out` as the filter takes them: one
// value per frame, unsigned bytes less 128 for 8-bit input, signed 16-bit values otherwise;
// false when they cannot be had. Called from several threads at once, for different frames.
using FrameFetch = std::function<bool(std::size_t first, std::size_t n, float* out)>;

// The 12-bit coder input of `count` output samples from `frames` input frames through the
// filter, on several threads, each reading the part of the recording it filters a stretch at
// a time. `stop` is asked on the calling thread between its stretches with the count of
// samples done; false when a read failed or it said stop.
bool LowPassCoderInput(std::size_t frames, uint32_t rate, bool eightBit, std::size_t count,
                       const FrameFetch& fetch, std::vector<int16_t>& out,
                       const std::function<bool(std::size_t done)>& stop = {});

// How many threads the converter spreads over: the processors this process may run on, at
// most eight.
unsigned ConverterThreads();

}  // namespace mt6
