#include "editors/points/point_dialogs.h"

#include <cstring>
#include <optional>

#include "database/encodings.h"

namespace mt6 {

namespace {

// A code field's stored digits, up to its terminator.
std::string storedCode(const char (&field)[kCodeSize]) {
    return std::string(field, strnlen(field, 8));
}

bool sameName(const PointRecord& a, const PointRecord& b) {
    return std::memcmp(a.name, b.name, kNameSize) == 0;
}

bool sameBinding(const PointRecord& a, const PointRecord& b) {
    return a.port == b.port && a.isOutput == b.isOutput && a.pointType == b.pointType;
}

// The port-change form: the point keeps only its new binding.
void clearAfterMove(PointRecord& r, const PortRules& rules) {
    r.latched = 0;
    r.groupMask = 0;
    SetName(r.name, "");
    std::memset(r.code, 0, sizeof r.code);
    if (rules.clearsOffCode) std::memset(r.offCode, 0, sizeof r.offCode);
    r.disabled = rules.disabledAfterMove;
}

}  // namespace

std::string PointCaption(PointDialogKind kind, int index, const PointRecord& p) {
    const std::string n = std::to_string(index + 1);
    switch (kind) {
        case PointDialogKind::NewPoint:
            return "SELECT A NEW INPUT OR OUTPUT PORT";
        case PointDialogKind::Special:
            return "POINT " + n + "  - ACKNOWLEDGE INPUT";
        case PointDialogKind::Digital:
            return "ALARM POINT  " + n + "  - DIGITAL ";
        case PointDialogKind::Wdog:
            return "ALARM POINT  " + n + "  - WATCHDOG ";
        case PointDialogKind::Analog:
            return "ALARM POINT  " + n + "  - ANALOG";
        case PointDialogKind::Total:
            return "ALARM POINT  " + n + "  - TOTALIZER";
        case PointDialogKind::Interval:
            return "ALARM POINT " + n + "  - INTERVAL";
        case PointDialogKind::Output:
            break;
    }
    return "ALARM POINT  " + n + (p.pointType == kPointTimerOut ? "  - TIMED OUTPUT" : "  - ON/OFF OUTPUT");
}

int GroupOfMask(uint8_t groupMask) {
    for (int g = 0; g < kEditableGroups; ++g)
        if (groupMask == (1u << g)) return g;
    return 0;
}

void SetFixedCounts(PointRecord& p) {
    p.lowAlarmCounts = 0;
    p.highAlarmCounts = 0;
    p.lowResetCounts = 0;
    p.highResetCounts = 1;
}

PointDialogCore::PointDialogCore(PointDialogKind kind, PointEdit edit, const Database& db)
    : kind_(kind), e_(edit), db_(db) {}

PointForm PointDialogCore::load() const {
    const PointRecord& r = e_.edit;
    PointForm f;
    f.kind = kind_;
    f.caption = PointCaption(kind_, e_.index, r);
    f.name = NameText(r.name);
    f.enabled = r.disabled == 0;
    f.alarmState = r.latched ? 1 : 0;
    f.code = CodeText(r.code);
    f.offCode = CodeText(r.offCode);
    f.group = GroupOfMask(r.groupMask);
    f.ports = PortLines(db_, RulesOf(kind_).shown);
    f.port = PortLineOf(r);
    f.decimalPlace = r.decimalPlace;
    f.units = {r.unitPrefix, r.unitName, r.unitSuffix};
    return f;
}

bool PointDialogCore::choosePort(PointForm& f, int line, Prompter& p) {
    const int previous = PortLineOf(e_.edit);
    if (kind_ == PointDialogKind::NewPoint || line < 0 || line >= kPortLines) {
        f.port = kind_ == PointDialogKind::NewPoint ? line : previous;
        return false;
    }
    if (line == previous) return false;
    const PortRules rules = RulesOf(kind_);
    if (!MayMoveToPort(rules, e_.index, line, e_.copies, db_, p)) {
        f.port = previous;
        return false;
    }
    const PortBinding b = BindingOfLine(db_, line);
    PointRecord& r = e_.edit;
    r.pointType = b.pointType;
    r.port = b.port;
    r.isOutput = b.isOutput;
    if (rules.flagsChangedType) e_.changedType = true;
    clearAfterMove(r, rules);
    f.port = line;
    portChanged_ = true;
    return true;
}

void PointDialogCore::storeCommon(const PointForm& f, PointRecord& r) {
    SetName(r.name, f.name);
    r.groupMask = uint8_t(1u << (f.group >= 0 && f.group < kEditableGroups ? f.group : 0));
    r.disabled = f.enabled ? 0 : 1;
}

CloseResult PointDialogCore::close(PointForm& f, CloseKind kind, Session& s, Prompter& p) {
    if (portChanged_) return CloseResult::Close();  // the port-change form is already stored
    switch (kind_) {
        case PointDialogKind::NewPoint:
            return kind == CloseKind::Ok ? closeNewPoint(f, s, p) : CloseResult::Close();
        case PointDialogKind::Special:
            return closeSpecial(f, kind, s, p);
        case PointDialogKind::Digital:
        case PointDialogKind::Wdog:
            return closePointDialog(f, kind, s, p);
        case PointDialogKind::Output:
            return closeOutput(f, kind, s, p);
        case PointDialogKind::Interval:
            if (kind == CloseKind::Ok) storeCommon(f, e_.edit);
            return CloseResult::Close();
        case PointDialogKind::Total:
            return closeTotal(f, kind, p);
        case PointDialogKind::Analog:
            break;
    }
    return CloseResult::Close();
}

CloseResult PointDialogCore::closeNewPoint(PointForm& f, Session& s, Prompter& p) {
    PointRecord& r = e_.edit;
    const int line = f.port >= 0 && f.port < kPortLines ? f.port : kUnusedLine;
    if (!MayMoveToPort(RulesOf(kind_), e_.index, line, e_.copies, db_, p)) {
        f.port = PortLineOf(r);
        return CloseResult::Stay(kPort);
    }
    const PortBinding b = BindingOfLine(db_, line);
    const bool changed = b.pointType != r.pointType || b.port != r.port || b.isOutput != r.isOutput;
    r.pointType = b.pointType;
    r.port = b.port;
    r.isOutput = b.isOutput;
    r.groupMask = 0;
    r.latched = 0;
    r.disabled = 1;
    SetName(r.name, "");
    std::memset(r.code, 0, sizeof r.code);
    if (changed) s.markChanged();
    return CloseResult::Close();
}

CloseResult PointDialogCore::closePointDialog(PointForm& f, CloseKind kind, Session& s, Prompter& p) {
    PointRecord r = e_.edit;
    storeCommon(f, r);
    SetCode(r.code, f.code);
    r.latched = f.alarmState == 1 ? 1 : 0;
    const PointRecord& was = e_.edit;
    const bool differs = r.latched != was.latched || r.disabled != was.disabled ||
                         r.groupMask != was.groupMask || !sameBinding(r, was) || !sameName(r, was) ||
                         storedCode(r.code) != storedCode(was.code);
    if (kind != CloseKind::Ok) {
        if (!differs) return CloseResult::Close();
        if (!WarningDialog(s, p, "Digital")) return CloseResult::Stay();
        e_.edit = e_.backup;
        return CloseResult::Close();
    }
    if (CheckDTMF(f.code, true)) {
        p.ask("Error", "Invalid digit found in the DTMF code, use 0-9, *, #, A, B, C and D only.",
              Buttons::Ok, Icon::Stop);
        return CloseResult::Refuse(kCode);
    }
    if (kind_ == PointDialogKind::Wdog) SetFixedCounts(r);
    e_.edit = r;
    if (differs) s.markChanged();
    return CloseResult::Close();
}

CloseResult PointDialogCore::closeSpecial(PointForm& f, CloseKind kind, Session& s, Prompter& p) {
    PointRecord r = e_.edit;
    SetName(r.name, f.name);
    r.disabled = f.enabled ? 0 : 1;
    const PointRecord& was = e_.edit;
    const bool differs = !sameName(r, was) || r.disabled != was.disabled || r.groupMask != was.groupMask ||
                         !sameBinding(r, was);
    if (kind != CloseKind::Ok) {
        if (differs && !WarningDialog(s, p, "Digital")) return CloseResult::Stay();
        return CloseResult::Close();
    }
    std::memset(r.code, 0, sizeof r.code);
    e_.edit = r;
    if (differs) s.markChanged();
    return CloseResult::Close();
}

const char* PointDialogCore::outputClaimText() const {
    if (!e_.edit.isOutput) return nullptr;
    const int n = e_.edit.port + 1;
    auto claimed = [&](auto field) { return GroupsClaiming(db_, field, n, kEditableGroups) != 0; };
    if (claimed([](const GroupRecord& g) { return g.alarmOutput; }))
        return "This output is being used to indicate an alarm is present - DTMF codes are not allowed.";
    if (claimed([](const GroupRecord& g) { return g.newAlarmOutput; }))
        return "This output is being used to indicate a new alarm is present - DTMF codes are not allowed.";
    if (claimed([](const GroupRecord& g) { return g.ackOutput; }))
        return "This output is being used to indicate acknowledge has been received - DTMF codes are not "
               "allowed.";
    return nullptr;
}

CloseResult PointDialogCore::closeOutput(PointForm& f, CloseKind kind, Session& s, Prompter& p) {
    // The entries go into the edit copy first; a later Cancel puts the backup back.
    PointRecord& r = e_.edit;
    storeCommon(f, r);
    SetCode(r.code, f.code);
    SetCode(r.offCode, f.offCode);
    if (kind != CloseKind::Ok && std::memcmp(&r, &e_.backup, sizeof r) != 0) {
        if (!WarningDialog(s, p, "Output")) return CloseResult::Stay();
        r = e_.backup;
        return CloseResult::Close();
    }
    const char* claim = outputClaimText();
    auto refuse = [&p](const char* text) { p.ask("Error", text, Buttons::Ok, Icon::Stop); };
    auto emptyBoth = [&] {
        f.code.clear();
        f.offCode.clear();
    };
    // Each code is checked in full, the ON code first.
    auto check = [&](const std::string& code, const char* field,
                     const char* invalid) -> std::optional<CloseResult> {
        if (!code.empty() && claim) {
            refuse(claim);
            emptyBoth();
            return CloseResult::Stay(field);
        }
        if (CheckDTMF(code, true)) {
            refuse(invalid);
            return CloseResult::Refuse(field);
        }
        return std::nullopt;
    };
    if (auto r = check(f.code, kCode,
                       "Invalid digit found in the DTMF ON code, use 0-9, *, #, A, B, C and D only."))
        return *r;
    if (auto r = check(f.offCode, kOffCode,
                       "Invalid digit found in the DTMF OFF code, use 0-9, *, #, A, B, C and D only."))
        return *r;
    return CloseResult::Close();
}

CloseResult PointDialogCore::closeTotal(PointForm& f, CloseKind kind, Prompter& p) {
    if (kind != CloseKind::Ok) return CloseResult::Close();
    if (CheckDTMF(f.code, true)) {
        p.ask("Error", "Invalid digit found in the Clear Code, use 0-9, *, #, A, B, C and D only.",
              Buttons::Ok, Icon::Stop);
        return CloseResult::Refuse(kCode);
    }
    PointRecord& r = e_.edit;
    storeCommon(f, r);
    r.decimalPlace = uint8_t(f.decimalPlace);
    r.unitPrefix = f.units[0];
    r.unitName = f.units[1];
    r.unitSuffix = f.units[2];
    SetCode(r.code, f.code);
    return CloseResult::Close();
}

}  // namespace mt6
