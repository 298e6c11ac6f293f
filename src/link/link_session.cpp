#include "link/link_session.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "database/safe_file.h"
#include "link/crc16.h"
#include "link/wire_image.h"

namespace mt6 {

namespace fs = std::filesystem;

// No dialog text for it; said for callers that show no progress dialog.
constexpr const char* kNoStart = "The unit did not acknowledge the start of the transfer.";

LinkOptions LinkOptions::VoiceEditor() {
    LinkOptions o;
    o.showProductLine = false;
    o.linkFailureOnDialogLine = false;
    o.readFailedActivity = "Data transfer from Quorvel Mt6";
    o.voicesWritten = "Voices transferred to the Quorvel Mt6";
    o.voicesWrittenOnDialogLine = false;
    o.pauseBeforeEndLinkMs = 250;
    o.voicesRead = "Voice data read from the Quorvel Mt6";
    o.voiceReadPackets = 2048000 / 4096 + 1;
    o.voiceWriteName = "Mt6.msg";
    o.voiceReadName = "ferl.msg";
    o.hideProgressForSave = true;
    return o;
}

LinkSession::LinkSession(Channel& channel, Clock& clock, ProgressSink& progress, Prompter& prompter,
                         FileChooser& files, LinkOptions options)
    : channel_(channel),
      clock_(clock),
      progress_(progress),
      prompter_(prompter),
      files_(files),
      opt_(std::move(options)) {}

LinkSession::~LinkSession() {
    closeStream();
    closePort();
}

void LinkSession::setDevice(const std::string& device) {
    if (device == device_) return;
    closePort();
    device_ = device;
}

void LinkSession::closePort() {
    if (channel_.isOpen()) {
        channel_.purge();
        channel_.close();
    }
    portOpen_ = false;
    staleUntil_.reset();
}

bool LinkSession::SetUpPort() {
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

// ---- packet layer

size_t LinkSession::CalcTXCRC(size_t n) {
    n = std::min(n, tx_.bytes.size() - 2);
    uint16_t crc = Crc16(tx_.bytes.data(), n);
    tx_.bytes[n] = uint8_t(crc >> 8);
    tx_.bytes[n + 1] = uint8_t(crc & 0xFF);
    return n + 2;
}

bool LinkSession::CheckRXCRC(size_t n) const {
    if (n < 2 || n > rx_.bytes.size()) return false;
    uint16_t crc = Crc16(rx_.bytes.data(), n - 2);
    return rx_.bytes[n - 2] == uint8_t(crc >> 8) && rx_.bytes[n - 1] == uint8_t(crc & 0xFF);
}

void LinkSession::MakeTXMessage(MsgType type, uint16_t packetNumber, bool withData) {
    std::fill_n(rx_.bytes.begin(), 10, uint8_t(0));
    tx_.bytes[0] = kSync;
    tx_.bytes[1] = 0;
    tx_.bytes[2] = uint8_t(type);
    tx_.bytes[3] = 0;
    tx_.bytes[4] = 0;
    showReceiving_ = false;
    if (type == MsgType::DataPacket) {
        tx_.bytes[3] = uint8_t(packetNumber >> 8);
        tx_.bytes[4] = uint8_t(packetNumber & 0xFF);
        if (withData) {
            size_t slot;
            if (streaming_) {
                if (chunk_ >= 10) {
                    chunk_ = 0;
                    fillChunk();
                }
                slot = size_t(chunk_);
            } else {
                slot = std::min<size_t>(packetNumber, 9);
            }
            std::memcpy(tx_.bytes.data() + 5, data_.data() + slot * kPacketDataSize, kPacketDataSize);
            tx_.length = CalcTXCRC(5 + kPacketDataSize);
            return;
        }
    }
    tx_.length = CalcTXCRC(5);
}

void LinkSession::TransmitMessage() {
    // The result is not examined: a write that failed shows up as a missing reply. Only a
    // port that has gone away is noticed at once.
    if (channel_.write(tx_.bytes.data(), tx_.length, int(tx_.length) + 500) < tx_.length && channel_.lost())
        portLost_ = true;
}

bool LinkSession::WaitResponse(MsgType expectedType) {
    const size_t expected = expectedType == MsgType::DataPacket     ? kDataPacketLength
                            : expectedType == MsgType::VersionQuery ? kVersionReplyLength
                                                                    : kShortPacket;
    rxLen_ = 0;
    lastShort_ = -1;
    size_t skipped = 0;
    int64_t deadline = clock_.nowMs() + opt_.silenceMs;
    while (rxLen_ < expected) {
        int64_t left = deadline - clock_.nowMs();
        if (left <= 0) break;
        int b = channel_.readByte(int(left));
        if (b < 0) {
            if (!channel_.isOpen() || channel_.lost()) {
                // The port went away: nothing more will come.
                portLost_ = true;
                break;
            }
            continue;
        }
        deadline = clock_.nowMs() + opt_.silenceMs;
        if (rxLen_ == 0 && b != kSync) {
            // Noise before the reply. A unit that never stops chattering still fails.
            if (++skipped > kLinkBufferSize) break;
            continue;
        }
        if (rxLen_ == 0) rxStartMs_ = clock_.nowMs();
        rx_.bytes[rxLen_++] = uint8_t(b);
        if (showReceiving_ && rxLen_ > 300) {
            activity("Receiving packet " + std::to_string(packetNumber_ + 1));
            showReceiving_ = false;
        }
        // A complete short packet that says it is not a DataPacket cannot grow into one.
        if (expected == kDataPacketLength && rxLen_ == kShortPacket &&
            rx_.bytes[2] != uint8_t(MsgType::DataPacket) && CheckRXCRC(kShortPacket))
            break;
    }
    rx_.length = rxLen_;
    const bool framed = rxLen_ >= kShortPacket && rx_.bytes[0] == kSync && rx_.bytes[1] == 1;
    if (framed && rxLen_ == expected && CheckRXCRC(expected)) {
        if (expected != kDataPacketLength) {
            if (rx_.bytes[2] == uint8_t(expectedType)) return true;
            if (expected == kShortPacket) lastShort_ = rx_.bytes[2];
            return false;
        }
        if (rx_.bytes[2] != uint8_t(MsgType::DataPacket)) return false;
        if (filing_ == Filing::Database) {
            if (packetNumber_ < 10)
                std::memcpy(data_.data() + size_t(packetNumber_) * kPacketDataSize, rx_.bytes.data() + 5,
                            kPacketDataSize);
            ++packetNumber_;
        } else if (filing_ == Filing::Voices) {
            std::memcpy(data_.data() + size_t(chunk_) * kPacketDataSize, rx_.bytes.data() + 5,
                        kPacketDataSize);
            ++packetNumber_;
            if (++chunk_ >= 10) chunk_ = 0;
        }
        return true;
    }
    if (framed && rxLen_ == kShortPacket && CheckRXCRC(kShortPacket)) lastShort_ = rx_.bytes[2];
    return false;
}

// ---- exchanges

LinkSession::Reply LinkSession::exchange(const Exchange& x) {
    settle();
    int64_t firstTx = 0;
    for (attempt_ = 0;;) {
        if (portLost_) return Reply::PortLost;
        if (cancelled()) return Reply::Cancelled;
        if (!x.keepInput) channel_.purge();
        MakeTXMessage(x.send, x.number, x.withData);
        showReceiving_ = x.showReceiving;
        TransmitMessage();
        const int64_t sentAt = clock_.nowMs();
        if (attempt_ == 0) firstTx = sentAt;
        const bool good = !portLost_ && WaitResponse(x.expect);
        const bool ended = !good && x.ackEnds && lastShort_ == int(MsgType::Ack);
        if (good || ended) {
            // After a retry the reply taken may have been an earlier attempt's, late by at most
            // the time since the first one went out; the attempts after it may be answered as
            // late, and those replies must not be taken for the next exchange's.
            if (attempt_ > 0) staleUntil_ = sentAt + (rxStartMs_ - firstTx) + opt_.retryPauseMs;
            return good ? Reply::Good : Reply::EndOfData;
        }
        if (portLost_) return Reply::PortLost;
        ++attempt_;
        if (x.retryStatus) status("No response - retry " + std::to_string(attempt_));
        if (attempt_ >= opt_.attempts) return Reply::Missing;
        clock_.sleepMs(opt_.retryPauseMs);
    }
}

void LinkSession::settle() {
    if (!staleUntil_) return;
    const int64_t until = *staleUntil_;
    staleUntil_.reset();
    channel_.purge();
    // Until then, and for as long as bytes keep coming; a line that never goes quiet is left
    // to the reply checks.
    const int64_t giveUp = until + 15000;
    int64_t lastByte = clock_.nowMs() - opt_.retryPauseMs;
    for (;;) {
        if (cancelled() || portLost_) return;
        const int64_t now = clock_.nowMs();
        const int64_t wait = std::max(until, lastByte + opt_.retryPauseMs) - now;
        if (wait <= 0 || now >= giveUp) return;
        if (channel_.readByte(int(std::min<int64_t>(wait, 100))) >= 0)
            lastByte = clock_.nowMs();
        else if (!channel_.isOpen() || channel_.lost())
            portLost_ = true;
    }
}

// ---- bring-up

LinkSession::BringUp LinkSession::LinkBringUp(bool isRead) {
    secondPass_ = false;
    portLost_ = false;
    // A port the driver closed or lost under us (an adapter pulled out) is opened afresh.
    if (portOpen_ && (!channel_.isOpen() || channel_.lost())) closePort();
    if (!portOpen_) {
        // Whatever answered on the last port may not be what answers on this one.
        if (opt_.showProductLine) progress_.productLine("");
        if (!SetUpPort()) return BringUp::PortFailed;
        portOpen_ = true;
        clock_.sleepMs(opt_.openWaitMs);
        activity("Checking Mt6 version");
        Exchange version{MsgType::VersionQuery, MsgType::VersionQuery};
        version.retryStatus = true;
        switch (exchange(version)) {
            case Reply::Good: {
                if (!isRead) clock_.sleepMs(opt_.goodPauseMs);
                if (opt_.showProductLine) {
                    std::string text = "Product: ";
                    text += opt_.productPrefix;
                    auto printable = [](uint8_t c) { return c >= 0x20 && c < 0x7F ? char(c) : '?'; };
                    for (int i = 5; i < 12; ++i) text += printable(rx_.bytes[size_t(i)]);
                    text += "  Version: ";
                    for (int i = 12; i < 16; ++i) text += printable(rx_.bytes[size_t(i)]);
                    progress_.productLine(text);
                }
                return BringUp::Up;
            }
            case Reply::Cancelled:
                return BringUp::Cancelled;
            case Reply::PortLost:
                return BringUp::PortLost;
            default:
                break;
        }
        const char* noVersion = "No version available - trying alternate connection.";
        status(noVersion);
        line(noVersion);
    }
    activity("Setting up communications link");
    for (;;) {
        Exchange setUp{secondPass_ ? MsgType::LinkSetupSecond : MsgType::LinkSetup};
        setUp.retryStatus = true;
        switch (exchange(setUp)) {
            case Reply::Good:
                clock_.sleepMs(opt_.goodPauseMs);
                return BringUp::Up;
            case Reply::Cancelled:
                return BringUp::Cancelled;
            case Reply::PortLost:
                return BringUp::PortLost;
            default:
                break;
        }
        if (!secondPass_) {
            secondPass_ = true;
            const char* text = "Communications Failure - Starting second pass.";
            if (opt_.linkFailureOnDialogLine) line(text);
            status(text);
            clock_.sleepMs(opt_.retryPauseMs);
            continue;
        }
        const char* text = "Communications Failure - Check connection.";
        if (opt_.linkFailureOnDialogLine) line(text);
        status(text);
        return BringUp::NoLink;
    }
}

// ---- files

bool LinkSession::openStream(const std::string& path, const char* cannotOpen, const char* notValid) {
    closeStream();
    std::error_code ec;
    auto size = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
    if (ec || !fs::is_regular_file(path, ec) || !(file_ = std::fopen(path.c_str(), "rb"))) {
        prompter_.error("File Error", cannotOpen);
        return false;
    }
    if (size == 0 || size % kPacketDataSize != 0 || size / kPacketDataSize > 0xFFFF) {
        closeStream();
        prompter_.error("File Error", notValid);
        return false;
    }
    total_ = int(size / kPacketDataSize);
    streaming_ = true;
    chunk_ = 10;
    return true;
}

bool LinkSession::fillChunk() {
    // Past the end of the file (a second-pass vocabulary write sends 64 packets) the
    // packets are zero.
    std::fill(data_.begin(), data_.end(), uint8_t(0));
    if (!file_) return false;
    size_t got = std::fread(data_.data(), 1, 10 * kPacketDataSize, file_);
    return got > 0;
}

void LinkSession::closeStream() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    streaming_ = false;
}

bool LinkSession::appendVoices(size_t bytes) {
    if (bytes == 0) return true;
    // Flushed at once: a read that breaks later keeps what had arrived.
    if (!file_ || std::fwrite(data_.data(), 1, bytes, file_) != bytes || std::fflush(file_) != 0)
        return false;
    voiceBytes_ += bytes;
    return true;
}

// ---- writes

void LinkSession::PrepareData(bool secondPass) {
    PrepareDatabase(image_, secondPass, digit_);
    WireBytes wire = WireImage(image_);
    std::fill(data_.begin(), data_.end(), uint8_t(0));
    std::memcpy(data_.data(), wire.data(), wire.size());
    total_ = int(dbasesize / kPacketDataSize + 1);
}

TransferResult LinkSession::sendDatabase(const Database& db, char transferDigit) {
    cancel_.store(false);
    closeStream();
    image_ = db;
    digit_ = transferDigit;
    total_ = int(dbasesize / kPacketDataSize + 1);
    return runWrite(Kind::Database, MsgType::WriteDatabase);
}

TransferResult LinkSession::sendVocabulary(const std::string& programDir) {
    cancel_.store(false);
    FileDialogSpec spec{"Open", kVocabularyFilter, "bin",
                        programDir.empty() ? "voc8xx.bin" : (fs::path(programDir) / "voc8xx.bin").string(),
                        false};
    auto path = files_.openFile(spec);
    if (!path) return {};
    if (!openStream(*path, " CANNOT OPEN VOCABULARY FILE ", " VOCABULARY FILE IS NOT VALID ")) return {};
    return runWrite(Kind::Vocabulary, MsgType::WriteVocabulary);
}

TransferResult LinkSession::sendVoices() {
    cancel_.store(false);
    FileDialogSpec spec{"Open", kVoiceFilter, "msg", opt_.voiceWriteName, false};
    auto path = files_.openFile(spec);
    if (!path) return {};
    if (!openStream(*path, " CANNOT OPEN VOICE MESSAGE FILE ", " VOICE MESSAGE FILE IS NOT VALID "))
        return {};
    return runWrite(Kind::Voices, MsgType::WriteVoices);
}

TransferResult LinkSession::runWrite(Kind kind, MsgType start) {
    TransferResult r;
    kind_ = kind;
    filing_ = Filing::None;
    line("");
    progress_.openProgress();
    BringUp up = LinkBringUp(false);
    if (up == BringUp::PortFailed) {
        closeStream();
        progress_.closeProgress();
        r.outcome = TransferOutcome::Failed;
        return r;
    }
    bool ok = false;
    if (up == BringUp::NoLink) {
        if (kind == Kind::Vocabulary) line("Vocab transfer FAILED - no communications.");
    } else if (up == BringUp::Up) {
        if (kind == Kind::Database) {
            PrepareData(secondPass_);
            r.preparedSecondPass = secondPass_;
        }
        if (kind == Kind::Vocabulary && secondPass_) total_ = 64;
        const Reply started = exchange({start});
        if (started == Reply::Missing) r.failure = kNoStart;
        if (started == Reply::Good) {
            clock_.sleepMs(opt_.goodPauseMs);
            packetNumber_ = 0;
            progress_.packets(0, total_);
            Reply last = Reply::Good;
            while (packetNumber_ < total_ && !cancelled()) {
                activity("Transmitting packet " + std::to_string(packetNumber_ + 1) + " of " +
                         std::to_string(total_));
                status("");
                Exchange packet{MsgType::DataPacket, MsgType::Ack, packetNumber_, true};
                // Only a pending read is abandoned here: the input is not discarded.
                packet.keepInput = true;
                packet.retryStatus = true;
                last = exchange(packet);
                if (last != Reply::Good) break;
                clock_.sleepMs(opt_.goodPauseMs);
                if (streaming_) ++chunk_;
                ++packetNumber_;
                progress_.packets(packetNumber_, total_);
                if (kind == Kind::Voices && packetNumber_ == 1) {
                    activity("Waiting for Mt6 to initialize voice storage memory.");
                    for (int left = 10; left > 0 && !cancelled(); --left) {
                        status(std::to_string(left) + " seconds remaining.");
                        clock_.sleepMs(1000);
                    }
                }
            }
            // Every packet acknowledged is a finished write, even when a cancel came meanwhile.
            ok = packetNumber_ >= total_;
            if (ok) {
                activity("Success");
                switch (kind) {
                    case Kind::Database:
                        status("Database transferred to the Mt6");
                        line("Database transferred to the Mt6");
                        break;
                    case Kind::Vocabulary:
                        status("Vocab transferred to the Mt6");
                        line("Vocab succesfully transferred to the Mt6");
                        break;
                    case Kind::Voices:
                        status(opt_.voicesWritten);
                        if (opt_.voicesWrittenOnDialogLine) line(opt_.voicesWritten);
                        break;
                }
            } else if (last == Reply::Missing) {
                if (kind == Kind::Vocabulary) line("Vocab transfer FAILED.");
                r.failure = "The unit did not acknowledge packet " + std::to_string(packetNumber_ + 1) + ".";
            }
        }
    }
    if (ok) {
        r.outcome = TransferOutcome::Done;
    } else if (portLost_) {
        r.outcome = TransferOutcome::Failed;
    } else if (cancelled()) {
        line("Transfer cancelled.");
        r.outcome = TransferOutcome::Cancelled;
    } else {
        r.outcome = TransferOutcome::Failed;
    }
    r.beep = kind == Kind::Vocabulary && r.outcome != TransferOutcome::Cancelled;
    if (portLost_) {
        endPortLost();
        return r;
    }
    if (ok && opt_.pauseBeforeEndLinkMs > 0) clock_.sleepMs(opt_.pauseBeforeEndLinkMs);
    endWrite();
    return r;
}

void LinkSession::endWrite() {
    MakeTXMessage(MsgType::EndLink, 0, false);
    TransmitMessage();
    clock_.sleepMs(1000);
    closeStream();
    channel_.purge();
    progress_.closeProgress();
}

void LinkSession::endPortLost() {
    // No EndLink: there is nothing left to send it through.
    const std::string text = "The port " + device_ + " is gone: the device was unplugged or closed.";
    status(text);
    line(text);
    closeStream();
    filing_ = Filing::None;
    closePort();
    progress_.closeProgress();
}

// ---- reads

void LinkSession::endRead(int waitMs) {
    clock_.sleepMs(waitMs);
    closeStream();
    channel_.purge();
    filing_ = Filing::None;
    progress_.closeProgress();
}

TransferResult LinkSession::receiveDatabase() {
    cancel_.store(false);
    closeStream();
    TransferResult r;
    kind_ = Kind::Database;
    filing_ = Filing::None;
    line("");
    total_ = int(dbasesize / kPacketDataSize + 1);
    progress_.openProgress();
    BringUp up = LinkBringUp(true);
    if (up == BringUp::PortFailed) {
        progress_.closeProgress();
        r.outcome = TransferOutcome::Failed;
        return r;
    }
    r.outcome = TransferOutcome::Failed;
    const Reply started = up == BringUp::Up ? exchange({MsgType::ReadDatabase}) : Reply::Missing;
    if (up == BringUp::Up && started == Reply::Missing) r.failure = kNoStart;
    if (started == Reply::Good) {
        clock_.sleepMs(opt_.goodPauseMs);
        packetNumber_ = 0;
        status("");
        std::fill(data_.begin(), data_.end(), uint8_t(0));
        filing_ = Filing::Database;
        progress_.packets(0, total_);
        Reply last = Reply::Good;
        while (packetNumber_ < total_ && !cancelled()) {
            activity("Waiting for packet " + std::to_string(packetNumber_ + 1));
            Exchange request{MsgType::DataPacket, MsgType::DataPacket, packetNumber_};
            request.showReceiving = true;
            last = exchange(request);
            if (last != Reply::Good) break;
            clock_.sleepMs(opt_.goodPauseMs);
            status("Received packet " + std::to_string(packetNumber_));
            progress_.packets(packetNumber_, total_);
        }
        filing_ = Filing::None;
        if (packetNumber_ >= total_) {
            // Both packets are in: a cancel that came meanwhile no longer matters.
            r.database = DatabaseFromWire(data_.data());
            r.outcome = TransferOutcome::Done;
            activity("Configuration data read from the Mt6");
            line("Configuration data read from the Mt6");
            status("Success");
            MakeTXMessage(MsgType::EndLink, 0, false);
            TransmitMessage();
        } else if (last == Reply::Missing) {
            std::string where = "Transfer failed at packet number " + std::to_string(packetNumber_ + 1);
            activity(opt_.readFailedActivity);
            status(where);
            line(where);
        }
    }
    if (portLost_) {
        r.outcome = TransferOutcome::Failed;
        endPortLost();
        return r;
    }
    if (r.outcome != TransferOutcome::Done && cancelled()) {
        line("Transfer cancelled.");
        r.outcome = TransferOutcome::Cancelled;
    }
    endRead(1000);
    return r;
}

TransferResult LinkSession::receiveVoices(const fs::path& tempDir) {
    cancel_.store(false);
    closeStream();
    TransferResult r;
    const fs::path tmp = tempDir / "voice.tmp";
    // Created fresh and exclusively, so a planted link cannot redirect the write.
    std::error_code ec;
    fs::remove(tmp, ec);
    file_ = std::fopen(tmp.c_str(), "wbx");
    if (!file_) {
        prompter_.error("File Error", " CANNOT OPEN voice.tmp FILE ");
        return r;
    }
    kind_ = Kind::Voices;
    filing_ = Filing::None;
    line("");
    total_ = opt_.voiceReadPackets;
    progress_.openProgress();
    BringUp up = LinkBringUp(true);
    if (up == BringUp::PortFailed) {
        closeStream();
        progress_.closeProgress();
        r.outcome = TransferOutcome::Failed;
        return r;
    }
    r.outcome = TransferOutcome::Failed;
    // The read has ended without its data: how it ended decides what is shown.
    auto giveUp = [&] {
        if (portLost_) {
            endPortLost();
            return r;
        }
        if (cancelled()) {
            line("Transfer cancelled.");
            r.outcome = TransferOutcome::Cancelled;
        }
        endRead(1000);
        return r;
    };
    if (up != BringUp::Up) return giveUp();
    const Reply started = exchange({MsgType::ReadVoices});
    if (started == Reply::Missing) r.failure = kNoStart;
    if (started != Reply::Good) return giveUp();
    clock_.sleepMs(opt_.goodPauseMs);
    packetNumber_ = 0;
    chunk_ = 0;
    voiceBytes_ = 0;
    status("");
    filing_ = Filing::Voices;
    progress_.packets(0, total_);
    bool complete = false, diskFull = false;
    Reply last = Reply::Good;
    while (!cancelled()) {
        if (packetNumber_ >= total_) {
            complete = true;
            break;
        }
        activity("Waiting for packet " + std::to_string(packetNumber_ + 1));
        Exchange request{MsgType::DataPacket, MsgType::DataPacket, packetNumber_};
        request.showReceiving = true;
        request.ackEnds = true;
        last = exchange(request);
        if (last == Reply::EndOfData) {
            complete = true;
            break;
        }
        if (last != Reply::Good) break;
        if (chunk_ == 0 && !appendVoices(10 * kPacketDataSize)) {
            diskFull = true;
            break;
        }
        clock_.sleepMs(opt_.goodPauseMs);
        status("Received packet " + std::to_string(packetNumber_));
        progress_.packets(packetNumber_, total_);
    }
    // The last packet may have come with a cancel: the data are whole all the same.
    if (!complete && !diskFull && packetNumber_ >= total_) complete = true;
    filing_ = Filing::None;
    if (!complete && !diskFull) {
        if (last == Reply::Missing) {
            std::string where = "Transfer failed at packet number " + std::to_string(packetNumber_ + 1);
            activity(opt_.readFailedActivity);
            status(where);
            line(where);
        }
        return giveUp();
    }
    if (diskFull || !appendVoices(size_t(chunk_) * kPacketDataSize) || std::fflush(file_) != 0) {
        activity("Voice transfer failure");
        line("Voice transfer failure");
        status("Cannot write voice.tmp.");
        endRead(1000);
        return r;
    }
    MakeTXMessage(MsgType::EndLink, 0, false);
    if (voiceBytes_ < kPacketDataSize) {
        activity("Voice transfer failure");
        line("Voice transfer failure");
        status("Not enough voice data to be valid.");
        TransmitMessage();
        endRead(2000);
        return r;
    }
    activity(opt_.voicesRead);
    line(opt_.voicesRead);
    status("Success");
    TransmitMessage();
    clock_.sleepMs(1000);
    activity("Select a file for storage");
    status("");
    closeStream();
    if (opt_.hideProgressForSave) progress_.hideProgress();
    r.outcome = TransferOutcome::Done;
    FileDialogSpec spec{"Save As", kVoiceFilter, "msg", opt_.voiceReadName, true};
    if (auto target = files_.saveFile(spec)) {
        std::vector<uint8_t> bytes;
        std::string why;
        if (ReadWholeFile(tmp, bytes, &why, size_t(0xFFFF) * kPacketDataSize) &&
            WriteFileSafely(*target, bytes.data(), bytes.size(), &why)) {
            r.voiceFile = *target;
            fs::remove(tmp, ec);
        } else {
            // The voices stay in voice.tmp rather than being lost.
            prompter_.error("File Error", " CANNOT WRITE VOICE MESSAGE FILE \n" + why +
                                              "\nThe voices are kept in " + tmp.string() + ".");
        }
    } else {
        fs::remove(tmp, ec);
    }
    channel_.purge();
    progress_.closeProgress();
    return r;
}

}  // namespace mt6
