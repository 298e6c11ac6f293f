/*
 * Moves an analog point between its record, a working buffer and the form on screen. load fills
 * buffer and form from the edit copy; calibration and units then change the buffer, and
 * endCalibration brings accepted alarm texts into the form. close gathers both into a trial
 * record, compares it with the edit copy and stores it on OK. Port moves go through the shared
 * PointDialogCore.
 */
#include "editors/points/analog_dialog.h"

#include <cstring>

#include "database/encodings.h"

namespace mt6 {

AnalogDialogCore::AnalogDialogCore(PointEdit edit, const Database& db)
    : e_(edit), ports_(PointDialogKind::Analog, edit, db) {}

AnalogForm AnalogDialogCore::load() {
    const PointRecord& r = e_.edit;
    LoadAnalogBuffer(buffer, r);
    buffer.name = NameText(r.name);
    buffer.tag = CodeText(r.code);
    buffer.latched = r.latched;
    buffer.disabled = r.disabled;
    buffer.groupMask = r.groupMask;
    AnalogRoutines(buffer).AlarmtoCalib();

    const PointForm p = ports_.load();
    AnalogForm f;
    f.caption = p.caption;
    f.name = p.name;
    f.enabled = p.enabled;
    f.alarmState = p.alarmState;
    f.tag = p.code;
    f.group = p.group;
    f.ports = p.ports;
    f.port = p.port;
    f.highAlarm = buffer.highSetpointText;
    f.lowAlarm = buffer.lowSetpointText;
    return f;
}

bool AnalogDialogCore::choosePort(AnalogForm& f, int line, Prompter& p) {
    // A scratch form, as the shared core works on PointForm; only its port line comes back,
    // whether or not the point moved.
    PointForm pf;
    const bool moved = ports_.choosePort(pf, line, p);
    f.port = pf.port;
    return moved;
}

void AnalogDialogCore::beginCalibration() {
    AnalogRoutines(buffer).AlarmtoCalib();
    buffer.accepted = false;
}

void AnalogDialogCore::endCalibration(AnalogForm& f) {
    if (!buffer.accepted) return;
    AnalogRoutines(buffer).CalibtoAlarm();
    f.highAlarm = buffer.highSetpointText;
    f.lowAlarm = buffer.lowSetpointText;
}

void AnalogDialogCore::setUnits(const std::array<uint8_t, 3>& codes) {
    buffer.unitPrefix = codes[0];
    buffer.unitName = codes[1];
    buffer.unitSuffix = codes[2];
}

CloseResult AnalogDialogCore::close(AnalogForm& f, CloseKind kind, Session& s, Prompter& p) {
    // Must come first: storing a record built from the buffer would overwrite the port-change
    // form.
    if (ports_.portChanged()) return CloseResult::Close();  // the port-change form is stored
    // The tag is checked whichever button closes: a bad one is never kept or compared.
    if (CheckDTMF(f.tag, true)) {
        p.ask("Error", "Invalid digit found in the DTMF code, use 0-9, *, #, A, B, C and D only.",
              Buttons::Ok, Icon::Stop);
        return CloseResult::Refuse(kTag);
    }
    buffer.name = f.name;
    buffer.tag = f.tag;
    // One bit per group: index 2 gives 1 << 2 = 4. An index out of range, such as -1, falls back
    // to the first group.
    buffer.groupMask = uint8_t(1u << (f.group >= 0 && f.group < kEditableGroups ? f.group : 0));
    buffer.disabled = f.enabled ? 0 : 1;
    buffer.latched = f.alarmState == 1 ? 1 : 0;

    // Starting from the edit copy keeps the fields this dialog doesn't handle, so they don't count
    // as differences below.
    PointRecord r = e_.edit;
    StoreAnalogFields(buffer, r);
    r.port = buffer.port;
    r.isOutput = buffer.isOutput;
    r.pointType = buffer.pointType;
    r.latched = buffer.latched;
    r.disabled = buffer.disabled;
    r.groupMask = buffer.groupMask;
    SetName(r.name, buffer.name);
    SetCode(r.code, buffer.tag);
    const bool differs = std::memcmp(&r, &e_.edit, sizeof r) != 0;

    if (kind != CloseKind::Ok) {
        if (!differs) return CloseResult::Close();
        if (!WarningDialog(s, p, kSubject)) return CloseResult::Stay();
        // A confirmed discard goes back to the backup, not just to the present edit copy.
        e_.edit = e_.backup;
        return CloseResult::Close();
    }
    e_.edit = r;
    if (differs) s.markChanged();
    return CloseResult::Close();
}

}  // namespace mt6
