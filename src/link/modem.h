#pragma once
// The modem link: a Hayes-compatible data modem on a serial port. It initialises the modem,
// dials, maps the result codes to the call states the modem dialog shows, and once the call
// is connected it is the Channel the transfers run over, which goes "lost" when the carrier
// drops (NO CARRIER in data mode, or the port's carrier line where the port reports it).

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "link/channel.h"
#include "link/clock.h"

namespace mt6 {

inline constexpr const char* kDefaultModemInit = "AT&C1&D2X4";

// Letters become their keypad digits (Q and Z become 1); the rest is copied.
std::string MakeLettersIntoDigits(const std::string& s);

// Where the program dials from.
struct Location {
    std::string country = "1";
    std::string area;
};

// The number field of the phone number dialog takes this many characters.
inline constexpr size_t kNumberLength = 29;

// Why a number typed for the phone number dialog (or given to mt6ctl --modem) cannot be
// dialled; empty when it can. It must hold a digit, fit the field, and hold only what the
// dial string keeps (digits, and letters, which become digits; * # and the comma) or drops
// as layout (blanks, - ( ) . /).
std::string NumberProblem(const std::string& number);

// "+" country "(" area ")" number.
std::string CanonicalAddress(const std::string& country, const std::string& area, const std::string& number);

// The canonical address as dialled from the location: in the location's own country and area
// the number alone; another area of the same country with the long-distance prefix ("1" in
// country 1, else "0") before it; another country with the international prefix ("011" from
// country 1, else "00"). Only dialable characters are kept: digits, * # and the comma.
std::string TranslateAddress(const std::string& canonical, const Location& from);

enum class ResultCode {
    None,  // no result in time
    Ok,
    Connect,
    Ring,
    NoCarrier,
    Error,
    NoDialtone,
    Busy,
    NoAnswer,
    Ringing,
    DialTone,
    Other,
    Abandoned  // the caller gave the dial up before it had a result
};

// A result line, verbose ("CONNECT 9600", "BUSY") or numeric ("1", "7").
ResultCode ParseResult(const std::string& line);

// What the modem dialog shows for a result of the dial command.
struct CallReaction {
    std::string status;         // empty: the status line stays as it is
    std::string boxTitle, box;  // box empty: no message box
    bool connected = false;
    bool ended = false;  // the attempt is over; the dialog may dial again
};
CallReaction ReactToResult(ResultCode code);
// The connected call's carrier went away.
CallReaction LineLost();

class HayesModem : public Channel {
public:
    HayesModem(std::unique_ptr<Channel> port, Clock& clock);
    ~HayesModem() override;

    // The modem's own port (command mode).
    bool openPort(const std::string& device, std::string& error);
    void closePort();
    bool portIsOpen() const { return port_->isOpen(); }
    // ATZ, echo off and verbose results, then the init string; each must answer OK.
    bool initialise(const std::string& initString, std::string& error);
    // ATDT with the dialable string; reports each result line until the final one, which it
    // returns. timeoutMs without a final result hangs up and returns None. Once `abandon` is
    // set (from any thread, or a signal handler) the dial is given up: a character aborts it,
    // the modem's answer is awaited (bounded), the line is hung up and Abandoned returned.
    ResultCode dial(const std::string& dialable, const std::function<void(ResultCode)>& progress,
                    int timeoutMs = 60000, const std::atomic<bool>* abandon = nullptr);
    // Ends the call: the escape ("+++" with more than the guard time of silence on both
    // sides, answered OK), ATH answered OK, then DTR dropped for a moment where the port
    // allows, which also ends the call of a modem that did not answer. Every wait is bounded.
    void hangUp();
    bool connected() const { return connected_ && !carrierLost_; }
    bool carrierLost() const { return carrierLost_; }
    // Between transfers: reads what came and checks the carrier. False once the call is gone.
    bool poll();

    // The modem's escape guard time (S12); the silences around "+++" are a quarter longer.
    int guardMs = 1000;
    int commandTimeoutMs = 3000;

    // Channel, for the transfers: the connected call.
    bool open(const std::string& device, int baud, std::string& error) override;
    void close() override {}
    bool isOpen() const override { return connected(); }
    int readByte(int timeoutMs) override;
    size_t write(const uint8_t* data, size_t n, int timeoutMs) override;
    void purge() override;
    void clearErrors() override { port_->clearErrors(); }
    bool setBaud(int) override { return true; }
    bool lost() const override { return connected_ && carrierLost_; }

private:
    bool command(const std::string& cmd, std::string& error);
    // Back to command mode without ending the call: true once the modem answered OK.
    bool escape();
    // Waits until ms have passed, looking at what comes (it may be NO CARRIER).
    void listen(int64_t ms);
    // One non-empty line, or "" after timeoutMs (or once stop is set).
    std::string readLine(int timeoutMs, const std::atomic<bool>* stop = nullptr);
    // Ends a dial still in progress and makes sure the line is down.
    void abortDial();
    void watch(int b);
    void checkCarrier();

    std::unique_ptr<Channel> port_;
    Clock& clock_;
    bool connected_ = false;
    bool carrierLost_ = false;
    bool carrierSeen_ = false;
    std::string tail_;  // the last bytes of data mode, for NO CARRIER
    int64_t lastWriteMs_ = 0;
};

}  // namespace mt6
