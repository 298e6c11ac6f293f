/*
 * Runs the setup wizard as a state machine over a working copy of the session's database. Each
 * state has a row of functions that build its question and handle Next, Yes and Back; they change
 * the copy and the position, which is the state plus the current alarm or output, directory and
 * phone entry. Codes are kept as typed text in the copy and are encoded at the end. The session's
 * database is written in one go by writeBack(), which canClose() calls from the last question on.
 * CmRunWizard() clears the database before it starts the wizard, so leaving early keeps the
 * cleared one.
 */
#include "basic/wizard_core.h"

#include <cstring>
#include <optional>

#include "basic/basic_check.h"
#include "basic/basic_time.h"
#include "basic/phone_numbers.h"
#include "database/defaults.h"
#include "database/encodings.h"
#include "database/time_count.h"
#include "editors/directories/dir_dialog_core.h"

namespace mt6 {

namespace {

// Indexed by the zero-based phone entry. With 20 words here, a directory may not hold more than 20
// basic numbers without extending the table.
const char* const kOrdinals[20] = {"first",     "second",      "third",      "fourth",     "fifth",
                                   "sixth",     "seventh",     "eighth",     "ninth",      "tenth",
                                   "eleventh",  "twelfth",     "thirteenth", "fourteenth", "fifteenth",
                                   "sixteenth", "seventeenth", "eighteenth", "nineteenth", "twentyth"};

void error(Prompter& p, const std::string& text) {
    p.error("Error", text, Icon::Stop);
}

// Any answer but Yes, such as closing the box, counts as a refusal.
bool askWarning(Prompter& p, const std::string& text) {
    return p.ask("Warning", text, Buttons::YesNo, Icon::Exclamation) == Answer::Yes;
}

// The length is bounded by the field, so a field with all 8 bytes in use is read without running
// past its end.
std::string typed(const char (&field)[8]) {
    return std::string(field, strnlen(field, 8));
}

// Clearing the whole field first removes the tail of a longer old code, and copying at most 7
// bytes keeps the last one zero. "12" over "98765" leaves "12" followed by six zero bytes.
void setTyped(char (&field)[8], const std::string& code) {
    std::memset(field, 0, 8);
    std::memcpy(field, code.data(), std::min<std::size_t>(code.size(), 7));
}

// Reads just the first 8 characters, the same length the time questions allow in the edit box.
long long numberOf(const std::string& text) {
    return LeadingNumber(std::string_view(text).substr(0, 8));
}

// The number typed, when it is from `least` to `most`; otherwise the message for the side it
// falls off.
std::optional<long long> numberWithin(Prompter& p, const std::string& text, long long least, long long most,
                                      const char* tooSmall, const char* tooLarge) {
    // Both ends of the range are accepted. The parsed value is a long long, so it is checked at
    // full size before a caller narrows it to the stored type.
    const long long v = numberOf(text);
    if (v >= least && v <= most) return v;
    error(p, v < least ? tooSmall : tooLarge);
    return std::nullopt;
}

// Directory 0 is A and directory 1 is B.
std::string letter(int d) {
    return std::string(1, char('A' + d));
}

}  // namespace

// work_ starts as a full copy of the session's database. Its code fields are then replaced by
// their text form, because the questions and the comparison of codes read them as typed
// characters. A code field added to the wizard must be converted here and converted back in
// writeBack(), or the two forms get mixed.
WizardCore::WizardCore(Session& s, bool skipPhoneNumbers) : s_(s), skip_(skipPhoneNumbers), work_(s.db) {
    // Codes are typed while the wizard runs.
    for (int g = 0; g < 2; ++g) {
        setTyped(work_.group[g].ackCode, CodeText(s.db.group[g].ackCode));
        setTyped(work_.group[g].interrogateCode, CodeText(s.db.group[g].interrogateCode));
    }
    // Outputs 1 to 4 are the points at index 8 to 11. The user is asked about the first three at
    // most; the fourth takes the modem enable code as its ON code and holds the modem timer.
    for (int n = 1; n <= 4; ++n) {
        setTyped(output(n).code, CodeText(s.db.alm[7 + n].code));
        setTyped(output(n).offCode, CodeText(s.db.alm[7 + n].offCode));
    }
    setTyped(work_.gen.accessCode, CodeText(s.db.gen.accessCode));
    setTyped(work_.gen.modemEnableCode, CodeText(s.db.gen.modemEnableCode));
}

// Returns 0 when the alarms in use are all on Directory A, 1 when all are on B and 2 for a
// mixture. Masks 1, 2, 1 give 2. A mask other than 2 counts as A, and with no alarms the result is
// 0.
int WizardCore::mixture() const {
    bool a = false, b = false;
    for (int i = 0; i < alarmCount_; ++i) (work_.alm[i].groupMask == 2 ? b : a) = true;
    if (a && b) return 2;
    return b ? 1 : 0;
}

namespace {

using S = WizardState;
using Step = WizardCore::Step;

const char* const kScaleMinutes = "Do you want the time scale to be minutes instead?";
const char* const kScaleSeconds = "Do you want the time scale to be seconds instead?";

void asEdit(WizardQuestion& q, std::string text, int maxLength) {
    q.control = WizardControl::Edit;
    q.text = std::move(text);
    q.maxLength = maxLength;
    q.focus = "501";
}

// A code question: the code typed so far in the edit box, up to its 7 characters.
void asCode(WizardQuestion& q, std::string question, const char (&code)[8]) {
    q.question = std::move(question);
    asEdit(q, typed(code), 7);
}

void asList(WizardQuestion& q, bool wide, std::vector<std::string> items, int selected) {
    q.control = wide ? WizardControl::WideList : WizardControl::NarrowList;
    q.items = std::move(items);
    q.selected = selected;
    q.focus = wide ? "401" : "402";
}

void asYes(WizardQuestion& q, bool focusYes) {
    q.control = WizardControl::Yes;
    // The focused button is the one Enter presses. With focus on Next, a quick Enter keeps the
    // present setting; with focus on Yes it makes the change.
    q.focus = focusYes ? "703" : "701";
}

// A list with nothing selected reports a negative index, which is taken as its first item.
int selection(const WizardCore::Reply& a) {
    return a.selection < 0 ? 0 : a.selection;
}

// Minutes hold the time as it is, seconds in 25 ms steps.
void switchScale(HardwareSlot& h, bool toSeconds, uint8_t minutesFlag, Le16 HardwareSlot::*time) {
    // The number stays and its unit changes, so the duration is not preserved: 2 minutes are
    // stored as 2 and become 2 seconds, stored as 80 steps of 25 ms. Going back turns the 80 steps
    // into 2 again. Flag and value must change together, since the flag tells how the value is
    // read.
    if (toSeconds) {
        h.flags &= uint8_t(~minutesFlag);
        h.*time = TimeCount::fromSeconds(h.*time);
    } else {
        h.flags |= minutesFlag;
        h.*time = uint16_t(TimeCount{h.*time}.wholeSeconds());
    }
}

}  // namespace

// Returns the functions of one state. Each row holds, in this order, the state, the function that
// fills the question, and those for Next, Yes and Back. The first two functions are set in all
// rows; a null Yes means that the question has no Yes button, and a null Back hides the Back
// button. The functions take the wizard as a parameter and capture nothing, so one constant table
// serves all wizards.
const WizardCore::Row& WizardCore::row(WizardState s) {
    using W = WizardCore;
    using Q = WizardQuestion;
    using R = const Reply&;
    using P = Prompter&;
    static constexpr std::array<Row, kWizardStates> rows{{
        {S::AskAlarmCount,
         [](const W& w, Q& q) {
             q.question = "How many Alarms would you like to have?";
             asList(q, false, {"None", "1", "2", "3", "4", "5", "6", "7", "8"}, w.alarmCount_);
         },
         [](W& w, R a, P p) {
             // "None" is item 0, so the index is the count itself. A count of 3 enables inputs 0
             // to 2 and disables the rest; all inputs are set again each time, so coming back with
             // a smaller count disables the surplus ones.
             const int count = selection(a);
             for (int i = 0; i < kInputs; ++i) w.work_.alm[i].disabled = i < count ? 0 : 1;
             w.alarmCount_ = count;
             // With no alarms, a Yes skips the alarm and input questions and goes on to the
             // outputs. Any other answer leaves the state alone, and the Moved result below makes
             // the dialog show this same question again.
             if (count > 0) {
                 w.go(S::AskAlarmDirectories);
             } else if (p.ask("Warning",
                              "No alarms have been selected.  Are you sure that you want the unit to never "
                              "call out?",
                              Buttons::YesNo, Icon::Exclamation) == Answer::Yes) {
                 w.go(S::AskOutputCount);
             }
             return Step::Moved;
         },
         nullptr, nullptr},
        {S::AskAlarmDirectories,
         [](const W& w, Q& q) {
             switch (w.mixture()) {
                 case 2:
                     q.top = "There is a mixture of Alarms using Directories A and B.";
                     q.question = "Do you want to set them all to use Directory A?";
                     break;
                 case 1:
                     q.top = "All of the Alarms are set to use Directory B.";
                     q.question = "Do you want to use Directory A as well?";
                     break;
                 default:
                     q.top = "All of the Alarms are set to use Directory A.";
                     q.question = "Do you want to use Directory B as well?";
             }
             asYes(q, true);
         },
         [](W& w, R, P) {
             // Next declines the offer. For a mixture that means the alarms are gone through one
             // by one from alarm 1; when they all use one directory, it means that they stay
             // there.
             w.go(w.mixture() == 2 ? S::AskAlarmDirectory : S::AskInputFormat, 1);
             return Step::Moved;
         },
         [](W& w) {
             // Yes has the opposite routes: a mixture is settled by putting all alarms on A, while
             // a uniform setting leads to the questions for each alarm, where single ones can be
             // moved.
             if (w.mixture() == 2) {
                 for (int i = 0; i < w.alarmCount_; ++i) w.work_.alm[i].groupMask = 1;
                 w.go(S::AskInputFormat);
             } else {
                 w.go(S::AskAlarmDirectory, 1);
             }
         },
         [](W& w) { w.go(S::AskAlarmCount); }},
        {S::AskAlarmDirectory,
         [](const W& w, Q& q) {
             // n_ counts alarms from 1 and the array from 0. Mask 1 is Directory A, and mask 2 is
             // Directory B.
             const bool a = w.work_.alm[w.n_ - 1].groupMask == 1;
             q.top = "Alarm " + std::to_string(w.n_) + " is using Directory " + (a ? "A." : "B.");
             q.question = std::string("Do you want this alarm to use ") + (a ? "B" : "A") + " instead?";
             asYes(q, true);
         },
         [](W& w, R, P) { return w.nextAlarm(); },
         [](W& w) {
             // The mask is swapped through a reference into the working copy, and the wizard moves
             // to the next alarm without showing the result.
             uint8_t& m = w.work_.alm[w.n_ - 1].groupMask;
             m = m == 1 ? 2 : 1;
             w.nextAlarm();
         },
         [](W& w) { w.go(S::AskAlarmDirectories); }},
        {S::AskInputFormat,
         [](const W& w, Q& q) {
             q.question = "Select what type of input format should be used?";
             // Input 0 stands for all of them, as the answer is written to all. The list index
             // adds 2 for latching and 1 for normally low, so a latching, normally low input
             // selects item 3.
             const bool latched = w.work_.alm[0].latched != 0;
             const bool low = (w.work_.hardware[0].kind & kInputPolarityBit) != 0;
             asList(q, true,
                    {"Normally High", "Normally Low", "Normally High, Latching", "Normally Low, Latching"},
                    (latched ? 2 : 0) + (low ? 1 : 0));
         },
         [](W& w, R a, P) {
             const int f = selection(a);
             // Takes the index apart again: 2 and 3 latch, 1 and 3 are normally low. Just the
             // polarity bit of kind is touched, so its other bits survive.
             for (int i = 0; i < kInputs; ++i) {
                 w.work_.alm[i].latched = f >= 2 ? 1 : 0;
                 if (f == 1 || f == 3)
                     w.work_.hardware[i].kind |= kInputPolarityBit;
                 else
                     w.work_.hardware[i].kind &= uint8_t(~kInputPolarityBit);
             }
             return w.moveTo(S::AskDebounceScale);
         },
         nullptr, [](W& w) { w.go(S::AskAlarmDirectories); }},
        {S::AskDebounceScale,
         [](const W& w, Q& q) {
             q.top = w.debounceMinutes() ? "The Debounce time scale is set for minutes."
                                         : "The Debounce time scale is set for seconds.";
             q.question = w.debounceMinutes() ? kScaleSeconds : kScaleMinutes;
             // Focus goes to Next, so Enter leaves the scale as it is.
             asYes(q, false);
         },
         [](W& w, R, P) { return w.moveTo(S::AskDebounceTime); },
         [](W& w) {
             // All inputs follow the first one's scale.
             const bool minutes = w.debounceMinutes();
             for (int i = 0; i < kInputs; ++i) {
                 switchScale(w.work_.hardware[i], minutes, kFlagDebounceMinutes, &HardwareSlot::debounce);
             }
             w.go(S::AskDebounceTime);
         },
         [](W& w) { w.go(S::AskInputFormat); }},
        {S::AskDebounceTime,
         [](const W& w, Q& q) {
             const uint16_t d = w.work_.hardware[0].debounce;
             q.question = w.debounceMinutes()
                              ? "Enter the number of minutes that the input will be debounced."
                              : "Enter the number of seconds that the input will be debounced.";
             asEdit(q, ShowBasicTime(d, w.debounceMinutes()), 8);
         },
         [](W& w, R a, P p) {
             // Checked into a local first, so a refused time leaves the inputs as they were.
             uint16_t v = 0;
             if (!w.saveTime(a.text, w.debounceMinutes(), true, p, v)) return Step::Refused;
             for (int i = 0; i < kInputs; ++i) w.work_.hardware[i].debounce = v;
             return w.moveTo(S::AskOutputCount);
         },
         nullptr, [](W& w) { w.go(S::AskDebounceScale); }},
        {S::AskOutputCount,
         [](const W& w, Q& q) {
             q.question = "How many Outputs will you be using?";
             asList(q, false, {"None", "1", "2", "3"}, w.outputCount_);
         },
         [](W& w, R a, P) {
             // As with the alarms, the index is the count. Zero outputs skips straight to the
             // directory questions, and Back from there relies on the count kept here.
             w.outputCount_ = selection(a);
             if (w.outputCount_ > 0)
                 w.go(S::AskOutputType, 1);
             else
                 w.startDirectories();
             return Step::Moved;
         },
         nullptr, [](W& w) { w.go(w.alarmCount_ == 0 ? S::AskAlarmCount : S::AskDebounceTime); }},
        {S::AskOutputType,
         [](const W& w, Q& q) {
             const bool timed = w.timed(w.n_);
             q.top = "Output " + std::to_string(w.n_) +
                     (timed ? " is set as a Timed type." : " is set as an ON/OFF type.");
             q.question =
                 timed ? "Do you want it to be an ON/OFF output?" : "Do you want it to be a Timed output?";
             asYes(q, false);
         },
         [](W& w, R, P) { return w.moveTo(S::AskOnCode); },
         [](W& w) {
             // A timed output becomes ON/OFF, and any other type becomes timed. The type decides
             // which questions follow the ON code, so it is set before moving on.
             uint8_t& type = w.output(w.n_).pointType;
             type = type == kPointTimerOut ? kPointOnOffOut : kPointTimerOut;
             w.go(S::AskOnCode);
         },
         [](W& w) {
             // Back from output 2 or 3 goes to the question that ended the output before it, which
             // depends on that output's type; from output 1 it returns to the count.
             if (w.n_ == 1)
                 w.go(S::AskOutputCount);
             else
                 w.lastOutputQuestion(w.n_ - 1);
         }},
        {S::AskOnCode,
         [](const W& w, Q& q) {
             asCode(q, "Enter the DTMF ON code for Output " + std::to_string(w.n_), w.output(w.n_).code);
         },
         [](W& w, R a, P p) {
             if (!w.takeCode(CodeKind::On, a.text, p, w.output(w.n_).code)) return Step::Refused;
             // A timed output switches itself off, so it is asked for a scale and a time in place
             // of an OFF code.
             return w.moveTo(w.timed(w.n_) ? S::AskOutputScale : S::AskOffCode);
         },
         nullptr, [](W& w) { w.go(S::AskOutputType); }},
        {S::AskOffCode,
         [](const W& w, Q& q) {
             asCode(q, "Enter the DTMF OFF code for Output " + std::to_string(w.n_), w.output(w.n_).offCode);
         },
         [](W& w, R a, P p) {
             if (!w.takeCode(CodeKind::Off, a.text, p, w.output(w.n_).offCode)) return Step::Refused;
             w.nextOutput();
             return Step::Moved;
         },
         nullptr, [](W& w) { w.go(S::AskOnCode); }},
        {S::AskOutputScale,
         [](const W& w, Q& q) {
             const bool minutes = w.outputMinutes(w.n_);
             q.top = "The time scale for Output " + std::to_string(w.n_) +
                     (minutes ? " is set to minutes." : " is set to seconds.");
             q.question = minutes ? kScaleSeconds : kScaleMinutes;
             asYes(q, false);
         },
         [](W& w, R, P) { return w.moveTo(S::AskOutputTime); },
         [](W& w) {
             // The current scale is passed as the wish for seconds, which turns minutes into
             // seconds and seconds into minutes.
             switchScale(w.outputSlot(w.n_), w.outputMinutes(w.n_), kFlagTimerMinutes, &HardwareSlot::timer);
             w.go(S::AskOutputTime);
         },
         [](W& w) { w.go(S::AskOnCode); }},
        {S::AskOutputTime,
         [](const W& w, Q& q) {
             const uint16_t t = w.outputSlot(w.n_).timer;
             const std::string n = std::to_string(w.n_);
             if (w.outputMinutes(w.n_)) {
                 q.question = "Enter the number of minutes that Output " + n + " will be on";
                 // An unset time in minutes is shown as an empty box rather than as 0, which
                 // saveTime() would refuse.
                 asEdit(q, t == 0 ? std::string() : std::to_string(t), 8);
             } else {
                 q.question = "Enter the number of seconds that Output " + n + " will be on";
                 asEdit(q, ShowBasicTime(t, false), 8);
             }
         },
         [](W& w, R a, P p) {
             uint16_t v = 0;
             if (!w.saveTime(a.text, w.outputMinutes(w.n_), false, p, v)) return Step::Refused;
             w.outputSlot(w.n_).timer = v;
             w.nextOutput();
             return Step::Moved;
         },
         nullptr, [](W& w) { w.go(S::AskOutputScale); }},
        {S::AskPhoneNumber,
         [](const W& w, Q& q) {
             q.question = std::string("Enter the ") + kOrdinals[w.entry_] + " phone number in Directory " +
                          letter(w.dir_);
             asEdit(q, w.phones_[std::size_t(w.dir_)][std::size_t(w.entry_)], 40);
         },
         [](W& w, R a, P p) {
             if (!w.savePhoneNumber(a.text, p)) return Step::Refused;
             // After going back, Next walks through the numbers already entered before it offers
             // another one. With three entered and the first on show, it asks for the second, then
             // the third, then whether to add more. The test of entry_ comes first, so that the
             // entry after the last is not read.
             if (w.entry_ < kBasicNumbers - 1 &&
                 !w.phones_[std::size_t(w.dir_)][std::size_t(w.entry_ + 1)].empty()) {
                 ++w.entry_;
                 w.go(S::AskPhoneNumber);
             } else {
                 w.go(S::AskAnotherNumber);
             }
             return Step::Moved;
         },
         nullptr,
         [](W& w) {
             // Inside a directory only the entry changes and the state stays the same. From the
             // first entry of A, Back leaves the directories; from the first entry of B it goes to
             // the last question about the numbers of A.
             if (w.entry_ > 0)
                 --w.entry_;
             else if (w.dir_ == 0)
                 w.beforeDirectories();
             else
                 w.anotherNumberOfA();
         }},
        {S::AskAnotherNumber,
         [](const W& w, Q& q) {
             q.question = "Do you want to add another phone number to Directory " + letter(w.dir_) + "?";
             asYes(q, true);
         },
         [](W& w, R, P) { return w.moveTo(S::AskCycleTimer); },
         [](W& w) {
             // When the directory is full, Yes changes nothing and the same question comes up
             // again.
             if (w.entry_ < kBasicNumbers - 1) {
                 ++w.entry_;
                 w.go(S::AskPhoneNumber);
             }
         },
         [](W& w) {
             // If the first number of B was left empty, Back passes over it to the numbers of A;
             // otherwise it returns to the entry last asked for.
             if (w.dir_ == 1 && w.entry_ == 0 && w.phones_[1][0].empty())
                 w.anotherNumberOfA();
             else
                 w.go(S::AskPhoneNumber);
         }},
        {S::AskCycleTimer,
         [](const W& w, Q& q) {
             q.question = "How many minutes would you like between callout cycles for Directory " +
                          letter(w.dir_) + "?";
             asEdit(q, std::to_string(w.work_.group[w.dir_].shortTimer), 8);
         },
         [](W& w, R a, P p) {
             const auto v = numberWithin(p, a.text, 1, 255, "The Cycle interval cannot be less than 1 min.",
                                         "The Cycle interval cannot be greater than 255 min.");
             if (!v) return Step::Refused;
             // The value is within 1 to 255 here, so it fits the 8-bit fields. The single answer
             // sets both the short and the long timer, so the interval stays the same after the 5
             // short cycles.
             GroupRecord& g = w.work_.group[w.dir_];
             g.shortTimer = uint8_t(*v);
             g.longTimer = uint8_t(*v);
             g.shortCycles = 5;
             return w.moveTo(S::AskAckCode);
         },
         nullptr,
         [](W& w) {
             // Back follows the order of the questions. Without phone numbers, the cycle timer is
             // the first question of a directory, so B goes back to the last question of A, its
             // Interrogate code.
             if (!w.skip_) {
                 w.go(S::AskAnotherNumber);
             } else if (w.dir_ == 0) {
                 // Without phone numbers: the question before this directory in the forward order.
                 w.beforeDirectories();
             } else {
                 w.dir_ = 0;
                 w.go(S::AskInterrogateCode);
             }
         }},
        {S::AskAckCode,
         [](const W& w, Q& q) {
             asCode(q, "What Acknowledge code would you like for Directory " + letter(w.dir_) + "?",
                    w.work_.group[w.dir_].ackCode);
         },
         [](W& w, R a, P p) {
             if (!w.takeCode(CodeKind::Ack, a.text, p, w.work_.group[w.dir_].ackCode)) return Step::Refused;
             return w.moveTo(S::AskInterrogateCode);
         },
         nullptr, [](W& w) { w.go(S::AskCycleTimer); }},
        {S::AskInterrogateCode,
         [](const W& w, Q& q) {
             asCode(q,
                    w.alarmCount_ == 0
                        ? "What Interrogate code would you like for the output controls in Directory A"
                        : "What Interrogate code would you like for Directory " + letter(w.dir_) + "?",
                    w.work_.group[w.dir_].interrogateCode);
         },
         [](W& w, R a, P p) {
             if (!w.takeCode(CodeKind::Interrogate, a.text, p, w.work_.group[w.dir_].interrogateCode))
                 return Step::Refused;
             // Directory B gets its own questions if at least one alarm in use is on it, and after
             // B the wizard goes on to the rings. With alarms on masks 1 and 2, the order is A, B,
             // rings. With no alarms the loop does not run, and B is passed over.
             bool usesB = false;
             for (int i = 0; i < w.alarmCount_; ++i) usesB = usesB || w.work_.alm[i].groupMask == 2;
             if (w.dir_ == 0 && usesB)
                 w.startDirectory(1);
             else
                 w.go(S::AskRings);
             return Step::Moved;
         },
         nullptr, [](W& w) { w.go(w.alarmCount_ == 0 ? S::AskOutputCount : S::AskAckCode); }},
        {S::AskRings,
         [](const W& w, Q& q) {
             q.question = "How many rings before an incoming call is answered?";
             // The list starts at 1, so 4 rings select index 3, and the answer adds the 1 again. A
             // stored count outside 1 to 9 selects nothing; Next without a choice then stores 1.
             const int r = w.work_.gen.ringsBeforeAnswer;
             asList(q, false, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, r >= 1 && r <= 9 ? r - 1 : -1);
         },
         [](W& w, R a, P) {
             w.work_.gen.ringsBeforeAnswer = uint8_t(selection(a) + 1);
             return w.moveTo(S::AskCallProgress);
         },
         nullptr,
         [](W& w) {
             if (!w.skip_)
                 w.go(S::AskInterrogateCode);  // of the last directory asked: dir_ is kept
             else
                 w.beforeDirectories();
         }},
        {S::AskCallProgress,
         [](const W& w, Q& q) {
             q.question = w.work_.gen.callProgress ? "Call Progress is enabled, do you want to disable it?"
                                                   : "Call Progress is disabled, do you want to enable it?";
             asYes(q, true);
         },
         [](W& w, R, P) { return w.moveTo(S::AskAccessCode); },
         [](W& w) {
             // A zero becomes 1 and any other value becomes 0, so the result is a plain flag.
             w.work_.gen.callProgress = w.work_.gen.callProgress == 0 ? 1 : 0;
             w.go(S::AskAccessCode);
         },
         [](W& w) { w.go(S::AskRings); }},
        {S::AskAccessCode,
         [](const W& w, Q& q) {
             asCode(q, "What Access code would you like for the unit?", w.work_.gen.accessCode);
         },
         [](W& w, R a, P p) {
             if (!w.takeCode(CodeKind::Access, a.text, p, w.work_.gen.accessCode)) return Step::Refused;
             return w.moveTo(S::AskModemEnableCode);
         },
         nullptr, [](W& w) { w.go(S::AskCallProgress); }},
        {S::AskModemEnableCode,
         [](const W& w, Q& q) {
             asCode(q, "What Modem Enable code would you like for the unit?", w.work_.gen.modemEnableCode);
         },
         [](W& w, R a, P p) {
             // One checked text goes to two places, the general settings and the ON code of output
             // 4. They must stay equal, so change both together.
             std::string code;
             if (!w.saveCode(CodeKind::ModemEnable, a.text, p, code)) return Step::Refused;
             setTyped(w.work_.gen.modemEnableCode, code);
             setTyped(w.output(4).code, code);
             return w.moveTo(S::AskModemTimer);
         },
         nullptr, [](W& w) { w.go(S::AskAccessCode); }},
        {S::AskModemTimer,
         [](const W& w, Q& q) {
             q.question = "What Modem Timer value (seconds) would you like for the unit?";
             asEdit(q, ShowBasicTime(w.outputSlot(4).timer, false), 8);
         },
         [](W& w, R a, P p) {
             // The modem timer has no minutes scale. Its upper limit is the one for seconds in
             // saveTime(), and 60 seconds are stored as 2400 steps of 25 ms.
             const auto v =
                 numberWithin(p, a.text, 60, 1638, "The Modem Timer cannot be less than 60 seconds.",
                              "The Modem Timer cannot be greater than 1638 seconds.");
             if (!v) return Step::Refused;
             w.outputSlot(4).timer = TimeCount::fromSeconds(*v);
             // Lets canClose() write without asking. Nothing reaches the session here: whoever
             // gets Finished has to call canClose() for that.
             w.finished_ = true;
             p.ask("COMPLETE",
                   "The Basic Wizard is finished.\nYou will be returned to the main screen where all of the "
                   "settings can "
                   "be viewed and changed.",
                   Buttons::Ok, Icon::Information);
             return Step::Finished;
         },
         nullptr, [](W& w) { w.go(S::AskModemEnableCode); }},
    }};
    // The table is indexed by the numeric value of the state, so a swapped or missing row would
    // run the wrong question. A new state needs its row at the same position, and a mistake stops
    // the build.
    static_assert(
        [] {
            for (int i = 0; i < kWizardStates; ++i)
                if (rows[std::size_t(i)].state != WizardState(i)) return false;
            return true;
        }(),
        "one row per state, in the order of WizardState");
    return rows[std::size_t(s)];
}

// Builds the question anew from the working copy and changes nothing, so it can be called at any
// time. Texts shown after Back therefore hold the accepted answers, and a refused one is not among
// them.
WizardQuestion WizardCore::question() const {
    const Row& r = row(state_);
    WizardQuestion q;
    q.backShown = r.back != nullptr;
    r.ask(*this, q);
    return q;
}

WizardCore::Step WizardCore::next(const Reply& a, Prompter& p) {
    return row(state_).next(*this, a, p);
}

void WizardCore::yes() {
    // Questions without a Yes have a null function here, and the call then does nothing.
    if (auto yes = row(state_).yes) yes(*this);
}

void WizardCore::back() {
    if (auto back = row(state_).back) back(*this);
}

// n_ counts from 1, which leaves 0 free to mean that the current alarm or output is kept. The
// questions about one output depend on this as they follow each other.
void WizardCore::go(WizardState s, int n) {
    state_ = s;
    if (n) n_ = n;
}

WizardCore::Step WizardCore::moveTo(WizardState s) {
    go(s);
    return Step::Moved;
}

// Used by both Next and Yes: it moves on to the alarm after the current one, or to the input
// format after the last alarm in use.
WizardCore::Step WizardCore::nextAlarm() {
    if (n_ < alarmCount_)
        go(WizardState::AskAlarmDirectory, n_ + 1);
    else
        go(WizardState::AskInputFormat);
    return Step::Moved;
}

// An output ends with its time when timed and with its OFF code when ON/OFF, so Back must look at
// the type of output n, which also becomes the current one.
void WizardCore::lastOutputQuestion(int n) {
    go(timed(n) ? WizardState::AskOutputTime : WizardState::AskOffCode, n);
}

// The way back out of the directory questions, and the counterpart of nextOutput() and
// startDirectories(): the last question of the last output, or the output count if there are none.
void WizardCore::beforeDirectories() {
    if (outputCount_ > 0)
        lastOutputQuestion(outputCount_);
    else
        go(WizardState::AskOutputCount);
}

// Without alarms nothing calls out, so phone numbers, cycle timer and Acknowledge code are left
// out. The Interrogate code of Directory A is still asked for, because it serves the output
// controls.
void WizardCore::startDirectories() {
    if (alarmCount_ == 0) {
        dir_ = 0;
        go(WizardState::AskInterrogateCode);
    } else {
        startDirectory(0);
    }
}

// Starts a directory at its first entry. Without phone numbers the two number questions are passed
// over, which keeps phones_ unused for the whole run.
void WizardCore::startDirectory(int d) {
    dir_ = d;
    entry_ = 0;
    go(skip_ ? WizardState::AskCycleTimer : WizardState::AskPhoneNumber);
}

// Places the wizard on the last filled entry of A, as if its numbers had just been typed. With
// entries 0 to 2 filled, entry_ becomes 2, and a Yes then asks for entry 3. If all are empty it is
// 0.
void WizardCore::anotherNumberOfA() {
    dir_ = 0;
    entry_ = 0;
    for (int i = 0; i < kBasicNumbers; ++i)
        if (!phones_[0][std::size_t(i)].empty()) entry_ = i;
    go(WizardState::AskAnotherNumber);
}

void WizardCore::nextOutput() {
    if (n_ < outputCount_)
        go(WizardState::AskOutputType, n_ + 1);
    else
        startDirectories();
}

// The text is checked in a local string and copied to the field once accepted, so a refused code
// leaves the earlier answer in place.
bool WizardCore::takeCode(CodeKind kind, const std::string& text, Prompter& p, char (&field)[8]) {
    std::string code;
    if (!saveCode(kind, text, p, code)) return false;
    setTyped(field, code);
    return true;
}

// Writes stored only when it returns true. Minutes may use the whole 16-bit range. Seconds are
// kept in steps of 25 ms, 40 to a second, so 1638 seconds make 65520 steps and still fit, while
// 1639 would make 65560 and pass 65535.
bool WizardCore::saveTime(const std::string& text, bool minutes, bool debounce, Prompter& p,
                          uint16_t& stored) {
    const long long v = numberOf(text);
    const std::string what = debounce ? "The debounce interval" : "The timer interval";
    const std::string unit = minutes ? " min." : " sec.";
    const long long most = minutes ? 65535 : 1638;
    if (v < 1) {
        error(p, what + " cannot be less than 1" + unit);
        return false;
    }
    if (v > most) {
        error(p, what + (minutes ? " cannot be greater than " : " cannot be more than ") +
                     std::to_string(most) + unit);
        return false;
    }
    // Just a notice: the one-minute value is stored all the same.
    if (minutes && v == 1)
        p.ask("Warning",
              std::string("Setting the ") + (debounce ? "debounce" : "timer") +
                  " interval to 1 minute with 1 minute resolution will result in a time between zero and 1 "
                  "minute.  Use the Seconds setting for short times.",
              Buttons::Ok, Icon::Exclamation);
    stored = minutes ? uint16_t(v) : TimeCount::fromSeconds(v);
    return true;
}

// Checks the number in stages, and the entry is changed only after all have passed. The service
// code and three-character tests see the text as typed; the later ones see what CheckPhone()
// leaves of it, so the order matters for the lengths that are compared.
bool WizardCore::savePhoneNumber(const std::string& text, Prompter& p) {
    std::string v = text.substr(0, 40);
    if (RefuseServiceCode(v, p)) return false;
    if (v.size() == 3) {
        error(p, "The phone number is only 3 digits.  This is not a valid number.");
        return false;
    }
    CheckPhone(v);  // only cleans: A-D are digits here
    // A true result means that an invalid digit was found.
    if (CheckDTMF(v)) {
        error(p, "Invalid digit found in the Phone Number, use 0-9, *, #, !, A, B, C and D only.");
        return false;
    }
    // An empty number is also shorter than 7 and gets this question. Only a No keeps the number;
    // Yes and closing the box both return to the question.
    if (v.size() < 7 &&
        p.ask("Warning", "The phone number has less than 7 digits.  Do you want to change it?",
              Buttons::YesNo, Icon::Exclamation) != Answer::No)
        return false;
    // The numbers that will be written with this one: up to the first empty entry.
    auto& table = phones_[std::size_t(dir_)];
    // The entry being replaced is left out, so its old length does not count against the new one:
    // with three numbers filled and the second on show, others holds the first and the third. An
    // empty number takes up no room and skips the test.
    std::vector<std::string> others;
    for (int i = 0; i < kBasicNumbers && !table[std::size_t(i)].empty(); ++i)
        if (i != entry_) others.push_back(table[std::size_t(i)]);
    if (!v.empty() && !BasicNumberFits(others, v.size())) {
        error(p, kTooManyEntries);
        return false;
    }
    table[std::size_t(entry_)] = v;
    return true;
}

// Both message tables here are indexed by the numeric value of CodeKind, so their order must match
// that enum. The code parameter is filled before the checks and also holds a refused text, so
// callers may use it only after a true result.
bool WizardCore::saveCode(CodeKind kind, const std::string& text, Prompter& p, std::string& code) {
    code = text.substr(0, 7);
    static const char* const names[] = {"Acknowledge",  "Interrogate", "Access",
                                        "Modem Enable", "DTMF ON",     "DTMF OFF"};
    const int k = int(kind);
    if (CheckDTMF(code, true)) {
        error(p, std::string("Invalid digit found in the ") + names[k] +
                     " code, use 0-9, *, #, A, B, C and D only.");
        return false;
    }
    if (code.empty()) {
        static const char* const empty[] = {
            "The Acknowledge code is empty.  You will not be able to stop the alarm sequence.  Do you want "
            "to change "
            "it?",
            "The Interrogate code is empty.  You won't be able to query the unit for its status.  Do you "
            "want to "
            "change it?",
            "The Access code is empty.  Remote programming will be possible by ANYONE.  Do you want to "
            "change it?",
            "The Modem Enable code is empty.  Remote data transfer will not be possible.  Do you want to "
            "change it?",
            "The ON code is empty.  You will not be able to activate this output.  Do you want to change it?",
            "The OFF code is empty.  You will not be able to de-activate this output.  Do you want to change "
            "it?",
        };
        // Only No takes the empty code; Escape backs out to the question.
        return p.ask("Warning", empty[k], Buttons::YesNo, Icon::Exclamation) == Answer::No;
    }
    // Output codes are checked for valid digits and emptiness but not compared with other codes,
    // so two outputs may share one.
    if (kind == CodeKind::On || kind == CodeKind::Off) return true;
    return compareCodes(kind, code, p);
}

// Looks for another code equal to the new one and either asks or refuses. An empty code is
// accepted at once, since it would otherwise match any other code left empty.
bool WizardCore::compareCodes(CodeKind kind, const std::string& code, Prompter& p) const {
    if (code.empty()) return true;
    // Taken from the working copy, so codes answered earlier in this run count as well as those it
    // started with.
    const std::string ackA = typed(work_.group[0].ackCode), ackB = typed(work_.group[1].ackCode);
    const std::string intA = typed(work_.group[0].interrogateCode),
                      intB = typed(work_.group[1].interrogateCode);
    const std::string access = typed(work_.gen.accessCode), modem = typed(work_.gen.modemEnableCode);
    // x names the directory being asked about and o the other one: with dir_ at 0 they are A and
    // B.
    const std::string x = letter(dir_), o = letter(1 - dir_);
    struct Row {
        std::string other;
        std::string ending;
        bool ask;
    };
    std::string begin;
    std::vector<Row> rows;
    const std::string cannot = "  These codes cannot be the same.";
    switch (kind) {
        case CodeKind::Ack:
        case CodeKind::Interrogate: {
            // Each is compared with the same codes as the other, the other way round.
            const bool isAck = kind == CodeKind::Ack;
            const std::string self = isAck ? "Acknowledge" : "Interrogate";
            const std::string other = isAck ? "Interrogate" : "Acknowledge";
            const GroupRecord& g = work_.group[1 - dir_];
            const std::string both = ".  Both actions will occur with this code. Is this what you want?";
            // The rows stand in order of precedence, because the first match decides. The same
            // code in the other directory, or for the other action, is allowed after a question; a
            // match with the modem or Access code is refused.
            begin = "The " + self + " Code [" + code + "] for Directory " + x + " is the same as the ";
            rows = {{typed(isAck ? g.ackCode : g.interrogateCode),
                     self + " Code for Directory " + o + ".  Both Directories will be " +
                         (isAck ? "acknowledged" : "interrogated") +
                         " with the same code.  Is this what you want?",
                     true},
                    {isAck ? intA : ackA, other + " Code for Directory A" + both, true},
                    {isAck ? intB : ackB, other + " Code for Directory B" + both, true},
                    {modem, "Modem Enable Code for remote data access." + cannot, false},
                    {access, "Access Code." + cannot, false}};
            break;
        }
        case CodeKind::Access:
        case CodeKind::ModemEnable:
            // These two codes open the unit as a whole, so a clash with any code of either
            // directory is an error and not a question. The last row compares them with each
            // other.
            begin = (kind == CodeKind::Access ? "The Access Code [" : "The Modem Enable Code [") + code +
                    "] is the same as the ";
            rows = {{intA, "Interrogate Code for Directory A." + cannot, false},
                    {intB, "Interrogate Code for Directory B." + cannot, false},
                    {ackA, "Acknowledge Code for Directory A." + cannot, false},
                    {ackB, "Acknowledge Code for Directory B." + cannot, false}};
            if (kind == CodeKind::Access)
                rows.push_back({modem, "Modem Enable Code." + cannot, false});
            else
                rows.push_back({access, "Access Code." + cannot, false});
            break;
        default:
            return true;
    }
    // The first equal row ends the search. If 12 is typed as the Acknowledge code of Directory A
    // and is already the Interrogate code of B, the first two rows differ, the third asks, and a
    // Yes accepts the code.
    for (const Row& r : rows) {
        if (r.other != code) continue;
        if (r.ask) return askWarning(p, begin + r.ending);
        error(p, begin + r.ending);
        return false;
    }
    return true;
}

bool WizardCore::canClose(Prompter& p) {
    // Before the last question, leaving needs a Yes and writes nothing. On the modem timer
    // question the answers are written even if that one was not given, and the timer then keeps
    // its earlier value.
    if (!finished_ && state_ != WizardState::AskModemTimer) {
        return p.ask("Exit the Basic Wizard",
                     "Exiting the Basic Wizard will result in the default Basic configuration.  Do you still "
                     "want to "
                     "exit?",
                     Buttons::YesNoDefaultNo, Icon::Question) == Answer::Yes;
    }
    // Runs at each call that gets this far, so the caller must not ask again once it has been told
    // that it may close.
    writeBack();
    return true;
}

void WizardCore::writeBack() {
    Database& db = s_.db;
    // When the directories are to be left unchanged, no numbers were asked for and phones_ is
    // empty; writing it would wipe them.
    if (!skip_) {
        for (int d = 0; d < 2; ++d) {
            std::vector<std::string> list;
            for (const auto& e : phones_[std::size_t(d)]) {
                // The first empty entry ends the list, so numbers entered after it are not
                // written.
                if (e.empty()) break;
                list.push_back(e);
            }
            WriteBasicNumbers(db.dir[d], list, true);
        }
    }
    // The codes are encoded in a second copy, so work_ keeps its typed form and would still be
    // right if this ran again.
    Database w = work_;
    for (int n = 1; n <= 4; ++n) {
        PointRecord& pt = w.alm[7 + n];
        // typed() returns a string of its own, so the field can be overwritten while its old text
        // is being encoded. All four outputs are converted, asked about or not, because the
        // constructor turned all four into text.
        SetCode(pt.code, typed(pt.code));
        SetCode(pt.offCode, typed(pt.offCode));
    }
    // The outputs asked for follow the Controls editor's rule: off exactly without an ON code.
    for (int n = 1; n <= outputCount_; ++n) w.alm[7 + n].disabled = w.alm[7 + n].code[0] == 0 ? 1 : 0;
    for (int g = 0; g < 2; ++g) {
        SetCode(w.group[g].ackCode, typed(w.group[g].ackCode));
        SetCode(w.group[g].interrogateCode, typed(w.group[g].interrogateCode));
    }
    SetCode(w.gen.accessCode, typed(w.gen.accessCode));
    SetCode(w.gen.modemEnableCode, typed(w.gen.modemEnableCode));
    // The parts are copied one by one on purpose: assigning the whole of w would put back the
    // directories from the start of the wizard and undo the numbers written above.
    std::memcpy(db.group, w.group, sizeof db.group);
    std::memcpy(db.alm, w.alm, sizeof db.alm);
    db.gen = w.gen;
    // The hardware slots of the outputs come right after those of the inputs. Their kind follows
    // from the point type, 0 for ON/OFF and 1 for any other, and has to be set before the slots
    // are copied below.
    for (int n = 1; n <= 4; ++n)
        w.hardware[kInputs + n - 1].kind = w.alm[7 + n].pointType == kPointOnOffOut ? 0 : 1;
    std::memcpy(db.hardware, w.hardware, sizeof db.hardware);
    // The answers must not be lost by closing the program unasked.
    s_.markChanged();
}

// Asks first, then clears the database, then runs the wizard on what is left. Up to the clearing,
// a refusal returns with nothing changed; after it, the old entries are gone however the wizard
// ends.
void CmRunWizard(Session& s, Prompter& p, const WizardHook& wizard) {
    const uint32_t mask = CheckForSimpleDir(s.db);
    const bool advA = (mask & kDirACommands) != 0, advB = (mask & kDirBFCommands) != 0;
    const bool usedA = IsDirectoryUsed(s.db, 0), usedB = IsDirectoryUsed(s.db, 1);
    // Names Directory B when both arguments are false, so it is called only when at least one is
    // true.
    auto which = [](bool a, bool b) {
        return std::string(a && b ? "Directories A and B." : a ? "Directory A." : "Directory B.");
    };
    std::string line;
    // Advanced commands take precedence in the message: if A has them and B has Basic ones, the
    // line names only A.
    if (advA || advB)
        line = "\nThere are Advanced commands in " + which(advA, advB);
    else if (usedA || usedB)
        line = "\nThere are Basic commands in " + which(usedA, usedB);
    bool skip = false;
    // A directory in use brings a three-way question: Yes keeps the directories and sets skip, No
    // erases them too, and anything else cancels. With nothing in use there is nothing to keep, so
    // a plain question with No as its default is enough.
    if (!line.empty()) {
        const Answer a = p.ask("Warning",
                               "Running the Basic Wizard will erase all current entries" + line +
                                   "\nDo you want the wizard to leave the Directories unchanged?",
                               Buttons::YesNoCancel, Icon::Exclamation);
        if (a != Answer::Yes && a != Answer::No) return;
        skip = a == Answer::Yes;
    } else if (p.ask("Warning", "Running the Basic Wizard will erase all current entries.  Proceed?",
                     Buttons::YesNoDefaultNo, Icon::Exclamation) != Answer::Yes) {
        return;
    }
    // Must come before the wizard is started, because its core copies the session's database on
    // construction and shows those values as the first answers.
    ClearDatabase(s, skip);
    if (skip)
        p.ask("Information",
              "The wizard will not ask you to enter any telephone numbers.\nUse the Directory editor to "
              "change the "
              "numbers.",
              Buttons::Ok, Icon::Information);
    // Sent before the wizard runs, since the data has already changed and the wizard may be left
    // without writing anything.
    s.notify(SessionEvent::DataChanged);
    // Without a hook the command ends with the cleared database.
    if (wizard) wizard(s, skip);
}

}  // namespace mt6
