#include "basic/wizard_core.h"

#include <cstring>

#include "basic/basic_check.h"
#include "basic/basic_time.h"
#include "basic/phone_numbers.h"
#include "database/defaults.h"
#include "database/encodings.h"
#include "database/time_count.h"
#include "editors/directories/dir_dialog_core.h"

namespace mt6 {

namespace {

const char* const kOrdinals[20] = {"first",     "second",      "third",      "fourth",     "fifth",
                                   "sixth",     "seventh",     "eighth",     "ninth",      "tenth",
                                   "eleventh",  "twelfth",     "thirteenth", "fourteenth", "fifteenth",
                                   "sixteenth", "seventeenth", "eighteenth", "nineteenth", "twentyth"};

void error(Prompter& p, const std::string& text) {
    p.error("Error", text, Icon::Stop);
}

bool askWarning(Prompter& p, const std::string& text) {
    return p.ask("Warning", text, Buttons::YesNo, Icon::Exclamation) == Answer::Yes;
}

std::string typed(const char (&field)[8]) {
    return std::string(field, strnlen(field, 8));
}

void setTyped(char (&field)[8], const std::string& code) {
    std::memset(field, 0, 8);
    std::memcpy(field, code.data(), std::min<std::size_t>(code.size(), 7));
}

long long numberOf(const std::string& text) {
    return LeadingNumber(std::string_view(text).substr(0, 8));
}

std::string letter(int d) {
    return std::string(1, char('A' + d));
}

}  // namespace

WizardCore::WizardCore(Session& s, bool skipPhoneNumbers) : s_(s), skip_(skipPhoneNumbers), work_(s.db) {
    // Codes are typed while the wizard runs.
    for (int g = 0; g < 2; ++g) {
        setTyped(work_.group[g].ackCode, CodeText(s.db.group[g].ackCode));
        setTyped(work_.group[g].interrogateCode, CodeText(s.db.group[g].interrogateCode));
    }
    for (int n = 1; n <= 4; ++n) {
        setTyped(output(n).code, CodeText(s.db.alm[7 + n].code));
        setTyped(output(n).offCode, CodeText(s.db.alm[7 + n].offCode));
    }
    setTyped(work_.gen.accessCode, CodeText(s.db.gen.accessCode));
    setTyped(work_.gen.modemEnableCode, CodeText(s.db.gen.modemEnableCode));
}

int WizardCore::mixture() const {
    bool a = false, b = false;
    for (int i = 0; i < alarmCount_; ++i) (work_.alm[i].groupMask == 2 ? b : a) = true;
    if (a && b) return 2;
    return b ? 1 : 0;
}

WizardQuestion WizardCore::question() const {
    WizardQuestion q;
    q.backShown = state_ != WizardState::AskAlarmCount;
    const std::string n = std::to_string(n_);
    const std::string x = letter(dir_);
    auto edit = [&q](std::string text, int maxLength) {
        q.control = WizardControl::Edit;
        q.text = std::move(text);
        q.maxLength = maxLength;
        q.focus = "501";
    };
    auto list = [&q](bool wide, std::vector<std::string> items, int selected) {
        q.control = wide ? WizardControl::WideList : WizardControl::NarrowList;
        q.items = std::move(items);
        q.selected = selected;
        q.focus = wide ? "401" : "402";
    };
    auto yes = [&q](bool focusYes) {
        q.control = WizardControl::Yes;
        q.focus = focusYes ? "703" : "701";
    };
    const std::string scaleMinutes = "Do you want the time scale to be minutes instead?";
    const std::string scaleSeconds = "Do you want the time scale to be seconds instead?";
    switch (state_) {
        case WizardState::AskAlarmCount:
            q.question = "How many Alarms would you like to have?";
            list(false, {"None", "1", "2", "3", "4", "5", "6", "7", "8"}, alarmCount_);
            break;
        case WizardState::AskAlarmDirectories:
            switch (mixture()) {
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
            yes(true);
            break;
        case WizardState::AskAlarmDirectory: {
            const bool a = work_.alm[n_ - 1].groupMask == 1;
            q.top = "Alarm " + n + " is using Directory " + (a ? "A." : "B.");
            q.question = std::string("Do you want this alarm to use ") + (a ? "B" : "A") + " instead?";
            yes(true);
            break;
        }
        case WizardState::AskInputFormat: {
            q.question = "Select what type of input format should be used?";
            const bool latched = work_.alm[0].latched != 0;
            const bool low = (work_.hardware[0].kind & kInputPolarityBit) != 0;
            list(true, {"Normally High", "Normally Low", "Normally High, Latching", "Normally Low, Latching"},
                 (latched ? 2 : 0) + (low ? 1 : 0));
            break;
        }
        case WizardState::AskDebounceScale:
            q.top = debounceMinutes() ? "The Debounce time scale is set for minutes."
                                      : "The Debounce time scale is set for seconds.";
            q.question = debounceMinutes() ? scaleSeconds : scaleMinutes;
            yes(false);
            break;
        case WizardState::AskDebounceTime: {
            const uint16_t d = work_.hardware[0].debounce;
            q.question = debounceMinutes() ? "Enter the number of minutes that the input will be debounced."
                                           : "Enter the number of seconds that the input will be debounced.";
            edit(ShowBasicTime(d, debounceMinutes()), 8);
            break;
        }
        case WizardState::AskOutputCount:
            q.question = "How many Outputs will you be using?";
            list(false, {"None", "1", "2", "3"}, outputCount_);
            break;
        case WizardState::AskOutputType:
            q.top = "Output " + n + (timed(n_) ? " is set as a Timed type." : " is set as an ON/OFF type.");
            q.question =
                timed(n_) ? "Do you want it to be an ON/OFF output?" : "Do you want it to be a Timed output?";
            yes(false);
            break;
        case WizardState::AskOnCode:
            q.question = "Enter the DTMF ON code for Output " + n;
            edit(typed(output(n_).code), 7);
            break;
        case WizardState::AskOffCode:
            q.question = "Enter the DTMF OFF code for Output " + n;
            edit(typed(output(n_).offCode), 7);
            break;
        case WizardState::AskOutputScale:
            q.top = "The time scale for Output " + n +
                    (outputMinutes(n_) ? " is set to minutes." : " is set to seconds.");
            q.question = outputMinutes(n_) ? scaleSeconds : scaleMinutes;
            yes(false);
            break;
        case WizardState::AskOutputTime: {
            const uint16_t t = outputSlot(n_).timer;
            if (outputMinutes(n_)) {
                q.question = "Enter the number of minutes that Output " + n + " will be on";
                edit(t == 0 ? std::string() : std::to_string(t), 8);
            } else {
                q.question = "Enter the number of seconds that Output " + n + " will be on";
                edit(ShowBasicTime(t, false), 8);
            }
            break;
        }
        case WizardState::AskPhoneNumber:
            q.question = std::string("Enter the ") + kOrdinals[entry_] + " phone number in Directory " + x;
            edit(phones_[std::size_t(dir_)][std::size_t(entry_)], 40);
            break;
        case WizardState::AskAnotherNumber:
            q.question = "Do you want to add another phone number to Directory " + x + "?";
            yes(true);
            q.focus = "703";
            break;
        case WizardState::AskCycleTimer:
            q.question = "How many minutes would you like between callout cycles for Directory " + x + "?";
            edit(std::to_string(work_.group[dir_].shortTimer), 8);
            break;
        case WizardState::AskAckCode:
            q.question = "What Acknowledge code would you like for Directory " + x + "?";
            edit(typed(work_.group[dir_].ackCode), 7);
            break;
        case WizardState::AskInterrogateCode:
            q.question = alarmCount_ == 0
                             ? "What Interrogate code would you like for the output controls in Directory A"
                             : "What Interrogate code would you like for Directory " + x + "?";
            edit(typed(work_.group[dir_].interrogateCode), 7);
            break;
        case WizardState::AskRings: {
            q.question = "How many rings before an incoming call is answered?";
            const int r = work_.gen.ringsBeforeAnswer;
            list(false, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, r >= 1 && r <= 9 ? r - 1 : -1);
            break;
        }
        case WizardState::AskCallProgress:
            q.question = work_.gen.callProgress ? "Call Progress is enabled, do you want to disable it?"
                                                : "Call Progress is disabled, do you want to enable it?";
            yes(true);
            break;
        case WizardState::AskAccessCode:
            q.question = "What Access code would you like for the unit?";
            edit(typed(work_.gen.accessCode), 7);
            break;
        case WizardState::AskModemEnableCode:
            q.question = "What Modem Enable code would you like for the unit?";
            edit(typed(work_.gen.modemEnableCode), 7);
            break;
        case WizardState::AskModemTimer:
            q.question = "What Modem Timer value (seconds) would you like for the unit?";
            edit(ShowBasicTime(outputSlot(4).timer, false), 8);
            break;
    }
    return q;
}

void WizardCore::go(WizardState s, int n) {
    state_ = s;
    if (n) n_ = n;
}

void WizardCore::lastOutputQuestion(int n) {
    go(timed(n) ? WizardState::AskOutputTime : WizardState::AskOffCode, n);
}

void WizardCore::beforeDirectories() {
    if (outputCount_ > 0)
        lastOutputQuestion(outputCount_);
    else
        go(WizardState::AskOutputCount);
}

void WizardCore::startDirectories() {
    if (alarmCount_ == 0) {
        dir_ = 0;
        go(WizardState::AskInterrogateCode);
    } else {
        startDirectory(0);
    }
}

void WizardCore::startDirectory(int d) {
    dir_ = d;
    entry_ = 0;
    go(skip_ ? WizardState::AskCycleTimer : WizardState::AskPhoneNumber);
}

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

WizardCore::Step WizardCore::next(const Reply& a, Prompter& p) {
    const std::string& t = a.text;
    switch (state_) {
        case WizardState::AskAlarmCount: {
            const int count = a.selection < 0 ? 0 : a.selection;
            for (int i = 0; i < kInputs; ++i) work_.alm[i].disabled = i < count ? 0 : 1;
            alarmCount_ = count;
            if (count > 0) {
                go(WizardState::AskAlarmDirectories);
            } else if (p.ask("Warning",
                             "No alarms have been selected.  Are you sure that you want the unit to never "
                             "call out?",
                             Buttons::YesNo, Icon::Exclamation) == Answer::Yes) {
                go(WizardState::AskOutputCount);
            }
            return Step::Moved;
        }
        case WizardState::AskAlarmDirectories:
            go(mixture() == 2 ? WizardState::AskAlarmDirectory : WizardState::AskInputFormat, 1);
            return Step::Moved;
        case WizardState::AskAlarmDirectory:
            if (n_ < alarmCount_)
                go(WizardState::AskAlarmDirectory, n_ + 1);
            else
                go(WizardState::AskInputFormat);
            return Step::Moved;
        case WizardState::AskInputFormat: {
            const int f = a.selection < 0 ? 0 : a.selection;
            for (int i = 0; i < kInputs; ++i) {
                work_.alm[i].latched = f >= 2 ? 1 : 0;
                if (f == 1 || f == 3)
                    work_.hardware[i].kind |= kInputPolarityBit;
                else
                    work_.hardware[i].kind &= uint8_t(~kInputPolarityBit);
            }
            go(WizardState::AskDebounceScale);
            return Step::Moved;
        }
        case WizardState::AskDebounceScale:
            go(WizardState::AskDebounceTime);
            return Step::Moved;
        case WizardState::AskDebounceTime: {
            uint16_t v = 0;
            if (!saveTime(t, debounceMinutes(), true, p, v)) return Step::Refused;
            for (int i = 0; i < kInputs; ++i) work_.hardware[i].debounce = v;
            go(WizardState::AskOutputCount);
            return Step::Moved;
        }
        case WizardState::AskOutputCount:
            outputCount_ = a.selection < 0 ? 0 : a.selection;
            if (outputCount_ > 0)
                go(WizardState::AskOutputType, 1);
            else
                startDirectories();
            return Step::Moved;
        case WizardState::AskOutputType:
            go(WizardState::AskOnCode);
            return Step::Moved;
        case WizardState::AskOnCode: {
            std::string code;
            if (!saveCode(CodeKind::On, t, p, code)) return Step::Refused;
            setTyped(output(n_).code, code);
            go(timed(n_) ? WizardState::AskOutputScale : WizardState::AskOffCode);
            return Step::Moved;
        }
        case WizardState::AskOffCode: {
            std::string code;
            if (!saveCode(CodeKind::Off, t, p, code)) return Step::Refused;
            setTyped(output(n_).offCode, code);
            nextOutput();
            return Step::Moved;
        }
        case WizardState::AskOutputScale:
            go(WizardState::AskOutputTime);
            return Step::Moved;
        case WizardState::AskOutputTime: {
            uint16_t v = 0;
            if (!saveTime(t, outputMinutes(n_), false, p, v)) return Step::Refused;
            outputSlot(n_).timer = v;
            nextOutput();
            return Step::Moved;
        }
        case WizardState::AskPhoneNumber:
            if (!savePhoneNumber(t, p)) return Step::Refused;
            if (entry_ < kBasicNumbers - 1 && !phones_[std::size_t(dir_)][std::size_t(entry_ + 1)].empty()) {
                ++entry_;
                go(WizardState::AskPhoneNumber);
            } else {
                go(WizardState::AskAnotherNumber);
            }
            return Step::Moved;
        case WizardState::AskAnotherNumber:
            go(WizardState::AskCycleTimer);
            return Step::Moved;
        case WizardState::AskCycleTimer: {
            const long long v = numberOf(t);
            if (v < 1 || v > 255) {
                error(p, v < 1 ? "The Cycle interval cannot be less than 1 min."
                               : "The Cycle interval cannot be greater than 255 min.");
                return Step::Refused;
            }
            GroupRecord& g = work_.group[dir_];
            g.shortTimer = uint8_t(v);
            g.longTimer = uint8_t(v);
            g.shortCycles = 5;
            go(WizardState::AskAckCode);
            return Step::Moved;
        }
        case WizardState::AskAckCode: {
            std::string code;
            if (!saveCode(CodeKind::Ack, t, p, code)) return Step::Refused;
            setTyped(work_.group[dir_].ackCode, code);
            go(WizardState::AskInterrogateCode);
            return Step::Moved;
        }
        case WizardState::AskInterrogateCode: {
            std::string code;
            if (!saveCode(CodeKind::Interrogate, t, p, code)) return Step::Refused;
            setTyped(work_.group[dir_].interrogateCode, code);
            bool usesB = false;
            for (int i = 0; i < alarmCount_; ++i) usesB = usesB || work_.alm[i].groupMask == 2;
            if (dir_ == 0 && usesB)
                startDirectory(1);
            else
                go(WizardState::AskRings);
            return Step::Moved;
        }
        case WizardState::AskRings:
            work_.gen.ringsBeforeAnswer = uint8_t((a.selection < 0 ? 0 : a.selection) + 1);
            go(WizardState::AskCallProgress);
            return Step::Moved;
        case WizardState::AskCallProgress:
            go(WizardState::AskAccessCode);
            return Step::Moved;
        case WizardState::AskAccessCode: {
            std::string code;
            if (!saveCode(CodeKind::Access, t, p, code)) return Step::Refused;
            setTyped(work_.gen.accessCode, code);
            go(WizardState::AskModemEnableCode);
            return Step::Moved;
        }
        case WizardState::AskModemEnableCode: {
            std::string code;
            if (!saveCode(CodeKind::ModemEnable, t, p, code)) return Step::Refused;
            setTyped(work_.gen.modemEnableCode, code);
            setTyped(output(4).code, code);
            go(WizardState::AskModemTimer);
            return Step::Moved;
        }
        case WizardState::AskModemTimer: {
            const long long v = numberOf(t);
            if (v < 60 || v > 1638) {
                error(p, v < 60 ? "The Modem Timer cannot be less than 60 seconds."
                                : "The Modem Timer cannot be greater than 1638 seconds.");
                return Step::Refused;
            }
            outputSlot(4).timer = TimeCount::fromSeconds(v);
            finished_ = true;
            p.ask("COMPLETE",
                  "The Basic Wizard is finished.\nYou will be returned to the main screen where all of the "
                  "settings can "
                  "be viewed and changed.",
                  Buttons::Ok, Icon::Information);
            return Step::Finished;
        }
    }
    return Step::Moved;
}

void WizardCore::yes() {
    switch (state_) {
        case WizardState::AskAlarmDirectories:
            if (mixture() == 2) {
                for (int i = 0; i < alarmCount_; ++i) work_.alm[i].groupMask = 1;
                go(WizardState::AskInputFormat);
            } else {
                go(WizardState::AskAlarmDirectory, 1);
            }
            break;
        case WizardState::AskAlarmDirectory: {
            uint8_t& m = work_.alm[n_ - 1].groupMask;
            m = m == 1 ? 2 : 1;
            if (n_ < alarmCount_)
                go(WizardState::AskAlarmDirectory, n_ + 1);
            else
                go(WizardState::AskInputFormat);
            break;
        }
        case WizardState::AskDebounceScale: {
            const bool minutes = debounceMinutes();
            for (int i = 0; i < kInputs; ++i) {
                HardwareSlot& h = work_.hardware[i];
                if (minutes) {
                    h.flags &= uint8_t(~kFlagDebounceMinutes);
                    h.debounce = TimeCount::fromSeconds(h.debounce);
                } else {
                    h.flags |= kFlagDebounceMinutes;
                    h.debounce = uint16_t(TimeCount{h.debounce}.wholeSeconds());
                }
            }
            go(WizardState::AskDebounceTime);
            break;
        }
        case WizardState::AskOutputType:
            output(n_).pointType = output(n_).pointType == kPointTimerOut ? kPointOnOffOut : kPointTimerOut;
            go(WizardState::AskOnCode);
            break;
        case WizardState::AskOutputScale: {
            HardwareSlot& h = outputSlot(n_);
            if (outputMinutes(n_)) {
                h.flags &= uint8_t(~kFlagTimerMinutes);
                h.timer = TimeCount::fromSeconds(h.timer);
            } else {
                h.flags |= kFlagTimerMinutes;
                h.timer = uint16_t(TimeCount{h.timer}.wholeSeconds());
            }
            go(WizardState::AskOutputTime);
            break;
        }
        case WizardState::AskAnotherNumber:
            if (entry_ < kBasicNumbers - 1) {
                ++entry_;
                go(WizardState::AskPhoneNumber);
            }
            break;
        case WizardState::AskCallProgress:
            work_.gen.callProgress = work_.gen.callProgress == 0 ? 1 : 0;
            go(WizardState::AskAccessCode);
            break;
        default:
            break;  // Yes is not shown
    }
}

void WizardCore::back() {
    switch (state_) {
        case WizardState::AskAlarmCount:
            break;  // Back is hidden
        case WizardState::AskAlarmDirectories:
            go(WizardState::AskAlarmCount);
            break;
        case WizardState::AskAlarmDirectory:
        case WizardState::AskInputFormat:
            go(WizardState::AskAlarmDirectories);
            break;
        case WizardState::AskDebounceScale:
            go(WizardState::AskInputFormat);
            break;
        case WizardState::AskDebounceTime:
            go(WizardState::AskDebounceScale);
            break;
        case WizardState::AskOutputCount:
            go(alarmCount_ == 0 ? WizardState::AskAlarmCount : WizardState::AskDebounceTime);
            break;
        case WizardState::AskOutputType:
            if (n_ == 1)
                go(WizardState::AskOutputCount);
            else
                lastOutputQuestion(n_ - 1);
            break;
        case WizardState::AskOnCode:
            go(WizardState::AskOutputType);
            break;
        case WizardState::AskOffCode:
        case WizardState::AskOutputScale:
            go(WizardState::AskOnCode);
            break;
        case WizardState::AskOutputTime:
            go(WizardState::AskOutputScale);
            break;
        case WizardState::AskPhoneNumber:
            if (entry_ > 0)
                --entry_;
            else if (dir_ == 0)
                beforeDirectories();
            else
                anotherNumberOfA();
            break;
        case WizardState::AskAnotherNumber:
            if (dir_ == 1 && entry_ == 0 && phones_[1][0].empty())
                anotherNumberOfA();
            else
                go(WizardState::AskPhoneNumber);
            break;
        case WizardState::AskCycleTimer:
            if (!skip_) {
                go(WizardState::AskAnotherNumber);
            } else if (dir_ == 0) {
                // Without phone numbers: the question before this directory in the forward order.
                beforeDirectories();
            } else {
                dir_ = 0;
                go(WizardState::AskInterrogateCode);
            }
            break;
        case WizardState::AskAckCode:
            go(WizardState::AskCycleTimer);
            break;
        case WizardState::AskInterrogateCode:
            go(alarmCount_ == 0 ? WizardState::AskOutputCount : WizardState::AskAckCode);
            break;
        case WizardState::AskRings:
            if (!skip_)
                go(WizardState::AskInterrogateCode);  // of the last directory asked: dir_ is kept
            else
                beforeDirectories();
            break;
        case WizardState::AskCallProgress:
            go(WizardState::AskRings);
            break;
        case WizardState::AskAccessCode:
            go(WizardState::AskCallProgress);
            break;
        case WizardState::AskModemEnableCode:
            go(WizardState::AskAccessCode);
            break;
        case WizardState::AskModemTimer:
            go(WizardState::AskModemEnableCode);
            break;
    }
}

bool WizardCore::saveTime(const std::string& text, bool minutes, bool debounce, Prompter& p,
                          uint16_t& stored) {
    const long long v = numberOf(text);
    const std::string what = debounce ? "The debounce interval" : "The timer interval";
    if (minutes) {
        if (v < 1) {
            error(p, what + " cannot be less than 1 min.");
            return false;
        }
        if (v > 65535) {
            error(p, what + " cannot be greater than 65535 min.");
            return false;
        }
        if (v == 1)
            p.ask(
                "Warning",
                std::string("Setting the ") + (debounce ? "debounce" : "timer") +
                    " interval to 1 minute with 1 minute resolution will result in a time between zero and 1 "
                    "minute.  Use the Seconds setting for short times.",
                Buttons::Ok, Icon::Exclamation);
        stored = uint16_t(v);
        return true;
    }
    if (v < 1) {
        error(p, what + " cannot be less than 1 sec.");
        return false;
    }
    if (v > 1638) {
        error(p, what + " cannot be more than 1638 sec.");
        return false;
    }
    stored = TimeCount::fromSeconds(v);
    return true;
}

bool WizardCore::savePhoneNumber(const std::string& text, Prompter& p) {
    std::string v = text.substr(0, 40);
    if (RefuseServiceCode(v, p)) return false;
    if (v.size() == 3) {
        error(p, "The phone number is only 3 digits.  This is not a valid number.");
        return false;
    }
    CheckPhone(v);  // only cleans: A-D are digits here
    if (CheckDTMF(v)) {
        error(p, "Invalid digit found in the Phone Number, use 0-9, *, #, !, A, B, C and D only.");
        return false;
    }
    if (v.size() < 7 &&
        p.ask("Warning", "The phone number has less than 7 digits.  Do you want to change it?",
              Buttons::YesNo, Icon::Exclamation) != Answer::No)
        return false;
    // The numbers that will be written with this one: up to the first empty entry.
    auto& table = phones_[std::size_t(dir_)];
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
    if (kind == CodeKind::On || kind == CodeKind::Off) return true;
    return compareCodes(kind, code, p);
}

bool WizardCore::compareCodes(CodeKind kind, const std::string& code, Prompter& p) const {
    if (code.empty()) return true;
    const std::string ackA = typed(work_.group[0].ackCode), ackB = typed(work_.group[1].ackCode);
    const std::string intA = typed(work_.group[0].interrogateCode),
                      intB = typed(work_.group[1].interrogateCode);
    const std::string access = typed(work_.gen.accessCode), modem = typed(work_.gen.modemEnableCode);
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
            begin = "The Acknowledge Code [" + code + "] for Directory " + x + " is the same as the ";
            rows = {
                {typed(work_.group[1 - dir_].ackCode),
                 "Acknowledge Code for Directory " + o +
                     ".  Both Directories will be acknowledged with the same code.  Is this what you want?",
                 true},
                {intA,
                 "Interrogate Code for Directory A.  Both actions will occur with this code. Is this what "
                 "you want?",
                 true},
                {intB,
                 "Interrogate Code for Directory B.  Both actions will occur with this code. Is this what "
                 "you want?",
                 true},
                {modem, "Modem Enable Code for remote data access." + cannot, false},
                {access, "Access Code." + cannot, false}};
            break;
        case CodeKind::Interrogate:
            begin = "The Interrogate Code [" + code + "] for Directory " + x + " is the same as the ";
            rows = {
                {typed(work_.group[1 - dir_].interrogateCode),
                 "Interrogate Code for Directory " + o +
                     ".  Both Directories will be interrogated with the same code.  Is this what you want?",
                 true},
                {ackA,
                 "Acknowledge Code for Directory A.  Both actions will occur with this code. Is this what "
                 "you want?",
                 true},
                {ackB,
                 "Acknowledge Code for Directory B.  Both actions will occur with this code. Is this what "
                 "you want?",
                 true},
                {modem, "Modem Enable Code for remote data access." + cannot, false},
                {access, "Access Code." + cannot, false}};
            break;
        case CodeKind::Access:
        case CodeKind::ModemEnable:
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
    for (const Row& r : rows) {
        if (r.other != code) continue;
        if (r.ask) return askWarning(p, begin + r.ending);
        error(p, begin + r.ending);
        return false;
    }
    return true;
}

bool WizardCore::canClose(Prompter& p) {
    if (!finished_ && state_ != WizardState::AskModemTimer) {
        return p.ask("Exit the Basic Wizard",
                     "Exiting the Basic Wizard will result in the default Basic configuration.  Do you still "
                     "want to "
                     "exit?",
                     Buttons::YesNoDefaultNo, Icon::Question) == Answer::Yes;
    }
    writeBack();
    return true;
}

void WizardCore::writeBack() {
    Database& db = s_.db;
    if (!skip_) {
        for (int d = 0; d < 2; ++d) {
            std::vector<std::string> list;
            for (const auto& e : phones_[std::size_t(d)]) {
                if (e.empty()) break;
                list.push_back(e);
            }
            WriteBasicNumbers(db.dir[d], list, true);
        }
    }
    Database w = work_;
    for (int n = 1; n <= 4; ++n) {
        PointRecord& pt = w.alm[7 + n];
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
    std::memcpy(db.group, w.group, sizeof db.group);
    std::memcpy(db.alm, w.alm, sizeof db.alm);
    db.gen = w.gen;
    for (int n = 1; n <= 4; ++n)
        w.hardware[kInputs + n - 1].kind = w.alm[7 + n].pointType == kPointOnOffOut ? 0 : 1;
    std::memcpy(db.hardware, w.hardware, sizeof db.hardware);
    // The answers must not be lost by closing the program unasked.
    s_.markChanged();
}

void CmRunWizard(Session& s, Prompter& p, const WizardHook& wizard) {
    const uint32_t mask = CheckForSimpleDir(s.db);
    const bool advA = (mask & kDirACommands) != 0, advB = (mask & kDirBFCommands) != 0;
    const bool usedA = IsDirectoryUsed(s.db, 0), usedB = IsDirectoryUsed(s.db, 1);
    auto which = [](bool a, bool b) {
        return std::string(a && b ? "Directories A and B." : a ? "Directory A." : "Directory B.");
    };
    std::string line;
    if (advA || advB)
        line = "\nThere are Advanced commands in " + which(advA, advB);
    else if (usedA || usedB)
        line = "\nThere are Basic commands in " + which(usedA, usedB);
    bool skip = false;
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
    ClearDatabase(s, skip);
    if (skip)
        p.ask("Information",
              "The wizard will not ask you to enter any telephone numbers.\nUse the Directory editor to "
              "change the "
              "numbers.",
              Buttons::Ok, Icon::Information);
    s.notify(SessionEvent::DataChanged);
    if (wizard) wizard(s, skip);
}

}  // namespace mt6
