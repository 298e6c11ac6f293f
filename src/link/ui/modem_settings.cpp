#include "link/ui/modem_settings.h"

#include <QDir>
#include <QSettings>

#include "link/ui/serial_channel.h"

namespace mt6 {

ModemSettings LoadModemSettings(const std::string& dir, const std::array<std::string, 8>& comPorts) {
    ModemSettings m;
    QSettings ini(QDir(QString::fromStdString(dir)).filePath("mt6.ini"), QSettings::IniFormat);
    auto value = [&](const char* key, const std::string& def) {
        return ini.value(key, QString::fromStdString(def)).toString().trimmed().toStdString();
    };
    m.init = value("Modem/Init", m.init);
    const std::string port = value("Modem/Port", "");
    m.port = port.empty() ? "" : DeviceForPort(port, comPorts);
    m.location.country = value("Location/CountryCode", m.location.country);
    m.location.area = value("Location/AreaCode", m.location.area);
    return m;
}

}  // namespace mt6
