#pragma once
// The modem's settings in mt6.ini: [Modem] Init (sent after ATZ and ATE0V1), [Modem] Port (a
// device path, or "COM n" through [Ports]), [Location] CountryCode and AreaCode (where the
// program dials from; 1 and empty when not set).

#include <array>
#include <string>

#include "link/modem.h"

namespace mt6 {

struct ModemSettings {
    std::string init = kDefaultModemInit;
    std::string port;  // the device, "COM n" already mapped
    Location location;
};

ModemSettings LoadModemSettings(const std::string& dir, const std::array<std::string, 8>& comPorts);

}  // namespace mt6
