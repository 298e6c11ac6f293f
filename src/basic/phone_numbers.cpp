/*
 * Converts between a directory's stored string and a list of typed phone numbers, measures the
 * bytes such a list takes, and checks one number on OK. Reading drops the 'P' and 'V' that writing
 * puts around the digits. BasicNumberFits must be asked before a number joins a list, since
 * WriteBasicNumbers cuts a string that is too long instead of reporting it.
 */
#include "basic/phone_numbers.h"

#include <cstring>

#include "database/directory_codec.h"
#include "database/encodings.h"
#include "editors/directories/dir_dialog_core.h"

namespace mt6 {

std::vector<std::string> ReadBasicNumbers(const DirectoryRecord& rec) {
    std::vector<std::string> out;
    for (std::string_view entry : DirectoryEntries(rec)) {
        std::string number;
        for (char c : entry)
            if (c != 'P' && c != 'V') number += DecodeDtmfChar(c);
        if (!number.empty() && int(out.size()) < kBasicNumbers) out.push_back(number);
    }
    return out;
}

void WriteBasicNumbers(DirectoryRecord& rec, const std::vector<std::string>& numbers, bool endMark) {
    std::string s;
    for (const auto& n : numbers) {
        std::string d = n;
        ASCII2DTMF(d);
        s += 'P' + d + "V&";
    }
    // An empty list gives a single '&' whatever endMark says; with 20 numbers endMark adds
    // nothing.
    if (numbers.empty())
        s.assign(1, '&');  // (= "&" trips a false -Wrestrict in GCC 12)
    else if (endMark && int(numbers.size()) < kBasicNumbers)
        s += '&';
    if (s.size() >= sizeof rec.data) s.resize(sizeof rec.data - 1);  // the room rule keeps us short of this
    std::memcpy(rec.data, s.data(), s.size());
    rec.data[s.size()] = 0;
}

int BasicDirectoryBytes(const std::vector<std::string>& numbers, int skip) {
    int sum = 0;
    // The 3 are 'P', 'V' and '&': a 7-digit number takes 10 bytes. The default skip of -1 matches
    // no index, so nothing is left out.
    for (int i = 0; i < int(numbers.size()); ++i)
        if (i != skip) sum += int(numbers[std::size_t(i)].size()) + 3;
    return sum;
}

int BasicDirectoryPercent(const std::vector<std::string>& numbers) {
    return DirectoryPercentUsed(std::size_t(BasicDirectoryBytes(numbers)));
}

// Beside 17 other 11-digit numbers, 17 * 14 + 11 = 249 fits; beside 18 the sum is 263 and the
// number is refused.
bool BasicNumberFits(const std::vector<std::string>& numbers, std::size_t length, int replacing) {
    // The new entry's 'P', 'V', '&', the zero byte and a closing '&' must still fit in 256.
    return int(length) + BasicDirectoryBytes(numbers, replacing) <= 251;
}

CloseResult PhoneNumberCore::close(PhoneForm& f, CloseKind kind, Prompter& p) {
    if (kind != CloseKind::Ok) {
        if (f.text != received_ && !WarningDialog(s_, p, "this phone number"))
            return CloseResult::Stay(kEdit);
        s_.UniversalFlag = 0;
        accepted_ = false;
        return CloseResult::Close();
    }
    std::string v = f.text.substr(0, kPhoneEditChars);
    for (char& c : v)
        if (c >= 'a' && c <= 'd') c = char(c - 'a' + 'A');
    CheckPhone(v);  // only cleans: letters A-D are digits here
    // The result is held until after RefuseServiceCode, so a service code is turned down before
    // the digit message can appear.
    const bool invalid = CheckDTMF(v);
    if (RefuseServiceCode(v, p)) return CloseResult::Refuse(kEdit);
    if (invalid) {
        p.error("Error", "Invalid digit found in the Phone Number, use 0-9, *, #, !, A, B, C and D only.",
                Icon::Stop);
        return CloseResult::Refuse(kEdit);
    }
    // Yes does not settle it: lengths 0 and 3 are still refused below, so 1, 2, 4, 5 and 6 are the
    // short lengths that can pass.
    if (v.size() < 7 &&
        p.ask("Warning", "The phone number is less than 7 digits long.  Are you sure you want this number?",
              Buttons::YesNo, Icon::Exclamation) != Answer::Yes)
        return CloseResult::Refuse(kEdit);
    if (v.empty()) {
        p.error("Error", "This is not a valid number.", Icon::Stop);
        return CloseResult::Refuse(kEdit);
    }
    if (v.size() == 3) {
        p.error("Error", "The phone number is only 3 digits.  This is not a valid number.", Icon::Stop);
        return CloseResult::Refuse(kEdit);
    }
    // Refused here, the typed number stays in the edit to be shortened.
    if (room_ && !room_(v.size())) {
        p.error("Error", kTooManyEntries, Icon::Stop);
        return CloseResult::Refuse(kEdit);
    }
    // A refusal returns before this point, so number_ and accepted_ keep their former values until
    // a number passes.
    number_ = v;
    accepted_ = true;
    s_.UniversalFlag = 1;
    return CloseResult::Close();
}

}  // namespace mt6
