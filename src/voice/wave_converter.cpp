/*
 * Holds one source and destination pair and converts it, one run at a time. Picking a source
 * derives the .vox path offered in the save dialog. Once both files are chosen, beginConvert hands
 * out a copy of the pair and locks the choices until endConvert or abandonConvert releases them.
 */
#include "voice/wave_converter.h"

#include <filesystem>

#include "voice/wave_convert.h"

namespace mt6 {

std::string GetDefaultDestination(const std::string& source, const std::string& destination) {
    namespace fs = std::filesystem;
    const fs::path src(source);
    std::string name = src.filename().string();
    // A name without a dot is kept whole, because find gives npos and substr then takes
    // everything: "intro" becomes "intro.vox", while "a.b.wav" becomes "a.vox".
    name = name.substr(0, name.find('.')) + ".vox";
    const fs::path folder = destination.empty() ? src.parent_path() : fs::path(destination).parent_path();
    return folder.empty() ? name : (folder / name).string();
}

void WaveConverter::setStatus(std::string s) {
    status = std::move(s);
    if (statusChanged) statusChanged(status);
}

void WaveConverter::CmSelectSource(FileChooser& chooser) {
    if (converting_) return;
    FileDialogSpec spec{"Open", kWaveFilter, "wav", "", false};
    if (auto path = chooser.openFile(spec)) {
        source = *path;
        sourceChosen = true;
        // destination starts out as placeholder text, so the flag, not the text, decides whether
        // it may supply the folder.
        proposedDestination = GetDefaultDestination(source, destinationChosen ? destination : "");
    }
    setStatus("");
}

void WaveConverter::CmSelectDestination(FileChooser& chooser) {
    if (converting_) return;
    FileDialogSpec spec{"Save As", kVoxFilter, "vox", proposedDestination, true};
    if (auto path = chooser.saveFile(spec)) {
        destination = *path;
        destinationChosen = true;
    }
    setStatus("");
}

bool WaveConverter::CmConvert(Prompter& prompter) {
    auto job = beginConvert();
    if (!job) return false;
    ConvertControl control;
    control.lowPass = job->lowPass;
    return endConvert(ConvertWaveFile(job->source, job->destination, control), prompter);
}

std::optional<WaveConverter::Job> WaveConverter::beginConvert() {
    if (!convertEnabled()) return std::nullopt;
    // Set before the status changes, so a statusChanged handler already finds convertEnabled()
    // false.
    converting_ = true;
    setStatus(kStatusConverting);
    return Job{source, destination, lowPass};
}

bool WaveConverter::endConvert(const std::optional<std::string>& error, Prompter& prompter) {
    // A result that arrives after abandonConvert is dropped here without a message.
    if (!converting_) return false;
    converting_ = false;
    if (error) {
        setStatus("");
        prompter.error("File Error", *error, Icon::Exclamation);
        return false;
    }
    setStatus(kStatusComplete);
    return true;
}

void WaveConverter::abandonConvert() {
    if (!converting_) return;
    converting_ = false;
    setStatus("");
}

}  // namespace mt6
