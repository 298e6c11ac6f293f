/*
 * Turns database records into pages of text runs, each placed by an x and a line number. A builder
 * fills a fresh PageBuild through a Writer, which counts line feeds, and then sets last, more and
 * nextStart, so that the caller knows whether to ask again and from which item. Points and
 * directories break by how full the page is, groups and warnings by a fixed number of items. The
 * builders only read the database; AlignSpecialFunctions changes it, and has to run before
 * BuildPointsPage if the points' special-function fields are to agree with the groups.
 */
#include "summary/summary_pages.h"

#include <algorithm>
#include <cstring>

#include "database/directory_codec.h"
#include "database/encodings.h"
#include "database/point_types.h"
#include "database/time_count.h"
#include "editors/points/analog_routines.h"
#include "summary/warnings.h"

namespace mt6 {

namespace {

// Places text on the current line and counts line feeds as the page goes down.
class Writer {
public:
    // Both arguments are held by reference, so they must outlive the writer.
    Writer(PageBuild& b, const PageMetrics& m) : b_(b), m_(m) {}

    int count() const { return count_; }
    // Lines count from 1: before any feed this is 1, and after header, which feeds four times, it
    // is 5.
    int line() const { return count_ + 1; }

    // Empty text adds no run and leaves page.lines alone, so callers can pass optional fields
    // without a test, and trailing feeds do not lengthen the page.
    void at(int x, const std::string& text) {
        if (text.empty()) return;
        b_.page.runs.push_back({x, line(), text, kTextColour});
        b_.page.lines = std::max(b_.page.lines, line());
    }
    // Text with tabs, tab stops every 20 units from the left edge.
    void tabbed(const std::string& text) {
        int pos = 0, start = 0;
        std::string seg;
        for (char c : text) {
            if (c == '\t') {
                at(start, seg);
                seg.clear();
                // Moves to the next stop even from a position that is on one. At 7 units a
                // character, "\t1\tType" puts "1" at 20 and ends it at 27; the second tab gives
                // (27 / 20 + 1) * 20 = 40 for "Type".
                pos = (pos / 20 + 1) * 20;
                start = pos;
            } else {
                if (seg.empty()) start = pos;
                seg += c;
                pos += m_.charWidth;
            }
        }
        at(start, seg);
    }
    void feed(int n = 1) { count_ += n; }
    // A rule under the line just finished.
    void ruleAbove() { b_.page.rules.push_back({count_, 10, m_.pageWidth - 10, kRuleColour}); }

    void header(int x, const std::string& title) {
        at(x, kSummaryHeader);
        feed(2);
        at(x, title);
        feed(2);
    }

private:
    PageBuild& b_;
    const PageMetrics& m_;
    int count_ = 0;
};

std::string str(long v) {
    return std::to_string(v);
}

bool codeEmpty(const char (&code)[kCodeSize]) {
    return code[0] == 0;
}

std::string codeOrNone(const char (&code)[kCodeSize]) {
    return codeEmpty(code) ? "(None)" : CodeText(code);
}

// A name field as stored, up to its first zero byte.
std::string rawName(const char (&name)[kNameSize]) {
    return std::string(name, strnlen(name, kNameSize));
}

int bitCount(unsigned v) {
    int n = 0;
    // Each pass clears the lowest set bit, so 0x0A goes to 0x08 and then 0, which counts 2.
    for (; v; v &= v - 1) ++n;
    return n;
}

// "10 seconds." / "1 second." / "5 minutes." for a slot time.
std::string intervalText(uint16_t count, bool minutes) {
    if (minutes) return str(count) + (count == 1 ? " minute." : " minutes.");
    // Without the minutes flag the count is in steps, so the singular belongs to kStepsPerSecond
    // and not to 1.
    return TimeCount{count}.shortSecondsText() +
           (count == TimeCount::kStepsPerSecond ? " second." : " seconds.");
}

std::string edgeText(uint8_t kind, const char* what) {
    // Tested first, so the polarity bit has no say when both edges count.
    if (kind & kInputBothEdgesBit) return std::string(what) + "Both";
    if (kind & kInputPolarityBit) return std::string(what) + "Low to High";
    return std::string(what) + "High to Low";
}

std::string polarityText(uint8_t kind) {
    return (kind & kInputPolarityBit) ? "Normally Low" : "Normally High";
}

const HardwareSlot* inputOf(const Database& db, const PointRecord& p) {
    // Ports count from 0. One out of range gives null, which debounceOf and timerOf turn into
    // empty text, so no slot of another kind is read.
    return p.port < kInputs ? &db.hardware[p.port] : nullptr;
}
const HardwareSlot* outputOf(const Database& db, const PointRecord& p) {
    // The outputs follow the inputs in one array: output port 0 is hardware[kInputs].
    return p.port < kOutputs ? &db.hardware[kInputs + p.port] : nullptr;
}

std::string debounceOf(const HardwareSlot* s) {
    return s ? SlotTimeText(s->debounce, s->flags & kFlagDebounceMinutes) : "";
}
std::string timerOf(const HardwareSlot* s) {
    return s ? SlotTimeText(s->timer, s->flags & kFlagTimerMinutes) : "";
}

// The detail lines of a point.
std::vector<std::string> pointDetails(const Database& db, const PointRecord& p) {
    // One entry becomes one row of the points page, in this order. A type without a case gives an
    // empty list, for which BuildPointsPage still feeds one row.
    std::vector<std::string> out;
    const uint8_t type = p.pointType;
    const HardwareSlot* in = inputOf(db, p);

    auto latchAndTag = [&] {
        if (p.latched) out.push_back("Latching alarm");
        if (!codeEmpty(p.code)) out.push_back("DTMF Tag: " + CodeText(p.code));
    };

    switch (type) {
        case kPointTotalizer:
            if (in) out.push_back(edgeText(in->kind, "Count: "));
            out.push_back("Debounce: " + debounceOf(in));
            latchAndTag();
            break;
        case kPointDigital: {
            if (in) out.push_back("Input: " + polarityText(in->kind));
            out.push_back("Debounce: " + debounceOf(in));
            // Groups store input and output numbers from 1 and ports count from 0, hence the + 1:
            // port 2 is matched against 3. Zero in a group means none and can match no port.
            const uint8_t ackGroups = GroupsWhere(
                db, [](const GroupRecord& g) { return g.localAckInput; }, p.port + 1);
            if (ackGroups) {
                // 0x3F has bits 0 to 5 set, one for each of groups 1 to 6; a smaller set is listed
                // by GroupsText.
                out.push_back("Ack Input for: " +
                              (ackGroups == 0x3F ? std::string("All Groups ") : GroupsText(ackGroups)));
            }
            if (in && in->resetMask) {
                out.push_back((bitCount(in->resetMask) == 1 ? "Resets totalizer " : "Resets totalizers ") +
                              NumberList(in->resetMask, 8));
            }
            latchAndTag();
            break;
        }
        case kPointWatchdog:
            if (in) out.push_back(edgeText(in->kind, "Restart: "));
            out.push_back("Debounce: " + debounceOf(in));
            out.push_back("Timer: " + timerOf(in));
            latchAndTag();
            break;
        case kPointInterval:
            if (in) out.push_back("Input: " + polarityText(in->kind));
            out.push_back("Debounce: " + debounceOf(in));
            if (in)
                out.push_back(std::string("Resolution: ") +
                              ((in->flags & kFlagIntervalMinutes) ? "minutes" : "seconds"));
            break;
        case kPointAnalog: {
            // The conversion works on a local buffer, because the record is const and drawing a
            // page must not change it.
            AnalogBuffer buf;
            LoadAnalogBuffer(buf, p);
            AnalogRoutines routines(buf);
            routines.AlarmtoCalib();
            // Carries the closing bracket for the two reset lines below, whose literals hold the
            // opening one.
            const std::string hyst = std::string(kHysteresisTexts[buf.hysteresisIndex]) + ")";
            out.push_back("Binary Minimum: " + buf.binaryMinText);
            out.push_back("Binary Maximum: " + buf.binaryMaxText);
            out.push_back("Decimal Minimum: " + buf.decimalMinText);
            out.push_back("Decimal Maximum: " + buf.decimalMaxText);
            out.push_back("Low Setpoint: " + buf.lowSetpointText);
            out.push_back("Low Reset: " + buf.lowResetText + " (Low Setpoint +" + hyst);
            out.push_back("High Setpoint: " + buf.highSetpointText);
            out.push_back("High Reset: " + buf.highResetText + " (High Setpoint -" + hyst);
            latchAndTag();
            break;
        }
        case kPointOnOffOut:
        case kPointTimerOut: {
            const HardwareSlot* o = outputOf(db, p);
            if (type == kPointTimerOut) out.push_back("Timer: " + timerOf(o));
            const int n = p.port + 1;
            struct Function {
                uint8_t code;
                const char* text;
                uint8_t mask;
            } functions[] = {
                {kSpecialAckOutput, "Ack Output for ",
                 GroupsWhere(
                     db, [](const GroupRecord& g) { return g.ackOutput; }, n)},
                {kSpecialNewAlarmOutput, "New Alarm Output for ",
                 GroupsWhere(
                     db, [](const GroupRecord& g) { return g.newAlarmOutput; }, n)},
                {kSpecialAlarmOutput, "Alarm Output for ",
                 GroupsWhere(
                     db, [](const GroupRecord& g) { return g.alarmOutput; }, n)},
            };
            std::string line;
            // A later match replaces an earlier one, so alarm wins over new alarm and new alarm
            // over acknowledge. An output that serves group 1 as acknowledge and group 3 as alarm
            // is shown as the alarm output of group 3 alone.
            for (const auto& f : functions)
                if (f.mask) line = f.text + GroupsText(f.mask);
            // Comes after the loop so that the ring output wins over the group functions. A
            // ringOutput of 0 means not used and cannot match, as n is at least 1.
            if (db.gen.ringOutput == n) line = "Ring Output";
            // The DTMF codes are shown just for an output that neither a group nor the ring
            // indicator claims.
            if (line.empty()) {
                line =
                    "DTMF On Code: " + (codeEmpty(p.code) ? std::string("empty ") : CodeText(p.code) + " ") +
                    "DTMF Off Code: " + (codeEmpty(p.offCode) ? std::string("empty ") : CodeText(p.offCode));
            }
            out.push_back(line);
            break;
        }
        default:
            break;
    }
    return out;
}

int highestGroup(uint8_t mask) {
    // Searches from the top, so a mask of 0x05, groups 1 and 3, gives 3. Bits beyond
    // kEditableGroups are ignored, and 0 stands for no group.
    for (int g = kEditableGroups - 1; g >= 0; --g)
        if (mask & (1u << g)) return g + 1;
    return 0;
}

std::string ringsText(uint8_t rings) {
    // Both ends of the byte's range mean that the unit does not answer.
    if (rings == 0 || rings == 255) return "Number of rings before answer: Never ";
    return "Number of rings before answer: " + str(rings);
}

std::string tempAckText(uint8_t minutes) {
    return "Temporary Acknowledge Time: " + (minutes == 0 ? std::string("OFF") : str(minutes) + " min");
}

std::string nameOrNone(const char (&name)[kNameSize]) {
    return NameText(name).empty() ? "(None)" : NameText(name);
}

std::string nameOrEmpty(const char (&name)[kNameSize]) {
    // Up to a zero byte, so a name padded with zeros adds no zero bytes to the line.
    return NameText(name).empty() ? "-- empty name --" : rawName(name);
}

// A one-page list of lines at x 30 under its title.
PageBuild linesPage(const char* title, const std::vector<std::string>& lines, const PageMetrics& m) {
    PageBuild b;
    Writer w(b, m);
    w.header(10, title);
    for (const auto& l : lines) {
        w.at(30, l);
        w.feed();
    }
    b.last = true;
    return b;
}

int ampersands(const DirectoryRecord& d) {
    // BuildDirectoriesPage uses this count to judge the length of a directory before decoding it.
    // The scan stops at the first zero byte, or at the end of the field when it has none.
    const std::size_t n = strnlen(d.data, sizeof d.data);
    return int(std::count(d.data, d.data + n, '&'));
}

}  // namespace

std::string SlotTimeText(uint16_t count, bool minutes) {
    // The count is whole minutes or, without the flag, steps that ExtractSeconds turns into
    // seconds.
    if (minutes) return str(count) + " min ";
    return ExtractSeconds(count) + " sec ";
}

PageBuild BuildHardwarePage(const Database& db, const PageMetrics& m) {
    PageBuild b;
    Writer w(b, m);
    w.header(10, "Hardware Summary");
    w.at(20, "Inputs:");
    w.feed();
    w.at(40, "Type");
    w.at(120, "Debounce");
    w.at(220, "Timer");
    w.at(320, "Operation");
    w.at(470, "Other");
    w.feed();
    for (int i = 0; i < kInputs; ++i) {
        const HardwareSlot& s = db.hardware[i];
        const int type = SlotKind{s.kind}.plainType();
        // At 7 units a character the tabs put the number at 20 and the type name at 40, under the
        // Type heading. The other columns use fixed positions and do not depend on the character
        // width.
        const std::string lead = "\t" + str(i + 1) + "\t";
        const std::string debounce = SlotTimeText(s.debounce, s.flags & kFlagDebounceMinutes);
        switch (type) {
            case InputDigital:
                w.tabbed(lead + "Digital");
                w.at(120, debounce);
                w.at(320, polarityText(s.kind));
                if (s.resetMask)
                    w.at(470, (bitCount(s.resetMask) == 1 ? "Resets totalizer " : "Resets totalizers ") +
                                  NumberList(s.resetMask, 8));
                break;
            case InputWatchdog:
                w.tabbed(lead + "Watchdog");
                w.at(120, debounce);
                w.at(220, SlotTimeText(s.timer, s.flags & kFlagTimerMinutes));
                w.at(320, edgeText(s.kind, "Restart: "));
                break;
            case InputInterval:
                w.tabbed(lead + "Interval");
                w.at(120, debounce);
                w.at(320, polarityText(s.kind));
                w.at(470, std::string("Resolution: ") +
                              ((s.flags & kFlagIntervalMinutes) ? "minutes" : "seconds"));
                break;
            case InputTotalizer: {
                w.tabbed(lead + "Totalizer");
                w.at(120, debounce);
                w.at(320, edgeText(s.kind, "Count: "));
                // Every resetting input is named, not only one of them.
                uint8_t resetters = 0;
                // Looks for the digital inputs whose resetMask has this totalizer's bit. For input
                // 3, i is 2: if inputs 1 and 4 have bit 2 set, resetters becomes 0x01 | 0x08 =
                // 0x09. Inputs of another type are left out even if their mask still holds bits.
                for (int j = 0; j < kInputs; ++j)
                    if (SlotKind{db.hardware[j].kind}.plainType() == InputDigital &&
                        (db.hardware[j].resetMask & (1u << i)))
                        resetters |= uint8_t(1u << j);
                if (resetters) w.at(470, "Reset by I/P " + NumberList(resetters, 8));
                break;
            }
            case 4:
                w.tabbed(lead + "Interval");
                break;
            case kInputAnalogBit:
                w.tabbed(lead + "Analog");
                break;
            // An unlisted type keeps its numbered row with the other columns blank, so the rows
            // still match the inputs.
            default:
                w.tabbed(lead);
                break;
        }
        w.feed();
    }
    w.feed(2);
    w.tabbed("\tOutputs:");
    w.feed(3);
    w.tabbed("\t\tType");
    w.at(120, "Timer");
    w.feed(3);
    for (int i = 0; i < kOutputs; ++i) {
        const HardwareSlot& s = db.hardware[kInputs + i];
        if (s.kind == 1) {
            w.tabbed("\t" + str(i + 1) + "\tTimed");
            w.at(120, SlotTimeText(s.timer, s.flags & kFlagTimerMinutes));
        } else {
            w.tabbed("\t" + str(i + 1) + "\tOn/Off");
        }
        w.at(220, "(DTMF codes are set in Points)");
        w.feed();
    }
    b.last = true;
    return b;
}

PageBuild BuildGroupsPage(const Database& db, int page, const PageMetrics& m) {
    PageBuild b;
    Writer w(b, m);
    // Any page number is folded onto the two pages: -1 gives the first and 5 the second.
    page = page <= 0 ? 0 : 1;
    w.header(20, "Group Summary - Page " + str(page + 1));
    const int first = page == 0 ? 0 : 4;
    const int end = page == 0 ? 4 : kEditableGroups;
    for (int g = first; g < end; ++g) {
        const GroupRecord& gr = db.group[g];
        w.at(20, "Group " + str(g + 1) + (gr.enabled ? "  - Enabled" : "  - Disabled"));
        w.feed(2);
        w.at(20,
             "Name: " + ((gr.name[0] == 0 || gr.name[0] == ' ') ? std::string("(None)") : rawName(gr.name)));
        w.at(210, "Short Timer: " + str(gr.shortTimer) + " min.");
        w.at(350, gr.autoAck ? "AutoAck: Enabled" : "AutoAck: Disabled");
        w.feed();
        w.at(20, "Acknowledge Code: " + codeOrNone(gr.ackCode));
        w.at(210, "Short Times: " + str(gr.shortCycles));
        w.at(350, gr.ackRequest ? "AckRequest: Enabled" : "AckRequest: Disabled");
        w.feed();
        w.at(20, "Interrogate Code: " + codeOrNone(gr.interrogateCode));
        w.at(210, "Long Timer: " + str(gr.longTimer) + " min.");
        w.feed();
        for (int s = 0; s < 4; ++s) {
            const int d = gr.shiftDir[s];
            // Directory index 0 is A and 2 is C; an index outside the table shows as '?'.
            w.at(20, "Shift " + str(s + 1) + " uses Directory " + (d < kDirectories ? char('A' + d) : '?'));
            // The right-hand column borrows the four shift rows for the group's three output lines
            // and its input line, one to a row. They have nothing to do with the shift itself, and
            // one that is not set stays empty and adds no run.
            std::string extra;
            if (s == 0 && gr.alarmOutput)
                extra = "Output " + str(gr.alarmOutput) + " indicates this group has an alarm present.";
            if (s == 1 && gr.newAlarmOutput)
                extra = "Output " + str(gr.newAlarmOutput) + " indicates this group has a new alarm.";
            if (s == 2 && gr.ackOutput)
                extra = "Output " + str(gr.ackOutput) + " indicates this group has been acknowledged.";
            if (s == 3 && gr.localAckInput)
                extra = "Input " + str(gr.localAckInput) + " acknowledges this group.";
            w.at(210, extra);
            w.feed();
        }
        w.feed(2);
    }
    b.more = page == 0;
    // Set on both pages, but it has a meaning just when more is true.
    b.nextStart = 4;
    b.last = page == 1;
    return b;
}

PageBuild BuildGeneralPage(const Database& db, const PageMetrics& m) {
    const GeneralRecord& g = db.gen;
    // The security level is stored from 0 and shown from 1. For the two outputs 0 means not used,
    // and other values are the output's number as the user knows it.
    return linesPage("General Summary",
                     {
                         "Name: " + nameOrNone(g.siteName),
                         tempAckText(g.tempAckTime),
                         "Security Level: " + str(g.securityLevel + 1),
                         "Access Code: " + codeOrNone(g.accessCode),
                         ringsText(g.ringsBeforeAnswer),
                         "Shift Change Code: " + codeOrNone(g.shiftChangeCode),
                         "Enable Modem Code: " + codeOrNone(g.modemEnableCode),
                         std::string("Call Progress: ") + (g.callProgress ? "Enabled" : "Disabled"),
                         g.modemCdOutput ? "Modem CD Output: Output " + str(g.modemCdOutput)
                                         : "Modem CD Output: Not used ",
                         g.ringOutput ? "Ring Indicator Output: Output " + str(g.ringOutput)
                                      : "Ring Indicator Output: Not used ",
                     },
                     m);
}

// Writes the groups' use of inputs and outputs into the points that stand for them, and returns
// whether that changed a byte. A point that no group refers to is left as it was. The group
// records are not touched, so a second call right after the first returns false.
bool AlignSpecialFunctions(Database& db) {
    const Database before = db;
    for (PointRecord& p : db.alm) {
        const int n = p.port + 1;
        auto mark = [&p](uint8_t code, uint8_t groups) {
            // A marked point gives up its group membership, so its Group column on the points page
            // stays empty.
            p.groupMask = 0;
            p.specialFunction = code;
            p.specialGroups = groups;
        };
        if (p.pointType == kPointDigital) {
            const uint8_t ackGroups = GroupsWhere(
                db, [](const GroupRecord& g) { return g.localAckInput; }, n);
            if (ackGroups) mark(kSpecialAckInput, ackGroups);
        } else if (p.pointType == kPointOnOffOut || p.pointType == kPointTimerOut) {
            // In this order; the last function found stays.
            const uint8_t ack = GroupsWhere(
                db, [](const GroupRecord& g) { return g.ackOutput; }, n);
            const uint8_t fresh = GroupsWhere(
                db, [](const GroupRecord& g) { return g.newAlarmOutput; }, n);
            const uint8_t alarm = GroupsWhere(
                db, [](const GroupRecord& g) { return g.alarmOutput; }, n);
            // pointDetails settles an output with several functions in the same order, so a change
            // here has to be made there too, or the stored function and the text shown would
            // differ.
            if (ack) mark(kSpecialAckOutput, ack);
            if (fresh) mark(kSpecialNewAlarmOutput, fresh);
            if (alarm) mark(kSpecialAlarmOutput, alarm);
        }
    }
    // Comparing bytes works as long as Database is flat data; a member that owned memory elsewhere
    // would break both the copy's meaning and this test.
    return std::memcmp(&before, &db, sizeof db) != 0;
}

PageBuild BuildPointsPage(const Database& db, int page, int firstPoint, const PageMetrics& m) {
    PageBuild b;
    Writer w(b, m);
    w.header(10, "Points Summary - Page " + str(page + 1));

    int widest = 0;
    // Measured over all points and not just those of this page, so the columns keep their place
    // from page to page. A widest name of 20 characters at 7 units gives 140, which puts Group at
    // 335 and the details at 375.
    for (const auto& p : db.alm) widest = std::max(widest, int(strnlen(p.name, kNameSize)) * m.charWidth);
    const int groupX = 195 + widest;
    const int detailX = groupX + 40;
    w.at(65, "Type");
    w.at(140, "Port");
    w.at(185, "Name");
    w.at(groupX, "Group");
    w.feed();

    if (firstPoint < 0) firstPoint = 0;
    // A start past the last point gives a page with headings alone, marked last so that paging
    // ends.
    if (firstPoint >= kPoints) b.last = true;
    for (int i = firstPoint; i < kPoints; ++i) {
        const PointRecord& p = db.alm[i];
        const std::vector<std::string> details = pointDetails(db, p);
        const bool used = p.pointType == kPointDigital || p.pointType == kPointWatchdog ||
                          p.pointType == kPointTotalizer || p.pointType == kPointInterval ||
                          p.pointType == kPointAnalog || p.pointType == kPointOnOffOut ||
                          p.pointType == kPointTimerOut;
        const int group = highestGroup(p.groupMask);
        w.at(10, str(i + 1));
        w.at(30, p.disabled ? "Off" : "On");
        w.at(65, PointTypeSummaryName(p.pointType));
        // specialFunction is tested as well because AlignSpecialFunctions clears the groupMask of
        // the points it marks; their port would otherwise not be shown.
        if (group || p.specialFunction) w.at(140, (p.isOutput ? "O/P " : "I/P ") + str(p.port + 1));
        w.at(185, rawName(p.name));
        if (used && group) w.at(groupX, str(group));
        if (details.empty()) {
            w.feed();
        } else {
            // The first detail shares the row of the point's name. Feeds go between the details,
            // and one more follows the last, so three details take three rows.
            for (std::size_t k = 0; k < details.size(); ++k) {
                w.at(detailX, details[k]);
                if (k + 1 < details.size()) w.feed();
            }
            w.feed();
        }
        w.ruleAbove();
        // Tested before the line limit: when the final point also fills the page, the page is
        // marked last and no empty one follows.
        if (i == kPoints - 1) {
            b.last = true;
            break;
        }
        // Tested after a whole point, so a point is not split between pages, and a page may run
        // past the limit by the rows of its last point.
        if (w.count() > kPageLineLimit) {
            b.more = true;
            b.nextStart = i + 1;
            break;
        }
    }
    return b;
}

PageBuild BuildDirectoriesPage(const Database& db, int page, int firstDir, int dirCount,
                               const PageMetrics& m) {
    PageBuild b;
    Writer w(b, m);
    w.header(10, "Directory Summary - Page " + str(page + 1));
    // Keeps the count within the table and at least 1, so directory A is shown even when the
    // caller passes 0.
    dirCount = std::clamp(dirCount, 1, kDirectories);
    if (firstDir < 0) firstDir = 0;
    if (firstDir >= dirCount) b.last = true;
    for (int d = firstDir; d < dirCount; ++d) {
        w.at(30, std::string("Directory ") + char('A' + d));
        w.feed(2);
        const auto lines = ReadDirectory(db.dir[d]);
        const bool any = std::any_of(lines.begin(), lines.end(), [](const DirLine& l) { return !l.empty(); });
        if (!any) {
            w.at(30, "(Empty)");
            w.feed();
        } else {
            for (const auto& line : lines) {
                std::string text;
                for (const auto& cmd : line) {
                    // A letter without a name adds just its value; the null test is needed because
                    // a string cannot be built from a null pointer.
                    const char* name = CommandName(cmd.letter);
                    text += (name ? name : "") + cmd.value;
                }
                w.at(30, text);
                w.feed();
            }
        }
        w.feed();
        if (d == dirCount - 1) {
            b.last = true;
            break;
        }
        // Looks ahead, so that a directory too long for the rest of the page starts the next one.
        // The test for the last directory comes first, which keeps d + 1 inside the table. The
        // first directory of a page is placed without this test, so each page takes at least one
        // and paging moves on.
        if (w.count() + ampersands(db.dir[d + 1]) > kPageLineLimit) {
            b.more = true;
            b.nextStart = d + 1;
            break;
        }
    }
    return b;
}

PageBuild BuildWarningsPage(const std::vector<std::string>& list, int page, int firstLine,
                            const PageMetrics& m) {
    PageBuild b;
    Writer w(b, m);
    w.header(10, "Warnings - Page " + str(page + 1));
    // A negative start counts as 0. One past the end leaves the loop empty and more false, which
    // makes it the last page.
    const std::size_t first = std::size_t(std::max(firstLine, 0));
    const std::size_t end = std::min(list.size(), first + kWarningLinesPerPage);
    for (std::size_t i = first; i < end; ++i) {
        w.at(10, list[i]);
        w.feed();
    }
    // A list that ends exactly with this page gives end equal to its size, so no empty page
    // follows.
    b.more = end < list.size();
    b.nextStart = int(end);
    b.last = !b.more;
    return b;
}

PageBuild BuildAlarmsPage(const Database& db, const PageMetrics& m) {
    PageBuild b;
    Writer w(b, m);
    w.header(10, "Alarm Summary");
    // In this view an alarm is one of the first eight points. Disabled is tested before the
    // directory; a groupMask other than 1 or 2 adds nothing, so the line then ends with the name.
    for (int i = 0; i < 8; ++i) {
        const PointRecord& p = db.alm[i];
        std::string line = "Alarm " + str(i + 1) + ": " + nameOrEmpty(p.name);
        if (p.disabled)
            line += " is Disabled";
        else if (p.groupMask == 1)
            line += " is using Directory A";
        else if (p.groupMask == 2)
            line += " is using Directory B";
        w.at(20, line);
        w.feed();
    }
    w.feed();
    // Polarity, latching and debounce are read from the first input and the first point alone, and
    // the page states them for all alarms.
    const bool low = db.hardware[0].kind & kInputPolarityBit;
    const bool latched = db.alm[0].latched != 0;
    w.at(20,
         std::string("Input Format is ") + (low ? (latched ? "Normally Low, Latching." : "Normally Low.")
                                                : (latched ? "Normally High, Latching." : "Normally High.")));
    w.feed(2);
    const HardwareSlot& in1 = db.hardware[0];
    std::string debounce;
    if (in1.flags & kFlagDebounceMinutes)
        debounce = intervalText(in1.debounce, true);
    else if (in1.debounce == 2)
        debounce = "0 seconds.";
    else
        debounce = intervalText(in1.debounce, false);
    w.at(20, "Debounce timers are " + debounce);
    w.feed();
    b.last = true;
    return b;
}

PageBuild BuildOutputsPage(const Database& db, const PageMetrics& m) {
    PageBuild b;
    Writer w(b, m);
    w.header(10, "Output Summary");
    // Names for outputs 4 to 8, padded to 16 characters so that the text after them lines up.
    static const char* const kFixedNames[] = {"Carrier Detect  ", "Ring            ", "Any Alarm       ",
                                              "New Alarm       ", "Acknowledge     "};
    auto codeText7 = [](const char(&code)[kCodeSize]) {
        if (codeEmpty(code)) return std::string("  empty");
        std::string s = CodeText(code);
        // Pads to the seven characters of "  empty", so a code of three digits gets four blanks
        // and the next column stays in line.
        if (s.size() < 7) s.append(7 - s.size(), ' ');
        return s;
    };
    for (int n = 1; n <= kOutputs; ++n) {
        const HardwareSlot& s = db.hardware[kInputs + n - 1];
        const bool timed = s.kind == 1;
        const std::string interval = ", Interval: " + intervalText(s.timer, s.flags & kFlagTimerMinutes);
        std::string line = "Output " + str(n) + ": ";
        // Outputs 1 to 3 take their names from points 9 to 11, alm[8] to alm[10]. Output 4 starts
        // the fixed names at index 0 and output 8 ends them at 4.
        line += n <= 3 ? nameOrEmpty(db.alm[8 + n - 1].name) : kFixedNames[n - 4];
        line += timed ? " is a Timed type,   " : " is an On/Off type, ";
        if (n == 5 || n == 8) {
            line += " Hardware control" + interval;
        } else if (n == 6 || n == 7) {
            line += " Hardware control";
        } else {
            // Reached by outputs 1 to 4, which DTMF codes can switch. A timed one shows its
            // interval where an on/off one shows the OFF code.
            const PointRecord& p = db.alm[8 + n - 1];
            line += " ON code: " + codeText7(p.code);
            line += timed ? interval : ", OFF code: " + codeText7(p.offCode);
        }
        w.at(20, line);
        w.feed();
    }
    b.last = true;
    return b;
}

PageBuild BuildBasicGeneralPage(const Database& db, const PageMetrics& m) {
    // Uses the title and text helpers of BuildGeneralPage, but with six rows in an order of their
    // own, so a row added there does not appear here.
    const GeneralRecord& g = db.gen;
    return linesPage("General Summary",
                     {
                         "Name: " + nameOrNone(g.siteName),
                         ringsText(g.ringsBeforeAnswer),
                         "Access Code: " + codeOrNone(g.accessCode),
                         "Modem Enable Code: " + codeOrNone(g.modemEnableCode),
                         tempAckText(g.tempAckTime),
                         std::string("Call Progress: ") + (g.callProgress ? "Enabled" : "Disabled"),
                     },
                     m);
}

}  // namespace mt6
