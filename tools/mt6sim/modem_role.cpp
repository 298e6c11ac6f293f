// mt6sim modem: a Hayes modem on a pseudo-terminal whose calls reach the simulated unit.
// Prints the device path, then answers AT commands; after CONNECT the bytes go to the unit
// until the call is dropped (+++ and ATH, DTR, or a --drop-after limit). A byte during a dial
// abandons it, as on a real modem.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "database/records.h"
#include "database/safe_file.h"
#include "mt6sim/model/modem_model.h"
#include "link/wire_image.h"
#include "pty.h"
#include "sim.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs a simulated modem, with the unit behind it, on the master side of a pseudo-terminal.
// RunModem parses the options, loads stored data into the unit, installs the callbacks, and only
// then opens the terminal and prints its path. Its loop feeds bytes read from the terminal to the
// modem model and queues what the model returns, each byte with the time it falls due. A bad
// command line gives exit code 2, a log or terminal that cannot be opened gives 1, and a normal
// end gives 0.
int Usage(const std::string& why) {
    std::cerr << "mt6sim modem: " << why << "\n(run \"mt6sim help\" for the options)\n";
    return 2;
}

// The text as a JSON string's contents.
std::string JsonText(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", unsigned(uint8_t(c)));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

int RunModem(const std::vector<std::string>& args) {
    mt6::ModemOptions m;
    mt6::UnitOptions u;
    std::string dbFile, voicesFile, logFile;
    int replyDelayMs = 0;
    double idleExitS = 0;
    bool persist = false, exitWithParent = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& o = args[i];
        // Parses the argument after the option as a whole number of zero or more. The used count
        // rejects trailing text: "2.5" stops after one of three characters and fails. The index
        // moves on only on success, so a missing or bad value makes the caller's && false, and the
        // option falls through the chain to the usage error.
        auto value = [&](long& out) {
            if (i + 1 >= args.size()) return false;
            try {
                size_t used = 0;
                out = std::stol(args[i + 1], &used);
                if (used != args[i + 1].size() || out < 0) return false;
            } catch (...) {
                return false;
            }
            ++i;
            return true;
        };
        long v = 0;
        if (o == "--busy")
            m.call = mt6::ModemOptions::Call::Busy;
        else if (o == "--no-answer")
            m.call = mt6::ModemOptions::Call::NoAnswer;
        else if (o == "--no-dialtone")
            m.call = mt6::ModemOptions::Call::NoDialtone;
        else if (o == "--ringing")
            m.ringing = true;
        else if (o == "--no-version")
            u.answerVersion = false;
        else if (o == "--persist")
            persist = true;
        else if (o == "--exit-with-parent")
            exitWithParent = true;
        else if (o == "--drop-after" && value(v))
            m.dropAfterBytes = v;
        else if (o == "--drop-after-unit" && value(v))
            m.dropAfterUnitBytes = v;
        else if (o == "--guard" && value(v))
            m.guardMs = int(v);
        else if (o == "--result-delay" && value(v))
            m.resultDelayMs = int(v);
        else if (o == "--reply-delay" && value(v))
            replyDelayMs = int(v);
        else if (o == "--idle-exit" && value(v))
            idleExitS = double(v);
        else if (o == "--db" && i + 1 < args.size())
            dbFile = args[++i];
        else if (o == "--voices" && i + 1 < args.size())
            voicesFile = args[++i];
        else if (o == "--log" && i + 1 < args.size())
            logFile = args[++i];
        else
            return Usage("bad option \"" + o + "\"");
    }

    mt6::ModemModel modem(m, u);
    // A reference into the modem, so the data and callbacks set on it below belong to the same
    // unit that the calls reach.
    mt6::UnitModel& unit = modem.unit;
    if (!dbFile.empty()) {
        std::vector<uint8_t> file;
        // Only a file of exactly the database's size is taken. With any other size, or a failed
        // read, the unit keeps the database it was constructed with.
        if (mt6::ReadWholeFile(dbFile, file, nullptr, mt6::dbasesize + 1) && file.size() == mt6::dbasesize) {
            mt6::Database db;
            std::memcpy(db.bytes(), file.data(), file.size());
            auto wire = mt6::WireImage(db);
            // The copy does not grow the vector, so unit.database must already be as long as the
            // wire image.
            std::copy(wire.begin(), wire.end(), unit.database.begin());
        }
    }
    if (!voicesFile.empty())
        mt6::ReadWholeFile(voicesFile, unit.voices, nullptr, size_t(0xFFFF) * mt6::kPacketDataSize);
    // The phase argument is ignored; the written flags decide what goes back to disk. The database
    // is converted from wire order to the file's layout first, while the voices are stored as they
    // are. A failed write is reported and the simulator carries on.
    unit.onEndLink = [&](mt6::UnitModel::Phase) {
        std::string why;
        if (unit.databaseWritten && !dbFile.empty()) {
            auto db = mt6::DatabaseFromWire(unit.database.data());
            if (!mt6::WriteFileSafely(dbFile, db.bytes(), mt6::dbasesize, &why)) std::cerr << why << "\n";
        }
        if (unit.voicesWritten && !voicesFile.empty() &&
            !mt6::WriteFileSafely(voicesFile, unit.voices.data(), unit.voices.size(), &why))
            std::cerr << why << "\n";
        // Cleared whether or not the files could be written, so a later EndLink without a new
        // write does not store the same data again.
        unit.databaseWritten = unit.voicesWritten = unit.vocabularyWritten = false;
    };

    std::ofstream logStream;
    if (!logFile.empty() && logFile != "-") {
        logStream.open(logFile, std::ios::app);
        if (!logStream) {
            std::cerr << "mt6sim modem: cannot write " << logFile << "\n";
            return 1;
        }
    }
    // Null when no log was asked for. The stream and this pointer are captured by reference in the
    // callbacks, so they must live as long as the loop runs.
    std::ostream* log = logFile == "-" ? &std::cerr : logStream.is_open() ? &logStream : nullptr;
    const auto start = Clock::now();
    auto ms = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    // Takes the members of a JSON object without the braces and puts the time in front:
    // "modem":"x" at 12.3 ms becomes {"t_ms":12.3,"modem":"x"}. Each line is flushed, so the log
    // can be followed while the simulator runs.
    auto logLine = [&](const std::string& json) {
        char t[32];
        std::snprintf(t, sizeof t, "%.1f", ms());
        if (log) *log << "{\"t_ms\":" << t << "," << json << "}\n" << std::flush;
    };
    modem.onEvent = [&](int64_t, const std::string& what) {
        logLine("\"modem\":\"" + JsonText(what) + "\"");
    };
    unit.onPacket = [&](const mt6::UnitEvent& e) {
        if (!log) return;
        char line[160];
        std::snprintf(line, sizeof line,
                      "\"from\":\"%s\",\"type\":\"%s\",\"number\":%u,\"length\":%zu,\"crc_ok\":%s",
                      e.fromPc ? "pc" : "unit", mt6::TypeName(e.type).c_str(), unsigned(e.number), e.length,
                      e.crcOk ? "true" : "false");
        logLine(line);
    };

    mt6sim::Pty pty;
    std::string error;
    if (!pty.open(error)) {
        std::cerr << "mt6sim modem: " << error << "\n";
        return 1;
    }
    // The flush lets a program reading this through a pipe get the path at once. Messages go to
    // standard error, so they do not mix with it.
    std::cout << pty.slavePath() << std::endl;

    // The clock handed to the modem model. It counts from the same start as the log's t_ms.
    auto nowMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    const pid_t parent = ::getppid();
    std::deque<std::pair<int64_t, uint8_t>> out;
    // Queues outputs without letting one overtake another. If the last queued byte is due at 1200
    // ms, an output stamped 1050 also goes out at 1200. Due times therefore never decrease along
    // the queue, and the loop need only look at its front.
    auto add = [&](const std::vector<mt6::ModemModel::Output>& outputs, bool fromUnit) {
        for (auto& o : outputs) {
            int64_t at = o.atMs + (fromUnit ? replyDelayMs : 0);
            if (!out.empty()) at = std::max(at, out.back().first);
            for (uint8_t b : o.bytes) out.emplace_back(at, b);
        }
    };
    auto lastActivity = Clock::now();
    uint8_t buf[8192];
    for (;;) {
        const int64_t now = nowMs();
        // Runs on every turn, even with no input, so that the model can produce output that
        // depends on time alone.
        add(modem.tick(now), false);
        // A reply of thousands of bytes goes out in one write, the clock read once for it.
        std::vector<uint8_t> due;
        while (!out.empty() && out.front().first <= now) {
            due.push_back(out.front().second);
            out.pop_front();
        }
        if (!due.empty() && !pty.write(due.data(), due.size())) out.clear();
        // Awake again when the next byte is due, not up to a poll later.
        const int wait = out.empty() ? 10 : int(std::clamp<int64_t>(out.front().first - nowMs(), 0, 10));
        // The wait is at most 10 ms, which keeps the ticks coming. A byte due in 4 ms gives a wait
        // of 4, an overdue one 0, and one due in 500 ms gives 10.
        const int n = pty.read(buf, sizeof buf, wait);
        if (n < 0) {
            // The port was closed: the modem drops DTR, and the call with it.
            out.clear();
            // Read before DTR drops, so the hang-up cannot affect the answer. A program that opens
            // and closes the port without dialling does not end the simulator.
            const bool called = !modem.dialled.empty();
            if (modem.connected) logLine("\"modem\":\"the port was closed\"");
            modem.setDtr(false);
            if (called && !persist) return 0;
            // Keeps the loop from spinning while reads go on reporting a closed port.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else if (n > 0) {
            lastActivity = Clock::now();
            // Sampled before feed, which may itself change the mode. The whole chunk counts as the
            // unit's or the modem's by the mode it arrived in, and only the unit's output gets the
            // reply delay.
            const bool data = modem.dataMode;
            add(modem.feed(buf, size_t(n), nowMs()), data);
        }
        // An orphaned process is given a new parent, so a changed parent id means that the program
        // which started this one has ended.
        if (exitWithParent && ::getppid() != parent) return 0;
        // The queue must be empty, so a reply still held back by its delay is not lost. Only bytes
        // from the PC restart the idle time.
        if (idleExitS > 0 && out.empty() &&
            std::chrono::duration<double>(Clock::now() - lastActivity).count() > idleExitS)
            return 0;
    }
}

// The constructor adds the role during static initialisation, before main looks for it.
mt6sim::SimRegistrar reg{
    {"modem",
     "  modem [OPTIONS]       a Hayes modem on a pseudo-terminal whose calls reach the Mt6\n"
     "      --busy                the called line is busy\n"
     "      --no-answer           nobody answers\n"
     "      --no-dialtone         there is no dial tone\n"
     "      --ringing             report RINGING while the far end rings\n"
     "      --result-delay MS     from the dial command to its result, the far end answering\n"
     "                            (default 1000; a minute or more for a slow answer). Any byte\n"
     "                            from the PC meanwhile abandons the dial: NO CARRIER\n"
     "      --drop-after N        drop the call after N bytes from the PC\n"
     "      --drop-after-unit N   drop the call after N bytes from the unit (in a reply)\n"
     "      --guard MS            the escape's guard time (default 1000)\n"
     "      --no-version          the unit leaves the version query unanswered\n"
     "      --reply-delay MS      the unit waits before every reply\n"
     "      --log FILE            append a JSON line for every command, escape, hang-up and\n"
     "                            packet (- for standard error)\n"
     "      --db FILE, --voices FILE, --idle-exit S, --persist, --exit-with-parent  as for unit",
     RunModem}};

}  // namespace
