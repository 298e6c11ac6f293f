#include "voice/wave_converter.h"

#include <filesystem>

#include "voice/wave_convert.h"

namespace mt6 {

std::string GetDefaultDestination(const std::string& source, const std::string& destination) {
    namespace fs = std::filesystem;
    const fs::path src(source);
    std::string name = src.filename().string();
    name = name.substr(0, name.find('.')) + ".vox";
    const fs::path folder = destination.empty() ? src.parent_path() : fs::path(destination).parent_path();
    return folder.empty() ? name : (folder / name).string();
}

void WaveConverter::setStatus(std::string s) {
    status = std::move(s);
    if (statusChanged) statusChanged(status);
}

void WaveConverter::CmSelectSource(FileChooser& chooser) {
    FileDialogSpec spec{"Open", kWaveFilter, "wav", "", false};
    if (auto path = chooser.openFile(spec)) {
        source = *path;
        sourceChosen = true;
        proposedDestination = GetDefaultDestination(source, destinationChosen ? destination : "");
    }
    setStatus("");
}

void WaveConverter::CmSelectDestination(FileChooser& chooser) {
    FileDialogSpec spec{"Save As", kVoxFilter, "vox", proposedDestination, true};
    if (auto path = chooser.saveFile(spec)) {
        destination = *path;
        destinationChosen = true;
    }
    setStatus("");
}

bool WaveConverter::CmConvert(Prompter& prompter) {
    if (!convertEnabled()) return false;
    setStatus(kStatusConverting);
    if (auto error = ConvertWaveFile(source, destination)) {
        setStatus("");
        prompter.error("File Error", *error, Icon::Exclamation);
        return false;
    }
    setStatus(kStatusComplete);
    return true;
}

}  // namespace mt6
