#include "mt6sim/model/unit_model.h"

#include <algorithm>
#include <cstring>

namespace mt6 {

namespace {
constexpr uint8_t kNoise[] = {0x00, 0xFF, 0x55, 0x7E};
bool IsWrite(UnitModel::Phase p) {
    return p == UnitModel::Phase::WritingDatabase || p == UnitModel::Phase::WritingVocabulary ||
           p == UnitModel::Phase::WritingVoices;
}
// The phase a start command opens.
UnitModel::Phase PhaseStartedBy(MsgType start) {
    switch (start) {
        case MsgType::WriteDatabase:
            return UnitModel::Phase::WritingDatabase;
        case MsgType::WriteVocabulary:
            return UnitModel::Phase::WritingVocabulary;
        case MsgType::WriteVoices:
            return UnitModel::Phase::WritingVoices;
        case MsgType::ReadDatabase:
            return UnitModel::Phase::ReadingDatabase;
        case MsgType::ReadVoices:
            return UnitModel::Phase::ReadingVoices;
        default:
            return UnitModel::Phase::Idle;
    }
}
}  // namespace

UnitModel::UnitModel(UnitOptions o) : options(std::move(o)), database(2 * kPacketDataSize, 0) {}

std::vector<uint8_t> UnitModel::feed(const uint8_t* data, size_t n) {
    std::vector<uint8_t> out;
    pending_.insert(pending_.end(), data, data + n);
    for (;;) {
        auto sync = std::find(pending_.begin(), pending_.end(), kSync);
        pending_.erase(pending_.begin(), sync);
        if (pending_.size() < kPacketDataAt) break;
        size_t len = pending_[kPacketTypeAt] == uint8_t(MsgType::DataPacket) && IsWrite(phase)
                         ? kDataPacketLength
                         : kShortPacket;
        if (pending_.size() < len) break;
        LinkPacket p;
        std::copy_n(pending_.begin(), len, p.bytes.begin());
        p.length = len;
        if (!p.crcOk() || p.direction() != kFromPc) {
            if (onPacket) onPacket({true, p.type(), p.number(), len, false});
            // Not a packet after all: look for the next sync byte.
            pending_.erase(pending_.begin());
            continue;
        }
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(len));
        if (onPacket) onPacket({true, p.type(), p.number(), len, true});
        handle(p, out);
    }
    return out;
}

bool UnitModel::dropNow(uint16_t number) {
    if (options.dropPacket < 0 || number != options.dropPacket || dropped_ >= options.dropAttempts)
        return false;
    ++dropped_;
    return true;
}

void UnitModel::reply(const LinkPacket& request, LinkPacket answer, bool dataPhase,
                      std::vector<uint8_t>& out) {
    std::vector<uint8_t> bytes(answer.bytes.begin(), answer.bytes.begin() + std::ptrdiff_t(answer.length));
    if (dataPhase && options.badCrcOnce && !crcBroken_) {
        crcBroken_ = true;
        bytes.back() ^= 0x5A;
    } else if (dataPhase && options.wrongDirectionOnce && !directionBroken_) {
        directionBroken_ = true;
        bytes[kPacketDirectionAt] = kFromPc;
    }
    if (options.noise) bytes.insert(bytes.begin(), std::begin(kNoise), std::end(kNoise));
    if (replyHook) replyHook(request, bytes);
    if (bytes.empty()) return;
    if (onPacket) onPacket({false, answer.type(), answer.number(), answer.length, true});
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void UnitModel::handle(const LinkPacket& p, std::vector<uint8_t>& out) {
    if (options.silent) return;
    auto ack = [&](uint16_t number = 0) {
        return LinkPacket::make(kFromUnit, uint8_t(MsgType::Ack), number);
    };
    switch (MsgType(p.type())) {
        case MsgType::VersionQuery: {
            if (!options.answerVersion || options.secondPassOnly) return;
            uint8_t data[kVersionDataSize];
            std::memset(data, ' ', sizeof data);
            std::memcpy(data, options.product.data(), std::min(kVersionProductSize, options.product.size()));
            std::memcpy(data + kVersionProductSize, options.version.data(),
                        std::min(kVersionNumberSize, options.version.size()));
            reply(p, LinkPacket::make(kFromUnit, uint8_t(MsgType::VersionQuery), 0, data, sizeof data), false,
                  out);
            return;
        }
        case MsgType::LinkSetup:
            if (!options.secondPassOnly) reply(p, ack(), false, out);
            return;
        case MsgType::LinkSetupSecond:
            reply(p, ack(), false, out);
            return;
        case MsgType::WriteDatabase:
        case MsgType::WriteVocabulary:
        case MsgType::WriteVoices:
        case MsgType::ReadDatabase:
        case MsgType::ReadVoices:
            phase = PhaseStartedBy(MsgType(p.type()));
            // A vocabulary or voice write replaces what was stored; the database is overwritten
            // packet by packet.
            if (phase == Phase::WritingVocabulary) vocabulary.clear();
            if (phase == Phase::WritingVoices) voices.clear();
            reply(p, ack(), false, out);
            return;
        case MsgType::DataPacket: {
            const size_t at = size_t(p.number()) * kPacketDataSize;
            if (IsWrite(phase)) {
                if (dropNow(p.number())) return;
                auto& store = phase == Phase::WritingDatabase     ? database
                              : phase == Phase::WritingVocabulary ? vocabulary
                                                                  : voices;
                if (store.size() < at + kPacketDataSize) store.resize(at + kPacketDataSize, 0);
                std::memcpy(store.data() + at, p.data(), kPacketDataSize);
                // A faulty memory cell: it holds something other than what was acknowledged.
                if (phase == Phase::WritingDatabase && options.forgetByte >= 0 &&
                    size_t(options.forgetByte) >= at && size_t(options.forgetByte) < at + kPacketDataSize)
                    store[size_t(options.forgetByte)] ^= 0xFF;
                writtenPhase_ = phase;
                reply(p, ack(p.number()), true, out);
            } else if (phase == Phase::ReadingDatabase || phase == Phase::ReadingVoices) {
                if (dropNow(p.number())) return;
                const auto& store = phase == Phase::ReadingDatabase ? database : voices;
                if (at >= store.size()) {
                    reply(p, ack(), true, out);  // no more data
                    return;
                }
                uint8_t data[kPacketDataSize] = {};
                std::memcpy(data, store.data() + at, std::min(kPacketDataSize, store.size() - at));
                reply(
                    p,
                    LinkPacket::make(kFromUnit, uint8_t(MsgType::DataPacket), p.number(), data, sizeof data),
                    true, out);
            }
            return;
        }
        case MsgType::EndLink: {
            Phase ended = phase;
            if (writtenPhase_ == Phase::WritingDatabase) databaseWritten = true;
            if (writtenPhase_ == Phase::WritingVocabulary) vocabularyWritten = true;
            if (writtenPhase_ == Phase::WritingVoices) voicesWritten = true;
            writtenPhase_ = Phase::Idle;
            phase = Phase::Idle;
            endLinkSeen = true;
            if (onEndLink) onEndLink(ended);
            return;
        }
        default:
            return;
    }
}

}  // namespace mt6
