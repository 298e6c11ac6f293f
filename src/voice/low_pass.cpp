#include "voice/low_pass.h"

#include <algorithm>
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
constexpr std::size_t kLanes = 8;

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

using Lanes = float __attribute__((vector_size(kLanes * sizeof(float))));

// Two running sums, so that the additions of one do not wait for the other's.
float Dot(const float* a, const float* b, std::size_t n) {
    Lanes s0{}, s1{};
    std::size_t k = 0;
    for (; k + 2 * kLanes <= n; k += 2 * kLanes) {
        Lanes a0, b0, a1, b1;
        std::memcpy(&a0, a + k, sizeof a0);
        std::memcpy(&b0, b + k, sizeof b0);
        std::memcpy(&a1, a + k + kLanes, sizeof a1);
        std::memcpy(&b1, b + k + kLanes, sizeof b1);
        s0 += a0 * b0;
        s1 += a1 * b1;
    }
    for (; k < n; k += kLanes) {
        Lanes a0, b0;
        std::memcpy(&a0, a + k, sizeof a0);
        std::memcpy(&b0, b + k, sizeof b0);
        s0 += a0 * b0;
    }
    s0 += s1;
    float sum = 0;
    for (std::size_t l = 0; l < kLanes; ++l) sum += s0[l];
    return sum;
}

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
    taps_ = (2 * half_ + kLanes - 1) / kLanes * kLanes;

    const uint32_t g = std::gcd(rate_, 8000u);
    if (8000 / g <= kMaxPhases) {
        phases_ = 8000 / g;
        phaseStep_ = g;
    } else {
        phases_ = kMaxPhases;
        exactPhases_ = false;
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
    Position at{scaled / 8000, 0};
    const uint64_t rem = scaled % 8000;
    if (exactPhases_) {
        at.phase = std::size_t(rem / phaseStep_);
    } else {
        at.phase = std::size_t((rem * phases_ + 4000) / 8000);
        if (at.phase == phases_) {
            at.phase = 0;
            ++at.frame;
        }
    }
    return at;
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
    out.resize(count);
    const int64_t half = int64_t(filter.halfWidth());
    const float scale = eightBit ? 16.0f : 1.0f / 16.0f;
    const unsigned threads = Threads();
    // A stretch of output at a time, with the input frames it reaches.
    constexpr std::size_t kStretch = 1u << 17;
    std::vector<int32_t> raw;
    std::vector<float> x;
    for (std::size_t n0 = 0; n0 < count; n0 += kStretch) {
        if (stop && stop(n0)) return false;
        const std::size_t n1 = std::min(count, n0 + kStretch);
        const int64_t first = int64_t(filter.frameOf(n0)) - half + 1;
        const int64_t last = int64_t(filter.frameOf(n1 - 1)) - half + 1 + int64_t(filter.taps());
        x.assign(std::size_t(last - first), 0.0f);
        const int64_t lo = std::max<int64_t>(first, 0), hi = std::min<int64_t>(last, int64_t(frames));
        if (hi > lo) {
            raw.resize(std::size_t(hi - lo));
            if (!fetch(std::size_t(lo), raw.size(), raw.data())) return false;
            const int32_t centre = eightBit ? 128 : 0;
            for (std::size_t k = 0; k < raw.size(); ++k)
                x[std::size_t(lo - first) + k] = float(raw[k] - centre);
        }
        auto part = [&](std::size_t a, std::size_t b) {
            for (std::size_t n = a; n < b; ++n) {
                const long v = std::lround(filter.at(n, x.data(), first) * scale);
                out[n] = int16_t(std::clamp<long>(v, -2048, 2047));
            }
        };
        const std::size_t size = n1 - n0;
        const unsigned parts = std::max(1u, std::min<unsigned>(threads, unsigned(size / 8192)));
        std::vector<std::thread> running;
        for (unsigned j = 1; j < parts; ++j) {
            const std::size_t a = n0 + size * j / parts, b = n0 + size * (j + 1) / parts;
            try {
                running.emplace_back(part, a, b);
            } catch (const std::system_error&) {
                part(a, b);  // no thread to be had: here
            }
        }
        part(n0, n0 + size / parts);
        for (std::thread& t : running) t.join();
    }
    return true;
}

}  // namespace mt6
