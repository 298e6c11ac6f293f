// A stand-in for libFuzzer's main where there is no clang: runs every corpus file, then a fixed
// number of inputs made by mutating them with a fixed seed, so a run repeats exactly. There is
// no coverage feedback; real fuzzing is done with clang and -DMT6_FUZZ=ON (see README.md).
//
//   name [--runs N] [--seed S] [--max-len BYTES] [--timeout SECONDS] [--artifacts DIR]
//        CORPUS_DIR_OR_FILE...
//
// An input that crashes, aborts or runs past the time-out is written to the artifacts folder
// (default: the current one) as crash-<hash> or timeout-<hash> before the program dies.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Present in sanitizer builds: lets us keep the input when ASan or UBSan ends the run.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// SplitMix64: the same sequence with every compiler and library, unlike <random>'s
// distributions.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1; n must be positive.
    size_t below(size_t n) { return size_t(next() % n); }
    bool chance(unsigned oneIn) { return below(oneIn) == 0; }

private:
    uint64_t s_;
};

// ---- keeping the input that killed us (all of it async-signal-safe)

const uint8_t* g_data = nullptr;
size_t g_size = 0;
char g_crashPath[4096];
char g_timeoutPath[4096];

void writeAll(int fd, const void* p, size_t n) {
    const char* c = static_cast<const char*>(p);
    while (n > 0) {
        ssize_t w = ::write(fd, c, n);
        if (w <= 0) return;
        c += w;
        n -= size_t(w);
    }
}

void say(const char* s) {
    writeAll(2, s, std::strlen(s));
}

void keepInput(const char* path) {
    if (!g_data) return;  // not inside an input
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        writeAll(fd, g_data, g_size);
        ::close(fd);
        say("fuzz driver: input kept in ");
        say(path);
        say("\n");
    }
}

void onDeath() {
    keepInput(g_crashPath);
}

void onSignal(int sig) {
    say("fuzz driver: the target died on a signal\n");
    keepInput(g_crashPath);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void onAlarm(int) {
    say("fuzz driver: the target ran past the time-out\n");
    keepInput(g_timeoutPath);
    ::_exit(70);
}

uint64_t fnv1a(const Bytes& b) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint8_t c : b) h = (h ^ c) * 0x100000001B3ull;
    return h;
}

std::string artifactsDir = ".";
unsigned timeoutSeconds = 25;

void runOne(const Bytes& input) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(input)));
    std::snprintf(g_crashPath, sizeof g_crashPath, "%s/crash-%s", artifactsDir.c_str(), hash);
    std::snprintf(g_timeoutPath, sizeof g_timeoutPath, "%s/timeout-%s", artifactsDir.c_str(), hash);
    // libFuzzer never hands over a null pointer, and neither do we.
    static const uint8_t empty = 0;
    g_data = input.empty() ? &empty : input.data();
    g_size = input.size();
    ::alarm(timeoutSeconds);
    LLVMFuzzerTestOneInput(g_data, g_size);
    ::alarm(0);
    g_data = nullptr;
}

// ---- mutations

const uint8_t kInteresting8[] = {0x00, 0x01, 0x02, 0x07, 0x08, 0x10, 0x16,
                                 0x20, 0x7F, 0x80, 0x81, 0xFE, 0xFF};
const uint32_t kInteresting32[] = {0u,     1u,          2u,          16u,         255u,       256u,
                                   4096u,  4704u,       8000u,       32767u,      32768u,     65535u,
                                   65536u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};

void mutate(Bytes& b, const std::vector<Bytes>& pool, Rng& rng, size_t maxLen) {
    switch (rng.below(10)) {
        case 0:  // flip a bit
            if (!b.empty()) b[rng.below(b.size())] ^= uint8_t(1u << rng.below(8));
            break;
        case 1:  // a random byte
            if (!b.empty()) b[rng.below(b.size())] = uint8_t(rng.next());
            break;
        case 2:  // a boundary byte
            if (!b.empty()) b[rng.below(b.size())] = kInteresting8[rng.below(sizeof kInteresting8)];
            break;
        case 3: {  // a boundary word, either byte order, 2 or 4 bytes wide
            const size_t width = rng.chance(2) ? 2 : 4;
            if (b.size() < width) break;
            const uint32_t v = kInteresting32[rng.below(std::size(kInteresting32))];
            const size_t at = rng.below(b.size() - width + 1);
            const bool big = rng.chance(2);
            for (size_t i = 0; i < width; ++i) {
                const size_t shift = 8 * (big ? width - 1 - i : i);
                b[at + i] = uint8_t(v >> shift);
            }
            break;
        }
        case 4: {  // insert random bytes
            const size_t n = 1 + rng.below(rng.chance(4) ? 64 : 4);
            const size_t at = rng.below(b.size() + 1);
            Bytes ins(n);
            for (auto& c : ins) c = uint8_t(rng.next());
            b.insert(b.begin() + std::ptrdiff_t(at), ins.begin(), ins.end());
            break;
        }
        case 5: {  // delete a range
            if (b.empty()) break;
            const size_t at = rng.below(b.size());
            const size_t n = 1 + rng.below(std::min<size_t>(b.size() - at, rng.chance(4) ? 256 : 8));
            b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
            break;
        }
        case 6:  // truncate
            if (!b.empty()) b.resize(rng.below(b.size()));
            break;
        case 7: {  // splice: our head, another input's tail
            const Bytes& other = pool[rng.below(pool.size())];
            const size_t head = rng.below(b.size() + 1);
            const size_t from = rng.below(other.size() + 1);
            b.resize(head);
            b.insert(b.end(), other.begin() + std::ptrdiff_t(from), other.end());
            break;
        }
        case 8: {  // copy a piece of another input over ours
            const Bytes& other = pool[rng.below(pool.size())];
            if (other.empty() || b.empty()) break;
            const size_t from = rng.below(other.size());
            const size_t n = 1 + rng.below(std::min<size_t>(other.size() - from, 64));
            const size_t at = rng.below(b.size());
            for (size_t i = 0; i < n && at + i < b.size(); ++i) b[at + i] = other[from + i];
            break;
        }
        case 9: {  // repeat a piece of ourselves
            if (b.empty()) break;
            const size_t from = rng.below(b.size());
            const size_t n = 1 + rng.below(std::min<size_t>(b.size() - from, 32));
            const Bytes piece(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(from + n));
            b.insert(b.begin() + std::ptrdiff_t(rng.below(b.size() + 1)), piece.begin(), piece.end());
            break;
        }
    }
    if (b.size() > maxLen) b.resize(maxLen);
}

bool readFile(const fs::path& p, Bytes& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s [--runs N] [--seed S] [--max-len BYTES] [--timeout SECONDS] "
                 "[--artifacts DIR] CORPUS_DIR_OR_FILE...\n",
                 self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long runs = 0, seed = 1;
    size_t maxLen = 1 << 16;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--runs" && (v = value()))
            runs = std::strtoull(v, nullptr, 10);
        else if (a == "--seed" && (v = value()))
            seed = std::strtoull(v, nullptr, 10);
        else if (a == "--max-len" && (v = value()))
            maxLen = size_t(std::strtoull(v, nullptr, 10));
        else if (a == "--timeout" && (v = value()))
            timeoutSeconds = unsigned(std::strtoul(v, nullptr, 10));
        else if (a == "--artifacts" && (v = value()))
            artifactsDir = v;
        else if (a.rfind("--", 0) == 0)
            return usage(argv[0]);
        else
            inputs.emplace_back(a);
    }
    if (inputs.empty()) return usage(argv[0]);

    // Files in name order, so the pool and with it every mutation is the same on each run.
    std::vector<fs::path> files;
    for (const auto& p : inputs) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            for (const auto& e : fs::directory_iterator(p, ec))
                if (e.is_regular_file(ec)) files.push_back(e.path());
        } else if (fs::is_regular_file(p, ec)) {
            files.push_back(p);
        } else {
            std::fprintf(stderr, "%s: no such corpus file or folder\n", p.c_str());
            return 2;
        }
    }
    std::sort(files.begin(), files.end());

    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(onDeath);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) ::signal(sig, onSignal);
    ::signal(SIGALRM, onAlarm);

    const auto start = std::chrono::steady_clock::now();
    std::vector<Bytes> pool;
    for (const auto& f : files) {
        Bytes b;
        if (!readFile(f, b)) {
            std::fprintf(stderr, "%s: cannot read\n", f.c_str());
            return 2;
        }
        runOne(b);
        pool.push_back(std::move(b));
    }
    if (pool.empty()) pool.emplace_back();

    Rng rng(seed);
    for (unsigned long long n = 0; n < runs; ++n) {
        Bytes b = pool[rng.below(pool.size())];
        const size_t steps = 1 + rng.below(rng.chance(4) ? 16 : 4);
        for (size_t s = 0; s < steps; ++s) mutate(b, pool, rng, maxLen);
        runOne(b);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %zu corpus files and %llu mutated inputs ran without a crash in %.2f s\n",
                fs::path(argv[0]).filename().c_str(), files.size(), runs, seconds);
    return 0;
}
