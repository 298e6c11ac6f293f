#pragma once
// The configuration as a YAML text: the export, and the import that applies a text onto a
// database through the editors' own rules.

#include <string>
#include <string_view>
#include <vector>

#include "database/prompter.h"
#include "database/records.h"
#include "database/session.h"
#include "database/settings.h"

namespace mt6::text {

inline constexpr int kFormatVersion = 1;
// A text longer than this is not read.
inline constexpr std::size_t kMaxTextBytes = 1 << 20;

// The whole database; two exports of the same image are the same text.
std::string ExportText(const Database& db);

struct ImportResult {
    bool ok = false;
    std::string path;                   // "points[3].code", "" for the whole text
    std::string message;                // the refusal, the dialogs' own text where a dialog refuses it
    std::vector<std::string> warnings;  // what the editors warned about, in order
};

// Applies `text` onto `db`: every value the text gives goes through the rules of the editor
// that shows it, in that editor's order; what the text leaves out keeps db's value. On a
// refusal `db` is left as it was. `prompter` sees nothing: the editors' questions are answered
// as a user who wants the text's values would, their warnings are collected.
ImportResult ImportText(std::string_view text, Database& db, const Settings& settings);

// Whether the text says "mode: basic"; false when it says otherwise or cannot be read (the
// import then says why).
bool TextIsBasic(std::string_view text);

// The factory state of a mode, the base of a text applied onto nothing.
Database ClearedDatabase(bool basic, const Settings& settings);

// For the program: the text applied onto the session's image as one change.
ImportResult ImportText(std::string_view text, Session& s);

}  // namespace mt6::text
