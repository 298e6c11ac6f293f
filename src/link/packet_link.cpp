/*
 * Exchanges packets with the unit, each request answered by one reply, and brings the link up
 * before a transfer. For each attempt, exchange builds the packet in tx_, sends it and lets
 * WaitResponse collect the reply into rx_, repeating until a good reply, a cancel, a lost port or
 * the last attempt. LinkBringUp is a sequence of such exchanges: a version query on a fresh link,
 * then up to two forms of link setup. portLost_ is shared by these steps and ends them early, and
 * staleUntil_ carries the risk of late replies from one exchange to the next.
 */
#include "link/packet_link.h"

#include <algorithm>
#include <cstring>

#include "database/trace.h"
#include "link/crc16.h"

namespace mt6 {

namespace {

// The byte may come straight from the line and hold a value outside the enum; such a type gets an
// empty name in the trace.
const char* PacketName(uint8_t type) {
    switch (MsgType(type)) {
        case MsgType::WriteDatabase:
            return "WriteDatabase";
        case MsgType::WriteVoices:
            return "WriteVoices";
        case MsgType::WriteVocabulary:
            return "WriteVocabulary";
        case MsgType::DataPacket:
            return "DataPacket";
        case MsgType::ReadDatabase:
            return "ReadDatabase";
        case MsgType::ReadVoices:
            return "ReadVoices";
        case MsgType::EndLink:
            return "EndLink";
        case MsgType::EndModemLink:
            return "EndModemLink";
        case MsgType::LinkSetupSecond:
            return "LinkSetupSecond";
        case MsgType::LinkSetup:
            return "LinkSetup";
        case MsgType::VersionQuery:
            return "VersionQuery";
        case MsgType::Ack:
            return "Ack";
    }
    return "";
}

void TracePacket(const LinkPacket& p, bool sent, int64_t ms) {
    Trace(TraceCategory::Link,
          TracePacketLine({sent, ms, p.bytes.data(), p.length, p.crcOk(), PacketName(p.type())}));
}

}  // namespace

// A call stays open between transfers, so freshEveryTransfer makes LinkBringUp ask for the version
// each time, and readNeedsVersion ends a read at once if no answer comes. purgeEveryPacket
// overrides an exchange's keepInput.
LinkProfile LinkProfile::Modem() {
    LinkProfile p;
    p.silenceMs = 4000;
    p.dwellMs = 8000;
    p.freshEveryTransfer = true;
    p.readNeedsVersion = true;
    p.purgeEveryPacket = true;
    p.noLinkText = "Communications Failure.";
    return p;
}

// Members are initialised in the order the class declares them, so clock_ must stay declared ahead
// of traceStartMs_, which reads it.
PacketLink::PacketLink(Channel& channel, Clock& clock, ProgressSink& progress, Prompter& prompter,
                       LinkProfile profile)
    : channel_(channel),
      clock_(clock),
      progress_(progress),
      prompter_(prompter),
      profile_(std::move(profile)),
      traceStartMs_(clock_.nowMs()) {}

PacketLink::~PacketLink() {
    closePort();
}

// Setting the same device again leaves the port open, and with it the right to skip the version
// query.
void PacketLink::setDevice(const std::string& device) {
    if (device == device_) return;
    closePort();
    device_ = device;
}

void PacketLink::closePort() {
    if (channel_.isOpen()) {
        channel_.purge();
        channel_.close();
    }
    // Done even if the channel is already closed, so that a port that closed by itself is
    // forgotten too. Late replies were expected on the old port and no longer matter.
    portOpen_ = false;
    staleUntil_.reset();
}

// The user is told of a failure here, so callers need not report it. A device name is required
// even for a channel that ignores it, as a connected modem does.
bool PacketLink::SetUpPort() {
    std::string why;
    if (device_.empty())
        why = "No device is set for this port.";
    else if (channel_.open(device_, 9600, why))
        return true;
    std::string text = "Error opening COM port";
    if (!why.empty()) text += "\n" + why;
    prompter_.ask("", text, Buttons::Ok, Icon::None);
    return false;
}

// ---- framing

size_t PacketLink::CalcTXCRC(size_t n) {
    // Leaves room for the two CRC bytes at the end of the buffer.
    n = std::min(n, tx_.bytes.size() - 2);
    uint16_t crc = Crc16(tx_.bytes.data(), n);
    // High byte first: a CRC of 0x1234 is stored as 0x12, 0x34, and CheckRXCRC compares in the
    // same order.
    tx_.bytes[n] = uint8_t(crc >> 8);
    tx_.bytes[n + 1] = uint8_t(crc & 0xFF);
    return n + 2;
}

// `n` is the whole length with the CRC, so anything under two bytes cannot be valid.
bool PacketLink::CheckRXCRC(size_t n) const {
    if (n < 2 || n > rx_.bytes.size()) return false;
    uint16_t crc = Crc16(rx_.bytes.data(), n - 2);
    return rx_.bytes[n - 2] == uint8_t(crc >> 8) && rx_.bytes[n - 1] == uint8_t(crc & 0xFF);
}

// Clears the start of rx_, so an old header cannot pass for the new reply; whatever is needed from
// the last reply must be taken out before this. `data`, if given, must hold kPacketDataSize bytes.
void PacketLink::MakeTXMessage(MsgType type, uint16_t packetNumber, const uint8_t* data) {
    std::fill_n(rx_.bytes.begin(), 10, uint8_t(0));
    tx_.bytes[kPacketSyncAt] = kSync;
    tx_.bytes[kPacketDirectionAt] = kFromPc;
    tx_.bytes[kPacketTypeAt] = uint8_t(type);
    tx_.bytes[kPacketNumberAt] = 0;
    tx_.bytes[kPacketNumberAt + 1] = 0;
    // Only a DataPacket carries a number, high byte first: 300 goes out as 0x01, 0x2C. Without
    // data it stays a short packet that holds just the number.
    if (type == MsgType::DataPacket) {
        tx_.bytes[kPacketNumberAt] = uint8_t(packetNumber >> 8);
        tx_.bytes[kPacketNumberAt + 1] = uint8_t(packetNumber & 0xFF);
        if (data) {
            std::memcpy(tx_.bytes.data() + kPacketDataAt, data, kPacketDataSize);
            tx_.length = CalcTXCRC(kPacketDataAt + kPacketDataSize);
            return;
        }
    }
    tx_.length = CalcTXCRC(kPacketDataAt);
}

void PacketLink::TransmitMessage() {
    // The result is not examined: a write that failed shows up as a missing reply. Only a
    // port that has gone away is noticed at once.
    if (channel_.write(tx_.bytes.data(), tx_.length, int(tx_.length) + 500) < tx_.length && channel_.lost())
        portLost_ = true;
    if (TraceOn(TraceCategory::Link)) TracePacket(tx_, true, clock_.nowMs() - traceStartMs_);
}

// Sends once, with no purge, no wait for a reply and no retry.
void PacketLink::sendOnly(MsgType type) {
    MakeTXMessage(type, 0);
    TransmitMessage();
}

// True only for an intact packet from the unit with the expected type and length. The time limit
// is on silence, not on the whole reply: each byte received restarts it, and `dwell` lengthens
// only the wait for the first one.
bool PacketLink::WaitResponse(MsgType expectedType, bool dwell, int receivingPacket) {
    const size_t expected = expectedType == MsgType::DataPacket     ? kDataPacketLength
                            : expectedType == MsgType::VersionQuery ? kVersionReplyLength
                                                                    : kShortPacket;
    rxLen_ = 0;
    lastShort_ = -1;
    size_t skipped = 0;
    const int firstLimit = dwell && profile_.dwellMs > 0 ? profile_.dwellMs : profile_.silenceMs;
    int64_t deadline = clock_.nowMs() + firstLimit;
    while (rxLen_ < expected) {
        int64_t left = deadline - clock_.nowMs();
        if (left <= 0) break;
        int b = channel_.readByte(int(left));
        if (b < 0) {
            if (gone()) {
                // The port went away: nothing more will come.
                portLost_ = true;
                break;
            }
            // readByte may come back before its time is up, so the deadline decides, not a single
            // empty read.
            continue;
        }
        deadline = clock_.nowMs() + profile_.silenceMs;
        if (rxLen_ == 0 && b != kSync) {
            // Noise before the reply. A unit that never stops chattering still fails.
            if (++skipped > kLinkBufferSize) break;
            continue;
        }
        if (rxLen_ == 0) rxStartMs_ = clock_.nowMs();
        rx_.bytes[rxLen_++] = uint8_t(b);
        // Shown once per reply: setting the number to -1 keeps the following bytes from repeating
        // it.
        if (receivingPacket >= 0 && rxLen_ > 300) {
            activity("Receiving packet " + std::to_string(receivingPacket));
            receivingPacket = -1;
        }
        // A complete short packet that says it is not a DataPacket cannot grow into one.
        if (expected == kDataPacketLength && rxLen_ == kShortPacket &&
            rx_.type() != uint8_t(MsgType::DataPacket) && CheckRXCRC(kShortPacket))
            break;
    }
    rx_.length = rxLen_;
    if (TraceOn(TraceCategory::Link)) TracePacket(rx_, false, clock_.nowMs() - traceStartMs_);
    // The direction test also rejects an echo of our own packet, which carries kFromPc.
    const bool framed =
        rxLen_ >= kShortPacket && rx_.bytes[kPacketSyncAt] == kSync && rx_.direction() == kFromUnit;
    if (framed && rxLen_ == expected && CheckRXCRC(expected)) {
        if (rx_.type() == uint8_t(expectedType)) return true;
        // An intact short packet of another type is a failure here, but its type is kept so that
        // exchange can recognise an Ack in place of data.
        if (expected == kShortPacket) lastShort_ = rx_.type();
        return false;
    }
    if (framed && rxLen_ == kShortPacket && CheckRXCRC(kShortPacket)) lastShort_ = rx_.type();
    return false;
}

// ---- exchanges

PacketLink::Reply PacketLink::exchange(const Exchange& x) {
    // Late replies to an earlier, retried exchange are drained first, as one of them could match
    // what this exchange expects.
    settle();
    int64_t firstTx = 0;
    // `attempt` counts the failures so far. With three attempts allowed the packet goes out three
    // times with two pauses between, and the third failure returns Missing without another pause.
    for (int attempt = 0;;) {
        if (portLost_) return Reply::PortLost;
        if (cancelled()) return Reply::Cancelled;
        // keepInput preserves bytes that may already belong to the awaited reply; otherwise
        // leftovers are cleared before sending.
        if (!x.keepInput || profile_.purgeEveryPacket) channel_.purge();
        MakeTXMessage(x.send, x.number, x.data);
        TransmitMessage();
        const int64_t sentAt = clock_.nowMs();
        if (attempt == 0) firstTx = sentAt;
        const bool good = !portLost_ && WaitResponse(x.expect, x.dwell, x.receivingPacket);
        const bool ended = !good && x.ackEnds && lastShort_ == int(MsgType::Ack);
        // For example, if the first attempt went out at 0, the last at 3000 and the reply began at
        // 3200, then with a pause of 500 the line is distrusted until 3000 + 3200 + 500 = 6700.
        if (good || ended) {
            // After a retry the reply taken may have been an earlier attempt's, late by at most
            // the time since the first one went out; the attempts after it may be answered as
            // late, and those replies must not be taken for the next exchange's.
            if (attempt > 0) staleUntil_ = sentAt + (rxStartMs_ - firstTx) + profile_.retryPauseMs;
            return good ? Reply::Good : Reply::EndOfData;
        }
        if (portLost_) return Reply::PortLost;
        ++attempt;
        if (x.retryStatus) status("No response - retry " + std::to_string(attempt));
        if (attempt >= profile_.attempts) return Reply::Missing;
        if (!x.missedStatus.empty()) status(x.missedStatus);
        clock_.sleepMs(profile_.retryPauseMs);
    }
}

void PacketLink::settle() {
    if (!staleUntil_) return;
    const int64_t until = *staleUntil_;
    staleUntil_.reset();
    channel_.purge();
    // Until then, and for as long as bytes keep coming; a line that never goes quiet is left
    // to the reply checks.
    const int64_t giveUp = until + 15000;
    // Set back by one pause, so that the line counts as quiet at the start and only `until` delays
    // the return unless a byte arrives.
    int64_t lastByte = clock_.nowMs() - profile_.retryPauseMs;
    for (;;) {
        if (cancelled() || portLost_) return;
        const int64_t now = clock_.nowMs();
        const int64_t wait = std::max(until, lastByte + profile_.retryPauseMs) - now;
        if (wait <= 0 || now >= giveUp) return;
        // Waits in slices of at most 100 ms, so that a cancel is noticed soon.
        if (channel_.readByte(int(std::min<int64_t>(wait, 100))) >= 0)
            lastByte = clock_.nowMs();
        else if (gone())
            portLost_ = true;
    }
}

// ---- bring-up

namespace {

// A cancel or a lost port ends the bring-up at whichever step it came; other failures move on.
std::optional<PacketLink::BringUp> stoppedBringUp(PacketLink::Reply r) {
    if (r == PacketLink::Reply::Cancelled) return PacketLink::BringUp::Cancelled;
    if (r == PacketLink::Reply::PortLost) return PacketLink::BringUp::PortLost;
    return std::nullopt;
}

}  // namespace

// On a fresh link an answered version query is enough and no link setup is sent. On a port still
// open from an earlier transfer the query is skipped and link setup comes first, unless the
// profile asks for a fresh start. A loss noted in an earlier transfer is cleared so that it does
// not end this one.
PacketLink::BringUp PacketLink::LinkBringUp(bool isRead) {
    secondPass_ = false;
    versionAnswered_ = false;
    portLost_ = false;
    // A port the driver closed or lost under us (an adapter pulled out) is opened afresh.
    if (portOpen_ && gone()) closePort();
    if (!portOpen_ || profile_.freshEveryTransfer) {
        // Whatever answered on the last port (or the last transfer of a call) may not be
        // what answers now.
        if (profile_.showProductLine) progress_.productLine("");
        if (!portOpen_) {
            if (!SetUpPort()) return BringUp::PortFailed;
            // Stays set even if the unit does not answer below, so the next transfer finds the
            // port open.
            portOpen_ = true;
        }
        clock_.sleepMs(profile_.openWaitMs);
        activity("Checking Mt6 version");
        Exchange version{MsgType::VersionQuery, MsgType::VersionQuery};
        version.retryStatus = true;
        version.dwell = true;
        const Reply versionReply = exchange(version);
        if (versionReply == Reply::Good) {
            versionAnswered_ = true;
            // A write pauses after the answer before its next packet; a read goes on without the
            // pause.
            if (!isRead) clock_.sleepMs(profile_.goodPauseMs);
            if (profile_.showProductLine) {
                std::string text = "Product: ";
                text += profile_.productPrefix;
                // The bytes come from the unit, and control or non-ASCII ones are shown as '?' so
                // that they cannot upset the display.
                auto printable = [](uint8_t c) { return c >= 0x20 && c < 0x7F ? char(c) : '?'; };
                for (size_t i = 0; i < kVersionProductSize; ++i) text += printable(rx_.data()[i]);
                text += "  Version: ";
                for (size_t i = 0; i < kVersionNumberSize; ++i)
                    text += printable(rx_.data()[kVersionProductSize + i]);
                progress_.productLine(text);
            }
            return BringUp::Up;
        }
        if (auto end = stoppedBringUp(versionReply)) return *end;
        if (isRead && profile_.readNeedsVersion) {
            line(profile_.noLinkText);
            status(profile_.noLinkText);
            return BringUp::NoLink;
        }
        const char* noVersion = "No version available - trying alternate connection.";
        status(noVersion);
        line(noVersion);
    }
    activity("Setting up communications link");
    // Runs at most twice: first with LinkSetup, then, after a full set of failed attempts, with
    // LinkSetupSecond. secondPass_ keeps its value after the return and records which form was
    // used.
    for (;;) {
        Exchange setUp{secondPass_ ? MsgType::LinkSetupSecond : MsgType::LinkSetup};
        setUp.retryStatus = true;
        const Reply setUpReply = exchange(setUp);
        if (setUpReply == Reply::Good) {
            clock_.sleepMs(profile_.goodPauseMs);
            return BringUp::Up;
        }
        if (auto end = stoppedBringUp(setUpReply)) return *end;
        if (!secondPass_) {
            secondPass_ = true;
            const char* text = "Communications Failure - Starting second pass.";
            if (profile_.linkFailureOnDialogLine) line(text);
            status(text);
            clock_.sleepMs(profile_.retryPauseMs);
            continue;
        }
        if (profile_.linkFailureOnDialogLine) line(profile_.noLinkText);
        status(profile_.noLinkText);
        return BringUp::NoLink;
    }
}

}  // namespace mt6
