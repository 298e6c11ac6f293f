#pragma once
// The fields of the configuration text, one table per record: the key, the kind of value, the
// unit, and the codec between the record's bytes and the value in the user's terms. The export,
// the import and the checks all read these tables, so a field is declared here once.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/directory_codec.h"
#include "database/records.h"

namespace mt6::text {

// How a value is written in the text.
enum class Kind {
    Int,     // a whole number
    Bool,    // true or false
    Number,  // a decimal number, kept as the dialogs show it ("0.050", "+025.0")
    String,  // always quoted
};

// The analog calibration of a point as its dialog takes it: texts, set by the point's fields
// and stored through the calibration's own checks once all of the point's fields are read.
struct PendingCalibration {
    bool touched = false;
    std::string binaryMin, binaryMax;  // volts
    std::string decimalMin, decimalMax, lowSetpoint, highSetpoint;
    std::string hysteresis;  // percent
};

// What the codecs write into while a text is read.
struct ImportContext {
    Database& db;
    std::array<PendingCalibration, kPoints> calibration{};
};

// The records of the text, in the order of the text.
enum class Record { Input, Output, Point, Group, General, Directory };

struct Field {
    const char* key;
    Kind kind;
    const char* unit;  // "s", "min", "V", "%" or "" (for the README and the key's own name)
    // False for what the dialogs never show but the file holds, kept byte for byte.
    bool shown;
    // The value of record `index` in its text form.
    std::string (*get)(const Database& db, int index);
    // Stores a value into record `index`; the reason when it cannot be stored at all.
    std::string (*set)(ImportContext& c, int index, const std::string& value);
    // Whether the field belongs to this record as it now is (the analog fields of an analog
    // point, for instance); nullptr for always.
    bool (*applies)(const Database& db, int index) = nullptr;
    // Said when the editors would not keep the value the text gives (a value no dialog can
    // show, such as a short cycle count of 12); nullptr for the general text.
    const char* rule = nullptr;
};

const std::vector<Field>& FieldsOf(Record r);
// "inputs" ... the key of the record's list (or mapping, for "general").
int RecordCount(Record r);

// Directory lines as the directory dialog shows them: each command "[DIAL] 5551234".
std::vector<std::vector<std::string>> DirectoryLines(const DirectoryRecord& rec);
// One command as the text writes it ("[DIAL] 5551234", "[VOICE]"); the reason when it is none.
std::string ParseDirectoryCommand(const std::string& text, DirCommand& out);
// Stores lines; the reason when a command is not known or the lines do not fit.
std::string SetDirectoryLines(DirectoryRecord& rec, const std::vector<std::vector<std::string>>& lines);
// The bytes after a directory's terminator, as hex ("" when all zero), and back.
std::string DirectoryRest(const DirectoryRecord& rec);
std::string SetDirectoryRest(DirectoryRecord& rec, const std::string& hex);

// Bytes as hex pairs, trailing zero bytes left out; and back into a field of `size` bytes.
std::string HexBytes(const uint8_t* data, std::size_t size);
std::string SetHexBytes(uint8_t* data, std::size_t size, const std::string& hex);

}  // namespace mt6::text
