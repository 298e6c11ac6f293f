#pragma once
// "BASIC SETUP WIZARD" (dialog 36) without its window: the questions as a state table over a
// working copy of the database, written back only when the wizard is left as finished.

#include <array>
#include <string>
#include <vector>

#include "basic/basic_mode.h"
#include "database/prompter.h"
#include "database/session.h"

namespace mt6 {

enum class WizardState {
    AskAlarmCount,
    AskAlarmDirectories,
    AskAlarmDirectory,
    AskInputFormat,
    AskDebounceScale,
    AskDebounceTime,
    AskOutputCount,
    AskOutputType,
    AskOnCode,
    AskOffCode,
    AskOutputScale,
    AskOutputTime,
    AskPhoneNumber,
    AskAnotherNumber,
    AskCycleTimer,
    AskAckCode,
    AskInterrogateCode,
    AskRings,
    AskCallProgress,
    AskAccessCode,
    AskModemEnableCode,
    AskModemTimer,
};
inline constexpr int kWizardStates = int(WizardState::AskModemTimer) + 1;

// The one answer control a question shows; the control ids are their names.
enum class WizardControl { Edit, NarrowList, WideList, Yes };

struct WizardQuestion {
    std::string top;       // static 751
    std::string question;  // static 752
    WizardControl control = WizardControl::Yes;
    std::vector<std::string> items;  // the list's entries
    int selected = -1;               // the list's selection
    std::string text;                // the edit's text
    int maxLength = 0;               // the edit's limit
    bool backShown = false;
    std::string focus;  // "401", "402", "501", "703" or "701" (Next)
};

class WizardCore {
public:
    static constexpr const char* kTitle = "BASIC SETUP WIZARD";

    WizardCore(Session& s, bool skipPhoneNumbers);

    WizardQuestion question() const;

    // The answer the dialog's control holds when Next is pressed.
    struct Reply {
        std::string text;
        int selection = -1;
    };
    enum class Step {
        Moved,    // the current question changed (or stayed after a question's No)
        Refused,  // the answer was refused: focus the edit with its text selected
        Finished  // the last question was answered: close as finished
    };
    Step next(const Reply& a, Prompter& p);
    void back();
    void yes();
    // Exit, Escape and the close box, and the close after the last question: true when the
    // dialog may close; writes the working copy back when the wizard finished.
    bool canClose(Prompter& p);

    WizardState state() const { return state_; }
    int number() const { return n_; }       // the alarm or output, 1-based
    int directory() const { return dir_; }  // 0 = A, 1 = B
    int entry() const { return entry_; }    // the phone entry, 0-based
    bool finished() const { return finished_; }
    int alarmCount() const { return alarmCount_; }
    int outputCount() const { return outputCount_; }
    const Database& work() const { return work_; }
    const std::array<std::array<std::string, 20>, 2>& phones() const { return phones_; }

private:
    PointRecord& output(int n) { return work_.alm[7 + n]; }
    const PointRecord& output(int n) const { return work_.alm[7 + n]; }
    HardwareSlot& outputSlot(int n) { return work_.hardware[kInputs + n - 1]; }
    const HardwareSlot& outputSlot(int n) const { return work_.hardware[kInputs + n - 1]; }
    bool timed(int n) const { return output(n).pointType == kPointTimerOut; }
    bool debounceMinutes() const { return (work_.hardware[0].flags & kFlagDebounceMinutes) != 0; }
    bool outputMinutes(int n) const { return (outputSlot(n).flags & kFlagTimerMinutes) != 0; }
    int mixture() const;  // 0 all A, 1 all B, 2 a mixture

    // A question: its text and control, and what Next, Yes and Back do there. No Yes: the
    // question shows none; no Back: Back is hidden.
    struct Row {
        WizardState state;
        void (*ask)(const WizardCore&, WizardQuestion&);
        Step (*next)(WizardCore&, const Reply&, Prompter&);
        void (*yes)(WizardCore&);
        void (*back)(WizardCore&);
    };
    static const Row& row(WizardState s);

    void go(WizardState s, int n = 0);
    Step moveTo(WizardState s);
    Step nextAlarm();
    void lastOutputQuestion(int n);
    void beforeDirectories();
    void startDirectories();
    void startDirectory(int d);
    void anotherNumberOfA();
    void nextOutput();

    enum class CodeKind { Ack, Interrogate, Access, ModemEnable, On, Off };
    bool saveCode(CodeKind kind, const std::string& typed, Prompter& p, std::string& stored);
    // saveCode, and the code taken into `field` as typed.
    bool takeCode(CodeKind kind, const std::string& typed, Prompter& p, char (&field)[8]);
    bool compareCodes(CodeKind kind, const std::string& code, Prompter& p) const;
    bool saveTime(const std::string& text, bool minutes, bool debounce, Prompter& p, uint16_t& stored);
    bool savePhoneNumber(const std::string& text, Prompter& p);
    void writeBack();

    Session& s_;
    bool skip_;
    Database work_;
    std::array<std::array<std::string, 20>, 2> phones_{};
    int alarmCount_ = 8;
    int outputCount_ = 0;
    WizardState state_ = WizardState::AskAlarmCount;
    int n_ = 1;
    int dir_ = 0;
    int entry_ = 0;
    bool finished_ = false;
};

// "Run Basic Wizard" (menu command 51679): asks, clears the database and runs the wizard.
void CmRunWizard(Session& s, Prompter& p, const WizardHook& wizard);

}  // namespace mt6
