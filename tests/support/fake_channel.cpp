/*
 * Carries bytes between a test and a reader through one queue, in which a byte holds the
 * fake-clock time at which it becomes readable. write() shows the bytes to the peer and queues its
 * replies, inject() queues bytes with no write before them, and readByte() takes the front byte
 * once it is due. One mutex guards the queue, the counters and the logs, so the getters hand out
 * copies.
 */
#include "support/fake_channel.h"

#include <chrono>

namespace mt6::test {

void FakeChannel::setPeer(Peer p) {
    std::lock_guard lock(m_);
    peer_ = std::move(p);
}

void FakeChannel::failOpens(std::string why) {
    std::lock_guard lock(m_);
    openFailure_ = std::move(why);
}

void FakeChannel::inject(const std::string& bytes, int64_t delayMs) {
    std::lock_guard lock(m_);
    int64_t due = clock_.nowMs() + delayMs;
    for (char c : bytes) input_.push_back({c, due});
    cv_.notify_all();
}

// Looks at the front byte and no further, so bytes keep the order in which they were queued: one
// injected with no delay behind one due in 500 ms waits those 500 ms too. The caller holds m_.
bool FakeChannel::dueLocked() const {
    return !input_.empty() && input_.front().due <= clock_.nowMs();
}

bool FakeChannel::waitQuiet(const std::function<bool()>& alsoQuiet, int realMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    while (std::chrono::steady_clock::now() < until) {
        // The extra condition first: once it holds, a waiting reader has seen its effects.
        bool extra = !alsoQuiet || alsoQuiet();
        {
            std::lock_guard lock(m_);
            if (extra && (!open_ || (readerWaiting_ && !dueLocked()))) return true;
        }
        // Sleeps with m_ released so that the reader can go on, and for less than the 1 ms during
        // which readByte() shows readerWaiting_, so that the flag is not easily missed.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

std::vector<std::string> FakeChannel::writes() const {
    std::lock_guard lock(m_);
    return writes_;
}
std::vector<int> FakeChannel::bauds() const {
    std::lock_guard lock(m_);
    return bauds_;
}
std::string FakeChannel::openedDevice() const {
    std::lock_guard lock(m_);
    return device_;
}
int FakeChannel::opens() const {
    std::lock_guard lock(m_);
    return opens_;
}
int FakeChannel::closes() const {
    std::lock_guard lock(m_);
    return closes_;
}
int FakeChannel::purges() const {
    std::lock_guard lock(m_);
    return purges_;
}
std::set<std::thread::id> FakeChannel::threads() const {
    std::lock_guard lock(m_);
    return threads_;
}

bool FakeChannel::open(const std::string& device, int baud, std::string& error) {
    std::lock_guard lock(m_);
    touch();
    if (!openFailure_.empty()) {
        error = openFailure_;
        return false;
    }
    open_ = true;
    device_ = device;
    baud_ = baud;
    bauds_.push_back(baud);
    ++opens_;
    input_.clear();
    return true;
}

void FakeChannel::close() {
    std::lock_guard lock(m_);
    touch();
    if (open_) ++closes_;
    open_ = false;
    input_.clear();
}

bool FakeChannel::isOpen() const {
    std::lock_guard lock(m_);
    return open_;
}

int FakeChannel::readByte(int timeoutMs) {
    std::unique_lock lock(m_);
    touch();
    if (!open_) return -1;
    if (!dueLocked()) {
        // Nothing due: wait a moment of real time so that the reader does not spin, but do
        // not move the fake clock; the time-out is the test's to spend.
        (void)timeoutMs;
        readerWaiting_ = true;
        // Releases m_ while it waits, so that inject() or a write can queue bytes and wake it.
        // Moving the fake clock wakes nobody; the second check finds what has come due meanwhile.
        cv_.wait_for(lock, std::chrono::milliseconds(1));
        readerWaiting_ = false;
        if (!dueLocked()) return -1;
    }
    char c = input_.front().byte;
    input_.pop_front();
    // Without the cast a byte of 0xFF could come out as -1, which means that no byte came.
    return static_cast<unsigned char>(c);
}

size_t FakeChannel::write(const uint8_t* data, size_t n, int) {
    std::lock_guard lock(m_);
    touch();
    if (!open_) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), n);
    writes_.push_back(bytes);
    if (peer_) {
        int64_t now = clock_.nowMs();
        // m_ is held here, so a peer must answer by its return value; calling back into the
        // channel would lock the mutex twice on one thread.
        for (auto& r : peer_(bytes, baud_))
            for (char c : r.bytes) input_.push_back({c, now + r.delayMs});
        cv_.notify_all();
    }
    return n;
}

void FakeChannel::purge() {
    std::lock_guard lock(m_);
    touch();
    ++purges_;
    input_.clear();
}

bool FakeChannel::setBaud(int baud) {
    std::lock_guard lock(m_);
    touch();
    if (!open_) return false;
    baud_ = baud;
    bauds_.push_back(baud);
    return true;
}

}  // namespace mt6::test
