// Voice verbs: converting wave recordings to phrase files.

#include <iostream>
#include <string_view>

#include "cli.h"
#include "command.h"
#include "voice/wave_convert.h"

namespace mt6ctl {
namespace {

// A recording read whole from standard input: larger than any the unit could hold.
constexpr std::size_t kMaxWaveBytes = std::size_t(1) << 30;

int wav2vox(const std::vector<std::string>& args) {
    auto app = MakeApp("wav2vox", "Convert a wave recording to a phrase file for the voice message editor.");
    mt6::ConvertControl control;
    std::string in, out;
    app->add_flag("--filter", control.lowPass,
                  "low-pass filter before resampling (nothing above 4 kHz folds back)");
    AddArgument(*app, "IN.wav", in, "the recording, - for standard input")->required();
    AddArgument(*app, "OUT.vox", out, "the phrase file to write, - for standard output")->required();
    if (auto rc = Parse(*app, args)) return *rc;
    // The target is checked before the conversion, which takes a while for a long recording.
    if (const std::string problem = OutputProblem(out, true); !problem.empty())
        return Fail(FileMessage(OutName(out), mt6::kCannotOpenOutputFile, problem));
    auto failed = [&](const std::string& text) {
        const bool output = text.starts_with(mt6::kCannotOpenOutputFile);
        return Fail(BoxMessage(output ? OutName(out) : in, text));
    };
    if (!IsStdio(in) && !IsStdio(out)) {
        if (auto error = mt6::ConvertWaveFile(in, out, control)) return failed(*error);
        return kDone;
    }
    std::vector<uint8_t> wav, vox;
    std::string reason;
    if (!ReadInput(in, wav, kMaxWaveBytes, reason))
        return Fail(FileMessage(in, mt6::kCannotOpenWaveFile, reason));
    if (auto error = mt6::WaveToVox(wav, vox, control.lowPass)) return failed(*error);
    if (!WriteOutput(out, vox.data(), vox.size(), reason))
        return Fail(FileMessage(OutName(out), mt6::kCannotOpenOutputFile, reason));
    return kDone;
}

CtlRegistrar reg({"wav2vox", "convert a wave recording to a phrase file", wav2vox});

}  // namespace
}  // namespace mt6ctl
