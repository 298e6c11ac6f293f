#pragma once
// What the voice message editor ("VOICE MESSAGE EDITOR") decides, without its window: the
// phrase of each location, the loaded message file, text names, the configuration files, the
// lines and labels the window shows, which buttons are usable, and the voice transfers it
// hands to the link.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/prompter.h"
#include "database/records.h"
#include "link/link_session.h"
#include "voice/message_file.h"
#include "voice/voice_config.h"

namespace mt6 {

inline constexpr const char* kMessageFilter = "Quorvel Mt6 message files (*.msg)|*.msg|";
inline constexpr const char* kPhraseFilter = "Individual Voice files (*.vox)|*.vox|";
inline constexpr const char* kConfigFilter = "Voice Editor Configuration files (*.vcf)|*.vcf|";
inline constexpr const char* kNotLoaded = "* not loaded *";
inline constexpr const char* kNotSaved = "* not saved *";
inline constexpr const char* kNoName = "  [ no name ]   ";
inline constexpr const char* kLoadedPhrasesQuestion =
    "There are loaded .vox files present.  Do you want to leave them in place when the .msg file is loaded?";
// The message file saved when none is loaded takes its other phrases from this empty one.
inline constexpr const char* kTemporaryMessageFile = "msg.tmp";

enum class VoiceTab { Site, Groups, Points };
inline constexpr const char* Tabs[3] = {"Site ID", "Groups", "Points"};
// The controls each tab shows: its list, the list's label and the row numbers beside it.
inline constexpr int SiteIDs[] = {801, 751};
inline constexpr int GroupIDs[] = {802, 752, 760, 761, 762, 763, 764, 765};
inline constexpr int PointIDs[] = {803, 753, 766, 767, 768, 769, 770, 771, 772,
                                   773, 774, 775, 776, 777, 778, 779, 780};
// Rows of the point list in view at once.
inline constexpr int kVisiblePointRows = 15;

// The locations a tab's list shows, top to bottom.
std::vector<int> TabLocations(VoiceTab tab);

// A path of more than 29 characters is shown by the part after its last separator.
std::string ExtractFileName(const std::string& path);

// A location's text name: the first 16 bytes of the site's, point's or group's record, padded,
// or "  [ no name ]   " when they hold only blanks.
std::string TextName(const Database& db, int location);

// What a list shows for a location (BuildTabbedLine), in parts, because the name is the
// database's 8-bit text and the path is the file system's.
struct PhraseLine {
    char status = kPhraseEmpty;
    bool named = false;
    std::string name;  // 16 characters
    std::string text;  // the phrase file's path, "in .msg file" or "empty"
    bool isPath = false;
    // status, a tab, the name, a space and a tab when named, then the text.
    std::string joined() const;
};

class VoiceEditor {
public:
    using Job = std::function<TransferResult(LinkSession&)>;

    // `workDir`: the current folder, where "msg.tmp" and "voice.tmp" are made.
    VoiceEditor(Prompter& prompter, FileChooser& files, std::filesystem::path workDir);

    // ---- state
    const VoiceConfig& working() const { return working_; }
    const VoiceConfig& reference() const { return reference_; }
    uint16_t count(int location) const { return current_[size_t(location)]; }
    uint16_t headerCount(int location) const { return header_[size_t(location)]; }
    uint16_t referenceCount(int location) const { return referenceCounts_[size_t(location)]; }
    const BlockCounts& counts() const { return current_; }
    char status(int location) const { return EntryStatus(working_.entry(location)); }
    // The phrase file loaded into a location, "" when its phrase (if any) is in the message file.
    std::string voxPath(int location) const;
    bool anyVoxLoaded() const;
    const std::string& messageFile() const { return messageFile_; }
    bool usingnames() const { return usingnames_; }
    bool voiceeditloaded() const { return voiceeditloaded_; }
    bool keepLoadedPhrases() const { return keep_; }
    bool messageFileSaved() const { return messageSaved_; }

    // ---- what the window shows
    PhraseLine BuildTabbedLine(int location) const;
    std::string messageLine;              // static 759
    std::string loadedLabel;              // static 755, "Loaded:"
    std::string loadedName = kNotLoaded;  // static 756
    std::string savedLabel = kNotSaved;   // static 754, " Saved:"
    std::string savedName;                // static 757
    std::string configName = kNotLoaded;  // static 758

    VoiceTab tab() const { return tab_; }
    void TabSelChange(VoiceTab tab);
    // The selected location (-1 for none). Selecting in one list clears the others'.
    int selected() const { return selected_; }
    void select(int location);
    bool loadEnabled() const;
    bool clearEnabled() const;
    bool saveEnabled() const;

    // ---- commands
    void CmReadAll();          // "Load" a message file
    void CmWriteAll();         // "Save" a message file
    void CmReadIndividual();   // "Load" a phrase file into the selected location
    void CmWriteIndividual();  // "Save" the selected location's phrase to a phrase file
    void CmClearIndividual();
    // The check box was ticked (true) or unticked: returns the state it is left in.
    bool CmUseNames(bool ticked, const Database& db);
    // True when the configuration was written.
    bool CmWriteConfiguration();
    void CmReadConfiguration();
    // Whether the editor may close: after asking to save unsaved changes (Cancel stays).
    bool CanClose();

    bool AnyChanges() const;
    // The reference copy and counts take the working state.
    void CopyAll();
    // Loads a message file's header into the locations (keeping loaded phrase files when the
    // keep flag is set). False, with " CANNOT OPEN MESSAGE FILE ", when it cannot be read.
    bool SetupNewMsgFile(const std::string& path);
    void setKeepLoadedPhrases(bool keep) { keep_ = keep; }
    void AddNames(const Database& db);
    void RemoveNames();

    // ---- voice transfers
    // The job for the link's worker, or nothing when the transfer does not start. Until
    // transferEnded the editor takes no other command.
    std::optional<Job> CmWriteToQuorvel();
    std::optional<Job> CmReadFromQuorvel();
    // A voice read stored its voices in a file: that file is loaded.
    void transferEnded(const TransferResult& result);
    bool transferring() const { return transfer_ != Transfer::None; }

private:
    enum class Transfer { None, Write, Read };

    // After a location changed: the message file no longer holds what the editor shows.
    void locationChanged();
    void setLoaded(const std::string& path);
    void clearLoaded();
    bool fits(const std::string& path, std::size_t limit);
    std::optional<std::string> chooseMessageFile(bool save);

    Prompter& prompter_;
    FileChooser& files_;
    std::filesystem::path workDir_;

    VoiceConfig working_ = EmptyVoiceConfig();
    VoiceConfig reference_ = EmptyVoiceConfig();
    BlockCounts current_{};
    BlockCounts header_{};
    BlockCounts referenceCounts_{};
    std::string messageFile_;
    bool keep_ = true;
    bool messageSaved_ = false;
    bool usingnames_ = false;
    bool voiceeditloaded_ = false;

    VoiceTab tab_ = VoiceTab::Site;
    int selected_ = -1;
    Transfer transfer_ = Transfer::None;
};

}  // namespace mt6
