#pragma once
// Channel on a real serial port (or a pseudo-terminal) through QSerialPort. Used blocking,
// from whichever thread runs the transfer; create it on that thread.

#include <QByteArray>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "link/channel.h"

class QSerialPort;

namespace mt6 {

class SerialChannel : public Channel {
public:
    SerialChannel();
    ~SerialChannel() override;

    bool open(const std::string& device, int baud, std::string& error) override;
    void close() override;
    bool isOpen() const override;
    int readByte(int timeoutMs) override;
    size_t write(const uint8_t* data, size_t n, int timeoutMs) override;
    void purge() override;
    void clearErrors() override;
    bool setBaud(int baud) override;
    bool lost() const override { return lost_; }
    bool setDtr(bool on) override;
    int carrier() const override;

private:
    // After a failed read or write: is the device gone rather than merely in error?
    bool checkGone();

    std::unique_ptr<QSerialPort> port_;
    std::string device_;
    bool lost_ = false;
    // The device has no modem lines (a pseudo-terminal): not asked again while it is open,
    // since the carrier is checked before every byte read.
    mutable bool noModemLines_ = false;
    QByteArray pending_;
    qsizetype pos_ = 0;
};

// The device that "COM n" (index 0 to 7) stands for, from the [Ports] settings, or the text
// itself when it names a device path.
std::string DeviceForPort(const std::string& portOrDevice, const std::array<std::string, 8>& map);

// The serial ports the system lists, as device paths (pseudo-terminals are not among them).
std::vector<std::string> SystemSerialPorts();

}  // namespace mt6
