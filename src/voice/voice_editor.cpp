/*
 * Keeps the phrase held at each voice location and carries out the editor's commands, talking to
 * the user through the prompter and the file chooser. Edits go to a working copy, which AnyChanges
 * compares with a reference copy taken by CopyAll when a configuration is written or read. A held
 * phrase lives either in its own phrase file or in the loaded message file, whose block counts
 * stay in header_ while current_ follows the edits. Changing a phrase bars saving a configuration
 * until the message file is written, and the written file then becomes the loaded one. A transfer
 * locks the commands until transferEnded is called.
 */
#include "voice/voice_editor.h"

#include <cstring>
#include <system_error>

#include "database/encodings.h"
#include "database/safe_file.h"

namespace mt6 {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCannotOpenMessageFile = " CANNOT OPEN MESSAGE FILE ";
constexpr const char* kCannotOpenPhraseFile = " CANNOT OPEN INDIVIDUAL VOICE FILE ";
constexpr const char* kCannotOpenConfiguration = " CANNOT OPEN CONFIGURATION FILE ";
constexpr const char* kNotSelected = " Message location not selected. ";
// A path the configuration could not keep whole would name another file once loaded again.
constexpr const char* kPathTooLong = " THE PATH OF THIS FILE IS TOO LONG TO BE KEPT ";

}  // namespace

std::vector<int> TabLocations(VoiceTab tab) {
    std::vector<int> v;
    switch (tab) {
        case VoiceTab::Site:
            v.push_back(kSiteLocation);
            break;
        case VoiceTab::Groups:
            for (int g = 1; g <= kShownGroups; ++g) v.push_back(GroupLocation(g));
            break;
        case VoiceTab::Points:
            for (int p = 1; p <= kPhrasePoints; ++p) v.push_back(PointLocation(p));
            break;
    }
    return v;
}

std::string ExtractFileName(const std::string& path) {
    // A path of exactly 29 characters is still shown whole. A longer one without any separator is
    // too, since there is no shorter part to show.
    if (path.size() <= 29) return path;
    const auto at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string TextName(const Database& db, int location) {
    // Apart from the site, a location below kPhrasePoints indexes db.alm directly and one from
    // there on indexes db.group after the subtraction, so kPhrasePoints + 2 reads group[2].
    const char* source = location == kSiteLocation  ? db.gen.siteName
                         : location < kPhrasePoints ? db.alm[location].name
                                                    : db.group[location - kPhrasePoints].name;
    // The padding is done on a copy, since the database is only read here.
    char work[kTextNameBytes + 1];
    std::memcpy(work, source, kTextNameBytes);
    PadTag(work);
    // The explicit length makes the name exactly kTextNameBytes long, whatever bytes it holds, and
    // the blank test below then looks at all of them.
    const std::string name(work, kTextNameBytes);
    return name.find_first_not_of(' ') == std::string::npos ? std::string(kNoName) : name;
}

std::string PhraseLine::joined() const {
    std::string s(1, status);
    s += '\t';
    if (named) s += name + " \t";
    return s + text;
}

VoiceEditor::VoiceEditor(Prompter& prompter, FileChooser& files, fs::path workDir)
    : prompter_(prompter), files_(files), workDir_(std::move(workDir)) {
    CopyAll();
}

// ---- state

std::string VoiceEditor::voxPath(int location) const {
    // An empty result has two meanings: nothing is held here, or the phrase is in the message
    // file. Callers that must tell them apart check status() as well.
    if (status(location) != kPhraseHeld) return {};
    return EntryPath(working_.entry(location), EntryHasName(location, usingnames_));
}

bool VoiceEditor::anyVoxLoaded() const {
    for (int i = 0; i < kLocations; ++i)
        if (!voxPath(i).empty()) return true;
    return false;
}

bool VoiceEditor::AnyChanges() const {
    for (int i = 0; i < kLocations; ++i) {
        if (!SameEntryText(working_.entry(i), reference_.entry(i))) return true;
        // Counts are compared as well as texts, because loading the same phrase file path again
        // after the file has grown changes only the count.
        if (current_[size_t(i)] != referenceCounts_[size_t(i)]) return true;
    }
    return MessagePath(working_) != MessagePath(reference_);
}

// Entries and counts are copied together; refreshing one without the other would leave AnyChanges
// reporting a difference that is already settled.
void VoiceEditor::CopyAll() {
    reference_ = working_;
    referenceCounts_ = current_;
}

PhraseLine VoiceEditor::BuildTabbedLine(int location) const {
    const PhraseEntry& e = working_.entry(location);
    PhraseLine line;
    line.status = EntryStatus(e);
    line.named = EntryHasName(location, usingnames_);
    if (line.named) line.name = EntryName(e);
    line.text = EntryPath(e, line.named);
    line.isPath = !line.text.empty();
    // Without a path the count decides: a location with 3 blocks reads "in .msg file", one with 0
    // reads "empty".
    if (!line.isPath) line.text = current_[size_t(location)] != 0 ? "in .msg file" : "empty";
    return line;
}

void VoiceEditor::TabSelChange(VoiceTab tab) {
    tab_ = tab;
    // A row left selected in a hidden list would have the buttons act on what is not shown.
    selected_ = -1;
}

void VoiceEditor::select(int location) {
    // A location that no list can show drops the selection but leaves the current tab as it is.
    if (location < 0 || location >= kLocations || IsUnusedGroup(location)) {
        selected_ = -1;
        return;
    }
    tab_ = location == kSiteLocation  ? VoiceTab::Site
           : location < kPhrasePoints ? VoiceTab::Points
                                      : VoiceTab::Groups;
    selected_ = location;
}

bool VoiceEditor::loadEnabled() const {
    return selected_ >= 0 && !transferring();
}

bool VoiceEditor::clearEnabled() const {
    return selected_ >= 0 && !transferring() && status(selected_) == kPhraseHeld;
}

// Only a phrase that lives in the message file can be saved on its own; one loaded from a phrase
// file already has a file.
bool VoiceEditor::saveEnabled() const {
    return clearEnabled() && voxPath(selected_).empty();
}

void VoiceEditor::locationChanged() {
    // CmWriteConfiguration refuses to run while this is false, and only a successful CmWriteAll
    // sets it again.
    messageSaved_ = false;
}

void VoiceEditor::setLoaded(const std::string& path) {
    voiceeditloaded_ = true;
    messageFile_ = path;
    loadedName = ExtractFileName(path);
    loadedLabel = "Loaded:";
    // The path also goes into the working configuration, so AnyChanges notices when a different
    // message file has been loaded.
    SetMessagePath(working_, path);
}

// Leaves the path stored in working_ alone; CmReadConfiguration blanks that itself after calling
// this.
void VoiceEditor::clearLoaded() {
    voiceeditloaded_ = false;
    messageFile_.clear();
    loadedName = kNotLoaded;
    loadedLabel.clear();
}

bool VoiceEditor::fits(const std::string& path, std::size_t limit) {
    // A path of exactly `limit` characters is accepted. The error is shown here, so callers just
    // give up when the answer is false.
    if (path.size() <= limit) return true;
    prompter_.error("File Error", kPathTooLong);
    return false;
}

// ---- message files

bool VoiceEditor::SetupNewMsgFile(const std::string& path) {
    MessageFile msg;
    // The file is opened before any member changes, so a failure leaves the editor with the
    // message file and phrases it had.
    if (!msg.open(path)) {
        prompter_.error("File Error", kCannotOpenMessageFile);
        return false;
    }
    // All the file's counts are kept, even for locations whose phrase file stays in place below.
    // They describe the file on disk and are needed to find the other phrases in it.
    header_ = msg.counts();
    for (int i = 0; i < kLocations; ++i) {
        // A kept location retains its entry and its count, so from here on current_ and header_
        // may differ for it.
        if (keep_ && !voxPath(i).empty()) continue;
        PhraseEntry& e = working_.entry(i);
        const bool named = EntryHasName(i, usingnames_);
        // The name is copied out first because SetEntry rewrites the entry it comes from.
        const std::string name = EntryName(e);
        current_[size_t(i)] = header_[size_t(i)];
        // The count sets the status: 5 blocks in the header give a held phrase with no path, 0
        // blocks an empty location. The empty path is what marks the phrase as being in the
        // message file.
        SetEntry(e, header_[size_t(i)] ? kPhraseHeld : kPhraseEmpty, named ? &name : nullptr, "");
    }
    setLoaded(path);
    locationChanged();
    return true;
}

std::optional<std::string> VoiceEditor::chooseMessageFile(bool save) {
    FileDialogSpec spec{save ? "Save As" : "Open", kMessageFilter, "msg", "", save};
    return save ? files_.saveFile(spec) : files_.openFile(spec);
}

void VoiceEditor::CmReadAll() {
    if (transferring()) return;
    keep_ = true;
    if (anyVoxLoaded()) {
        const Answer a = prompter_.ask("Warning", kLoadedPhrasesQuestion, Buttons::YesNo, Icon::Question);
        // Cancel ends the command before a file is chosen. Otherwise the answer stays in keep_,
        // where SetupNewMsgFile reads it.
        if (a == Answer::Cancel) return;
        keep_ = a == Answer::Yes;
    }
    if (auto path = chooseMessageFile(false); path && fits(*path, kMaxMessagePath)) SetupNewMsgFile(*path);
    configName = kNotSaved;
}

void VoiceEditor::CmWriteAll() {
    if (transferring()) return;
    auto path = chooseMessageFile(true);
    if (!path) return;
    // Phrases without a phrase file are copied out of the loaded message file while the new one is
    // being written, so the source cannot also be the target.
    if (*path == messageFile_) {
        prompter_.error("File Error",
                        " The message file to be saved cannot have the same name and location as the loaded "
                        "message file.");
        return;
    }
    if (!fits(*path, kMaxMessagePath)) return;

    // The phrases not loaded from phrase files come from the loaded message file; with none,
    // from an empty one.
    MessageFile source;
    if (voiceeditloaded_ && !messageFile_.empty()) {
        if (!source.open(messageFile_)) {
            prompter_.error("File Error", kCannotOpenMessageFile);
            return;
        }
    } else {
        // A location can be marked held with neither a phrase file nor a loaded message file, for
        // instance after reading a configuration whose message file could not be opened. It still
        // needs an open input to point at, and its count in header_ is then 0, so no blocks are
        // asked for.
        const uint8_t empty[kMessageHeaderBytes] = {};
        const fs::path temp = workDir_ / kTemporaryMessageFile;
        if (!WriteFileSafely(temp, empty, sizeof empty) || !source.open(temp)) {
            prompter_.error("File Error", " CANNOT OPEN TEMPORARY MESSAGE FILE ");
            return;
        }
    }
    // These inputs are declared outside the loop because `sources` keeps pointers to them until
    // WriteMessageFile has returned.
    std::array<BlockInput, kLocations> phraseFiles;
    PhraseSources sources{};
    for (int i = 0; i < kLocations; ++i) {
        if (status(i) != kPhraseHeld || IsUnusedGroup(i)) continue;
        PhraseSource& s = sources[size_t(i)];
        const std::string vox = voxPath(i);
        if (vox.empty()) {
            // Position and length come from header_, not current_: current_ may already hold the
            // lengths of loaded phrase files, and positions worked out from those would not match
            // the file being read.
            s = {&source.input(), FindInputFileLocation(header_, i), header_[size_t(i)]};
            continue;
        }
        BlockInput& in = phraseFiles[size_t(i)];
        if (!in.open(vox) || WholeBlocks(in.size()) > kMaxPhraseBlocks) {
            prompter_.error("File Error", " CANNOT OPEN " + EntryText(working_.entry(i)));
            return;
        }
        // The length is measured from the file as it is now, not taken from current_, so a phrase
        // file that changed since it was loaded is written at its present length.
        s = {&in, 0, uint16_t(WholeBlocks(in.size()))};
    }
    const MessageWrite w = WriteMessageFile(*path, sources);
    switch (w.result) {
        case MessageWrite::Written:
            break;
        case MessageWrite::CannotRead:
            // The failing location tells which file to name: without a phrase file of its own, its
            // blocks were being read from the message file.
            prompter_.error("File Error", voxPath(w.location).empty()
                                              ? std::string(kCannotOpenMessageFile)
                                              : " CANNOT OPEN " + EntryText(working_.entry(w.location)));
            return;
        case MessageWrite::CannotCreate:
            prompter_.error("File Error", kCannotOpenMessageFile);
            return;
        case MessageWrite::CannotWrite:
            prompter_.error("File Error", " CANNOT WRITE MESSAGE FILE \n" + w.problem);
            return;
    }
    savedName = ExtractFileName(*path);
    savedLabel = " Saved:";
    messageSaved_ = true;
    // The new counts must be taken along with the new path. With the old ones, CmWriteIndividual
    // would look for phrases in the new file at the old file's positions.
    header_ = w.counts;
    setLoaded(*path);
}

// ---- phrase files

void VoiceEditor::CmReadIndividual() {
    if (transferring()) return;
    if (selected_ < 0) {
        prompter_.error("Error", kNotSelected);
        return;
    }
    auto path = files_.openFile({"Open", kPhraseFilter, "vox", "", false});
    if (!path || !fits(*path, kMaxPhrasePath)) return;
    BlockInput in;
    if (!in.open(*path) || WholeBlocks(in.size()) > kMaxPhraseBlocks) {
        prompter_.error("File Error", kCannotOpenPhraseFile);
        return;
    }
    // A phrase that ends inside a block takes the whole block, its rest 0xFF: the fill is
    // added as the blocks are read (BlockInput::readBlock), the user's file is only read.
    const uint64_t blocks = WholeBlocks(in.size());
    PhraseEntry& e = working_.entry(selected_);
    const std::string name = EntryName(e);
    SetEntry(e, kPhraseHeld, EntryHasName(selected_, usingnames_) ? &name : nullptr, *path);
    // Only current_ changes; header_ must go on describing the message file, from which other
    // locations still read.
    current_[size_t(selected_)] = uint16_t(blocks);
    locationChanged();
    savedName.clear();
    savedLabel = kNotSaved;
    configName = kNotSaved;
}

void VoiceEditor::CmWriteIndividual() {
    if (transferring()) return;
    if (selected_ < 0) {
        prompter_.error("Error", kNotSelected);
        return;
    }
    if (!saveEnabled()) return;
    auto path = files_.saveFile({"Save As", kPhraseFilter, "vox", "", true});
    if (!path) return;
    const char* cannotWrite = " CANNOT OPEN INDIVIDUAL PHRASE FILE FOR WRITING";
    SafeWriter out;
    if (!out.open(*path)) {
        prompter_.error("File Error", cannotWrite);
        return;
    }
    MessageFile msg;
    if (messageFile_.empty() || !msg.open(messageFile_)) {
        prompter_.error("File Error", " CANNOT OPEN MESSAGE FILE FOR READING");
        return;
    }
    const int i = selected_;
    // The `||` stops at the first failure, so commit is reached only when all the blocks were
    // copied.
    if (!CopyBlocks(msg.input(), FindInputFileLocation(header_, i), header_[size_t(i)], out) || !out.commit())
        prompter_.error("File Error", cannotWrite);
}

void VoiceEditor::CmClearIndividual() {
    if (!clearEnabled()) return;
    const bool vox = !voxPath(selected_).empty();
    const char* question = vox ? "A loaded voice phrase file is present.  This phrase will be removed from "
                                 "this location. - Proceed?."
                               : "A previously recorded voice phrase is present in the .msg file.  This "
                                 "voice will be removed. - "
                                 "Proceed?.";
    // Any answer but Yes, Cancel included, leaves the phrase in place.
    if (prompter_.ask("Warning", question, Buttons::YesNoDefaultNo, Icon::Exclamation) != Answer::Yes) return;
    PhraseEntry& e = working_.entry(selected_);
    const std::string name = EntryName(e);
    // The text name survives, but path and status go. Clearing a loaded phrase file does not bring
    // back the message file's phrase for this location: it becomes empty, and CmWriteAll then
    // skips it.
    SetEntry(e, kPhraseEmpty, EntryHasName(selected_, usingnames_) ? &name : nullptr, "");
    current_[size_t(selected_)] = 0;
    locationChanged();
}

// ---- text names

bool VoiceEditor::CmUseNames(bool ticked, const Database& db) {
    // Returning the unchanged state lets the caller put the check box back when nothing was done.
    if (transferring()) return usingnames_;
    const char* question =
        ticked
            ? "The names of the individual voice files will be extracted from the currently loaded database. "
              "- Proceed?"
            : "The individual voice names from the currently loaded database will be removed. - Proceed?";
    if (prompter_.ask("File Error", question, Buttons::YesNo, Icon::Question) != Answer::Yes)
        return usingnames_;
    if (ticked)
        AddNames(db);
    else
        RemoveNames();
    return usingnames_;
}

void VoiceEditor::AddNames(const Database& db) {
    for (int i = 0; i < kLocations; ++i) {
        if (IsUnusedGroup(i)) continue;
        PhraseEntry& e = working_.entry(i);
        // The path is read under the old setting of usingnames_, which tells whether the entry has
        // a name in it. That is why the flag changes only after the loop; running this again while
        // names are in use simply refreshes them.
        const std::string path = EntryPath(e, usingnames_);
        const std::string name = TextName(db, i);
        SetEntry(e, EntryStatus(e), &name, path);
    }
    usingnames_ = true;
}

void VoiceEditor::RemoveNames() {
    for (int i = 0; i < kLocations; ++i) {
        if (IsUnusedGroup(i)) continue;
        PhraseEntry& e = working_.entry(i);
        // As in AddNames, the flag must still describe the entries while their paths are being
        // read.
        const std::string path = EntryPath(e, usingnames_);
        SetEntry(e, EntryStatus(e), nullptr, path);
    }
    usingnames_ = false;
}

// ---- configuration files

bool VoiceEditor::CmWriteConfiguration() {
    if (transferring()) return false;
    if (!messageSaved_) {
        prompter_.error("Error", " Message file must be saved before configuration is saved. ");
        return false;
    }
    auto path = files_.saveFile({"Save As", kConfigFilter, "vcf", "", true});
    if (!path) return false;
    // The flags and path are filled in on a copy, so a failed write leaves working_ as it was.
    VoiceConfig c = working_;
    c.textNames = usingnames_ ? 1 : 0;
    c.messageFileLoaded = voiceeditloaded_ ? 1 : 0;
    SetMessagePath(c, voiceeditloaded_ ? messageFile_ : std::string());
    if (!WriteVoiceConfig(*path, c)) {
        prompter_.error("File Error", kCannotOpenConfiguration);
        return false;
    }
    working_ = c;
    configName = ExtractFileName(*path);
    // What was just written becomes the reference, so AnyChanges is false until the next edit.
    CopyAll();
    return true;
}

void VoiceEditor::CmReadConfiguration() {
    if (transferring()) return;
    if (AnyChanges() &&
        prompter_.ask("Warning",
                      "Loading this configuration file will replace all changes made so far.  Proceed?",
                      Buttons::YesNoDefaultNo, Icon::Exclamation) != Answer::Yes)
        return;
    auto path = files_.openFile({"Open", kConfigFilter, "vcf", "", false});
    if (!path) return;
    // The file is read into a local first; if that fails, the present phrases stay untouched.
    VoiceConfig c;
    if (!ReadVoiceConfig(*path, c)) {
        prompter_.error("File Error", kCannotOpenConfiguration);
        return;
    }
    for (int i = 0; i < kLocations; ++i)
        if (c.entry(i).bytes[0] != kPhraseHeld) c.entry(i).bytes[0] = kPhraseEmpty;
    current_ = {};
    header_ = {};
    working_ = c;
    configName = ExtractFileName(*path);
    // This has to be set before SetupNewMsgFile runs, because voxPath relies on it to find the
    // paths in the new entries.
    usingnames_ = c.textNames != 0;

    const std::string stored = MessagePath(working_);
    bool loaded = c.messageFileLoaded != 0 && !stored.empty();
    if (!stored.empty()) {
        MessageFile probe;
        // The stored file is tried even when the configuration does not mark it as loaded, so the
        // user hears that it cannot be opened. Clearing `loaded` then skips SetupNewMsgFile, which
        // would show the same error again.
        if (!probe.open(stored)) {
            prompter_.error("File Error", kCannotOpenMessageFile);
            loaded = false;
        }
    }
    // An earlier No may have left this false, and SetupNewMsgFile would then replace the phrase
    // files named in the configuration with the message file's phrases.
    keep_ = true;
    if (!loaded || !SetupNewMsgFile(stored)) {
        clearLoaded();
        SetMessagePath(working_, "");
    }
    // Taken after the message file is loaded, so that the counts it brought in do not appear as
    // unsaved changes.
    CopyAll();
    messageSaved_ = false;
}

bool VoiceEditor::CanClose() {
    if (transferring()) return false;
    if (!AnyChanges()) return true;
    switch (prompter_.ask(
        "Warning", "The Configuration of the voice editor has not been saved.  Do you want to save it?",
        Buttons::YesNo, Icon::Exclamation)) {
        case Answer::Yes:
            // Asked to save, the editor stays when nothing could be saved, so no work is lost.
            return CmWriteConfiguration();
        // No closes and drops the changes; Cancel, handled by the default, keeps the editor open.
        case Answer::No:
            return true;
        default:
            return false;
    }
}

// ---- voice transfers

std::optional<VoiceEditor::Job> VoiceEditor::CmWriteToQuorvel() {
    if (transferring()) return std::nullopt;
    // Set before the job is handed out, so no command can alter the phrases while it runs. The
    // caller must report every ending through transferEnded, failures too, or the editor stays
    // locked.
    transfer_ = Transfer::Write;
    return Job([](LinkSession& link) { return link.sendVoices(); });
}

std::optional<VoiceEditor::Job> VoiceEditor::CmReadFromQuorvel() {
    if (transferring()) return std::nullopt;
    keep_ = true;
    if (anyVoxLoaded()) {
        const Answer a = prompter_.ask("Warning", kLoadedPhrasesQuestion, Buttons::YesNo, Icon::Question);
        if (a == Answer::Cancel) return std::nullopt;
        // The question is asked before the transfer, but the answer is used only when
        // transferEnded loads the received file.
        keep_ = a == Answer::Yes;
    }
    transfer_ = Transfer::Read;
    // The job takes its own copy of the folder and no pointer to the editor, so the worker never
    // touches the editor's state.
    return Job([dir = workDir_](LinkSession& link) { return link.receiveVoices(dir); });
}

void VoiceEditor::transferEnded(const TransferResult& result) {
    const Transfer was = transfer_;
    // The lock is released before the checks below, so a failed transfer or a finished write frees
    // the editor as well.
    transfer_ = Transfer::None;
    if (was != Transfer::Read || result.outcome != TransferOutcome::Done || result.voiceFile.empty()) return;
    if (fits(result.voiceFile, kMaxMessagePath)) SetupNewMsgFile(result.voiceFile);
}

}  // namespace mt6
