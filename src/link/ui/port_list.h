#pragma once
// The serial ports of this machine as rows, with the "COM n" that [Ports] of mt6.ini maps to
// each, for mt6ctl's port listing and the port settings dialog.

#include <array>
#include <string>
#include <vector>

namespace mt6 {

struct PortRow {
    std::string device;       // /dev/ttyUSB0
    std::string byId;         // its /dev/serial/by-id name, when it has one
    std::string description;  // as the system tells: product, maker, serial number
    std::string manufacturer;
    std::string serialNumber;
    std::string comNames;  // "COM 1", "COM 1, COM 3": what [Ports] maps to it
    // Empty when this user may open it; else how to get access (the group that owns it).
    std::string access;
};

struct ComMapping {
    int number = 0;        // 1 to 8
    std::string device;    // what [Ports] COMn names
    bool present = false;  // the device exists now
};

// Every serial port found, sorted by device.
std::vector<PortRow> ListPorts(const std::array<std::string, 8>& comPorts);
// The eight "COM n" of [Ports] and whether each device is there.
std::vector<ComMapping> ComMappings(const std::array<std::string, 8>& comPorts);
// How `device` can be opened by this user: empty when it can, else what to do.
std::string AccessAdvice(const std::string& device);

}  // namespace mt6
