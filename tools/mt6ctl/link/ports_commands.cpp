// mt6ctl ports: the serial ports found and the "COM n" names of ./mt6.ini, so that the right
// --port can be chosen.

#include <iostream>

#include "cli.h"
#include "command.h"
#include "link/ui/port_list.h"

namespace mt6ctl {

namespace {

// Prints two lists to standard output: the ports found on the system with those details that are
// not empty, and then the COM n mappings from the folder's settings with the state of each mapped
// device. Both start from the same COM map, so a port's line can show the names that lead to it.
// Nothing is opened for a transfer here.
int cmdPorts(const std::vector<std::string>& args) {
    auto app = MakeApp("ports",
                       "List the serial ports found (device, /dev/serial/by-id name, description, maker,\n"
                       "serial number) and the device each \"COM n\" of [Ports] in ./mt6.ini opens.");
    if (auto rc = Parse(*app, args)) return *rc;
    const auto& com = folderSettings().comPorts;
    const auto rows = mt6::ListPorts(com);
    // Does not return: the COM mappings are still worth printing when no port was found, and the
    // exit code stays kDone.
    if (rows.empty())
        std::cout << "no serial port found (a pseudo-terminal can still be named with --port)\n";
    for (const auto& r : rows) {
        std::cout << r.device << (r.comNames.empty() ? "" : "  (" + r.comNames + ")") << "\n";
        if (!r.byId.empty()) std::cout << "    by id:         " << r.byId << "\n";
        if (!r.description.empty()) std::cout << "    description:   " << r.description << "\n";
        if (!r.manufacturer.empty()) std::cout << "    maker:         " << r.manufacturer << "\n";
        if (!r.serialNumber.empty()) std::cout << "    serial number: " << r.serialNumber << "\n";
        if (!r.access.empty()) std::cout << "    access:        " << r.access << "\n";
    }
    std::cout << "\n[Ports] of ./mt6.ini:\n";
    for (const auto& m : mt6::ComMappings(com)) {
        std::cout << "  COM " << m.number << "  " << (m.device.empty() ? "(none)" : m.device);
        if (!m.device.empty()) {
            // Access advice is asked for only when the device is present. Empty advice prints
            // nothing, so a mapping without a remark in brackets has its device there and nothing
            // to report.
            const std::string advice = m.present ? mt6::AccessAdvice(m.device) : "not there";
            if (!advice.empty()) std::cout << "  (" << advice << ")";
        }
        std::cout << "\n";
    }
    return kDone;
}

const CtlRegistrar reg({"ports", "list the serial ports and the COM n names of ./mt6.ini", cmdPorts});

}  // namespace

}  // namespace mt6ctl
