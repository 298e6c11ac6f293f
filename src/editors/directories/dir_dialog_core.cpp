#include "editors/directories/dir_dialog_core.h"

#include <algorithm>
#include <optional>

#include "database/encodings.h"

namespace mt6 {

namespace {

bool is(const std::string& name, char letter) {
    return name == CommandName(letter);
}

void error(Prompter& p, const char* text) {
    p.error("Error", text, Icon::Stop);
}

// A Yes/No warning of OK's checks: Yes means the user wants to change the value.
bool wantsChange(Prompter& p, const char* text) {
    return p.ask("Warning", text, Buttons::YesNo, Icon::Exclamation) == Answer::Yes;
}

const char* const kN11[] = {
    "Not a valid phone number -  The first digits cannot be 211.\nThis is a reserved number sequence.",
    "Not a valid phone number -  The first digits cannot be 311.\nThis is a reserved number sequence.",
    "Not a valid phone number -  The first digits cannot be 411.\nThis will result in an Directory "
    "Assistance call.",
    "Not a valid phone number -  The first digits cannot be 511.\nTThis is a reserved number sequence.",
    "Not a valid phone number -  The first digits cannot be 611.\nThis will result in an Repair Service "
    "call.",
    "Not a valid phone number -  The first digits cannot be 711.\nThis is a reserved number sequence.",
    "Not a valid phone number -  The first digits cannot be 811.\nThis is reserved for Business Office "
    "calls.",
    "Not a valid phone number -  The first digits cannot be 911.\nThis will result in an Emergency call.",
};

}  // namespace

bool RefuseServiceCode(std::string_view v, Prompter& p) {
    if (v.size() < 3 || v[0] == '1' || v[0] == '0' || v[1] != '1' || v[2] != '1') return false;
    if (v[0] >= '2' && v[0] <= '9') error(p, kN11[v[0] - '2']);
    return true;
}

DirDialogCore::DirDialogCore(EditLine& caller, int directory, int line, bool callProgress, Session& s)
    : caller_(caller),
      received_(caller),
      directory_(directory),
      line_(line),
      callProgress_(callProgress),
      session_(s) {}

std::string DirDialogCore::caption() const {
    return std::string("EDITING DIRECTORY ") + char('A' + directory_) + " - LINE " +
           std::to_string(line_ + 1);
}

DirDialogForm DirDialogCore::load() const {
    DirDialogForm f;
    f.names = received_.names;
    f.values = received_.values;
    return f;
}

int DirDialogCore::firstEmpty(const DirDialogForm& f) {
    for (int i = 0; i < kDirRows; ++i)
        if (f.names[std::size_t(i)].empty()) return i;
    return kDirRows;
}

int DirDialogCore::valueLength(const DirDialogForm& f, int row) {
    const std::string& n = f.names[std::size_t(row)];
    if (is(n, 'P') || is(n, 'Q')) return kDirValueChars;
    if (is(n, 'W')) return kDirWaitChars;
    return 0;
}

bool DirDialogCore::selectRow(DirDialogForm& f, int row) {
    if (row < 0 || row >= kDirRows) return false;
    if (row > 0 && f.names[std::size_t(row - 1)].empty()) return false;
    f.current = row;
    return true;
}

bool DirDialogCore::nextRow(DirDialogForm& f, bool enter) {
    if (enter && f.names[std::size_t(f.current)].empty()) return false;
    return selectRow(f, f.current + 1);
}

bool DirDialogCore::rules(const DirDialogForm& f, char letter, Prompter& p) const {
    const std::size_t cur = std::size_t(f.current);
    const std::string& first = f.names[0];
    auto waitRule = [&] {
        if (is(first, 'W') && cur != 0) {
            error(p, "If Wait is the first entry no other commands can follow.");
            return false;
        }
        return true;
    };
    auto autoAckRule = [&] {
        if (is(first, 'X')) {
            error(p, "The Auto Ack command must be the only entry on a directory line.");
            return false;
        }
        if (cur + 1 < kDirRows && is(f.names[cur + 1], 'X')) {
            error(p, "Auto Ack command cannot have commands before it on the same directory line.");
            return false;
        }
        return true;
    };
    auto notFirst = [&](const char* text) {
        if (cur == 0) {
            error(p, text);
            return false;
        }
        return true;
    };
    switch (letter) {
        case 'P':
            if (!autoAckRule()) return false;
            if (cur != 0) {
                error(p, "Dial command must be first in the list.");
                return false;
            }
            return !is(first, 'P');
        case 'X':
            if (!f.names[1].empty()) {
                error(p, "Auto Ack command cannot have commands following on the same directory line.");
                return false;
            }
            if (cur != 0) {
                error(p, "Auto Ack command must be the first and only command on a directory line.");
                return false;
            }
            return true;
        case 'V':
            return notFirst("Voice cannot be the first command - possibly dial first?") && waitRule() &&
                   autoAckRule();
        case 'N':
            return waitRule() && autoAckRule() &&
                   notFirst("Alert cannot be the first command - possibly dial first?");
        case 'Q':
            return waitRule() && autoAckRule() &&
                   notFirst("DTMF cannot be the first command - possibly dial first?");
        case 'S':
            return waitRule() && autoAckRule() &&
                   notFirst("Signal cannot be the first command - possibly dial first?");
        case 'M':
            if (!waitRule() || !autoAckRule() ||
                !notFirst("Answer cannot be the first command - possibly dial first?"))
                return false;
            if (!is(first, 'P')) {
                error(p, "The Answer command can only be used after dialing.");
                return false;
            }
            if (callProgress_ && cur == 1)
                p.ask("Warning",
                      "Call Progress is enabled in the General section."
                      "\nUsing Call Progress and ANSWER immediately after a Dial command duplicates the "
                      "requirement "
                      "for a response by the called party."
                      "\nUse the What's This help for the ANSWER command to get a full explanation.",
                      Buttons::Ok, Icon::Exclamation);
            return true;
        case 'W':
            if (!autoAckRule()) return false;
            if (cur == 0 && is(first, 'P')) {
                error(p, "Wait cannot be used before a DIAL command.");
                return false;
            }
            return true;
        default:
            return false;
    }
}

bool DirDialogCore::command(DirDialogForm& f, char letter, Prompter& p) const {
    if (!rules(f, letter, p)) return false;
    if (!f.names[kDirRows - 1].empty()) {
        // Closing the question backs out like No.
        if (p.ask("Warning",
                  "The maximum number of commands are presently entered, the last entry will be lost - "
                  "Proceed?.",
                  Buttons::YesNoDefaultNo, Icon::Exclamation) != Answer::Yes)
            return false;
    }
    const std::size_t cur = std::size_t(f.current);
    for (std::size_t i = kDirRows - 1; i > cur; --i) {
        f.names[i] = f.names[i - 1];
        f.values[i] = f.values[i - 1];
    }
    f.names[cur] = CommandName(letter);
    f.values[cur] = letter == 'P' || letter == 'Q' ? "0000" : letter == 'W' ? "000" : "";
    if (cur + 1 < kDirRows && f.names[cur + 1].empty()) f.current = int(cur) + 1;
    return true;
}

void DirDialogCore::remove(DirDialogForm& f, Prompter& p) const {
    const std::size_t cur = std::size_t(f.current);
    if (f.names[cur].empty()) return;  // the place for a new command holds nothing to delete
    if (cur == 0) {
        if (p.ask("Warning", "Deleting the first entry will clear the entire directroy line - Proceed?.",
                  Buttons::YesNoDefaultNo, Icon::Exclamation) != Answer::Yes)
            return;
        f.names.fill({});
        f.values.fill({});
        return;
    }
    for (std::size_t i = cur; i + 1 < kDirRows; ++i) {
        f.names[i] = f.names[i + 1];
        f.values[i] = f.values[i + 1];
    }
    f.names[kDirRows - 1].clear();
    f.values[kDirRows - 1].clear();
    if (cur == kDirRows - 1) f.current = int(cur) - 1;
}

CloseResult DirDialogCore::checks(DirDialogForm& f, Prompter& p) const {
    if (is(f.names[0], 'P')) {
        const std::string field = valueField(0);
        std::string& v = f.values[0];
        if (f.names[1].empty()) {
            error(p, "Dial command must be followed by an action.");
            return CloseResult::Refuse(field);
        }
        if (v == "!") {
            error(p, "Dial command cannot be a single '!' delay.");
            return CloseResult::Refuse(field);
        }
        const bool invalid = CheckPhone(v);
        if (RefuseServiceCode(v, p)) return CloseResult::Refuse(field);
        if (v.size() == 3) {
            error(p, "Not a valid phone number -  Three digit numbers are not allowed.");
            return CloseResult::Refuse(field);
        }
        if (v.size() < 7 &&
            wantsChange(
                p,
                "Not a valid phone number -  The dial command has less than 7 digits.  Do you want to "
                "change it?"))
            return CloseResult::Refuse(field);
        if (v == "0000" && wantsChange(p, "The DIAL command requires a telephone number - Enter it now?"))
            return CloseResult::Refuse(field);
        if (v.empty() && wantsChange(p, "The DIAL command has no digits - Do you want to change it?"))
            return CloseResult::Refuse(field);
        if (invalid) {
            error(p, "Invalid digit found in the DIAL command, Use 0-9, #, or *.");
            return CloseResult::Refuse(field);
        }
    }
    // The rows of one command in turn: a value left at its default or empty may be changed, then
    // `wrong` says what makes it invalid (nullptr: nothing).
    auto eachRow = [&](char command, const char* unset, const char* askUnset, const char* askEmpty,
                       const char* (*wrong)(const std::string&)) -> std::optional<CloseResult> {
        for (int r = 0; r < kDirRows; ++r) {
            if (!is(f.names[std::size_t(r)], command)) continue;
            const std::string& v = f.values[std::size_t(r)];
            const std::string field = valueField(r);
            if ((v == unset && wantsChange(p, askUnset)) || (v.empty() && wantsChange(p, askEmpty)))
                return CloseResult::Refuse(field);
            if (const char* why = wrong(v)) {
                error(p, why);
                return CloseResult::Refuse(field);
            }
        }
        return std::nullopt;
    };
    if (auto r = eachRow('Q', "0000", "The DTMF command still has default values - Do you want to change it?",
                         "The DTMF command has no digits - Do you want to change it?",
                         [](const std::string& v) -> const char* {
                             if (v == "!") return "DTMF command cannot be a single '!' delay.";
                             if (CheckDTMF(v))
                                 return "Invalid DTMF digit found, Use 0-9, #, *, A, B, C, or D.";
                             return nullptr;
                         }))
        return *r;
    if (auto r = eachRow('W', "000", "The WAIT command still has default values - Do you want to change it?",
                         "The WAIT command has no time - Do you want to change it?",
                         [](const std::string& v) -> const char* {
                             if (CheckNumber(v))
                                 return "Invalid digit found in the WAIT command, use 0-9 only.";
                             if (!v.empty() && (v.size() > 3 || std::stoi(v) >= 255))
                                 return "The WAIT interval is too long, it must be less than 255.";
                             return nullptr;
                         }))
        return *r;
    return CloseResult::Close();
}

CloseResult DirDialogCore::close(DirDialogForm& f, CloseKind kind, Prompter& p) {
    if (kind == CloseKind::Ok) {
        if (f.names[0].empty()) {
            // Nothing left: the window deletes the line.
            caller_ = EditLine{};
            return CloseResult::Close();
        }
        CloseResult r = checks(f, p);
        if (!r.close) return r;
        caller_.names = f.names;
        caller_.values = f.values;
        caller_.accepted = true;
        return r;
    }
    // Typed values count as changes too, not only rows a command button took in.
    if (f.names != received_.names || f.values != received_.values) {
        if (!WarningDialog(session_, p, "this Directory line"))
            return CloseResult::Stay(valueField(f.current));
    }
    caller_.accepted = false;
    return CloseResult::Close();
}

}  // namespace mt6
