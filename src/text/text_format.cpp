/*
 * Turns a configuration database into YAML text and reads such a text back, holding the text to
 * the same rules as the dialogs. Export walks the field tables and writes what applies to a
 * record. Import first lets Reader store the text's values in a working copy and remember them as
 * typed, then stores the pending calibrations, then has Apply replay the named records through the
 * editor classes in a session of its own. TextPrompter answers the editors' messages, turning the
 * first error into a refusal and the rest into warnings. At the end the editors' result is
 * compared with what the text said, and the caller's database is replaced only when nothing was
 * refused.
 */
#include "text/text_format.h"

#include <yaml-cpp/yaml.h>

#include <cstring>
#include <map>

#include <optional>

#include "basic/alarms_editor.h"
#include "basic/basic_check.h"
#include "basic/simgen_editor.h"
#include "database/defaults.h"
#include "database/directory_codec.h"
#include "database/encodings.h"
#include "database/point_types.h"
#include "editors/directories/dir_dialog_core.h"
#include "editors/directories/dir_editor.h"
#include "editors/general/general_editor.h"
#include "editors/groups/group_editor.h"
#include "editors/points/analog_dialog.h"
#include "editors/points/calib_dialog.h"
#include "editors/hardware/hardware_editor.h"
#include "editors/points/points_editor.h"
#include "text/text_fields.h"

namespace mt6::text {

namespace {

// ---- export ----------------------------------------------------------------------------------

void emitValue(YAML::Emitter& out, const Field& f, const std::string& v) {
    // Quoting keeps a text made of digits, or one that reads "true", a string for other YAML
    // readers. The other kinds go out plain, in the exact form the codec gives, so "+025.0" keeps
    // its sign and zeros.
    if (f.kind == Kind::String)
        out << YAML::DoubleQuoted << v;
    else
        out << v;
}

// Writes one record as a mapping, its fields in the order of the table. A field that does not
// apply is left out, which matters for reading back: Reader refuses a field that does not belong
// to the record.
void emitRecord(YAML::Emitter& out, Record r, const Database& db, int i) {
    out << YAML::BeginMap;
    for (const Field& f : FieldsOf(r)) {
        if (f.applies && !f.applies(db, i)) continue;
        out << YAML::Key << f.key << YAML::Value;
        emitValue(out, f, f.get(db, i));
    }
    // The lines are a table of commands and not a single value, so they have no entry in the field
    // table and are written by hand here. Reader::record makes the same exception when it reads
    // them.
    if (r == Record::Directory) {
        out << YAML::Key << "lines" << YAML::Value << YAML::BeginSeq;
        for (const auto& line : DirectoryLines(db.dir[i])) {
            // Flow style puts one directory line on one row of text, as in ["[DIAL] 5551234",
            // "[VOICE]"], while the list of lines around it stays in block style.
            out << YAML::Flow << YAML::BeginSeq;
            for (const auto& c : line) out << YAML::DoubleQuoted << c;
            out << YAML::EndSeq;
        }
        out << YAML::EndSeq;
    }
    out << YAML::EndMap;
}

void emitList(YAML::Emitter& out, Record r, const Database& db) {
    out << YAML::BeginSeq;
    // No record is skipped, unused ones included, because the position in the list is the record's
    // index when the text is read back.
    for (int i = 0; i < RecordCount(r); ++i) emitRecord(out, r, db, i);
    out << YAML::EndSeq;
}

// ---- the answers of a text's import -----------------------------------------------------------

// The first "Error" is the refusal; everything else is a warning the user would have seen. A
// question is answered for the text's value: Yes, except where Yes means "let me change it".
class TextPrompter : public Prompter {
public:
    // Stands in for the user. Only a title of exactly "Error" counts as a refusal; it is answered
    // with Ok, and the caller must look at refusal afterwards, since the answer itself does not
    // show it.
    Answer ask(std::string_view title, std::string_view text, Buttons buttons, Icon) override {
        if (title == "Error") {
            if (!refusal) refusal = std::string(text);
            return Answer::Ok;
        }
        warnings.emplace_back(text);
        if (buttons == Buttons::Ok) return Answer::Ok;
        // The choice rests on the wording of the questions. One that contains "to change" or
        // "Enter it now" is answered No, so that the text's value stays; other questions get Yes.
        // Rewording such a question in an editor can therefore change what an import does.
        const bool backsOut = text.find("to change") != std::string_view::npos ||
                              text.find("Enter it now") != std::string_view::npos;
        return backsOut ? Answer::No : Answer::Yes;
    }
    // Never cleared once set. The prompter is shared by the whole import, so a check made later
    // still sees an earlier error, and an error has to be picked up right after the editor call
    // that raised it to get the right path.
    std::optional<std::string> refusal;
    std::vector<std::string> warnings;
};

// Where in the text the trouble is, written as a path such as "points[3].port", and what to tell
// the user about it.
struct Refusal {
    std::string path, message;
};

std::string indexed(const std::string& list, int i) {
    return list + "[" + std::to_string(i) + "]";
}

const char* listKey(Record r) {
    switch (r) {
        case Record::Input:
            return "hardware.inputs";
        case Record::Output:
            return "hardware.outputs";
        case Record::Point:
            return "points";
        case Record::Group:
            return "groups";
        case Record::General:
            return "general";
        case Record::Directory:
            break;
    }
    return "directories";
}

// The general record exists once and is a mapping rather than a list, so its path has no index:
// "general", but "hardware.inputs[0]" for the first input.
std::string recordPath(Record r, int i) {
    return r == Record::General ? std::string(listKey(r)) : indexed(listKey(r), i);
}

// Gives a pointer into the field table itself, or nullptr when the record has no field of that
// key.
const Field* findField(Record r, std::string_view key) {
    for (const Field& f : FieldsOf(r))
        if (key == f.key) return &f;
    return nullptr;
}

// What a text says, record by record: the raw scalars by key.
using Values = std::map<std::string, std::string>;

// Reads the nodes of the text into a database and keeps the raw values beside it. Storing starts
// at once, so after a failure the database is partly changed; the caller has to give it a working
// copy that it can drop.
struct Reader {
    explicit Reader(Database& d) : db(d) {}
    // Has to stay declared before ctx, which is initialised from it; members are initialised in
    // the order of their declaration.
    Database& db;
    ImportContext ctx{db};
    // The values as typed, by record and index. The order of the key is that of the Record enum
    // and then the index, so a walk over the map meets the inputs before the outputs.
    std::map<std::pair<Record, int>, Values> given;
    std::map<int, std::vector<std::vector<std::string>>> lines;  // by directory
    std::optional<Refusal> refusal;

    // Keeps the first failure only, and returns false so that a caller can write "return
    // fail(...)" and stop the reading in one step.
    bool fail(std::string path, std::string message) {
        if (!refusal) refusal = Refusal{std::move(path), std::move(message)};
        return false;
    }

    std::string typeName(YAML::NodeType::value t) {
        switch (t) {
            case YAML::NodeType::Map:
                return "a mapping";
            case YAML::NodeType::Sequence:
                return "a list";
            case YAML::NodeType::Null:
                return "empty";
            default:
                return "a single value";
        }
    }

    // Takes the raw text of the node and not a converted number, so that "1" and "1.000" stay
    // different until compareFields weighs them. A key with nothing after it is a null node and is
    // refused as empty.
    bool scalar(const YAML::Node& n, const Field& f, const std::string& path, std::string& out) {
        if (!n.IsScalar()) return fail(path, "must be a single value, not " + typeName(n.Type()));
        out = n.Scalar();
        if (f.kind == Kind::Bool && out != "true" && out != "false")
            return fail(path, "must be true or false");
        // A sign may stand only at the first place, the rest must be digits or points: "+025.0"
        // passes, "1e3" does not. The range is left to the field's codec and the dialogs.
        if (f.kind == Kind::Int || f.kind == Kind::Number) {
            bool number = !out.empty();
            for (std::size_t i = 0; i < out.size(); ++i) {
                const char c = out[i];
                if (!((c >= '0' && c <= '9') || c == '.' || (i == 0 && (c == '-' || c == '+'))))
                    number = false;
            }
            if (!number) return fail(path, "must be a number");
        }
        return true;
    }

    // Stores one mapping into record i, which must be a valid index of that kind; list() makes
    // sure of it by checking the size first. The keys are checked before the first value is
    // stored.
    bool record(Record r, int i, const YAML::Node& node) {
        const std::string path = recordPath(r, i);
        if (!node.IsMap())
            return fail(path, "must be a mapping of named fields, not " + typeName(node.Type()));
        for (auto it = node.begin(); it != node.end(); ++it) {
            // A key that is not a plain value, such as a list, becomes "" here and is then refused
            // as unknown.
            const std::string key = it->first.as<std::string>("");
            if (!findField(r, key) && !(r == Record::Directory && key == "lines"))
                return fail(path + "." + key, "unknown key \"" + key + "\"");
        }
        // The entry is made before any field is read, so a record written as an empty mapping
        // still counts as named and goes through its editor.
        Values& v = given[{r, i}];
        // The lines go in before the table's fields, so a field stored further down works on a
        // directory that already has its new lines.
        if (r == Record::Directory && node["lines"]) {
            const YAML::Node ls = node["lines"];
            if (!ls.IsSequence()) return fail(path + ".lines", "must be a list of lines");
            std::vector<std::vector<std::string>> table;
            for (std::size_t l = 0; l < ls.size(); ++l) {
                const std::string lp = path + ".lines[" + std::to_string(l) + "]";
                if (!ls[l].IsSequence()) return fail(lp, "must be a list of commands");
                std::vector<std::string> commands;
                for (std::size_t k = 0; k < ls[l].size(); ++k) {
                    if (!ls[l][k].IsScalar()) return fail(lp, "a command must be a single value");
                    commands.push_back(ls[l][k].Scalar());
                }
                table.push_back(commands);
            }
            // The codecs return the reason as a string, and an empty one means that the value was
            // stored.
            if (auto m = SetDirectoryLines(db.dir[i], table); !m.empty()) return fail(path + ".lines", m);
            // Kept as typed, for Apply::directory to enter them again through the line dialog.
            // They are kept only after SetDirectoryLines has taken them.
            lines[i] = table;
        }
        // In the table's order, so that a unit is known before its time, a port before the
        // fields of its type.
        for (const Field& f : FieldsOf(r)) {
            const YAML::Node n = node[f.key];
            // A key that the text leaves out is not an error: the record keeps the value it had
            // before the import.
            if (!n) continue;
            const std::string fp = path + "." + f.key;
            std::string value;
            if (!scalar(n, f, fp, value)) return false;
            // Judged on the record as filled so far, so a field that decides whether others apply
            // has to come before them in the table. The order of the keys in the text does not
            // matter.
            if (f.applies && !f.applies(db, i)) {
                return fail(fp, std::string("\"") + f.key + "\" is not a field of this " +
                                    (r == Record::Point ? "point's type" : "record"));
            }
            if (auto m = f.set(ctx, i, value); !m.empty()) return fail(fp, m);
            v[f.key] = value;
            // A point put on a port without its type takes the type of the port's hardware.
            if (r == Record::Point && std::strcmp(f.key, "port") == 0 && !node["type"]) {
                // The port was stored by the set() above. Outputs follow the inputs in the
                // numbering of lines, so output port 2 is line kInputs + 2. A port or direction
                // out of range is not looked up here; Apply::point refuses it later.
                PointRecord& p = db.alm[i];
                if (value == "UNUSED")
                    p.pointType = kPointUnused;
                else if (p.port < 8 && p.isOutput < 2)
                    p.pointType = BindingOfLine(db, (p.isOutput ? kInputs : 0) + int(p.port)).pointType;
            }
        }
        return true;
    }

    // Entries are matched to records by position, so a shorter list is fine and leaves the records
    // after its end alone, while an entry left out in the middle would move the ones behind it.
    bool list(Record r, const YAML::Node& node, const std::string& path) {
        if (!node.IsSequence()) return fail(path, "must be a list, not " + typeName(node.Type()));
        if (int(node.size()) > RecordCount(r))
            return fail(path, "has " + std::to_string(node.size()) + " entries, at most " +
                                  std::to_string(RecordCount(r)) + " are allowed");
        for (std::size_t i = 0; i < node.size(); ++i)
            if (!record(r, int(i), node[i])) return false;
        return true;
    }
};

// ---- the editors' rules ----------------------------------------------------------------------

// Each value the text gave must be what the editors stored.
std::optional<Refusal> compareFields(Record r, int i, const Values& given, const Database& result) {
    for (const Field& f : FieldsOf(r)) {
        auto it = given.find(f.key);
        // Hidden fields are passed over because they are written after this comparison, at the end
        // of ImportText.
        if (it == given.end() || !f.shown) continue;
        if (f.applies && !f.applies(result, i)) continue;
        const std::string stored = f.get(result, i);
        if (stored == it->second) continue;
        // The same value written differently ("1" for "1.000") is the same value.
        Database a = result;
        // Both texts are tried on copies, so the result stays untouched. With "1" in the text and
        // "1.000" stored, copy a takes "1" and reads back "1.000"; copy b takes "1.000" and reads
        // back the same, so the two agree. A value that the editors changed fails the first test.
        ImportContext c{a};
        if (f.set(c, i, it->second).empty() && f.get(a, i) == stored) {
            Database b = result;
            ImportContext cb{b};
            f.set(cb, i, stored);
            if (f.get(a, i) == f.get(b, i)) continue;
        }
        return Refusal{recordPath(r, i) + "." + f.key,
                       f.rule ? std::string(f.rule) : "the editors store \"" + stored + "\" here"};
    }
    return std::nullopt;
}

// Replays the named records through the editors. Three states of the database meet here: base_ is
// the one before the import, reader_.db is the text as read, and s_.db is the one that the editors
// work on and that becomes the result.
class Apply {
public:
    Apply(Session& s, const Database& base, Reader& reader) : s_(s), base_(base), reader_(reader) {}

    // Public because ImportText also passes it to storeCalibrations before run(), and collects the
    // warnings from it afterwards.
    TextPrompter prompter;

    std::optional<Refusal> run() {
        const bool basic = s_.db.gen.mode != 0;
        // The groups and the general record first: their claims force the claimed outputs'
        // types, and the hardware dialogs may then set those outputs' times.
        if (!basic) {
            for (int i = 0; i < kGroups; ++i)
                if (named(Record::Group, i))
                    if (auto r = group(i)) return r;
            if (named(Record::General, 0))
                if (auto r = general()) return r;
        }
        for (auto& [key, values] : reader_.given) {
            (void)values;
            if (key.first == Record::Input || key.first == Record::Output)
                if (auto r = slot(key.first, key.second)) return r;
        }
        // The points follow the hardware slots, since a point's type is checked against the
        // binding of its port.
        for (int i = 0; i < kPoints; ++i)
            if (named(Record::Point, i))
                if (auto r = point(i)) return r;
        for (int d = 0; d < kDirectories; ++d)
            if (named(Record::Directory, d))
                if (auto r = directory(d)) return r;
        if (basic)
            if (auto r = basicRules()) return r;
        // Each record the text named must hold what it said.
        for (auto& [key, values] : reader_.given) {
            // In Basic mode the group and general editors were not run above, so their records are
            // not held to this comparison.
            if (basic && (key.first == Record::Group || key.first == Record::General)) continue;
            // Done only when all the editors have finished, because one of them can change a
            // record that an earlier one had already handled, as the claims do with the outputs.
            if (auto r = compareFields(key.first, key.second, values, s_.db)) return r;
        }
        return std::nullopt;
    }

private:
    bool named(Record r, int i) const { return reader_.given.count({r, i}) != 0; }
    // The record must be one that the text named; at() throws for another.
    const Values& values(Record r, int i) const { return reader_.given.at({r, i}); }
    // Empty when the text did not give the key. The callers then leave the form's field as the
    // dialog loaded it.
    std::optional<std::string> value(Record r, int i, const char* key) const {
        const Values& v = values(r, i);
        auto it = v.find(key);
        if (it == v.end()) return std::nullopt;
        return it->second;
    }

    // For editor calls whose outcome shows only in the prompter. A warning does not count here.
    std::optional<Refusal> refused(const std::string& path) {
        if (!prompter.refusal) return std::nullopt;
        return Refusal{path, *prompter.refusal};
    }

    // An editor that would not close refuses the field its focus names, or the whole record.
    Refusal focusRefusal(const std::string& path, const std::string& focus,
                         const std::map<std::string, std::string>& keys) const {
        auto it = keys.find(focus);
        return Refusal{it == keys.end() ? path : path + "." + it->second,
                       prompter.refusal.value_or("refused")};
    }

    // Takes one input or output through the hardware window and its dialog. The index i counts
    // within its own half, while the hardware array holds the inputs first and the outputs from
    // kInputs on.
    std::optional<Refusal> slot(Record r, int i) {
        const bool outputs = r == Record::Output;
        const std::string path = recordPath(r, i);
        // The slot as the text gave it, whatever a claim made of it before.
        const int index = outputs ? kInputs + i : i;
        s_.db.hardware[index] = reader_.db.hardware[index];
        HardwareEditor ed(outputs);
        ed.open(s_, prompter);
        if (auto x = refused(path)) return x;
        ed.selected = i;
        ed.beginEdit();
        // If opening the slot for editing already alters its bytes, the window does not accept the
        // slot as the text gave it. The message is that of field 0, which has to remain the type
        // in both hardware tables.
        if (std::memcmp(&ed.edit, &s_.db.hardware[outputs ? kInputs + i : i], sizeof(HardwareSlot)) != 0)
            return Refusal{path + ".type", FieldsOf(r)[0].rule};
        HardwareDialog dlg(ed.dialogKind(), i, ed.edit, ed.extra, s_.db);
        HardwareForm f = dlg.load();
        // The times as the text typed them, so that the dialog's range checks see them.
        const char* timer = outputs ? "time" : "watchdog";
        // Outputs have no debounce. The empty key is never among the given values, since an
        // unknown key is refused while reading, so the form's field stays as loaded.
        if (auto v = value(r, i, outputs ? "" : "debounce")) f.debounce.text = *v;
        if (auto v = value(r, i, timer)) f.timer.text = *v;
        const CloseResult res = dlg.close(f, CloseKind::Ok, prompter);
        if (!res.close) {
            const std::string key = res.focus == HardwareDialog::kTimer ? timer : "debounce";
            return Refusal{path + "." + key, prompter.refusal.value_or("refused")};
        }
        ed.endEdit(false);
        ed.close(CloseKind::Ok, s_, prompter);
        return std::nullopt;
    }

    // Checks a point in three steps: its port and type must agree with the hardware, a change of
    // port or type must pass the port list's rules, and the point's own dialog must close with OK.
    // An unused point ends after the second step.
    std::optional<Refusal> point(int i) {
        const std::string path = recordPath(Record::Point, i);
        Database& db = s_.db;
        // The point as the text gave it, whatever a claim made of it before; the claims are
        // checked here again.
        db.alm[i] = reader_.db.alm[i];
        PointRecord& p = db.alm[i];
        const bool unused = p.pointType == kPointUnused && p.port == 0 && !p.isOutput;
        // An unused point has all three fields at zero or unused and gets kUnusedLine; otherwise
        // the line number comes from direction and port, with output port 0 at kInputs.
        const int line = unused ? kUnusedLine : (p.isOutput ? kInputs : 0) + int(p.port);
        if (p.pointType != kPointUnused || p.port != 0 || p.isOutput) {
            // The range has to be tested before BindingOfLine gets the line. The rules are taken
            // by position, so port and type must stay fields 1 and 2 of the point table.
            if (p.port > 7 || p.isOutput > 1) return Refusal{path + ".port", FieldsOf(Record::Point)[1].rule};
            if (BindingOfLine(db, line).pointType != p.pointType)
                return Refusal{path + ".type", FieldsOf(Record::Point)[2].rule};
        }
        // A point put on another port than it had goes through the port list's checks.
        const PointRecord& before = base_.alm[i];
        if (PortLineOf(before) != line || before.pointType != p.pointType) {
            // The claims of the groups and the general record as they are now; the totalizer
            // resets of the hardware as they were, since a point may stay on an input that
            // became a reset input after it.
            Database claims = db;
            std::memcpy(claims.hardware, base_.hardware, sizeof claims.hardware);
            std::array<PointRecord, kPoints> copies;
            std::memcpy(copies.data(), db.alm, sizeof db.alm);
            // The point is blanked in the copies so that its own hold on the port does not count
            // against the move.
            MakeUnusedPoint(copies[std::size_t(i)]);
            if (!MayMoveToPort(RulesOf(PointDialogKind::NewPoint), i, line, copies, claims, prompter))
                return Refusal{path + ".port",
                               prompter.refusal.value_or("The port list shows \"" +
                                                         PortLineText(claims, line, kAllMarkers) +
                                                         "\", a port that cannot take a new point")};
        }
        // There is no dialog to run for an unused point.
        if (line == kUnusedLine) return std::nullopt;

        // Sets up the editor's state by hand as if this point had just been opened: all the points
        // as copies, this one selected, and its record as both the edited version and the backup.
        PointsEditor pe;
        std::memcpy(pe.copies.data(), db.alm, sizeof db.alm);
        pe.selected = i;
        pe.edit = p;
        pe.backup = p;
        const PointDialogKind kind = pe.dialogKind();
        // Turns the focus that a dialog reports into a key of the text. The analog dialog calls
        // the code a tag, an empty focus is blamed on the name, and the other focus names serve as
        // keys as they are.
        auto key = [](const std::string& focus) -> std::string {
            if (focus == AnalogDialogCore::kTag) return "code";
            return focus.empty() ? "name" : focus;
        };
        CloseResult res;
        if (kind == PointDialogKind::Analog) {
            AnalogDialogCore dlg(pe.context(), db);
            AnalogForm f = dlg.load();
            // The code is put in as typed, over the form's loaded text, so that the dialog checks
            // what the user wrote and not what the record made of it.
            if (auto v = value(Record::Point, i, "code")) f.tag = *v;
            res = dlg.close(f, CloseKind::Ok, s_, prompter);
        } else {
            PointDialogCore dlg(kind, pe.context(), db);
            PointForm f = dlg.load();
            if (auto v = value(Record::Point, i, "code")) f.code = *v;
            if (auto v = value(Record::Point, i, "offCode")) f.offCode = *v;
            res = dlg.close(f, CloseKind::Ok, s_, prompter);
        }
        if (!res.close) return Refusal{path + "." + key(res.focus), prompter.refusal.value_or("refused")};
        // A point bound to a port whose dialog was never closed with OK has no group yet.
        if (p.groupMask == 0) pe.edit.groupMask = 0;
        // p refers to this very record, so its group mask has to be read before the edited copy is
        // written over it.
        db.alm[i] = pe.edit;
        return std::nullopt;
    }

    std::optional<Refusal> group(int i) {
        const std::string path = recordPath(Record::Group, i);
        // The export writes these groups too, so a text that names them is accepted as long as
        // their bytes are the same as before the import.
        if (i >= kEditableGroups) {
            if (std::memcmp(&s_.db.group[i], &base_.group[i], sizeof(GroupRecord)) != 0)
                return Refusal{path, "Groups 7 and 8 are not edited"};
            return std::nullopt;
        }
        GroupEditor ed(i);
        GroupForm f = ed.load(s_);
        const struct {
            const char* key;
            std::string* text;
        } typed[] = {{"ackCode", &f.ackCode},
                     {"interrogateCode", &f.interrogateCode},
                     {"shortTimer", &f.shortTimer},
                     {"longTimer", &f.longTimer}};
        // The other fields of the form come from the record, where the reader has stored them.
        // Codes and timers are typed in again so that the editor's checks see the original text.
        for (const auto& t : typed)
            if (auto v = value(Record::Group, i, t.key)) *t.text = *v;
        const CloseResult res = ed.close(f, CloseKind::Ok, s_, prompter);
        if (res.close) return std::nullopt;
        // From the editor's focus names to the keys of the text. A focus that is missing here
        // makes the refusal point to the whole group.
        static const std::map<std::string, std::string> keys = {
            {GroupEditor::kName, "name"},
            {GroupEditor::kAckCode, "ackCode"},
            {GroupEditor::kInterrogateCode, "interrogateCode"},
            {GroupEditor::kShortTimer, "shortTimer"},
            {GroupEditor::kShortCycles, "shortCycles"},
            {GroupEditor::kLongTimer, "longTimer"},
            {GroupEditor::kAlarm, "alarmOutput"},
            {GroupEditor::kNewAlarm, "newAlarmOutput"},
            {GroupEditor::kAck, "ackOutput"},
            {GroupEditor::kLocalAck, "localAckInput"}};
        return focusRefusal(path, res.focus, keys);
    }

    std::optional<Refusal> general() {
        GeneralEditor ed;
        GeneralForm f = ed.load(s_);
        if (auto v = value(Record::General, 0, "accessCode")) f.accessCode = *v;
        if (auto v = value(Record::General, 0, "shiftChangeCode")) f.shiftChangeCode = *v;
        if (auto v = value(Record::General, 0, "modemEnableCode")) f.modemEnableCode = *v;
        const CloseResult res = ed.close(f, CloseKind::Ok, s_, prompter);
        if (res.close) return std::nullopt;
        static const std::map<std::string, std::string> keys = {
            {GeneralEditor::kSiteName, "siteName"},
            {GeneralEditor::kAccessCode, "accessCode"},
            {GeneralEditor::kShiftChangeCode, "shiftChangeCode"},
            {GeneralEditor::kModemEnableCode, "modemEnableCode"},
            {GeneralEditor::kModemCd, "modemCdOutput"},
            {GeneralEditor::kRing, "ringOutput"},
            {GeneralEditor::kRings, "ringsBeforeAnswer"}};
        return focusRefusal("general", res.focus, keys);
    }

    std::optional<Refusal> directory(int d) {
        const std::string path = recordPath(Record::Directory, d);
        auto lines = reader_.lines.find(d);
        // A directory named only for its other fields has no lines to type, and its stored lines
        // are left alone.
        if (lines == reader_.lines.end()) return std::nullopt;
        DirEditor ed(d);
        ed.open(s_, prompter);
        if (auto x = refused(path)) return x;
        // Typed again, line by line, through the line dialog and the window's checks.
        ed.table() = DirTable{};
        const auto& text = lines->second;
        if (text.size() > std::size_t(kDirLines))
            return Refusal{path + ".lines",
                           "A directory holds at most " + std::to_string(kDirLines) + " lines"};
        int row = 0;
        for (std::size_t l = 0; l < text.size(); ++l) {
            // Empty lines take no row. With lines A, empty, B, the last one is typed into row 1
            // but reported as lines[2], its place in the text.
            if (text[l].empty()) continue;
            const std::string lp = path + ".lines[" + std::to_string(l) + "]";
            // Has to come before the loop below, which uses k as an index into the names and
            // values of the line.
            if (text[l].size() > std::size_t(kDirRows))
                return Refusal{lp, "A line holds at most " + std::to_string(kDirRows) + " commands"};
            EditLine typed;
            for (std::size_t k = 0; k < text[l].size(); ++k) {
                DirCommand c;
                // The reason is not looked at, because SetDirectoryLines accepted these same
                // commands when the text was read.
                ParseDirectoryCommand(text[l][k], c);
                const char* name = CommandName(c.letter);
                typed.names[k] = name ? name : std::string(1, c.letter);
                typed.values[k] = c.value;
            }
            ed.select(row);
            // The callback plays the user's part: it fills the line, opens the line dialog on it
            // and presses OK. A refusal reaches only the prompter, so it is picked up after the
            // call.
            ed.editLine(prompter, [&](EditLine& e) {
                e.names = typed.names;
                e.values = typed.values;
                DirDialogCore dlg(e, d, row, s_.db.gen.callProgress == 1, s_);
                DirDialogForm f = dlg.load();
                dlg.close(f, CloseKind::Ok, prompter);
            });
            if (auto x = refused(lp)) return x;
            ++row;
        }
        // The record keeps the stored form the text gave (the Basic end mark included); what the
        // window made of the lines must be those lines.
        std::size_t l = 0;
        for (const auto& line : text) {
            if (line.empty()) continue;
            if (l >= ed.table().size() || ed.table()[l].size() != line.size())
                return Refusal{path + ".lines[" + std::to_string(l) + "]",
                               "the directory editor does not keep this line"};
            ++l;
        }
        return std::nullopt;
    }

    // A Basic database must keep the Basic arrangement; its own editors check the rest.
    std::optional<Refusal> basicRules() {
        Problems problems;
        // Only the first kind of problem is reported, at the first item flagged for it.
        if (CheckForSimple(s_.db, problems) != 0 && problems.count > 0) {
            const int kind = int(problems.kinds[0]);
            std::string path;
            for (int item = 0; item < 30 && path.empty(); ++item) {
                if (!problems.flags[kind][item]) continue;
                // Relies on the order of the kinds: those up to kKindInputPolarity are counted by
                // input, the group kind by group, and the others by point.
                if (kind <= kKindInputPolarity)
                    path = recordPath(Record::Input, item);
                else if (kind == kKindGroupEnabled)
                    path = recordPath(Record::Group, item);
                else
                    path = recordPath(Record::Point, item);
            }
            // From this kind on the trouble lies in the directories, so whatever path the loop
            // found is replaced by that of the whole list.
            if (kind >= kKindOtherDirectories) path = "directories";
            return Refusal{path, DetailText(kind)};
        }
        if (named(Record::General, 0)) {
            SimGenEditor ed(s_.db);
            // The form is loaded and closed with OK unchanged; the point is to run the window's
            // own checks on the values that the reader stored.
            SimGenForm f = SimGenEditor::Load(s_.db);
            ed.close(f, CloseKind::Ok, s_, prompter);
            if (auto x = refused("general")) return x;
        }
        bool alarms = false;
        // The alarms window covers inputs and their points together, so one pass is enough if any
        // of either was named.
        for (int i = 0; i < kInputs; ++i) alarms |= named(Record::Point, i) || named(Record::Input, i);
        if (alarms) {
            AlarmsEditor ed(s_.db);
            AlarmsForm f = AlarmsEditor::Load(s_.db);
            ed.close(f, CloseKind::Ok, s_, prompter);
            if (auto x = refused("hardware.inputs")) return x;
        }
        return std::nullopt;
    }

    Session& s_;
    const Database& base_;
    Reader& reader_;
};

// The calibration texts of the analog points, stored through the calibration's checks.
std::optional<Refusal> storeCalibrations(Reader& reader, Session& s, TextPrompter& prompter) {
    for (int i = 0; i < kPoints; ++i) {
        const PendingCalibration& pc = reader.ctx.calibration[std::size_t(i)];
        // Points whose calibration the text did not mention keep their stored one.
        if (!pc.touched) continue;
        PointRecord& p = s.db.alm[i];
        AnalogBuffer b;
        // The order matters: the buffer is filled from the record, the routines then work on that
        // buffer, and only after this does the calibration form load from it.
        LoadAnalogBuffer(b, p);
        AnalogRoutines r(b);
        r.AlarmtoCalib();
        b.hysteresisIndex = r.FindPercent();
        CalibCore calib(b, true);
        CalibForm f = calib.load();
        const struct {
            const std::string& text;
            std::string& field;
        } typed[] = {{pc.binaryMin, f.binaryMin},     {pc.binaryMax, f.binaryMax},
                     {pc.decimalMin, f.decimalMin},   {pc.decimalMax, f.decimalMax},
                     {pc.lowSetpoint, f.lowSetpoint}, {pc.highSetpoint, f.highSetpoint}};
        // An empty text means that the key was not given, so the form keeps the point's present
        // value there.
        for (const auto& t : typed)
            if (!t.text.empty()) t.field = t.text;
        const std::string path = recordPath(Record::Point, i);
        if (!pc.hysteresis.empty()) {
            int pos = -1;
            // The form wants the place in the list and not the percentage. The comparison is by
            // text, so "5" is found while "05" or "5.0" is refused.
            for (int k = 0; k < kHysteresisCount; ++k)
                if (pc.hysteresis == std::to_string(kHysteresisPercent[k])) pos = k;
            if (pos < 0)
                return Refusal{path + ".hysteresis", "must be one of 1, 2, 4, 5, 8, 10, 12, 15, 20, 25"};
            f.hysteresis = pos;
            // Made as a choice from the list, with the typed limits and setpoints already in the
            // form.
            calib.chooseHysteresis(f, pos, prompter);
        }
        const CloseResult res = calib.close(f, CloseKind::Ok, s, prompter);
        if (!res.close)
            return Refusal{path + "." + (res.focus.empty() ? "binaryMin" : res.focus),
                           prompter.refusal.value_or("refused")};
        // The calibration works on the buffer, and the record takes it over only once the form has
        // closed with OK.
        StoreAnalogFields(b, p);
    }
    return std::nullopt;
}

Database parseBase(bool basic, const Settings& settings) {
    Database db{};
    // Set before the clearing, whose arguments say nothing else about whether the database is to
    // be Basic.
    db.gen.mode = basic ? 1 : 0;
    ClearDatabase(db, settings, false);
    return db;
}

}  // namespace

std::string ExportText(const Database& db) {
    YAML::Emitter out;
    out.SetIndent(2);
    out << YAML::BeginMap;
    out << YAML::Key << "format" << YAML::Value << kFormatVersion;
    out << YAML::Key << "mode" << YAML::Value << (db.gen.mode ? "basic" : "advanced");
    // "basic" alone stands for mode 1, so the byte is written only for higher values: a mode of 3
    // gives "mode: basic" and "modeByte: 3".
    if (db.gen.mode > 1) out << YAML::Key << "modeByte" << YAML::Value << int(db.gen.mode);
    out << YAML::Key << "hardware" << YAML::Value << YAML::BeginMap;
    out << YAML::Key << "inputs" << YAML::Value;
    emitList(out, Record::Input, db);
    out << YAML::Key << "outputs" << YAML::Value;
    emitList(out, Record::Output, db);
    out << YAML::EndMap;
    out << YAML::Key << "points" << YAML::Value;
    emitList(out, Record::Point, db);
    out << YAML::Key << "groups" << YAML::Value;
    emitList(out, Record::Group, db);
    out << YAML::Key << "general" << YAML::Value;
    emitRecord(out, Record::General, db, 0);
    out << YAML::Key << "directories" << YAML::Value;
    emitList(out, Record::Directory, db);
    out << YAML::EndMap;
    return std::string(out.c_str()) + "\n";
}

// False also covers a text that is too large, cannot be parsed or names no mode, so it does not
// prove that the text is an advanced one.
bool TextIsBasic(std::string_view text) {
    if (text.size() > kMaxTextBytes) return false;
    try {
        const YAML::Node root = YAML::Load(std::string(text));
        return root.IsMap() && root["mode"] && root["mode"].IsScalar() && root["mode"].Scalar() == "basic";
    } catch (const YAML::Exception&) {
        return false;
    }
}

Database ClearedDatabase(bool basic, const Settings& settings) {
    return parseBase(basic, settings);
}

// Works on copies throughout, and db is assigned only at the very end. A refusal at any step
// leaves the caller's database as it was, and returns without the warnings collected so far.
ImportResult ImportText(std::string_view text, Database& db, const Settings& settings) {
    ImportResult result;
    auto refuse = [&](std::string path, std::string message) {
        result.path = std::move(path);
        result.message = std::move(message);
        return result;
    };
    // Tested before parsing, so an oversized text never reaches the YAML library.
    if (text.size() > kMaxTextBytes)
        return refuse("", "the text is larger than " + std::to_string(kMaxTextBytes) + " bytes");
    YAML::Node root;
    try {
        root = YAML::Load(std::string(text));
    } catch (const YAML::ParserException& e) {
        // This handler has to stand before the one for YAML::Exception, its base class, or the
        // position would be lost. The marks count from 0, hence the added 1.
        return refuse("", "line " + std::to_string(e.mark.line + 1) + ", column " +
                              std::to_string(e.mark.column + 1) + ": " + e.msg);
    } catch (const YAML::Exception& e) {
        return refuse("", e.msg);
    }
    if (!root || root.IsNull()) return refuse("", "the text is empty");
    if (!root.IsMap())
        return refuse("", "the text must be a mapping with format, mode, hardware, points, ...");
    static const char* const topKeys[] = {"format", "mode",   "modeByte", "hardware",
                                          "points", "groups", "general",  "directories"};
    // Checked before anything is read, so a misspelt section is reported instead of being silently
    // ignored.
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string key = it->first.as<std::string>("");
        bool known = false;
        for (const char* k : topKeys) known |= key == k;
        if (!known) return refuse(key, "unknown key \"" + key + "\"");
    }
    if (!root["format"] || !root["format"].IsScalar() ||
        root["format"].Scalar() != std::to_string(kFormatVersion))
        return refuse("format", "must be " + std::to_string(kFormatVersion));

    Database work = db;
    // The mode is optional, and it only confirms what the database is: an import never turns an
    // advanced database into a Basic one or back.
    if (root["mode"]) {
        const YAML::Node m = root["mode"];
        if (!m.IsScalar() || (m.Scalar() != "advanced" && m.Scalar() != "basic"))
            return refuse("mode", "must be advanced or basic");
        const bool basic = m.Scalar() == "basic";
        if (basic != (work.gen.mode != 0))
            return refuse("mode", "the text's mode is not the mode of the database");
    }
    if (root["modeByte"]) {
        uint8_t b = 0;
        if (!root["modeByte"].IsScalar()) return refuse("modeByte", "must be a number");
        // A value that is no whole number falls back to -1 and fails the range test with the same
        // message. Zero is excluded because it would mean advanced, and the upper limit keeps the
        // cast to a byte exact.
        auto v = root["modeByte"].as<int>(-1);
        if (v < 1 || v > 255) return refuse("modeByte", "must be a whole number from 1 to 255");
        b = uint8_t(v);
        if (work.gen.mode == 0) return refuse("modeByte", "only a Basic database has a mode byte");
        work.gen.mode = b;
    }

    // Taken from db and not from work, so that Apply can tell what the text changed.
    const Database base = db;
    Reader reader(work);
    bool read = true;
    // The sections are read in this fixed order, whatever their order in the text, because a point
    // without a type takes it from the hardware of its port, which must be in place by then.
    if (const YAML::Node hw = root["hardware"]) {
        if (!hw.IsMap()) {
            read = reader.fail("hardware", "must be a mapping with inputs and outputs");
        } else {
            for (auto it = hw.begin(); it != hw.end() && read; ++it) {
                const std::string key = it->first.as<std::string>("");
                if (key != "inputs" && key != "outputs")
                    read = reader.fail("hardware." + key, "unknown key \"" + key + "\"");
            }
            if (read && hw["inputs"]) read = reader.list(Record::Input, hw["inputs"], "hardware.inputs");
            if (read && hw["outputs"]) read = reader.list(Record::Output, hw["outputs"], "hardware.outputs");
        }
    }
    if (read && root["points"]) read = reader.list(Record::Point, root["points"], "points");
    if (read && root["groups"]) read = reader.list(Record::Group, root["groups"], "groups");
    if (read && root["general"]) read = reader.record(Record::General, 0, root["general"]);
    if (read && root["directories"])
        read = reader.list(Record::Directory, root["directories"], "directories");
    // The refusal is set whenever read is false, since each false result goes back to a call of
    // fail().
    if (!read) return refuse(reader.refusal->path, reader.refusal->message);

    Session s;
    s.settings = settings;
    s.db = work;
    Apply apply(s, base, reader);
    if (auto r = storeCalibrations(reader, s, apply.prompter)) return refuse(r->path, r->message);
    // The reader refers to work, so this also updates reader.db. Apply::point starts again from
    // that copy, and without this line it would lose the calibrations just stored.
    work = s.db;  // the text as read, with its calibrations stored
    if (auto r = apply.run()) return refuse(r->path, r->message);
    // What no dialog shows is kept as the text gives it.
    for (auto& [key, values] : reader.given) {
        // Comes after the editors, which may have rewritten these records. The reader already
        // stored the same values once without complaint, so the result of set() is not looked at.
        ImportContext c{s.db};
        for (const Field& f : FieldsOf(key.first)) {
            auto it = values.find(f.key);
            if (!f.shown && it != values.end()) f.set(c, key.second, it->second);
        }
    }
    db = s.db;
    result.ok = true;
    result.warnings = apply.prompter.warnings;
    return result;
}

// Imports into a session and marks it changed only if some byte of the database differs, so
// reading back an unchanged export does not leave the user with something to save.
ImportResult ImportText(std::string_view text, Session& s) {
    Database db = s.db;
    ImportResult r = ImportText(text, db, s.settings);
    if (r.ok && std::memcmp(&db, &s.db, sizeof db) != 0) {
        s.db = db;
        s.markChanged();
    }
    return r;
}

}  // namespace mt6::text
