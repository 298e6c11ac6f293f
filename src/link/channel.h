#pragma once
// A byte pipe to the unit, the modem or the cellular module. SerialChannel drives a real
// port; tests put an in-memory peer behind the same calls.

#include <cstddef>
#include <cstdint>
#include <string>

namespace mt6 {

class Channel {
public:
    virtual ~Channel() = default;

    // Opens the device with 8 data bits, no parity, 1 stop bit, no flow control, DTR on and
    // RTS off. On failure returns false and puts a plain explanation in `error`.
    virtual bool open(const std::string& device, int baud, std::string& error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // One byte, waiting at most timeoutMs for it; -1 when none came.
    virtual int readByte(int timeoutMs) = 0;
    // Writes all n bytes, giving up after timeoutMs; returns the count written.
    virtual size_t write(const uint8_t* data, size_t n, int timeoutMs) = 0;
    // Discards whatever is queued for reading and writing.
    virtual void purge() = 0;
    // Clears a receive error state of the driver, if it keeps one.
    virtual void clearErrors() = 0;
    virtual bool setBaud(int baud) = 0;
    // True once the device has gone away (unplugged, or the far end of a pseudo-terminal
    // closed): nothing more will come through it.
    virtual bool lost() const { return false; }
    // The DTR line, where the port lets it be set; false when it cannot.
    virtual bool setDtr(bool /*on*/) { return false; }
    // The carrier detect line: 1 on, 0 off, -1 when the port does not report it.
    virtual int carrier() const { return -1; }
};

}  // namespace mt6
