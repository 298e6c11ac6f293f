#pragma once
// A Hayes modem and the unit it calls, behind an in-memory Channel on the fake clock. The
// modem's output becomes readable at its time, one byte every byteMs after the unit's reply
// delay; waiting for a byte that has not come moves the clock.

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "link/channel.h"
#include "mt6sim/model/modem_model.h"
#include "support/fake_clock.h"

namespace mt6::test {

class FakeModem : public Channel {
public:
    explicit FakeModem(FakeClock& clock, ModemOptions m = {}, UnitOptions u = {})
        : modem(std::move(m), std::move(u)), clock_(clock) {}

    bool open(const std::string& device, int, std::string& error) override {
        if (failOpen) {
            if (!failOpenSilently) error = "no such device " + device + ".";
            return false;
        }
        opened = device;
        open_ = true;
        return true;
    }
    void close() override {
        open_ = false;
        rx_.clear();
    }
    bool isOpen() const override { return open_; }
    int readByte(int timeoutMs) override {
        deliver(modem.tick(clock_.nowMs()));
        const double now = double(clock_.nowMs());
        if (open_ && !rx_.empty() && rx_.front().first <= now + timeoutMs) {
            auto [at, b] = rx_.front();
            rx_.pop_front();
            if (at > now) clock_.advance(int64_t(std::ceil(at - now)));
            return b;
        }
        // Time passes in steps, so that an escape's guard time is seen on the way.
        const int64_t end = clock_.nowMs() + timeoutMs;
        while (clock_.nowMs() < end) {
            clock_.advance(std::min<int64_t>(100, end - clock_.nowMs()));
            deliver(modem.tick(clock_.nowMs()));
            if (!rx_.empty() && rx_.front().first <= double(clock_.nowMs())) {
                auto b = rx_.front().second;
                rx_.pop_front();
                return b;
            }
        }
        return -1;
    }
    size_t write(const uint8_t* data, size_t n, int) override {
        if (!open_) return 0;
        const bool inData = modem.dataMode;
        const bool dataPacket = inData && n >= 3 && data[0] == 0x16 && data[2] == 0x20;
        writes.emplace_back(data, data + n);
        writeTimes.push_back(clock_.nowMs());
        deliver(modem.feed(data, n, clock_.nowMs()),
                inData ? unitDelayMs + (dataPacket ? dataPacketDelayMs : 0) : 0,
                dataPacket ? midReplyPauseMs : 0);
        return n;
    }
    void purge() override {
        const double now = double(clock_.nowMs());
        while (!rx_.empty() && rx_.front().first <= now) rx_.pop_front();
    }
    void clearErrors() override {}
    bool setBaud(int) override { return open_; }
    bool setDtr(bool on) override {
        if (!dtrWorks) return false;
        dtrChanges.push_back(on);
        modem.setDtr(on);
        return true;
    }
    int carrier() const override { return reportsCarrier ? (modem.connected ? 1 : 0) : -1; }

    // The text of every write, joined.
    std::string written() const {
        std::string s;
        for (auto& w : writes) s.append(w.begin(), w.end());
        return s;
    }

    ModemModel modem;
    bool failOpen = false;
    bool failOpenSilently = false;  // ... and gives no reason
    bool dtrWorks = true;
    bool reportsCarrier = false;
    int unitDelayMs = 0;        // before the unit's replies in data mode
    int dataPacketDelayMs = 0;  // ... and more before its reply to a DataPacket
    int midReplyPauseMs = 0;    // a pause in the middle of a reply to a DataPacket
    double byteMs = 0;          // between the bytes of a reply
    std::string opened;
    std::vector<std::vector<uint8_t>> writes;
    std::vector<int64_t> writeTimes;  // fake time of each write
    std::vector<bool> dtrChanges;

private:
    void deliver(const std::vector<ModemModel::Output>& out, int delayMs = 0, int pauseMs = 0) {
        for (auto& o : out) {
            double t = double(o.atMs + delayMs);
            if (!rx_.empty()) t = std::max(t, rx_.back().first);
            for (size_t i = 0; i < o.bytes.size(); ++i) {
                const uint8_t b = o.bytes[i];
                if (i == 2000 && pauseMs > 0) t += pauseMs;
                t += byteMs;
                rx_.emplace_back(t, b);
            }
        }
    }

    FakeClock& clock_;
    bool open_ = false;
    std::deque<std::pair<double, uint8_t>> rx_;
};

}  // namespace mt6::test
