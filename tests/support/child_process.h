#pragma once
// Running the built programs (mt6ctl, mt6sim) from tests and benchmarks.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace mt6::test {

struct RunResult {
    int code = -1;  // exit status, or -1 when killed by a signal
    std::string out, err;
};

// Runs a program to its end in `cwd` (the current folder when empty), capturing both streams.
RunResult Run(const std::vector<std::string>& argv, const std::filesystem::path& cwd = {});

// A program left running in the background, its standard output readable line by line. It is
// terminated (SIGTERM) and reaped when the object goes.
class Background {
public:
    Background(const std::vector<std::string>& argv, const std::filesystem::path& cwd = {});
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    bool started() const { return pid_ > 0; }
    // The next line of output without its newline; "" at the end or after timeoutMs.
    std::string readLine(int timeoutMs = 10000);
    // Sends SIGTERM (unless it has ended already) and returns its exit status (-1 on a signal).
    int stop();
    // Waits for it to end by itself.
    int wait();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool reaped_ = false;
    int status_ = -1;
};

// `mt6sim ROLE OPTIONS...` in the background; `device` is the first line it printed.
struct Simulator {
    Simulator(const std::string& role, const std::vector<std::string>& options,
              const std::filesystem::path& cwd = {});
    Background process;
    std::string device;
};

}  // namespace mt6::test
