#pragma once
// Tracing: one line per packet on the link, per AT line to and from the modem, per step of the
// cellular module and per file read or written, for finding out why a transfer went wrong.
// Off until a sink is installed with its categories; a hook whose category is off costs one
// atomic load. Secrets never reach a sink: the lines are masked here, where they are made.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mt6 {

enum class TraceCategory : unsigned { Link, Modem, Cell, File };
inline constexpr int kTraceCategories = 4;
inline constexpr unsigned kTraceAll = (1u << kTraceCategories) - 1;

constexpr unsigned TraceBit(TraceCategory c) {
    return 1u << unsigned(c);
}
// "link", "modem", "cell", "file".
const char* TraceCategoryName(TraceCategory c);

// Receives the lines of the categories it was installed for, from any thread, one at a time.
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void traceLine(TraceCategory category, const std::string& line) = 0;
};

// `sink` takes the lines of the categories in `mask` from now on; nullptr (or mask 0) turns
// tracing off. Once this returns the previous sink gets no more lines.
void SetTraceSink(TraceSink* sink, unsigned mask);
unsigned TraceMask();

namespace detail {
extern std::atomic<unsigned> traceMask;
}
inline bool TraceOn(TraceCategory c) {
    return (detail::traceMask.load(std::memory_order_relaxed) & TraceBit(c)) != 0;
}
// Hands the line to the sink when its category is on.
void Trace(TraceCategory c, const std::string& line);

// "link,modem" (blanks allowed, any letter case) or "all"; names it does not know go into
// `unknown`, comma-separated.
unsigned ParseTraceCategories(std::string_view list, std::string* unknown = nullptr);

// What the masked secrets are replaced with.
inline constexpr const char* kTraceMask = "****";
// The value of a service code unlock ("AT$KWSPC=") or a SIM PIN ("AT+CPIN="), in any letter
// case, and every occurrence of `secret` (when given) replaced by kTraceMask; control
// characters shown as <CR>, <LF>, <xx>.
std::string MaskSecrets(std::string_view line, std::string_view secret = {});

struct TracedPacket {
    bool sent = false;
    int64_t ms = 0;  // since the link began
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    bool crcOk = false;
    const char* typeName = "";  // e.g. "ReadDatabase"; empty for a type the link does not know
};
// "   2051 ms  -> 0x40 ReadDatabase #0, 7 bytes, CRC ok", with ", direction N" when the
// direction byte is not the sender's (0 from the PC, 1 from the unit); a packet's data is
// never shown.
std::string TracePacketLine(const TracedPacket& p);

// "-> AT+GMM" for a line sent, "<- OK" for one received; masked.
std::string TraceAtLine(bool sent, std::string_view line, std::string_view secret = {});

// "read PATH, N bytes", "wrote PATH, N bytes", or "read PATH failed: REASON" /
// "write PATH failed: REASON" when `error` is not empty.
std::string TraceFileLine(bool write, std::string_view path, size_t bytes, std::string_view error);

}  // namespace mt6
