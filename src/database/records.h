#pragma once
// The five blocks of the configuration database, byte for byte as stored in the data
// file. Multi-byte fields are little-endian wrappers so that the structs have no padding
// and loading or saving is a plain byte copy.

#include <array>
#include <cstddef>
#include <cstdint>

namespace mt6 {

// Low byte first on any host: 4704 is 0x1260 and is stored as 0x60, 0x12. Having only byte
// members, the wrapper needs no alignment and can sit at an odd offset, such as 41 for a point's
// port.
struct Le16 {
    uint8_t b[2] = {0, 0};
    constexpr uint16_t get() const { return uint16_t(b[0] | (b[1] << 8)); }
    constexpr void set(uint16_t v) { b[0] = uint8_t(v & 0xFF); b[1] = uint8_t(v >> 8); }
    constexpr operator uint16_t() const { return get(); }
    constexpr Le16& operator=(uint16_t v) { set(v); return *this; }
};

// The sign is carried in two's complement: -2 becomes 0xFFFE and is stored as 0xFE, 0xFF. The
// bytes are joined as an unsigned number first and only then made signed.
struct LeS16 {
    uint8_t b[2] = {0, 0};
    constexpr int16_t get() const { return int16_t(uint16_t(b[0] | (b[1] << 8))); }
    constexpr void set(int16_t v) { auto u = uint16_t(v); b[0] = uint8_t(u & 0xFF); b[1] = uint8_t(u >> 8); }
    constexpr operator int16_t() const { return get(); }
    constexpr LeS16& operator=(int16_t v) { set(v); return *this; }
};

// 24-bit unsigned, most significant byte first (the analog scale factor).
struct Be24 {
    uint8_t b[3] = {0, 0, 0};
    constexpr uint32_t get() const { return (uint32_t(b[0]) << 16) | (uint32_t(b[1]) << 8) | b[2]; }
    // Bits above the 24th are dropped without notice, so 0x1000000 is stored as 0. In range,
    // 0x012345 is stored as 0x01, 0x23, 0x45.
    constexpr void set(uint32_t v) { b[0] = uint8_t(v >> 16); b[1] = uint8_t(v >> 8); b[2] = uint8_t(v); }
    constexpr operator uint32_t() const { return get(); }
    constexpr Be24& operator=(uint32_t v) { set(v); return *this; }
};

static_assert(sizeof(Le16) == 2 && sizeof(LeS16) == 2 && sizeof(Be24) == 3);

// A name field (blank padded) and a code field (DTMF stored form, zero padded).
inline constexpr std::size_t kNameSize = 16;
inline constexpr std::size_t kCodeSize = 8;

// A call-out directory: lines of commands in the stored string form, zero terminated.
struct DirectoryRecord {
    char data[256];
};

struct GroupRecord {
    char name[kNameSize];
    char ackCode[kCodeSize];
    char interrogateCode[kCodeSize];
    uint8_t enabled;         // "This Group"
    uint8_t shortCycles;     // 0 to 9
    uint8_t shortTimer;      // minutes
    uint8_t longTimer;       // minutes
    // The index is the shift less one: shiftDir[1] = 2 names directory C, dir[2] in the database,
    // for shift 2.
    uint8_t shiftDir[4];     // 0 to 5 for directories A to F, shifts 1 to 4
    uint8_t autoAck;
    uint8_t ackRequest;
    uint8_t alarmOutput;     // output number, 0 none
    uint8_t ackOutput;       // output number
    uint8_t localAckInput;   // input number
    uint8_t newAlarmOutput;  // output number
    // Fills the record up to its fixed size: 46 + 18 = 64. A new field has to take its bytes from
    // here.
    uint8_t reserved[18];
};

struct GeneralRecord {
    char siteName[kNameSize];
    char shiftChangeCode[kCodeSize];  // the Directory Control code in Basic mode
    uint8_t reserved18[8];
    char accessCode[kCodeSize];
    uint8_t ringsBeforeAnswer;
    uint8_t ringOutput;
    uint8_t mode;  // 0 Advanced, non-zero Basic
    uint8_t securityLevel;
    uint8_t modemCdOutput;
    uint8_t reserved2D;
    uint8_t callProgress;
    uint8_t reserved2F;
    char transferCode[10];
    uint8_t reserved3A[2];
    uint8_t tempAckTime;
    uint8_t reserved3D[3];
    char modemEnableCode[kCodeSize];
    uint8_t reserved48[8];
    char callSequence[32];
    uint8_t reserved70[16];
};

// Slots 0 to 7 are inputs and 8 to 15 outputs, and kind is read differently for the two: an input
// has its type in the low four bits and flag bits above them, an output has just 0 for on/off or 1
// for timed.
struct HardwareSlot {
    uint8_t kind;
    Le16 debounce;
    uint8_t flags;
    uint8_t resetMask;
    uint8_t spare;
    Le16 timer;
};

struct PointRecord {
    char name[kNameSize];
    char code[kCodeSize];
    uint8_t latched;
    uint8_t groupMask;
    Le16 lowAlarmCounts;
    Le16 highAlarmCounts;
    uint8_t disabled;
    uint8_t pointType;
    uint8_t isOutput;
    uint8_t reserved33[8];
    Le16 port;
    uint8_t reserved43[3];
    LeS16 decimalMax;
    Le16 binaryMin;
    Le16 lowResetCounts;
    Be24 scale;
    Le16 highResetCounts;
    LeS16 decimalMin;
    uint8_t unitPrefix;
    uint8_t unitName;
    uint8_t unitSuffix;
    Le16 binaryMax;
    LeS16 highSetpoint;
    LeS16 lowSetpoint;
    uint8_t decimalPlace;
    uint8_t specialFunction;
    uint8_t specialGroups;
    uint8_t reserved71;
    char offCode[kCodeSize];
};

// Slot kind bits and flags.
inline constexpr uint8_t kInputAnalogBit = 0x10;
// This bit and the two below lie above the type bits and do not affect the type read from a slot:
// kind 0xC1 is still a watchdog.
inline constexpr uint8_t kInputCorruptBit = 0x20;
inline constexpr uint8_t kInputBothEdgesBit = 0x40;
inline constexpr uint8_t kInputPolarityBit = 0x80;
inline constexpr uint8_t kFlagDebounceMinutes = 0x01;
inline constexpr uint8_t kFlagTimerMinutes = 0x02;
inline constexpr uint8_t kFlagIntervalMinutes = 0x04;

// Values of the low four bits of an input's kind; analog has no value here because its own bit
// overrides them. RepairInputSlotType takes InputTotalizer as the highest valid type, so a type
// added after it would be wiped until that test is changed.
enum InputType : uint8_t { InputDigital = 0, InputWatchdog = 1, InputInterval = 2, InputTotalizer = 3 };

// What an input slot's kind byte says: the input type in the low four bits, then the analog,
// corrupt, both-edges and polarity bits. Types above InputTotalizer are left as found.
// The input type lists' position of analog, after the four types.
inline constexpr int kAnalogListed = 4;
struct SlotKind {
    uint8_t bits = 0;
    // The low four bits, whatever the analog bit says.
    constexpr int type() const { return bits & 0x0F; }
    // The type with the analog bit, so that an analog slot is none of the input types.
    constexpr int plainType() const { return bits & 0x1F; }
    // The type with the analog and corrupt bits: what the configuration text names.
    constexpr int typeField() const { return bits & 0x3F; }
    // The both-edges and polarity bits, kept when the type changes.
    constexpr uint8_t edgeBits() const { return uint8_t(bits & 0xC0); }
    constexpr bool analog() const { return bits & kInputAnalogBit; }
    // The input type lists' position: 0-3 the types, 4 analog.
    constexpr int listed() const { return analog() ? kAnalogListed : type(); }
    constexpr bool totalizer() const { return !analog() && type() == InputTotalizer; }
};

// Point type codes.
inline constexpr uint8_t kPointUnused = 0x00;
// A new code must also be added to knownPointType, or RepairPointType turns points that use it
// into unused ones.
inline constexpr uint8_t kPointDigital = 0x01;
inline constexpr uint8_t kPointWatchdog = 0x02;
inline constexpr uint8_t kPointAnalog = 0x13;
inline constexpr uint8_t kPointTotalizer = 0x20;
inline constexpr uint8_t kPointInterval = 0x21;
inline constexpr uint8_t kPointOnOffOut = 0x60;
inline constexpr uint8_t kPointTimerOut = 0x61;

// Special-function codes of a point.
inline constexpr uint8_t kSpecialAlarmOutput = 1;
inline constexpr uint8_t kSpecialNewAlarmOutput = 2;
inline constexpr uint8_t kSpecialAckOutput = 3;
inline constexpr uint8_t kSpecialAckInput = 4;
inline constexpr uint8_t kSpecialRingOutput = 5;

inline constexpr int kDirectories = 6;
inline constexpr int kGroups = 8;
inline constexpr int kEditableGroups = 6;
inline constexpr int kPoints = 30;
inline constexpr int kSlots = 16;
// Also the index of the first output slot, which is why it is added or subtracted to go between
// slot indexes and output ports.
inline constexpr int kInputs = 8;
inline constexpr int kOutputs = 8;

// The whole image, the five blocks in file order.
struct Database {
    DirectoryRecord dir[kDirectories];
    GroupRecord group[kGroups];
    PointRecord alm[kPoints];
    GeneralRecord gen;
    HardwareSlot hardware[kSlots];

    // A view, not a copy: writing through it changes the records. It covers dbasesize bytes and is
    // valid as long as the Database is.
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};

// The sum of the blocks: 6 * 256 + 8 * 64 + 30 * 80 + 128 + 16 * 8 = 4704.
inline constexpr std::size_t dbasesize = 4704;

// The program's own settings record, the whole of Mt6.cfg.
struct ConfigRecord {
    int8_t comPort;  // 0 to 7 for COM1 to COM8
    uint8_t calibDisplay;
    uint8_t reserved[14];
};

// Sizes alone would not show two fields of equal width swapped; the offset checks below do so for
// the fields they list.
static_assert(sizeof(DirectoryRecord) == 256);
static_assert(sizeof(GroupRecord) == 64);
static_assert(sizeof(GeneralRecord) == 128);
static_assert(sizeof(HardwareSlot) == 8);
static_assert(sizeof(PointRecord) == 80);
static_assert(sizeof(Database) == dbasesize);
static_assert(sizeof(ConfigRecord) == 16);

// Each block starts where the one before it ends: 1536 + 512 = 2048, 2048 + 2400 = 4448, 4448 +
// 128 = 4576.
static_assert(offsetof(Database, dir) == 0);
static_assert(offsetof(Database, group) == 1536);
static_assert(offsetof(Database, alm) == 2048);
static_assert(offsetof(Database, gen) == 4448);
static_assert(offsetof(Database, hardware) == 4576);

static_assert(offsetof(GroupRecord, ackCode) == 0x10);
static_assert(offsetof(GroupRecord, interrogateCode) == 0x18);
static_assert(offsetof(GroupRecord, enabled) == 0x20);
static_assert(offsetof(GroupRecord, shiftDir) == 0x24);
static_assert(offsetof(GroupRecord, autoAck) == 0x28);
static_assert(offsetof(GroupRecord, alarmOutput) == 0x2A);
static_assert(offsetof(GroupRecord, newAlarmOutput) == 0x2D);
static_assert(offsetof(GroupRecord, reserved) == 0x2E);

static_assert(offsetof(GeneralRecord, shiftChangeCode) == 0x10);
static_assert(offsetof(GeneralRecord, accessCode) == 0x20);
static_assert(offsetof(GeneralRecord, ringsBeforeAnswer) == 0x28);
static_assert(offsetof(GeneralRecord, ringOutput) == 0x29);
static_assert(offsetof(GeneralRecord, mode) == 0x2A);
static_assert(offsetof(GeneralRecord, securityLevel) == 0x2B);
static_assert(offsetof(GeneralRecord, modemCdOutput) == 0x2C);
static_assert(offsetof(GeneralRecord, callProgress) == 0x2E);
static_assert(offsetof(GeneralRecord, transferCode) == 0x30);
static_assert(offsetof(GeneralRecord, tempAckTime) == 0x3C);
static_assert(offsetof(GeneralRecord, modemEnableCode) == 0x40);
static_assert(offsetof(GeneralRecord, callSequence) == 0x50);
static_assert(offsetof(GeneralRecord, reserved70) == 0x70);

static_assert(offsetof(HardwareSlot, debounce) == 1);
static_assert(offsetof(HardwareSlot, flags) == 3);
static_assert(offsetof(HardwareSlot, resetMask) == 4);
static_assert(offsetof(HardwareSlot, spare) == 5);
static_assert(offsetof(HardwareSlot, timer) == 6);

static_assert(offsetof(PointRecord, code) == 16);
static_assert(offsetof(PointRecord, latched) == 24);
static_assert(offsetof(PointRecord, groupMask) == 25);
static_assert(offsetof(PointRecord, lowAlarmCounts) == 26);
static_assert(offsetof(PointRecord, highAlarmCounts) == 28);
static_assert(offsetof(PointRecord, disabled) == 30);
static_assert(offsetof(PointRecord, pointType) == 31);
static_assert(offsetof(PointRecord, isOutput) == 32);
// A plain uint16_t would usually be aligned to 42 here, so this holds only with a byte-based
// wrapper.
static_assert(offsetof(PointRecord, port) == 41);
static_assert(offsetof(PointRecord, decimalMax) == 46);
static_assert(offsetof(PointRecord, binaryMin) == 48);
static_assert(offsetof(PointRecord, lowResetCounts) == 50);
static_assert(offsetof(PointRecord, scale) == 52);
static_assert(offsetof(PointRecord, highResetCounts) == 55);
static_assert(offsetof(PointRecord, decimalMin) == 57);
static_assert(offsetof(PointRecord, unitPrefix) == 59);
static_assert(offsetof(PointRecord, unitName) == 60);
static_assert(offsetof(PointRecord, unitSuffix) == 61);
static_assert(offsetof(PointRecord, binaryMax) == 62);
static_assert(offsetof(PointRecord, highSetpoint) == 64);
static_assert(offsetof(PointRecord, lowSetpoint) == 66);
static_assert(offsetof(PointRecord, decimalPlace) == 68);
static_assert(offsetof(PointRecord, specialFunction) == 69);
static_assert(offsetof(PointRecord, specialGroups) == 70);
static_assert(offsetof(PointRecord, offCode) == 72);

}  // namespace mt6
