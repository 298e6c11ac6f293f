#pragma once
// The main window's commands that decide something: Clear Data and the Program routing
// between the serial programming dialog and the modem dialog.

#include <functional>

#include "database/availability.h"
#include "database/prompter.h"
#include "database/session.h"

namespace mt6 {

// Asks, then clears the image in its current mode (directories too). DatabaseChanged is
// left as it was. In Basic mode, with a `runWizard`, offers the Basic setup wizard. Returns
// true when the data were cleared.
bool CmClearData(Session& s, Prompter& p, const std::function<void()>& runWizard = {});

// The closing question: with unsaved changes, "Do you want to save changed data before closing
// application?"; Yes saves. When that save fails (no file chosen yet, or the write failed) the
// Save As dialog follows, so that the changes are not lost with the program; its Cancel still
// lets the program end. Returns true when the data were written. A question closed without an
// answer (Escape, its close box) backs out of closing: `backedOut` is set and nothing is saved.
bool SaveBeforeClosing(Session& s, Prompter& p, FileChooser& files, bool* backedOut = nullptr);
// Its two halves, for a caller that closes windows in between: the question (No without
// unsaved changes, Cancel when closed without an answer), then the save that Yes asks for.
Answer AskSaveBeforeClosing(Session& s, Prompter& p);
bool SaveForClosing(Session& s, Prompter& p, FileChooser& files);

// File, Export...: the configuration as a YAML text, through the safe writer. True when written.
bool CmFileExport(Session& s, Prompter& p, FileChooser& files);
// File, Import...: unsaved changes are asked about first, as Open asks; then the chosen text is
// applied onto the open database as one change, after a question the user can refuse. A
// refusal names the key and the editors' own text. True when the database took the text.
bool CmFileImport(Session& s, Prompter& p, FileChooser& files);

// The dialogs the Program command chooses between.
struct ProgramHost {
    virtual ~ProgramHost() = default;
    // Runs the serial programming dialog modally; true when the user asked for the modem link.
    virtual bool runProgrammingDialog() = 0;
    virtual bool modemDialogExists() const = 0;
    virtual void destroyModemDialog() = 0;
    // Creates the modeless modem dialog; it registers itself as WindowKind::Modem.
    virtual void createModemDialog() = 0;
};

void CmProgram(WindowRegistry& reg, ProgramHost& host);

}  // namespace mt6
