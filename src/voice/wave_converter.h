#pragma once
// What the wave file converter window decides: the chosen files, the proposed destination,
// when Convert is possible and the status line.

#include <functional>
#include <optional>
#include <string>

#include "database/prompter.h"

namespace mt6 {

inline constexpr const char* kNoFileSelected = "no file selected";
inline constexpr const char* kStatusConverting = "Converting";
inline constexpr const char* kStatusComplete = "Conversion Complete";
inline constexpr const char* kWaveFilter = "Wave files (*.wav)|*.wav|";
inline constexpr const char* kVoxFilter = "ADPCM files (*.vox)|*.vox|";

// The source's file name with everything from its first "." replaced by ".vox", in the folder
// of `destination` (the source's own folder while no destination has been chosen).
std::string GetDefaultDestination(const std::string& source, const std::string& destination);

class WaveConverter {
public:
    std::string source = kNoFileSelected;       // edit 501
    std::string destination = kNoFileSelected;  // edit 502
    std::string status;                         // static 751
    std::string proposedDestination;
    bool sourceChosen = false;
    bool destinationChosen = false;
    // "Filter before resampling"; off, the recording is resampled by plain decimation and interpolation.
    bool lowPass = false;

    // Called whenever the status line changes, so a view can show "Converting" at once.
    std::function<void(const std::string&)> statusChanged;

    void CmSelectSource(FileChooser& chooser);
    void CmSelectDestination(FileChooser& chooser);
    // Converts the chosen pair here and now; false when a "File Error" was shown.
    bool CmConvert(Prompter& prompter);
    bool convertEnabled() const { return sourceChosen && destinationChosen && !converting_; }

    // CmConvert in two halves, for a view that converts on another thread: the first shows
    // "Converting" and gives the pair (nothing when Convert is not possible); the second
    // takes ConvertWaveFile's result, shows the status and any "File Error". Between the two
    // nothing can be chosen or converted.
    struct Job {
        std::string source, destination;
        bool lowPass = false;
    };
    std::optional<Job> beginConvert();
    bool endConvert(const std::optional<std::string>& error, Prompter& prompter);
    // The conversion was stopped unfinished (the window closed): no status, no message.
    void abandonConvert();
    bool converting() const { return converting_; }

private:
    void setStatus(std::string s);

    bool converting_ = false;
};

}  // namespace mt6
