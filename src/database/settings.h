#pragma once
// Settings the program keeps in mt6.ini beside Mt6.cfg. The Qt side reads the file; the
// core only ever sees these values.

#include <array>
#include <string>

namespace mt6 {

struct Settings {
    // [CallSequence] Number1, Number2: the two 11-digit numbers of the built-in call
    // sequence written into every repaired or cleared database.
    std::string callNumber1 = "18005550100";
    std::string callNumber2 = "18005550101";
    // [Link] TransferDigit: the digit repeated nine times in the transfer code.
    char transferDigit = '5';
    // [Ports] COM1..COM8: the device each "COM n" of the port boxes opens.
    std::array<std::string, 8> comPorts = defaultComPorts();
    // [Cellphone] ServiceCode: the module's service programming code. Never shown or logged.
    std::string cellServiceCode = "381742";
    // [Modem] Device: the serial device of the Hayes modem.
    std::string modemDevice;

    static std::array<std::string, 8> defaultComPorts() {
        std::array<std::string, 8> ports;
        for (int i = 0; i < 8; ++i) {
#ifdef _WIN32
            ports[i] = "COM" + std::to_string(i + 1);
#else
            ports[i] = "/dev/ttyS" + std::to_string(i);
#endif
        }
        return ports;
    }
};

}  // namespace mt6
