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

// A dot product in 16 running sums, tap k into sum k mod 16, added up in one fixed order at
// the end. The sums are two eight-lane vectors, which the compiler splits into four-lane ones
// where the processor has no wider: the bits are the same either way, so a phrase file does not
// depend on the processor it was made on. n is a multiple of 16.
constexpr std::size_t kSums = 16;

typedef float Lanes8 __attribute__((vector_size(8 * sizeof(float))));
typedef float Lanes4 __attribute__((vector_size(4 * sizeof(float))));

// The fixed order of the 16 sums: neighbours first, sums 4q to 4q + 3 as
// ((4q + 4q+1) + (4q+2 + 4q+3)), then the four in the same pattern. In registers: a round trip
// through memory would stall on every sample.
[[gnu::always_inline]] inline float AddUp(Lanes8 s0, Lanes8 s1) {
    const Lanes8 pairs = __builtin_shufflevector(s0, s1, 0, 2, 4, 6, 8, 10, 12, 14) +
                         __builtin_shufflevector(s0, s1, 1, 3, 5, 7, 9, 11, 13, 15);
    const Lanes4 quads =
        __builtin_shufflevector(pairs, pairs, 0, 2, 4, 6) + __builtin_shufflevector(pairs, pairs, 1, 3, 5, 7);
    return (quads[0] + quads[1]) + (quads[2] + quads[3]);
}

[[gnu::always_inline]] inline float Dot(const float* h, const float* x, std::size_t n) {
    Lanes8 s0{}, s1{}, h0, h1, x0, x1;
    for (std::size_t k = 0; k < n; k += kSums) {
        // Loaded here: a helper would hand eight lanes over as a value, which changes with AVX.
        std::memcpy(&h0, h + k, sizeof h0);
        std::memcpy(&x0, x + k, sizeof x0);
        std::memcpy(&h1, h + k + 8, sizeof h1);
        std::memcpy(&x1, x + k + 8, sizeof x1);
        s0 += h0 * x0;
        s1 += h1 * x1;
    }
    return AddUp(s0, s1);
}

// Two dot products side by side, each summed as Dot() sums it: a sum waits for the one
// before it, so one alone leaves the processor idle most of the time.
[[gnu::always_inline]] inline void Dot2(const float* ha, const float* xa, const float* hb, const float* xb,
                                        std::size_t n, float& a, float& b) {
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
    a = AddUp(a0, a1);
    b = AddUp(b0, b1);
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
    auto to12 = [scale](float v) {
        v *= scale;
        return int16_t(std::clamp(int(v + (v < 0 ? -0.5f : 0.5f)), -2048, 2047));
    };
    auto step = [&w](uint64_t& f, std::size_t& r) {
        f += w.wholeStep;
        r += w.partStep;
        if (r >= 8000) {
            r -= 8000;
            ++f;
        }
    };
    std::size_t n = 0;
    for (; n + 1 < count; n += 2) {
        uint64_t frameB = frame;
        std::size_t remB = rem;
        step(frameB, remB);
        float a, b;
        Dot2(w.table + std::size_t(w.rowOf[rem]) * w.taps, x + (frame + w.nextFrame[rem]),
             w.table + std::size_t(w.rowOf[remB]) * w.taps, x + (frameB + w.nextFrame[remB]), w.taps, a, b);
        out[n] = to12(a);
        out[n + 1] = to12(b);
        frame = frameB;
        rem = remB;
        step(frame, rem);
    }
    if (n < count)
        out[n] =
            to12(Dot(w.table + std::size_t(w.rowOf[rem]) * w.taps, x + (frame + w.nextFrame[rem]), w.taps));
}

using RunFunction = void (*)(const Walk&, uint64_t, std::size_t, std::size_t, const float*, float, int16_t*);

void RunPlain(const Walk& w, uint64_t frame, std::size_t rem, std::size_t count, const float* x, float scale,
              int16_t* out) {
    RunBody(w, frame, rem, count, x, scale, out);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same loop with eight lanes in one register; no fused multiply-add, which would round
// differently.
__attribute__((target("avx2"))) void RunWide(const Walk& w, uint64_t frame, std::size_t rem,
                                             std::size_t count, const float* x, float scale, int16_t* out) {
    RunBody(w, frame, rem, count, x, scale, out);
}

RunFunction ChooseRun() {
    // Looked up first: a static's initialiser may run before the run time has done so.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? RunWide : RunPlain;
}
#else
RunFunction ChooseRun() {
    return RunPlain;
}
#endif

const RunFunction Run = ChooseRun();

unsigned Threads() {
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
#if defined(__linux__)
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) cores = std::max(1, CPU_COUNT(&set));
#endif
    return std::min(cores, 8u);
}

}  // namespace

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

float LowPassResampler::at(uint64_t n, const float* x, int64_t first) const {
    const Position p = position(n);
    const int64_t from = int64_t(p.frame) - int64_t(half_) + 1;
    return Dot(table_.data() + p.phase * taps_, x + (from - first), taps_);
}

void LowPassResampler::run(uint64_t n0, uint64_t n1, const float* x, int64_t first, float scale,
                           int16_t* out) const {
    if (n1 <= n0) return;
    const uint64_t scaled = n0 * rate_;
    const uint64_t frame = scaled / 8000;
    const Walk w{table_.data(), rowOf_.data(), nextFrame_.data(), taps_, rate_ / 8000u, rate_ % 8000u};
    // x from the first tap of sample n0, so that the walk's frames index it directly.
    const int64_t from = int64_t(frame) - int64_t(half_) + 1;
    Run(w, 0, std::size_t(scaled - frame * 8000), std::size_t(n1 - n0), x + (from - first), scale, out);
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
    std::atomic<bool> failed{false}, stopped{false};
    std::atomic<std::size_t> done{0};
    auto work = [&](std::size_t a, std::size_t b, bool asks) {
        std::vector<float> x;
        for (std::size_t n0 = a; n0 < b; n0 += kStretch) {
            if (failed || stopped) return;
            if (asks && stop && stop(done.load())) {
                stopped = true;
                return;
            }
            const std::size_t n1 = std::min(b, n0 + kStretch);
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
            filter.run(n0, n1, x.data(), first, scale, out.data() + n0);
            done += n1 - n0;
        }
    };
    const unsigned parts = unsigned(std::clamp<std::size_t>(count / (16 * kStretch), 1, Threads()));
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
