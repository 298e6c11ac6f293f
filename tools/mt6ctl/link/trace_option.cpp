#include "link/trace_option.h"

#include <unistd.h>

#include <iostream>
#include <string>

#include "database/trace.h"

namespace mt6ctl {

namespace {

// The trace on standard error, each line on a line of its own even under a progress bar.
class StderrTrace : public mt6::TraceSink {
public:
    void traceLine(mt6::TraceCategory c, const std::string& line) override {
        std::cerr << (bar_ ? "\r\033[K" : "") << "mt6." << mt6::TraceCategoryName(c) << ": " << line << "\n";
    }

private:
    const bool bar_ = ::isatty(2) != 0;
};

}  // namespace

CLI::Option* AddTraceOption(CLI::App& app) {
    return app.add_flag_callback(
        "--trace",
        [] {
            // Never destroyed: a line may come as the program ends.
            static auto* sink = new StderrTrace;
            mt6::SetTraceSink(sink, mt6::TraceBit(mt6::TraceCategory::Link) |
                                        mt6::TraceBit(mt6::TraceCategory::Modem) |
                                        mt6::TraceBit(mt6::TraceCategory::Cell));
        },
        "each packet and AT line on standard error");
}

}  // namespace mt6ctl
