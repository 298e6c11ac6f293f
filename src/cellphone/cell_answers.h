#pragma once
// The cellular module's answer lines and the phone number checks of the cellphone dialog.
// Every parser takes one received line (without CR or LF) and says whether it is the answer
// the command waits for; positions count from 0 at the first character.

#include <string>
#include <string_view>

namespace mt6 {

inline constexpr const char* kNumberNotDigits = "Phone Number must be digits 0 to 9";
inline constexpr const char* kNumberNot10Digits = "Phone Number must be 10 digits";

struct NumberCheck {
    bool ok = false;
    std::string number;   // the 10 digits written and compared, when ok
    std::string message;  // why not, when not ok
};

// Digits, blanks, "(", ")" and "-" are allowed; exactly 10 digits must remain. CheckMIN
// drops one leading blank first.
NumberCheck CheckMIN(std::string_view text);
NumberCheck CheckMDN(std::string_view text);

// The receiver's filter. An echo of our own command begins with "A" or has "T" second.
bool IsEcho(std::string_view line);
// quickfix 1, 2, 3 accepts only lines beginning with "S", "D", "M"; 0 accepts every line.
bool PassesQuickfix(std::string_view line, int quickfix);

// Prefix comparison without regard to letter case.
bool StartsNoCase(std::string_view line, std::string_view prefix);

bool ParseOk(std::string_view line);
bool ParseModel(std::string_view line, std::string& model);
bool ParseVersion(std::string_view line, std::string& version);

struct SidInfo {
    std::string bandClass;
    std::string band;
    std::string sid;
};
bool ParseSid(std::string_view line, SidInfo& out);

// "159 00662316": manufacturer code and serial number in decimal. Refuses a line whose
// positions 6 to 13 are not eight hexadecimal digits.
bool ParseEsn(std::string_view line, std::string& esn);
bool ParseProtocol(std::string_view line, std::string& protocol);
bool ParseMdn(std::string_view line, std::string& mdn);
bool ParseMin(std::string_view line, std::string& min);

// The signal reading, 0 to 16. The bar shows BarForSignal of it (its range ends at 15).
bool ParseSignal(std::string_view line, int& reading);
inline int BarForSignal(int reading) {
    return reading > 15 ? 15 : (reading < 0 ? 0 : reading);
}

}  // namespace mt6
