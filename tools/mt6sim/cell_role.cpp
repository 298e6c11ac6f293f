// mt6sim cell: the unit's CDMA cellular module on a pseudo-terminal. Prints the device path,
// then answers AT commands as the cellphone dialog expects, keeping the MIN and MDN it is
// given. The service programming code is never printed or logged, only whether it matched.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "pty.h"
#include "sim.h"

namespace {

// Answers AT commands on a pseudo-terminal. RunCell parses the options into this struct, opens the
// terminal and loops: bytes read go to CellModule::feed, which cuts them into commands, gets each
// answer from respond, logs both and returns the reply to be written. The module works on the same
// struct by reference, so numbers stored in it last across connections, while the online and
// unlocked flags are cleared when a connection ends. A number is accepted only after AT$KWMODE=1
// and then a matching AT$KWSPC=.
struct CellArgs {
    bool echo = false;
    std::vector<std::string> silent;  // upper case, as given
    int signal = 31;
    std::string esn = "9F0A1B2C";
    std::string spc = "381742";
    std::string min = "5551230000";
    std::string mdn = "5559870000";
    std::string model = "QV8100-CDMA2";
    bool keepMin = false, keepMdn = false;
    bool once = false, exitWithParent = false;
    std::string logFile;
};

std::string upper(std::string s) {
    // The cast is needed because toupper is undefined for negative char values other than EOF.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

int usage(const std::string& why) {
    std::cerr << "mt6sim cell: " << why << "\n(run \"mt6sim help\" for the options)\n";
    return 2;
}

// On false, error holds the reason and a may be partly filled, so the caller must not go on with
// it.
bool parse(const std::vector<std::string>& args, CellArgs& a, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& o = args[i];
        // Takes the next word whatever it looks like, even one starting with "--". It advances the
        // loop's own i, so the value is not parsed as an option afterwards.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = o + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (o == "--echo")
            a.echo = true;
        else if (o == "--keep-min")
            a.keepMin = true;
        else if (o == "--keep-mdn")
            a.keepMdn = true;
        else if (o == "--once")
            a.once = true;
        else if (o == "--exit-with-parent")
            a.exitWithParent = true;
        else if (o == "--silent") {
            if (!value(v)) return false;
            // Kept in upper case because silent compares against upper-case commands.
            a.silent.push_back(upper(v));
        } else if (o == "--signal") {
            if (!value(v)) return false;
            // One to three digits only, so stoi below cannot throw: "007" gives 7, while "-5" and
            // "1000" are refused.
            if (v.empty() || v.size() > 3 ||
                !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                error = "--signal: not a number 0 to 999: " + v;
                return false;
            }
            a.signal = std::stoi(v);
        } else if (o == "--esn") {
            if (!value(a.esn)) return false;
        } else if (o == "--spc") {
            if (!value(a.spc)) return false;
        } else if (o == "--min") {
            if (!value(a.min)) return false;
        } else if (o == "--mdn") {
            if (!value(a.mdn)) return false;
        } else if (o == "--model") {
            if (!value(a.model)) return false;
        } else if (o == "--log") {
            if (!value(a.logFile)) return false;
        } else {
            error = "unknown option " + o;
            return false;
        }
    }
    return true;
}

class CellModule {
public:
    // Both references must outlive the module.
    explicit CellModule(CellArgs& a, std::ofstream& log) : a_(a), log_(log) {}

    // Bytes from the program; returns what the module sends back.
    std::string feed(const uint8_t* data, size_t n) {
        std::string out;
        // Commands may arrive in pieces: "AT+C" in one call and "SQ?\r" in the next make one
        // command, because line_ keeps the unfinished part between calls.
        for (size_t i = 0; i < n; ++i) {
            char c = char(data[i]);
            // Dropping line feeds makes CR and CR LF end a command alike.
            if (c == '\n') continue;
            if (c != '\r') {
                // Characters beyond 512 are dropped until the next carriage return; what was kept
                // is then answered as a command.
                if (line_.size() < 512) line_ += c;
                continue;
            }
            std::string cmd = line_;
            line_.clear();
            if (cmd.empty()) continue;
            // The echo comes before the answer and is sent even for a command that gets none.
            if (a_.echo) out += cmd + "\r";
            std::string answer = respond(cmd);
            logLine("> " + shown(cmd) + (answer.empty() ? "   (no answer)" : ""));
            if (answer.empty()) continue;
            // Logs each line of the answer that is not empty: "+GSN: 9F0A1B2C\r\n\r\nOK" gives two
            // entries, as the empty piece between them has end equal to at.
            for (size_t at = 0; at < answer.size();) {
                size_t end = answer.find("\r\n", at);
                if (end == std::string::npos) end = answer.size();
                if (end > at) logLine("< " + answer.substr(at, end - at));
                at = end + 2;
            }
            out += "\r\n" + answer + "\r\n";
        }
        return out;
    }

    // Ends a connection: a half-received command and the unlocked state go, but the numbers in a_
    // stay.
    void reset() {
        line_.clear();
        online_ = unlocked_ = false;
    }

private:
    // "AT$KWSPC=381742" -> "AT$KWSPC=".
    static std::string name(const std::string& cmd) {
        // The equals sign stays in the name, so that setting a value, "AT$KWDIR=", differs from
        // the query "AT$KWDIR?".
        size_t eq = cmd.find('=');
        return eq == std::string::npos ? cmd : cmd.substr(0, eq + 1);
    }
    // The command as it may be logged: the code replaced by whether it matched.
    std::string shown(const std::string& cmd) const {
        // The name is compared in upper case, so a code sent with a lower-case command is masked
        // as well. The name is nine characters long, hence substr(9) for the code.
        if (upper(name(cmd)) != "AT$KWSPC=") return cmd;
        return name(cmd) + "******" +
               (cmd.substr(9) == a_.spc ? " (code matches)" : " (code does not match)");
    }
    void logLine(const std::string& s) {
        // Flushed line by line, so the log is complete up to the moment the program is stopped.
        // Without --log the stream was never opened; the first write fails and the test then skips
        // the rest.
        if (log_) log_ << s << "\n" << std::flush;
    }
    // Matches a whole command or just its name: "--silent AT$KWDIR=" covers every number sent that
    // way, but not the query.
    bool silent(const std::string& cmd) const {
        std::string u = upper(cmd), n = upper(name(cmd));
        return std::any_of(a_.silent.begin(), a_.silent.end(),
                           [&](const std::string& s) { return s == u || s == n; });
    }
    static bool tenDigits(const std::string& s) {
        return s.size() == 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    std::string respond(const std::string& cmd) {
        // Comes first, so a silenced command changes no state either.
        if (silent(cmd)) return {};
        const std::string u = upper(cmd);
        const std::string n = upper(name(cmd));
        // Cut from the command as it was sent, not from the upper-case copy, so the code is
        // compared with its case kept. "at$kwdir=5551230001" gives the name "AT$KWDIR=" and the
        // argument "5551230001".
        const std::string arg = cmd.substr(name(cmd).size());
        auto info = [](const std::string& s) { return s + "\r\n\r\nOK"; };
        if (u == "AT") return "OK";
        if (u == "AT+IPR=19200") return "OK";
        if (u == "AT+GMM") return info("+GMM: " + a_.model);
        if (u == "AT+GMR") return info("+GMR: S/W VER: QV210A 2004-03-11 PRL 17");
        if (u == "AT+CSS?") return info("+CSS: 2,B,4145");
        if (u == "AT+GSN") return info("+GSN: " + a_.esn);
        if (u == "AT$QCPREV") return info("$QCPREV: 6");
        if (u == "AT$KWDIR?") return info("$KWDIR: " + a_.mdn);
        if (u == "AT$KWMSID?") return info("$KWMSID: " + a_.min);
        if (u == "AT+CSQ?") return info("+CSQ: " + std::to_string(a_.signal) + ",99");
        if (u == "AT$KWMODE=1") {
            online_ = true;
            return "MODE CHANGED";
        }
        if (n == "AT$KWSPC=") {
            // Assigned, not only set: a wrong code locks a module that was unlocked before. The
            // right code also fails until AT$KWMODE=1 has been received.
            unlocked_ = online_ && arg == a_.spc;
            return unlocked_ ? "SPC UNLOCKED" : "ERROR";
        }
        if (n == "AT$KWDIR=") {
            // A locked module and a malformed number get the same ERROR, and neither prints nor
            // stores anything.
            if (!unlocked_ || !tenDigits(arg)) return "ERROR";
            // Printed even with --keep-mdn, which only prevents the storing. endl flushes, so a
            // program reading this output through a pipe sees the line at once.
            std::cout << "MDN " << arg << std::endl;
            if (!a_.keepMdn) a_.mdn = arg;
            return "DIRECTORY NUMBER CHANGED";
        }
        if (n == "AT$KWMSID=") {
            if (!unlocked_ || !tenDigits(arg)) return "ERROR";
            std::cout << "MIN " << arg << std::endl;
            if (!a_.keepMin) a_.min = arg;
            return "MOBILE ID CHANGED";
        }
        if (u == "AT$KWMODE=2") {
            // Both flags are cleared, so a further change needs the mode command and the code
            // again.
            online_ = unlocked_ = false;
            return "MODE RESET";
        }
        return "ERROR";
    }

    CellArgs& a_;
    std::ofstream& log_;
    std::string line_;
    bool online_ = false, unlocked_ = false;
};

// Returns 2 for wrong options and 1 when the log or the terminal cannot be opened. After that the
// loop ends only through --once or --exit-with-parent.
int RunCell(const std::vector<std::string>& args) {
    CellArgs a;
    std::string error;
    if (!parse(args, a, error)) return usage(error);
    std::ofstream log;
    if (!a.logFile.empty()) {
        log.open(a.logFile, std::ios::app);
        if (!log) {
            std::cerr << "mt6sim cell: cannot write " << a.logFile << "\n";
            return 1;
        }
    }
    mt6sim::Pty pty;
    if (!pty.open(error)) {
        std::cerr << "mt6sim cell: " << error << "\n";
        return 1;
    }
    // Printed and flushed before the loop, because whoever started the program needs the path to
    // connect.
    std::cout << pty.slavePath() << std::endl;

    CellModule module(a, log);
    // Remembered at the start: when the parent ends, the system gives the process another one, and
    // the changed number is what the loop notices.
    const pid_t parent = ::getppid();
    bool connected = false;
    uint8_t buf[4096];
    for (;;) {
        int n = pty.read(buf, sizeof buf, 50);
        if (n < 0) {
            // The program closed its port; the next one finds the module as it was left.
            if (connected) module.reset();
            connected = false;
            if (a.once) return 0;
            // Keeps the loop from spinning while nobody has the port open.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else if (n > 0) {
            connected = true;
            std::string reply = module.feed(buf, size_t(n));
            // A reply that cannot be written is treated like a closed port: the next command
            // starts from a locked module.
            if (!reply.empty() && !pty.write(reinterpret_cast<const uint8_t*>(reply.data()), reply.size()))
                module.reset();
        }
        // Tested on every pass, including those where no data arrived.
        if (a.exitWithParent && ::getppid() != parent) return 0;
    }
}

mt6sim::SimRegistrar reg{
    {"cell",
     "  cell [OPTIONS]        the cellular module on a pseudo-terminal (prints its device first,\n"
     "                        then \"MIN n\" / \"MDN n\" for every number it is given)\n"
     "      --echo                echo every command before answering\n"
     "      --silent CMD          never answer CMD (a command, or its name up to \"=\"); repeatable\n"
     "      --signal N            the first value of the +CSQ answer (default 31)\n"
     "      --esn HEX             the ESN, eight hexadecimal digits (default 9F0A1B2C)\n"
     "      --spc CODE            the service programming code it unlocks with (default 381742)\n"
     "      --min N, --mdn N      the numbers it holds at start\n"
     "      --model TEXT          the +GMM answer\n"
     "      --keep-min, --keep-mdn  acknowledge a new number but keep the old one\n"
     "      --log FILE            append every command and answer (the code masked)\n"
     "      --once                end when the other side closes\n"
     "      --exit-with-parent    end when the program that started it ends",
     RunCell}};

}  // namespace
