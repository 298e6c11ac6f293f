#pragma once
// Virtual time for tests: sleeping advances it, nothing waits for real.

#include <atomic>

#include "link/clock.h"

namespace mt6::test {

class FakeClock : public Clock {
public:
    int64_t nowMs() override { return now_.load(); }
    void sleepMs(int64_t ms) override {
        if (ms > 0) now_ += ms;
    }
    void advance(int64_t ms) { now_ += ms; }

private:
    std::atomic<int64_t> now_{1000000};
};

}  // namespace mt6::test
