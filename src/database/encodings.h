#pragma once
// Directory command names, the stored DTMF digit form, times in 25 ms steps, name padding
// and the character checks of typed values. All pure; the check functions return true for
// an invalid string.

#include <cstdint>
#include <string>
#include <string_view>

#include "database/records.h"

namespace mt6 {

// Display name of a command letter (" [DIAL]" ...), or nullptr for a letter not in the table
// (including 'U'). A blank letter has the name " ".
const char* CommandName(char letter);
// The letter of a display name, compared exactly; 0 when the name is not in the table.
char ShrinkCommand(std::string_view name);
// Copies the display name of `letter` into dst; dst is left unchanged for an unknown letter.
void ExpandCommand(char letter, std::string& dst);
// True for the letters the stored-form reader takes as commands: F G H L M N P-X Z.
bool IsCommandLetter(char c);

// Shown code to stored form in place: 0 -> ':', '*' -> ';', '#' -> '<', A-C -> '=' '>' '?',
// D -> '0' (either case); everything else unchanged.
void ASCII2DTMF(std::string& s);
void ASCII2DTMF(char* s);  // zero-terminated
// Stored form to shown in place; any character outside '0'..'?' becomes '*'.
void DTMF2ASCII(std::string& s);
void DTMF2ASCII(char* s);
// One stored character to shown, leaving characters outside '0'..'?' unchanged (the
// directory readers' mapping).
char DecodeDtmfChar(char c);
char EncodeDtmfChar(char c);

// count x 25 ms as seconds with three decimals ("0.350"); 0 shows as "0.050".
std::string ExtractSeconds(uint16_t count);
std::string ExtractShowSeconds(uint16_t count);

// s: a work area of at least 17 bytes. Blanks from the first zero among the first 16 up to
// 16 characters, then a terminator in the 17th byte.
void PadTag(char* s);

// Removes blanks and '-' in place, then true when anything but 0-9 * # ! is left.
bool CheckPhone(std::string& s);
// True when s holds anything but 0-9.
bool CheckNumber(std::string_view s);
// True when s holds anything but 0-9 A-D a-d * # ! ; with codeField, '!' is invalid too.
bool CheckDTMF(std::string_view s, bool codeField = false);
// True when s holds anything but 0-9 and '.', a leading '-' or '+' allowed.
bool CheckFloat(std::string_view s);

// True when directory d (0 to 5) holds any command letter F G H L M N P-X Z before its
// terminating zero within its 256 bytes.
bool IsDirectoryUsed(const Database& db, int d);

// Field helpers shared by the editors, the summary and mt6ctl.
// A 16-character name field without its trailing blanks.
std::string NameText(const char (&field)[kNameSize]);
// Stores a name (cut to 16) padded with blanks.
void SetName(char (&field)[kNameSize], std::string_view text);
// A code field (stored DTMF form, zero terminated within 8 bytes) as shown digits.
std::string CodeText(const char (&field)[kCodeSize]);
// Stores shown digits (at most 7) into a code field, zero filled.
void SetCode(char (&field)[kCodeSize], std::string_view shown);

// Stored text with its control characters made visible, so that a byte of a name or value
// cannot break a line or a page where it is written out: 0x00-0x1F and 0x7F in caret form
// ("^L" for a form feed, "^?" for 0x7F), 0x80-0x9F as "M-" and the caret form of the byte
// without bit 7 ("M-^L" for 0x8C). Every other byte is kept.
std::string VisibleText(std::string_view text);

}  // namespace mt6
