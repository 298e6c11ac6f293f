#pragma once
// The command line of mt6: its own options, the toolkit's display options passed through, and
// at most one data file to open.

#include <string>
#include <vector>

namespace mt6 {

struct MainArguments {
    bool help = false;
    bool version = false;
    bool demo = false;
    bool desktop = false;
    std::string file;   // the data file to open instead of the default one; empty: none
    std::string error;  // set when the line cannot be used: the program prints it with the usage
};

// argv without the program name. "--" ends the options, so a file may start with '-'.
MainArguments ParseMainArguments(const std::vector<std::string>& args);

}  // namespace mt6
