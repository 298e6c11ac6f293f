#include "cellphone/cell_receiver.h"

#include <cstring>
#include <system_error>

#include "cellphone/cell_answers.h"

namespace mt6 {

namespace {
// How long one read waits before the thread looks at its requests and its stop flag again.
constexpr int kReadSliceMs = 20;
}  // namespace

CellReceiver::CellReceiver(Channel& channel, Clock& clock, CellThreadStarter starter)
    : channel_(channel), clock_(clock), starter_(std::move(starter)) {}

CellReceiver::~CellReceiver() {
    stop();
}

CellReceiver::Start CellReceiver::start(const std::string& device, std::string& error) {
    stop();
    {
        std::lock_guard lock(requestMutex_);
        requests_.clear();
    }
    validmessage.store(0, std::memory_order_release);
    quickfix.store(0, std::memory_order_release);
    RXThreadDone.store(0, std::memory_order_release);
    RXEnabled.store(1, std::memory_order_release);
    openState_.store(0, std::memory_order_release);
    openError_.clear();
    try {
        thread_ = starter_([this, device] { run(device); });
    } catch (const std::system_error&) {
        thread_.reset();
    }
    if (!thread_) {
        RXEnabled.store(0, std::memory_order_release);
        RXThreadDone.store(1, std::memory_order_release);
        return Start::ThreadFailed;
    }
    openState_.wait(0, std::memory_order_acquire);
    if (openState_.load(std::memory_order_acquire) < 0) {
        thread_->join();
        thread_.reset();
        error = openError_;
        return Start::PortFailed;
    }
    return Start::Ok;
}

void CellReceiver::stop() {
    if (!thread_) return;
    // The purge is queued ahead of the stop, so the thread still carries it out before it
    // closes the port; it reads in slices of kReadSliceMs, so the join is prompt.
    queue({Request::Purge, {}, 0});
    RXEnabled.store(0, std::memory_order_release);
    thread_->join();
    thread_.reset();
}

void CellReceiver::queue(Request r) {
    std::lock_guard lock(requestMutex_);
    requests_.push_back(std::move(r));
}

void CellReceiver::send(const std::string& command, int qf) {
    // The command and CR LF, as much as txbuf holds.
    size_t n = std::min(command.size(), kBufferSize - 2);
    std::memcpy(txbuf_, command.data(), n);
    txbuf_[n] = '\r';
    txbuf_[n + 1] = '\n';
    quickfix.store(uint8_t(qf), std::memory_order_release);
    validmessage.store(0, std::memory_order_release);
    queue({Request::Write, std::string(txbuf_, n + 2), 0});
}

void CellReceiver::setBaud(int baud) {
    queue({Request::Baud, {}, baud});
}

size_t CellReceiver::pendingRequests() const {
    std::lock_guard lock(requestMutex_);
    return requests_.size();
}

void CellReceiver::serviceRequests(size_t& lineLength) {
    for (;;) {
        Request r;
        {
            std::lock_guard lock(requestMutex_);
            if (requests_.empty()) return;
            r = std::move(requests_.front());
            requests_.pop_front();
        }
        switch (r.kind) {
            case Request::Write:
                // What was half received belongs to an earlier exchange.
                lineLength = 0;
                channel_.write(reinterpret_cast<const uint8_t*>(r.bytes.data()), r.bytes.size(),
                               int(r.bytes.size()) + 100);
                break;
            case Request::Baud:
                channel_.setBaud(r.value);
                break;
            case Request::Purge:
                channel_.purge();
                lineLength = 0;
                break;
        }
    }
}

void CellReceiver::finishLine(const char* line, size_t length) {
    std::string_view text(line, length);
    if (text.empty() || IsEcho(text)) return;
    if (!PassesQuickfix(text, quickfix.load(std::memory_order_acquire))) return;
    // An accepted line stays in place until the dialog has taken it.
    if (validmessage.load(std::memory_order_acquire)) return;
    std::memcpy(rxbuf_, line, length);
    rxbuf_[length] = 0;
    validmessage.store(1, std::memory_order_release);
}

void CellReceiver::run(std::string device) {
    bool ok = channel_.open(device, kBaud, openError_);
    openState_.store(ok ? 1 : -1, std::memory_order_release);
    openState_.notify_all();
    if (!ok) {
        RXThreadDone.store(1, std::memory_order_release);
        return;
    }
    char line[kBufferSize];
    size_t length = 0;
    while (RXEnabled.load(std::memory_order_acquire)) {
        serviceRequests(length);
        int b = channel_.readByte(kReadSliceMs);
        if (b < 0) {
            channel_.clearErrors();
            continue;
        }
        if (b == '\r' || b == '\n') {
            finishLine(line, length);
            length = 0;
        } else if (length < kBufferSize - 1) {
            line[length++] = char(b);
        }
        // Past 249 characters the rest of the line is dropped.
    }
    serviceRequests(length);
    channel_.close();
    RXThreadDone.store(1, std::memory_order_release);
}

}  // namespace mt6
