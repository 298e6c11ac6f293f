#pragma once
// One owner's instance of the serial link (the programming dialog, the voice editor, a
// command-line run): the port, the buffers, the data area and the five transfers, each run
// top to bottom over a Channel and a Clock.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database/prompter.h"
#include "database/records.h"
#include "link/channel.h"
#include "link/clock.h"
#include "link/link_packet.h"
#include "link/progress_sink.h"

namespace mt6 {

inline constexpr const char* kVocabularyFilter = "Vocabulary files (*.bin)|*.bin|";
inline constexpr const char* kVoiceFilter = "Voice files (*.msg)|*.msg|";

// What differs between the owners of a link.
struct LinkOptions {
    int openWaitMs = 2000;
    int silenceMs = 1000;
    int attempts = 3;
    int retryPauseMs = 200;
    int goodPauseMs = 50;
    char productPrefix = 'Q';
    bool showProductLine = true;
    // The second-pass and failed-link texts go to the owner's message line as well.
    bool linkFailureOnDialogLine = true;
    std::string readFailedActivity = "Data transfer from Mt6";
    std::string voicesWritten = "Voices transferred to the Mt6";
    bool voicesWrittenOnDialogLine = true;
    int pauseBeforeEndLinkMs = 0;  // after a good voice write
    std::string voicesRead = "Voice data read from the Mt6";
    int voiceReadPackets = 524288 / 4096 + 1;
    std::string voiceWriteName = "mt6.msg";
    std::string voiceReadName = "mt6.msg";
    bool hideProgressForSave = false;

    // The voice message editor's variant.
    static LinkOptions VoiceEditor();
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
    void setDevice(const std::string& device);
    const std::string& device() const { return device_; }
    // Discards the queues and closes the port (port change, owner closing).
    void closePort();
    bool portOpen() const { return portOpen_; }

    // Thread-safe: the running transfer stops at its next step boundary. A write still
    // sends EndLink; a read changes nothing.
    void requestCancel() { cancel_.store(true); }

    // The transfers. Prompts (file errors, the port error) and file dialogs go through the
    // prompter and chooser given at construction.
    TransferResult sendDatabase(const Database& db, char transferDigit);
    TransferResult sendVocabulary(const std::string& programDir);
    TransferResult sendVoices();
    TransferResult receiveDatabase();
    TransferResult receiveVoices(const std::filesystem::path& tempDir);

    // The packet layer, public for the modem transfer and the tests.
    bool SetUpPort();
    size_t CalcTXCRC(size_t n);
    bool CheckRXCRC(size_t n) const;
    void MakeTXMessage(MsgType type, uint16_t packetNumber, bool withData);
    // The wire image of the database being written, in the data area; the total becomes 2.
    void PrepareData(bool secondPass);
    void TransmitMessage();
    bool WaitResponse(MsgType expectedType);

    enum class BringUp { Up, PortFailed, NoLink, Cancelled, PortLost };
    // Opens the port when needed, asks for the version on a fresh port, else (or when that
    // gets no answer) runs the link set-up in up to two passes.
    BringUp LinkBringUp(bool isRead);
    bool secondPass() const { return secondPass_; }

    const LinkPacket& tx() const { return tx_; }
    const LinkPacket& rx() const { return rx_; }
    size_t rxLength() const { return rxLen_; }
    // Type of the last complete 7-byte reply from the unit that did not match, or -1.
    int lastShortReply() const { return lastShort_; }

private:
    enum class Filing { None, Database, Voices };
    enum class Kind { Database, Vocabulary, Voices };

    // One command and its reply, up to three attempts 200 ms apart. Every exchange of the
    // link goes through here, so that a late reply is dealt with in one place.
    struct Exchange {
        MsgType send;
        MsgType expect = MsgType::Ack;
        uint16_t number = 0;
        bool withData = false;
        bool keepInput = false;    // a data packet of a write: the input is not discarded first
        bool retryStatus = false;  // "No response - retry n" after every failed attempt
        bool showReceiving = false;
        bool ackEnds = false;  // a good Ack in place of the DataPacket: the unit has no more data
    };
    enum class Reply { Good, EndOfData, Missing, Cancelled, PortLost };
    Reply exchange(const Exchange& x);
    // Discards replies that may still come for an exchange that needed more than one attempt.
    void settle();

    bool cancelled() const { return cancel_.load(); }
    bool openStream(const std::string& path, const char* cannotOpen, const char* notValid);
    bool fillChunk();
    TransferResult runWrite(Kind kind, MsgType start);
    void endWrite();
    void endRead(int waitMs);
    // The port went away mid-transfer: says so, and the next transfer opens it afresh.
    void endPortLost();
    void closeStream();
    bool appendVoices(size_t bytes);
    void status(const std::string& s) { progress_.status(s); }
    void activity(const std::string& s) { progress_.activity(s); }
    void line(const std::string& s) { progress_.dialogLine(s); }

    Channel& channel_;
    Clock& clock_;
    ProgressSink& progress_;
    Prompter& prompter_;
    FileChooser& files_;
    LinkOptions opt_;

    std::string device_;
    bool portOpen_ = false;
    std::atomic<bool> cancel_{false};

    LinkPacket tx_;
    LinkPacket rx_;
    size_t rxLen_ = 0;
    int lastShort_ = -1;
    int64_t rxStartMs_ = 0;  // when the sync byte of the last reply came
    bool portLost_ = false;
    // Replies to the attempts of a retried exchange may come until then.
    std::optional<int64_t> staleUntil_;
    std::vector<uint8_t> data_ = std::vector<uint8_t>(kDataAreaSize);

    // Per transfer.
    Database image_{};
    char digit_ = '5';
    int attempt_ = 0;
    uint16_t packetNumber_ = 0;
    int chunk_ = 10;
    int total_ = 0;
    bool showReceiving_ = false;
    bool secondPass_ = false;
    bool streaming_ = false;
    Kind kind_ = Kind::Database;
    Filing filing_ = Filing::None;
    std::FILE* file_ = nullptr;
    size_t voiceBytes_ = 0;
};

}  // namespace mt6
