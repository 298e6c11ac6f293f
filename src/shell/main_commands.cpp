/*
 * Carries out commands that need an answer or a choice from the user: clearing, exporting and
 * importing the configuration, saving before the program closes, and picking the dialog for
 * programming. Clearing and importing change the database and then notify the session, so that its
 * listeners can follow. CmProgram alone takes no session; it keeps its state in the registry's
 * flags and leaves the dialogs themselves to its host.
 */
#include "shell/main_commands.h"

#include <filesystem>
#include <string>
#include <vector>

#include "database/data_file.h"
#include "database/defaults.h"
#include "database/safe_file.h"
#include "text/text_format.h"

namespace mt6 {

bool CmClearData(Session& s, Prompter& p, const std::function<void()>& runWizard) {
    if (p.ask("Query", "All data will be erased - Continue?", Buttons::YesNoDefaultNo, Icon::Question) !=
        Answer::Yes)
        return false;
    ClearDatabase(s, false);
    // Sent before the wizard is offered, so that listeners have heard of the cleared data by the
    // time it runs.
    s.notify(SessionEvent::DataChanged);
    if (s.basicMode() && runWizard &&
        p.ask("Query", "Do you want to use the Basic Wizard for configuration?", Buttons::YesNo,
              Icon::Question) == Answer::Yes)
        runWizard();
    return true;
}

Answer AskSaveBeforeClosing(Session& s, Prompter& p) {
    if (!s.DatabaseChanged) return Answer::No;
    return p.ask("Query", "Do you want to save changed data before closing application?", Buttons::YesNo,
                 Icon::Question);
}

bool SaveForClosing(Session& s, Prompter& p, FileChooser& files) {
    // Save As is reached only when the plain save returns false.
    return CmFileSave(s, p) || CmFileSaveAs(s, p, files);
}

bool SaveBeforeClosing(Session& s, Prompter& p, FileChooser& files, bool* backedOut) {
    // Cleared first, so that the flag tells a plain No from a closed question; both return false.
    if (backedOut) *backedOut = false;
    const Answer a = AskSaveBeforeClosing(s, p);
    if (a == Answer::Cancel && backedOut) *backedOut = true;
    if (a != Answer::Yes) return false;
    return SaveForClosing(s, p, files);
}

namespace {

constexpr const char* kTextFilter = "Configuration texts (*.yaml;*.yml;*.json)|*.yaml;*.yml;*.json|";

// The data file's name with the text's extension, so the text lands beside its data file.
std::string textNameFor(const Session& s) {
    if (s.workingFile.empty()) return "Mt6.yaml";
    // "plant.dat" becomes "plant.yaml" in the same folder.
    return std::filesystem::path(s.workingFile).replace_extension(".yaml").string();
}

}  // namespace

bool CmFileExport(Session& s, Prompter& p, FileChooser& files) {
    FileDialogSpec spec{"Export", kTextFilter, "yaml", textNameFor(s), true};
    const auto name = files.saveFile(spec);
    if (!name) return false;
    const std::string text = text::ExportText(s.db);
    std::string why;
    if (!WriteFileSafely(*name, text.data(), text.size(), &why)) {
        p.ask(kFileErrorTitle, why, Buttons::Ok, Icon::Exclamation);
        return false;
    }
    return true;
}

bool CmFileImport(Session& s, Prompter& p, FileChooser& files) {
    if (DataGone(s, p)) CmFileSaveAs(s, p, files);  // whatever its outcome, as Open does
    FileDialogSpec spec{"Import", kTextFilter, "yaml", textNameFor(s), false};
    const auto name = files.openFile(spec);
    if (!name) return false;
    std::vector<uint8_t> bytes;
    std::string why;
    // Asking for one byte over the limit lets the size test below tell a file of exactly the
    // limit, which is accepted, from a longer one.
    if (!ReadWholeFile(*name, bytes, &why, text::kMaxTextBytes + 1)) {
        p.ask(kFileErrorTitle, why, Buttons::Ok, Icon::Exclamation);
        return false;
    }
    if (bytes.size() > text::kMaxTextBytes) {
        p.ask(kFileErrorTitle, *name + " is larger than a configuration text can be (1 MiB)", Buttons::Ok,
              Icon::Exclamation);
        return false;
    }
    const std::string question =
        "Apply " + std::filesystem::path(*name).filename().string() + " onto the open configuration?";
    if (p.ask("Query", question, Buttons::YesNoDefaultNo, Icon::Question) != Answer::Yes) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const text::ImportResult r = text::ImportText(text, s);
    if (!r.ok) {
        p.ask("Error", r.path.empty() ? r.message : r.path + ": " + r.message, Buttons::Ok, Icon::Stop);
        return false;
    }
    // The imported text can leave the data in the other mode. The user interface has to be
    // switched to it before DataChanged goes out.
    if (s.basicMode() != s.uiBasic()) {
        ChangeUiMode(s, s.basicMode());
        s.markChanged();
    }
    s.notify(SessionEvent::DataChanged);
    if (!r.warnings.empty()) {
        std::string all;
        for (const auto& w : r.warnings) all += (all.empty() ? "" : "\n") + w;
        p.ask("Warning", all, Buttons::Ok, Icon::Exclamation);
    }
    return true;
}

void CmProgram(WindowRegistry& reg, ProgramHost& host) {
    if (reg.redomodem) {
        // A modem dialog that still exists is destroyed before its successor is created.
        if (reg.flags.modemon && host.modemDialogExists()) host.destroyModemDialog();
        host.createModemDialog();
        reg.flags.modemon = 1;
        return;
    }
    reg.redoPgm = false;  // the programming dialog starts with it clear
    if (host.runProgrammingDialog()) reg.redoPgm = true;
    // Tests the flag and not the dialog's return value, so a request raised on the flag while the
    // dialog ran counts too.
    if (reg.redoPgm) {
        host.createModemDialog();
        reg.flags.modemon = 1;
    }
}

}  // namespace mt6
