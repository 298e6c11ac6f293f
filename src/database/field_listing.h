#pragma once
// Every field of every record under its name, for mt6ctl's show and diff. Every byte of the
// image is in some field, so two images with the same listing are the same bytes.

#include <string>
#include <vector>

#include "database/records.h"

namespace mt6 {

struct Field {
    std::string name;   // "gen.accessCode", "alm[3].port", "dir[A].line[1]"
    std::string value;  // shown form: 12, "text", [0, 0], or a directory line
    std::string json;   // the same value as a JSON literal (bytes as numbers)
};

// Records: dir[A]..dir[F], group[1]..group[8], alm[1]..alm[30], gen, hardware[I1]..[I8] and
// hardware[O1]..[O8]. Code fields and directories appear both stored and shown.
std::vector<Field> ListFields(const Database& db);

// The listing as "name = value" lines.
std::string FieldsText(const std::vector<Field>& fields);
// The listing as one JSON object keyed by name.
std::string FieldsJson(const std::vector<Field>& fields);

// One line per field whose value differs ("name: a -> b"; a field missing on one side shows
// as <none>), in the order of `a`, then the names only `b` has.
std::vector<std::string> DiffFields(const std::vector<Field>& a, const std::vector<Field>& b);

}  // namespace mt6
