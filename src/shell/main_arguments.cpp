/*
 * Sorts the command line in one pass into flags, at most one file name and an error text. The
 * first error ends the pass, though what was read before it stays set in the result.
 */
#include "shell/main_arguments.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace mt6 {

namespace {

// The toolkit reads these itself (a style, a display); they must not count as unknown.
constexpr std::array<std::string_view, 13> kToolkitWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",     "geometry",           "qmljsdebugger"};
constexpr std::array<std::string_view, 3> kToolkitFlags = {"reverse", "widgetcount", "nograb"};

bool listed(std::string_view name, auto const& list) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

MainArguments ParseMainArguments(const std::vector<std::string>& args) {
    MainArguments out;
    bool options = true;
    auto takeFile = [&](const std::string& a) {
        if (!out.file.empty()) {
            out.error = "only one data file can be opened: " + a;
            return;
        }
        out.file = a;
    };
    for (std::size_t i = 0; i < args.size() && out.error.empty(); ++i) {
        const std::string& a = args[i];
        // A lone "-" is too short to be an option and counts as a file name, as does everything
        // after "--".
        if (!options || a.size() < 2 || a[0] != '-') {
            takeFile(a);
            continue;
        }
        if (a == "--") {
            options = false;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--demo") {
            out.demo = true;
        } else if (a == "--desktop") {
            out.desktop = true;
        } else {
            // The toolkit's options come with one dash or two, the value after a blank or '='.
            std::string_view name(a);
            name.remove_prefix(name.substr(0, 2) == "--" ? 2 : 1);
            const auto eq = name.find('=');
            // Without '=' the position is npos, and substr then yields the whole name.
            const std::string_view bare = name.substr(0, eq);
            if (listed(bare, kToolkitWithValue)) {
                // For "-style fusion" the increment steps over "fusion", so it is not taken for
                // the data file. "-style=fusion" carries its value, and the short circuit leaves i
                // alone.
                if (eq == std::string_view::npos && ++i >= args.size())
                    out.error = "option " + a + " needs a value";
            } else if (!listed(bare, kToolkitFlags) || eq != std::string_view::npos) {
                // Also reached by a toolkit flag that is given a value, such as "-reverse=1".
                out.error = "unknown option " + a;
            }
        }
    }
    return out;
}

}  // namespace mt6
