#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace mt6::test {

namespace {

// Tests start programs from several threads at once: everything the child needs is made before
// the fork, because between fork and exec it may only make plain system calls (an allocation
// there can deadlock on a lock another thread held, as the sanitizers' allocator does).
pid_t spawn(const std::vector<std::string>& argv, const std::filesystem::path& cwd, int outFd, int errFd) {
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    const std::string dir = cwd.string();
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (outFd >= 0) ::dup2(outFd, 1);
    if (errFd >= 0) ::dup2(errFd, 2);
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// A pipe whose ends no other child inherits, so that its reader sees the end when its own
// child ends.
bool makePipe(int fds[2]) { return ::pipe2(fds, O_CLOEXEC) == 0; }

int decode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

RunResult Run(const std::vector<std::string>& argv, const std::filesystem::path& cwd) {
    RunResult r;
    int out[2], err[2];
    if (!makePipe(out)) return r;
    if (!makePipe(err)) {
        ::close(out[0]);
        ::close(out[1]);
        return r;
    }
    pid_t pid = spawn(argv, cwd, out[1], err[1]);
    ::close(out[1]);
    ::close(err[1]);
    struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open = 2;
    while (open > 0 && ::poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, size_t(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) r.code = decode(status);
    return r;
}

Background::Background(const std::vector<std::string>& argv, const std::filesystem::path& cwd) {
    int out[2];
    if (!makePipe(out)) return;
    pid_ = spawn(argv, cwd, out[1], -1);
    ::close(out[1]);
    out_ = out[0];
}

Background::~Background() {
    stop();
    if (out_ >= 0) ::close(out_);
}

std::string Background::readLine(int timeoutMs) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        if (out_ < 0) return {};
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count());
        if (left <= 0) return {};
        struct pollfd p {out_, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) return {};
        char buf[1024];
        ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) {
            ::close(out_);
            out_ = -1;
            std::string rest;
            rest.swap(buffer_);
            return rest;
        }
        buffer_.append(buf, size_t(n));
    }
}

int Background::stop() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGTERM);
        return wait();
    }
    return status_;
}

int Background::wait() {
    if (pid_ > 0 && !reaped_) {
        int status = 0;
        if (::waitpid(pid_, &status, 0) == pid_) status_ = decode(status);
        reaped_ = true;
    }
    return status_;
}

Simulator::Simulator(const std::string& role, const std::vector<std::string>& options,
                     const std::filesystem::path& cwd)
    : process([&] {
          std::vector<std::string> argv = {MT6SIM_PATH, role};
          argv.insert(argv.end(), options.begin(), options.end());
          return argv;
      }(),
              cwd),
      // Generous: under the sanitizers, with every test running at once, a start can be slow.
      device(process.readLine(30000)) {}

}  // namespace mt6::test
