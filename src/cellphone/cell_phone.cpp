#include "cellphone/cell_phone.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "database/data_file.h"
#include "database/trace.h"

namespace mt6 {

namespace {

constexpr const char* kCommsBox = "Communications failure - check cable connection.";
constexpr const char* kCommsStatus = "Communications failure.";
constexpr const char* kChecking = "Checking communications.";

// The order of the names is the order of the steps, because step moves on by adding one. A value
// without a case in the switch falls into default and ends the procedure.
enum ReadSteps { RBaudSwitch, RBaud, RLink, RModel, RVersion, RSid, REsn, RProtocol, RMdn, RMin, RSignal };
enum WriteSteps { WLink, WOnline, WUnlock, WMdn, WMin, WReset, WMinNote, WMinCheck, WMdnNote, WMdnCheck };

// One step of a procedure as the trace shows it: the command sent, or the answer looked at.
void TraceStep(const std::string& command, int subStep, int attempts, int limit, const CellReceiver& rx,
               const std::string& code) {
    const std::string attempt =
        " (attempt " + std::to_string(attempts + 1) + " of " + std::to_string(limit) + ")";
    if (subStep != 2)
        Trace(TraceCategory::Cell, TraceAtLine(true, command, code) + (subStep == 1 ? attempt : ""));
    else
        Trace(TraceCategory::Cell,
              rx.lineReady() ? TraceAtLine(false, rx.line(), code) : "<- nothing" + attempt);
}

bool sixDigits(const std::string& code) {
    return code.size() == 6 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string ComPortLabel(int index) {
    return "COM " + std::to_string(index + 1);
}

// Blanks go and letters become capitals first, so "com 3" turns into "COM3" and gives '3' - '1' =
// 2. "COM 9" fails the digit range and "COM 10" the length of four; CmComPort then takes such text
// as a device name.
int ComPortIndex(std::string_view text) {
    std::string s;
    for (char c : text)
        if (c != ' ') s += char(std::toupper(static_cast<unsigned char>(c)));
    if (s.size() == 4 && s.compare(0, 3, "COM") == 0 && s[3] >= '1' && s[3] <= '8') return s[3] - '1';
    return -1;
}

CellPhone::CellPhone(Session& session, Prompter& prompter, Channel& channel, Clock& clock,
                     CellThreadStarter starter)
    : session_(session), prompter_(prompter), clock_(clock), rx_(channel, clock, std::move(starter)) {
    // The index is used as a subscript into comPorts, so one outside 0 to 7 falls back to the
    // first port. The port itself is opened only by the first read, write or poll.
    int index = session_.cfg.comPort;
    if (index < 0 || index > 7) index = 0;
    device_ = session_.settings.comPorts[size_t(index)];
    form.port = ComPortLabel(index);
}

CellPhone::~CellPhone() {
    CloseHandles();
}

void CellPhone::box(const std::string& title, const std::string& text) {
    // The form is shown as it stands now, so the status line and the controls have to be final
    // before box is called.
    if (beforePrompt) beforePrompt();
    // Ticks that come while a box is up are dropped, not run inside it.
    prompting_ = true;
    prompter_.error(title, text, Icon::Stop);
    prompting_ = false;
}

void CellPhone::saveConfig() {
    // It may show " CANNOT OPEN .CFG FILE "; no step runs behind that box either.
    prompting_ = true;
    SaveConfig(session_, prompter_);
    prompting_ = false;
}

void CellPhone::SetupWindow() {
    // Read as the start-up load reads it; one that cannot be read leaves the record in memory.
    if (ReadConfigFile(ConfigFilePath(session_.programDir), session_.cfg, nullptr) == ConfigRead::Missing)
        saveConfig();
    int index = session_.cfg.comPort;
    if (index < 0 || index > 7) index = 0;
    device_ = session_.settings.comPorts[size_t(index)];
    form = CellForm{};
    form.port = ComPortLabel(index);
}

// Returns at once when the port is open, so each command can call it first. Otherwise start comes
// back only after the receiver's thread has opened the port or failed; portOpen_ then stays false
// on a failure and the next command tries again.
bool CellPhone::SetUpPort() {
    if (portOpen_) return true;
    std::string why;
    switch (rx_.start(device_, why)) {
        case CellReceiver::Start::Ok:
            portOpen_ = true;
            return true;
        case CellReceiver::Start::PortFailed:
            form.status = "COM port failure.";
            box("", why.empty() ? "Error opening COM port" : "Error opening COM port\n\n" + why);
            return false;
        case CellReceiver::Start::ThreadFailed:
            box("", "Error creating READ thread");
            return false;
    }
    return false;
}

void CellPhone::CloseHandles() {
    rx_.stop();
    portOpen_ = false;
}

// More than a check: with sameAsMin set it copies the MIN into the MDN field, so a caller that
// tests both numbers must call this before it looks at form.mdn.
NumberCheck CellPhone::checkMin() {
    if (form.sameAsMin) form.mdn = form.min;
    return CheckMIN(form.min);
}

bool CellPhone::numbersValid() {
    bool minOk = checkMin().ok;
    return minOk && CheckMDN(form.mdn).ok;
}

void CellPhone::ButtonControl() {
    form.exitEnabled = form.sameEnabled = form.pollEnabled = true;
    // Not between a write's checks: a read started then would empty the form and be dropped.
    form.readEnabled = !writing();
    // The port stays fixed while it is being polled.
    form.portEnabled = !form.poll;
    form.minEnabled = minRead_;
    if (minRead_ && mdnRead_ && readMin_ == readMdn_) {
        form.sameAsMin = true;
        form.mdnEnabled = false;
    } else {
        form.mdnEnabled = mdnRead_ && !form.sameAsMin;
    }
    form.writeEnabled = numbersValid();
}

void CellPhone::disableAll(bool keepExit) {
    form.readEnabled = form.writeEnabled = form.sameEnabled = form.portEnabled = form.pollEnabled = false;
    form.minEnabled = form.mdnEnabled = false;
    form.exitEnabled = keepExit;
}

void CellPhone::on(Event e) {
    using A = Activity;
    constexpr A I = A::Idle, R = A::Reading, P = A::Polling, W = A::Writing, WR = A::WriteAfterRead,
                WP = A::WriteAfterPoll;
    // The next activity for each event but End, by the current one.
    // clang-format off
    static constexpr A next[][6] = {
        // I   R   P   W   WR  WP
        {R,  R,  R,  WR, WR, WR},  // StartRead
        {W,  WR, WP, W,  WR, WP},  // StartWrite
        {P,  R,  P,  WP, WR, WP},  // PollOn
        {I,  R,  I,  W,  WR, W },  // PollOff
        {I,  R,  P,  W,  W,  W },  // Tick
    };
    // clang-format on
    if (e == Event::End)
        activity_ = form.poll ? P : I;
    else
        activity_ = next[int(e)][int(activity_)];
}

void CellPhone::endProcedure() {
    on(Event::End);
    subStep_ = attempts_ = 0;
    ButtonControl();
    if (form.poll) pollPhase_ = pollMisses_ = 0;
}

// The procedure ends before the box comes up, so no step is left to resume when the box closes.
void CellPhone::failStep(const std::string& boxText, const std::string& status) {
    form.status = status;
    endProcedure();
    box("ERROR", boxText);
}

// The text shows the reading unclipped: 16 gives a bar of 15 and "Reading = 16".
void CellPhone::showSignal(int reading) {
    form.rssi = BarForSignal(reading);
    form.reading = "Reading = " + std::to_string(reading);
}

CellPhone::Outcome CellPhone::exchange(const std::string& command, int quickfix, int limit,
                                       const char* startStatus, const Take& take) {
    if (TraceOn(TraceCategory::Cell))
        TraceStep(command, subStep_, attempts_, limit, rx_, session_.settings.cellServiceCode);
    switch (subStep_) {
        case 0:
            attempts_ = 0;
            if (startStatus) form.status = startStatus;
            rx_.send(command, quickfix);
            subStep_ = 2;
            return Outcome::Pending;
        case 1:
            rx_.send(command, quickfix);
            subStep_ = 2;
            return Outcome::Pending;
        default:
            if (rx_.lineReady() && take(rx_.line())) {
                subStep_ = 0;
                return Outcome::Done;
            }
            if (++attempts_ >= limit) {
                subStep_ = 0;
                return Outcome::Failed;
            }
            subStep_ = 1;
            return Outcome::Pending;
    }
}

void CellPhone::EvTimer() {
    if (prompting_) return;
    switch (activity_) {
        case Activity::WriteAfterRead:
        case Activity::WriteAfterPoll:
            // Whatever they sent may still be answering: the write starts on the next tick.
            on(Event::Tick);
            return;
        case Activity::Writing:
            WriteStep();
            break;
        case Activity::Reading:
            ReadStep();
            break;
        case Activity::Idle:
        case Activity::Polling:
            break;
    }
    // Also right after a procedure that ended with Poll RSSI ticked.
    if (activity_ == Activity::Polling) PollStep();
}

void CellPhone::CmStartReading() {
    if (!SetUpPort()) return;
    disableAll(true);
    form.model.clear();
    form.version.clear();
    form.sid.clear();
    form.bandClass.clear();
    form.band.clear();
    form.esn.clear();
    form.protocol.clear();
    form.mdn.clear();
    form.min.clear();
    form.rssi = 0;
    form.reading = "Reading = ";
    minRead_ = mdnRead_ = false;
    readMin_.clear();
    readMdn_.clear();
    on(Event::StartRead);
    readStep_ = RBaudSwitch;
    subStep_ = attempts_ = 0;
}

bool CellPhone::step(int& procedureStep, const std::string& command, int quickfix, int limit,
                     const char* startStatus, const Take& take, const char* ok, const char* failBox,
                     const char* failStatus) {
    switch (exchange(command, quickfix, limit, startStatus, take)) {
        case Outcome::Pending:
            return false;
        case Outcome::Failed:
            failStep(failBox, failStatus);
            return false;
        case Outcome::Done:
            if (ok) form.status = ok;
            ++procedureStep;
            return true;
    }
    return false;
}

namespace {

using Parse = bool (*)(std::string_view, std::string&);

// The answer for a step that puts one text of the line into `out`.
auto into(Parse parse, std::string& out) {
    // `out` is captured by reference and must outlive the returned function; ReadStep passes
    // members of the dialog.
    return [parse, &out](const std::string& l) { return parse(l, out); };
}

bool isOk(const std::string& l) {
    return ParseOk(l);
}

}  // namespace

void CellPhone::ReadStep() {
    // A value of the module: its status on success, and the same text for box and status line.
    auto value = [&](const char* command, const Take& take, const char* ok, const char* fail) {
        return step(readStep_, command, 0, kAttempts, nullptr, take, ok, fail, fail);
    };
    // The MIN or MDN: shown, and its edit open, once read.
    auto number = [&](const char* command, Parse parse, std::string& read, bool& wasRead, std::string& shown,
                      const char* ok, const char* fail) {
        if (!value(command, into(parse, read), ok, fail)) return;
        shown = read;
        wasRead = true;
        ButtonControl();
    };
    switch (readStep_) {
        case RBaudSwitch:
            rx_.setBaud(CellReceiver::kFastBaud);
            if (TraceOn(TraceCategory::Cell))
                Trace(TraceCategory::Cell, "at " + std::to_string(CellReceiver::kFastBaud) + " baud");
            form.status = "Setting Baud Rate.";
            readStep_ = RBaud;
            subStep_ = 0;
            break;
        case RBaud:
            // A module already at 19200 does not hear this; the read goes on either way.
            if (exchange("AT+IPR=19200", 0, kAttempts, nullptr, isOk) != Outcome::Pending) {
                rx_.setBaud(CellReceiver::kBaud);
                if (TraceOn(TraceCategory::Cell))
                    Trace(TraceCategory::Cell, "at " + std::to_string(CellReceiver::kBaud) + " baud");
                readStep_ = RLink;
            }
            break;
        case RLink:
            step(readStep_, "AT", 0, kAttempts, kChecking, isOk, nullptr, kCommsBox, kCommsStatus);
            break;
        case RModel:
            value("AT+GMM", into(ParseModel, form.model), "Model read.", "Error reading Model.");
            break;
        case RVersion:
            value("AT+GMR", into(ParseVersion, form.version), "Version read.", "Error reading Version.");
            break;
        case RSid: {
            auto sid = [&](const std::string& l) {
                SidInfo s;
                if (!ParseSid(l, s)) return false;
                form.bandClass = s.bandClass;
                form.band = s.band;
                form.sid = s.sid;
                return true;
            };
            value("AT+CSS?", sid, "SID read.", "Error reading SID.");
            break;
        }
        case REsn:
            value("AT+GSN", into(ParseEsn, form.esn), "ESN read.", "Error reading ESN.");
            break;
        case RProtocol:
            value("AT$QCPREV", into(ParseProtocol, form.protocol), "Protocol read.",
                  "Error reading Protocol.");
            break;
        case RMdn:
            number("AT$KWDIR?", ParseMdn, readMdn_, mdnRead_, form.mdn, "MDN read.", "Error reading MDN.");
            break;
        case RMin:
            number("AT$KWMSID?", ParseMin, readMin_, minRead_, form.min, "MIN read.", "Error reading MIN.");
            break;
        case RSignal: {
            int reading = 0;
            auto signal = [&](const std::string& l) { return ParseSignal(l, reading); };
            if (value("AT+CSQ?", signal, "Values read successfully", "Error reading RSSI.")) {
                showSignal(reading);
                endProcedure();
            }
            break;
        }
        default:
            endProcedure();
            break;
    }
}

void CellPhone::CmSendMIN() {
    NumberCheck min = checkMin();
    if (!min.ok) {
        box("", min.message);
        form.focus = CellForm::Field::Min;
        return;
    }
    NumberCheck mdn = CheckMDN(form.mdn);
    if (!mdn.ok) {
        box("", mdn.message);
        form.focus = CellForm::Field::Mdn;
        return;
    }
    if (!sixDigits(session_.settings.cellServiceCode)) {
        // Said without the code itself, which is never shown.
        box("ERROR", "The service programming code ([Cellphone] ServiceCode in mt6.ini) must be 6 digits.");
        return;
    }
    if (!SetUpPort()) return;
    min_ = min.number;
    mdn_ = mdn.number;
    disableAll(false);
    form.status.clear();
    on(Event::StartWrite);
    writeStep_ = WLink;
    subStep_ = attempts_ = 0;
}

// Both numbers are sent before the reset and read back after it, so the checks see the module as
// it is after the reset.
void CellPhone::WriteStep() {
    // A command whose answer only has to begin with `answer`.
    auto command = [&](const std::string& text, int quickfix, int limit, const char* answer, const char* ok,
                       const char* fail) {
        auto begins = [answer](const std::string& l) { return StartsNoCase(l, answer); };
        return step(writeStep_, text, quickfix, limit, nullptr, begins, ok, fail, fail);
    };
    // The read-back of a written number: a difference ends the write.
    auto check = [&](const char* query, bool isMin) {
        std::string read;
        Take take = [&](const std::string& l) { return isMin ? ParseMin(l, read) : ParseMdn(l, read); };
        const char* fail = isMin ? "Error reading MIN." : "Error reading MDN.";
        // When step returns true it has already advanced writeStep_, so the lines below run once,
        // on the tick that brings the answer.
        if (!step(writeStep_, query, 0, kAttempts, nullptr, take, nullptr, fail, fail)) return;
        NumberCheck back;
        if (isMin) {
            form.min = readMin_ = read;
            minRead_ = true;
            back = checkMin();
        } else {
            form.mdn = readMdn_ = read;
            mdnRead_ = true;
            back = CheckMDN(form.mdn);
        }
        const std::string& written = isMin ? writtenMin_ : writtenMdn_;
        // `written` holds bare digits, so the text read goes through the same number check before
        // it is compared. If that check refuses it, the box shows the raw text instead of
        // back.number.
        if (!back.ok || back.number != written) {
            std::string what = isMin ? "MIN" : "MDN";
            endProcedure();
            box("ERROR", what + " check failed!  Written " + what + " = " + written + ", Read " + what +
                             " = " + (back.ok ? back.number : read) + ".");
            return;
        }
        form.status = isMin ? "MIN check passed." : "MDN check passed.";
        ButtonControl();
        if (!isMin) endProcedure();
    };
    switch (writeStep_) {
        case WLink:
            step(writeStep_, "AT", 0, kAttempts, kChecking, isOk, nullptr, kCommsBox, kCommsStatus);
            break;
        case WOnline:
            command("AT$KWMODE=1", 0, kAttempts, "MODE CHANGED", "Module set online.",
                    "Error putting module Online.");
            break;
        case WUnlock:
            // Quickfix 1 keeps only lines that begin with "S", so another line such as "OK" cannot
            // take the receiver's single place ahead of "SPC UNLOCKED". The next two steps do the
            // same with "D" and "M".
            command("AT$KWSPC=" + session_.settings.cellServiceCode, 1, kUnlockAttempts, "SPC UNLOCKED",
                    "Model unlocked.", "Error unlocking module.");
            break;
        case WMdn:
            // Set on the first send only, so a resend carries the same number, which is also the
            // one the read-back is compared with.
            if (subStep_ == 0) writtenMdn_ = mdn_;
            command("AT$KWDIR=" + writtenMdn_, 2, kAttempts, "DIRECTORY", "MDN written.",
                    "Error writing MDN.");
            break;
        case WMin:
            if (subStep_ == 0) writtenMin_ = min_;
            command("AT$KWMSID=" + writtenMin_, 3, kAttempts, "MOBILE", "MIN written.", "Error writing MIN.");
            break;
        case WReset:
            command("AT$KWMODE=2", 0, kAttempts, "MODE ", "Module reset.", "Error resetting module.");
            break;
        case WMinNote:
        case WMdnNote:
            // One tick that says which read-back comes next.
            rx_.quickfix.store(0, std::memory_order_release);
            form.status =
                writeStep_ == WMinNote ? "Checking MIN number in module." : "Checking MDN number in module.";
            ++writeStep_;
            break;
        case WMinCheck:
            check("AT$KWMSID?", true);
            break;
        case WMdnCheck:
            check("AT$KWDIR?", false);
            break;
        default:
            endProcedure();
            break;
    }
}

void CellPhone::PollStep() {
    if (pollPhase_ == 0) {
        if (form.status == "RSSI read *") form.status = "RSSI read";
        rx_.send("AT+CSQ?", 0);
        if (TraceOn(TraceCategory::Cell)) Trace(TraceCategory::Cell, TraceAtLine(true, "AT+CSQ?"));
        pollPhase_ = 1;
        return;
    }
    pollPhase_ = 0;
    int reading = 0;
    if (TraceOn(TraceCategory::Cell))
        Trace(TraceCategory::Cell, rx_.lineReady() ? TraceAtLine(false, rx_.line()) : "<- nothing");
    if (rx_.lineReady() && ParseSignal(rx_.line(), reading)) {
        showSignal(reading);
        form.status = "RSSI read *";
        pollMisses_ = 0;
    } else if (++pollMisses_ >= kAttempts) {
        form.status = "Error reading RSSI.";
        pollMisses_ = 0;
    }
}

void CellPhone::CmStartPolling() {
    if (form.poll) {
        if (!SetUpPort()) {
            form.poll = false;
            return;
        }
        form.portEnabled = false;
        on(Event::PollOn);
        pollPhase_ = pollMisses_ = 0;
    } else {
        on(Event::PollOff);
        form.portEnabled = !busy();
    }
}

void CellPhone::CmAdjustMDNTExt() {
    if (form.sameAsMin) {
        form.mdn = form.min;
        form.mdnEnabled = false;
        // The MDN field has new text: the write button follows it as after an edit.
        CmCheckMDNEdit();
    } else {
        form.mdnEnabled = mdnRead_;
    }
}

// With sameAsMin set, checkMin also carries each edit over into the MDN field. Only the MIN
// decides the button here; CmSendMIN checks both numbers before it sends.
void CellPhone::CmCheckMINEdit() {
    form.writeEnabled = checkMin().ok;
}

void CellPhone::CmCheckMDNEdit() {
    form.writeEnabled = CheckMDN(form.mdn).ok;
}

void CellPhone::CmComPort() {
    std::string text = form.port;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    int index = ComPortIndex(text);
    int current = session_.cfg.comPort;
    std::string device;
    bool chosen = false;
    if (index >= 0) {
        device = session_.settings.comPorts[size_t(index)];
        form.port = ComPortLabel(index);
        // Choosing the port already in the settings does not write the file again.
        if (index != current) {
            chosen = true;
            session_.cfg.comPort = int8_t(index);
            saveConfig();
        }
    } else if (text.empty()) {
        // Nothing typed: back to the port of the settings record.
        int i = current < 0 || current > 7 ? 0 : current;
        device = session_.settings.comPorts[size_t(i)];
        form.port = ComPortLabel(i);
    } else {
        // A device typed by hand is used as it is and not kept in Mt6.cfg.
        device = text;
        form.port = text;
    }
    // The device comparison catches the return from a typed device to the port of the settings,
    // where `chosen` stays false. The old port is only closed here; the next SetUpPort opens the
    // new one.
    if (chosen || device != device_) {
        CloseHandles();
        device_ = device;
    }
}

}  // namespace mt6
