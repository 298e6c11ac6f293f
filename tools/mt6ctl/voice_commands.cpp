// Voice verbs: converting wave recordings to phrase files.

#include <iostream>

#include "command.h"
#include "voice/wave_convert.h"

namespace mt6ctl {
namespace {

int wav2vox(const std::vector<std::string>& args) {
    if (args.size() != 2) return usageError("wav2vox takes IN.wav OUT.vox");
    if (auto error = mt6::ConvertWaveFile(args[0], args[1])) {
        std::cerr << *error << "\n";
        return 1;
    }
    return 0;
}

CtlRegistrar reg({"wav2vox",
                  "  wav2vox IN.wav OUT.vox\n"
                  "      convert a wave recording to a phrase file for the voice message editor",
                  wav2vox});

}  // namespace
}  // namespace mt6ctl
