#pragma once
// Time as the link and the AT dialogue see it. The program uses the steady clock; tests use
// a fake whose sleep only advances virtual time.

#include <chrono>
#include <cstdint>
#include <thread>

namespace mt6 {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowMs() = 0;
    virtual void sleepMs(int64_t ms) = 0;
};

class SystemClock : public Clock {
public:
    int64_t nowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void sleepMs(int64_t ms) override {
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

}  // namespace mt6
