#pragma once
// The packet link to the unit: the port, framing, one exchange (a command and its reply, with
// the attempts and pauses of the link), the bring-up and its texts. It keeps no transfer's
// state: a reply's data stay in rx() for the caller to file.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "database/prompter.h"
#include "link/channel.h"
#include "link/clock.h"
#include "link/link_packet.h"
#include "link/progress_sink.h"

namespace mt6 {

// How the link is timed and brought up over one transport.
struct LinkProfile {
    int openWaitMs = 2000;  // before the first packet
    int silenceMs = 1000;   // while collecting a reply, from the start and after every byte
    int dwellMs = 0;        // the first byte of a dwelling reply may take this long (0: silenceMs)
    int attempts = 3;
    int retryPauseMs = 200;
    int goodPauseMs = 50;
    // A call: every transfer waits and asks for the version, as if the port were fresh.
    bool freshEveryTransfer = false;
    // A call: a read has no alternate set-up when the version query goes unanswered.
    bool readNeedsVersion = false;
    // A call: every command discards the queues first, data packets of a write too.
    bool purgeEveryPacket = false;
    std::string noLinkText = "Communications Failure - Check connection.";
    char productPrefix = 'Q';
    bool showProductLine = true;
    // The second-pass and failed-link texts go to the owner's message line as well.
    bool linkFailureOnDialogLine = true;

    static LinkProfile Serial() { return {}; }
    // Over a modem call: 4 s silence, 8 s for the first byte of a dwelling reply.
    static LinkProfile Modem();
};

class PacketLink {
public:
    PacketLink(Channel& channel, Clock& clock, ProgressSink& progress, Prompter& prompter,
               LinkProfile profile = {});
    ~PacketLink();
    PacketLink(const PacketLink&) = delete;
    PacketLink& operator=(const PacketLink&) = delete;

    const LinkProfile& profile() const { return profile_; }
    Channel& channel() { return channel_; }
    Clock& clock() { return clock_; }

    void setDevice(const std::string& device);
    const std::string& device() const { return device_; }
    void closePort();
    bool portOpen() const { return portOpen_; }
    bool SetUpPort();

    void requestCancel() { cancel_.store(true); }
    void clearCancel() { cancel_.store(false); }
    bool cancelled() const { return cancel_.load(); }
    // The port went away during the current transfer.
    bool portLost() const { return portLost_; }

    size_t CalcTXCRC(size_t n);
    bool CheckRXCRC(size_t n) const;
    // A packet in the transmit buffer; a DataPacket with data carries kPacketDataSize bytes.
    void MakeTXMessage(MsgType type, uint16_t packetNumber, const uint8_t* data = nullptr);
    void TransmitMessage();
    // One reply into the receive buffer. dwell: the first byte may take profile().dwellMs.
    // receivingPacket >= 0: "Receiving packet " + it, once, after 300 bytes.
    bool WaitResponse(MsgType expectedType, bool dwell = false, int receivingPacket = -1);
    // A packet that awaits no reply (EndLink, EndModemLink).
    void sendOnly(MsgType type);

    struct Exchange {
        MsgType send{};
        MsgType expect = MsgType::Ack;
        uint16_t number = 0;
        const uint8_t* data = nullptr;  // a DataPacket of a write
        bool keepInput = false;         // the input is not discarded first (serial data packets)
        bool retryStatus = false;       // "No response - retry n" after every failed attempt
        std::string missedStatus{};     // shown after every failed attempt instead
        int receivingPacket = -1;
        bool dwell = false;
        bool ackEnds = false;  // a good Ack in place of the DataPacket: the unit has no more data
    };
    enum class Reply { Good, EndOfData, Missing, Cancelled, PortLost };
    // Up to profile().attempts attempts; a good reply is in rx().
    Reply exchange(const Exchange& x);

    enum class BringUp { Up, PortFailed, NoLink, Cancelled, PortLost };
    // Opens the port when needed; on a fresh port (or every transfer of a call) waits and asks
    // for the version, else (or when that gets no answer) runs the link set-up in two passes.
    BringUp LinkBringUp(bool isRead);
    bool secondPass() const { return secondPass_; }
    bool versionAnswered() const { return versionAnswered_; }

    const LinkPacket& tx() const { return tx_; }
    const LinkPacket& rx() const { return rx_; }
    size_t rxLength() const { return rxLen_; }
    int lastShortReply() const { return lastShort_; }

    void status(const std::string& s) { progress_.status(s); }
    void activity(const std::string& s) { progress_.activity(s); }
    void line(const std::string& s) { progress_.dialogLine(s); }
    ProgressSink& progress() { return progress_; }

private:
    void settle();
    bool gone() const { return !channel_.isOpen() || channel_.lost(); }

    Channel& channel_;
    Clock& clock_;
    ProgressSink& progress_;
    Prompter& prompter_;
    LinkProfile profile_;

    std::string device_;
    bool portOpen_ = false;
    std::atomic<bool> cancel_{false};
    bool portLost_ = false;
    bool secondPass_ = false;
    bool versionAnswered_ = false;

    LinkPacket tx_;
    LinkPacket rx_;
    size_t rxLen_ = 0;
    int lastShort_ = -1;
    int64_t rxStartMs_ = 0;
    std::optional<int64_t> staleUntil_;
    int64_t traceStartMs_ = 0;  // the traced packets' times count from here
};

}  // namespace mt6
