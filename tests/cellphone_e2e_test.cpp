// mt6ctl cell against mt6sim cell over a real pseudo-terminal: a read, a write with its
// read-back, a read-back that differs, and the service code kept out of every output.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using mt6::test::RunResult;
using mt6::test::Simulator;

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// mt6sim cell, ended with the test program at the latest.
Simulator cellSimulator(std::vector<std::string> options) {
    // The option goes in front of the test's own, in a copy of the list, so the caller's vector is
    // untouched.
    options.insert(options.begin(), "--exit-with-parent");
    return Simulator("cell", options);
}

// What mt6sim cell printed after its device ("MIN n", "MDN n"), once it has ended.
std::vector<std::string> stopSimulator(Simulator& sim) {
    // Ending the process first lets the loop drain what it printed, up to the empty string that
    // marks the end.
    sim.process.stop();
    std::vector<std::string> printed;
    for (std::string l = sim.process.readLine(); !l.empty(); l = sim.process.readLine()) printed.push_back(l);
    return printed;
}

class CellE2E : public ::testing::Test {
protected:
    mt6::test::TempDir dir{"mt6-cell-e2e"};

    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before ctl() starts the program. A second call replaces the text.
    void ini(const std::string& text) { std::ofstream(dir / "mt6.ini") << text; }

    // mt6ctl cell ARGS... in the test's folder, where it finds mt6.ini.
    RunResult ctl(std::vector<std::string> args) {
        args.insert(args.begin(), {MT6CTL_PATH, "cell"});
        return mt6::test::Run(args, dir.path);
    }
};

TEST_F(CellE2E, ReadThenWriteThenReadAgain) {
    Simulator sim = cellSimulator({"--spc", "246810", "--log", (dir / "sim.log").string()});
    ASSERT_FALSE(sim.device.empty());
    // The device name is known once the simulator runs, so mt6.ini is written after it. The key
    // COM3 is what "--port COM 3" is looked up under; the later commands name the device directly.
    ini("[Ports]\nCOM3=" + sim.device + "\n[Cellphone]\nServiceCode=246810\n");

    RunResult r = ctl({"read", "--port", "COM 3", "--tick", "100"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "Model: QV8100-CDM\n"
              "Software version: QV210A   PRL 17\n"
              "SID: 4145\n"
              "Band class: 1900 MHz\n"
              "Band: B\n"
              "ESN: 159 00662316\n"
              "Protocol: IS-2000\n"
              "MDN: 5559870000\n"
              "MIN: 5551230000\n"
              "RSSI: 15\n"
              "Reading = 15\n"
              "Status: Values read successfully\n");

    // Without --mdn the MIN serves for both numbers.
    r = ctl({"write", "--port", sim.device, "--min", "555-123-4567", "--tick", "100"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "MDN: 5551234567\nMIN: 5551234567\nStatus: MDN check passed.\n");

    // This is a new process, so the numbers it prints come from the module and not from what the
    // write remembered.
    r = ctl({"read", "--port", sim.device, "--tick", "100"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("MDN: 5551234567\nMIN: 5551234567\n"), std::string::npos) << r.out;

    EXPECT_EQ(stopSimulator(sim), (std::vector<std::string>{"MDN 5551234567", "MIN 5551234567"}));
    std::string log = slurp(dir / "sim.log");
    // Finding the masked line also shows that the log was there; on an empty string the next check
    // would pass by itself.
    EXPECT_NE(log.find("> AT$KWSPC=****** (code matches)"), std::string::npos) << log;
    EXPECT_EQ(log.find("246810"), std::string::npos);
}

TEST_F(CellE2E, FailuresExitWithTheirText) {
    Simulator sim = cellSimulator({"--keep-min", "--echo", "--signal", "33", "--esn", "05012345"});
    ASSERT_FALSE(sim.device.empty());

    RunResult r = ctl({"read", "--port", sim.device, "--tick", "100"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The first two hex digits and the other six are converted apart: 05 gives 005 and 012345
    // gives 00074565.
    EXPECT_NE(r.out.find("ESN: 005 00074565\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("RSSI: 15\nReading = 16\n"), std::string::npos) << r.out;

    // With --keep-min the simulator keeps its old MIN. The read-back compares the MIN before the
    // MDN, so the error names the MIN.
    r = ctl({"write", "--port", sim.device, "--min", "5551234567", "--mdn", "5557654321", "--tick", "100"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "mt6ctl cell: MIN check failed!  Written MIN = 5551234567, Read MIN = 5551230000.\n");
    EXPECT_EQ(r.err.find("381742"), std::string::npos);

    r = ctl({"write", "--port", sim.device, "--min", "555-1234", "--tick", "100"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "mt6ctl cell: Phone Number must be 10 digits\n");

    r = ctl({"read", "--port", (dir / "no-such-device").string()});
    EXPECT_EQ(r.code, 1);
    // rfind() from position 0 tests the beginning of the text; the reason after it depends on the
    // system.
    EXPECT_EQ(r.err.rfind("mt6ctl cell: Error opening COM port", 0), 0u) << r.err;

    // A write without a number is a usage error and exits with 2, where a procedure that failed
    // exits with 1.
    r = ctl({"write", "--port", sim.device});
    EXPECT_EQ(r.code, 2);
}

TEST_F(CellE2E, WrongServiceCodeFailsTheUnlock) {
    Simulator sim = cellSimulator({});  // unlocks with 381742
    ASSERT_FALSE(sim.device.empty());
    ini("[Cellphone]\nServiceCode=111111\n");
    RunResult r = ctl({"write", "--port", sim.device, "--min", "5551234567", "--tick", "100"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "mt6ctl cell: Error unlocking module.\n");
    // The output still lists the numbers that were to be written, next to the failure.
    EXPECT_EQ(r.out, "MDN: 5551234567\nMIN: 5551234567\nStatus: Error unlocking module.\n");
    // The unlock comes before both numbers, so the simulator has stored neither.
    EXPECT_TRUE(stopSimulator(sim).empty());
}

}  // namespace
