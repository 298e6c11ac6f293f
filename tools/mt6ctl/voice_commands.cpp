// Voice verbs: converting wave recordings to phrase files.

#include <iostream>

#include "command.h"
#include "voice/wave_convert.h"

namespace mt6ctl {
namespace {

// Converts one wave recording to a phrase file, passing the two file names and the filter switch
// to ConvertWaveFile.
int wav2vox(const std::vector<std::string>& args) {
    mt6::ConvertControl control;
    std::vector<std::string> files;
    for (const auto& a : args) {
        if (a == "--filter")
            control.lowPass = true;
        else if (a.starts_with("--"))
            return usageError("wav2vox: unknown option " + a);
        else
            files.push_back(a);
    }
    // Names are counted after the loop, so --filter may stand before, between or after them.
    if (files.size() != 2) return usageError("wav2vox takes [--filter] IN.wav OUT.vox");
    // The result holds a text only on failure, so having a value means exit code 1.
    if (auto error = mt6::ConvertWaveFile(files[0], files[1], control)) {
        std::cerr << *error << "\n";
        return 1;
    }
    return 0;
}

CtlRegistrar reg({"wav2vox",
                  "  wav2vox [--filter] IN.wav OUT.vox\n"
                  "      convert a wave recording to a phrase file for the voice message editor;\n"
                  "      --filter: low-pass filter before resampling (nothing above 4 kHz folds back)",
                  wav2vox});

}  // namespace
}  // namespace mt6ctl
