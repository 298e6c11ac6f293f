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
// the end: the four-lane and the eight-lane forms below give the same bits, so a phrase file
// does not depend on the processor it was made on. n is a multiple of 16.
constexpr std::size_t kSums = 16;

float AddUp(const float (&sums)[kSums]) {
    float quads[4];
    for (std::size_t q = 0; q < 4; ++q)
        quads[q] = (sums[4 * q] + sums[4 * q + 1]) + (sums[4 * q + 2] + sums[4 * q + 3]);
    return (quads[0] + quads[1]) + (quads[2] + quads[3]);
}

typedef float Lanes4 __attribute__((vector_size(4 * sizeof(float))));
typedef float Lanes8 __attribute__((vector_size(8 * sizeof(float))));

template <typename V>
V Load(const float* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Four lanes: every x86-64 and ARM64 processor has them.
float Dot4(const float* a, const float* b, std::size_t n) {
    Lanes4 s0{}, s1{}, s2{}, s3{};
    for (std::size_t k = 0; k < n; k += kSums) {
        s0 += Load<Lanes4>(a + k) * Load<Lanes4>(b + k);
        s1 += Load<Lanes4>(a + k + 4) * Load<Lanes4>(b + k + 4);
        s2 += Load<Lanes4>(a + k + 8) * Load<Lanes4>(b + k + 8);
        s3 += Load<Lanes4>(a + k + 12) * Load<Lanes4>(b + k + 12);
    }
    float sums[kSums];
    std::memcpy(sums, &s0, sizeof s0);
    std::memcpy(sums + 4, &s1, sizeof s1);
    std::memcpy(sums + 8, &s2, sizeof s2);
    std::memcpy(sums + 12, &s3, sizeof s3);
    return AddUp(sums);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MT6_HAVE_DOT8 1
// Eight lanes where the processor has them; no fused multiply-add, which would round
// differently.
__attribute__((target("avx2"))) float Dot8(const float* a, const float* b, std::size_t n) {
    Lanes8 s0{}, s1{}, a0, b0, a1, b1;
    for (std::size_t k = 0; k < n; k += kSums) {
        // Loaded here: a helper outside this function would pass them without AVX.
        std::memcpy(&a0, a + k, sizeof a0);
        std::memcpy(&b0, b + k, sizeof b0);
        std::memcpy(&a1, a + k + 8, sizeof a1);
        std::memcpy(&b1, b + k + 8, sizeof b1);
        s0 += a0 * b0;
        s1 += a1 * b1;
    }
    float sums[kSums];
    std::memcpy(sums, &s0, sizeof s0);
    std::memcpy(sums + 8, &s1, sizeof s1);
    return AddUp(sums);
}
#endif

using DotFunction = float (*)(const float*, const float*, std::size_t);

DotFunction ChooseDot() {
#ifdef MT6_HAVE_DOT8
    if (__builtin_cpu_supports("avx2")) return Dot8;
#endif
    return Dot4;
}

const DotFunction Dot = ChooseDot();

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
    const float centre = eightBit ? 128.0f : 0.0f;
    // Each thread takes one part of the output from start to end, reading the input it
    // reaches a stretch at a time.
    constexpr std::size_t kStretch = 1u << 15;
    std::atomic<bool> failed{false}, stopped{false};
    std::atomic<std::size_t> done{0};
    auto run = [&](std::size_t a, std::size_t b, bool asks) {
        std::vector<int32_t> raw;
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
            if (hi > lo) {
                raw.resize(std::size_t(hi - lo));
                if (!fetch(std::size_t(lo), raw.size(), raw.data())) {
                    failed = true;
                    return;
                }
                float* dst = x.data() + (lo - first);
                for (std::size_t k = 0; k < raw.size(); ++k) dst[k] = float(raw[k]) - centre;
            }
            for (std::size_t n = n0; n < n1; ++n) {
                const float v = filter.at(n, x.data(), first) * scale;
                out[n] = int16_t(std::clamp(int(v + (v < 0 ? -0.5f : 0.5f)), -2048, 2047));
            }
            done += n1 - n0;
        }
    };
    const unsigned parts = unsigned(std::clamp<std::size_t>(count / (4 * kStretch), 1, Threads()));
    std::vector<std::thread> running;
    for (unsigned j = 1; j < parts; ++j) {
        const std::size_t a = count * j / parts, b = count * (j + 1) / parts;
        try {
            running.emplace_back(run, a, b, false);
        } catch (const std::system_error&) {
            run(a, b, false);  // no thread to be had: here
        }
    }
    run(0, count / parts, true);
    for (std::thread& t : running) t.join();
    return !failed && !stopped;
}

}  // namespace mt6
