#pragma once
// The verbs that open a serial port or list the ports, kept in their own module (mt6ctl-link.so,
// found as the PDF writer is) so that the file verbs load no Qt library. Loading it registers
// its verbs as every verb file does; they run inside the Qt application it makes.

#include <array>
#include <string_view>

namespace mt6ctl {

// The module's verbs, known without it so that a missing module is reported as such.
inline constexpr std::array<std::string_view, 8> kLinkVerbs = {
    "cell", "detect", "ports", "read-db", "read-voices", "write-db", "write-vocab", "write-voices"};

}  // namespace mt6ctl

// Makes the application the module's verbs run in (Qt's own diagnostics kept quiet);
// `argc` and `argv` must outlive it. The end call destroys it.
using Mt6ctlLinkBeginFn = void (*)(int& argc, char** argv);
using Mt6ctlLinkEndFn = void (*)();
inline constexpr const char* kLinkBeginSymbol = "mt6ctl_link_begin";
inline constexpr const char* kLinkEndSymbol = "mt6ctl_link_end";
