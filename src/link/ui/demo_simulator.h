#pragma once
// mt6 --demo: a simulated unit (mt6sim unit, found beside the running program) on a
// pseudo-terminal, with "COM 1" pointed at it for this run. The simulator ends with the
// program.

#include <memory>
#include <string>

#include "database/settings.h"

class QProcess;

namespace mt6 {

class DemoSimulator {
public:
    DemoSimulator();
    ~DemoSimulator();  // stops the simulator
    DemoSimulator(const DemoSimulator&) = delete;
    DemoSimulator& operator=(const DemoSimulator&) = delete;

    // Starts the simulator and maps "COM 1" to its device. False with a plain reason when
    // it cannot be found or does not start.
    bool start(Settings& settings, std::string& error);
    const std::string& device() const { return device_; }

private:
    std::unique_ptr<QProcess> process_;
    std::string device_;
};

// The same for main(): the simulator lives until the application quits.
bool StartDemoSimulator(Settings& settings, std::string& error);
// The device "COM 1" stands for while main()'s simulator runs, else empty. A re-read of the
// settings keeps it.
const std::string& DemoDevice();

}  // namespace mt6
