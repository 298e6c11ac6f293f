/*
 * Builds the list of questionable settings as plain text lines, without changing the database.
 * WarningsList looks at gen.mode: a nonzero mode runs basicRules, zero runs advancedRules, which
 * calls one function per section. They append to one shared vector, so the order of the calls is
 * the order of the lines in the list. Small predicates at the top turn stored bytes into questions
 * such as whether a code is set or an output is timed. The directory rules work partly on the
 * decoded commands from ReadDirectory and partly on the first stored byte.
 */
#include "summary/warnings.h"

#include <algorithm>
#include <cstring>

#include "database/directory_codec.h"
#include "database/encodings.h"
#include "database/session.h"

namespace mt6 {

namespace {

// A code counts as empty when its first byte is zero; the bytes after it are not looked at.
bool empty(const char* code) {
    return code[0] == 0;
}

// Judged through NameText rather than by the first byte, so a name is blank when its text form has
// no characters. The array reference makes a field of another size fail to compile.
bool blankName(const char (&name)[kNameSize]) {
    return NameText(name).empty();
}

// g counts from 0 and the text from 1, so g = 0 gives "Group 1".
std::string groupPrefix(int g) {
    return "Group " + std::to_string(g + 1);
}
std::string pointPrefix(int p) {
    return "Point " + std::to_string(p + 1);
}

// Output n (1-8) of the hardware block, or nullptr for a number outside it.
const HardwareSlot* outputSlot(const Database& db, int n) {
    // Callers pass numbers straight from the database, so the range is tested before the index is
    // formed. 0, the stored value for no output, ends here too.
    if (n < 1 || n > kOutputs) return nullptr;
    // The outputs follow the kInputs inputs in the same array: output 1 is hardware[kInputs].
    return &db.hardware[kInputs + n - 1];
}
// Kind 1 is timed and any other kind counts as on/off. This and outputOnOff are not opposites: for
// a number outside the block both are false, so one cannot replace the negation of the other.
bool outputTimed(const Database& db, int n) {
    auto* s = outputSlot(db, n);
    return s && s->kind == 1;
}
bool outputOnOff(const Database& db, int n) {
    auto* s = outputSlot(db, n);
    return s && s->kind != 1;
}

// The group of a point: the highest of groups 1-6 in its mask, -1 for none.
int pointGroup(const PointRecord& p) {
    // Counting down makes the highest group win: mask 0x05 (groups 1 and 3) gives 2, which is
    // group 3. A mask with bits only above the editable groups falls through to -1.
    for (int g = kEditableGroups - 1; g >= 0; --g)
        if (p.groupMask & (1u << g)) return g;
    return -1;
}

// The stored flag is the inverse: zero means the point is in use.
bool enabled(const PointRecord& p) {
    return p.disabled == 0;
}

bool isDialChar(char c) {
    return (c >= '0' && c <= '9') || c == '*' || c == '#' || c == '!';
}

// A command's argument as the warnings read it: its value and, since AUTO ACK does not end an
// argument (CheckChar), every AUTO ACK right after it on the line with its value.
std::string argument(const DirLine& line, std::size_t k) {
    // The letter X is added along with its value, so it counts in the length and emptiness tests
    // of directorySection: a Dial of 555 followed by a bare AUTO ACK reads as "555X", four
    // characters long.
    std::string arg = line[k].value;
    for (std::size_t j = k + 1; j < line.size() && line[j].letter == 'X'; ++j) arg += 'X' + line[j].value;
    return arg;
}

// True when some Dial command of the directory has fewer than 7 dial characters before the
// first other character of its number.
bool hasShortNumber(const DirectoryRecord& d) {
    // Only the leading run of dial characters counts: "555 1234" has a run of 3 and is short,
    // while "5551234" has 7 and passes. An empty number has a run of 0 and is short too.
    for (const auto& line : ReadDirectory(d)) {
        for (const auto& cmd : line) {
            if (cmd.letter != 'P') continue;
            const auto end = std::find_if_not(cmd.value.begin(), cmd.value.end(), isDialChar);
            if (end - cmd.value.begin() < 7) return true;
        }
    }
    return false;
}

// Whether an ANSWER command comes right after some Dial command on a line of the directory.
bool answerAfterDial(const DirectoryRecord& d) {
    // The bound is k + 1 < size() because the size is unsigned: on an empty line size() - 1 would
    // wrap to a huge value. A Dial that ends one line and an ANSWER that starts the next do not
    // match.
    for (const auto& line : ReadDirectory(d))
        for (std::size_t k = 0; k + 1 < line.size(); ++k)
            if (line[k].letter == 'P' && line[k + 1].letter == 'M') return true;
    return false;
}

// Takes directory indices and needs at least one. The single index 2 gives "Directory C"; 0, 2 and
// 3 give "Directories A, C and D."
std::string directoryList(const std::vector<int>& dirs) {
    auto letter = [](int d) { return std::string(1, char('A' + d)); };
    if (dirs.size() == 1) return "Directory " + letter(dirs[0]);
    std::string out = "Directories ";
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        if (i > 0) out += (i + 1 == dirs.size()) ? " and " : ", ";
        out += letter(dirs[i]);
    }
    return out + ".";
}

// Basic mode reads records by fixed position: alm[0] to alm[7] are the alarms, alm[8] to alm[11]
// are outputs 1 to 4, and groups 0 and 1 pair with directories A and B. Unlike the Advanced list,
// this one gets no blank lines between its parts.
void basicRules(const Database& db, std::vector<std::string>& out) {
    const auto& gen = db.gen;
    if (empty(gen.accessCode))
        out.push_back(
            "The Access Code is empty - program and control access to the Mt6 will be unrestricted.");
    if (empty(gen.modemEnableCode))
        out.push_back("The Modem Enable Code is empty - remote data transfer will not be available.");
    if (blankName(gen.siteName)) out.push_back("There is no Site Name in the General section.");

    for (int k = 1; k <= 4; ++k) {
        const PointRecord& p = db.alm[7 + k];
        // The point type alone chooses the rule, and anything but kPointOnOffOut is treated as
        // timed. An On/Off output with neither code gives no line.
        if (p.pointType == kPointOnOffOut) {
            if (!empty(p.code) && empty(p.offCode)) {
                out.push_back("Output " + std::to_string(k) +
                              " is an On/Off type with an On code but no Off Code.");
                // The continuation is a list entry of its own, so it takes up a line when pages
                // are counted.
                out.push_back("     Once this output is activated it cannot be turned off.");
            }
        } else if (empty(p.code)) {
            out.push_back("Output " + std::to_string(k) + " is a Timed type without an On code.");
            out.push_back("     The output can never be activated.");
        }
    }

    // Starts true and is cleared by the first enabled alarm, so the message needs all eight to be
    // disabled.
    bool allDisabled = true;
    bool usesA = false, usesB = false;
    for (int i = 0; i < 8; ++i) {
        const PointRecord& p = db.alm[i];
        if (!enabled(p)) continue;
        allDisabled = false;
        // The whole mask is compared, not one bit: 1 stands for directory A, 2 for directory B,
        // and other masks set neither flag.
        usesA |= p.groupMask == 1;
        usesB |= p.groupMask == 2;
    }
    if (allDisabled) out.push_back("All of the alarms are disabled. No reporting will occur.");
    // Read from the first stored byte, P being the letter of a Dial command, so a directory counts
    // here only when it starts with one.
    const bool dialA = db.dir[0].data[0] == 'P';
    const bool dialB = db.dir[1].data[0] == 'P';
    if (usesA && !dialA)
        out.push_back("Directory A is being used by some alarms but it has no phone numbers.");
    if (usesB && !dialB)
        out.push_back("Directory B is being used by some alarms but it has no phone numbers.");
    // Missing codes are reported for a directory that starts with a Dial, whether or not an alarm
    // uses it.
    if (empty(db.group[0].ackCode) && dialA) out.push_back("Directory A does not have an Acknowledge Code.");
    if (empty(db.group[1].ackCode) && dialB) out.push_back("Directory B does not have an Acknowledge Code.");
    if (empty(db.group[0].interrogateCode) && dialA)
        out.push_back("Directory A does not have an Interrogate Code.");
    if (empty(db.group[1].interrogateCode) && dialB)
        out.push_back("Directory B does not have an Interrogate Code.");
    if (hasShortNumber(db.dir[0]))
        out.push_back("Directory A has one or more phone numbers with less than 7 digits.");
    if (hasShortNumber(db.dir[1]))
        out.push_back("Directory B has one or more phone numbers with less than 7 digits.");
}

void generalSection(const Database& db, std::vector<std::string>& out) {
    const auto& gen = db.gen;
    // The level is stored from 0 and shown from 1, so a stored 2 reads as level 3. A stored 0
    // gives no warning, even without a code.
    if (gen.securityLevel != 0 && empty(gen.accessCode))
        out.push_back("Security level in General is " + std::to_string(gen.securityLevel + 1) +
                      " but there is no Access Code.  No one can call in!");
    // One line speaks for all groups, hence the break at the first hit. Comparing the first shift
    // with each of the other three is enough to find any difference.
    for (int g = 0; g < kEditableGroups; ++g) {
        const GroupRecord& gr = db.group[g];
        if (gr.enabled && (gr.shiftDir[0] != gr.shiftDir[1] || gr.shiftDir[0] != gr.shiftDir[2] ||
                           gr.shiftDir[0] != gr.shiftDir[3])) {
            out.push_back(
                "One or more groups have different shifts - the Shift Change Code in General should be "
                "used.");
            break;
        }
    }
    if (blankName(gen.siteName)) out.push_back("There is no Site Name in the General section.");
    if (gen.callProgress != 0) {
        // Directories are collected first so that they share one line. directoryList needs a
        // non-empty list, which the check below ensures.
        std::vector<int> flagged;
        for (int d = 0; d < kDirectories; ++d)
            if (answerAfterDial(db.dir[d])) flagged.push_back(d);
        if (!flagged.empty())
            out.push_back("The ANSWER command appears immediately after a Dial command in " +
                          directoryList(flagged));
    }
}

void groupSection(const Database& db, std::vector<std::string>& out) {
    for (int g = 0; g < kEditableGroups; ++g) {
        const GroupRecord& gr = db.group[g];
        const std::string prefix = groupPrefix(g);
        // The three output checks come before the test for a disabled group, so they apply to
        // disabled groups as well.
        if (gr.alarmOutput != 0 && outputTimed(db, gr.alarmOutput))
            out.push_back(prefix + " is using Timed output " + std::to_string(gr.alarmOutput) +
                          " for Alarm Out - it will only stay on for the timed interval.");
        if (gr.newAlarmOutput != 0 && outputTimed(db, gr.newAlarmOutput))
            out.push_back(prefix + " is using Timed output " + std::to_string(gr.newAlarmOutput) +
                          " for New Alarm Out - it will only stay on for the timed interval.");
        if (gr.ackOutput != 0 && outputOnOff(db, gr.ackOutput))
            out.push_back(prefix + " is using On/Off output " + std::to_string(gr.ackOutput) +
                          " for Ack Out - it will never turn off when acknowledged.");
        // A disabled group gets at most one line from here and skips the remaining checks. A point
        // in several groups counts for the highest, as pointGroup picks it.
        if (!gr.enabled) {
            for (const auto& p : db.alm) {
                if (enabled(p) && pointGroup(p) == g) {
                    out.push_back(prefix + " is disabled but has enabled Points using it.");
                    break;
                }
            }
            continue;
        }
        if (empty(gr.ackCode)) out.push_back(prefix + " does not have an acknowledge code.");
        if (empty(gr.interrogateCode)) out.push_back(prefix + " does not have an interrogate code.");
        for (int s = 0; s < 4; ++s) {
            const int d = gr.shiftDir[s];
            // A directory number outside A-F names no directory, so nothing is in use there.
            if (d >= kDirectories || !DirectoryInUse(db.dir[d])) {
                // The letter needs the same range check as the index; a number outside the
                // directories is shown as '?'.
                const char letter = d < kDirectories ? char('A' + d) : '?';
                out.push_back(prefix + ", Shift " + std::to_string(s + 1) + " uses directory " + letter +
                              " which is empty.");
            }
        }
        if (gr.shortTimer == 0) out.push_back(prefix + " Short Timer is set to zero.");
        if (gr.shortCycles == 0) out.push_back(prefix + " Short Cycles is set to zero.");
        if (gr.longTimer == 0) out.push_back(prefix + " Long Timer is set to zero.");
        if (blankName(gr.name)) out.push_back(prefix + " does not have a name.");
    }
}

// Disabled groups count as well. pointSection uses this to pass over outputs that a group drives,
// so those are not asked for DTMF codes.
bool isGroupOutput(const Database& db, int n) {
    for (int g = 0; g < kEditableGroups; ++g) {
        const GroupRecord& gr = db.group[g];
        if (gr.alarmOutput == n || gr.newAlarmOutput == n || gr.ackOutput == n) return true;
    }
    return false;
}

void pointSection(const Database& db, std::vector<std::string>& out) {
    bool anyEnabled = false;
    for (const auto& p : db.alm) anyEnabled |= enabled(p);
    if (!anyEnabled) out.push_back("There are no points enabled - no alarm reporting will occur.");

    for (int i = 0; i < kPoints; ++i) {
        const PointRecord& p = db.alm[i];
        if (!enabled(p)) continue;
        const std::string prefix = pointPrefix(i);
        if (p.isOutput) {
            // Ports are stored from 0 while outputs are numbered from 1. A port beyond the block
            // makes outputSlot return nullptr, and the code checks are passed over.
            const int n = p.port + 1;
            if (outputSlot(db, n) && !isGroupOutput(db, n)) {
                if (outputOnOff(db, n)) {
                    if (empty(p.code)) out.push_back(prefix + " is an On/Off output with no DTMF ON code.");
                    if (empty(p.offCode))
                        out.push_back(prefix + " is an On/Off output with no DTMF OFF code.");
                } else if (empty(p.code)) {
                    out.push_back(prefix + " is a Timed output with no DTMF ON code.");
                }
            }
        }
        if (blankName(p.name)) out.push_back(prefix + " does not have a name.");
    }

    for (int a = 0; a < kPoints; ++a) {
        const PointRecord& pa = db.alm[a];
        if (!enabled(pa)) continue;
        // Starting at a + 1 visits each pair once and never pairs a point with itself. Three
        // enabled points on one port give three lines.
        for (int b = a + 1; b < kPoints; ++b) {
            const PointRecord& pb = db.alm[b];
            // isOutput is compared as a truth value, so 1 and 2 both mean an output. Input 3 and
            // output 3 share a port number but do not clash.
            if (!enabled(pb) || (pa.isOutput != 0) != (pb.isOutput != 0) || pa.port != pb.port) continue;
            out.push_back(pointPrefix(a) + " and Point " + std::to_string(b + 1) + " are both using " +
                          (pa.isOutput ? "output " : "input ") + std::to_string(pa.port + 1));
        }
    }
}

void directorySection(const Database& db, std::vector<std::string>& out) {
    for (int d = 0; d < kDirectories; ++d) {
        const std::string letter(1, char('A' + d));
        if (db.dir[d].data[0] == 'X')
            out.push_back("Directory " + letter +
                          " has Auto Ack as the only entry - no alarms will be reported.");
        const auto lines = ReadDirectory(db.dir[d]);
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const std::string where = "Directory " + letter + ", Line " + std::to_string(l + 1);
            for (std::size_t k = 0; k < lines[l].size(); ++k) {
                const char c = lines[l][k].letter;
                if (c != 'P' && c != 'Q' && c != 'W') continue;
                // Dial and DTMF values come decoded, Wait values as stored.
                const std::string arg = argument(lines[l], k);
                // The order of the tests matters: "0000" and the empty text are both shorter than
                // 7, so the length test has to come last or it would swallow them.
                if (c == 'P') {
                    if (arg == "0000")
                        out.push_back(where + " has a Dial command with the default value '0000'.");
                    else if (arg.empty())
                        out.push_back(where + " has a Dial command without any numbers.");
                    else if (arg.size() < 7)
                        out.push_back(where + " has a Dial command with less than 7 digits.");
                } else if (c == 'Q') {
                    if (arg == "0000")
                        out.push_back(where + " contains a DTMF command with the default value '0000'.");
                    else if (arg.empty())
                        out.push_back(where + " contains a DTMF command with no digits.");
                } else {
                    if (arg == "0000")
                        out.push_back(where + " contains a Wait command with the default value '0000'.");
                    else if (arg.empty())
                        out.push_back(where + " contains a Wait command with no value.");
                }
            }
        }
    }
}

void totalizerSection(const Database& db, std::vector<std::string>& out) {
    for (int c = 0; c < kInputs; ++c) {
        if (SlotKind{db.hardware[c].kind}.plainType() != InputTotalizer) continue;
        bool codeReset = false;
        // An input point on this port with a code counts as a reset even when the point is
        // disabled.
        for (const auto& p : db.alm) codeReset |= p.isOutput == 0 && p.port == c && !empty(p.code);
        bool hardwareReset = false;
        // Bit c of a digital input's resetMask stands for input c + 1, so 0x04 covers input 3.
        // Masks on slots of other types are ignored.
        for (int i = 0; i < kInputs; ++i)
            hardwareReset |= SlotKind{db.hardware[i].kind}.type() == InputDigital &&
                             (db.hardware[i].resetMask & (1u << c));
        if (!codeReset && !hardwareReset)
            out.push_back("Input " + std::to_string(c + 1) +
                          " is a totalizer without a hardware or code reset.");
    }
}

void advancedRules(const Database& db, std::vector<std::string>& out) {
    using Section = void (*)(const Database&, std::vector<std::string>&);
    const Section sections[] = {generalSection, groupSection, pointSection, directorySection};
    for (Section section : sections) {
        // The size before and after the call tells whether the section said anything; only then do
        // two blank entries follow it.
        const std::size_t before = out.size();
        section(db, out);
        if (out.size() != before) {
            out.emplace_back();
            out.emplace_back();
        }
    }
    // Called outside the loop because the last section gets no blank lines after it.
    totalizerSection(db, out);
}

}  // namespace

// X is left out because AUTO ACK is read as part of the argument before it; argument() applies the
// same rule to decoded commands.
bool CheckChar(char c) {
    return c == 0 || c == '&' || (IsCommandLetter(c) && c != 'X');
}

std::vector<std::string> WarningsList(const Database& db) {
    std::vector<std::string> out;
    if (db.gen.mode != 0)
        basicRules(db, out);
    else
        advancedRules(db, out);
    return out;
}

std::vector<std::string> WarningsList(const Session& s) {
    return WarningsList(s.db);
}

int WarningsPageCount(std::size_t listLines) {
    // The division below rounds up: 46 lines give 91 / 46 = 1 page and 47 give 92 / 46 = 2. For 0
    // lines it would give 0, hence this case.
    if (listLines == 0) return 1;
    return int((listLines + kWarningLinesPerPage - 1) / kWarningLinesPerPage);
}

}  // namespace mt6
