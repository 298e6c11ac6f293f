#pragma once
// The unit's voice coding: Dialogic (OKI) 4-bit ADPCM on 12-bit samples. The one change from
// the published coder is that the reconstructed sample stays within -2047..+2047.

#include <array>
#include <cstddef>
#include <cstdint>

namespace mt6 {

inline constexpr std::array<int16_t, 49> kAdpcmSteps = {
    16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,   45,   50,   55,   60,  66,  73,
    80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209,  230,  253,  279,  307, 337, 371,
    408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};

inline constexpr int kAdpcmMin = -2047;
inline constexpr int kAdpcmMax = 2047;

// Change of the step index after a code: magnitudes 0-3 shrink the step, 4-7 grow it.
constexpr int step_adjust(int code) {
    constexpr int table[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    return table[code & 7];
}

// Per step index, everything the coder needs, precomputed from the formulas: the step and
// its half and quarter for the encoder's three greedy bits, and per code what the decoder adds
// and the step index after it. Conversions are long, and this is the inner loop.
struct alignas(64) AdpcmRow {
    int16_t step, half, quarter;  // s, s/2, s/4
    int16_t delta[16];            // what a code adds to the predictor: +-(s/8 + its bits' steps)
    uint8_t next[16];             // the step index after a code
};

constexpr std::array<AdpcmRow, 49> MakeAdpcmRows() {
    std::array<AdpcmRow, 49> rows{};
    for (int i = 0; i < 49; ++i) {
        const int step = kAdpcmSteps[i];
        rows[i].step = int16_t(step);
        rows[i].half = int16_t(step / 2);
        rows[i].quarter = int16_t(step / 4);
        for (int code = 0; code < 16; ++code) {
            int e = step / 8;
            if (code & 1) e += step / 4;
            if (code & 2) e += step / 2;
            if (code & 4) e += step;
            rows[i].delta[code] = int16_t(code & 8 ? -e : e);
            const int n = i + step_adjust(code);
            rows[i].next[code] = uint8_t(n < 0 ? 0 : (n > 48 ? 48 : n));
        }
    }
    return rows;
}

inline constexpr std::array<AdpcmRow, 49> kAdpcmRows = MakeAdpcmRows();

// Coder state; both start at 0 for every file.
struct Adpcm {
    int16_t predictor = 0;  // last reconstructed 12-bit sample
    int index = 0;          // into kAdpcmSteps, 0..48

    // The 4-bit code of a 12-bit sample; moves the state on as ADPCMdecode(code) does.
    int ADPCMencode(int sample);
    // Applies a code and returns the reconstructed sample.
    int ADPCMdecode(int code) { return apply(kAdpcmRows[index], code & 15); }

private:
    // Out of line, so the compiler keeps a jump for the rare clamp: predicted, it costs
    // nothing, where conditional moves would sit on every sample's path.
    [[gnu::noinline]] static int clamp(int p) { return p < kAdpcmMin ? kAdpcmMin : kAdpcmMax; }

    int apply(const AdpcmRow& row, int code) {
        int p = predictor + row.delta[code];
        if (unsigned(p - kAdpcmMin) > unsigned(kAdpcmMax - kAdpcmMin)) [[unlikely]]
            p = clamp(p);
        predictor = int16_t(p);
        index = row.next[code];
        return p;
    }
};

inline int Adpcm::ADPCMencode(int sample) {
    const AdpcmRow& row = kAdpcmRows[index];
    const int diff = int16_t(sample - predictor);
    const int negative = diff < 0;
    int a = negative ? -diff : diff;
    // The published greedy bits, each step taken off when it fits: a handful of instructions
    // without a jump, where comparing against every code's threshold takes many more.
    const int b4 = a >= row.step;
    a -= b4 ? row.step : 0;
    const int b2 = a >= row.half;
    a -= b2 ? row.half : 0;
    const int b1 = a >= row.quarter;
    const int code = negative << 3 | b4 << 2 | b2 << 1 | b1;
    apply(row, code);
    return code;
}

// Sixteen coders side by side, one a lane, for a long recording cut into parts: the steps of
// Adpcm in the compiler's vector arithmetic, every table but the steps' turned into sums. Worth
// it where the processor has sixteen 16-bit lanes in one register (AVX2); elsewhere the
// compiler splits them and Adpcm in a few parts side by side is as quick.
struct AdpcmLanes {
    static constexpr std::size_t kLanes = 16;
    typedef int16_t Vec __attribute__((vector_size(kLanes * sizeof(int16_t))));
    typedef uint16_t Unsigned __attribute__((vector_size(kLanes * sizeof(uint16_t))));

    Vec predictor{};
    Vec index{};

    // The codes of one sample a lane.
    [[gnu::always_inline]] inline void ADPCMencode(const Vec& sample, Vec& code) {
        Vec step;
        for (std::size_t j = 0; j < kLanes; ++j) step[j] = kAdpcmSteps[std::size_t(index[j])];
        encode(sample, code, step);
    }
    // The same with the lanes' steps looked up by the caller, who may know a quicker way.
    [[gnu::always_inline]] inline void encode(const Vec& sample, Vec& code, const Vec& step) {
        const Vec zero{}, lowest = zero - 32767, min = zero + kAdpcmMin, max = zero + kAdpcmMax,
                          top = zero + 48;
        // The 16-bit difference as the published coder takes it; -32768 has no magnitude in
        // 16 bits, and -32767 codes the same (every bit set).
        Vec diff = Vec(Unsigned(sample) - Unsigned(predictor));  // wrapping, as unsigned
        diff = diff < lowest ? lowest : diff;
        const Vec negative = diff < 0;  // all bits set where it is
        Vec a = (diff ^ negative) - negative;
        const Vec half = step >> 1, quarter = step >> 2;
        const Vec b4 = a >= step;
        a -= step & b4;
        const Vec b2 = a >= half;
        a -= half & b2;
        const Vec b1 = a >= quarter;
        const Vec e = (step >> 3) + (step & b4) + (half & b2) + (quarter & b1);
        Vec p = predictor + ((e ^ negative) - negative);
        p = p < min ? min : p;
        predictor = p > max ? max : p;
        // step_adjust: -1 below magnitude 4, else 2 + 4 * bit 1 + 2 * bit 0.
        Vec i = index + (b4 & (3 + (b2 & 4) + (b1 & 2))) - 1;
        i = i < zero ? zero : i;
        index = i > top ? top : i;
        code = (negative & 8) | (b4 & 4) | (b2 & 2) | (b1 & 1);
    }
};

}  // namespace mt6
