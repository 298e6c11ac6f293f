#include "database/data_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <system_error>
#include <vector>

#include "database/defaults.h"
#include "database/safe_file.h"

namespace fs = std::filesystem;

namespace mt6 {

namespace {

FileDialogSpec dataFileSpec(const Session& s, const char* title, bool promptOverwrite) {
    FileDialogSpec spec;
    spec.title = title;
    spec.filter = kDataFileFilter;
    spec.defaultExt = "dat";
    spec.initialName = s.workingFile;
    spec.promptOverwrite = promptOverwrite;
    return spec;
}

void fileError(Prompter& p, std::string_view text) {
    p.ask(kFileErrorTitle, text, Buttons::Ok, Icon::Exclamation);
}

// A name that is there in some form (file, folder, broken entry) must not be replaced blindly.
bool present(const fs::path& path) {
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as
    // present.
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Copies the smaller of the two sizes: a short file leaves the rest of dst as it was, and a long
// one is cut.
void copyInto(void* dst, std::size_t dstSize, const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) std::memcpy(dst, bytes.data(), std::min(dstSize, bytes.size()));
}

// Settles the menus on the image's mode after a load; the load is not a change.
void followLoadedMode(Session& s) {
    if (s.basicMode() != s.uiBasic()) {
        ChangeUiMode(s, s.basicMode());
        s.DatabaseChanged = false;
    }
}

}  // namespace

// Looks for .dat in any letter case, anywhere in the first 100 characters of the last path
// component. plan.DAT.bak passes; old.dat/plan does not, because the folder part is cut off first.
bool CheckFileExt(std::string_view name) {
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    name = name.substr(0, std::min<std::size_t>(name.size(), 100));
    // tolower is undefined for negative values, which a plain char can hold for accented letters.
    auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
    // Written as i + 4 <= size so that a name shorter than four characters skips the loop instead
    // of wrapping below zero.
    for (std::size_t i = 0; i + 4 <= name.size(); ++i) {
        if (name[i] == '.' && lower(name[i + 1]) == 'd' && lower(name[i + 2]) == 'a' &&
            lower(name[i + 3]) == 't')
            return true;
    }
    return false;
}

std::string FileErrorText(std::string_view message, const fs::path& path, const std::string& reason) {
    std::string text(message);
    const std::string where = path.string();
    // A reason that already names the file is not given the path a second time.
    if (reason.find(where) != std::string::npos)
        text += "\n" + reason;
    else
        text += "\n" + where + ": " + reason;
    return text;
}

void TakeImage(Database& db, const std::vector<uint8_t>& bytes, const Settings& settings) {
    copyInto(db.bytes(), dbasesize, bytes);
    if (db.gen.mode == 0) DefaultValues(db, settings);
}

bool LoadImage(const fs::path& path, Database& db, const Settings& settings, std::string& message) {
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadWholeFile(path, bytes, &reason, dbasesize + 1)) {
        message = FileErrorText(kCannotOpenFile, path, reason);
        return false;
    }
    if (bytes.size() != dbasesize) {
        message = kWrongSize;
        return false;
    }
    TakeImage(db, bytes, settings);
    return true;
}

// Writes the image exactly as it stands; the extension check and the repair are left to the
// callers.
bool WriteImage(const fs::path& path, const Database& db, std::string& message) {
    std::string reason;
    if (!WriteFileSafely(path, db.bytes(), dbasesize, &reason)) {
        message = FileErrorText(kCannotOpenFile, path, reason);
        return false;
    }
    return true;
}

bool SaveImage(const fs::path& path, Database& db, const Settings& settings, std::string& message) {
    if (!CheckFileExt(path.string())) {
        message = kNeedDatExtension;
        return false;
    }
    // Repair a copy, so that a failed write leaves memory as it was too.
    Database out = db;
    if (out.gen.mode == 0) DefaultValues(out, settings);
    if (!WriteImage(path, out, message)) return false;
    db = out;
    return true;
}

fs::path ConfigFilePath(const fs::path& dir) {
    return FindNoCase(dir.empty() ? fs::path(".") : dir, "Mt6.cfg");
}

// Only Read changes cfg. A short file replaces just the beginning of the record, and the remaining
// fields keep the values they had.
ConfigRead ReadConfigFile(const fs::path& path, ConfigRecord& cfg, std::string* reason) {
    if (!present(path)) return ConfigRead::Missing;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, reason, sizeof cfg)) return ConfigRead::Unreadable;
    copyInto(&cfg, sizeof cfg, bytes);
    return ConfigRead::Read;
}

void InitFile(Session& s, Prompter& p, const fs::path& dir) {
    const fs::path folder = dir.empty() ? fs::current_path() : dir;
    s.programDir = folder.string();

    const fs::path cfgPath = ConfigFilePath(folder);
    std::string reason;
    switch (ReadConfigFile(cfgPath, s.cfg, &reason)) {
        case ConfigRead::Read:
            break;
        case ConfigRead::Missing:
            if (WriteFileSafely(cfgPath, &s.cfg, sizeof s.cfg, &reason))
                s.StartupFailures |= 1u;
            else
                fileError(p, FileErrorText(kCannotOpenFile, cfgPath, reason));
            break;
        case ConfigRead::Unreadable:
            fileError(p, FileErrorText(kCannotOpenFile, cfgPath, reason));
            break;
    }

    const fs::path datPath = FindNoCase(folder, "Mt6.dat");
    std::vector<uint8_t> bytes;
    if (present(datPath) && ReadWholeFile(datPath, bytes, &reason, dbasesize + 1)) {
        // Taken even when short or long, as far as it goes; the user is told.
        if (bytes.size() != dbasesize) fileError(p, std::string(kWrongSize) + "\n" + datPath.string());
        TakeImage(s.db, bytes, s.settings);
        s.workingFile = datPath.string();
        s.DatabaseChanged = false;
        followLoadedMode(s);
        // The start-up file is named as the user knows it, without the folder.
        s.setCaption(kCaptionPrefix + datPath.filename().string());
    } else {
        const bool missing = !present(datPath);
        if (!missing) fileError(p, FileErrorText(kCannotOpenFile, datPath, reason));
        s.db = Database{};
        DefaultValues(s);
        if (missing) {
            if (WriteFileSafely(datPath, s.db.bytes(), dbasesize, &reason))
                s.StartupFailures |= 2u;
            else
                fileError(p, FileErrorText(kCannotOpenFile, datPath, reason));
        }
        s.DatabaseChanged = false;
        followLoadedMode(s);
    }
    s.notify(SessionEvent::DataChanged);
}

// The two bits are independent: a first start that created both files has the value 3 and shows
// both messages.
void ReportStartup(Session& s, Prompter& p) {
    if (s.StartupFailures & 1u) fileError(p, kCfgDefaultCreated);
    if (s.StartupFailures & 2u) {
        fileError(p, kDatDefaultCreated);
        s.db.gen.ringsBeforeAnswer = 2;
        s.notify(SessionEvent::DataChanged);
    }
    if (!s.settings.warnings.empty()) {
        std::string text;
        for (const auto& w : s.settings.warnings) text += (text.empty() ? "" : "\n") + w;
        p.ask(kSettingsWarningTitle, text, Buttons::Ok, Icon::Exclamation);
    }
}

// True means the data should be saved first. Unchanged data asks nothing, and any answer other
// than No counts as yes.
bool DataGone(Session& s, Prompter& p) {
    if (!s.DatabaseChanged) return false;
    return p.ask("Query", "Do you want to save changed data?", Buttons::YesNo, Icon::Question) != Answer::No;
}

void CmFileOpen(Session& s, Prompter& p, FileChooser& files) {
    // Taken before the load, which replaces the image and its mode.
    const bool wasBasic = s.basicMode();
    if (DataGone(s, p)) CmFileSaveAs(s, p, files);  // whatever its outcome
    const auto name = files.openFile(dataFileSpec(s, "Open", false));
    if (!name) return;
    if (!CheckFileExt(*name)) {
        fileError(p, kNeedDatExtension);
        return;
    }
    std::string message;
    if (!LoadImage(*name, s.db, s.settings, message)) {
        fileError(p, message);
        return;
    }
    s.DatabaseChanged = false;
    s.workingFile = *name;
    if (s.basicMode() != wasBasic) {
        ChangeUiMode(s, s.basicMode());
        s.DatabaseChanged = false;
    }
    // Catches the case where old and new image share a mode but the menus were showing the other
    // one.
    followLoadedMode(s);
    s.setCaption(kCaptionPrefix + s.workingFile);
    s.notify(SessionEvent::DataChanged);
}

// The changed flag is cleared only after the write has succeeded, so a failed save still leads to
// the question in DataGone.
bool CmFileSave(Session& s, Prompter& p) {
    if (s.workingFile.empty()) {
        fileError(p, kCannotOpenFile);
        return false;
    }
    std::string message;
    if (!SaveImage(s.workingFile, s.db, s.settings, message)) {
        fileError(p, message);
        return false;
    }
    s.DatabaseChanged = false;
    s.notify(SessionEvent::DataChanged);  // the repair may have filled fields
    return true;
}

bool CmFileSaveAs(Session& s, Prompter& p, FileChooser& files) {
    const auto name = files.saveFile(dataFileSpec(s, "Save As", true));
    // Cancelling the dialog is no error, so it returns false without a message.
    if (!name) return false;
    if (!CheckFileExt(*name)) {
        fileError(p, kNeedDatExtension);
        return false;
    }
    std::string message;
    if (!WriteImage(*name, s.db, message)) {
        fileError(p, message);
        return false;
    }
    s.DatabaseChanged = false;
    // From here on, Save goes to the new file; a failed write above leaves the former name in
    // force.
    s.workingFile = *name;
    s.setCaption(kCaptionPrefix + s.workingFile);
    return true;
}

bool SaveConfig(Session& s, Prompter& p) {
    // Uses the folder that InitFile stored, so the record goes back to where it was looked for at
    // start-up.
    const fs::path path = ConfigFilePath(s.programDir);
    std::string reason;
    if (!WriteFileSafely(path, &s.cfg, sizeof s.cfg, &reason)) {
        fileError(p, FileErrorText(kCannotOpenCfg, path, reason));
        return false;
    }
    return true;
}

// Leaves DatabaseChanged to the callers, which clear it after a load.
void ChangeUiMode(Session& s, bool basic) {
    s.setUiMode(basic);
}

}  // namespace mt6
