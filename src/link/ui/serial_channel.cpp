/*
 * Wraps QSerialPort as a byte channel with timeouts. open() starts from a clean state and turns a
 * failure into a message; readByte hands out bytes one at a time from pending_, which it refills
 * from the port in blocks. When an error shows that the device has vanished, checkGone sets lost_,
 * and reads and writes then fail at once until open() succeeds again. The remaining functions find
 * serial ports and turn a COM name into a device path.
 */
#include "link/ui/serial_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>
#include <algorithm>
#include <array>
#include <cctype>

namespace mt6 {

SerialChannel::SerialChannel() = default;
SerialChannel::~SerialChannel() {
    close();
}

// Why a path that exists is no serial port; empty when it is a terminal device.
static std::string notASerialPort(const std::string& device) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) return "";
    // A character device matches none of these tests, so kind stays null and the terminal test
    // below decides.
    const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                       : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISREG(st.st_mode)  ? "a regular file"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                       : S_ISBLK(st.st_mode)  ? "a block device"
                                              : nullptr;
    if (kind) return device + " is not a serial port: it is " + kind + ".";
    // A character device that is not a terminal (/dev/null and the like).
    const int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A failed open says nothing about the kind of device, so the caller falls back on Qt's error.
    // O_NONBLOCK keeps the open above from waiting for a carrier.
    if (fd < 0) return "";
    const bool tty = ::isatty(fd) == 1;
    ::close(fd);
    return tty ? "" : device + " is not a serial port.";
}

static std::string explainOpenFailure(const QSerialPort& port, const std::string& device) {
    // A permission error is explained by the switch below, so the kind of file is looked at only
    // for other errors.
    if (port.error() != QSerialPort::PermissionError) {
        std::string notPort = notASerialPort(device);
        if (!notPort.empty()) return notPort;
    }
    std::string why;
    switch (port.error()) {
        case QSerialPort::DeviceNotFoundError:
            why = "the device " + device + " does not exist.";
            break;
        case QSerialPort::PermissionError: {
            // Qt reports a port held by another program as a permission error too.
            QFileInfo fi(QString::fromStdString(device));
            if (fi.exists() && fi.isReadable() && fi.isWritable())
                why = device + " is in use by another program.";
            else
                why =
                    "no permission to open " + device +
                    ". Add your user to the dialout group (sudo usermod -aG dialout $USER) and log in again.";
            break;
        }
        default:
            why = device + ": " + port.errorString().toStdString();
            break;
    }
    return why;
}

// Any earlier port is closed first, even if the new one then fails. On failure the port object is
// dropped, so isOpen() is false, and error holds the reason; on success error is left untouched.
bool SerialChannel::open(const std::string& device, int baud, std::string& error) {
    close();
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(QString::fromStdString(device));
    if (!port_->open(QIODevice::ReadWrite)) {
        error = explainOpenFailure(*port_, device);
        port_.reset();
        return false;
    }
    port_->setBaudRate(baud);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    // A pseudo-terminal has no modem lines; refusing them is not a failure.
    port_->setDataTerminalReady(true);
    // RTS can be set by hand only because hardware flow control is off.
    port_->setRequestToSend(false);
    // A refused modem line leaves an error behind, which later reads and writes would otherwise
    // take for their own.
    port_->clearError();
    pending_.clear();
    pos_ = 0;
    device_ = device;
    lost_ = false;
    // The finding belonged to the previous device, so carrier() has to ask the new one afresh.
    noModemLines_ = false;
    return true;
}

// The result is sticky: once lost_ is true it stays so, even after the port's error is cleared,
// until a successful open().
bool SerialChannel::checkGone() {
    const auto e = port_->error();
    // A pulled adapter is a resource error; a pseudo-terminal whose other side closed fails
    // every read, and its device node is gone with it.
    if (e == QSerialPort::ResourceError || ((e == QSerialPort::ReadError || e == QSerialPort::WriteError) &&
                                            !QFileInfo::exists(QString::fromStdString(device_))))
        lost_ = true;
    return lost_;
}

void SerialChannel::close() {
    if (port_) {
        if (port_->isOpen()) port_->close();
        port_.reset();
    }
    pending_.clear();
    pos_ = 0;
}

bool SerialChannel::isOpen() const {
    return port_ && port_->isOpen();
}

// Returns a byte as 0 to 255, or -1 on timeout, a closed port or a lost device. With a timeout of
// 0, bytes already waiting are still delivered, because the port is polled before the deadline is
// tested.
int SerialChannel::readByte(int timeoutMs) {
    if (!isOpen() || lost_) return -1;
    // The cast keeps byte 0xFF as 255; as a signed char it would become -1 and look like a
    // timeout.
    if (pos_ < pending_.size()) return uint8_t(pending_[pos_++]);
    pending_.clear();
    pos_ = 0;
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (port_->bytesAvailable() > 0 || port_->waitForReadyRead(0)) {
            pending_ = port_->readAll();
            if (!pending_.isEmpty()) return uint8_t(pending_[pos_++]);
        }
        // Each wait gets only what is left of the total: after 30 ms of a 100 ms timeout, at most
        // 70 ms.
        qint64 left = timeoutMs - t.elapsed();
        if (left <= 0) return -1;
        if (!port_->waitForReadyRead(int(left))) {
            if (port_->error() == QSerialPort::TimeoutError) {
                port_->clearError();
                return -1;
            }
            if (port_->error() != QSerialPort::NoError) {
                // A vanished device ends the read at once. Other errors are cleared and retried
                // after a pause of at most 10 ms, cut to the time that remains.
                if (checkGone()) return -1;
                port_->clearError();
                if (t.elapsed() >= timeoutMs) return -1;
                // A port in error (the other end gone) fails at once; do not spin on it.
                QThread::msleep(ulong(std::min<qint64>(10, timeoutMs - t.elapsed())));
            }
        }
    }
}

// Returns how many bytes left the port's buffer in time: with 10 accepted and 4 still queued, 6. A
// device lost on the way gives 0, even if part was sent. Bytes left in the queue stay there, and
// purge() discards them.
size_t SerialChannel::write(const uint8_t* data, size_t n, int timeoutMs) {
    if (!isOpen() || lost_) return 0;
    qint64 written = port_->write(reinterpret_cast<const char*>(data), qint64(n));
    if (written < 0) {
        checkGone();
        port_->clearError();
        return 0;
    }
    QElapsedTimer t;
    t.start();
    while (port_->bytesToWrite() > 0) {
        qint64 left = timeoutMs - t.elapsed();
        if (left <= 0 || !port_->waitForBytesWritten(int(left))) {
            if (port_->error() != QSerialPort::NoError && port_->error() != QSerialPort::TimeoutError &&
                checkGone())
                return 0;
            break;
        }
    }
    qint64 unsent = port_->bytesToWrite();
    return size_t(written - unsent);
}

void SerialChannel::purge() {
    // The local buffer must be emptied too, or readByte would still return bytes received before
    // the purge.
    pending_.clear();
    pos_ = 0;
    if (!isOpen()) return;
    port_->clear(QSerialPort::AllDirections);
    port_->readAll();
}

void SerialChannel::clearErrors() {
    if (port_) port_->clearError();
}

bool SerialChannel::setBaud(int baud) {
    return isOpen() && port_->setBaudRate(baud);
}

std::string DeviceForPort(const std::string& p, const std::array<std::string, 8>& map) {
    // "COM n", "COMn" or "comn" with n from 1 to 8.
    std::string s;
    // Spaces are dropped and letters raised for the comparison only. The cast to uchar is needed
    // because toupper is undefined for negative values.
    for (char c : p)
        if (c != ' ') s += char(std::toupper(uchar(c)));
    // "com 3" becomes "COM3" and gives map[2]. "COM9", "COM 12" or a device path does not match
    // and is returned exactly as passed in.
    if (s.size() == 4 && s.rfind("COM", 0) == 0 && s[3] >= '1' && s[3] <= '8') return map[s[3] - '1'];
    return p;
}

bool SerialChannel::setDtr(bool on) {
    return port_ && port_->isOpen() && port_->setDataTerminalReady(on);
}

// Returns 1 with carrier, 0 without, and -1 when it cannot be told.
int SerialChannel::carrier() const {
    // Asked of the device itself: a pseudo-terminal has no modem lines and says so.
    if (!port_ || !port_->isOpen() || noModemLines_) return -1;
    int bits = 0;
    if (::ioctl(int(port_->handle()), TIOCMGET, &bits) != 0) {
        // These two codes mean the device does not support the request, so it is not asked again.
        // After any other failure the next call tries once more.
        noModemLines_ = errno == ENOTTY || errno == EINVAL;
        return -1;
    }
    return (bits & TIOCM_CAR) ? 1 : 0;
}

}  // namespace mt6

namespace mt6 {

std::vector<std::string> SystemSerialPorts() {
    std::vector<std::string> out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        out.push_back(info.systemLocation().toStdString());
    return out;
}

}  // namespace mt6
