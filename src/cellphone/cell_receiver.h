#pragma once
// The cellular module's port while it is open: one thread reads it a byte at a time and
// assembles answer lines (CellReceiver), and hands each accepted line to the dialog's
// thread through `rxbuf` and the atomic `validmessage`. The same thread also opens, writes,
// re-clocks and closes the channel for the dialog, because a serial port object must be
// used from one thread only; the dialog only queues those requests.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "cellphone/cell_thread.h"
#include "link/channel.h"
#include "link/clock.h"

namespace mt6 {

class CellReceiver {
public:
    static constexpr int kBaud = 19200;
    static constexpr int kFastBaud = 115200;
    static constexpr size_t kBufferSize = 250;  // txbuf and rxbuf; a line holds 249 characters

    CellReceiver(Channel& channel, Clock& clock, CellThreadStarter starter = StartStdCellThread);
    ~CellReceiver();
    CellReceiver(const CellReceiver&) = delete;
    CellReceiver& operator=(const CellReceiver&) = delete;

    enum class Start { Ok, PortFailed, ThreadFailed };
    // Starts the thread, which opens `device` at 19200 baud; waits for the outcome of the open.
    // `error` gets the channel's explanation when the port cannot be opened.
    Start start(const std::string& device, std::string& error);
    // CloseHandles: the thread discards the queues, sees the stop flag within one read slice
    // and closes the port. Nothing sleeps on the caller's thread, which is the window's: a
    // port change or a close must not freeze it.
    void stop();
    bool running() const { return thread_ != nullptr; }

    // MessagePoll: sets the filter, clears `validmessage` and queues command + CR LF, to be
    // written within (length + 100) ms.
    void send(const std::string& command, int quickfix);
    void setBaud(int baud);
    // Requests queued for the thread and not yet taken by it.
    size_t pendingRequests() const;

    // An accepted line has arrived since the last send.
    bool lineReady() const { return validmessage.load(std::memory_order_acquire) != 0; }
    // The accepted line; meaningful only while lineReady().
    std::string line() const { return std::string(rxbuf_); }

private:
    struct Request {
        enum Kind { Write, Baud, Purge } kind;
        std::string bytes;
        int value = 0;
    };
    void run(std::string device);
    void serviceRequests(size_t& lineLength);
    void finishLine(const char* line, size_t length);
    void queue(Request r);

    Channel& channel_;
    // Nothing the receiver does waits on it since stopping no longer sleeps; kept so that
    // every part of the dialog runs on the one clock it is given.
    [[maybe_unused]] Clock& clock_;
    CellThreadStarter starter_;
    std::unique_ptr<CellThread> thread_;
    // The outcome of the open: 0 while the thread opens the port, then 1 opened or -1 failed.
    std::atomic<int> openState_{0};
    std::string openError_;

    mutable std::mutex requestMutex_;
    std::deque<Request> requests_;

    // Shared with the receiver thread. rxbuf_ is written by the thread only while
    // validmessage is clear, and read by the dialog only after it has seen it set.
    char rxbuf_[kBufferSize] = {};
    char txbuf_[kBufferSize] = {};

public:
    std::atomic<uint8_t> validmessage{0};
    std::atomic<uint8_t> quickfix{0};
    std::atomic<uint8_t> RXEnabled{0};
    std::atomic<uint8_t> RXThreadDone{1};
};

}  // namespace mt6
