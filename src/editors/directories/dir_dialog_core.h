#pragma once
// "ACTIONS": the commands of one directory line, twelve rows of a command name and its value.
// The command buttons, the row selection and OK's checks decide here; the view only shows them.

#include <array>
#include <string>
#include <string_view>

#include "database/editor.h"

namespace mt6 {

inline constexpr int kDirRows = 12;
// What a DIAL or DTMF value field takes; the line table keeps values of the same length, so
// nothing the user typed is ever cut.
inline constexpr int kDirValueChars = 40;
inline constexpr int kDirWaitChars = 3;

// The buffer handed between the directory window and the command dialog: display names
// (" [DIAL]", empty for an unused row), values as shown, and whether OK accepted it.
struct EditLine {
    std::array<std::string, kDirRows> names{};
    std::array<std::string, kDirRows> values{};
    bool accepted = false;
    bool operator==(const EditLine&) const = default;
};

// What the dialog shows.
struct DirDialogForm {
    std::array<std::string, kDirRows> names{};
    std::array<std::string, kDirRows> values{};
    int current = 0;  // the row with the "->" marker
};

// A number starting with a three-digit service code N11 (N neither '0' nor '1'): refused,
// with its "Error" text for N = 2 to 9 and silently otherwise. True when refused. Shared by
// every phone number entry so the texts stay the same everywhere.
bool RefuseServiceCode(std::string_view number, Prompter& p);

class DirDialogCore {
public:
    // `line` 0 to 19; `callProgress` is gen.callProgress.
    DirDialogCore(EditLine& caller, int directory, int line, bool callProgress, Session& s);

    std::string caption() const;  // "EDITING DIRECTORY A - LINE 1"
    DirDialogForm load() const;

    // The control names: select buttons 210.., names 751.., markers 763.., values 501...
    static std::string selectField(int row) { return std::to_string(210 + row); }
    static std::string nameField(int row) { return std::to_string(751 + row); }
    static std::string markerField(int row) { return std::to_string(763 + row); }
    static std::string valueField(int row) { return std::to_string(501 + row); }

    // The first row without a command (kDirRows when all are used).
    static int firstEmpty(const DirDialogForm& f);
    // Rows after the first empty one are hidden; the first empty one shows only its button.
    static bool rowShown(const DirDialogForm& f, int row) { return row <= firstEmpty(f); }
    // DIAL and DTMF rows take kDirValueChars, WAIT rows kDirWaitChars; 0 for a disabled field.
    static int valueLength(const DirDialogForm& f, int row);

    // A select button, or the focus entering a value field: true when the row may be current.
    static bool selectRow(DirDialogForm& f, int row);
    // Tab or Enter in a value field: the next row when allowed (Enter needs a command on the
    // current row); true when the current row moved.
    static bool nextRow(DirDialogForm& f, bool enter);

    // A command button ('P', 'X', 'N', 'M', 'S', 'W', 'Q', 'V'): true when inserted.
    bool command(DirDialogForm& f, char letter, Prompter& p) const;
    // "D&Elete".
    void remove(DirDialogForm& f, Prompter& p) const;

    // OK runs the checks and hands the rows back; Cancel and the close box ask before
    // throwing changed rows away.
    CloseResult close(DirDialogForm& f, CloseKind kind, Prompter& p);

private:
    bool rules(const DirDialogForm& f, char letter, Prompter& p) const;
    CloseResult checks(DirDialogForm& f, Prompter& p) const;

    EditLine& caller_;
    EditLine received_;
    int directory_;
    int line_;
    bool callProgress_;
    Session& session_;
};

}  // namespace mt6
