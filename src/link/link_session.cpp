/*
 * Moves the database, vocabulary and voices to the unit, and the database and voices back, in
 * packets of 4096 data bytes. Each write passes through runWrite(), which brings the link up,
 * sends a start message and takes packet data from nextPacketData(); reads ask for their packets
 * through requestPacket(). Both directions share data_, a buffer of ten packets, with
 * packetNumber_ counting finished packets and chunk_ giving the place within the buffer, so one
 * session runs one transfer at a time. Cancels are tested between packets, and unfinished
 * transfers that got past opening the port end in endUnfinished().
 */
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
    o.link.showProductLine = false;
    o.link.linkFailureOnDialogLine = false;
    o.readFailedActivity = "Data transfer from Quorvel Mt6";
    o.voicesWritten = "Voices transferred to the Quorvel Mt6";
    o.voicesWrittenOnDialogLine = false;
    o.pauseBeforeEndLinkMs = 250;
    o.voicesRead = "Voice data read from the Quorvel Mt6";
    // Comes to 501 packets, the count at which receiveVoices() stops even if no end of data was
    // reported.
    o.voiceReadPackets = 2048000 / 4096 + 1;
    o.voiceWriteName = "Mt6.msg";
    o.voiceReadName = "ferl.msg";
    o.hideProgressForSave = true;
    o.failedWriteOnDialogLine = true;
    return o;
}

LinkOptions LinkOptions::Modem() {
    LinkOptions o;
    o.link = LinkProfile::Modem();
    o.vocabularyName = "voc72b.bin";
    o.callTexts = true;
    return o;
}

// The link is built from opt_.link because `options` has been moved from by then. Members are
// built in declaration order, so opt_ must be declared before link_.
LinkSession::LinkSession(Channel& channel, Clock& clock, ProgressSink& progress, Prompter& prompter,
                         FileChooser& files, LinkOptions options)
    : progress_(progress),
      prompter_(prompter),
      files_(files),
      opt_(std::move(options)),
      link_(channel, clock, progress, prompter, opt_.link) {}

LinkSession::~LinkSession() {
    closeStream();
}

// ---- files

bool LinkSession::openStream(const std::string& path, const char* cannotOpen, const char* notValid) {
    // Releases the file of an earlier transfer before file_ is overwritten.
    closeStream();
    std::error_code ec;
    auto size = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
    // The file type is tested before fopen, since opening a FIFO for reading could block until a
    // writer appears.
    if (ec || !fs::is_regular_file(path, ec) || !(file_ = std::fopen(path.c_str(), "rb"))) {
        prompter_.error("File Error", cannotOpen);
        return false;
    }
    // Packet numbers are 16 bits: a bigger file cannot be sent, whatever its contents.
    constexpr uintmax_t kMostPackets = 0xFFFF;
    // The limit is 65535 * 4096 = 268431360 bytes. It also keeps total_ well inside an int.
    if (size > kMostPackets * kPacketDataSize) {
        closeStream();
        prompter_.error("File Error", std::string(notValid) + "\nIt is larger than " +
                                          std::to_string(kMostPackets * kPacketDataSize) +
                                          " bytes, the most a transfer carries (" +
                                          std::to_string(kMostPackets) + " packets of " +
                                          std::to_string(kPacketDataSize) + " bytes).");
        return false;
    }
    // Data goes out in whole packets, so 8192 bytes pass as two packets while 8193 bytes or an
    // empty file are refused.
    if (size == 0 || size % kPacketDataSize != 0) {
        closeStream();
        prompter_.error("File Error", notValid);
        return false;
    }
    total_ = int(size / kPacketDataSize);
    streaming_ = true;
    // Marks the buffer as used up, so the first nextPacketData() call reads from the file.
    chunk_ = 10;
    return true;
}

// Gives the data of the current packet without advancing; runWrite() moves chunk_ and
// packetNumber_ on after a good reply. The pointer leads into data_, whose contents are replaced
// at the next refill. Unstreamed data is limited to the buffer's ten slots.
const uint8_t* LinkSession::nextPacketData() {
    if (!streaming_) return data_.data() + std::min<size_t>(packetNumber_, 9) * kPacketDataSize;
    if (chunk_ >= 10) {
        chunk_ = 0;
        // Past the end of the file (a second-pass vocabulary write sends 64 packets) the
        // packets are zero.
        std::fill(data_.begin(), data_.end(), uint8_t(0));
        // A short read leaves the rest zero, as past the end.
        if (file_ && std::fread(data_.data(), 1, 10 * kPacketDataSize, file_) < 10 * kPacketDataSize)
            std::clearerr(file_);
    }
    return data_.data() + size_t(chunk_) * kPacketDataSize;
}

// May be called repeatedly or with no file open. Clearing streaming_ makes nextPacketData() serve
// data_ as it stands, which a database write relies on.
void LinkSession::closeStream() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    streaming_ = false;
}

// ---- writes

void LinkSession::prepareData(bool secondPass) {
    // Works on the session's copy in image_, so the caller's database keeps its contents. The rest
    // of data_ is zeroed first, which pads the last packet.
    PrepareDatabase(image_, secondPass, digit_);
    WireBytes wire = WireImage(image_);
    std::fill(data_.begin(), data_.end(), uint8_t(0));
    std::memcpy(data_.data(), wire.data(), wire.size());
    // The division rounds down and one packet is added: 5000 bytes would take 2 packets, and so
    // would exactly 4096.
    total_ = int(dbasesize / kPacketDataSize + 1);
}

TransferResult LinkSession::sendDatabase(const Database& db, char transferDigit) {
    // Drops a cancel left from an earlier transfer, which would otherwise stop this one before its
    // first packet.
    link_.clearCancel();
    closeStream();
    // Only the copy is taken here; the wire form waits until the link is up, because it depends on
    // which pass the link reports.
    image_ = db;
    digit_ = transferDigit;
    total_ = int(dbasesize / kPacketDataSize + 1);
    return runWrite(Kind::Database, MsgType::WriteDatabase);
}

TransferResult LinkSession::sendVocabulary(const std::string& programDir) {
    link_.clearCancel();
    FileDialogSpec spec{
        "Open", kVocabularyFilter, "bin",
        programDir.empty() ? opt_.vocabularyName : (fs::path(programDir) / opt_.vocabularyName).string(),
        false};
    auto path = files_.openFile(spec);
    // Dismissing the file dialog returns before the link or the progress display is touched.
    if (!path) return {};
    if (!openStream(*path, " CANNOT OPEN VOCABULARY FILE ", " VOCABULARY FILE IS NOT VALID ")) return {};
    return runWrite(Kind::Vocabulary, MsgType::WriteVocabulary);
}

TransferResult LinkSession::sendVoices() {
    link_.clearCancel();
    FileDialogSpec spec{"Open", kVoiceFilter, "msg", opt_.voiceWriteName, false};
    auto path = files_.openFile(spec);
    if (!path) return {};
    if (!openStream(*path, " CANNOT OPEN VOICE MESSAGE FILE ", " VOICE MESSAGE FILE IS NOT VALID "))
        return {};
    return runWrite(Kind::Voices, MsgType::WriteVoices);
}

// An empty result means the port failed and everything is already closed, so the caller just
// returns r. In the other cases the progress display stays open, and the caller must finish
// through one of the ending methods.
std::optional<PacketLink::BringUp> LinkSession::bringUp(bool isRead, TransferResult& r) {
    progress_.openProgress();
    const BringUp up = link_.LinkBringUp(isRead);
    if (up != BringUp::PortFailed) return up;
    closeStream();
    progress_.closeProgress();
    r.outcome = TransferOutcome::Failed;
    return std::nullopt;
}

// Records the reason only; the outcome is set later by endUnfinished().
void LinkSession::startFailed(TransferResult& r) {
    r.failure = kNoStart;
    if (opt_.callTexts) line("Data transfer failed!");
}

// Runs the whole write for all three kinds. For files, openStream() must have succeeded first; for
// the database, image_ and digit_ must be set. The method leaves with the stream and the progress
// display closed on every path.
TransferResult LinkSession::runWrite(Kind kind, MsgType start) {
    TransferResult r;
    line("");
    const auto brought = bringUp(false, r);
    if (!brought) return r;
    const BringUp up = *brought;
    bool ok = false;
    if (up == BringUp::NoLink) {
        if (kind == Kind::Vocabulary) line("Vocab transfer FAILED - no communications.");
    } else if (up == BringUp::Up) {
        if (kind == Kind::Database) {
            // Must follow the bring-up, as secondPass() is asked for here and the image is
            // prepared accordingly.
            prepareData(link_.secondPass());
            r.preparedSecondPass = link_.secondPass();
        }
        // The count no longer follows the file: one of 20 packets is sent as those 20 and 44
        // packets of zeros.
        if (kind == Kind::Vocabulary && link_.secondPass()) total_ = 64;
        if (opt_.callTexts)
            activity(kind == Kind::Vocabulary ? "Setting up vocab transfer."
                     : kind == Kind::Voices   ? "Setting up voice transfer."
                                              : "Setting up data transfer.");
        const Reply started = link_.exchange({start});
        if (started == Reply::Missing) startFailed(r);
        if (started == Reply::Good) {
            link_.clock().sleepMs(opt_.link.goodPauseMs);
            packetNumber_ = 0;
            progress_.packets(0, total_);
            Reply last = Reply::Good;
            // A cancel is seen here before the next packet is started, so the loop can end with
            // `last` still Good.
            while (packetNumber_ < total_ && !link_.cancelled()) {
                activity("Transmitting packet " + std::to_string(packetNumber_ + 1) + " of " +
                         std::to_string(total_));
                status("");
                // Numbers on the wire start at 0 while the texts count from 1: "packet 1 of 20"
                // carries number 0.
                PacketLink::Exchange packet{MsgType::DataPacket, MsgType::Ack, packetNumber_,
                                            nextPacketData()};
                // Only a pending read is abandoned here: the input is not discarded.
                packet.keepInput = true;
                packet.retryStatus = true;
                packet.dwell = opt_.callTexts;
                last = link_.exchange(packet);
                // Leaves packetNumber_ at the packet that failed, which the failure text below
                // depends on.
                if (last != Reply::Good) break;
                link_.clock().sleepMs(opt_.link.goodPauseMs);
                // Advances within the buffer; at 10 the next nextPacketData() call refills it from
                // the file.
                if (streaming_) ++chunk_;
                ++packetNumber_;
                progress_.packets(packetNumber_, total_);
                if (kind == Kind::Voices && packetNumber_ == 1) {
                    activity("Waiting for Mt6 to initialize voice storage memory.");
                    // Waits ten seconds in one-second steps, so a cancel ends the wait within
                    // about a second.
                    for (int left = 10; left > 0 && !link_.cancelled(); --left) {
                        status(std::to_string(left) + " seconds remaining.");
                        link_.clock().sleepMs(1000);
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
                if (kind == Kind::Vocabulary)
                    line("Vocab transfer FAILED.");
                else if (opt_.callTexts)
                    line(kind == Kind::Voices ? "Voice transfer FAILED." : "Data transfer FAILED.");
                r.failure = "The unit did not acknowledge packet " + std::to_string(packetNumber_ + 1) + ".";
            }
        }
    }
    if (ok) {
        r.outcome = TransferOutcome::Done;
        // A vocabulary write asks for a beep on success and on failure, but not after a cancel.
        r.beep = kind == Kind::Vocabulary;
        if (opt_.pauseBeforeEndLinkMs > 0) link_.clock().sleepMs(opt_.pauseBeforeEndLinkMs);
        endWrite();
        return r;
    }
    // Cancels and lost ports are left out because endUnfinished() writes its own line for them.
    if (opt_.failedWriteOnDialogLine && !link_.cancelled() && !link_.portLost())
        line(up == BringUp::NoLink      ? opt_.link.noLinkText
             : kind == Kind::Vocabulary ? "Vocab transfer FAILED."
             : kind == Kind::Voices     ? "Voice transfer FAILED."
                                        : "Data transfer FAILED.");
    endUnfinished(r, true);
    r.beep = kind == Kind::Vocabulary && r.outcome != TransferOutcome::Cancelled;
    return r;
}

// Sets the outcome and closes an unfinished transfer. A lost port is tested first, so it counts as
// Failed even if a cancel came too. `readWaitMs` matters for reads alone.
void LinkSession::endUnfinished(TransferResult& r, bool write, int readWaitMs) {
    r.outcome = TransferOutcome::Failed;
    if (link_.portLost()) {
        endPortLost();
        return;
    }
    if (link_.cancelled()) {
        line("Transfer cancelled.");
        r.outcome = TransferOutcome::Cancelled;
    }
    if (write)
        endWrite();
    else
        endRead(readWaitMs);
}

void LinkSession::endWrite() {
    // The pause gives EndLink time to go out before purge() discards what is still queued for
    // writing.
    link_.sendOnly(MsgType::EndLink);
    link_.clock().sleepMs(1000);
    closeStream();
    link_.channel().purge();
    progress_.closeProgress();
}

void LinkSession::endPortLost() {
    // No EndLink: there is nothing left to send it through.
    const std::string text =
        opt_.callTexts ? std::string("Line Connection has been lost.")
                       : "The port " + link_.device() + " is gone: the device was unplugged or closed.";
    status(text);
    line(text);
    closeStream();
    // Unlike the other transfer endings, this one closes the port as well, since the device behind
    // it is gone.
    link_.closePort();
    progress_.closeProgress();
}

// ---- reads

void LinkSession::readOutcome(const std::string& text, const std::string& statusText) {
    activity(text);
    line(text);
    status(statusText);
}

// Sends no EndLink itself: finished reads send it beforehand, and unfinished ones go without. The
// wait comes before the purge so that bytes arriving late are discarded too.
void LinkSession::endRead(int waitMs) {
    link_.clock().sleepMs(waitMs);
    closeStream();
    link_.channel().purge();
    progress_.closeProgress();
}

// Asks for packet packetNumber_ and stores the reply in data_. The counters move on a Good reply
// only, so after a failure packetNumber_ still names the packet that did not come.
LinkSession::Reply LinkSession::requestPacket(bool voices) {
    PacketLink::Exchange request{MsgType::DataPacket, MsgType::DataPacket, packetNumber_};
    request.receivingPacket = packetNumber_ + 1;
    // Only a voice read may be ended by the unit; receiveVoices() handles EndOfData, while a
    // database read has a fixed packet count.
    request.ackEnds = voices;
    request.dwell = opt_.callTexts;
    if (opt_.callTexts) request.missedStatus = "Packet missed - retrying";
    const Reply got = link_.exchange(request);
    if (got != Reply::Good) return got;
    const uint8_t* data = link_.rx().data();
    if (!voices) {
        // Keeps the copy inside the ten slots of data_; a later packet would be counted but not
        // stored.
        if (packetNumber_ < 10)
            std::memcpy(data_.data() + size_t(packetNumber_) * kPacketDataSize, data, kPacketDataSize);
        ++packetNumber_;
    } else {
        std::memcpy(data_.data() + size_t(chunk_) * kPacketDataSize, data, kPacketDataSize);
        ++packetNumber_;
        // Wrapping to 0 tells receiveVoices() that ten packets are waiting to be written. The next
        // request would overwrite the first of them, so they must be saved before it.
        if (++chunk_ >= 10) chunk_ = 0;
    }
    return got;
}

void LinkSession::readFailedAt() {
    const std::string where = "Transfer failed at packet number " + std::to_string(packetNumber_ + 1);
    activity(opt_.readFailedActivity);
    status(where);
    line(where);
}

// Collects the packets in data_ and converts them once all have arrived, so r.database is not
// filled from a partial read.
TransferResult LinkSession::receiveDatabase() {
    link_.clearCancel();
    closeStream();
    TransferResult r;
    line("");
    total_ = int(dbasesize / kPacketDataSize + 1);
    const auto brought = bringUp(true, r);
    if (!brought) return r;
    const BringUp up = *brought;
    if (up == BringUp::Up) {
        if (opt_.callTexts) activity("Setting up data transfer.");
        const Reply started = link_.exchange({MsgType::ReadDatabase});
        if (started == Reply::Missing) startFailed(r);
        if (started == Reply::Good) {
            link_.clock().sleepMs(opt_.link.goodPauseMs);
            packetNumber_ = 0;
            status("");
            // Clears what an earlier transfer left in the shared buffer.
            std::fill(data_.begin(), data_.end(), uint8_t(0));
            progress_.packets(0, total_);
            Reply last = Reply::Good;
            while (packetNumber_ < total_ && !link_.cancelled()) {
                activity("Waiting for packet " + std::to_string(packetNumber_ + 1));
                last = requestPacket(false);
                if (last != Reply::Good) break;
                link_.clock().sleepMs(opt_.link.goodPauseMs);
                status("Received packet " + std::to_string(packetNumber_));
                progress_.packets(packetNumber_, total_);
            }
            if (packetNumber_ >= total_) {
                // Both packets are in: a cancel that came meanwhile no longer matters.
                r.database = DatabaseFromWire(data_.data());
                r.outcome = TransferOutcome::Done;
                readOutcome("Configuration data read from the Mt6", "Success");
                link_.sendOnly(MsgType::EndLink);
                endRead(1000);
                return r;
            }
            // Names the packet only when a reply was missing; a cancel between packets leaves
            // `last` Good and gets its own line in endUnfinished().
            if (last == Reply::Missing) readFailedAt();
        }
    }
    endUnfinished(r, false);
    return r;
}

TransferResult LinkSession::receiveVoices(const fs::path& tempDir) {
    link_.clearCancel();
    closeStream();
    TransferResult r;
    const fs::path tmp = tempDir / "voice.tmp";
    // A link planted as voice.tmp is replaced, not followed; a FIFO or a device of that name is
    // refused and left alone. Nothing has the name until the read ends: then what arrived goes
    // in place, also after a failure, for a look (a killed read leaves nothing).
    SafeWriter voices;
    // Opened before the link is brought up, so a file problem shows before the unit is contacted.
    if (!voices.open(tmp, SafeWriter::Links::Replace)) {
        prompter_.error("File Error", " CANNOT OPEN voice.tmp FILE ");
        return r;
    }
    // Covers the early returns: its destructor commits the file if it is still open. It is
    // declared after `voices` and so is destroyed first, while the writer still exists.
    struct KeepArrived {
        SafeWriter& out;
        ~KeepArrived() {
            if (out.isOpen()) out.commit();
        }
    } keepArrived{voices};
    // voiceBytes_ grows after a successful write only, so it holds the size of what has been
    // written.
    const auto append = [&](size_t bytes) {
        if (!voices.write(data_.data(), bytes)) return false;
        voiceBytes_ += bytes;
        return true;
    };
    line("");
    total_ = opt_.voiceReadPackets;
    const auto brought = bringUp(true, r);
    if (!brought) return r;
    const BringUp up = *brought;
    if (up != BringUp::Up) {
        endUnfinished(r, false);
        return r;
    }
    if (opt_.callTexts) activity("Setting up data transfer.");
    const Reply started = link_.exchange({MsgType::ReadVoices});
    if (started == Reply::Missing) startFailed(r);
    if (started != Reply::Good) {
        endUnfinished(r, false);
        return r;
    }
    link_.clock().sleepMs(opt_.link.goodPauseMs);
    packetNumber_ = 0;
    chunk_ = 0;
    voiceBytes_ = 0;
    status("");
    progress_.packets(0, total_);
    bool complete = false, diskFull = false;
    Reply last = Reply::Good;
    while (!link_.cancelled()) {
        if (packetNumber_ >= total_) {
            complete = true;
            break;
        }
        activity("Waiting for packet " + std::to_string(packetNumber_ + 1));
        last = requestPacket(true);
        if (last == Reply::EndOfData) {
            complete = true;
            break;
        }
        if (last != Reply::Good) break;
        // chunk_ is 0 here after each tenth packet, and the full buffer goes to disk. With 23
        // packets this happens after 10 and 20, leaving 3 in data_.
        if (chunk_ == 0 && !append(10 * kPacketDataSize)) {
            diskFull = true;
            break;
        }
        link_.clock().sleepMs(opt_.link.goodPauseMs);
        status("Received packet " + std::to_string(packetNumber_));
        progress_.packets(packetNumber_, total_);
    }
    // The last packet may have come with a cancel: the data are whole all the same.
    if (!complete && !diskFull && packetNumber_ >= total_) complete = true;
    if (!complete && !diskFull) {
        if (last == Reply::Missing) readFailedAt();
        endUnfinished(r, false);
        return r;
    }
    // Stands until the size check below has passed; the failure returns before that rely on it.
    r.outcome = TransferOutcome::Failed;
    // Writes the packets left since the last full buffer: for 23 packets 3 * 4096 = 12288 bytes,
    // for 20 packets none. After a disk error the write is not tried again.
    if (diskFull || !append(size_t(chunk_) * kPacketDataSize)) {
        readOutcome("Voice transfer failure", "Cannot write voice.tmp.");
        endRead(1000);
        return r;
    }
    // True when the unit reported the end before sending a packet, as every stored packet adds
    // 4096 bytes.
    if (voiceBytes_ < kPacketDataSize) {
        readOutcome("Voice transfer failure", "Not enough voice data to be valid.");
        link_.sendOnly(MsgType::EndLink);
        endRead(2000);
        return r;
    }
    readOutcome(opt_.voicesRead, "Success");
    // The link is ended before the save dialog opens, so the unit does not wait while the user
    // picks a file.
    link_.sendOnly(MsgType::EndLink);
    link_.clock().sleepMs(1000);
    activity("Select a file for storage");
    status("");
    if (opt_.hideProgressForSave) progress_.hideProgress();
    // Done means the voices were read. Saving may still be declined or fail, and r.voiceFile is
    // set only when it succeeds.
    r.outcome = TransferOutcome::Done;
    // Must come before the copy below, because tmp has no file under its name until the commit.
    const bool kept = voices.commit();
    // Only the file this read made goes; whatever else took the name since stays.
    const auto removeTmp = [&] {
        std::error_code ec;
        // symlink_status looks at the name itself, so a link now standing there is not taken for
        // the regular file.
        if (kept && fs::is_regular_file(fs::symlink_status(tmp, ec))) fs::remove(tmp, ec);
    };
    FileDialogSpec spec{"Save As", kVoiceFilter, "msg", opt_.voiceReadName, true};
    if (auto target = files_.saveFile(spec)) {
        std::vector<uint8_t> bytes;
        std::string why = voices.error();
        // The size limit is the same 65535 packets that openStream() accepts, so a copy within it
        // is not too large to send back. `why` starts with the writer's error, which explains a
        // failed commit.
        if (kept && ReadWholeFile(tmp, bytes, &why, size_t(0xFFFF) * kPacketDataSize) &&
            WriteFileSafely(*target, bytes.data(), bytes.size(), &why)) {
            r.voiceFile = *target;
            removeTmp();
        } else {
            std::string text = " CANNOT WRITE VOICE MESSAGE FILE \n" + why;
            // The voices stay in voice.tmp rather than being lost.
            if (kept) text += "\nThe voices are kept in " + tmp.string() + ".";
            prompter_.error("File Error", text);
        }
    } else {
        // Declining to save discards the voices that were read.
        removeTmp();
    }
    link_.channel().purge();
    progress_.closeProgress();
    return r;
}

// ---- ending a call

void LinkSession::endModemLink(const std::function<void()>& hangUp) {
    // Ends a modem call rather than a transfer. The message goes out five times, half a second
    // apart, without waiting for a reply, which takes about 2.5 seconds.
    progress_.openProgress();
    activity("Terminating modem link");
    line("Terminating modem link.");
    for (int sent = 0; sent < 5; ++sent) {
        link_.sendOnly(MsgType::EndModemLink);
        link_.clock().sleepMs(500);
    }
    // Empties the queues before the hang-up. The port is closed after hangUp, which may be empty,
    // so that the callback still finds it open.
    link_.channel().purge();
    if (hangUp) hangUp();
    link_.closePort();
    line("");
    progress_.closeProgress();
}

}  // namespace mt6
