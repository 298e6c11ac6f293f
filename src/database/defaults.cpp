#include "database/defaults.h"

#include <algorithm>
#include <cstring>

#include "database/encodings.h"
#include "database/session.h"

namespace mt6 {

namespace {

// mt6.ini may hold anything; the sequence must stay 31 characters so that it fits its field.
std::string usableNumber(const std::string& configured, const std::string& fallback) {
    // The fixed parts take 1 + 6 + 2 = 9 characters, so two numbers of 11 digits give 31. Another
    // length or a single non-digit selects the fallback.
    const bool ok = configured.size() == 11 && std::all_of(configured.begin(), configured.end(),
                                                           [](char c) { return c >= '0' && c <= '9'; });
    return ok ? configured : fallback;
}

void writeCallSequence(GeneralRecord& gen, const Settings& settings) {
    const std::string seq = BuildCallSequence(settings);
    // Zeroing first removes the tail of a longer earlier sequence, and the copy limit keeps the
    // last byte as terminator.
    std::memset(gen.callSequence, 0, sizeof gen.callSequence);
    std::memcpy(gen.callSequence, seq.data(), std::min(seq.size(), sizeof gen.callSequence - 1));
}

}  // namespace

std::string BuildCallSequence(const Settings& settings) {
    // A default-constructed Settings supplies the fallback numbers.
    const Settings factory;
    std::string n1 = usableNumber(settings.callNumber1, factory.callNumber1);
    std::string n2 = usableNumber(settings.callNumber2, factory.callNumber2);
    // Only the numbers are converted, before joining: a typed 105 is stored as 1:5.
    ASCII2DTMF(n1);
    ASCII2DTMF(n2);
    return "P" + n1 + "Y&W5&P" + n2 + "Y&";
}

void PadAllTags(Database& db) {
    auto pad = [](char(&name)[kNameSize]) {
        char work[kNameSize + 1];
        std::memcpy(work, name, kNameSize);
        work[kNameSize] = 0;
        PadTag(work);
        std::memcpy(name, work, kNameSize);
    };
    pad(db.gen.siteName);
    for (auto& g : db.group) pad(g.name);
    for (auto& p : db.alm) pad(p.name);
}

void DefaultValues(Database& db, const Settings& settings) {
    for (auto& slot : db.hardware) {
        if (slot.debounce == 0) {
            slot.debounce = 2;
            // The flag changes together with the value, so a leftover minutes flag cannot alter
            // the unit of the new 2; the other flag bits stay.
            slot.flags &= uint8_t(~kFlagDebounceMinutes);
        }
        if (slot.timer == 0) {
            slot.timer = 10;
            slot.flags |= kFlagTimerMinutes;
        }
    }
    for (auto& p : db.alm) {
        // The limits themselves are valid: prefix 7, name 20 and suffix 4 are kept, and 8, 21 and
        // 5 become 0.
        if (p.unitPrefix > 7) p.unitPrefix = 0;
        if (p.unitName > 20) p.unitName = 0;
        if (p.unitSuffix > 4) p.unitSuffix = 0;
        // This only sets the flag; a point in use keeps whatever disabled state it had.
        if (p.pointType == kPointUnused) p.disabled = 1;
    }
    for (auto& g : db.group) {
        if (g.shortCycles == 0) g.shortCycles = 5;
        if (g.shortTimer == 0) g.shortTimer = 4;
        if (g.longTimer == 0) g.longTimer = 30;
    }
    for (auto& d : db.dir) {
        if (d.data[0] == 0) {
            // A lone '&' is the stored empty directory, which ReadDirectory turns into no lines.
            // Only two bytes are written; the rest keep their contents.
            d.data[0] = '&';
            d.data[1] = 0;
        }
    }
    PadAllTags(db);
    writeCallSequence(db.gen, settings);
}

void DefaultValues(Session& s) {
    // Unlike the Session form of ClearDatabase, this sends no DataChanged event.
    DefaultValues(s.db, s.settings);
}

void ClearDatabase(Database& db, const Settings& settings, bool keepDirectories) {
    const uint8_t mode = db.gen.mode;
    if (!keepDirectories) {
        for (auto& d : db.dir) {
            std::memset(d.data, 0, sizeof d.data);
            d.data[0] = '&';
        }
    }
    for (auto& p : db.alm) p = PointRecord{};
    db.gen = GeneralRecord{};
    for (auto& g : db.group) g = GroupRecord{};
    db.gen.mode = mode;

    if (mode != 0) {
        for (int i = 0; i < kSlots; ++i) {
            HardwareSlot& h = db.hardware[i];
            h = HardwareSlot{};
            h.debounce = 40;
            h.timer = i < kInputs ? 0 : 400;
        }
        db.hardware[15].kind = 1;
        db.hardware[15].timer = 200;
        db.hardware[11].kind = 1;
        db.hardware[11].flags = 0;
        db.hardware[11].timer = 2400;
        db.hardware[12].kind = 1;
        db.hardware[12].flags = 0;
        db.hardware[12].timer = 80;

        // The eight inputs as enabled digital points, then the three outputs as disabled on/off
        // points; all in group 1.
        const auto onPort = [&db](int point, uint8_t type, bool output, int port) {
            PointRecord& p = db.alm[point];
            p.pointType = type;
            p.disabled = output ? 1 : 0;
            p.latched = 0;
            p.groupMask = 1;
            p.isOutput = output ? 1 : 0;
            p.port = uint16_t(port);
        };
        for (int k = 0; k < 8; ++k) {
            onPort(k, kPointDigital, false, k);
            db.alm[k].highResetCounts = 1;
        }
        for (int k = 0; k < 3; ++k) onPort(8 + k, kPointOnOffOut, true, k);
        for (int k = 16; k < kPoints; ++k) db.alm[k].disabled = 1;

        for (int g = 0; g < 2; ++g) {
            GroupRecord& r = db.group[g];
            r.enabled = 1;
            r.shortCycles = 5;
            r.shortTimer = 20;
            r.longTimer = 20;
            r.ackRequest = 1;
            r.alarmOutput = 6;
            r.newAlarmOutput = 7;
            r.ackOutput = 8;
        }
        const uint8_t dirs1[4] = {0, 1, 1, 1};
        const uint8_t dirs2[4] = {1, 1, 1, 1};
        std::memcpy(db.group[0].shiftDir, dirs1, 4);
        std::memcpy(db.group[1].shiftDir, dirs2, 4);

        db.gen.modemCdOutput = 4;
        db.gen.ringOutput = 5;
        db.gen.ringsBeforeAnswer = 2;
        db.gen.securityLevel = 0;
        PadAllTags(db);
    } else {
        for (auto& p : db.alm) {
            p.disabled = 1;
            p.highAlarmCounts = 0;
            p.lowAlarmCounts = 0;
            p.highResetCounts = 1;
            p.lowResetCounts = 0;
        }
        db.gen.ringsBeforeAnswer = 2;
        for (auto& h : db.hardware) h = HardwareSlot{};
        DefaultValues(db, settings);
    }
    writeCallSequence(db.gen, settings);
}

void ClearDatabase(Session& s, bool keepDirectories) {
    ClearDatabase(s.db, s.settings, keepDirectories);
    // Sent last, so listeners see the finished image.
    s.notify(SessionEvent::DataChanged);
}

uint8_t MakeMask(int n) {
    // Below 1 gives bit 0, and larger numbers wrap: 8 gives 0x01, 9 gives 0x02.
    if (n < 1) return 1;
    return uint8_t(1u << (n % 8));
}

uint8_t MakeNotMask(int n) {
    if (n < 1) return 0xFE;
    // There is no wrapping here: from 8 up the mask clears nothing, so MakeNotMask(9) is 0xFF and
    // not the complement of MakeMask(9).
    if (n >= 8) return 0xFF;
    return uint8_t(~(1u << n));
}

uint16_t FixInt(uint16_t v) {
    // Swaps the two bytes, 0x1234 to 0x3412; a second call restores the value.
    return uint16_t((v >> 8) | (v << 8));
}

}  // namespace mt6
