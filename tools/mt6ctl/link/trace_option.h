#pragma once
// --trace for the verbs that talk to a port. It lives in the serial link module, beside the
// link it traces: the module has its own copy of the core, and with it of the trace switch.

#include <CLI/CLI.hpp>

namespace mt6ctl {

// Once given, each packet sent and received and each AT line go to standard error as they
// happen ("mt6.link: ...", "mt6.modem: ...", "mt6.cell: ...").
CLI::Option* AddTraceOption(CLI::App& app);

}  // namespace mt6ctl
