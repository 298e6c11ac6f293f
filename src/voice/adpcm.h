#pragma once
// The unit's voice coding: Dialogic (OKI) 4-bit ADPCM on 12-bit samples. The one change from
// the published coder is that the reconstructed sample stays within -2047..+2047.

#include <array>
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

// Per step index, everything the coder needs, precomputed from the formulas. With a step s,
// the encoder's greedy bits (s, s/2, s/4: each larger than the rest together) give the
// largest magnitude m whose threshold T(m) does not exceed |diff|, and the decoder adds
// s/8 + T(m). So a code needs seven independent comparisons instead of a chain of three
// compare-and-subtract steps: conversions are long, and this is the inner loop.
struct alignas(64) AdpcmRow {
    int16_t threshold[8];  // T(m); T(0) = 0
    int16_t delta[16];     // what a code adds to the predictor: +-(s/8 + T(m))
    uint8_t next[16];      // the step index after a code
};

constexpr std::array<AdpcmRow, 49> MakeAdpcmRows() {
    std::array<AdpcmRow, 49> rows{};
    for (int i = 0; i < 49; ++i) {
        const int step = kAdpcmSteps[i];
        for (int code = 0; code < 16; ++code) {
            const int m = code & 7;
            int t = 0;
            if (m & 1) t += step / 4;
            if (m & 2) t += step / 2;
            if (m & 4) t += step;
            if (code < 8) rows[i].threshold[m] = int16_t(t);
            rows[i].delta[code] = int16_t(code & 8 ? -(step / 8 + t) : step / 8 + t);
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
    const int a = negative ? -diff : diff;
    const int16_t* t = row.threshold;
    const int m =
        ((a >= t[1]) + (a >= t[2])) + ((a >= t[3]) + (a >= t[4])) + ((a >= t[5]) + (a >= t[6])) + (a >= t[7]);
    const int code = negative << 3 | m;
    apply(row, code);
    return code;
}

}  // namespace mt6
