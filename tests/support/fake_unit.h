#pragma once
// An Mt6 behind an in-memory Channel on the fake clock: the PC's packets go to a UnitModel
// at once, its replies become readable after the reply delay, one byte every byteMs. Waiting
// for a byte that has not come moves the fake clock, so time-outs cost nothing.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "link/channel.h"
#include "mt6sim/model/unit_model.h"
#include "support/fake_clock.h"

namespace mt6::test {

class FakeUnit : public Channel {
public:
    explicit FakeUnit(FakeClock& clock, UnitOptions options = {});

    bool open(const std::string& device, int baud, std::string& error) override;
    void close() override;
    bool isOpen() const override { return open_; }
    int readByte(int timeoutMs) override;
    size_t write(const uint8_t* data, size_t n, int timeoutMs) override;
    void purge() override;
    void clearErrors() override {}
    bool setBaud(int) override { return open_; }

    // Bytes that arrive now, as if the unit had sent them unasked.
    void inject(const std::vector<uint8_t>& bytes);
    // The device goes away, as an adapter pulled out: reads and writes fail at once, and it
    // cannot be opened again.
    void unplug() { gone_ = true; }
    bool lost() const override { return open_ && gone_; }

    UnitModel unit;
    int replyDelayMs = 0;
    double byteMs = 0;
    bool failOpen = false;

    std::vector<std::string> opens;  // device of every open
    int closes = 0;
    std::vector<std::vector<uint8_t>> writes;  // every write, as sent
    std::vector<int64_t> writeTimes;           // fake time of each write

    // Only the packets of one type, in order.
    std::vector<std::vector<uint8_t>> written(MsgType type) const;

private:
    FakeClock& clock_;
    bool open_ = false;
    bool gone_ = false;
    std::deque<std::pair<double, uint8_t>> rx_;
};

// Header only: the test support library is linked before the link library.

inline FakeUnit::FakeUnit(FakeClock& clock, UnitOptions options) : unit(std::move(options)), clock_(clock) {}

inline bool FakeUnit::open(const std::string& device, int, std::string& error) {
    opens.push_back(device);
    if (failOpen) {
        error = "no permission to open " + device + ".";
        return false;
    }
    if (gone_) {
        error = "the device " + device + " does not exist.";
        return false;
    }
    open_ = true;
    return true;
}

inline void FakeUnit::close() {
    if (open_) ++closes;
    open_ = false;
    rx_.clear();
}

inline int FakeUnit::readByte(int timeoutMs) {
    if (gone_) {
        // A port in error fails at once, give or take a moment.
        clock_.advance(std::min(timeoutMs, 10));
        return -1;
    }
    const double now = double(clock_.nowMs());
    if (open_ && !rx_.empty() && rx_.front().first <= now + timeoutMs) {
        auto [at, b] = rx_.front();
        rx_.pop_front();
        if (at > now) clock_.advance(int64_t(std::ceil(at - now)));
        return b;
    }
    clock_.advance(timeoutMs);
    return -1;
}

inline size_t FakeUnit::write(const uint8_t* data, size_t n, int) {
    if (!open_ || gone_) return 0;
    writes.emplace_back(data, data + n);
    writeTimes.push_back(clock_.nowMs());
    std::vector<uint8_t> reply = unit.feed(data, n);
    double t = double(clock_.nowMs() + replyDelayMs);
    if (!rx_.empty()) t = std::max(t, rx_.back().first);
    for (uint8_t b : reply) {
        t += byteMs;
        rx_.emplace_back(t, b);
    }
    return n;
}

inline void FakeUnit::purge() {
    const double now = double(clock_.nowMs());
    while (!rx_.empty() && rx_.front().first <= now) rx_.pop_front();
}

inline void FakeUnit::inject(const std::vector<uint8_t>& bytes) {
    const double now = double(clock_.nowMs());
    for (uint8_t b : bytes) rx_.emplace_back(now, b);
}

inline std::vector<std::vector<uint8_t>> FakeUnit::written(MsgType type) const {
    std::vector<std::vector<uint8_t>> out;
    for (auto& w : writes)
        if (w.size() >= 3 && w[2] == uint8_t(type)) out.push_back(w);
    return out;
}

}  // namespace mt6::test
