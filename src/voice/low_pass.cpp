#include "voice/low_pass.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstring>
#include <numeric>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace mt6 {

namespace {

constexpr double kPi = 3.14159265358979323846;
// From the top of the phone band to where folding would reach back into it.
constexpr double kPassHz = 3400, kStopHz = 4600;
constexpr double kStopDb = 70;
// More distinct positions between two frames than this (odd rates) share the nearest row.
constexpr std::size_t kMaxPhases = 1024;

// Kaiser's zeroth-order modified Bessel function, by its series.
double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 64; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

// A dot product in 16 running sums, tap k into sum k mod 16, as two eight-lane vectors which
// are then added lane by lane, and the eight added up in one fixed order. The compiler splits
// the vectors into four-lane ones where the processor has no wider: the bits are the same
// either way, so a phrase file does not depend on the processor it was made on. n is a
// multiple of 16.
constexpr std::size_t kSums = 16;

typedef float Lanes8 __attribute__((vector_size(8 * sizeof(float))));
typedef int32_t Ints8 __attribute__((vector_size(8 * sizeof(int32_t))));
typedef int16_t Shorts8 __attribute__((vector_size(8 * sizeof(int16_t))));

// Two dot products side by side, into the eight lane sums of each: a sum waits for the one
// before it, so one alone leaves the processor idle most of the time.
[[gnu::always_inline]] inline void Dot2(const float* ha, const float* xa, const float* hb, const float* xb,
                                        std::size_t n, Lanes8& a, Lanes8& b) {
    // Loaded here: a helper would hand eight lanes over as a value, which changes with AVX.
    Lanes8 a0{}, a1{}, b0{}, b1{}, h, x;
    for (std::size_t k = 0; k < n; k += kSums) {
        std::memcpy(&h, ha + k, sizeof h);
        std::memcpy(&x, xa + k, sizeof x);
        a0 += h * x;
        std::memcpy(&h, ha + k + 8, sizeof h);
        std::memcpy(&x, xa + k + 8, sizeof x);
        a1 += h * x;
        std::memcpy(&h, hb + k, sizeof h);
        std::memcpy(&x, xb + k, sizeof x);
        b0 += h * x;
        std::memcpy(&h, hb + k + 8, sizeof h);
        std::memcpy(&x, xb + k + 8, sizeof x);
        b1 += h * x;
    }
    a = a0 + a1;
    b = b0 + b1;
}

// Eight results scaled, rounded half away from zero and held to 12 bits.
[[gnu::always_inline]] inline void Store8(Lanes8 c, float scale, int16_t* out) {
    c *= scale;
    const Lanes8 zero{}, half = zero + 0.5f;
    c += c < zero ? -half : half;
    Ints8 v = __builtin_convertvector(c, Ints8);  // toward zero, as a cast
    const Ints8 low = Ints8{} - 2048, high = Ints8{} + 2047;
    v = v < low ? low : v;
    v = v > high ? high : v;
    const Shorts8 shorts = __builtin_convertvector(v, Shorts8);
    std::memcpy(out, &shorts, sizeof shorts);
}

// Neighbouring lanes added within each half of two vectors, where a shuffle is one instruction:
// (a0+a1, a2+a3, b0+b1, b2+b3, a4+a5, a6+a7, b4+b5, b6+b7).
[[gnu::always_inline]] inline void AddPairs(const Lanes8& a, const Lanes8& b, Lanes8& out) {
    out = __builtin_shufflevector(a, b, 0, 2, 8, 10, 4, 6, 12, 14) +
          __builtin_shufflevector(a, b, 1, 3, 9, 11, 5, 7, 13, 15);
}

// The lane sums of eight outputs added up, each as ((0+1) + (2+3)) + ((4+5) + (6+7)), all
// eight at once; only the last step crosses the vectors' halves.
[[gnu::always_inline]] inline void Finish8(const Lanes8 (&u)[8], float scale, int16_t* out) {
    Lanes8 a[4], b[2];
    for (int q = 0; q < 4; ++q) AddPairs(u[2 * q], u[2 * q + 1], a[q]);
    // Outputs 0-3, then 4-7: the sums of their first halves, then of their second halves.
    for (int q = 0; q < 2; ++q) AddPairs(a[2 * q], a[2 * q + 1], b[q]);
    const Lanes8 c = __builtin_shufflevector(b[0], b[1], 0, 1, 2, 3, 8, 9, 10, 11) +
                     __builtin_shufflevector(b[0], b[1], 4, 5, 6, 7, 12, 13, 14, 15);
    Store8(c, scale, out);
}

// A whole ratio R has one row of taps for every output. Spread into R streams (stream r holds
// frames r, R + r, 2R + r, ...), output n is the sum over r and j of tap jR + r times
// stream r at n + j: eight neighbouring outputs are eight neighbouring values of a stream,
// one vector, times one tap. No sums to add up across lanes, and a tap is loaded once for 64
// outputs.
struct Decimation {
    const float* taps;  // stream by stream: tap r, R + r, 2R + r, ...
    const std::size_t* perStream;
    std::size_t ratio;
};

constexpr std::size_t kBlock = 64;

[[gnu::always_inline]] inline void DecimateBody(const Decimation& d, std::size_t count, const float* x,
                                                std::size_t available, float scale, int16_t* out,
                                                std::vector<float>& spread) {
    const std::size_t R = d.ratio;
    // Each stream as long as the last block reaches, zeros past the input.
    const std::size_t length = (count + kBlock - 1) / kBlock * kBlock + d.perStream[0];
    spread.resize(R * length);
    for (std::size_t r = 0; r < R; ++r) {
        float* e = spread.data() + r * length;
        const std::size_t n = r < available ? std::min(length, (available - r + R - 1) / R) : 0;
        for (std::size_t m = 0; m < n; ++m) e[m] = x[m * R + r];
        std::fill(e + n, e + length, 0.0f);
    }
    for (std::size_t n = 0; n < count; n += kBlock) {
        // Eight sums in eight registers, spelt out: as an array they would live in memory. Each
        // output's sum runs over the taps in the same order whatever the block's width.
        Lanes8 a0{}, a1{}, a2{}, a3{}, a4{}, a5{}, a6{}, a7{}, v;
        const float* h = d.taps;
        for (std::size_t r = 0; r < R; ++r) {
            const float* e = spread.data() + r * length + n;
            for (std::size_t j = 0; j < d.perStream[r]; ++j) {
                const Lanes8 tap = Lanes8{} + h[j];
                std::memcpy(&v, e + j, sizeof v);
                a0 += tap * v;
                std::memcpy(&v, e + j + 8, sizeof v);
                a1 += tap * v;
                std::memcpy(&v, e + j + 16, sizeof v);
                a2 += tap * v;
                std::memcpy(&v, e + j + 24, sizeof v);
                a3 += tap * v;
                std::memcpy(&v, e + j + 32, sizeof v);
                a4 += tap * v;
                std::memcpy(&v, e + j + 40, sizeof v);
                a5 += tap * v;
                std::memcpy(&v, e + j + 48, sizeof v);
                a6 += tap * v;
                std::memcpy(&v, e + j + 56, sizeof v);
                a7 += tap * v;
            }
            h += d.perStream[r];
        }
        const Lanes8 acc[8] = {a0, a1, a2, a3, a4, a5, a6, a7};
        for (std::size_t b = 0; b < 8; ++b) {
            const std::size_t at = n + 8 * b;
            if (at >= count) break;
            if (at + 8 <= count) {
                Store8(acc[b], scale, out + at);
            } else {
                int16_t last[8];
                Store8(acc[b], scale, last);
                std::memcpy(out + at, last, (count - at) * sizeof last[0]);
            }
        }
    }
}

// Output samples from position (frame, rem) on, the remainder in 8000ths of a frame.
struct Walk {
    const float* table;
    const uint16_t* rowOf;
    const uint8_t* nextFrame;
    std::size_t taps, wholeStep, partStep;
};

[[gnu::always_inline]] inline void RunBody(const Walk& w, uint64_t frame, std::size_t rem, std::size_t count,
                                           const float* x, float scale, int16_t* out) {
    const float* rows[8];
    const float* xs[8];
    Lanes8 u[8];
    for (std::size_t n = 0; n < count; n += 8) {
        // Eight at a time; past the end the last position again, its results left unstored.
        for (std::size_t q = 0; q < 8; ++q) {
            rows[q] = w.table + std::size_t(w.rowOf[rem]) * w.taps;
            xs[q] = x + (frame + w.nextFrame[rem]);
            if (n + q + 1 >= count) continue;
            frame += w.wholeStep;
            rem += w.partStep;
            if (rem >= 8000) {
                rem -= 8000;
                ++frame;
            }
        }
        for (std::size_t q = 0; q < 8; q += 2)
            Dot2(rows[q], xs[q], rows[q + 1], xs[q + 1], w.taps, u[q], u[q + 1]);
        if (n + 8 <= count) {
            Finish8(u, scale, out + n);
        } else {
            int16_t last[8];
            Finish8(u, scale, last);
            std::memcpy(out + n, last, (count - n) * sizeof last[0]);
        }
    }
}

// A fractional ratio P/Q in lowest terms (P frames for every Q outputs) with a row per phase:
// outputs n, n + Q, n + 2Q, ... take the same row, at frames P apart. Eight such outputs at
// a time share each load of the row, whose phases' rows then stay in the cache rather than one
// row after another being fetched for every output. The sums are those of Dot2, so each output
// has the same bits as in RunBody.
struct PhaseWalk {
    const float* table;
    std::size_t taps, frames, phases;  // P and Q
    bool zeroTail;                     // each row's last eight taps are zero
    // Per output p of a group of 8Q: its first tap's frame from the group's first, and its row.
    const uint32_t* offset;
    const uint16_t* row;
};

// Four dot products with one row, into the eight lane sums of each, as Dot2 sums them. The
// row's last eight taps are left out where they are all zero (the padding to a multiple of
// kSums): a sum plus a zero product is that sum, so the bits are the same.
[[gnu::always_inline]] inline void Dot4(const float* h, const float* const* xs, std::size_t n, bool zeroTail,
                                        Lanes8* u) {
    Lanes8 a0{}, a1{}, b0{}, b1{}, c0{}, c1{}, d0{}, d1{}, h0, h1, x;
    const std::size_t whole = zeroTail ? n - kSums : n;
    for (std::size_t k = 0; k < whole; k += kSums) {
        std::memcpy(&h0, h + k, sizeof h0);
        std::memcpy(&h1, h + k + 8, sizeof h1);
        std::memcpy(&x, xs[0] + k, sizeof x);
        a0 += h0 * x;
        std::memcpy(&x, xs[0] + k + 8, sizeof x);
        a1 += h1 * x;
        std::memcpy(&x, xs[1] + k, sizeof x);
        b0 += h0 * x;
        std::memcpy(&x, xs[1] + k + 8, sizeof x);
        b1 += h1 * x;
        std::memcpy(&x, xs[2] + k, sizeof x);
        c0 += h0 * x;
        std::memcpy(&x, xs[2] + k + 8, sizeof x);
        c1 += h1 * x;
        std::memcpy(&x, xs[3] + k, sizeof x);
        d0 += h0 * x;
        std::memcpy(&x, xs[3] + k + 8, sizeof x);
        d1 += h1 * x;
    }
    if (zeroTail) {
        std::memcpy(&h0, h + whole, sizeof h0);
        std::memcpy(&x, xs[0] + whole, sizeof x);
        a0 += h0 * x;
        std::memcpy(&x, xs[1] + whole, sizeof x);
        b0 += h0 * x;
        std::memcpy(&x, xs[2] + whole, sizeof x);
        c0 += h0 * x;
        std::memcpy(&x, xs[3] + whole, sizeof x);
        d0 += h0 * x;
    }
    u[0] = a0 + a1;
    u[1] = b0 + b1;
    u[2] = c0 + c1;
    u[3] = d0 + d1;
}

[[gnu::always_inline]] inline void PhaseBody(const PhaseWalk& w, std::size_t count, const float* x,
                                             float scale, int16_t* out) {
    const std::size_t Q = w.phases, group = 8 * Q;
    const float* xs[8];
    Lanes8 u[8];
    int16_t values[8];
    for (std::size_t g = 0; g < count; g += group) {
        const float* xg = x + g / Q * w.frames;
        for (std::size_t p = 0; p < Q && g + p < count; ++p) {
            // Lanes past the end repeat the last one's frames, their results left unstored.
            const std::size_t lanes = std::min<std::size_t>(8, (count - g - p + Q - 1) / Q);
            for (std::size_t l = 0; l < 8; ++l) xs[l] = xg + w.offset[p] + std::min(l, lanes - 1) * w.frames;
            const float* h = w.table + std::size_t(w.row[p]) * w.taps;
            Dot4(h, xs, w.taps, w.zeroTail, u);
            if (lanes > 4) {
                Dot4(h, xs + 4, w.taps, w.zeroTail, u + 4);
            } else {
                for (std::size_t l = 4; l < 8; ++l) u[l] = u[0];
            }
            Finish8(u, scale, values);
            for (std::size_t l = 0; l < lanes; ++l) out[g + p + l * Q] = values[l];
        }
    }
}

using PhaseFunction = void (*)(const PhaseWalk&, std::size_t, const float*, float, int16_t*);

void PhasePlain(const PhaseWalk& w, std::size_t count, const float* x, float scale, int16_t* out) {
    PhaseBody(w, count, x, scale, out);
}

using RunFunction = void (*)(const Walk&, uint64_t, std::size_t, std::size_t, const float*, float, int16_t*);
using DecimateFunction = void (*)(const Decimation&, std::size_t, const float*, std::size_t, float, int16_t*,
                                  std::vector<float>&);

void RunPlain(const Walk& w, uint64_t frame, std::size_t rem, std::size_t count, const float* x, float scale,
              int16_t* out) {
    RunBody(w, frame, rem, count, x, scale, out);
}

void DecimatePlain(const Decimation& d, std::size_t count, const float* x, std::size_t available, float scale,
                   int16_t* out, std::vector<float>& spread) {
    DecimateBody(d, count, x, available, scale, out, spread);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same loops with eight lanes in one register; no fused multiply-add, which would round
// differently.
__attribute__((target("avx2"))) void RunWide(const Walk& w, uint64_t frame, std::size_t rem,
                                             std::size_t count, const float* x, float scale, int16_t* out) {
    RunBody(w, frame, rem, count, x, scale, out);
}

__attribute__((target("avx2"))) void DecimateWide(const Decimation& d, std::size_t count, const float* x,
                                                  std::size_t available, float scale, int16_t* out,
                                                  std::vector<float>& spread) {
    DecimateBody(d, count, x, available, scale, out, spread);
}

__attribute__((target("avx2"))) void PhaseWide(const PhaseWalk& w, std::size_t count, const float* x,
                                               float scale, int16_t* out) {
    PhaseBody(w, count, x, scale, out);
}

// Looked up first: a static's initialiser may run before the run time has done so.
const bool kWide = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
const RunFunction Run = kWide ? RunWide : RunPlain;
const DecimateFunction Decimate = kWide ? DecimateWide : DecimatePlain;
const PhaseFunction ByPhase = kWide ? PhaseWide : PhasePlain;
#else
const RunFunction Run = RunPlain;
const DecimateFunction Decimate = DecimatePlain;
const PhaseFunction ByPhase = PhasePlain;
#endif

}  // namespace

unsigned ConverterThreads() {
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
#if defined(__linux__)
    // The processors this process may run on, which can be fewer than the machine has.
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) cores = std::max(1, CPU_COUNT(&set));
#endif
    return std::min(cores, 8u);
}

LowPassResampler::LowPassResampler(uint32_t rate) : rate_(std::max<uint32_t>(rate, 1)) {
    if (!needed()) return;
    const double fs = rate_;
    double pass = kPassHz, stop = kStopHz;
    if (fs < 8000) {
        // Resampling up: what must go are the images of the input's band above its own limit.
        stop = fs / 2;
        pass = 0.85 * stop;
    }
    const double cutoff = std::max(1.0, (pass + stop) / 2) / fs;  // cycles per input sample
    const double width = 2 * kPi * (stop - pass) / fs;
    const double length = (kStopDb - 8) / (2.285 * width) + 1;  // Kaiser's estimate
    const double beta = 0.1102 * (kStopDb - 8.7);
    half_ = std::max<std::size_t>(1, std::size_t(std::ceil(length / 2)));
    taps_ = (2 * half_ + kSums - 1) / kSums * kSums;

    // A position is a frame and a remainder in 8000ths of a frame; each remainder has its row,
    // looked up rather than divided for, as the division would cost as much as the taps.
    const uint32_t g = std::gcd(rate_, 8000u);
    const bool exact = 8000 / g <= kMaxPhases;
    phases_ = exact ? 8000 / g : kMaxPhases;
    if (exact && rate_ % 8000 != 0) period_ = rate_ / g;
    rowOf_.resize(8000);
    nextFrame_.assign(8000, 0);
    for (uint32_t rem = 0; rem < 8000; ++rem) {
        std::size_t p = exact ? rem / g : (std::size_t(rem) * phases_ + 4000) / 8000;
        if (p == phases_) {  // nearer the next frame
            p = 0;
            nextFrame_[rem] = 1;
        }
        rowOf_[rem] = uint16_t(p);
    }
    table_.assign(phases_ * taps_, 0.0f);
    const double i0Beta = BesselI0(beta);
    std::vector<double> row(2 * half_);
    for (std::size_t p = 0; p < phases_; ++p) {
        const double fraction = double(p) / double(phases_);
        double sum = 0;
        for (std::size_t k = 0; k < 2 * half_; ++k) {
            const double t = fraction + double(half_) - 1 - double(k);  // position less the tap's frame
            const double r = t / double(half_);
            double h = 0;
            if (std::abs(r) < 1) {
                const double arg = 2 * kPi * cutoff * t;
                const double sinc = t == 0 ? 1 : std::sin(arg) / arg;
                h = 2 * cutoff * sinc * BesselI0(beta * std::sqrt(1 - r * r)) / i0Beta;
            }
            row[k] = h;
            sum += h;
        }
        // Each row passes a constant unchanged, so the rows do not ripple against each other.
        for (std::size_t k = 0; k < 2 * half_; ++k) table_[p * taps_ + k] = float(row[k] / sum);
    }
    if (rate_ % 8000 == 0) {
        // A whole ratio: the one row again, stream by stream (see Decimation).
        const std::size_t R = rate_ / 8000;
        perStream_.assign(R, 0);
        for (std::size_t r = 0; r < R; ++r) {
            for (std::size_t k = r; k < 2 * half_; k += R) streamTaps_.push_back(table_[k]);
            perStream_[r] = (2 * half_ - r + R - 1) / R;
        }
    }
}

LowPassResampler::Position LowPassResampler::position(uint64_t n) const {
    const uint64_t scaled = n * rate_;
    const uint64_t frame = scaled / 8000;
    const std::size_t rem = std::size_t(scaled - frame * 8000);
    return {frame + nextFrame_[rem], rowOf_[rem]};
}

uint64_t LowPassResampler::frameOf(uint64_t n) const {
    return position(n).frame;
}

void LowPassResampler::run(uint64_t n0, uint64_t n1, const float* x, int64_t first, float scale, int16_t* out,
                           std::vector<float>& scratch) const {
    if (n1 <= n0) return;
    const uint64_t scaled = n0 * rate_;
    const uint64_t frame = scaled / 8000;
    // x from the first tap of sample n0, so that the walk's frames index it directly.
    const int64_t from = int64_t(frame) - int64_t(half_) + 1;
    const float* at = x + (from - first);
    const std::size_t count = std::size_t(n1 - n0);
    if (!perStream_.empty()) {
        const Decimation d{streamTaps_.data(), perStream_.data(), rate_ / 8000u};
        Decimate(d, count, at, std::size_t((count - 1) * d.ratio + taps_), scale, out, scratch);
        return;
    }
    const std::size_t wholeStep = rate_ / 8000u, partStep = rate_ % 8000u;
    std::size_t rem = std::size_t(scaled - frame * 8000);
    if (period_ != 0) {
        // Each group of 8 * phases_ outputs starts at the same remainder as this one.
        std::vector<uint32_t> offset(phases_);
        std::vector<uint16_t> row(phases_);
        std::size_t f = 0;
        for (std::size_t p = 0; p < phases_; ++p) {
            offset[p] = uint32_t(f + nextFrame_[rem]);
            row[p] = rowOf_[rem];
            f += wholeStep;
            rem += partStep;
            if (rem >= 8000) {
                rem -= 8000;
                ++f;
            }
        }
        const PhaseWalk w{table_.data(),          taps_,         period_,   phases_,
                          taps_ - 2 * half_ >= 8, offset.data(), row.data()};
        ByPhase(w, count, at, scale, out);
        return;
    }
    const Walk w{table_.data(), rowOf_.data(), nextFrame_.data(), taps_, wholeStep, partStep};
    Run(w, 0, rem, count, at, scale, out);
}

double LowPassResampler::response(double fraction, double hz) const {
    if (!needed()) return 1;
    const std::size_t p =
        std::min(phases_ - 1, std::size_t(std::lround(fraction * double(phases_))) % phases_);
    std::complex<double> sum;
    const double w = 2 * kPi * hz / rate_;
    for (std::size_t k = 0; k < taps_; ++k)
        sum += double(table_[p * taps_ + k]) * std::polar(1.0, -w * double(k));
    return std::abs(sum);
}

bool LowPassCoderInput(std::size_t frames, uint32_t rate, bool eightBit, std::size_t count,
                       const FrameFetch& fetch, std::vector<int16_t>& out,
                       const std::function<bool(std::size_t)>& stop) {
    const LowPassResampler filter(rate);
    out.assign(count, 0);
    const int64_t half = int64_t(filter.halfWidth());
    const float scale = eightBit ? 16.0f : 1.0f / 16.0f;
    // Each thread takes one part of the output from start to end, reading the input it
    // reaches a stretch at a time, few enough frames to stay in the processor's cache.
    constexpr std::size_t kStretch = 1u << 13;
    const std::size_t stretch = std::max<std::size_t>(1, kStretch / filter.group()) * filter.group();
    std::atomic<bool> failed{false}, stopped{false};
    std::atomic<std::size_t> done{0};
    auto work = [&](std::size_t a, std::size_t b, bool asks) {
        std::vector<float> x, scratch;
        for (std::size_t n0 = a; n0 < b; n0 += stretch) {
            if (failed || stopped) return;
            if (asks && stop && stop(done.load())) {
                stopped = true;
                return;
            }
            const std::size_t n1 = std::min(b, n0 + stretch);
            const int64_t first = int64_t(filter.frameOf(n0)) - half + 1;
            const int64_t last = int64_t(filter.frameOf(n1 - 1)) - half + 1 + int64_t(filter.taps());
            const int64_t lo = std::clamp<int64_t>(first, 0, int64_t(frames));
            const int64_t hi = std::clamp<int64_t>(last, lo, int64_t(frames));
            x.resize(std::size_t(last - first));
            // Before the first frame and after the last, silence.
            std::fill(x.begin(), x.begin() + (lo - first), 0.0f);
            std::fill(x.begin() + (hi - first), x.end(), 0.0f);
            if (hi > lo && !fetch(std::size_t(lo), std::size_t(hi - lo), x.data() + (lo - first))) {
                failed = true;
                return;
            }
            filter.run(n0, n1, x.data(), first, scale, out.data() + n0, scratch);
            done += n1 - n0;
        }
    };
    const unsigned parts = unsigned(std::clamp<std::size_t>(count / (16 * kStretch), 1, ConverterThreads()));
    std::vector<std::thread> running;
    for (unsigned j = 1; j < parts; ++j) {
        const std::size_t a = count * j / parts, b = count * (j + 1) / parts;
        try {
            running.emplace_back(work, a, b, false);
        } catch (const std::system_error&) {
            work(a, b, false);  // no thread to be had: here
        }
    }
    work(0, count / parts, true);
    for (std::thread& t : running) t.join();
    return !failed && !stopped;
}

}  // namespace mt6
