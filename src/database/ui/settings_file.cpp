/*
 * Fills a Settings value from mt6.ini through QSettings. Each field's built-in value is passed as
 * the fallback, so a missing file or key leaves the default in place.
 */
#include "database/ui/settings_file.h"

#include <QDir>
#include <QSettings>

namespace mt6 {

Settings LoadSettings(const std::string& dir) {
    Settings s;
    QSettings ini(QDir(QString::fromStdString(dir)).filePath("mt6.ini"), QSettings::IniFormat);
    auto str = [&](const char* key, const std::string& def) {
        return ini.value(key, QString::fromStdString(def)).toString().toStdString();
    };
    s.callNumber1 = str("CallSequence/Number1", s.callNumber1);
    s.callNumber2 = str("CallSequence/Number2", s.callNumber2);
    std::string digit = str("Link/TransferDigit", std::string(1, s.transferDigit));
    // Exactly one ASCII digit replaces the default; "12" or an empty value leaves it as it was.
    if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') s.transferDigit = digit[0];
    for (int i = 0; i < 8; ++i)
        s.comPorts[i] = str(("Ports/COM" + std::to_string(i + 1)).c_str(), s.comPorts[i]);
    s.cellServiceCode = str("Cellphone/ServiceCode", s.cellServiceCode);
    s.modemDevice = str("Modem/Device", s.modemDevice);
    return s;
}

}  // namespace mt6
