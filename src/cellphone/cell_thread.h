#pragma once
// The receiver's thread. The core starts a std::thread; the Qt side supplies a QThread
// instead, because Qt's serial port wants a thread that Qt started.

#include <functional>
#include <memory>
#include <thread>

namespace mt6 {

class CellThread {
public:
    virtual ~CellThread() = default;
    virtual void join() = 0;
};

// Runs `body` on a new thread; throws std::system_error when no thread can be made.
using CellThreadStarter = std::function<std::unique_ptr<CellThread>(std::function<void()> body)>;

class StdCellThread : public CellThread {
public:
    explicit StdCellThread(std::function<void()> body) : thread_(std::move(body)) {}
    ~StdCellThread() override { join(); }
    void join() override {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

inline std::unique_ptr<CellThread> StartStdCellThread(std::function<void()> body) {
    return std::make_unique<StdCellThread>(std::move(body));
}

}  // namespace mt6
