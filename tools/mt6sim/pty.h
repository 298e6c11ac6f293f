#pragma once
// A pseudo-terminal master for the simulator. The slave's path is what the program under
// test opens as its serial port.

#include <cstddef>
#include <cstdint>
#include <string>

namespace mt6sim {

class Pty {
public:
    Pty() = default;
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Opens a master in raw mode; false with the reason in `error`.
    bool open(std::string& error);
    const std::string& slavePath() const { return slavePath_; }
    int fd() const { return master_; }

    // Waits up to timeoutMs for bytes; returns the count read, 0 on time-out, -1 when the
    // other side has closed (after having been opened once).
    int read(uint8_t* buf, size_t n, int timeoutMs);
    // Writes all bytes; false when the other side is gone.
    bool write(const uint8_t* data, size_t n);
    // True once a program has opened the slave and then closed it again.
    bool peerClosed();

private:
    int master_ = -1;
    int keepSlave_ = -1;  // held open until a peer appears, so early reads do not see a hang-up
    std::string slavePath_;
    bool peerSeen_ = false;
};

}  // namespace mt6sim
