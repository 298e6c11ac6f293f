// mt6sim unit: the Mt6 on a pseudo-terminal. Prints the device path, then answers the
// programmer's packets until the other side closes after EndLink (or it has been idle).

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "database/numbers.h"
#include "database/records.h"
#include "database/safe_file.h"
#include "mt6sim/model/unit_model.h"
#include "link/wire_image.h"
#include "pty.h"
#include "sim.h"

namespace {

using Clock = std::chrono::steady_clock;

// Serves the simulated unit directly on a pseudo-terminal, with no modem between. ParseArgs fills
// a UnitArgs, from which RunUnit builds the model, loads its files and installs the callbacks
// before it opens the terminal and prints the path. In the loop, bytes read go to the model's
// feed, and its replies are either written at once or paced through Outgoing when a baud rate or
// delay is set. At EndLink, stores that were written go back to their files. The same UnitArgs is
// used throughout the run, so its settings stay fixed.
struct UnitArgs {
    mt6::UnitOptions unit;
    int baud = 0;  // 0: as fast as the pty takes them
    int replyDelayMs = 0;
    std::string dbFile, voicesFile, logFile;
    // Zero turns the idle exit off. Fractions of a second are accepted.
    double idleExitS = 0;
    bool persist = false;
    bool exitWithParent = false;
};

int Usage(const std::string& why) {
    std::cerr << "mt6sim unit: " << why << "\n(run \"mt6sim help\" for the options)\n";
    return 2;
}

// Stops at the first bad argument, with the reason in error; the caller then discards whatever was
// already set in a.
bool ParseArgs(const std::vector<std::string>& args, UnitArgs& a, std::string& error) {
    // Moves the caller's index onto the value, and the loop's own increment then steps past it:
    // with "--drop 3" at index 0, i becomes 1 and the next option is read from 2. On failure the
    // index stays, so the message names the option.
    auto number = [&](size_t& i, double& out) {
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return false;
        }
        // A point, whatever the locale.
        size_t used = 0;
        out = mt6::NumberOf(args[i + 1], &used);
        // An empty argument has used and size both 0, so the comparison of the two would let it
        // through; the test for zero catches it. Infinity, NaN and negative numbers are refused
        // too.
        if (used == 0 || used != args[i + 1].size() || !std::isfinite(out) || out < 0) {
            error = args[i] + ": not a number: " + args[i + 1];
            return false;
        }
        ++i;
        return true;
    };
    // Takes the next argument as it stands, even one that begins with dashes.
    auto text = [&](size_t& i, std::string& out) {
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& o = args[i];
        double v = 0;
        if (o == "--no-version")
            a.unit.answerVersion = false;
        else if (o == "--second-pass-only")
            a.unit.secondPassOnly = true;
        else if (o == "--silent")
            a.unit.silent = true;
        else if (o == "--noise")
            a.unit.noise = true;
        else if (o == "--bad-crc-once")
            a.unit.badCrcOnce = true;
        else if (o == "--wrong-direction-once")
            a.unit.wrongDirectionOnce = true;
        else if (o == "--persist")
            a.persist = true;
        else if (o == "--exit-with-parent")
            a.exitWithParent = true;
        else if (o == "--drop") {
            if (!number(i, v)) return false;
            // The cast drops a fraction, so 2.9 selects packet 2. The value cannot be negative
            // here, so the default of -1, meaning no packet, is only kept by leaving the option
            // out.
            a.unit.dropPacket = int(v);
        } else if (o == "--drop-attempts") {
            if (!number(i, v)) return false;
            a.unit.dropAttempts = int(v);
        } else if (o == "--forget-byte") {
            if (!number(i, v)) return false;
            a.unit.forgetByte = int(v);
        } else if (o == "--baud") {
            if (!number(i, v)) return false;
            a.baud = int(v);
        } else if (o == "--reply-delay") {
            if (!number(i, v)) return false;
            a.replyDelayMs = int(v);
        } else if (o == "--idle-exit") {
            if (!number(i, v)) return false;
            a.idleExitS = v;
        } else if (o == "--db") {
            if (!text(i, a.dbFile)) return false;
        } else if (o == "--voices") {
            if (!text(i, a.voicesFile)) return false;
        } else if (o == "--log") {
            if (!text(i, a.logFile)) return false;
        } else {
            error = "unknown option \"" + o + "\"";
            return false;
        }
    }
    return true;
}

// Bytes waiting to go out, each with the moment it may be written.
struct Outgoing {
    // Due times never decrease from front to back; add keeps this so, and the sending loop relies
    // on it by stopping at the first byte not yet due.
    std::deque<std::pair<Clock::time_point, uint8_t>> bytes;
    void add(const std::vector<uint8_t>& reply, Clock::time_point start, int baud) {
        auto t = start;
        // A reply that comes while an earlier one is still going out starts where that one ends,
        // as on a real line.
        if (!bytes.empty() && bytes.back().first > t) t = bytes.back().first;
        // 10 bits a byte; a byte may be written once its last bit would have left the wire.
        const auto perByte =
            baud > 0 ? std::chrono::nanoseconds(int64_t(10e9 / baud)) : std::chrono::nanoseconds(0);
        // At 9600 baud a byte takes about 1.04 ms, so the bytes of a reply that starts at 0 fall
        // due at about 1.04, 2.08 and 3.12 ms. With baud 0 they all fall due at the start time,
        // which leaves just the reply delay.
        for (size_t i = 0; i < reply.size(); ++i) bytes.emplace_back(t + perByte * int64_t(i + 1), reply[i]);
    }
};

int RunUnit(const std::vector<std::string>& args) {
    UnitArgs a;
    std::string error;
    if (!ParseArgs(args, a, error)) return Usage(error);

    mt6::UnitModel unit(a.unit);
    if (!a.dbFile.empty()) {
        std::vector<uint8_t> file;
        if (mt6::ReadWholeFile(a.dbFile, file, nullptr, mt6::dbasesize + 1)) {
            // A file of the wrong size ends the run before anything is served. Going on would let
            // the next database write replace a file that is not a database.
            if (file.size() != mt6::dbasesize) {
                std::cerr << "mt6sim unit: " << a.dbFile << " is not a data file (" << file.size()
                          << " bytes)\n";
                return 1;
            }
            mt6::Database db;
            std::memcpy(db.bytes(), file.data(), file.size());
            auto wire = mt6::WireImage(db);
            // Overwrites in place, so unit.database must already have the wire image's length.
            std::copy(wire.begin(), wire.end(), unit.database.begin());
        }
        // A file that does not exist yet is created by the first database write.
    }
    if (!a.voicesFile.empty())
        mt6::ReadWholeFile(a.voicesFile, unit.voices, nullptr, size_t(0xFFFF) * mt6::kPacketDataSize);

    std::ofstream log;
    if (!a.logFile.empty()) {
        log.open(a.logFile, std::ios::app);
        if (!log) {
            std::cerr << "mt6sim unit: cannot write " << a.logFile << "\n";
            return 1;
        }
    }
    const auto start = Clock::now();
    auto ms = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    // Called from inside feed for packets and replies alike, so a reply's time in the log is when
    // the model made it, before any delay or pacing.
    unit.onPacket = [&](const mt6::UnitEvent& e) {
        if (!log) return;
        char line[200];
        std::snprintf(
            line, sizeof line,
            "{\"t_ms\":%.1f,\"from\":\"%s\",\"type\":\"%s\",\"number\":%u,\"length\":%zu,\"crc_ok\":%s}\n",
            ms(), e.fromPc ? "pc" : "unit", mt6::TypeName(e.type).c_str(), unsigned(e.number), e.length,
            e.crcOk ? "true" : "false");
        log << line << std::flush;
    };
    // Runs inside feed, so the files are stored before the reply to the same bytes is sent. The
    // flags rather than the phase tell what was written.
    unit.onEndLink = [&](mt6::UnitModel::Phase) {
        // What a write stored goes back to the files the unit was started with.
        if (unit.databaseWritten && !a.dbFile.empty()) {
            auto db = mt6::DatabaseFromWire(unit.database.data());
            std::string why;
            if (!mt6::WriteFileSafely(a.dbFile, db.bytes(), mt6::dbasesize, &why))
                std::cerr << "mt6sim unit: " << why << "\n";
        }
        if (unit.voicesWritten && !a.voicesFile.empty()) {
            std::string why;
            if (!mt6::WriteFileSafely(a.voicesFile, unit.voices.data(), unit.voices.size(), &why))
                std::cerr << "mt6sim unit: " << why << "\n";
        }
        // Cleared even after a failed save, so the next EndLink stores only what a new transfer
        // wrote.
        unit.databaseWritten = unit.voicesWritten = unit.vocabularyWritten = false;
    };

    mt6sim::Pty pty;
    if (!pty.open(error)) {
        std::cerr << "mt6sim unit: " << error << "\n";
        return 1;
    }
    // Flushed at once, because the program that opens the terminal may be waiting on a pipe for
    // this path.
    std::cout << pty.slavePath() << std::endl;

    // Kept for comparison in the loop: when the parent ends, the system gives this process another
    // one and getppid changes.
    const pid_t parent = ::getppid();
    Outgoing out;
    auto lastActivity = Clock::now();
    uint8_t buf[8192];
    for (;;) {
        // Send what is due.
        auto now = Clock::now();
        std::vector<uint8_t> due;
        // Collects the bytes already due into a single write. After a late wake-up several may be
        // due together, and the pacing catches up.
        while (!out.bytes.empty() && out.bytes.front().first <= now) {
            due.push_back(out.bytes.front().second);
            out.bytes.pop_front();
        }
        // With the other side gone, the rest of the reply has no reader and is dropped, so it
        // cannot reach the next program that opens the port.
        if (!due.empty() && !pty.write(due.data(), due.size())) out.bytes.clear();

        // With nothing queued, 50 ms bounds how late the parent and idle checks can run.
        int waitMs = 50;
        if (!out.bytes.empty()) {
            auto until = out.bytes.front().first - Clock::now();
            // Rounded down to whole milliseconds, so the loop wakes early rather than late: 1.04
            // ms gives a wait of 1, and then waits of 0 until the byte is due. An overdue byte
            // also gives 0.
            waitMs = int(
                std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(until).count()));
        }
        int n = pty.read(buf, sizeof buf, waitMs);
        if (n < 0) {
            // The other side closed its port.
            out.bytes.clear();
            // A close before any EndLink does not end the run, so a program may open the port,
            // leave and come back.
            if (unit.endLinkSeen && !a.persist) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else if (n > 0) {
            lastActivity = Clock::now();
            // One read may complete several packets. Their replies come back joined together and
            // share a single reply delay.
            auto reply = unit.feed(buf, size_t(n));
            if (!reply.empty()) {
                auto at = Clock::now() + std::chrono::milliseconds(a.replyDelayMs);
                // Without pacing or delay the queue is never used, and the reply goes out without
                // another turn of the loop.
                if (a.baud <= 0 && a.replyDelayMs == 0) {
                    if (!pty.write(reply.data(), reply.size())) out.bytes.clear();
                } else {
                    out.add(reply, at, a.baud);
                }
            }
        }
        if (a.exitWithParent && ::getppid() != parent) return 0;
        // Waits for the queue to drain, so a slow or delayed reply is sent in full first. Only
        // received bytes count as activity.
        if (a.idleExitS > 0 && out.bytes.empty() &&
            std::chrono::duration<double>(Clock::now() - lastActivity).count() > a.idleExitS)
            return 0;
    }
}

// Adds the role to the shared list during static initialisation, with RunUnit as the function to
// call for it.
mt6sim::SimRegistrar reg{
    {"unit",
     "  unit [OPTIONS]        the Mt6 on a pseudo-terminal (prints its device first)\n"
     "      --no-version          leave the version query unanswered\n"
     "      --second-pass-only    answer only the second-pass link set-up\n"
     "      --silent              answer nothing\n"
     "      --drop N              leave the first attempt of data packet N unanswered\n"
     "      --drop-attempts K     ... its first K attempts (default 1)\n"
     "      --noise               send stray bytes before every reply\n"
     "      --bad-crc-once        break the CRC of the first reply to a data packet\n"
     "      --wrong-direction-once  send the first reply to a data packet with direction 0\n"
     "      --forget-byte N       a database write does not keep byte N of the image (0 to 4703)\n"
     "      --baud B              pace the replies at B bits per second, 10 bits a byte\n"
     "      --reply-delay MS      wait before every reply\n"
     "      --db FILE             the unit's database (a .dat file); written back after a write\n"
     "      --voices FILE         the unit's voices (a .msg file); written back after a write\n"
     "      --log FILE            append a JSON line for every packet\n"
     "      --idle-exit S         end after S seconds without a byte\n"
     "      --persist             keep serving after the other side closes\n"
     "      --exit-with-parent    end when the program that started it ends",
     RunUnit}};

}  // namespace
