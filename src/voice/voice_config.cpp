/*
 * Packs and unpacks the fixed-size text fields of the voice configuration, whose memory image is
 * also its file format. Setters zero a field before filling it, and readers stop at the first NUL
 * or the field's end. Bytes from a file go through VoiceConfigFromBytes(), which makes every text
 * terminated before other code sees it.
 */
#include "voice/voice_config.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "database/safe_file.h"

namespace mt6 {

namespace {

std::string Bounded(const char* p, std::size_t n) {
    return std::string(p, strnlen(p, n));
}

void Terminate(char* field, std::size_t n) {
    field[n - 1] = 0;
}

}  // namespace

// The site comes first in the struct but not in the numbering: with 30 points, location 0 is
// points[0] and location 30 is groups[0]. A number outside points and groups, even a negative one,
// gives the site.
PhraseEntry& VoiceConfig::entry(int location) {
    if (location >= 0 && location < kPhrasePoints) return points[location];
    if (location >= kPhrasePoints && location < kSiteLocation) return groups[location - kPhrasePoints];
    return site;
}

const PhraseEntry& VoiceConfig::entry(int location) const {
    return const_cast<VoiceConfig*>(this)->entry(location);
}

VoiceConfig EmptyVoiceConfig() {
    VoiceConfig c{};
    for (int i = 0; i < kLocations; ++i) c.entry(i).bytes[kEntryStatusAt] = kPhraseEmpty;
    return c;
}

// Any byte other than '+' reads as empty, including the zero left by a short file.
char EntryStatus(const PhraseEntry& e) {
    return e.bytes[kEntryStatusAt] == kPhraseHeld ? kPhraseHeld : kPhraseEmpty;
}

std::string EntryName(const PhraseEntry& e) {
    std::string name = Bounded(e.bytes + kEntryTextAt, kTextNameBytes);
    name.resize(kTextNameBytes, ' ');
    return name;
}

// `named` must match how the entry was written: the path starts at byte 18 after a name, at byte 1
// without one.
std::string EntryPath(const PhraseEntry& e, bool named) {
    const std::size_t at = named ? kNamedPathAt : kEntryTextAt;
    // A name cut short by a NUL leaves no path behind it.
    if (named && strnlen(e.bytes + kEntryTextAt, at - kEntryTextAt) < at - kEntryTextAt) return {};
    return Bounded(e.bytes + at, kPhraseEntryBytes - at);
}

std::string EntryText(const PhraseEntry& e) {
    return Bounded(e.bytes + kEntryTextAt, kPhraseEntryBytes - kEntryTextAt);
}

// The name is padded or cut to 16 characters; a path over 241 characters with a name, or 258
// without, is cut silently. The entry is zeroed first, so `path` must not point into it.
void SetEntry(PhraseEntry& e, char status, const std::string* name, std::string_view path) {
    std::memset(e.bytes, 0, sizeof e.bytes);
    e.bytes[kEntryStatusAt] = status;
    std::size_t at = kEntryTextAt;
    if (name) {
        std::string n = *name;
        n.resize(kTextNameBytes, ' ');
        std::memcpy(e.bytes + at, n.data(), kTextNameBytes);
        at += kTextNameBytes;
        e.bytes[at++] = ' ';
    }
    const std::size_t n = std::min(path.size(), kPhraseEntryBytes - 1 - at);
    std::memcpy(e.bytes + at, path.data(), n);
}

// Compares from the status byte, so the same path under '+' and '-' differs.
bool SameEntryText(const PhraseEntry& a, const PhraseEntry& b) {
    return Bounded(a.bytes, kPhraseEntryBytes) == Bounded(b.bytes, kPhraseEntryBytes);
}

std::string MessagePath(const VoiceConfig& c) {
    return Bounded(c.messageFile, sizeof c.messageFile);
}

void SetMessagePath(VoiceConfig& c, std::string_view path) {
    std::memset(c.messageFile, 0, sizeof c.messageFile);
    std::memcpy(c.messageFile, path.data(), std::min(path.size(), sizeof c.messageFile - 1));
}

VoiceConfig VoiceConfigFromBytes(const uint8_t* data, std::size_t size) {
    VoiceConfig c{};
    // Missing bytes stay zero and surplus ones are ignored: 300 bytes fill the site and the first
    // 40 bytes of points[0].
    if (size > 0) std::memcpy(&c, data, std::min(size, sizeof c));
    for (int i = 0; i < kLocations; ++i) Terminate(c.entry(i).bytes, kPhraseEntryBytes);
    // Groups 7 and 8 can hold no phrase (the message reader counts them as empty too).
    for (int i = 0; i < kLocations; ++i)
        if (IsUnusedGroup(i)) SetEntry(c.entry(i), kPhraseEmpty, nullptr, "");
    Terminate(c.messageFile, sizeof c.messageFile);
    return c;
}

// On failure `c` keeps its old contents.
bool ReadVoiceConfig(const std::filesystem::path& path, VoiceConfig& c) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, nullptr, sizeof(VoiceConfig))) return false;
    c = VoiceConfigFromBytes(bytes.data(), bytes.size());
    return true;
}

bool WriteVoiceConfig(const std::filesystem::path& path, const VoiceConfig& c) {
    return WriteFileSafely(path, &c, sizeof c);
}

}  // namespace mt6
