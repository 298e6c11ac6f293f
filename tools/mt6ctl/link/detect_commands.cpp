// mt6ctl detect: which ports a unit answers on. Each port is opened and asked for the version
// as a transfer's bring-up asks, one after the other, so a run takes at most about seven
// seconds a port (the wait after opening, three silent queries, the end's wait).

#include <filesystem>
#include <iostream>

#include "cli.h"
#include "command.h"
#include "link/clock.h"
#include "link/packet_link.h"
#include "link/trace_option.h"
#include "link/ui/serial_channel.h"
#include "link/unit_check.h"

namespace mt6ctl {

namespace {

// Builds a list of candidate ports, either from the system and the COM map or from the --port
// values, and asks them one at a time through a PacketLink. The link's progress is dropped by the
// sink and the text of its last message box is kept by the prompter, so standard output gets at
// most one line per port. The count of answers decides the exit code, 0 from the first answer on
// and 1 without one.
class QuietSink : public mt6::ProgressSink {
public:
    void activity(const std::string&) override {}
    void status(const std::string&) override {}
    void dialogLine(const std::string&) override {}
    void productLine(const std::string&) override {}
};

// The port error's reason, kept for --verbose.
class KeepPrompter : public mt6::Prompter {
public:
    mt6::Answer ask(std::string_view, std::string_view text, mt6::Buttons, mt6::Icon) override {
        // Drops the first line and keeps the rest: "Cannot open\nNo such device" leaves "No such
        // device", while a text without a newline is kept whole. A later box replaces an earlier
        // one.
        const size_t nl = text.find('\n');
        last = std::string(nl == std::string_view::npos ? text : text.substr(nl + 1));
        return mt6::Answer::Ok;
    }
    std::string last;
};

int cmdDetect(const std::vector<std::string>& args) {
    auto app = MakeApp("detect",
                       "Ask every serial port (and every COM n of [Ports] in ./mt6.ini), or the ports\n"
                       "given, for the unit's product and version: a line per port that answers. Exit 1\n"
                       "when none does.");
    std::vector<std::string> ports;
    bool verbose = false;
    app->add_option("--port", ports, "a port to ask (a device path or \"COM n\"); repeatable")
        ->type_name("DEV")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app->add_flag("-v,--verbose", verbose, "a line for the ports that do not answer too");
    AddTraceOption(*app);
    if (auto rc = Parse(*app, args)) return *rc;
    const auto& comPorts = folderSettings().comPorts;
    std::vector<mt6::PortCandidate> candidates;
    if (ports.empty()) {
        candidates = mt6::DetectCandidates(mt6::SystemSerialPorts(), comPorts);
    } else {
        std::vector<std::string> devices;
        for (const auto& p : ports) devices.push_back(mt6::DeviceForPort(p, comPorts));
        candidates = mt6::DetectCandidates(devices, {}, false);
        // The devices went in with an empty COM map, so their COM names are looked up here for the
        // output line.
        for (auto& c : candidates) c.comName = mt6::ComNameOf(c.device, comPorts);
    }

    mt6::SystemClock clock;
    QuietSink sink;
    int answered = 0;
    for (const auto& c : candidates) {
        // Channel, prompter and link are made anew for each port, so a reason kept for one port
        // cannot be printed under the next.
        mt6::SerialChannel channel;
        KeepPrompter prompter;
        mt6::PacketLink link(channel, clock, sink, prompter);
        link.setDevice(c.device);
        const std::string name = c.comName.empty() ? c.device : c.comName + " (" + c.device + ")";
        if (auto found = mt6::DetectUnit(link)) {
            ++answered;
            // std::endl flushes, so an answer shows while the next port is still being asked.
            std::cout << name << ": " << *found << std::endl;
        } else if (verbose) {
            std::cout << name << ": " << (prompter.last.empty() ? "no answer" : prompter.last) << std::endl;
        }
    }
    if (answered == 0) std::cerr << "mt6ctl: no unit answered on " << candidates.size() << " port(s)\n";
    return answered > 0 ? 0 : 1;
}

const CtlRegistrar regDetect({"detect", "ask the serial ports which of them a unit answers on", cmdDetect});

}  // namespace

}  // namespace mt6ctl
