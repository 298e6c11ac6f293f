// The pure parts of the database: encodings and checks, repair and clearing, the directory
// codec, point types and the field listing.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "database/defaults.h"
#include "database/directory_codec.h"
#include "database/encodings.h"
#include "database/field_listing.h"
#include "database/point_types.h"

using namespace mt6;

namespace {

std::string blanks(int n) {
    return std::string(std::size_t(n), ' ');
}

// The whole record is zeroed first, so nothing from an earlier case survives behind a shorter
// text. The copy has no bound of its own: the text must fit the record's 256 bytes. Because the
// length comes from the view, a std::string with a zero byte inside is copied in full.
void setDir(Database& db, int d, std::string_view stored) {
    std::memset(db.dir[d].data, 0, sizeof db.dir[d].data);
    std::memcpy(db.dir[d].data, stored.data(), stored.size());
}

// The length is capped at 256, so a record without a zero byte can still be read back.
std::string storedDir(const DirectoryRecord& r) {
    return std::string(r.data, strnlen(r.data, 256));
}

// An image full of stray bytes, in the given mode: what clearing must sweep away.
Database strayImage(uint8_t mode) {
    Database db{};
    std::memset(db.bytes(), 0x5A, dbasesize);
    // The mode is written after the fill because ClearDatabase reads it from the image to choose
    // between the Advanced (0) and Basic (1) arrangement.
    db.gen.mode = mode;
    return db;
}

}  // namespace

// ---- command names and DTMF digits ----

TEST(Encodings, EveryCommandNameMapsBackToItsLetter) {
    // 'U' is left out because CommandName has no text for it, although it counts as a command
    // letter. The blank is in the set and maps to a name that is a single space.
    const std::string letters = "PNVWXQMSHRFTGLZ ";
    for (char c : letters) {
        const char* name = CommandName(c);
        ASSERT_NE(name, nullptr) << c;
        EXPECT_EQ(name[0], ' ') << c;
        EXPECT_EQ(ShrinkCommand(name), c) << name;
        // Starting from other text shows that ExpandCommand replaces the buffer instead of
        // appending to it.
        std::string dst = "old";
        ExpandCommand(c, dst);
        EXPECT_EQ(dst, name);
    }
    EXPECT_EQ(std::string(CommandName('X')), " [AUTO ACK]");
    EXPECT_EQ(std::string(CommandName(' ')), " ");
}

TEST(Encodings, NamesCompareExactlyAndUnknownLettersLeaveTheBuffer) {
    // A result of 0 means no match. The leading space is part of the name, so a missing space,
    // other letter case or a trailing blank each make the lookup fail.
    EXPECT_EQ(ShrinkCommand("[DIAL]"), 0);
    EXPECT_EQ(ShrinkCommand(" [dial]"), 0);
    EXPECT_EQ(ShrinkCommand(" [DIAL] "), 0);
    EXPECT_EQ(ShrinkCommand(" [DIAL]"), 'P');
    EXPECT_EQ(CommandName('U'), nullptr);
    std::string dst = " [VOICE]";
    ExpandCommand('U', dst);
    ExpandCommand('K', dst);
    EXPECT_EQ(dst, " [VOICE]");
    // 'U' has no name to show but is still a command letter, which is why a directory holding "U&"
    // counts as used further down.
    EXPECT_TRUE(IsCommandLetter('U'));
    EXPECT_FALSE(IsCommandLetter('Y'));
    EXPECT_FALSE(IsCommandLetter('&'));
}

TEST(Encodings, DtmfDigitsTravelBothWays) {
    // Digits 1 to 9 are stored as themselves, while the other keys move to neighbouring
    // characters: 'A' becomes '=', '0' becomes ':' and '#' becomes '<'.
    std::string s = "1A0#";
    ASCII2DTMF(s);
    EXPECT_EQ(s, "1=:<");
    DTMF2ASCII(s);
    EXPECT_EQ(s, "1A0#");

    // Stored '0' stands for the D key, so the digit zero has to be ':'. Lower-case a to d encode
    // like their capitals and decode back as capitals, so case is lost on a round trip. '!' has no
    // code and passes through the encoder unchanged.
    std::string all = "D1234567890*#ABCabcd!";
    ASCII2DTMF(all);
    EXPECT_EQ(all, "0123456789:;<=>?=>?0!");
    char buf[] = "0123456789:;<=>?";
    DTMF2ASCII(buf);
    EXPECT_STREQ(buf, "D1234567890*#ABC");
}

TEST(Encodings, DecodingOutsideTheStoredSet) {
    // The string decoder turns a character outside the stored range '0' to '?' into '*', and that
    // includes a plain 'd'. The single-character decoder below differs: it hands such a character
    // back as it is.
    std::string s = "d!Y";
    DTMF2ASCII(s);
    EXPECT_EQ(s, "***");
    // The directory readers keep such characters.
    EXPECT_EQ(DecodeDtmfChar('!'), '!');
    EXPECT_EQ(DecodeDtmfChar('Y'), 'Y');
    EXPECT_EQ(DecodeDtmfChar(':'), '0');
    EXPECT_EQ(EncodeDtmfChar('!'), '!');
}

TEST(Encodings, SecondsAreExactWithThreeDecimals) {
    // One count is 0.025 seconds, so 13 gives 0.325 and 401 gives 10.025. Zero is the exception:
    // it shows 0.050, the value of two counts. The largest count, 65535, must still come out
    // exactly, as 1638.375.
    const struct {
        uint16_t count;
        const char* shown;
    } cases[] = {{0, "0.050"},  {1, "0.025"},    {13, "0.325"},       {14, "0.350"},
                 {40, "1.000"}, {401, "10.025"}, {65520, "1638.000"}, {65535, "1638.375"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractSeconds(c.count), c.shown) << c.count;
        EXPECT_EQ(ExtractShowSeconds(c.count), c.shown) << c.count;
    }
}

TEST(Encodings, PadTagFillsFromTheFirstZero) {
    char a[17] = "abc";
    PadTag(a);
    EXPECT_EQ(std::string(a), "abc" + blanks(13));

    // The array is filled to the last byte with no terminator, so reading it as a string below
    // works only because PadTag writes the zero at index 16 itself.
    char full[17];
    std::memcpy(full, "0123456789ABCDEF", 16);
    full[16] = 'x';
    PadTag(full);
    EXPECT_EQ(std::string(full), "0123456789ABCDEF");

    char empty[17] = {};
    PadTag(empty);
    EXPECT_EQ(std::string(empty), blanks(16));

    // Padding starts at the first zero and runs to the end, so the 'c' and 'd' behind the gap are
    // overwritten: two letters, then 14 blanks.
    char hole[17] = {'a', 'b', 0, 'c', 'd'};
    PadTag(hole);
    EXPECT_EQ(std::string(hole), "ab" + blanks(14));
}

TEST(Encodings, PhoneCheckRemovesBlanksAndDashesFirst) {
    // CheckPhone returns true when a bad character is left, and it edits its argument in place.
    // Blanks and dashes are dropped before the check, so "123-45 67" passes as "1234567". A dot is
    // not dropped and is reported.
    std::string s = "123-45 67";
    EXPECT_FALSE(CheckPhone(s));
    EXPECT_EQ(s, "1234567");
    std::string dot = "123.4567";
    EXPECT_TRUE(CheckPhone(dot));
    std::string marks = "9!*#- ";
    EXPECT_FALSE(CheckPhone(marks));
    EXPECT_EQ(marks, "9!*#");
    // Nothing remains once blanks and dashes are gone, and an empty number is not an error.
    std::string empty = " - ";
    EXPECT_FALSE(CheckPhone(empty));
    EXPECT_EQ(empty, "");
}

TEST(Encodings, CharacterChecks) {
    // In each column true means the text is rejected. The code-field form of CheckDTMF differs
    // from the plain one on '!', as "12!3" shows. CheckFloat takes one leading sign and does not
    // count decimal points, so "1.2.3" passes while "1-2" and "--1" fail.
    const struct {
        const char* s;
        bool number, dtmf, code, flt;
    } cases[] = {
        // s         CheckNumber CheckDTMF  code-field  CheckFloat
        {"", false, false, false, false},  {"0123456789", false, false, false, false},
        {"12A", true, false, false, true}, {"abcdABCD*#", true, false, false, true},
        {"12!3", true, false, true, true}, {"E", true, true, true, true},
        {" 1", true, true, true, true},    {"-12.5", true, true, true, false},
        {"+3", true, true, true, false},   {"1.2.3", true, true, true, false},
        {"1-2", true, true, true, true},   {"--1", true, true, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckNumber(c.s), c.number) << c.s;
        EXPECT_EQ(CheckDTMF(c.s), c.dtmf) << c.s;
        EXPECT_EQ(CheckDTMF(c.s, true), c.code) << c.s;
        EXPECT_EQ(CheckFloat(c.s), c.flt) << c.s;
    }
}

TEST(Encodings, DirectoryUseLooksOnlyBeforeTheTerminator) {
    Database db{};
    // A directory is used when a command letter stands before the first '&'. "Y12:;&" has none,
    // since 'Y' is not a command letter. In the last case the explicit length of 5 keeps the zero
    // byte, placing a 'P' behind the terminator where it must not count.
    const struct {
        std::string stored;
        bool used;
    } cases[] = {
        {"&", false},
        {"", false},
        {"P1234567V&", true},
        {"W5&", true},
        {"U&", true},
        {"Y12:;&", false},
        {std::string("&\0P1&", 5), false},
    };
    for (const auto& c : cases) {
        setDir(db, 2, c.stored);
        EXPECT_EQ(IsDirectoryUsed(db, 2), c.used) << c.stored;
    }
    // No terminator anywhere: stops at the end of the record.
    std::memset(db.dir[5].data, '1', 256);
    EXPECT_FALSE(IsDirectoryUsed(db, 5));
    db.dir[5].data[255] = 'V';
    EXPECT_TRUE(IsDirectoryUsed(db, 5));
    // There are six directories, 0 to 5. An index on either side of that range answers false.
    EXPECT_FALSE(IsDirectoryUsed(db, 6));
    EXPECT_FALSE(IsDirectoryUsed(db, -1));
}

TEST(Encodings, NameAndCodeFields) {
    char name[16];
    SetName(name, "A VERY LONG SITE NAME");
    // The field has no terminator, so it must be read with an explicit length of 16. A longer name
    // is cut, a shorter one is filled with blanks, and NameText takes the blanks off again.
    EXPECT_EQ(std::string(name, 16), "A VERY LONG SITE");
    SetName(name, "PUMP");
    EXPECT_EQ(std::string(name, 16), "PUMP" + blanks(12));
    EXPECT_EQ(NameText(name), "PUMP");
    // NameText must also cope with a name that was never padded, stopping at its zero byte.
    char unpadded[16] = {'T', 'A', 'N', 'K', 0};
    EXPECT_EQ(NameText(unpadded), "TANK");

    char code[8];
    std::memset(code, 'x', 8);
    // Seven characters fit, because the eighth byte stays zero as the terminator. The input is cut
    // to "0*#D123" and stored encoded as ":;<0123". The earlier fill with 'x' shows that the last
    // byte is really written.
    SetCode(code, "0*#D123456");
    EXPECT_EQ(std::string(code, 8), std::string(":;<0123\0", 8));
    EXPECT_EQ(CodeText(code), "0*#D123");
    SetCode(code, "");
    EXPECT_EQ(std::string(code, 8), std::string(8, '\0'));
    EXPECT_EQ(CodeText(code), "");
}

// ---- repair and clearing ----

TEST(Defaults, BuiltInCallSequenceIsThirtyOneCharacters) {
    Settings s;
    s.callNumber1 = "18005550100";
    s.callNumber2 = "12345678909";
    const std::string seq = BuildCallSequence(s);
    // Three lines: dial the first number, wait 5, dial the second. The zeros of each number are
    // stored as ':'. With 11 digits per number the lengths are 14 + 3 + 14 = 31.
    EXPECT_EQ(seq, "P18::555:1::Y&W5&P123456789:9Y&");
    EXPECT_EQ(seq.size(), 31u);

    // A number that would not fit (or is not a number) falls back to the built-in one.
    Settings bad = s;
    // The first number has too many digits and the second has a letter O among its digits. Each
    // must be replaced separately by its default for the result to equal the sequence built from
    // fresh settings.
    bad.callNumber1 = "1800555010099999";
    bad.callNumber2 = "1800555O101";
    EXPECT_EQ(BuildCallSequence(bad), BuildCallSequence(Settings{}));
}

TEST(Defaults, RepairOfTheZeroImage) {
    Settings settings;
    Database db{};
    DefaultValues(db, settings);
    for (const auto& h : db.hardware) {
        EXPECT_EQ(h.debounce, 2);
        // A zero timer is replaced by 10 together with the timer's minutes flag; a number without
        // its flag would mean a different time.
        EXPECT_EQ(h.flags, 0x02);
        EXPECT_EQ(h.timer, 10);
    }
    for (const auto& p : db.alm) {
        EXPECT_EQ(p.disabled, 1);
        EXPECT_EQ(std::string(p.name, 16), blanks(16));
    }
    for (const auto& g : db.group) {
        EXPECT_EQ(g.shortCycles, 5);
        EXPECT_EQ(g.shortTimer, 4);
        EXPECT_EQ(g.longTimer, 30);
        EXPECT_EQ(std::string(g.name, 16), blanks(16));
    }
    for (const auto& d : db.dir) EXPECT_EQ(std::string(d.data, 2), std::string("&\0", 2));
    EXPECT_EQ(std::string(db.gen.siteName, 16), blanks(16));
    EXPECT_EQ(std::string(db.gen.callSequence), BuildCallSequence(settings));
    // The built-in sequence takes 31 characters, so its terminator lands at index 31.
    EXPECT_EQ(db.gen.callSequence[31], 0);
    // Zero rings is a permitted value for the repair and stays. Clearing, by contrast, sets 2.
    EXPECT_EQ(db.gen.ringsBeforeAnswer, 0);

    // Repair twice changes nothing more.
    Database again = db;
    DefaultValues(again, settings);
    EXPECT_EQ(std::memcmp(&again, &db, sizeof db), 0);
}

TEST(Defaults, RepairTouchesOnlyForbiddenValues) {
    Settings settings;
    Database db{};
    // Slots 3 and 9 cross the two repairs. Slot 3 has a forbidden debounce and a good timer; slot
    // 9 has a good debounce and a forbidden timer. Each repair must change its own value and its
    // own minutes flag and leave the other pair alone.
    db.hardware[3].debounce = 0;
    db.hardware[3].flags = kFlagDebounceMinutes | kFlagIntervalMinutes;
    db.hardware[3].timer = 7;
    db.hardware[9].debounce = 300;
    db.hardware[9].flags = kFlagDebounceMinutes;
    db.hardware[9].timer = 0;
    // Each pair straddles a limit: 20, 7 and 4 are the highest accepted values for unitName,
    // unitPrefix and unitSuffix. One more is reset to 0, not lowered to the limit.
    db.alm[0].unitName = 21;
    db.alm[1].unitName = 20;
    db.alm[2].unitPrefix = 8;
    db.alm[3].unitPrefix = 7;
    db.alm[4].unitSuffix = 5;
    db.alm[5].unitSuffix = 4;
    // This point has a type, so its enabled state and its name must survive. In the zero image the
    // points without a type come out disabled with blank names.
    db.alm[6].pointType = kPointDigital;
    db.alm[6].disabled = 0;
    SetName(db.alm[6].name, "DOOR");
    db.group[2].shortCycles = 9;
    db.group[2].shortTimer = 1;
    db.group[2].longTimer = 255;
    setDir(db, 1, "P1:V&");
    std::memcpy(db.gen.callSequence, "garbage", 7);

    DefaultValues(db, settings);
    EXPECT_EQ(db.hardware[3].debounce, 2);
    EXPECT_EQ(db.hardware[3].flags, kFlagIntervalMinutes);  // minutes bit cleared, others kept
    EXPECT_EQ(db.hardware[3].timer, 7);
    EXPECT_EQ(db.hardware[9].debounce, 300);
    EXPECT_EQ(db.hardware[9].flags, kFlagDebounceMinutes | kFlagTimerMinutes);
    EXPECT_EQ(db.hardware[9].timer, 10);
    EXPECT_EQ(db.alm[0].unitName, 0);
    EXPECT_EQ(db.alm[1].unitName, 20);
    EXPECT_EQ(db.alm[2].unitPrefix, 0);
    EXPECT_EQ(db.alm[3].unitPrefix, 7);
    EXPECT_EQ(db.alm[4].unitSuffix, 0);
    EXPECT_EQ(db.alm[5].unitSuffix, 4);
    EXPECT_EQ(db.alm[6].disabled, 0);
    EXPECT_EQ(NameText(db.alm[6].name), "DOOR");
    EXPECT_EQ(db.group[2].shortCycles, 9);
    EXPECT_EQ(db.group[2].shortTimer, 1);
    EXPECT_EQ(db.group[2].longTimer, 255);
    EXPECT_EQ(storedDir(db.dir[1]), "P1:V&");
    EXPECT_EQ(std::string(db.gen.callSequence), BuildCallSequence(settings));
}

TEST(Defaults, AdvancedClearingEmptiesEverything) {
    Settings settings;
    Database db = strayImage(0);
    ClearDatabase(db, settings, false);

    EXPECT_EQ(db.gen.mode, 0);
    for (const auto& d : db.dir) {
        EXPECT_EQ(d.data[0], '&');
        // Clearing writes the full record: one '&' and 255 zero bytes. WriteDirectory does less,
        // leaving the old bytes behind its terminator.
        for (int i = 1; i < 256; ++i) ASSERT_EQ(d.data[i], 0);
    }
    for (const auto& p : db.alm) {
        EXPECT_EQ(p.pointType, kPointUnused);
        EXPECT_EQ(p.disabled, 1);
        // This flag is the odd one out: a cleared point gets highResetCounts set although
        // lowResetCounts becomes 0.
        EXPECT_EQ(p.highResetCounts, 1);
        EXPECT_EQ(p.lowResetCounts, 0);
        EXPECT_EQ(p.reserved33[0], 0);
        EXPECT_EQ(std::string(p.name, 16), blanks(16));
    }
    for (const auto& h : db.hardware) {
        EXPECT_EQ(h.kind, 0);
        // Advanced clearing ends with the same values the repair gives a zero image: debounce 2,
        // timer 10 with its minutes flag, and 5 short cycles.
        EXPECT_EQ(h.debounce, 2);
        EXPECT_EQ(h.flags, kFlagTimerMinutes);
        EXPECT_EQ(h.timer, 10);
        EXPECT_EQ(h.spare, 0);
    }
    for (const auto& g : db.group) {
        EXPECT_EQ(g.enabled, 0);
        EXPECT_EQ(g.alarmOutput, 0);
        EXPECT_EQ(g.shortCycles, 5);
    }
    EXPECT_EQ(db.gen.ringsBeforeAnswer, 2);
    EXPECT_EQ(db.gen.ringOutput, 0);
    EXPECT_EQ(db.gen.reserved70[0], 0);
    EXPECT_EQ(std::string(db.gen.callSequence), BuildCallSequence(settings));
}

TEST(Defaults, BasicClearingBuildsTheFactoryArrangement) {
    Settings settings;
    Database db = strayImage(1);
    // With the keep argument true, the directories must stay untouched. One gets real text and the
    // others keep the 0x5A fill, so both forms are checked.
    setDir(db, 0, "P1234567V&");
    ClearDatabase(db, settings, true);

    EXPECT_EQ(db.gen.mode, 1);
    EXPECT_EQ(storedDir(db.dir[0]), "P1234567V&");
    EXPECT_EQ(db.dir[3].data[0], 0x5A);  // directories kept as they were

    // Slots 0 to 7 are inputs and 8 to 15 are outputs. At the 0.025 seconds per count of
    // ExtractSeconds, a debounce of 40 is 1.000 second and a timer of 400 is 10.000. No minutes
    // flag is set here.
    for (int i = 0; i < kSlots; ++i) {
        const auto& h = db.hardware[i];
        EXPECT_EQ(h.debounce, 40) << i;
        EXPECT_EQ(h.flags, 0) << i;
        EXPECT_EQ(h.resetMask, 0) << i;
        EXPECT_EQ(h.spare, 0) << i;
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(db.hardware[i].timer, 0);
    const struct {
        int slot, kind, timer;
    } outs[] = {{8, 0, 400}, {9, 0, 400},  {10, 0, 400}, {11, 1, 2400},
                {12, 1, 80}, {13, 0, 400}, {14, 0, 400}, {15, 1, 200}};
    for (const auto& o : outs) {
        EXPECT_EQ(db.hardware[o.slot].kind, o.kind) << o.slot;
        EXPECT_EQ(db.hardware[o.slot].timer, o.timer) << o.slot;
    }
    // The first eight points are enabled digital inputs, each bound to the input port with its own
    // index and belonging to group 0 alone (mask 1).
    for (int k = 0; k < 8; ++k) {
        const auto& p = db.alm[k];
        EXPECT_EQ(p.pointType, kPointDigital);
        EXPECT_EQ(p.disabled, 0);
        EXPECT_EQ(p.groupMask, 1);
        EXPECT_EQ(p.isOutput, 0);
        EXPECT_EQ(p.port, k);
        EXPECT_EQ(p.highResetCounts, 1);
    }
    // Output ports count from 0 again, so point 8 has port 0. These three start disabled, while
    // points 11 to 15 are enabled.
    for (int k = 8; k < 11; ++k) {
        const auto& p = db.alm[k];
        EXPECT_EQ(p.pointType, kPointOnOffOut);
        EXPECT_EQ(p.disabled, 1);
        EXPECT_EQ(p.groupMask, 1);
        EXPECT_EQ(p.isOutput, 1);
        EXPECT_EQ(p.port, k - 8);
        EXPECT_EQ(p.highResetCounts, 0);
    }
    for (int k = 11; k < 16; ++k) EXPECT_EQ(db.alm[k].disabled, 0) << k;
    for (int k = 16; k < 30; ++k) EXPECT_EQ(db.alm[k].disabled, 1) << k;
    for (const auto& p : db.alm) EXPECT_EQ(std::string(p.name, 16), blanks(16));

    // The two enabled groups differ in one place: group 0 uses directory 0 in its first shift.
    // They share outputs 6, 7 and 8, while the general record takes 4 and 5, so the assigned
    // numbers do not collide.
    const uint8_t shifts[2][4] = {{0, 1, 1, 1}, {1, 1, 1, 1}};
    for (int g = 0; g < 2; ++g) {
        const auto& r = db.group[g];
        EXPECT_EQ(r.enabled, 1);
        EXPECT_EQ(r.shortCycles, 5);
        EXPECT_EQ(r.shortTimer, 20);
        EXPECT_EQ(r.longTimer, 20);
        EXPECT_EQ(r.ackRequest, 1);
        EXPECT_EQ(r.autoAck, 0);
        EXPECT_EQ(r.alarmOutput, 6);
        EXPECT_EQ(r.newAlarmOutput, 7);
        EXPECT_EQ(r.ackOutput, 8);
        EXPECT_EQ(std::memcmp(r.shiftDir, shifts[g], 4), 0) << g;
    }
    for (int g = 2; g < 8; ++g) {
        EXPECT_EQ(db.group[g].enabled, 0);
        EXPECT_EQ(db.group[g].shortCycles, 0);  // no repair in Basic clearing
    }
    EXPECT_EQ(db.gen.modemCdOutput, 4);
    EXPECT_EQ(db.gen.ringOutput, 5);
    EXPECT_EQ(db.gen.ringsBeforeAnswer, 2);
    EXPECT_EQ(db.gen.securityLevel, 0);
    EXPECT_EQ(std::string(db.gen.siteName, 16), blanks(16));
    EXPECT_EQ(std::string(db.gen.callSequence), BuildCallSequence(settings));

    // Without keeping, the directories become empty as in Advanced.
    ClearDatabase(db, settings, false);
    EXPECT_EQ(storedDir(db.dir[0]), "&");
    EXPECT_EQ(db.gen.mode, 1);
}

TEST(Defaults, MasksAndByteSwap) {
    // A negative bit number is treated as 0. From 8 on the two functions part: MakeMask wraps
    // around, so 13 gives bit 5 (0x20), but MakeNotMask returns 0xFF and clears nothing. They are
    // complements only below 8.
    const struct {
        int n;
        uint8_t mask, notMask;
    } cases[] = {{-3, 0x01, 0xFE}, {0, 0x01, 0xFE}, {1, 0x02, 0xFD}, {5, 0x20, 0xDF},
                 {7, 0x80, 0x7F},  {8, 0x01, 0xFF}, {13, 0x20, 0xFF}};
    for (const auto& c : cases) {
        EXPECT_EQ(MakeMask(c.n), c.mask) << c.n;
        EXPECT_EQ(MakeNotMask(c.n), c.notMask) << c.n;
    }
    EXPECT_EQ(FixInt(0x1234), 0x3412);
    EXPECT_EQ(FixInt(0x00FF), 0xFF00);
    // Swapping twice restores the value, so one function serves both reading and writing.
    EXPECT_EQ(FixInt(FixInt(0xBEEF)), 0xBEEF);
}

// ---- directory records ----

TEST(DirectoryCodec, DialAndVoiceLine) {
    DirectoryRecord rec{};
    ASSERT_TRUE(WriteDirectory(rec, {{{'P', "1234567"}, {'V', ""}}}));
    EXPECT_EQ(std::string(rec.data, 11), std::string("P1234567V&\0", 11));
    EXPECT_EQ(ReadDirectory(rec), (std::vector<DirLine>{{{'P', "1234567"}, {'V', ""}}}));

    // Encoding depends on the command: the DIAL value 100 is stored as "1::", but the WAIT value
    // 10 stays "10".
    ASSERT_TRUE(WriteDirectory(rec, {{{'P', "100"}, {'N', ""}}, {{'W', "10"}}}));
    EXPECT_EQ(storedDir(rec), "P1::N&W10&");
}

TEST(DirectoryCodec, DtmfDecodingFollowsTheCommandLetters) {
    // DIAL, PATCH ('Q') and 'Z' values are decoded. A TAP value follows the state left by the
    // command before it: decoded after DIAL, raw after VOICE on the previous line. An unknown
    // letter such as 'Y' does not start a command and joins the running value, giving "10Y".
    const struct {
        std::string stored;
        std::vector<DirLine> lines;
    } cases[] = {
        {"Q=:<;0!&", {{{'Q', "A0#*D!"}}}},
        {"W::&", {{{'W', "::"}}}},              // WAIT switches decoding off
        {"P:H:&", {{{'P', "0"}, {'H', "0"}}}},  // TAP keeps the state of the DIAL
        {"V&H:&", {{{'V', ""}}, {{'H', ":"}}}},
        {"Z1:Y&", {{{'Z', "10Y"}}}},
        {"P1&&V&", {{{'P', "1"}}, {}, {{'V', ""}}}},  // an empty line between
        {"&", {}},
        {"", {}},
        {"12P3&", {{{'P', "3"}}}},           // stray value bytes before any command
        {"P1V", {{{'P', "1"}, {'V', ""}}}},  // no closing '&'
    };
    for (const auto& c : cases) {
        DirectoryRecord rec{};
        std::memcpy(rec.data, c.stored.data(), c.stored.size());
        EXPECT_EQ(ReadDirectory(rec), c.lines) << c.stored;
    }
}

TEST(DirectoryCodec, TapClearsBitSevenAfterItsFirstCharacter) {
    DirectoryRecord rec{};
    // Bit 7 marks a character as part of the TAP value. 0xD0 is 'P' with that bit set, so it is
    // read as text, while the plain 'V' after it starts the next command. The first character
    // keeps its bit, so 0xB1 comes back unchanged.
    const unsigned char raw[] = {'H', 0xB1, 0xB2, 0xD0, 'V', '&', 0};
    std::memcpy(rec.data, raw, sizeof raw);
    const auto lines = ReadDirectory(rec);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 2u);
    // The literal is split because "\xB1" followed directly by "2" would be read as one longer hex
    // escape.
    EXPECT_EQ(lines[0][0].value, std::string("\xB1"
                                             "2P"));
    EXPECT_EQ(lines[0][1].letter, 'V');

    // Written back, a letter inside the value still reads as the value, not a command.
    DirectoryRecord out{};
    // Unmarked, the 'P' would start a DIAL and the '&' would end the line. The reader keeps bit 7
    // on the first character, so the writer has to leave that one plain for the value to come back
    // equal.
    ASSERT_TRUE(WriteDirectory(out, {{{'H', "12P&3"}, {'V', ""}}}));
    EXPECT_EQ(ReadDirectory(out), (std::vector<DirLine>{{{'H', "12P&3"}, {'V', ""}}}));
}

TEST(DirectoryCodec, WriterRules) {
    DirectoryRecord rec{};
    std::memset(rec.data, 'x', 256);
    ASSERT_TRUE(WriteDirectory(rec, {}));
    EXPECT_EQ(std::string(rec.data, 3), std::string("&\0x", 3));  // the rest kept

    // The first empty line ends the directory, and the DIAL line after it is dropped.
    ASSERT_TRUE(WriteDirectory(rec, {{}, {{'P', "1"}}}));  // empty first line: empty directory
    EXPECT_EQ(storedDir(rec), "&");

    // An empty line in the middle is skipped, so it does not survive a round trip, although the
    // reader does report one when it finds "&&". The text takes five bytes plus a terminator,
    // leaving byte 6 as it was.
    ASSERT_TRUE(WriteDirectory(rec, {{{'P', "1"}}, {}, {{'V', ""}}}));
    EXPECT_EQ(storedDir(rec), "P1&V&");
    EXPECT_EQ(rec.data[6], 'x');
}

TEST(DirectoryCodec, TooLongIsRefusedAndLeavesTheRecord) {
    DirectoryRecord rec{};
    ASSERT_TRUE(WriteDirectory(rec, {{{'V', ""}}}));
    // 253 value characters + letter + '&' = 255 bytes, then the terminator: fits exactly.
    DirLine fits{{'P', std::string(253, '1')}};
    ASSERT_TRUE(WriteDirectory(rec, {fits}));
    EXPECT_EQ(storedDir(rec).size(), 255u);
    EXPECT_EQ(rec.data[255], 0);

    // One digit more makes 256 bytes of text and leaves no room for the terminator. The length
    // staying at 255 shows that nothing of the refused line was written.
    DirLine tooLong{{'P', std::string(254, '1')}};
    EXPECT_FALSE(WriteDirectory(rec, {tooLong}));
    EXPECT_EQ(storedDir(rec).size(), 255u);
}

TEST(DirectoryCodec, UnterminatedRecordStopsAtItsEnd) {
    DirectoryRecord rec;
    // Neither '&' nor a zero byte occurs, so the record's size is the one thing that can stop the
    // reader: a 'P' and 255 value characters.
    std::memset(rec.data, '1', 256);
    rec.data[0] = 'P';
    const auto lines = ReadDirectory(rec);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][0].value, std::string(255, '1'));
}

// ---- point types ----

TEST(PointTypes, SlotTypesGivePointTypes) {
    // The high bits of an input's kind do not affect its type: 0xC1 is a watchdog like 0x01.
    // Unknown kinds fall back to digital for inputs and on/off for outputs.
    const struct {
        uint8_t kind;
        bool out;
        uint8_t type;
    } cases[] = {{0x00, false, kPointDigital},   {0x01, false, kPointWatchdog}, {0x02, false, kPointInterval},
                 {0x03, false, kPointTotalizer}, {0x10, false, kPointAnalog},   {0xC1, false, kPointWatchdog},
                 {0x05, false, kPointDigital},   {0x00, true, kPointOnOffOut},  {0x01, true, kPointTimerOut},
                 {0x02, true, kPointOnOffOut}};
    for (const auto& c : cases) {
        HardwareSlot h{};
        h.kind = c.kind;
        EXPECT_EQ(SlotPointType(h, c.out), c.type) << int(c.kind) << c.out;
    }
}

TEST(PointTypes, PortBindings) {
    Database db{};
    // Ports are numbered within their own side, so slot 10 is output port 2 and slot 4 is input
    // port 4. The variable names count from one.
    db.hardware[10].kind = 1;
    db.hardware[4].kind = kInputAnalogBit;
    const auto out3 = PointTypeOfPort(db, 10);
    EXPECT_EQ(out3.pointType, kPointTimerOut);
    EXPECT_EQ(out3.port, 2);
    EXPECT_EQ(out3.isOutput, 1);
    const auto in5 = PointTypeOfPort(db, 4);
    EXPECT_EQ(in5.pointType, kPointAnalog);
    EXPECT_EQ(in5.port, 4);
    EXPECT_EQ(in5.isOutput, 0);
    // No slot, one past the last and a negative one must give the same neutral binding, without
    // the slot table being read.
    for (auto none : {std::optional<int>{}, std::optional<int>{16}, std::optional<int>{-1}}) {
        const auto b = PointTypeOfPort(db, none);
        EXPECT_EQ(b.pointType, kPointUnused);
        EXPECT_EQ(b.port, 0);
        EXPECT_EQ(b.isOutput, 0);
    }
}

TEST(PointTypes, ClearPointsUnbindsOnePort) {
    Database db{};
    DefaultValues(db, Settings{});  // unused points: input 0, names blank
    auto bind = [&](int k, int port, int isOut, const char* name) {
        db.alm[k].pointType = isOut ? kPointOnOffOut : kPointDigital;
        db.alm[k].port = uint16_t(port);
        db.alm[k].isOutput = uint8_t(isOut);
        db.alm[k].disabled = 0;
        SetName(db.alm[k].name, name);
    };
    bind(0, 0, 0, "IN1");
    bind(1, 0, 1, "OUT1");
    bind(2, 1, 0, "IN2");

    // Points 0 and 1 both use port 0, one as input and one as output, so a match needs the
    // direction as well as the port. The cleared name is zero bytes, not blanks, which lets the
    // test tell cleared points from untouched ones.
    ClearPoints(db, 8, true);  // output 1
    EXPECT_EQ(db.alm[1].pointType, kPointUnused);
    EXPECT_EQ(db.alm[1].disabled, 1);
    EXPECT_EQ(std::string(db.alm[1].name, 16), std::string(16, '\0'));
    EXPECT_EQ(NameText(db.alm[0].name), "IN1");
    EXPECT_EQ(std::string(db.alm[5].name, 16), blanks(16));

    // An unused point is stored as input port 0, so it matches this call too. Point 5 shows it by
    // its name changing from blanks to zeros.
    ClearPoints(db, 0, false);  // input 1, and with it every unused point
    EXPECT_EQ(db.alm[0].pointType, kPointUnused);
    EXPECT_EQ(std::string(db.alm[5].name, 16), std::string(16, '\0'));
    EXPECT_EQ(db.alm[5].disabled, 1);
    EXPECT_EQ(NameText(db.alm[2].name), "IN2");
    EXPECT_EQ(db.alm[2].pointType, kPointDigital);
}

TEST(PointTypes, DisplayRepairs) {
    HardwareSlot in{};
    // An unknown type wipes the whole 8-byte slot, so the debounce of 99 goes as well. Analog
    // (shown as 4) and a kind with bit 7 set, such as 0x82, are valid and leave the slot as it is.
    in.kind = 0x05;
    in.debounce = 99;
    EXPECT_EQ(RepairInputSlotType(in), InputDigital);
    EXPECT_EQ(std::memcmp(&in, "\0\0\0\0\0\0\0\0", 8), 0);
    HardwareSlot analog{};
    analog.kind = 0x10;
    analog.debounce = 9;
    EXPECT_EQ(RepairInputSlotType(analog), 4);
    EXPECT_EQ(analog.debounce, 9);
    HardwareSlot polarity{};
    polarity.kind = 0x82;
    EXPECT_EQ(RepairInputSlotType(polarity), InputInterval);
    EXPECT_EQ(polarity.kind, 0x82);

    HardwareSlot out{};
    // An output knows two kinds, 0 and 1. Kind 2 becomes 0 and loses its timer; kind 1 keeps it.
    out.kind = 2;
    out.timer = 5;
    EXPECT_EQ(RepairOutputSlotType(out), 0);
    EXPECT_EQ(out.timer, 0);
    out.kind = 1;
    out.timer = 5;
    EXPECT_EQ(RepairOutputSlotType(out), 1);
    EXPECT_EQ(out.timer, 5);

    PointRecord p{};
    p.pointType = 0x33;
    p.port = 3;
    SetName(p.name, "X");
    EXPECT_EQ(RepairPointType(p), kPointUnused);
    EXPECT_EQ(std::string(p.name, 16), blanks(16));
    EXPECT_EQ(p.disabled, 1);
    EXPECT_EQ(p.port, 0);

    PointRecord far{};
    // The type is valid, but ports end at 7, so port 8 alone makes the point unused. The next
    // record uses port 7 and must pass with its code intact.
    far.pointType = kPointDigital;
    far.port = 8;
    EXPECT_EQ(RepairPointType(far), kPointUnused);
    EXPECT_EQ(far.disabled, 1);

    PointRecord ok{};
    ok.pointType = kPointTotalizer;
    ok.port = 7;
    SetCode(ok.code, "12");
    EXPECT_EQ(RepairPointType(ok), kPointTotalizer);
    EXPECT_EQ(CodeText(ok.code), "12");

    EXPECT_STREQ(PointTypeName(kPointTimerOut), " TIMER OUT");
    EXPECT_STREQ(PointTypeName(0x33), " UNUSED");
}

// ---- field listing ----

namespace {

std::string valueOf(const std::vector<Field>& fields, const std::string& name) {
    for (const auto& f : fields)
        if (f.name == name) return f.value;
    // Returning a marker instead of failing here lets the comparison in the calling test print
    // which name was not found.
    return "<missing " + name + ">";
}

Database sampleImage() {
    Database db{};
    // The mode must be set before clearing to get the Basic arrangement, and the sample values
    // must follow it, or clearing would wipe them.
    db.gen.mode = 1;
    ClearDatabase(db, Settings{}, false);
    DirectoryRecord& a = db.dir[0];
    WriteDirectory(a, {{{'P', "5551234"}, {'V', ""}}, {{'W', "5"}}});
    SetCode(db.gen.accessCode, "123");
    SetName(db.gen.siteName, "PLANT \"7\"");
    db.alm[2].scale = 257003;
    db.alm[2].decimalMin = -250;
    return db;
}

}  // namespace

TEST(FieldListing, ShowsFieldsInTheirShownForms) {
    const auto fields = ListFields(sampleImage());
    EXPECT_EQ(valueOf(fields, "gen.accessCode"), "\"123\"");
    EXPECT_EQ(valueOf(fields, "gen.accessCode.stored"), "\"123\"");
    EXPECT_EQ(valueOf(fields, "dir[A].line[1]"), "[DIAL] 5551234 [VOICE]");
    EXPECT_EQ(valueOf(fields, "dir[A].line[2]"), "[WAIT] 5");
    EXPECT_EQ(valueOf(fields, "dir[A]"), "\"P5551234V&W5&\"");
    // The nine characters of the name are followed by seven blanks, since the stored 16 bytes are
    // shown and not the trimmed text. Quotes are escaped.
    EXPECT_EQ(valueOf(fields, "gen.siteName"), "\"PLANT \\\"7\\\"       \"");
    EXPECT_EQ(valueOf(fields, "alm[3].scale"), "257003");
    EXPECT_EQ(valueOf(fields, "alm[3].decimalMin"), "-250");
    // Listed names count from one: alm[8] is index 7, and hardware[O8] is slot 15, whose factory
    // timer is 200.
    EXPECT_EQ(valueOf(fields, "alm[8].port"), "7");
    EXPECT_EQ(valueOf(fields, "hardware[O8].timer"), "200");
    EXPECT_EQ(valueOf(fields, "hardware[I1].debounce"), "40");
    EXPECT_EQ(valueOf(fields, "gen.reserved3D"), "[0, 0, 0]");
    EXPECT_EQ(valueOf(fields, "gen.callSequence.line[2]"), "[WAIT] 5");
    EXPECT_EQ(FieldsText(fields).substr(0, 9), "dir[A] = ");
}

TEST(FieldListing, EveryByteOfTheImageShows) {
    const Database base = sampleImage();
    const auto baseFields = ListFields(base);
    std::set<std::string> names;
    for (const auto& f : baseFields) EXPECT_TRUE(names.insert(f.name).second) << f.name;
    // Names are unique, so a different listing text means a non-empty diff. Every record is
    // listed by the same code, so the first and last of each block stand for the rest.
    const std::string baseText = FieldsText(baseFields);
    // The offset is taken inside the base image and applied to a copy, so each step differs in a
    // single byte. ASSERT leaves only this lambda, so a failure ends its own range and the other
    // ranges are still checked.
    auto checkRange = [&](const void* from, std::size_t size) {
        const std::size_t start = std::size_t(static_cast<const uint8_t*>(from) - base.bytes());
        for (std::size_t i = start; i < start + size; ++i) {
            Database changed = base;
            changed.bytes()[i] ^= 0x41;
            ASSERT_NE(FieldsText(ListFields(changed)), baseText) << "byte " << i;
        }
    };
    checkRange(&base.dir[0], sizeof(DirectoryRecord));
    checkRange(&base.dir[5], sizeof(DirectoryRecord));
    checkRange(&base.group[0], sizeof(GroupRecord));
    checkRange(&base.group[7], sizeof(GroupRecord));
    checkRange(&base.alm[0], sizeof(PointRecord));
    checkRange(&base.alm[29], sizeof(PointRecord));
    checkRange(&base.gen, sizeof(GeneralRecord));
    checkRange(&base.hardware[0], sizeof(HardwareSlot) * 2);
    checkRange(&base.hardware[14], sizeof(HardwareSlot) * 2);
}

TEST(FieldListing, DiffNamesEachDifference) {
    const Database a = sampleImage();
    EXPECT_TRUE(DiffFields(ListFields(a), ListFields(a)).empty());

    Database b = a;
    b.gen.ringsBeforeAnswer = 7;
    // The shorter text puts its terminator at byte 10, over the old 'W', and the "5&" behind it
    // stays. That is why the raw listing shows \x005& while the second decoded line is gone.
    WriteDirectory(b.dir[0], {{{'P', "5551234"}, {'V', ""}}});
    const auto lines = DiffFields(ListFields(a), ListFields(b));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "dir[A]: \"P5551234V&W5&\" -> \"P5551234V&\\x005&\"",
                         "dir[A].line[2]: [WAIT] 5 -> <none>",
                         "gen.ringsBeforeAnswer: 2 -> 7",
                     }));
}

TEST(FieldListing, JsonEscapesBytesAndKeepsNumbers) {
    Database db = sampleImage();
    db.gen.siteName[0] = char(0x80);
    db.gen.siteName[1] = 0x01;
    const auto fields = ListFields(db);
    const std::string json = FieldsJson(fields);
    EXPECT_EQ(json.front(), '{');
    EXPECT_NE(json.find("\"gen.siteName\": \"\\u0080\\u0001ANT \\\"7\\\"       \""), std::string::npos);
    EXPECT_NE(json.find("\"gen.reserved3D\": [0,0,0]"), std::string::npos);
    EXPECT_NE(json.find("\"alm[3].decimalMin\": -250"), std::string::npos);
    EXPECT_EQ(json.substr(json.size() - 3), "\n}\n");
    // Only printable ASCII, so the text is valid UTF-8 whatever the bytes were.
    for (char c : json) EXPECT_TRUE((c >= 0x20 && c < 0x7F) || c == '\n') << int(c);
}
