#pragma once
// The unit's side of the serial link, as plain logic: fed the PC's bytes, it answers as an
// Mt6 would and keeps the database, vocabulary and voices it was given. mt6sim puts it on a
// pseudo-terminal; the tests put it behind an in-memory channel. The options provoke the
// failures the PC side must survive.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/link_packet.h"

namespace mt6 {

struct UnitOptions {
    bool answerVersion = true;        // false: the version query goes unanswered
    bool secondPassOnly = false;      // answers neither the version query nor the first pass
    bool silent = false;              // answers nothing at all
    int dropPacket = -1;              // the first attempts of this data packet go unanswered
    int dropAttempts = 1;             // ... this many of them
    bool noise = false;               // a few stray bytes before every reply
    bool badCrcOnce = false;          // the first reply to a data packet has a broken CRC
    bool wrongDirectionOnce = false;  // ... or direction byte 0
    int forgetByte = -1;              // a database write does not keep this byte of the wire image
    std::string product = "MT6CELL";  // seven characters
    std::string version = "2.50";     // four characters
};

struct UnitEvent {
    bool fromPc = true;
    uint8_t type = 0;
    uint16_t number = 0;
    size_t length = 0;
    bool crcOk = true;
};

class UnitModel {
public:
    enum class Phase {
        Idle,
        WritingDatabase,
        WritingVocabulary,
        WritingVoices,
        ReadingDatabase,
        ReadingVoices
    };

    explicit UnitModel(UnitOptions options = {});

    // Bytes from the PC; returns what the unit sends back (nothing, or one or more replies).
    std::vector<uint8_t> feed(const uint8_t* data, size_t n);

    UnitOptions options;
    std::vector<uint8_t> database;  // two packets, in wire order
    std::vector<uint8_t> vocabulary;
    std::vector<uint8_t> voices;
    Phase phase = Phase::Idle;
    bool endLinkSeen = false;
    // Set at EndLink when the transfer that ended wrote that store.
    bool databaseWritten = false, vocabularyWritten = false, voicesWritten = false;

    // Every packet seen from the PC and every reply.
    std::function<void(const UnitEvent&)> onPacket;
    // Lets a test change a reply before it goes out (empty it to stay silent).
    std::function<void(const LinkPacket& request, std::vector<uint8_t>& reply)> replyHook;
    // Called at EndLink with the phase that ended.
    std::function<void(Phase)> onEndLink;

private:
    void handle(const LinkPacket& p, std::vector<uint8_t>& out);
    void reply(const LinkPacket& request, LinkPacket answer, bool dataPhase, std::vector<uint8_t>& out);
    bool dropNow(uint16_t number);

    std::vector<uint8_t> pending_;
    int dropped_ = 0;
    bool crcBroken_ = false, directionBroken_ = false;
    Phase writtenPhase_ = Phase::Idle;
};

}  // namespace mt6
