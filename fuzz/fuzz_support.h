#pragma once
// What the fuzz targets share: a scratch folder, a prompter and a file chooser that never
// block, a clock that only moves when told, and a check that stops the run loudly.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "database/prompter.h"
#include "link/clock.h"

// Undefined behaviour found by UBSan is a finding like a crash, not a line in the log. Read
// by the sanitizer runtime at start; harmless in builds without it. Each target includes this
// header exactly once.
extern "C" __attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

namespace mt6::fuzz {

// A property the code promises does not hold for this input: abort, so both libFuzzer and
// the plain driver keep the input.
#define MT6_FUZZ_CHECK(cond)                                                              \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

// One folder per process, removed when it ends normally.
class Scratch {
public:
    static const std::filesystem::path& dir() {
        static Scratch s;
        return s.path_;
    }

private:
    Scratch() {
        // Memory-backed where there is one: the targets write a few files per input, and on
        // a disk each rewrite of a file costs a flush.
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        if (!std::getenv("TMPDIR") && ::access("/dev/shm", W_OK) == 0) base = "/dev/shm";
        std::string pattern = (base / "mt6fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    MT6_FUZZ_CHECK(out.good());
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers Ok to every box (a fuzz run has nobody to ask) and counts them.
struct OkPrompter : Prompter {
    int asked = 0;
    Answer ask(std::string_view, std::string_view, Buttons, Icon) override {
        ++asked;
        return Answer::Ok;
    }
};

// Hands out fixed paths; nothing means "the user cancelled".
struct FixedChooser : FileChooser {
    std::optional<std::string> open, save;
    std::optional<std::string> openFile(const FileDialogSpec&) override { return open; }
    std::optional<std::string> saveFile(const FileDialogSpec&) override { return save; }
};

// Virtual time: sleeping and waiting move it, nothing waits for real.
class FuzzClock : public Clock {
public:
    int64_t nowMs() override { return now_; }
    void sleepMs(int64_t ms) override {
        if (ms > 0) now_ += ms;
    }
    void advance(int64_t ms) {
        if (ms > 0) now_ += ms;
    }

private:
    int64_t now_ = 1000000;
};

}  // namespace mt6::fuzz
