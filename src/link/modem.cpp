/*
 * Prepares a phone number for dialling, drives a Hayes modem through reset, dial and hang-up, and
 * then carries the bytes of the connected call. The functions at the top are plain text work: they
 * check and translate the number and turn the modem's answers into result codes and dialog texts.
 * HayesModem talks to its port in two modes. In command mode whole lines go out and come back
 * through readLine; once dial has seen CONNECT, the Channel methods pass bytes through and hand
 * what arrives to watch. connected_ and carrierLost_ tell the modes apart, and lastWriteMs_ times
 * the silence that escape needs. The calls run openPort, initialise, dial, the transfers, hangUp,
 * closePort.
 */
#include "link/modem.h"

#include <algorithm>
#include <cctype>

#include "database/trace.h"

namespace mt6 {

// The table is indexed by distance from 'A', so its rows must add up to 26 entries. "FLOWERS"
// becomes "3569377"; case does not matter.
std::string MakeLettersIntoDigits(const std::string& s) {
    static const char keys[] =
        "222333444555666"
        "7177"
        "888"
        "999"
        "1";  // A to Z
    std::string out = s;
    for (char& c : out) {
        const int u = std::toupper(uint8_t(c));
        if (u >= 'A' && u <= 'Z' && std::isalpha(uint8_t(c))) c = keys[u - 'A'];
    }
    return out;
}

// Returns the first problem found. A wrong character is reported ahead of a blank, overlong or
// digitless number, because the loop finishes before those tests. A letter counts as a digit here,
// since it becomes one before dialling.
std::string NumberProblem(const std::string& number) {
    bool blank = true, digit = false;
    for (char c : number) {
        const auto u = uint8_t(c);
        const bool dialled = std::isdigit(u) || c == '*' || c == '#' || c == ',';
        const bool layout = c == ' ' || c == '-' || c == '(' || c == ')' || c == '.' || c == '/';
        // The test against 0x80 keeps out accented letters, which isalpha may accept in some
        // locales and which have no keypad digit.
        if (!dialled && !layout && !(u < 0x80 && std::isalpha(u))) {
            // A character that cannot be printed is named by its code: a tab gives "character code
            // 9".
            const std::string shown = u >= 0x20 && u < 0x7F ? "\"" + std::string(1, c) + "\""
                                                            : "character code " + std::to_string(u);
            return "The phone number cannot hold " + shown +
                   ": use digits, letters, * # and the comma, with blanks, - ( ) . or / between them.";
        }
        // Only spaces leave the number blank, so "()" gets past this and is reported as having no
        // digits, while an empty string stays blank.
        blank = blank && c == ' ';
        digit = digit || (!layout && c != ',');
    }
    if (blank) return "Enter the phone number to dial.";
    if (number.size() > kNumberLength)
        return "The phone number is longer than " + std::to_string(kNumberLength) + " characters.";
    if (!digit) return "The phone number has no digits to dial.";
    return "";
}

std::string CanonicalAddress(const std::string& country, const std::string& area, const std::string& number) {
    return "+" + country + "(" + area + ")" + number;
}

// Letters are dropped here, not converted, so MakeLettersIntoDigits has to run on the number
// before it gets this far.
static std::string Dialable(const std::string& s) {
    std::string out;
    for (char c : s)
        if (std::isdigit(uint8_t(c)) || c == '*' || c == '#' || c == ',') out += c;
    return out;
}

// Splits the address at its parentheses and compares the parts with the location. With country 1
// and area 212 as the location, "+1(212)555-0100" gives "5550100", "+1(312)555-0100" gives
// "13125550100" and "+44(20)5550100" gives "01144205550100".
std::string TranslateAddress(const std::string& canonical, const Location& from) {
    std::string s = canonical;
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    std::string country, area, number;
    const size_t open = s.find('('), close = s.find(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        country = s.substr(0, open);
        area = s.substr(open + 1, close - open - 1);
        number = s.substr(close + 1);
    } else {
        // Without a parenthesised area the whole text is a local number. The country is set to the
        // location's own and the area stays empty, so no prefix is added.
        country = from.country;
        number = s;
    }
    country = Dialable(country);
    area = Dialable(area);
    number = Dialable(number);
    // Both sides are compared after Dialable, so blanks or dashes in the location's settings do
    // not make a local call look like a distant one. An empty country or area counts as the
    // location's own.
    if (country.empty() || country == Dialable(from.country)) {
        if (area.empty() || area == Dialable(from.area)) return number;
        return (country == "1" ? "1" : "0") + area + number;
    }
    return (Dialable(from.country) == "1" ? "011" : "00") + country + area + number;
}

// Line ends are removed, letters raised to upper case and outer blanks trimmed before the
// comparison, so " ok\r\n" is read as OK. A string with nothing left gives None, which callers
// also use for no result in time.
ResultCode ParseResult(const std::string& raw) {
    std::string s;
    for (char c : raw)
        if (c != '\r' && c != '\n') s += char(std::toupper(uint8_t(c)));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    if (s.empty()) return ResultCode::None;
    bool numeric = true;
    for (char c : s) numeric = numeric && std::isdigit(uint8_t(c));
    if (numeric) {
        // Four digits are enough to tell the codes apart, and the cut keeps a long run of digits
        // from making stoi throw: "123456789012" is read as 1234 and falls to the default.
        switch (std::stoi(s.size() > 4 ? s.substr(0, 4) : s)) {
            case 0:
                return ResultCode::Ok;
            case 2:
                return ResultCode::Ring;
            case 3:
                return ResultCode::NoCarrier;
            case 4:
                return ResultCode::Error;
            case 6:
                return ResultCode::NoDialtone;
            case 7:
                return ResultCode::Busy;
            case 8:
                return ResultCode::NoAnswer;
            case 11:
                return ResultCode::Ringing;
            default:
                return ResultCode::Connect;  // 1, 5, 9, 10, 12 ...: CONNECT at a speed
        }
    }
    auto is = [&](const char* w) { return s == w; };
    // Matched by its beginning because a speed may follow. The other words must match whole, which
    // keeps RING apart from RINGING.
    if (s.rfind("CONNECT", 0) == 0) return ResultCode::Connect;
    if (is("OK")) return ResultCode::Ok;
    if (is("RING")) return ResultCode::Ring;
    if (is("NO CARRIER")) return ResultCode::NoCarrier;
    if (is("ERROR")) return ResultCode::Error;
    if (is("NO DIALTONE") || is("NO DIAL TONE")) return ResultCode::NoDialtone;
    if (is("BUSY")) return ResultCode::Busy;
    if (is("NO ANSWER")) return ResultCode::NoAnswer;
    if (is("RINGING") || is("RINGBACK")) return ResultCode::Ringing;
    if (is("DIALTONE") || is("DIAL TONE")) return ResultCode::DialTone;
    return ResultCode::Other;
}

// Results with `ended` set finish the attempt, Connect sets `connected`, and Ringing and DialTone
// only change the status. Ring and Other return the empty reaction, which leaves the dialog as it
// was.
CallReaction ReactToResult(ResultCode code) {
    CallReaction r;
    switch (code) {
        case ResultCode::DialTone:
            r.status = "Dial Tone Detected.";
            break;
        case ResultCode::Ringing:
            r.status = "Ringing Detected.";
            break;
        case ResultCode::Connect:
            r.status = "Call Connected";
            r.connected = true;
            break;
        case ResultCode::Busy:
            // The busy box says why; the call then goes idle without a second box.
            r.boxTitle = "Error";
            r.box = "Called Line is BUSY";
            r.status = "Error Placing Call.";
            r.ended = true;
            break;
        case ResultCode::Error:
            // The modem refused the dial command.
            r.boxTitle = "Error making call";
            r.box = "ERROR";
            r.status = "Error making call.";
            r.ended = true;
            break;
        // OK belongs with the failures: as the answer to a dial command it means that the modem is
        // back in command mode without a call.
        case ResultCode::Ok:
        case ResultCode::NoCarrier:
        case ResultCode::NoDialtone:
        case ResultCode::NoAnswer:
        case ResultCode::None:
            r.status = "Error Placing Call.";
            r.box = "Error Placing Call.";
            r.ended = true;
            break;
        case ResultCode::Abandoned:
            // The user gave it up: no box.
            r.status = "Line Disconnected.";
            r.ended = true;
            break;
        case ResultCode::Ring:  // an incoming call is never answered
        case ResultCode::Other:
            break;
    }
    return r;
}

// The status is the same as for an abandoned dial, but here a box tells the user, who did not ask
// for the call to end.
CallReaction LineLost() {
    CallReaction r;
    r.status = "Line Disconnected.";
    r.box = "Line Connection has been lost.";
    r.ended = true;
    return r;
}

// ---- the modem

namespace {

// A command line to the modem, on fresh input so that only its answer is read.
void sendCommandLine(Channel& port, const std::string& cmd) {
    port.purge();
    const std::string out = cmd + "\r";
    // The time limit grows with the line by a millisecond per byte: "ATZ" with its carriage return
    // gets 504 ms.
    port.write(reinterpret_cast<const uint8_t*>(out.data()), out.size(), int(out.size()) + 500);
    if (TraceOn(TraceCategory::Modem)) Trace(TraceCategory::Modem, TraceAtLine(true, cmd));
}

}  // namespace

// The port is owned from here on; the clock is only referenced and must outlive the modem.
HayesModem::HayesModem(std::unique_ptr<Channel> port, Clock& clock) : port_(std::move(port)), clock_(clock) {}

// Closing sends no escape and no ATH, so a call that should end in an orderly way needs hangUp
// before the object goes.
HayesModem::~HayesModem() {
    closePort();
}

// A port that is already open is kept together with the state of its call, and `device` is then
// not looked at. To move to another device, call closePort first.
bool HayesModem::openPort(const std::string& device, std::string& error) {
    if (port_->isOpen()) return true;
    connected_ = carrierLost_ = carrierSeen_ = false;
    return port_->open(device, 9600, error);
}

void HayesModem::closePort() {
    if (!port_->isOpen()) return;
    port_->purge();
    port_->close();
    connected_ = false;
}

// Blank lines are skipped, so "\r\nOK\r\n" yields "OK" at the second carriage return, and the line
// feed left behind is skipped by the next call. An empty result means timeout, lost port or stop;
// a line still incomplete at that moment is discarded.
std::string HayesModem::readLine(int timeoutMs, const std::atomic<bool>* stop) {
    std::string line;
    const int64_t deadline = clock_.nowMs() + timeoutMs;
    for (;;) {
        const int64_t left = deadline - clock_.nowMs();
        if (left <= 0 || port_->lost() || (stop && stop->load())) return "";
        // With someone to listen to, look up often enough to answer them at once.
        const int b = port_->readByte(int(stop ? std::min<int64_t>(left, 50) : left));
        if (b < 0) continue;
        if (b == '\r' || b == '\n') {
            if (line.empty()) continue;
            if (TraceOn(TraceCategory::Modem)) Trace(TraceCategory::Modem, TraceAtLine(false, line));
            return line;
        }
        // Beyond 200 characters the rest of the line is read but not kept, so noise without line
        // ends cannot grow the string.
        if (line.size() < 200) line += char(b);
    }
}

// Reads lines until one settles the matter. The deadline covers them all together, so a modem that
// keeps sending other lines cannot stretch the wait. Lines such as RING are passed over, and the
// last unknown one is quoted if no OK follows.
bool HayesModem::command(const std::string& cmd, std::string& error) {
    sendCommandLine(*port_, cmd);
    const int64_t deadline = clock_.nowMs() + commandTimeoutMs;
    std::string other;  // an answer that was neither OK nor an error
    for (;;) {
        const int64_t left = deadline - clock_.nowMs();
        const std::string line = left > 0 ? readLine(int(left)) : "";
        if (line.empty()) {
            error = other.empty() ? "The modem did not answer " + cmd + "."
                                  : "The modem did not accept " + cmd + ": it answered \"" + other + "\".";
            return false;
        }
        // An echo of the command itself is not its answer.
        if (line == cmd) continue;
        const ResultCode code = ParseResult(line);
        if (code == ResultCode::Ok) return true;
        // ERROR, 4, and the extended forms ("+CME ERROR: 3").
        if (code == ResultCode::Error || line.find("ERROR") != std::string::npos) {
            error = "The modem refused " + cmd + ".";
            return false;
        }
        if (code == ResultCode::Other) other = line;
    }
}

// The order matters: ATZ restores the modem's stored settings and would undo E0, V1 and the init
// string if it came after them. The init string goes last so that it can override what precedes
// it.
bool HayesModem::initialise(const std::string& initString, std::string& error) {
    if (!port_->isOpen()) {
        error = "The modem's port is not open.";
        return false;
    }
    // A modem set to &D2 takes a low DTR as the order to hang up, so the line is raised before the
    // first command.
    port_->setDtr(true);
    if (!command("ATZ", error)) return false;
    clock_.sleepMs(100);  // some modems take a moment after a reset
    if (!command("ATE0V1", error)) return false;
    return initString.empty() || command(initString, error);
}

// Reads answers until one shows that the dial is over or time runs out, then takes the line down.
// Progress results such as RINGING may still be on their way and do not end the wait.
void HayesModem::abortDial() {
    // Any character ends a dial in progress; the modem answers NO CARRIER (some say OK).
    const uint8_t cr = '\r';
    port_->write(&cr, 1, 500);
    if (TraceOn(TraceCategory::Modem)) Trace(TraceCategory::Modem, TraceAtLine(true, "\r"));
    const int64_t deadline = clock_.nowMs() + commandTimeoutMs;
    for (;;) {
        const int64_t left = deadline - clock_.nowMs();
        const std::string line = left > 0 ? readLine(int(left)) : "";
        if (line.empty()) break;
        const ResultCode code = ParseResult(line);
        if (code == ResultCode::Connect) {
            // The call came up as the character left: it is ended as a call.
            connected_ = true;
            carrierSeen_ = port_->carrier() == 1;
            lastWriteMs_ = clock_.nowMs();
            break;
        }
        if (code != ResultCode::Other && code != ResultCode::Ring && code != ResultCode::Ringing &&
            code != ResultCode::DialTone)
            break;
    }
    // Without a call the modem is in command mode and ATH works directly. With one, ATH would
    // travel to the far end as data, so it is left to hangUp, which escapes first.
    if (!connected_) {
        std::string ignored;
        command("ATH", ignored);
    }
    hangUp();
}

// Sends the number and reads result lines against one deadline. `progress` sees the intermediate
// results and the final one, but not the None or Abandoned that dial itself decides on.
ResultCode HayesModem::dial(const std::string& dialable, const std::function<void(ResultCode)>& progress,
                            int timeoutMs, const std::atomic<bool>* abandon) {
    connected_ = carrierLost_ = carrierSeen_ = false;
    tail_.clear();
    // A bare ATDT takes the line off hook and dials nothing.
    if (dialable.empty()) return ResultCode::Error;
    if (abandon && abandon->load()) return ResultCode::Abandoned;
    sendCommandLine(*port_, "ATDT" + dialable);
    const int64_t deadline = clock_.nowMs() + timeoutMs;
    for (;;) {
        const int64_t left = deadline - clock_.nowMs();
        const std::string line = left > 0 ? readLine(int(left), abandon) : "";
        // An empty line stands for timeout, a lost port or a user who gave up. The dial is aborted
        // in each case, and the flag is read again to tell which result to return.
        if (line.empty()) {
            abortDial();
            return abandon && abandon->load() ? ResultCode::Abandoned : ResultCode::None;
        }
        if (line == "ATDT" + dialable) continue;  // the echo of a modem that ignored E0
        const ResultCode code = ParseResult(line);
        if (code == ResultCode::Other || code == ResultCode::Ring) continue;
        if (progress) progress(code);
        if (code == ResultCode::Ringing || code == ResultCode::DialTone) continue;
        connected_ = code == ResultCode::Connect;
        // Remembered only if the port shows the carrier now; checkCarrier may still set it later
        // in the call.
        if (connected_) carrierSeen_ = port_->carrier() == 1;
        // The modem counts the escape's silence from its CONNECT as well.
        lastWriteMs_ = clock_.nowMs();
        if (abandon && abandon->load()) {
            // Given up just as the result came: the caller expects the line down.
            if (connected_) hangUp();
            return ResultCode::Abandoned;
        }
        return code;
    }
}

// Returns at once for zero or negative ms, which escape relies on when the silence has already
// passed.
void HayesModem::listen(int64_t ms) {
    const int64_t until = clock_.nowMs() + ms;
    for (int64_t left = ms; left > 0 && !carrierLost_; left = until - clock_.nowMs()) {
        checkCarrier();
        const int b = port_->readByte(int(left));
        if (b >= 0) watch(b);
    }
}

// With guardMs at 1000 the margin is 1250 ms. If the last write was 400 ms ago, the first listen
// lasts 850 ms; the answer may take until 2500 ms after the "+++", and an OK after 1100 ms is
// followed by another 150 ms of silence.
bool HayesModem::escape() {
    // Exactly the guard time is not enough: the bytes before and after may reach the modem
    // closer together than they left here.
    const int64_t margin = guardMs + guardMs / 4;
    listen(lastWriteMs_ + margin - clock_.nowMs());
    if (carrierLost_) return false;
    port_->purge();
    const uint8_t plus[] = {'+', '+', '+'};
    port_->write(plus, 3, 500);
    const int64_t sent = clock_.nowMs();
    lastWriteMs_ = sent;
    if (TraceOn(TraceCategory::Modem)) Trace(TraceCategory::Modem, TraceAtLine(true, "+++"));
    // Nothing more goes out until the modem has answered, and not before the margin either.
    const int64_t deadline = sent + 2 * margin;
    bool ok = false;
    // Call data still arriving parses as Other and is passed over. These lines come through
    // readLine and bypass watch, so NO CARRIER has to be noted here.
    while (!ok && !carrierLost_) {
        const int64_t left = deadline - clock_.nowMs();
        if (left <= 0) break;
        const std::string line = readLine(int(left));
        if (line.empty()) break;
        const ResultCode code = ParseResult(line);
        ok = code == ResultCode::Ok;
        if (code == ResultCode::NoCarrier) carrierLost_ = true;
    }
    if (ok) listen(sent + margin - clock_.nowMs());
    return ok && !carrierLost_;
}

void HayesModem::hangUp() {
    if (!port_->isOpen()) return;
    // ATH goes out only after a confirmed escape, since in data mode it would be sent to the far
    // end. A lost carrier needs neither.
    if (connected_ && !carrierLost_ && escape()) {
        std::string ignored;
        command("ATH", ignored);
    }
    // Dropping DTR ends the call of a modem that missed the escape or ATH (with &D2).
    if (port_->setDtr(false)) {
        clock_.sleepMs(500);
        port_->setDtr(true);
    }
    // What the modem said while going down is discarded and both flags are cleared, so the next
    // dial starts clean and lost() is false again.
    port_->purge();
    connected_ = false;
    carrierLost_ = false;
}

void HayesModem::purge() {
    // What came is looked at before it is thrown away: the modem's NO CARRIER may be in it.
    if (connected_ && !carrierLost_)
        for (size_t n = 0; n < 2 * 4106 && !carrierLost_; ++n) {
            const int b = port_->readByte(0);
            if (b < 0) break;
            watch(b);
        }
    port_->purge();
}

// A carrier value other than 0 or 1 changes nothing. Once set, carrierLost_ stays set until
// hangUp, dial or a fresh openPort clears it.
void HayesModem::checkCarrier() {
    const int dcd = port_->carrier();
    if (dcd == 1) carrierSeen_ = true;
    // Only a port that showed the carrier during the call is believed when it drops it.
    if (dcd == 0 && carrierSeen_) carrierLost_ = true;
    if (port_->lost() || !port_->isOpen()) carrierLost_ = true;
}

// The pattern is 14 bytes long and 16 are kept, so trimming cannot cut into a message that is
// partly received. The line ends are part of the pattern, so the words inside other text do not
// count.
void HayesModem::watch(int b) {
    tail_ += char(b);
    // Every byte of a packet passes here: trimmed now and then, compared only at a line end.
    if (tail_.size() > 256) tail_.erase(0, tail_.size() - 16);
    static const std::string noCarrier = "\r\nNO CARRIER\r\n";
    if (b == '\n' && tail_.size() >= noCarrier.size() &&
        tail_.compare(tail_.size() - noCarrier.size(), noCarrier.size(), noCarrier) == 0)
        carrierLost_ = true;
}

// The bytes read here are thrown away after watch has seen them, so calling this during a transfer
// would eat the unit's reply.
bool HayesModem::poll() {
    if (!connected_) return false;
    checkCarrier();
    while (!carrierLost_) {
        const int b = port_->readByte(0);
        if (b < 0) break;
        watch(b);
    }
    return !carrierLost_;
}

// Opens nothing: it succeeds only if dial has already connected, and the device and speed are
// ignored.
bool HayesModem::open(const std::string&, int, std::string& error) {
    if (connected()) return true;
    error = "No call is connected.";
    return false;
}

int HayesModem::readByte(int timeoutMs) {
    if (!connected_) return port_->readByte(timeoutMs);
    checkCarrier();
    if (carrierLost_) return -1;
    const int b = port_->readByte(timeoutMs);
    if (b >= 0) watch(b);
    // The byte that completes NO CARRIER is withheld, so the reader gets -1 and finds lost() true
    // at the same moment.
    if (carrierLost_) return -1;
    return b;
}

// On a lost call this returns 0 while lost() is true, the pair PacketLink takes as a lost port.
size_t HayesModem::write(const uint8_t* data, size_t n, int timeoutMs) {
    if (connected_) checkCarrier();
    if (connected_ && carrierLost_) return 0;
    const size_t sent = port_->write(data, n, timeoutMs);
    // Stamped after the write returns, because escape counts its silence from the last byte handed
    // over.
    lastWriteMs_ = clock_.nowMs();
    return sent;
}

}  // namespace mt6
