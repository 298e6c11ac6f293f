// mt6ctl lines: a list window's lines as it paints them, one a line, for scripts and for
// comparing configurations.

#include <iostream>
#include <string>
#include <vector>

#include "command.h"
#include "database/data_file.h"
#include "database/safe_file.h"
#include "editors/hardware_points/hardware_editor.h"

namespace mt6ctl {

namespace {

constexpr const char* kUsage = "lines inputs|outputs FILE.dat";

int runLines(const std::vector<std::string>& args) {
    if (args.size() != 2 || (args[0] != "inputs" && args[0] != "outputs"))
        return usageError("lines: usage: " + std::string(kUsage));
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!mt6::ReadWholeFile(args[1], bytes, &reason, mt6::dbasesize + 1)) {
        std::cerr << mt6::FileErrorText(mt6::kCannotOpenFile, args[1], reason) << "\n";
        return 1;
    }
    if (bytes.size() != mt6::dbasesize) {
        std::cerr << mt6::kWrongSize << "\n";
        return 1;
    }
    mt6::Database db;
    std::copy(bytes.begin(), bytes.end(), db.bytes());
    if (mt6::HardwareCorrupt(db)) {
        std::cerr << "The hardware portion of the database is corrupt\n";
        return 1;
    }
    for (const auto& line : mt6::HardwareLines(db, args[0] == "outputs")) std::cout << line.text << "\n";
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "lines: cannot write the output\n";
        return 1;
    }
    return 0;
}

const CtlRegistrar reg({"lines", std::string(kUsage) + "\n    the lines of the Inputs or Outputs window", runLines});

}  // namespace

}  // namespace mt6ctl
