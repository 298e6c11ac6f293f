#pragma once
// A Channel with a scripted peer behind it, safe to use from a reader thread while the test
// thread drives the other side. Bytes the peer sends become readable at a time on the fake
// clock, so a slow peer costs no real time. Every call records the thread it came from.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "link/channel.h"
#include "link/clock.h"

namespace mt6::test {

// mt6.ini in `dir` with "COM n" on /dev/fake(n-1), the fake devices' names, but for the ports
// given (0 for COM 1).
inline void WriteFakePorts(const std::filesystem::path& dir, const std::map<int, std::string>& other) {
    std::ofstream ini(dir / "mt6.ini");
    ini << "[Ports]\n";
    for (int i = 0; i < 8; ++i)
        ini << "COM" << i + 1 << "=" << (other.count(i) ? other.at(i) : "/dev/fake" + std::to_string(i))
            << "\n";
}

class FakeChannel : public Channel {
public:
    struct Reply {
        std::string bytes;
        int64_t delayMs = 0;  // on the clock, from the write that caused it
    };
    // Sees every write (with the baud rate the port runs at) and answers. Runs under the
    // channel's lock, on the writing thread.
    using Peer = std::function<std::vector<Reply>(const std::string& written, int baud)>;

    explicit FakeChannel(Clock& clock) : clock_(clock) {}

    void setPeer(Peer p);
    // Makes the next opens fail with this explanation.
    void failOpens(std::string why);
    // Bytes from the peer without a write before them.
    void inject(const std::string& bytes, int64_t delayMs = 0);

    // Waits (in real time, at most realMs) until a reader is waiting with nothing due to it
    // and `alsoQuiet` holds; false on time-out.
    bool waitQuiet(const std::function<bool()>& alsoQuiet = {}, int realMs = 3000);

    std::vector<std::string> writes() const;
    std::vector<int> bauds() const;  // every rate set, the open's first
    std::string openedDevice() const;
    int opens() const;
    int closes() const;
    int purges() const;
    // The threads that made calls other than readByte, and readByte.
    std::set<std::thread::id> threads() const;

    bool open(const std::string& device, int baud, std::string& error) override;
    void close() override;
    bool isOpen() const override;
    int readByte(int timeoutMs) override;
    size_t write(const uint8_t* data, size_t n, int timeoutMs) override;
    void purge() override;
    void clearErrors() override {}
    bool setBaud(int baud) override;

private:
    struct Pending {
        char byte;
        int64_t due;
    };
    bool dueLocked() const;
    void touch() { threads_.insert(std::this_thread::get_id()); }

    Clock& clock_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    Peer peer_;
    std::deque<Pending> input_;
    std::vector<std::string> writes_;
    std::vector<int> bauds_;
    std::set<std::thread::id> threads_;
    std::string device_;
    std::string openFailure_;
    bool open_ = false;
    int baud_ = 0;
    int opens_ = 0, closes_ = 0, purges_ = 0;
    bool readerWaiting_ = false;
};

}  // namespace mt6::test
