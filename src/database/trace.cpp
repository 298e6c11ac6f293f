#include "database/trace.h"

#include <cctype>
#include <mutex>

namespace mt6 {

namespace detail {
std::atomic<unsigned> traceMask{0};
}

namespace {

// Guards the sink: lines come one at a time, and none reaches a sink once it is replaced.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
TraceSink* g_sink = nullptr;

constexpr const char* kNames[kTraceCategories] = {"link", "modem", "cell", "file"};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

void appendShown(std::string& out, char c) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') {
        out += "<CR>";
    } else if (c == '\n') {
        out += "<LF>";
    } else if (u < 0x20 || u == 0x7F) {
        static const char hex[] = "0123456789ABCDEF";
        out += '<';
        out += hex[u >> 4];
        out += hex[u & 0xF];
        out += '>';
    } else {
        out += c;
    }
}

std::string padLeft(std::string s, size_t width) {
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

}  // namespace

const char* TraceCategoryName(TraceCategory c) {
    const auto i = unsigned(c);
    return i < unsigned(kTraceCategories) ? kNames[i] : "";
}

void SetTraceSink(TraceSink* sink, unsigned mask) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    g_sink = sink;
    detail::traceMask.store(sink ? (mask & kTraceAll) : 0, std::memory_order_relaxed);
}

unsigned TraceMask() {
    return detail::traceMask.load(std::memory_order_relaxed);
}

void Trace(TraceCategory c, const std::string& line) {
    if (!TraceOn(c)) return;
    std::lock_guard<std::mutex> lock(sinkMutex());
    // Looked at again under the lock: the sink may have gone since.
    if (g_sink && TraceOn(c)) g_sink->traceLine(c, line);
}

unsigned ParseTraceCategories(std::string_view list, std::string* unknown) {
    unsigned mask = 0;
    while (true) {
        const size_t comma = list.find(',');
        const std::string name = lower(trimmed(list.substr(0, comma)));
        if (name == "all") {
            mask = kTraceAll;
        } else if (!name.empty()) {
            bool known = false;
            for (int i = 0; i < kTraceCategories; ++i)
                if (name == kNames[i]) {
                    mask |= 1u << unsigned(i);
                    known = true;
                }
            if (!known && unknown) *unknown += (unknown->empty() ? "" : ",") + name;
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return mask;
}

std::string MaskSecrets(std::string_view line, std::string_view secret) {
    std::string masked(line);
    // The value of the commands that carry a secret (the module's unlock, a SIM PIN), up to
    // the end of the command.
    for (const std::string command : {"at$kwspc=", "at+cpin="}) {
        for (size_t at = lower(masked).find(command); at != std::string::npos;) {
            const size_t from = at + command.size();
            size_t to = from;
            while (to < masked.size() && masked[to] != ';' && masked[to] != '\r' && masked[to] != '\n') ++to;
            if (to > from) masked.replace(from, to - from, kTraceMask);
            at = lower(masked).find(command, from);
        }
    }
    // Wherever else the code turns up (an echo, an answer that repeats it).
    if (!secret.empty())
        for (size_t at = masked.find(secret); at != std::string::npos;
             at = masked.find(secret, at + std::string_view(kTraceMask).size()))
            masked.replace(at, secret.size(), kTraceMask);
    std::string out;
    out.reserve(masked.size());
    for (char c : masked) appendShown(out, c);
    return out;
}

std::string TracePacketLine(const TracedPacket& p) {
    std::string out = padLeft(std::to_string(p.ms), 7) + " ms  " + (p.sent ? "-> " : "<- ");
    if (p.length == 0 || !p.bytes) return out + "nothing";
    if (p.length < 5) return out + std::to_string(p.length) + " bytes, too short for a packet";
    static const char hex[] = "0123456789ABCDEF";
    const uint8_t type = p.bytes[2];
    out += "0x";
    out += hex[type >> 4];
    out += hex[type & 0xF];
    if (p.typeName && *p.typeName) out += std::string(" ") + p.typeName;
    out += " #" + std::to_string((unsigned(p.bytes[3]) << 8) | p.bytes[4]);
    out += ", " + std::to_string(p.length) + " bytes, CRC " + (p.crcOk ? "ok" : "bad");
    // The PC sends 0, the unit answers 1; a reply that says otherwise is not taken.
    if (p.bytes[1] != (p.sent ? 0 : 1)) out += ", direction " + std::to_string(p.bytes[1]);
    return out;
}

std::string TraceAtLine(bool sent, std::string_view line, std::string_view secret) {
    return (sent ? "-> " : "<- ") + MaskSecrets(line, secret);
}

std::string TraceFileLine(bool write, std::string_view path, size_t bytes, std::string_view error) {
    if (!error.empty())
        return std::string(write ? "write " : "read ") + std::string(path) + " failed: " + std::string(error);
    return std::string(write ? "wrote " : "read ") + std::string(path) + ", " + std::to_string(bytes) +
           " bytes";
}

}  // namespace mt6
