// The bytes as the unit's replies: a link session on a fresh port (version query, link set-up)
// reading the database, writing one and reading the voices, over a channel whose reads give
// the fuzz bytes and a clock that only moves when the link waits.
//
// Input: one byte of options (bit 0: the voice editor's link), then the replies, one for each
// packet the PC writes, separated by kSeparator. The first byte of each reply says how it
// arrives (the Arrival bits); the rest is what the unit sends.

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "database/defaults.h"
#include "database/session.h"
#include "fuzz_support.h"
#include "link/crc16.h"
#include "link/link_session.h"
#include "link/pgm_commands.h"
#include "summary/warnings.h"

namespace fs = std::filesystem;
using namespace mt6;
using namespace mt6::fuzz;

namespace {

constexpr uint8_t kSeparator[] = {'|', 0xA5, 0x5A, '|'};

enum Arrival : uint8_t {
    kFixCrc = 0x01,     // the last two bytes become the CRC of the rest, so the reply gets past it
    kPortLost = 0x02,   // the port goes away once the reply has been read
    kSlowBytes = 0x04,  // each byte takes 600 ms, just inside the silence limit
    kGapInside = 0x08,  // a silence longer than the limit halfway through
};

constexpr int kGap = -1;

class ReplyChannel : public Channel {
public:
    ReplyChannel(FuzzClock& clock, const uint8_t* data, size_t size) : clock_(clock) {
        std::vector<uint8_t> reply;
        for (size_t i = 0; i < size;) {
            if (size - i >= sizeof kSeparator && std::memcmp(data + i, kSeparator, sizeof kSeparator) == 0) {
                replies_.push_back(std::move(reply));
                reply.clear();
                i += sizeof kSeparator;
            } else {
                reply.push_back(data[i++]);
            }
        }
        replies_.push_back(std::move(reply));
    }

    bool open(const std::string&, int, std::string&) override {
        open_ = true;
        return true;
    }
    void close() override {
        open_ = false;
        rx_.clear();
    }
    bool isOpen() const override { return open_; }

    int readByte(int timeoutMs) override {
        if (open_ && !rx_.empty()) {
            const int b = rx_.front();
            rx_.pop_front();
            if (b != kGap) {
                clock_.advance(slow_ ? 600 : 0);
                if (rx_.empty() && loseAfter_) close();
                return b;
            }
        }
        clock_.advance(timeoutMs);
        return -1;
    }

    size_t write(const uint8_t*, size_t n, int) override {
        if (!open_) return 0;
        if (next_ < replies_.size()) queue(replies_[next_++]);
        return n;
    }
    void purge() override { rx_.clear(); }
    void clearErrors() override {}
    bool setBaud(int) override { return open_; }

private:
    void queue(std::vector<uint8_t> reply) {
        if (reply.empty()) return;  // silence
        const uint8_t how = reply.front();
        reply.erase(reply.begin());
        if ((how & kFixCrc) && reply.size() >= 4) {
            const uint16_t crc = Crc16(reply.data(), reply.size() - 2);
            reply[reply.size() - 2] = uint8_t(crc >> 8);
            reply[reply.size() - 1] = uint8_t(crc & 0xFF);
        }
        slow_ = how & kSlowBytes;
        loseAfter_ = how & kPortLost;
        for (size_t i = 0; i < reply.size(); ++i) {
            if ((how & kGapInside) && i == reply.size() / 2) rx_.push_back(kGap);
            rx_.push_back(reply[i]);
        }
    }

    FuzzClock& clock_;
    std::vector<std::vector<uint8_t>> replies_;
    size_t next_ = 0;
    std::deque<int> rx_;
    bool open_ = false;
    bool slow_ = false;
    bool loseAfter_ = false;
};

struct CheckingSink : ProgressSink {
    void activity(const std::string&) override {}
    void status(const std::string&) override {}
    void dialogLine(const std::string&) override {}
    void productLine(const std::string& text) override {
        // Whatever the unit sent, the line shows printable characters only.
        for (unsigned char c : text) MT6_FUZZ_CHECK(c >= 0x20 && c < 0x7F);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t options = size ? data[0] : 0;
    FuzzClock clock;
    ReplyChannel channel(clock, size ? data + 1 : data, size ? size - 1 : 0);
    CheckingSink sink;
    OkPrompter prompter;
    FixedChooser chooser;
    const fs::path folder = Scratch::dir() / "link";
    fs::create_directories(folder);
    chooser.save = (folder / "voices.msg").string();

    LinkSession link(channel, clock, sink, prompter, chooser,
                     options & 1 ? LinkOptions::VoiceEditor() : LinkOptions{});
    link.setDevice("/dev/ttyFUZZ");

    // A read on a fresh port: the version query first.
    Session s;
    ClearDatabase(s, false);
    const bool basicAtStart = s.basicMode();
    TransferResult read = link.receiveDatabase();
    MT6_FUZZ_CHECK(read.outcome != TransferOutcome::NotStarted);
    MT6_FUZZ_CHECK(read.database.has_value() == (read.outcome == TransferOutcome::Done));
    if (read.database) {
        ApplyTransferResult(s, read, basicAtStart);
        MT6_FUZZ_CHECK(s.uiBasic() == s.basicMode());
        WarningsList(s.db);
    }

    // A write reads only Acks; then the voices, read into a file.
    TransferResult write = link.sendDatabase(s.db, s.settings.transferDigit);
    MT6_FUZZ_CHECK(write.outcome == TransferOutcome::Done || write.outcome == TransferOutcome::Failed);
    TransferResult voices = link.receiveVoices(folder);
    // To see how far a seed gets: MT6_FUZZ_TRACE=1 unit_reply_fuzz seed-file
    static const bool trace = std::getenv("MT6_FUZZ_TRACE") != nullptr;
    if (trace)
        std::fprintf(stderr, "read %d, write %d, voices %d (0 not started, 1 done, 2 failed, 3 cancelled)\n",
                     int(read.outcome), int(write.outcome), int(voices.outcome));
    if (voices.outcome == TransferOutcome::Done && !voices.voiceFile.empty()) {
        std::error_code ec;
        const auto bytes = fs::file_size(voices.voiceFile, ec);
        MT6_FUZZ_CHECK(!ec && bytes >= kPacketDataSize && bytes % kPacketDataSize == 0);
        fs::remove(voices.voiceFile, ec);
    }
    return 0;
}
