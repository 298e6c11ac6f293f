// The bytes as mt6.ini: the core's parser on the text, and the loader on the file in a scratch
// folder. Whatever the file holds, every setting ends up usable, and what was written out again
// from the result reads back the same without a warning.

#include <algorithm>
#include <string>
#include <string_view>

#include "database/settings.h"
#include "fuzz_support.h"

namespace fs = std::filesystem;
using namespace mt6;
using namespace mt6::fuzz;

namespace {

bool digits(const std::string& s, std::size_t n) {
    return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool printable(const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < 0x20 || uint8_t(c) == 0x7F; });
}

void checkUsable(const Settings& s) {
    MT6_FUZZ_CHECK(digits(s.callNumber1, 11) && digits(s.callNumber2, 11));
    MT6_FUZZ_CHECK(s.transferDigit >= '0' && s.transferDigit <= '9');
    for (const auto& port : s.comPorts) MT6_FUZZ_CHECK(!port.empty() && printable(port));
    MT6_FUZZ_CHECK(printable(s.modemPort) && printable(s.modemInit));
    MT6_FUZZ_CHECK(!s.countryCode.empty() && s.countryCode.size() <= 3 && digits(s.countryCode, s.countryCode.size()));
    MT6_FUZZ_CHECK(s.areaCode.size() <= 6 && (s.areaCode.empty() || digits(s.areaCode, s.areaCode.size())));
}

bool same(const Settings& a, const Settings& b) {
    return a.callNumber1 == b.callNumber1 && a.callNumber2 == b.callNumber2 &&
           a.transferDigit == b.transferDigit && a.comPorts == b.comPorts &&
           a.cellServiceCode == b.cellServiceCode && a.modemPort == b.modemPort && a.modemInit == b.modemInit &&
           a.countryCode == b.countryCode && a.areaCode == b.areaCode;
}

// The settings as an mt6.ini, every value quoted; nothing when a value cannot be quoted.
bool writeIni(const Settings& s, std::string& out) {
    bool ok = true;
    auto line = [&](const char* key, const std::string& value) {
        if (value.find('"') != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            ok = false;
        out += std::string(key) + " = \"" + value + "\"\n";
    };
    out += "[Ports]\n";
    for (int i = 0; i < 8; ++i) line(("COM" + std::to_string(i + 1)).c_str(), s.comPorts[size_t(i)]);
    out += "[CallSequence]\n";
    line("Number1", s.callNumber1);
    line("Number2", s.callNumber2);
    out += "[Link]\n";
    line("TransferDigit", std::string(1, s.transferDigit));
    out += "[Cellphone]\n";
    line("ServiceCode", s.cellServiceCode);
    out += "[Modem]\n";
    line("Port", s.modemPort);
    line("Init", s.modemInit);
    out += "[Location]\n";
    line("CountryCode", s.countryCode);
    line("AreaCode", s.areaCode);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Settings parsed = ParseSettings(text);
    checkUsable(parsed);
    // At most one warning for each line and each key.
    MT6_FUZZ_CHECK(parsed.warnings.size() <=
                   std::size_t(std::count(text.begin(), text.end(), '\n')) + 1 + 12);

    const fs::path folder = Scratch::dir() / "ini";
    fs::create_directories(folder);
    WriteBytes(folder / "mt6.ini", data, size);
    const Settings loaded = LoadSettings(folder.string());
    checkUsable(loaded);
    if (size <= kSettingsFileLimit)
        MT6_FUZZ_CHECK(same(loaded, parsed) && loaded.warnings == parsed.warnings);

    std::string again;
    if (writeIni(parsed, again)) {
        const Settings back = ParseSettings(again);
        MT6_FUZZ_CHECK(back.warnings.empty() && same(back, parsed));
    }
    return 0;
}
