#pragma once
// The start-up load and the File commands, speaking through the Prompter and FileChooser.
// Each leaves the Session consistent and notifies its listeners (caption, mode, data).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "database/prompter.h"
#include "database/session.h"

namespace mt6 {

inline constexpr const char* kDataFileFilter = "Data files (*.dat)|*.dat|";

inline constexpr const char* kFileErrorTitle = "File Error";
inline constexpr const char* kCannotOpenFile = " CANNOT OPEN FILE ";
inline constexpr const char* kNeedDatExtension = " FILE NAME MUST HAVE .DAT EXTENSION ";
inline constexpr const char* kWrongSize = " FILE IS NOT THE CORRECT SIZE ";
inline constexpr const char* kCannotOpenCfg = " CANNOT OPEN .CFG FILE ";
inline constexpr const char* kCfgDefaultCreated = " CANNOT OPEN MT6.CFG FILE - DEFAULT CREATED.";
inline constexpr const char* kDatDefaultCreated = " CANNOT OPEN MT6.DAT FILE - DEFAULT CREATED.";

// True when the file name (the last part of the path) holds ".dat" in any letter case within
// its first 100 characters; "plant.dat.bak" passes.
bool CheckFileExt(std::string_view name);

// A File Error text: the fixed message, then on the next line the file and why it failed.
std::string FileErrorText(std::string_view message, const std::filesystem::path& path,
                          const std::string& reason);

// What every reader makes of a data file's bytes (Open, the start-up load, mt6ctl): the image
// filled as far as they go, then repaired when its mode is Advanced. A Basic image is taken as
// it is, since the repair's Advanced defaults would break its arrangement.
void TakeImage(Database& db, const std::vector<uint8_t>& bytes, const Settings& settings);

// Reads a data file as Open does: exactly dbasesize bytes, then TakeImage. On failure `db` is
// untouched and `message` holds the File Error text.
bool LoadImage(const std::filesystem::path& path, Database& db, const Settings& settings,
               std::string& message);
// Writes as Save does: the .dat check, Advanced images repaired first, then a safe write. On
// failure nothing changes, neither `db` nor the file.
bool SaveImage(const std::filesystem::path& path, Database& db, const Settings& settings,
               std::string& message);
// Writes the image as it is (Save As), safely.
bool WriteImage(const std::filesystem::path& path, const Database& db, std::string& message);

// Mt6.cfg in `dir` (the current folder when empty), whatever the letter case of the name on
// disk.
std::filesystem::path ConfigFilePath(const std::filesystem::path& dir);

enum class ConfigRead { Read, Missing, Unreadable };
// Reads the settings record as the start-up load and the cellphone dialog do: its first 16
// bytes; a shorter file fills `cfg` as far as it goes and leaves the rest as it was, bytes
// beyond 16 are ignored. Missing: no entry of that name (the caller creates the file);
// Unreadable: there but not readable (a folder, a FIFO, no permission), with the reason.
// `cfg` changes only on Read.
ConfigRead ReadConfigFile(const std::filesystem::path& path, ConfigRecord& cfg, std::string* reason);

// The start-up load in `dir` (BaseWindow::InitFile): reads or creates Mt6.cfg and Mt6.dat
// (names matched ignoring case), repairs, sets programDir, workingFile (the path of the data
// file read), caption and StartupFailures, switches to Basic when the file is. A file that is
// there but cannot be read (or is a folder) is reported and left alone; the run goes on with
// defaults in memory. A StartupFailures bit is set only when the default file was created.
void InitFile(Session& s, Prompter& p, const std::filesystem::path& dir);

// The start-up report, one second after start: the "DEFAULT CREATED" boxes in order; the
// data file's also sets gen.ringsBeforeAnswer to 2 (without marking the data changed). Then
// what mt6.ini held that could not be used (settings.warnings), in one box.
inline constexpr const char* kSettingsWarningTitle = "Warning";
void ReportStartup(Session& s, Prompter& p);

// "Do you want to save changed data?": true when the user wants to save first.
bool DataGone(Session& s, Prompter& p);

void CmFileOpen(Session& s, Prompter& p, FileChooser& files);
// Returns true when the file was written.
bool CmFileSave(Session& s, Prompter& p);
bool CmFileSaveAs(Session& s, Prompter& p, FileChooser& files);

// Writes Mt6.cfg in programDir; " CANNOT OPEN .CFG FILE " on failure.
bool SaveConfig(Session& s, Prompter& p);

// Switches the installed menus to the image's mode (the Basic compatibility check joins here).
void ChangeUiMode(Session& s, bool basic);

}  // namespace mt6
