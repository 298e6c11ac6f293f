// mt6sim: the Mt6 unit (and the devices around it) on a pseudo-terminal, for trying every
// transfer without hardware. The first line of standard output is the device to open.

#include <iostream>

#include "sim.h"
#include "version.h"

namespace mt6sim {
std::vector<Role>& roles() {
    static std::vector<Role> r;
    return r;
}
}  // namespace mt6sim

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Also the source of the manual page (packaging/make_man.sh): usage line, one-line summary,
    // then the rest.
    auto help = [](std::ostream& out) {
        out << "usage: mt6sim ROLE [OPTIONS]\n"
               "The Mt6 unit or its cellular module on a pseudo-terminal, for trying transfers without "
               "hardware.\n"
               "\n"
               "The first line of standard output is the device to open. mt6sim help (or --help)\n"
               "prints this help, mt6sim --version the version.\n"
               "\nroles:\n";
        for (auto& r : mt6sim::roles()) out << r.usage << "\n";
    };
    if (args.empty()) {
        help(std::cerr);
        return 2;
    }
    if (args[0] == "help" || args[0] == "--help") {
        help(std::cout);
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << "mt6sim " MT6_PRODUCT_VERSION "\n";
        return 0;
    }
    for (auto& r : mt6sim::roles())
        if (r.name == args[0]) return r.run({args.begin() + 1, args.end()});
    std::cerr << "mt6sim: unknown role \"" << args[0] << "\"\n";
    help(std::cerr);
    return 2;
}
