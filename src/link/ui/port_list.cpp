/*
 * Describes the serial ports of the system and matches them with the configured COM numbers.
 * ListPorts resolves links through Canonical before comparing, so a by-id link and the device it
 * points to count as the same port, and it asks AccessAdvice about each device found. ComMappings
 * goes the other way, from the eight settings to whether their paths exist.
 */
#include "link/ui/port_list.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSerialPortInfo>
#include <algorithm>
#include <filesystem>

namespace mt6 {

namespace fs = std::filesystem;

namespace {

std::string Canonical(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::canonical(path, ec);
    // A path that cannot be resolved is returned as given, so it matches only the same text.
    return ec ? path : p.string();
}

}  // namespace

std::string AccessAdvice(const std::string& device) {
    if (::access(device.c_str(), R_OK | W_OK) == 0) return "";
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) return "not there";
    const group* g = ::getgrgid(st.st_gid);
    // A group without a name entry is given by its number.
    const std::string name = g ? g->gr_name : std::to_string(st.st_gid);
    return "not readable by you: join the " + name + " group (sudo usermod -aG " + name +
           " $USER), then log in again";
}

std::vector<PortRow> ListPorts(const std::array<std::string, 8>& comPorts) {
    std::vector<PortRow> rows;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        PortRow r;
        r.device = info.systemLocation().toStdString();
        r.description = info.description().toStdString();
        r.manufacturer = info.manufacturer().toStdString();
        r.serialNumber = info.serialNumber().toStdString();
        const std::string real = Canonical(r.device);
        std::error_code ec;
        // With the error code passed in, a missing directory gives an empty loop instead of an
        // exception, and byId stays empty.
        for (const auto& e : fs::directory_iterator("/dev/serial/by-id", ec))
            if (Canonical(e.path().string()) == real) r.byId = e.path().string();
        for (std::size_t i = 0; i < comPorts.size(); ++i)
            if (!comPorts[i].empty() && Canonical(comPorts[i]) == real)
                r.comNames += (r.comNames.empty() ? "COM " : ", COM ") + std::to_string(i + 1);
        r.access = AccessAdvice(r.device);
        rows.push_back(std::move(r));
    }
    // The order is by text, so /dev/ttyUSB10 comes before /dev/ttyUSB2.
    std::sort(rows.begin(), rows.end(),
              [](const PortRow& a, const PortRow& b) { return a.device < b.device; });
    return rows;
}

std::vector<ComMapping> ComMappings(const std::array<std::string, 8>& comPorts) {
    std::vector<ComMapping> out;
    for (std::size_t i = 0; i < comPorts.size(); ++i) {
        std::error_code ec;
        out.push_back({int(i + 1), comPorts[i], !comPorts[i].empty() && fs::exists(comPorts[i], ec)});
    }
    return out;
}

}  // namespace mt6
