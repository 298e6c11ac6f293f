// mt6's command line: its options, the toolkit's, one data file, and what is refused.

#include <gtest/gtest.h>

#include "shell/main_arguments.h"

using namespace mt6;

// Feeds ParseMainArguments tables of argument lists and compares the fields of the MainArguments
// it returns. The first table holds lines that must parse with an empty error, the second holds
// lines that must be refused with an exact message. No window or application object is needed,
// since the parser takes plain strings and hands back a plain result.
TEST(MainArguments, TakesItsOptionsTheToolkitsAndOneFile) {
    const struct {
        std::vector<std::string> args;
        // The word after -style is its value, so "fusion" is not taken for the file. After "--"
        // even "-odd.dat" is a file name, and so is a lone "-".
        std::string file;
        bool demo, desktop, help;
    } cases[] = {
        {{}, "", false, false, false},
        {{"plant.dat"}, "plant.dat", false, false, false},
        {{"--demo", "--desktop", "/tmp/a.dat"}, "/tmp/a.dat", true, true, false},
        {{"-style", "fusion", "plant.dat"}, "plant.dat", false, false, false},
        {{"--platform=offscreen", "-reverse", "plant.dat"}, "plant.dat", false, false, false},
        {{"--", "-odd.dat"}, "-odd.dat", false, false, false},
        {{"-h"}, "", false, false, true},
        {{"-"}, "-", false, false, false},
    };
    for (auto& c : cases) {
        const MainArguments a = ParseMainArguments(c.args);
        // An empty list has no front(), so that row gets a fixed label.
        const std::string line = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(a.error, "") << line;
        EXPECT_EQ(a.file, c.file) << line;
        EXPECT_EQ(a.demo, c.demo) << line;
        EXPECT_EQ(a.desktop, c.desktop) << line;
        EXPECT_EQ(a.help, c.help) << line;
    }
}

TEST(MainArguments, RefusesWhatItCannotUse) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"plant.dat", "-x"}, "unknown option -x"},
        {{"--demo=1"}, "unknown option --demo=1"},
        {{"-reverse=yes"}, "unknown option -reverse=yes"},
        {{"-style"}, "option -style needs a value"},
        {{"a.dat", "b.dat"}, "only one data file can be opened: b.dat"},
    };
    // front() needs a non-empty list, so a row added here must have at least one argument.
    for (auto& c : cases) EXPECT_EQ(ParseMainArguments(c.args).error, c.error) << c.args.front();
}
