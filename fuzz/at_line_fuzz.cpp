// The bytes as what the cellular module sends: the line receiver assembles and filters them as
// it does on its thread (run here in line, so every run is the same), and every answer parser
// reads each line, both the ones the receiver hands on and every raw line of the input.

#include <memory>
#include <string>
#include <string_view>

#include "cellphone/cell_answers.h"
#include "cellphone/cell_phone.h"
#include "cellphone/cell_receiver.h"
#include "fuzz_support.h"

using namespace mt6;
using namespace mt6::fuzz;

namespace {

bool isDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

void parseEveryWay(std::string_view line) {
    std::string text;
    ParseOk(line);
    ParseModel(line, text);
    ParseVersion(line, text);
    SidInfo sid;
    ParseSid(line, sid);
    if (ParseEsn(line, text)) MT6_FUZZ_CHECK(text.size() == 12 && text[3] == ' ');
    ParseProtocol(line, text);
    ParseMdn(line, text);
    ParseMin(line, text);
    int reading = -1;
    if (ParseSignal(line, reading)) {
        MT6_FUZZ_CHECK(reading >= 0 && reading <= 16);
        const int bar = BarForSignal(reading);
        MT6_FUZZ_CHECK(bar >= 0 && bar <= 15);
    }
    for (const char* answer : {"MODE CHANGED", "SPC UNLOCKED", "DIRECTORY", "MOBILE", "MODE "})
        StartsNoCase(line, answer);
    IsEcho(line);
    for (int q = -1; q <= 4; ++q) PassesQuickfix(line, q);
    // The same text typed into the number fields.
    for (const NumberCheck& c : {CheckMIN(line), CheckMDN(line)}) {
        if (c.ok)
            MT6_FUZZ_CHECK(c.number.size() == 10 && isDigits(c.number));
        else
            MT6_FUZZ_CHECK(!c.message.empty());
    }
    ComPortIndex(line);
}

// Runs the receiver's body on the calling thread.
struct InlineThread : CellThread {
    void join() override {}
};

// The module's side of the port: the fuzz bytes, one at a time. Between bytes it plays the
// dialog: takes an accepted line and sends the next command, with the next filter.
class ModuleChannel : public Channel {
public:
    ModuleChannel(const uint8_t* data, size_t size, int quickfix, bool cycle)
        : data_(data), size_(size), quickfix_(quickfix), cycle_(cycle) {}

    CellReceiver* receiver = nullptr;
    int accepted = 0;

    bool open(const std::string&, int, std::string&) override {
        open_ = true;
        receiver->send("AT", quickfix_);  // the first command, once the receiver runs
        return true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }

    int readByte(int) override {
        takeLine();
        if (pos_ < size_) return data_[pos_++];
        receiver->RXEnabled.store(0);  // all said: the dialog closes the port
        return -1;
    }
    size_t write(const uint8_t*, size_t n, int) override { return n; }
    void purge() override {}
    void clearErrors() override {}
    bool setBaud(int) override { return true; }

    void takeLine() {
        if (!receiver->lineReady()) return;
        const std::string line = receiver->line();
        // The line is handed over as a C string: a zero byte ends it early, as it always has.
        MT6_FUZZ_CHECK(line.size() < CellReceiver::kBufferSize);
        MT6_FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
        if (!line.empty()) MT6_FUZZ_CHECK(!IsEcho(line));
        parseEveryWay(line);
        ++accepted;
        if (cycle_) quickfix_ = (quickfix_ + 1) % 4;
        receiver->send("AT+CSQ?", quickfix_);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    int quickfix_;
    bool cycle_;
    bool open_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Byte 0 picks the commands' filter (bits 0-1) and whether it moves on by one after each
    // accepted line (bit 2); the rest is what the module sends.
    const uint8_t options = size ? data[0] : 0;
    if (size) {
        ++data;
        --size;
    }
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = all.size();
        parseEveryWay(all.substr(start, end - start));
        start = end + 1;
    }

    ModuleChannel channel(data, size, options & 3, options & 4);
    FuzzClock clock;
    CellReceiver receiver(channel, clock, [](std::function<void()> body) -> std::unique_ptr<CellThread> {
        body();
        return std::make_unique<InlineThread>();
    });
    channel.receiver = &receiver;
    std::string error;
    MT6_FUZZ_CHECK(receiver.start("/dev/ttyFUZZ", error) == CellReceiver::Start::Ok);
    channel.takeLine();
    receiver.stop();
    // To see what a seed reaches: MT6_FUZZ_TRACE=1 at_line_fuzz seed-file
    static const bool trace = std::getenv("MT6_FUZZ_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "%d lines accepted\n", channel.accepted);
    return 0;
}
