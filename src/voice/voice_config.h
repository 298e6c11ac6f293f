#pragma once
// The voice editor's configuration (".vcf"): which phrase file sits in which location, whether
// text names are shown, and which message file is loaded. Written and read whole, byte for
// byte as held in memory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "voice/message_file.h"

namespace mt6 {

inline constexpr std::size_t kPhraseEntryBytes = 260;
inline constexpr std::size_t kTextNameBytes = 16;
inline constexpr char kPhraseHeld = '+';
inline constexpr char kPhraseEmpty = '-';

// One location: its status character, then its phrase file's path (and with text names, the
// location's 16-character name and a space before the path). Bytes after the terminating NUL
// are not significant.
struct PhraseEntry {
    char bytes[kPhraseEntryBytes];
};
inline constexpr std::size_t kEntryStatusAt = 0;
inline constexpr std::size_t kEntryTextAt = 1;  // the name with text names, else the path
inline constexpr std::size_t kNamedPathAt = kEntryTextAt + kTextNameBytes + 1;

struct VoiceConfig {
    PhraseEntry site;
    PhraseEntry points[kPhrasePoints];
    PhraseEntry groups[kPhraseGroups];
    uint8_t textNames;          // 1 when text names are on
    uint8_t messageFileLoaded;  // 1 when a message file is loaded
    char messageFile[kPhraseEntryBytes];

    // By location number (storage order).
    PhraseEntry& entry(int location);
    const PhraseEntry& entry(int location) const;
};

static_assert(sizeof(PhraseEntry) == 260);
static_assert(sizeof(VoiceConfig) == 10402);
static_assert(offsetof(VoiceConfig, points) == 260);
static_assert(offsetof(VoiceConfig, groups) == 8060);
static_assert(offsetof(VoiceConfig, textNames) == 10140);
static_assert(offsetof(VoiceConfig, messageFileLoaded) == 10141);
static_assert(offsetof(VoiceConfig, messageFile) == 10142);

// Every entry "-" with no path, nothing loaded.
VoiceConfig EmptyVoiceConfig();

// Whether an entry carries a name: text names are on and it is not one of the unused groups,
// which the names never reach.
constexpr bool EntryHasName(int location, bool usingnames) {
    return usingnames && !IsUnusedGroup(location);
}
// The longest path an entry keeps, with or without a name before it.
inline constexpr std::size_t kMaxPhrasePath = kPhraseEntryBytes - kNamedPathAt - 1;
inline constexpr std::size_t kMaxMessagePath = kPhraseEntryBytes - 1;

char EntryStatus(const PhraseEntry& e);
std::string EntryName(const PhraseEntry& e);
std::string EntryPath(const PhraseEntry& e, bool named);
// Everything after the status character, up to the terminating NUL.
std::string EntryText(const PhraseEntry& e);
// Rewrites an entry: status, then the name and a space when `name` is given, then the path.
void SetEntry(PhraseEntry& e, char status, const std::string* name, std::string_view path);
// Same text up to the terminating NUL.
bool SameEntryText(const PhraseEntry& a, const PhraseEntry& b);

std::string MessagePath(const VoiceConfig& c);
void SetMessagePath(VoiceConfig& c, std::string_view path);

// A configuration file read the way the editor loads one: zero-filled, then as many of the
// 10402 bytes as the file holds. Every text is cut at its field's end; the entries of groups 7
// and 8 are read as empty. False when it cannot be opened or read.
bool ReadVoiceConfig(const std::filesystem::path& path, VoiceConfig& c);
// The same from bytes in memory.
VoiceConfig VoiceConfigFromBytes(const uint8_t* data, std::size_t size);
bool WriteVoiceConfig(const std::filesystem::path& path, const VoiceConfig& c);

}  // namespace mt6
