#include "mt6sim/model/modem_model.h"

#include <algorithm>
#include <cctype>

namespace mt6 {

ModemModel::ModemModel(ModemOptions o, UnitOptions u) : options(std::move(o)), unit(std::move(u)) {}

std::string ModemModel::result(const char* text, int code) const {
    if (verbose_) return std::string("\r\n") + text + "\r\n";
    return std::to_string(code) + "\r";
}

static std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

void ModemModel::hangUp(int64_t nowMs, const std::string& cause) {
    if (connected) {
        ++hangUps;
        event(nowMs, "call ended: " + cause);
    }
    connected = false;
    dataMode = false;
    plus_ = 0;
    unit.phase = UnitModel::Phase::Idle;
}

void ModemModel::setDtr(bool on) {
    if (!on) hangUp(nowMs_, "DTR dropped");
}

void ModemModel::fromUnit(std::vector<uint8_t> reply, int64_t nowMs, std::vector<Output>& out) {
    const long limit = options.dropAfterUnitBytes;
    const bool drops = limit >= 0 && unitBytes + long(reply.size()) > limit;
    if (drops) reply.resize(size_t(std::max(0L, limit - unitBytes)));
    unitBytes += long(reply.size());
    if (!reply.empty()) out.push_back({std::move(reply), nowMs});
    if (drops) {
        const std::string why = "carrier lost after " + std::to_string(unitBytes) + " bytes from the unit";
        hangUp(nowMs, why);
        out.push_back({Bytes(result("NO CARRIER", 3)), nowMs});
    }
}

std::vector<ModemModel::Output> ModemModel::tick(int64_t nowMs) {
    nowMs_ = nowMs;
    std::vector<Output> out;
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
                dataBytes = unitBytes = 0;
                lastByteMs_ = nowMs;
                out.push_back({Bytes(result(options.connect.c_str(), 1)), nowMs});
                event(nowMs, options.connect);
                break;
        }
    }
    if (dataMode && plus_ == 3 && nowMs - plusSinceMs_ >= options.guardMs) {
        // The guard time after it has passed in silence: back to commands, the call stays up.
        dataMode = false;
        plus_ = 0;
        ++escapes;
        out.push_back({Bytes(result("OK", 0)), nowMs});
        event(nowMs, "escape recognised: +++ then " + std::to_string(nowMs - plusSinceMs_) +
                         " ms of silence; OK, in command mode");
    }
    return out;
}

std::vector<ModemModel::Output> ModemModel::feed(const uint8_t* data, size_t n, int64_t nowMs) {
    std::vector<Output> out = tick(nowMs);
    std::vector<uint8_t> toUnit;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = data[i];
        if (dataMode) {
            // An escape needs the guard time of silence before its first '+', less than the
            // guard time between its characters, and (in tick) the guard time after them.
            // Anything else is data, and goes to the far end like any other byte.
            if (b == '+' && nowMs - lastByteMs_ >= options.guardMs) {
                plus_ = 1;
                plusSinceMs_ = nowMs;
                escapeQuietMs_ = lastByteMs_;
            } else if (b == '+' && plus_ > 0 && plus_ < 3) {
                if (++plus_ == 3)
                    event(nowMs, "+++ after " + std::to_string(nowMs - escapeQuietMs_) +
                                     " ms of silence; the guard time after it is to come");
                plusSinceMs_ = nowMs;
            } else {
                if (plus_ == 3)
                    event(nowMs, "escape abandoned: a byte came " + std::to_string(nowMs - plusSinceMs_) +
                                     " ms after +++, within the guard time");
                plus_ = 0;
            }
            lastByteMs_ = nowMs;
            if (options.dropAfterBytes >= 0 && ++dataBytes > options.dropAfterBytes) {
                const std::string why =
                    "carrier lost after " + std::to_string(dataBytes - 1) + " bytes from the PC";
                hangUp(nowMs, why);
                out.push_back({Bytes(result("NO CARRIER", 3)), nowMs});
                break;
            }
            toUnit.push_back(b);
            continue;
        }
        lastByteMs_ = nowMs;
        if (dialling_) {
            // As on a real modem, any character abandons the dial; it is not echoed.
            dialling_ = false;
            ++abandonedDials;
            out.push_back({Bytes(result("NO CARRIER", 3)), nowMs});
            event(nowMs, "dial abandoned: a byte from the PC; NO CARRIER");
            continue;
        }
        if (echo_) out.push_back({{b}, nowMs});
        if (b == '\r') {
            std::string line;
            line.swap(lineBuf_);
            const size_t before = commands.size();
            auto answer = command(line, nowMs);
            if (commands.size() > before) {
                std::string said;
                for (auto& o : answer)
                    for (uint8_t c : o.bytes)
                        if (c != '\r' && c != '\n') said += char(c);
                event(nowMs, line + " -> " + (said.empty() ? "(no answer yet)" : said));
            }
            for (auto& o : answer) out.push_back(std::move(o));
        } else if (b == 8 || b == 127) {
            if (!lineBuf_.empty()) lineBuf_.pop_back();
        } else if (b != '\n' && lineBuf_.size() < 200) {
            lineBuf_ += char(b);
        }
    }
    if (!toUnit.empty()) fromUnit(unit.feed(toUnit.data(), toUnit.size()), nowMs, out);
    return out;
}

std::vector<ModemModel::Output> ModemModel::command(const std::string& raw, int64_t nowMs) {
    std::string s;
    for (char c : raw)
        if (c != ' ') s += char(std::toupper(uint8_t(c)));
    if (s.size() < 2 || s.compare(0, 2, "AT") != 0) return {};
    commands.push_back(raw);
    auto now = [&](const char* text, int code) {
        return std::vector<Output>{{Bytes(result(text, code)), nowMs}};
    };
    size_t i = 2;
    auto number = [&] {
        int v = 0;
        while (i < s.size() && std::isdigit(uint8_t(s[i]))) v = v * 10 + (s[i++] - '0');
        return v;
    };
    while (i < s.size()) {
        const char c = s[i++];
        if (c == 'D') {
            if (connected) return now("ERROR", 4);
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
                hangUp(nowMs, "ATZ");
                break;
            case 'E':
                echo_ = v != 0;
                break;
            case 'V':
                verbose_ = v != 0;
                break;
            case 'H':
                if (connected) ++athHangUps;
                hangUp(nowMs, "ATH");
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
