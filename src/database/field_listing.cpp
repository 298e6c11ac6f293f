/*
 * Flattens a whole database into a list of named fields, which can then be printed as text,
 * written as JSON or compared with another list. ListFields walks the records in a fixed order and
 * passes one Lister to a helper per record type; the Lister stores each value twice, once for
 * reading and once as ready JSON. The printing and comparing functions work on that list alone and
 * never see the records. Field names are the keys of the comparison and of the JSON object, so
 * each must stay unique within a list.
 */
#include "database/field_listing.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "database/directory_codec.h"
#include "database/encodings.h"

namespace mt6 {

namespace {

std::string hex2(uint8_t b) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", b);
    return buf;
}

// Printable ASCII as it is, quotes and backslashes escaped, every other byte as `prefix` HH.
std::string escaped(std::string_view raw, const char* prefix) {
    std::string out;
    for (char c : raw) {
        const auto b = uint8_t(c);
        // A quote or backslash is escaped the same way in both output forms; only the prefix for
        // other bytes differs.
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (b >= 0x20 && b < 0x7F)
            out += c;
        else
            out += prefix + hex2(b);
    }
    return out;
}

std::string escapeShown(std::string_view raw) {
    return escaped(raw, "\\x");
}

std::string jsonString(std::string_view raw) {
    return "\"" + escaped(raw, "\\u00") + "\"";
}

// A fixed-width text field without its trailing zero bytes (the width says the rest).
std::string_view trimmedRaw(const void* p, std::size_t size) {
    // Only zeros at the end are dropped. One in the middle stays, so "AB", a zero, "C" and two
    // zeros give four bytes, shown as AB\x00C. The view points into the record and must not
    // outlive it.
    const char* s = static_cast<const char*>(p);
    while (size > 0 && s[size - 1] == 0) --size;
    return {s, size};
}

// Names bring their own leading blank, so the parts join without a separator and only the first
// blank is removed: P with "1" followed by V gives "[DIAL] 1 [VOICE]". A letter without a name,
// such as 'U', shows as "[U]".
std::string lineText(const DirLine& line) {
    std::string out;
    for (const auto& cmd : line) {
        if (const char* n = CommandName(cmd.letter))
            out += n;
        else
            out += std::string(" [") + cmd.letter + "]";
        if (!cmd.value.empty()) out += " " + escapeShown(cmd.value);
    }
    if (!out.empty() && out.front() == ' ') out.erase(0, 1);
    return out;
}

// Collects the fields in the order they are added. The methods differ in how they render a value,
// and one call may add several fields.
class Lister {
public:
    std::vector<Field> fields;

    // The parameter is wide so that the records' smaller integers print with their own value, in
    // the same form for text and JSON.
    void num(const std::string& name, long long v) {
        fields.push_back({name, std::to_string(v), std::to_string(v)});
    }
    void quoted(const std::string& name, std::string_view raw) {
        fields.push_back({name, "\"" + escapeShown(raw) + "\"", jsonString(raw)});
    }
    void text(const std::string& name, const void* p, std::size_t size) { quoted(name, trimmedRaw(p, size)); }
    void bytes(const std::string& name, const uint8_t* p, std::size_t size) {
        std::string shown = "[", json = "[";
        for (std::size_t i = 0; i < size; ++i) {
            shown += (i ? ", " : "") + std::to_string(p[i]);
            json += (i ? "," : "") + std::to_string(p[i]);
        }
        fields.push_back({name, shown + "]", json + "]"});
    }
    // Decoding turns every byte outside the stored digit set into '*', so different contents can
    // look alike. The ".stored" field keeps the raw characters: a stored ":" is listed as "0" and
    // as ":".
    void code(const std::string& name, const char (&field)[kCodeSize]) {
        quoted(name, CodeText(field));
        text(name + ".stored", field, sizeof field);
    }
    // Adds one field per parsed line, numbered from 1; an empty line keeps its number with an
    // empty value. Parsing stops at the first zero, while text() for the same field also shows
    // bytes left after it, so a difference there appears only in the raw field.
    void lines(const std::string& name, const char* data, std::size_t size) {
        const auto all = ReadDirectory(data, size);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const std::string t = lineText(all[i]);
            // The line text is already escaped for display, so JSON carries that escaped text with
            // its backslashes doubled, not the raw bytes.
            fields.push_back({name + ".line[" + std::to_string(i + 1) + "]", t, jsonString(t)});
        }
    }
};

// The caller passes the full prefix, such as "group[1]", which keeps the same member of different
// groups apart.
void listGroup(Lister& l, const GroupRecord& g, const std::string& n) {
    l.text(n + ".name", g.name, sizeof g.name);
    l.code(n + ".ackCode", g.ackCode);
    l.code(n + ".interrogateCode", g.interrogateCode);
    l.num(n + ".enabled", g.enabled);
    l.num(n + ".shortCycles", g.shortCycles);
    l.num(n + ".shortTimer", g.shortTimer);
    l.num(n + ".longTimer", g.longTimer);
    // Names count from 1 while the array counts from 0.
    for (int s = 0; s < 4; ++s) l.num(n + ".shiftDir[" + std::to_string(s + 1) + "]", g.shiftDir[s]);
    l.num(n + ".autoAck", g.autoAck);
    l.num(n + ".ackRequest", g.ackRequest);
    l.num(n + ".alarmOutput", g.alarmOutput);
    l.num(n + ".ackOutput", g.ackOutput);
    l.num(n + ".localAckInput", g.localAckInput);
    l.num(n + ".newAlarmOutput", g.newAlarmOutput);
    l.bytes(n + ".reserved", g.reserved, sizeof g.reserved);
}

// Reserved bytes are listed as well, so a comparison also shows changes in them.
void listPoint(Lister& l, const PointRecord& p, const std::string& n) {
    l.text(n + ".name", p.name, sizeof p.name);
    l.code(n + ".code", p.code);
    l.num(n + ".latched", p.latched);
    l.num(n + ".groupMask", p.groupMask);
    l.num(n + ".lowAlarmCounts", p.lowAlarmCounts);
    l.num(n + ".highAlarmCounts", p.highAlarmCounts);
    l.num(n + ".disabled", p.disabled);
    l.num(n + ".pointType", p.pointType);
    l.num(n + ".isOutput", p.isOutput);
    l.bytes(n + ".reserved33", p.reserved33, sizeof p.reserved33);
    l.num(n + ".port", p.port);
    l.bytes(n + ".reserved43", p.reserved43, sizeof p.reserved43);
    l.num(n + ".decimalMax", p.decimalMax);
    l.num(n + ".binaryMin", p.binaryMin);
    l.num(n + ".lowResetCounts", p.lowResetCounts);
    l.num(n + ".scale", p.scale);
    l.num(n + ".highResetCounts", p.highResetCounts);
    l.num(n + ".decimalMin", p.decimalMin);
    l.num(n + ".unitPrefix", p.unitPrefix);
    l.num(n + ".unitName", p.unitName);
    l.num(n + ".unitSuffix", p.unitSuffix);
    l.num(n + ".binaryMax", p.binaryMax);
    l.num(n + ".highSetpoint", p.highSetpoint);
    l.num(n + ".lowSetpoint", p.lowSetpoint);
    l.num(n + ".decimalPlace", p.decimalPlace);
    l.num(n + ".specialFunction", p.specialFunction);
    l.num(n + ".specialGroups", p.specialGroups);
    l.num(n + ".reserved71", p.reserved71);
    l.code(n + ".offCode", p.offCode);
}

void listGeneral(Lister& l, const GeneralRecord& g) {
    const std::string n = "gen";
    l.text(n + ".siteName", g.siteName, sizeof g.siteName);
    l.code(n + ".shiftChangeCode", g.shiftChangeCode);
    l.bytes(n + ".reserved18", g.reserved18, sizeof g.reserved18);
    l.code(n + ".accessCode", g.accessCode);
    l.num(n + ".ringsBeforeAnswer", g.ringsBeforeAnswer);
    l.num(n + ".ringOutput", g.ringOutput);
    l.num(n + ".mode", g.mode);
    l.num(n + ".securityLevel", g.securityLevel);
    l.num(n + ".modemCdOutput", g.modemCdOutput);
    l.num(n + ".reserved2D", g.reserved2D);
    l.num(n + ".callProgress", g.callProgress);
    l.num(n + ".reserved2F", g.reserved2F);
    // Listed with text() rather than code(), so it appears as stored, with no digit decoding.
    l.text(n + ".transferCode", g.transferCode, sizeof g.transferCode);
    l.bytes(n + ".reserved3A", g.reserved3A, sizeof g.reserved3A);
    l.num(n + ".tempAckTime", g.tempAckTime);
    l.bytes(n + ".reserved3D", g.reserved3D, sizeof g.reserved3D);
    l.code(n + ".modemEnableCode", g.modemEnableCode);
    l.bytes(n + ".reserved48", g.reserved48, sizeof g.reserved48);
    l.text(n + ".callSequence", g.callSequence, sizeof g.callSequence);
    // The call sequence has the same line form as a directory, so it is listed both raw and
    // parsed.
    l.lines(n + ".callSequence", g.callSequence, sizeof g.callSequence);
    l.bytes(n + ".reserved70", g.reserved70, sizeof g.reserved70);
}

void listSlot(Lister& l, const HardwareSlot& h, const std::string& n) {
    l.num(n + ".kind", h.kind);
    l.num(n + ".debounce", h.debounce);
    l.num(n + ".flags", h.flags);
    l.num(n + ".resetMask", h.resetMask);
    l.num(n + ".spare", h.spare);
    l.num(n + ".timer", h.timer);
}

}  // namespace

std::vector<Field> ListFields(const Database& db) {
    Lister l;
    for (int d = 0; d < kDirectories; ++d) {
        // Directories are lettered from 'A', unlike the groups and points, which are numbered from
        // 1.
        const std::string n = std::string("dir[") + char('A' + d) + "]";
        l.text(n, db.dir[d].data, sizeof db.dir[d].data);
        l.lines(n, db.dir[d].data, sizeof db.dir[d].data);
    }
    for (int g = 0; g < kGroups; ++g) listGroup(l, db.group[g], "group[" + std::to_string(g + 1) + "]");
    for (int p = 0; p < kPoints; ++p) listPoint(l, db.alm[p], "alm[" + std::to_string(p + 1) + "]");
    listGeneral(l, db.gen);
    for (int i = 0; i < kSlots; ++i) {
        // Inputs come first in the array, and outputs start again at 1: index kInputs is
        // "hardware[O1]".
        const std::string n = i < kInputs ? "hardware[I" + std::to_string(i + 1) + "]"
                                          : "hardware[O" + std::to_string(i - kInputs + 1) + "]";
        listSlot(l, db.hardware[i], n);
    }
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // list would be copied.
    return std::move(l.fields);
}

std::string FieldsText(const std::vector<Field>& fields) {
    std::string out;
    // Control bytes were escaped when the value was built, so each field stays on one line.
    for (const auto& f : fields) out += f.name + " = " + f.value + "\n";
    return out;
}

// The separator goes before each entry, so no comma follows the last one, and an empty list still
// gives a valid object. The values are inserted as they are because they are already JSON.
std::string FieldsJson(const std::vector<Field>& fields) {
    std::string out = "{";
    for (std::size_t i = 0; i < fields.size(); ++i)
        out += std::string(i ? ",\n " : "\n ") + jsonString(fields[i].name) + ": " + fields[i].json;
    return out + "\n}\n";
}

std::vector<std::string> DiffFields(const std::vector<Field>& a, const std::vector<Field>& b) {
    std::map<std::string, const Field*> inB;
    // The map holds pointers into b, which stays unchanged for the whole call.
    for (const auto& f : b) inB[f.name] = &f;
    std::map<std::string, bool> inA;
    std::vector<std::string> out;
    for (const auto& f : a) {
        inA[f.name] = true;
        auto it = inB.find(f.name);
        if (it == inB.end())
            out.push_back(f.name + ": " + f.value + " -> <none>");
        else if (it->second->value != f.value)
            out.push_back(f.name + ": " + f.value + " -> " + it->second->value);
    }
    for (const auto& f : b)
        if (!inA.count(f.name)) out.push_back(f.name + ": <none> -> " + f.value);
    return out;
}

}  // namespace mt6
