#pragma once
// The start-up load and the File commands, speaking through the Prompter and FileChooser.
// Each leaves the Session consistent and notifies its listeners (caption, mode, data).

#include <filesystem>
#include <string>
#include <string_view>

#include "database/prompter.h"
#include "database/session.h"

namespace mt6 {

inline constexpr const char* kDataFileFilter = "Data files (*.dat)|*.dat|";

// True when the name holds ".dat" in any letter case within its first 100 characters.
bool CheckFileExt(std::string_view name);

// The start-up load in `dir` (BaseWindow::InitFile): reads or creates Mt6.cfg and Mt6.dat,
// repairs, sets workingFile, caption and StartupFailures, switches to Basic when the file is.
void InitFile(Session& s, Prompter& p, const std::filesystem::path& dir);

// The start-up report, one second after start.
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
