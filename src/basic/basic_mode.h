#pragma once
// Switching between Advanced and Basic mode: the mode command, the conversion, the
// incompatibility dialog's decisions and the texts of the two rule dialogs.

#include <functional>
#include <string>
#include <vector>

#include "basic/basic_check.h"
#include "database/prompter.h"
#include "database/session.h"

namespace mt6 {

// The Basic setup wizard, run modally on a freshly cleared Basic database; skipPhoneNumbers
// leaves directories A and B as they are. Empty while there is no wizard: its question is then
// not asked, since a Yes could do nothing.
using WizardHook = std::function<void(Session&, bool skipPhoneNumbers)>;

// The rebuild that conversion does: mode 1, then the Basic clearing.
void ConvertToBasic(Session& s, bool keepDirectories);

// Marks the database changed and switches menus and tool bar to the image's mode.
void ChangeMode(Session& s);

// "INCOMPATIBLE ITEMS FOR BASIC MODE" (dialog 33) without its window.
class SimpleWarning {
public:
    SimpleWarning(Session& s, Problems& problems, WarningCaller caller);

    static constexpr const char* kTitle = "INCOMPATIBLE ITEMS FOR BASIC MODE";
    static constexpr const char* kDetailTitle = "Basic Configuration Infomation";

    // The three lines above the list (the third is empty).
    std::string line1, line2, line3;
    const std::vector<ProblemRow>& rows() const { return rows_; }
    int selected = 0;  // the first row at the start

    // "Show &Detail for Selected Item" and a double click on a row.
    void showDetail(int row, Prompter& p) const;

    // Which button closed the dialog; None for Cancel, Escape and the close box.
    enum class Outcome { None, ConvertAll, KeepDirectories, LeaveAdvanced };
    // "Convert &All" (701): Basic, everything cleared, then the wizard with phone numbers.
    void convertAll(Prompter& p, const WizardHook& wizard);
    // "Directories Stay &Unchanged" (723): the same keeping the directories, no phone numbers.
    void keepDirectories(Prompter& p, const WizardHook& wizard);
    // "&Leave Advanced" (702).
    void leaveAdvanced();
    Outcome outcome() const { return outcome_; }

private:
    void convert(bool keep, Prompter& p, const WizardHook& wizard);

    Session& s_;
    Problems& problems_;
    std::vector<ProblemRow> rows_;
    Outcome outcome_ = Outcome::None;
};

// The windows the mode command opens; each runs modally.
struct ModeDialogs {
    std::function<void(SimpleWarning&)> incompatible;  // dialog 33 over its core
    std::function<bool()> simpleRules;                 // dialog 34: true on OK
    std::function<bool()> advancedRules;               // dialog 37: true on OK
    WizardHook wizard;
};

// Menu command 5722, both ways. `problems` keeps the result of the check; the rows the
// dialog listed also go to s.problems.
void CmMode(Session& s, Prompter& p, Problems& problems, const ModeDialogs& dialogs);

// The lines of "BASIC CONFIGURATION DESCRIPTION" (dialog 34) and "CHANGING TO ADVANCED
// CONFIGURATION" (dialog 37).
const std::vector<std::string>& SimpleRulesLines();
const std::vector<std::string>& AdvancedRulesLines();
inline constexpr const char* kSimpleRulesTitle = "BASIC CONFIGURATION DESCRIPTION";
inline constexpr const char* kAdvancedRulesTitle = "CHANGING TO ADVANCED CONFIGURATION";

}  // namespace mt6
