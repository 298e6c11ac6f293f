/*
 * Carries out the switch between Advanced and Basic mode and supplies the texts of the two rule
 * dialogs. CmMode picks the direction from the current mode. On the way to Basic the database is
 * checked first: a misfit hands the decision to SimpleWarning, while a fitting one leads through
 * questions that are all answered before anything is converted. Both directions write the mode
 * into the database and then call ChangeMode, which brings the user interface in line with it.
 */
#include "basic/basic_mode.h"

#include <optional>

#include "database/defaults.h"
#include "database/encodings.h"

namespace mt6 {

// The mode is written before the clearing, so ClearDatabase already runs on a database marked
// Basic. The user interface is not switched here; callers do that afterwards through ChangeMode.
void ConvertToBasic(Session& s, bool keepDirectories) {
    s.db.gen.mode = 1;
    ClearDatabase(s, keepDirectories);
}

// Takes the mode from the session instead of a parameter, so gen.mode has to be written before
// this is called; otherwise the interface would be set to the old mode.
void ChangeMode(Session& s) {
    s.markChanged();
    s.setUiMode(s.basicMode());
}

// ---- SimpleWarning -------------------------------------------------------------------------

SimpleWarning::SimpleWarning(Session& s, Problems& problems, WarningCaller caller)
    : s_(s), problems_(problems) {
    line1 = caller == WarningCaller::ModeCommand
                ? "The Mt6 database is not presently configured for the Basic mode of operation."
                : "The Mt6 database that you have opened is not configured for the Basic mode of operation.";
    line2 = "The settings that are not compatible with a Basic configuration are listed below.";
    // Needs the flags of a finished check with its mask already stored in problems_. For the mode
    // command this call may add a bit to that mask. The rows are a snapshot and do not change when
    // a button converts the database.
    rows_ = IncompatibleRows(s.db, problems_, caller);
    std::vector<std::string> texts;
    for (const auto& r : rows_) texts.push_back(r.text);
    // The session gets the plain texts only; the kinds stay in rows_, where showDetail needs them.
    s.problems = std::move(texts);
}

void SimpleWarning::showDetail(int row, Prompter& p) const {
    // A row outside the list, such as -1 for no selection, is ignored without a message.
    if (row < 0 || row >= int(rows_.size())) return;
    p.ask(kDetailTitle, DetailText(rows_[row].kind), Buttons::Ok, Icon::Information);
}

// Converts first and asks about the wizard afterwards, so No or closing the question leaves the
// default Basic database in place and cannot undo the conversion. The outcome is set before the
// question for the same reason. With an empty hook the work ends after the conversion.
void SimpleWarning::convert(bool keep, Prompter& p, const WizardHook& wizard) {
    ConvertToBasic(s_, keep);
    outcome_ = keep ? Outcome::KeepDirectories : Outcome::ConvertAll;
    if (!wizard) return;
    const Answer a =
        p.ask("Question",
              "Do you want to use the Basic Wizard?\nIf you select No, a default Basic database will be "
              "created.",
              Buttons::YesNo, Icon::Question);
    if (a == Answer::Yes) wizard(s_, keep);
}

void SimpleWarning::convertAll(Prompter& p, const WizardHook& wizard) {
    convert(false, p, wizard);
}

void SimpleWarning::keepDirectories(Prompter& p, const WizardHook& wizard) {
    convert(true, p, wizard);
}

// Only writes the mode and records the outcome; the rest of the database and the user interface
// are left as they are.
void SimpleWarning::leaveAdvanced() {
    s_.db.gen.mode = 0;
    outcome_ = Outcome::LeaveAdvanced;
}

// ---- CmMode --------------------------------------------------------------------------------

namespace {

// The mask must be stored before SimpleWarning is built, because its rows are chosen by
// problems.mask. s.problems is emptied first so that rows of an earlier check do not linger when
// the database now fits.
void toBasic(Session& s, Prompter& p, Problems& problems, const ModeDialogs& dialogs) {
    problems.mask = CheckForSimple(s.db, problems);
    s.problems.clear();
    if (problems.mask != 0) {
        SimpleWarning w(s, problems, WarningCaller::ModeCommand);
        if (dialogs.incompatible) dialogs.incompatible(w);
        // The buttons act on the database while the dialog runs, so the mode itself tells whether
        // one of them converted. After Cancel or Leave Advanced it is still Advanced and the
        // interface stays as it was.
        if (s.basicMode()) ChangeMode(s);
        return;
    }
    const Answer a =
        p.ask("Changing Mode",
              "Changing to the Basic mode will remove some programming options.\nDo you want to see a "
              "summary of these limitations?",
              Buttons::YesNoCancel, Icon::Exclamation);
    if (a == Answer::Cancel) return;
    // Yes goes on only if the summary is closed with OK; closing it otherwise, or having no such
    // dialog, ends the command with nothing changed.
    if (a == Answer::Yes && !(dialogs.simpleRules && dialogs.simpleRules())) return;

    // Nothing changes before the last question is answered, so that backing out of any of
    // them leaves mode and database as they were.
    // A Yes or No "Query"; Cancel (the close box) backs out of the change.
    const auto query = [&p](const char* text) -> std::optional<bool> {
        const Answer k = p.ask("Query", text, Buttons::YesNo, Icon::Question);
        // Three results are needed: an empty optional means back out, which must not be taken for
        // No, since No goes on with the conversion.
        if (k == Answer::Cancel) return std::nullopt;
        return k == Answer::Yes;
    };
    // Stays false when directories A and B are both unused, as there is nothing to ask about; the
    // conversion then clears them along with the rest.
    bool keep = false;
    if (IsDirectoryUsed(s.db, 0) || IsDirectoryUsed(s.db, 1)) {
        const auto k =
            query("The Directories are not empty.\nDo you want to leave the Directories unchanged?");
        if (!k) return;
        keep = *k;
    }
    bool runWizard = false;
    if (dialogs.wizard) {
        const auto w = query(
            "Do you want to use the Basic Wizard for configuration?\nPressing No will result in a default "
            "database that you can edit.");
        if (!w) return;
        runWizard = *w;
    }
    // The wizard needs the freshly cleared Basic database, so it runs after the conversion. The
    // interface is switched last, once the wizard is done.
    ConvertToBasic(s, keep);
    if (runWizard) dialogs.wizard(s, keep);
    ChangeMode(s);
}

void toAdvanced(Session& s, Prompter& p, const ModeDialogs& dialogs) {
    const Answer a =
        p.ask("Changing Mode",
              "Changing to the Advanced mode will allow all available parameters to be programmed.  Some "
              "of these variables are not accessible by the telephone programming.  Do you want to view a "
              "summary of these limitations?",
              Buttons::YesNoCancel, Icon::Exclamation);
    if (a == Answer::Cancel) return;
    if (a == Answer::Yes && !(dialogs.advancedRules && dialogs.advancedRules())) return;
    s.db.gen.mode = 0;
    ChangeMode(s);
    // Index 11 is point 12: from there to the last point each record is reset and then disabled,
    // while points 1 to 11 keep their settings. The notification follows the loop so that
    // listeners find the points in their final state.
    for (int k = 11; k < kPoints; ++k) {
        s.db.alm[k] = PointRecord{};
        s.db.alm[k].disabled = 1;
    }
    s.notify(SessionEvent::DataChanged);
}

}  // namespace

// `problems` is filled only on the way to Basic; the way to Advanced runs no check and leaves the
// earlier result in it.
void CmMode(Session& s, Prompter& p, Problems& problems, const ModeDialogs& dialogs) {
    if (s.basicMode())
        toAdvanced(s, p, dialogs);
    else
        toBasic(s, p, problems, dialogs);
}

// ---- the rule dialogs' texts ---------------------------------------------------------------

namespace {

// The seven rules both dialogs share. Neighbouring literals without a comma between them join into
// one entry, so a comma added or dropped here changes the number of lines.
const std::vector<std::string>& ruleLines() {
    static const std::vector<std::string> lines = {
        "Hardware inputs 1 thru 8 are mapped to Points 1 thru 8 and are referred to as Alarms.",
        "All Alarms have the same settings for Debounce, NO/NC and Latched.",
        "Alarms can be individually set to use Directory A, Directory B or disabled.",
        "Hardware controls 1 thru 4 can be programmed as ON/OFF or timed.  They are mapped to Points 9 thru "
        "12.",
        "Hardware controls 5 thru 8 are hardware controlled for status indicators.  They are mapped to "
        "Points 13 "
        "thru 16.",
        "Only Directories A and B are used.  Each has its own Cycle Timer, Acknowledge code and Interrogate "
        "code.",
        "System controls consist of an Access code, enabling of call progress and the number of rings to "
        "answer "
        "the phone.",
    };
    return lines;
}

// The lines before the rules, the rules, and the lines after them.
std::vector<std::string> withRules(std::vector<std::string> v, std::initializer_list<const char*> after) {
    for (const auto& l : ruleLines()) v.push_back(l);
    for (const char* l : after) v.push_back(l);
    return v;
}

}  // namespace

// Built on the first call and kept, so the returned reference stays valid. The list has 16
// entries: 2 before the rules, the 7 rules and 7 after. Some sentences run over two entries, so
// the order matters.
const std::vector<std::string>& SimpleRulesLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> v = {
            "Basic mode programming eliminates the need to configure hardware, groups and points as in the "
            "Advanced mode. ",
            "This simplified method has the following rules:",
        };
        return withRules(
            std::move(v),
            {
                "Converting an Advanced configuration to a Basic configuration destroys all old information "
                "in the "
                "database except",
                "for the Directories which can be left in Advanced mode if required.",
                "Changing from Basic to Advanced has no effect on the database so it is possible create a "
                "configuration with in Basic",
                "mode and then change to Advanced to add more features.",
                "All of the settings that are shown in Basic mode can also be programmed remotely by "
                "calling the "
                "unit with a ",
                "pushbutton telephone set capable of sending DTMF (TouchTone) digits.",
                "Voice message programming and cell phone interrogation are available in either mode.",
            });
    }();
    return lines;
}

// Same construction with its own frame: 3 entries before the 7 shared rules and 5 after, 15 in
// all. A change to ruleLines shows up here as well.
const std::vector<std::string>& AdvancedRulesLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> v = {
            "Advanced mode programming makes all of the variables in the Mt6 available for editing on the "
            "PC.",
            "The Basic rules shown below no longer apply and the programming will require entry of Points "
            "and "
            "Groups.",
            "This simplified Basic method has the following rules:",
        };
        return withRules(
            std::move(v),
            {
                "The items listed above can be remotely editied with a DTMF (TouchTone) phone only if the "
                "unit was "
                "programmed",
                "in Basic mode.",
                "Voice messages, Directories, Call Progress enable, Rings to answer and the Access code can "
                "be "
                "remotely edited in",
                "either mode.",
                "Converting a Basic configuration to Advanced leaves all of the data intact.",
            });
    }();
    return lines;
}

}  // namespace mt6
