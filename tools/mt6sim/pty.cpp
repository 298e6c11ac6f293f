/*
 * Opens a pseudo-terminal pair and moves bytes through its master end. A copy of the slave stays
 * open until the first bytes arrive; read() then closes it and sets peerSeen_, and from then on
 * read() and peerClosed() can report a hang-up. open() must succeed first, since the other calls
 * use the descriptor it stores.
 */
#include "pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mt6sim {

Pty::~Pty() {
    if (keepSlave_ >= 0) ::close(keepSlave_);
    if (master_ >= 0) ::close(master_);
}

bool Pty::open(std::string& error) {
    int slave = -1;
    char name[256] = {0};
    // Raw mode stops the terminal layer from echoing bytes or translating CR and LF, which would
    // corrupt binary packets.
    struct termios tio {};
    cfmakeraw(&tio);
    if (openpty(&master_, &slave, name, &tio, nullptr) != 0) {
        error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    slavePath_ = name;
    keepSlave_ = slave;
    return true;
}

int Pty::read(uint8_t* buf, size_t n, int timeoutMs) {
    struct pollfd p {master_, POLLIN, 0};
    int r = ::poll(&p, 1, timeoutMs);
    if (r <= 0) return 0;
    // Tested before the hang-up flags, so bytes written just before the peer closed are still
    // delivered.
    if (p.revents & POLLIN) {
        ssize_t got = ::read(master_, buf, n);
        if (got > 0) {
            if (!peerSeen_ && keepSlave_ >= 0) {
                // Someone opened the slave and wrote: from now on a hang-up means they left.
                peerSeen_ = true;
                ::close(keepSlave_);
                keepSlave_ = -1;
            }
            return int(got);
        }
        // Linux reports EIO on the master when no slave is open.
        if (got < 0 && errno == EIO) return peerSeen_ ? -1 : 0;
        return 0;
    }
    if (p.revents & (POLLHUP | POLLERR)) {
        if (peerSeen_) return -1;
        ::usleep(std::min(timeoutMs, 10) * 1000);
        return 0;
    }
    return 0;
}

bool Pty::write(const uint8_t* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(master_, data, n);
        if (w < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                struct pollfd p {master_, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        // A write may take only part of the data; the loop sends the rest.
        data += w;
        n -= size_t(w);
    }
    return true;
}

bool Pty::peerClosed() {
    if (!peerSeen_) return false;
    struct pollfd p {master_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) && !(p.revents & POLLIN)) return true;
    return false;
}

}  // namespace mt6sim
