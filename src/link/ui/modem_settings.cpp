#include "link/ui/modem_settings.h"

#include "database/settings.h"
#include "link/ui/serial_channel.h"

namespace mt6 {

ModemSettings LoadModemSettings(const std::string& dir, const std::array<std::string, 8>& comPorts) {
    // Read afresh, so that edits of mt6.ini count without a restart.
    const Settings ini = LoadSettings(dir);
    ModemSettings m;
    if (!ini.modemInit.empty()) m.init = ini.modemInit;
    m.port = ini.modemPort.empty() ? "" : DeviceForPort(ini.modemPort, comPorts);
    m.location.country = ini.countryCode;
    m.location.area = ini.areaCode;
    return m;
}

}  // namespace mt6
