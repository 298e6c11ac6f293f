#pragma once
// A Hayes modem whose calls reach a simulated unit, as plain logic: fed the PC's bytes with
// the time they came, it answers AT commands, dials, and in data mode passes bytes to and
// from a UnitModel. mt6sim modem puts it on a pseudo-terminal, the tests behind an in-memory
// channel on the fake clock. The options provoke the call failures the dialler must handle.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mt6sim/model/unit_model.h"

namespace mt6 {

struct ModemOptions {
    enum class Call { Connect, Busy, NoAnswer, NoDialtone };
    Call call = Call::Connect;
    bool ringing = false;      // reports RINGING while the far end rings
    int resultDelayMs = 1000;  // from the dial command to its result (the far end answering)
    long dropAfterBytes = -1;  // the call drops after this many bytes from the PC in data mode
    // ... or after the unit has sent this many bytes in the call, in the middle of a reply.
    long dropAfterUnitBytes = -1;
    std::string connect = "CONNECT 9600";
    // The escape's guard time: "+++" counts only after this much silence from the PC, with
    // its three characters less than this apart, and with this much silence after it.
    int guardMs = 1000;
};

class ModemModel {
public:
    struct Output {
        std::vector<uint8_t> bytes;
        int64_t atMs = 0;  // when it may go out
    };

    explicit ModemModel(ModemOptions options = {}, UnitOptions unit = {});

    // Bytes from the PC at nowMs; what goes back (possibly later).
    std::vector<Output> feed(const uint8_t* data, size_t n, int64_t nowMs);
    // Time passing without bytes: completes an escape (+++ and its guard time).
    std::vector<Output> tick(int64_t nowMs);
    // The DTR line: dropping it ends a call (&D2).
    void setDtr(bool on);

    ModemOptions options;
    UnitModel unit;
    // What the modem did, for the simulator's log: commands and their answers, the escape,
    // every end of a call and what ended it.
    std::function<void(int64_t atMs, const std::string& what)> onEvent;
    bool connected = false;
    bool dataMode = false;
    std::vector<std::string> commands;  // every command line, as received
    std::vector<std::string> dialled;   // the number of every dial command
    int hangUps = 0;
    int escapes = 0;         // recognised
    int athHangUps = 0;      // calls ended by ATH (the rest by DTR, ATZ or the carrier)
    int abandonedDials = 0;  // dials ended by a byte from the PC before their result
    long dataBytes = 0;      // from the PC during the current call
    long unitBytes = 0;      // from the unit during the current call

private:
    std::vector<Output> command(const std::string& line, int64_t nowMs);
    std::string result(const char* text, int code) const;
    void hangUp(int64_t nowMs, const std::string& cause);
    void event(int64_t nowMs, const std::string& what) {
        if (onEvent) onEvent(nowMs, what);
    }
    // The unit's reply; the call drops in it when dropAfterUnitBytes is reached.
    void fromUnit(std::vector<uint8_t> reply, int64_t nowMs, std::vector<Output>& out);

    bool echo_ = true, verbose_ = true;
    std::string lineBuf_;
    int64_t lastByteMs_ = -1000000;
    int64_t nowMs_ = 0;          // the time of the last feed or tick
    int plus_ = 0;               // '+' seen after a guard time
    int64_t plusSinceMs_ = 0;    // when the last '+' came
    int64_t escapeQuietMs_ = 0;  // the last byte before the first '+'
    // A dial in progress: its ringing report and its result come at their time; any byte
    // from the PC before then abandons it.
    bool dialling_ = false;
    bool ringPending_ = false;
    int64_t ringAtMs_ = 0, resultAtMs_ = 0;
};

}  // namespace mt6
