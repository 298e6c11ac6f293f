/*
 * Describes the port list the point dialogs share and decides whether a point may move to a chosen
 * line. A line number doubles as a hardware slot number, with the last line standing for no port.
 * RulesOf() gives each dialog its set of checks, PortMarkers() finds what groups and the general
 * record claim, and both the list text and MayMoveToPort() build on those markers. Nothing here
 * changes a point or the database; a move is carried out by the caller.
 */
#include "editors/points/port_list.h"

namespace mt6 {

namespace {

// The port and its type take this many characters before the markers.
constexpr std::size_t kPortTextWidth = 16;

// Unknown types show as digital, like the point type a port of them gives.
const char* inputTypeText(const HardwareSlot& s) {
    return PointTypeName(SlotPointType(s, false));
}

// Unknown input types count as digital, as the list shows them.
bool isDigitalSlot(const HardwareSlot& s) {
    // The analog bit decides before the type is looked at. Type values beyond the totalizer are
    // unknown ones and fall back to digital.
    if (s.kind & kInputAnalogBit) return false;
    const int type = SlotKind{s.kind}.type();
    return type == InputDigital || type > InputTotalizer;
}

bool isInputLine(int line) {
    return line >= 0 && line < kInputs;
}
bool isOutputLine(int line) {
    return line >= kInputs && line < kInputs + kOutputs;
}

}  // namespace

// Starts from the struct's defaults, so a case names just what differs: all markers shown, every
// check off and the point disabled after a move.
PortRules RulesOf(PointDialogKind kind) {
    PortRules r;
    switch (kind) {
        case PointDialogKind::NewPoint:
            // No question is asked first, because an unused point has no settings to lose.
            r.refuseMarked = true;
            r.checkInputs = true;
            break;
        case PointDialogKind::Special:
            // Hiding a marker also exempts it from the refusal, as MayMoveToPort() masks with the
            // same bits. A totalizer reset input is therefore not refused here but leads to the
            // question in step 4.
            r.shown = kAllMarkers & ~unsigned(MarkRes);
            r.refuseMarked = r.askFirst = r.checkInputs = true;
            break;
        case PointDialogKind::Digital:
        case PointDialogKind::Wdog:
            // With all markers shown, a digital input that resets totalizers is already refused in
            // step 1.
            r.refuseMarked = r.askFirst = r.checkInputs = r.flagsChangedType = true;
            break;
        case PointDialogKind::Analog:
            r.refuseMarked = r.askFirst = r.flagsChangedType = true;
            r.disabledAfterMove = 0;
            break;
        case PointDialogKind::Total:
            // Marked lines are not refused for this dialog, so the mask affects the list text
            // alone. Inputs that other points acknowledge with are still caught by checkInputs.
            r.shown = kAllMarkers & ~unsigned(MarkRing | MarkCd);
            r.askFirst = r.checkInputs = true;
            break;
        case PointDialogKind::Interval:
            r.shown = kAllMarkers & ~unsigned(MarkRing | MarkCd);
            r.askFirst = r.checkInputs = true;
            r.disabledAfterMove = 0;
            break;
        case PointDialogKind::Output:
            // Claimed outputs are refused by step 2 instead of step 1, which lets the message name
            // the function that holds the output.
            r.refuseClaimedOutputs = r.askFirst = r.flagsChangedType = r.clearsOffCode = true;
            r.disabledAfterMove = 0;
            break;
    }
    return r;
}

unsigned PortMarkers(const Database& db, int line) {
    unsigned m = 0;
    if (isInputLine(line)) {
        const HardwareSlot& s = db.hardware[line];
        // An input that is not digital shows no marker, even if it has a reset mask or a group
        // names it.
        if (!isDigitalSlot(s)) return 0;
        const int n = line + 1;
        if (s.resetMask) m |= MarkRes;
        if (GroupsClaiming(
                db, [](const GroupRecord& g) { return g.localAckInput; }, n))
            m |= MarkAckIn;
    } else if (isOutputLine(line)) {
        const int n = line - kInputs + 1;
        if (GroupsClaiming(
                db, [](const GroupRecord& g) { return g.ackOutput; }, n))
            m |= MarkAckOut;
        if (GroupsClaiming(
                db, [](const GroupRecord& g) { return g.newAlarmOutput; }, n))
            m |= MarkNew;
        if (GroupsClaiming(
                db, [](const GroupRecord& g) { return g.alarmOutput; }, n))
            m |= MarkAlm;
        if (db.gen.ringOutput == n) m |= MarkRing;
        if (db.gen.modemCdOutput == n) m |= MarkCd;
    }
    return m;
}

std::string PortLineText(const Database& db, int line, unsigned shown) {
    if (!isInputLine(line) && !isOutputLine(line)) return "UNUSED";
    std::string text;
    if (isInputLine(line)) {
        text = "I/P " + std::to_string(line + 1) + inputTypeText(db.hardware[line]);
    } else {
        text = "O/P " + std::to_string(line - kInputs + 1) +
               (db.hardware[line].kind == 1 ? " TIMED" : " ON/OFF");
    }
    // The text is widened but not cut, so a longer type name would push the markers right.
    if (text.size() < kPortTextWidth) text.resize(kPortTextWidth, ' ');
    // The order must follow the bits of PortMarker, since the loop below uses the bit number as
    // index.
    static const char* const names[] = {">RES<", ">ACK<", "<ACK>", "<NEW>", "<ALM>", "<RING>", "<CD>"};
    const unsigned marks = PortMarkers(db, line) & shown;
    for (int i = 0; i < 7; ++i)
        if (marks & (1u << i)) text += names[i];
    return text;
}

std::vector<std::string> PortLines(const Database& db, unsigned shown) {
    std::vector<std::string> out;
    for (int line = 0; line < kPortLines; ++line) out.push_back(PortLineText(db, line, shown));
    return out;
}

int PortLineOf(const PointRecord& p) {
    // A port above 7 would land on another kind's line or past the list, so it is shown as
    // "UNUSED".
    if (p.pointType == kPointUnused || p.port > 7) return kUnusedLine;
    return p.isOutput ? kInputs + p.port : p.port;
}

std::optional<int> SlotOfLine(int line) {
    // Inputs come first in both the list and the hardware table, so the line is the slot number as
    // it stands.
    if (isInputLine(line) || isOutputLine(line)) return line;
    return std::nullopt;
}

PortBinding BindingOfLine(const Database& db, int line) {
    return PointTypeOfPort(db, SlotOfLine(line));
}

// The steps run in order and the first refusal ends them. Step 4 comes after the question about
// deleting settings, so a move can still be refused once the user has said Yes. Since nothing is
// modified here, false leaves the point as it was.
bool MayMoveToPort(const PortRules& rules, int index, int line,
                   const std::array<PointRecord, kPoints>& copies, const Database& db, Prompter& p) {
    const bool input = isInputLine(line);
    const bool output = isOutputLine(line);

    // 1. A marked line cannot carry a point.
    if (rules.refuseMarked && (PortMarkers(db, line) & rules.shown)) {
        p.ask("Warning",
              input ? "This input is being used for a special function and cannot be used as a point."
                    : "This output is being used for a special function and cannot be used as a point.",
              Buttons::Ok, Icon::Exclamation);
        return false;
    }

    // 2. The outputs of groups 1 to 6 and of the general record.
    if (rules.refuseClaimedOutputs && output) {
        const int n = line - kInputs + 1;
        // Shows the message and returns false, so that a caller can report and leave in one
        // statement.
        auto refuse = [&p](const std::string& who, const char* function) {
            p.ask("Error",
                  who + " is using this output for the " + function +
                      " special function.  This output is not available as a general purpose output.",
                  Buttons::Ok, Icon::Stop);
            return false;
        };
        for (int g = 0; g < kEditableGroups; ++g) {
            const GroupRecord& gr = db.group[g];
            if (gr.alarmOutput == n) return refuse("One of the Groups", "Alarm Present");
            if (gr.newAlarmOutput == n) return refuse("One of the Groups", "New Alarm Out");
            if (gr.ackOutput == n) return refuse("One of the Groups", "Acknowledge Out");
        }
        if (db.gen.modemCdOutput == n) return refuse("The General section", "Carrier Detect Out");
        if (db.gen.ringOutput == n) return refuse("The General section", "Ring Out");
    }

    // 3. Whatever the point held goes with the move.
    if (rules.askFirst && p.ask("Warning", "Changing the port will delete existing settings - Continue?",
                                Buttons::YesNoDefaultNo, Icon::Exclamation) != Answer::Yes)
        return false;

    // 4. Inputs another point acknowledges with, and totalizer resets.
    if (rules.checkInputs && input) {
        for (int i = 0; i < kPoints; ++i) {
            // Looks at the working copies rather than the stored points, so moves not yet saved
            // count too. Input lines equal input ports, which allows comparing the port with the
            // line directly.
            const PointRecord& other = copies[std::size_t(i)];
            if (i == index || other.specialFunction != kSpecialAckInput || other.isOutput ||
                other.port != line)
                continue;
            p.ask("Error",
                  "Point " + std::to_string(i + 1) +
                      " is using this input for the Acknowledge Input function - select a different I/O",
                  Buttons::Ok, Icon::Stop);
            return false;
        }
        // Unlike the acknowledge check this is a question: Yes lets the move go ahead, and any
        // other answer stops it.
        if (db.hardware[line].resetMask &&
            p.ask("Warning",
                  "Input " + std::to_string(line + 1) + " is also used as a totalizer reset - Proceed?",
                  Buttons::YesNo, Icon::Exclamation) != Answer::Yes)
            return false;
    }
    return true;
}

}  // namespace mt6
