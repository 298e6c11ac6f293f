// The bytes as Mt6.cfg: the start-up load in a scratch folder, then everything that reads the
// settings record (the port the programming and cellphone dialogs open, the cellphone dialog's
// own read of the file) and its write-back.

#include <algorithm>
#include <cstring>
#include <string>

#include "cellphone/cell_phone.h"
#include "database/data_file.h"
#include "database/defaults.h"
#include "database/safe_file.h"
#include "database/session.h"
#include "fuzz_support.h"
#include "link/pgm_commands.h"

namespace fs = std::filesystem;
using namespace mt6;
using namespace mt6::fuzz;

namespace {

// The cellphone dialog needs a port; nothing here opens it.
struct ClosedChannel : Channel {
    bool open(const std::string&, int, std::string& error) override {
        error = "not here";
        return false;
    }
    void close() override {}
    bool isOpen() const override { return false; }
    int readByte(int) override { return -1; }
    size_t write(const uint8_t*, size_t, int) override { return 0; }
    void purge() override {}
    void clearErrors() override {}
    bool setBaud(int) override { return false; }
};

bool isPortDevice(const Session& s, const std::string& device) {
    for (const auto& d : s.settings.comPorts)
        if (d == device) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path folder = Scratch::dir() / "cfg";
    static const bool ready = [&] {
        // A good data file beside it, so that only the settings file is in question.
        fs::create_directories(folder);
        Database db{};
        ClearDatabase(db, Settings{}, false);
        WriteBytes(folder / "Mt6.dat", db.bytes(), dbasesize);
        return true;
    }();
    (void)ready;
    WriteBytes(folder / "Mt6.cfg", data, size);

    Session s;
    OkPrompter prompter;
    InitFile(s, prompter, folder);
    ReportStartup(s, prompter);
    // Taken as far as it goes; a short file leaves the rest of the record zero.
    ConfigRecord expected{};
    std::memcpy(&expected, data, std::min(size, sizeof expected));
    MT6_FUZZ_CHECK(std::memcmp(&s.cfg, &expected, sizeof expected) == 0);
    MT6_FUZZ_CHECK(s.StartupFailures == 0 && prompter.asked == 0);

    // Whatever byte 0 holds, the dialogs open one of the eight mapped ports.
    MT6_FUZZ_CHECK(isPortDevice(s, SelectedDevice(s)));
    {
        ClosedChannel channel;
        FuzzClock clock;
        CellPhone phone(s, prompter, channel, clock);
        // The dialog reads the file by the start-up's rule: laid over what is in memory, as
        // far as the file goes.
        const ConfigRecord loaded = s.cfg;
        std::memset(&s.cfg, 0xA5, sizeof s.cfg);
        ConfigRecord overlaid = s.cfg;
        std::memcpy(&overlaid, data, std::min(size, sizeof overlaid));
        phone.SetupWindow();
        MT6_FUZZ_CHECK(std::memcmp(&s.cfg, &overlaid, sizeof overlaid) == 0);
        MT6_FUZZ_CHECK(isPortDevice(s, phone.device()));
        MT6_FUZZ_CHECK(ComPortIndex(phone.form.port) >= 0);
        s.cfg = loaded;
    }

    // Written back as it was read.
    MT6_FUZZ_CHECK(SaveConfig(s, prompter));
    const auto back = ReadBytes(FindNoCase(folder, "Mt6.cfg"));
    MT6_FUZZ_CHECK(back.size() == sizeof s.cfg && std::memcmp(back.data(), &s.cfg, sizeof s.cfg) == 0);
    return 0;
}
