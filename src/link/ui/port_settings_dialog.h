#pragma once
// Which device each of "COM 1" to "COM 8" opens, chosen from the serial ports found and
// written to [Ports] of mt6.ini, one line per port changed.

#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "database/prompter.h"

class QComboBox;
class QLabel;

namespace mt6 {

struct FoundPort {
    std::string device;  // /dev/ttyUSB0
    std::string byId;    // its /dev/serial/by-id name, which survives replugging; empty when none
    std::string description, manufacturer, serialNumber;
    // The name to store: the by-id one when there is one.
    const std::string& name() const { return byId.empty() ? device : byId; }
};

// The serial ports of this computer as QSerialPortInfo lists them, with their by-id names.
std::vector<FoundPort> FindSerialPorts();

// Why the program cannot open `device`, in words that say what to do; empty when it can (or
// when the device is not there, which opening says itself).
// `allowed` stands in for access(2) in tests, since root may open anything.
std::string PortAccessProblem(const std::string& device,
                              const std::function<bool(const std::string&, int mode)>& allowed = {});

class PortSettingsDialog : public QDialog {
    Q_OBJECT
public:
    using Lister = std::function<std::vector<FoundPort>()>;
    // `dir` holds mt6.ini; `current` is what COM 1 to COM 8 open now.
    PortSettingsDialog(std::string dir, const std::array<std::string, 8>& current, Prompter& prompter,
                       QWidget* parent = nullptr, Lister lister = FindSerialPorts,
                       std::function<bool(const std::string&, int mode)> allowed = {});

    std::array<std::string, 8> ports() const;
    // The note under COM n: what the chosen device is, or how to get access to it.
    QString note(int com) const;

    void accept() override;

private:
    void showNote(int com);

    std::string dir_;
    std::array<std::string, 8> before_;
    Prompter& prompter_;
    std::vector<FoundPort> found_;
    std::function<bool(const std::string&, int)> allowed_;
    std::array<QComboBox*, 8> boxes_{};
    std::array<QLabel*, 8> notes_{};
};

}  // namespace mt6
