#pragma once
// Settings the program keeps in mt6.ini beside Mt6.cfg, read once at start-up (and by every
// mt6ctl verb) into these values.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mt6 {

// The port boxes' "COM 1" to "COM 8".
inline constexpr int kComPorts = 8;
using ComPorts = std::array<std::string, kComPorts>;

struct Settings {
    // [CallSequence] Number1, Number2: the two 11-digit numbers of the built-in call
    // sequence written into every repaired or cleared database.
    std::string callNumber1 = "18005550100";
    std::string callNumber2 = "18005550101";
    // [Link] TransferDigit: the digit repeated nine times in the transfer code.
    char transferDigit = '5';
    // [Ports] COM1..COM8: the device each "COM n" of the port boxes opens.
    ComPorts comPorts = defaultComPorts();
    // [Cellphone] ServiceCode: the module's service programming code. Never shown or logged.
    // Taken as written: the cellphone dialog refuses one that is not 6 digits when it is
    // needed, rather than sending another code in its place.
    std::string cellServiceCode = "381742";
    // [Modem] Port: the Hayes modem's port, a device path or "COM n" ([Modem] Device, the
    // older name, when Port is not there). [Modem] Init: sent after ATZ and ATE0V1; empty for
    // the driver's own default.
    std::string modemPort;
    std::string modemInit;
    // [Location] CountryCode, AreaCode: where the computer dials from, for the dialable string.
    std::string countryCode = "1";
    std::string areaCode;
    // [Program] Backup: the unit's database is read and kept before each database write from
    // the programming and modem dialogs, in BackupFolder (empty: "backups" beside the data
    // file). Verify: it is read back after each write and compared with what was sent.
    bool backupBeforeWrite = true;
    std::string backupFolder;
    bool verifyAfterWrite = false;
    // [WaveConverter] FilterBeforeResampling: the converter's low-pass filter, as last chosen.
    bool waveFilter = false;

    // What mt6.ini held that could not be used, one line each (the key and the default taken
    // instead), for the start-up report and mt6ctl's standard error.
    std::vector<std::string> warnings;

    static ComPorts defaultComPorts() {
        ComPorts ports;
        for (int i = 0; i < kComPorts; ++i) {
#ifdef _WIN32
            ports[i] = "COM" + std::to_string(i + 1);
#else
            ports[i] = "/dev/ttyS" + std::to_string(i);
#endif
        }
        return ports;
    }
};

// mt6.ini is a few lines; anything bigger is not one.
inline constexpr std::size_t kSettingsFileLimit = 64 * 1024;

// The settings in the text of an mt6.ini. Lines are "[Section]", "Key=Value", blank, or a
// comment starting with ';' or '#'. Section and key names ignore letter case; blanks around
// names and values are dropped; a value in double quotes is what stands between them,
// otherwise a ';' starts a comment. A key given twice counts with its last value; unknown
// sections and keys are ignored. A value that cannot be used, and a line that is none of the
// above, leave the default in place with a line in `warnings`.
Settings ParseSettings(std::string_view text);

// <dir>/mt6.ini read with the bounded reader. A missing file gives the defaults silently; one
// that cannot be read (a folder, a FIFO, too big) gives the defaults and a warning.
Settings LoadSettings(const std::string& dir);

// The text of an mt6.ini with one key set: its last line in the section is replaced, or a line
// is added at the end of the section (the section at the end of the file), so that comments
// and every other line stay as the user wrote them.
std::string WithSettingsValue(std::string_view text, std::string_view section, std::string_view key,
                              std::string_view value);
// Sets one key in dir/mt6.ini, written safely. False with a reason when it cannot be.
bool SaveSettingsValue(const std::string& dir, std::string_view section, std::string_view key,
                       std::string_view value, std::string* error = nullptr);

}  // namespace mt6
