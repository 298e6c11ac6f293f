#pragma once
// The five transfers of one link owner (the programming dialog, the modem dialog, the voice
// editor, a command-line run), each run top to bottom as its sequence of exchanges over a
// PacketLink, with the data area and the file being streamed.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database/prompter.h"
#include "database/records.h"
#include "link/channel.h"
#include "link/clock.h"
#include "link/link_packet.h"
#include "link/packet_link.h"
#include "link/progress_sink.h"

namespace mt6 {

inline constexpr const char* kVocabularyFilter = "Vocabulary files (*.bin)|*.bin|";
inline constexpr const char* kVoiceFilter = "Voice files (*.msg)|*.msg|";

// What differs between the owners of a link.
struct LinkOptions {
    LinkProfile link;
    std::string readFailedActivity = "Data transfer from Mt6";
    std::string voicesWritten = "Voices transferred to the Mt6";
    bool voicesWrittenOnDialogLine = true;
    int pauseBeforeEndLinkMs = 0;  // after a good voice write
    std::string voicesRead = "Voice data read from the Mt6";
    int voiceReadPackets = 524288 / 4096 + 1;
    std::string vocabularyName = "voc8xx.bin";
    std::string voiceWriteName = "mt6.msg";
    std::string voiceReadName = "mt6.msg";
    bool hideProgressForSave = false;
    // Over a call: the start command names itself on the activity line, its failure and a
    // failed data packet of every write say so on the dialog line, data packets dwell, and a
    // missed packet of a read says so before the next attempt.
    bool callTexts = false;
    // A write that fails says so on the dialog line, whatever else it showed there.
    bool failedWriteOnDialogLine = false;

    // The voice message editor's variant.
    static LinkOptions VoiceEditor();
    // The transfers over a modem call.
    static LinkOptions Modem();
};

enum class TransferOutcome { NotStarted, Done, Failed, Cancelled };

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::NotStarted;
    // A vocabulary write ended: beep until the user clicks.
    bool beep = false;
    // A database write prepared its image for this pass; the owner repeats PrepareDatabase
    // on its own copy so the changes stay in memory.
    std::optional<bool> preparedSecondPass;
    // A good database read, in memory order.
    std::optional<Database> database;
    // A good voice read: the file the voices were stored in.
    std::string voiceFile;
    // A database write with a backup first: where the unit's old database was kept.
    std::string backupFile;
    // A database write read back: the fields the unit did not keep (empty: all kept).
    std::optional<std::vector<std::string>> unitDifferences;
    // A failure the dialog shows no text for, in words for a caller without a progress
    // dialog (mt6ctl).
    std::string failure;
};

class LinkSession {
public:
    LinkSession(Channel& channel, Clock& clock, ProgressSink& progress, Prompter& prompter,
                FileChooser& files, LinkOptions options = {});
    ~LinkSession();
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;

    // The device the next SetUpPort opens. A change closes an open port, so the next
    // transfer waits after opening and asks for the version again.
    void setDevice(const std::string& device) { link_.setDevice(device); }
    const std::string& device() const { return link_.device(); }
    // Discards the queues and closes the port (port change, owner closing).
    void closePort() { link_.closePort(); }
    bool portOpen() const { return link_.portOpen(); }

    // Thread-safe: the running transfer stops at its next step boundary. A write still
    // sends EndLink; a read changes nothing.
    void requestCancel() { link_.requestCancel(); }

    // The transfers. Prompts (file errors, the port error) and file dialogs go through the
    // prompter and chooser given at construction.
    TransferResult sendDatabase(const Database& db, char transferDigit);
    TransferResult sendVocabulary(const std::string& programDir);
    TransferResult sendVoices();
    TransferResult receiveDatabase();
    TransferResult receiveVoices(const std::filesystem::path& tempDir);
    // Ends a call: EndModemLink five times 500 ms apart in a progress dialog of its own, then
    // hangUp, then the dialog line is emptied and the progress dialog closed.
    void endModemLink(const std::function<void()>& hangUp);

    PacketLink& packets() { return link_; }
    Prompter& prompter() { return prompter_; }
    ProgressSink& progress() { return progress_; }
    Channel& channel() { return link_.channel(); }

private:
    enum class Kind { Database, Vocabulary, Voices };
    using Reply = PacketLink::Reply;
    using BringUp = PacketLink::BringUp;

    // The database image for this pass, in the data area; the total becomes 2.
    void prepareData(bool secondPass);
    bool openStream(const std::string& path, const char* cannotOpen, const char* notValid);
    // The data of the next packet of a write: from the data area, the file ten at a time.
    const uint8_t* nextPacketData();
    TransferResult runWrite(Kind kind, MsgType start);
    // A read's request for the next packet, filed on a good reply.
    Reply requestPacket(bool voices);
    // Opens the progress and brings the link up. A port that will not open ends the transfer
    // there: Failed, the progress closed, nothing returned.
    std::optional<BringUp> bringUp(bool isRead, TransferResult& r);
    void startFailed(TransferResult& r);
    void readFailedAt();
    // How a transfer that did not finish ended: port lost, cancelled or failed.
    void endUnfinished(TransferResult& r, bool write, int readWaitMs = 1000);
    void endWrite();
    // How a read ended: `text` as the activity and the dialog's line, `statusText` below them.
    void readOutcome(const std::string& text, const std::string& statusText);
    void endRead(int waitMs);
    void endPortLost();
    void closeStream();
    void status(const std::string& s) { link_.status(s); }
    void activity(const std::string& s) { link_.activity(s); }
    void line(const std::string& s) { link_.line(s); }

    ProgressSink& progress_;
    Prompter& prompter_;
    FileChooser& files_;
    LinkOptions opt_;
    PacketLink link_;
    std::vector<uint8_t> data_ = std::vector<uint8_t>(kDataAreaSize);

    // Per transfer.
    Database image_{};
    char digit_ = '5';
    uint16_t packetNumber_ = 0;
    int chunk_ = 10;
    int total_ = 0;
    bool streaming_ = false;
    std::FILE* file_ = nullptr;
    size_t voiceBytes_ = 0;
};

}  // namespace mt6
