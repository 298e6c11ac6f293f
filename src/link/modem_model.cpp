/*
 * Plays the modem's end of a call as a state machine that takes its time from the caller and never
 * waits by itself. Incoming bytes are taken as call data, as an interruption of a dial in
 * progress, or as command-line text, depending on dataMode and dialling_. A dial command only sets
 * deadlines; the result codes come out of tick once the passed time reaches them, so a caller that
 * sends nothing must keep calling tick. Both entry points measure against stored times, so the
 * times passed in must not run backwards.
 */
#include "link/modem_model.h"

#include <cctype>

namespace mt6 {

ModemModel::ModemModel(ModemOptions o, UnitOptions u) : options(std::move(o)), unit(std::move(u)) {}

// Verbose OK goes out as CR LF OK CR LF, the numeric form as 0 and a lone CR, so a reader of both
// forms can't rely on a line feed.
std::string ModemModel::result(const char* text, int code) const {
    if (verbose_) return std::string("\r\n") + text + "\r\n";
    return std::to_string(code) + "\r";
}

static std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

void ModemModel::hangUp() {
    // Only a call that was up counts, so ATZ or ATH on an idle line leaves hangUps alone. Clearing
    // plus_ keeps a half-typed escape out of the next call.
    if (connected) ++hangUps;
    connected = false;
    dataMode = false;
    plus_ = 0;
    unit.phase = UnitModel::Phase::Idle;
}

void ModemModel::setDtr(bool on) {
    if (!on) hangUp();
}

std::vector<ModemModel::Output> ModemModel::tick(int64_t nowMs) {
    std::vector<Output> out;
    // Checked before the result so that a late tick keeps the order: with a 1000 ms delay the ring
    // is due at 500, and a single tick at 1200 gives RINGING first, then the result.
    if (dialling_ && ringPending_ && nowMs >= ringAtMs_) {
        ringPending_ = false;
        out.push_back({Bytes(result("RINGING", 11)), nowMs});
    }
    if (dialling_ && nowMs >= resultAtMs_) {
        dialling_ = false;
        switch (options.call) {
            case ModemOptions::Call::NoDialtone:
                out.push_back({Bytes(result("NO DIALTONE", 6)), nowMs});
                break;
            case ModemOptions::Call::Busy:
                out.push_back({Bytes(result("BUSY", 7)), nowMs});
                break;
            case ModemOptions::Call::NoAnswer:
                out.push_back({Bytes(result("NO ANSWER", 8)), nowMs});
                break;
            case ModemOptions::Call::Connect:
                connected = dataMode = true;
                dataBytes = 0;
                // The escape's guard time counts from the connect, so a +++ sent straight after
                // CONNECT is plain data.
                lastByteMs_ = nowMs;
                out.push_back({Bytes(result(options.connect.c_str(), 1)), nowMs});
                break;
        }
    }
    if (dataMode && plus_ == 3 && nowMs - plusSinceMs_ >= options.guardMs) {
        // The escape is complete: back to commands, the call stays up.
        dataMode = false;
        plus_ = 0;
        out.push_back({Bytes(result("OK", 0)), nowMs});
    }
    return out;
}

std::vector<ModemModel::Output> ModemModel::feed(const uint8_t* data, size_t n, int64_t nowMs) {
    // Runs first so that an escape whose guard time has passed is completed before these bytes;
    // they are then read as commands, not as call data.
    std::vector<Output> out = tick(nowMs);
    std::vector<uint8_t> toUnit;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = data[i];
        if (dataMode) {
            // Only the first '+' needs silence before it; the next two just have to follow with no
            // other byte between. A fourth fails plus_ < 3 and cancels the escape.
            if (b == '+' && plus_ < 3 && (plus_ > 0 || nowMs - lastByteMs_ >= options.guardMs)) {
                ++plus_;
                plusSinceMs_ = nowMs;
            } else {
                plus_ = 0;
            }
            lastByteMs_ = nowMs;
            // A negative limit turns the drop off, and dataBytes then stays at 0. With a limit of
            // 10, ten bytes pass and the eleventh ends the call, discarding the rest of the
            // buffer.
            if (options.dropAfterBytes >= 0 && ++dataBytes > options.dropAfterBytes) {
                hangUp();
                out.push_back({Bytes(result("NO CARRIER", 3)), nowMs});
                break;
            }
            if (plus_ == 0) toUnit.push_back(b);
            continue;
        }
        lastByteMs_ = nowMs;
        // The interrupting byte is used up: it is neither echoed nor put in the line. A line feed
        // after the dial command's CR is enough to abandon the dial.
        if (dialling_) {
            dialling_ = false;
            out.push_back({Bytes(result("NO CARRIER", 3)), nowMs});
            continue;
        }
        // Echoed before the command runs, so the CR that ends ATE0 still comes back.
        if (echo_) out.push_back({{b}, nowMs});
        if (b == '\r') {
            std::string line;
            line.swap(lineBuf_);
            for (auto& o : command(line, nowMs)) out.push_back(std::move(o));
        } else if (b == 8 || b == 127) {
            if (!lineBuf_.empty()) lineBuf_.pop_back();
        } else if (b != '\n' && lineBuf_.size() < 200) {
            lineBuf_ += char(b);
        }
    }
    if (!toUnit.empty()) {
        auto reply = unit.feed(toUnit.data(), toUnit.size());
        if (!reply.empty()) out.push_back({std::move(reply), nowMs});
    }
    return out;
}

std::vector<ModemModel::Output> ModemModel::command(const std::string& raw, int64_t nowMs) {
    std::string s;
    for (char c : raw)
        if (c != ' ') s += char(std::toupper(uint8_t(c)));
    // A line without the AT prefix gets no answer and is not recorded. The rest runs from left to
    // right with one OK at the end; an error stops the line but keeps what earlier commands did.
    if (s.size() < 2 || s.compare(0, 2, "AT") != 0) return {};
    commands.push_back(raw);
    auto now = [&](const char* text, int code) {
        return std::vector<Output>{{Bytes(result(text, code)), nowMs}};
    };
    size_t i = 2;
    // No digits read as 0, so ATE means ATE0.
    auto number = [&] {
        int v = 0;
        while (i < s.size() && std::isdigit(uint8_t(s[i]))) v = v * 10 + (s[i++] - '0');
        return v;
    };
    while (i < s.size()) {
        const char c = s[i++];
        if (c == 'D') {
            if (connected) return now("ERROR", 4);
            // The dial command takes the whole rest of the line, so no command can follow it. It
            // returns nothing now, since tick reports the outcome.
            std::string dial = s.substr(i);
            if (!dial.empty() && (dial[0] == 'T' || dial[0] == 'P')) dial.erase(0, 1);
            dialled.push_back(dial);
            dialling_ = true;
            resultAtMs_ = nowMs + options.resultDelayMs;
            ringPending_ = options.ringing && options.call != ModemOptions::Call::NoDialtone;
            ringAtMs_ = nowMs + options.resultDelayMs / 2;
            std::vector<Output> out;
            return out;
        }
        // Accepted without effect: AT&C1&D2X4 skips C1 and D2, passes X4 and answers a single OK.
        if (c == '&') {
            if (i < s.size()) ++i;
            number();
            continue;
        }
        if (c == 'S') {
            number();
            if (i < s.size() && (s[i] == '=' || s[i] == '?')) {
                ++i;
                number();
            }
            continue;
        }
        const int v = number();
        switch (c) {
            case 'Z':
                echo_ = verbose_ = true;
                hangUp();
                break;
            case 'E':
                echo_ = v != 0;
                break;
            case 'V':
                verbose_ = v != 0;
                break;
            case 'H':
                hangUp();
                break;
            case 'O':
                if (!connected) return now("NO CARRIER", 3);
                dataMode = true;
                return now(options.connect.c_str(), 1);
            case 'A':
                return now("NO CARRIER", 3);
            case 'Q':
            case 'X':
            case 'L':
            case 'M':
                break;
            default:
                return now("ERROR", 4);
        }
    }
    return now("OK", 0);
}

}  // namespace mt6
