#pragma once
// Basic directories as lists of phone numbers: reading and writing the stored string, the room
// rule, and the checks of "PHONE NUMBER" (dialog 38).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "database/editor.h"
#include "database/records.h"

namespace mt6 {

inline constexpr int kBasicNumbers = 20;
inline constexpr int kPhoneEditChars = 39;

// The numbers of a directory string in typed form: '&' starts the next number, 'P' and 'V' are
// dropped, the digits decoded; empty pieces are skipped. At most kBasicNumbers.
std::vector<std::string> ReadBasicNumbers(const DirectoryRecord& rec);
// Each number as 'P', its stored digits, 'V', '&'; no numbers give "&". `endMark` adds the
// second '&' the wizard writes after a list that ended before its 20th entry. The bytes after
// the terminator keep what they held. The caller keeps the room rule, so this always fits.
void WriteBasicNumbers(DirectoryRecord& rec, const std::vector<std::string>& numbers, bool endMark);

// Bytes the numbers need: length + 3 each.
int BasicDirectoryBytes(const std::vector<std::string>& numbers, int skip = -1);
// "% filled", rounded down.
int BasicDirectoryPercent(const std::vector<std::string>& numbers);
// Whether a number of `length` characters fits beside the others (entry `replacing` left out):
// the record must still hold its terminator and the wizard's end mark.
bool BasicNumberFits(const std::vector<std::string>& numbers, std::size_t length, int replacing = -1);
inline constexpr const char* kTooManyEntries =
    "There are too many entries in this directory - this line is not allowed.";

// OK of "PHONE NUMBER": the cleaned number on acceptance; a refusal has shown its message.
struct PhoneForm {
    std::string text;
};

class PhoneNumberCore {
public:
    // Whether a cleaned number of that length has room where it goes.
    using RoomCheck = std::function<bool(std::size_t)>;

    PhoneNumberCore(Session& s, std::string text, RoomCheck room = {})
        : s_(s), received_(std::move(text)), room_(std::move(room)) {}
    static constexpr const char* kTitle = "PHONE NUMBER";
    static constexpr const char* kEdit = "501";

    PhoneForm load() const { return {received_}; }
    // OK checks and cleans; Cancel asks before dropping a changed text. UniversalFlag is 1
    // after OK and 0 after a cancel.
    CloseResult close(PhoneForm& f, CloseKind kind, Prompter& p);
    bool accepted() const { return accepted_; }
    const std::string& number() const { return number_; }

private:
    Session& s_;
    std::string received_;
    RoomCheck room_;
    std::string number_;
    bool accepted_ = false;
};

}  // namespace mt6
