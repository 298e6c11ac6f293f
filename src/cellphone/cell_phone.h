#pragma once
// The cellular module dialog ("CELLPHONE PROGRAMMING") without its widgets: the read and
// write procedures and the RSSI polling as steps driven by a 1000 ms tick, the controls'
// values and states, and the messages. The view copies `form` to its widgets after every
// call and copies the user's edits into it before.

#include <functional>
#include <string>

#include "cellphone/cell_answers.h"
#include "cellphone/cell_receiver.h"
#include "database/prompter.h"
#include "database/session.h"
#include "link/channel.h"
#include "link/clock.h"

namespace mt6 {

struct CellForm {
    enum class Field { None, Min, Mdn };

    std::string model;      // static 752
    std::string version;    // static 753
    std::string sid;        // static 755
    std::string bandClass;  // static 759
    std::string band;       // static 760
    std::string esn;        // static 754
    std::string protocol;   // static 756
    std::string mdn;        // edit 502
    std::string min;        // edit 501
    bool mdnEnabled = false;
    bool minEnabled = false;
    bool sameAsMin = false;  // check box 312
    bool sameEnabled = true;
    int rssi = 0;                        // progress bar 101, 0 to 15
    std::string reading = "Reading = ";  // static 758
    std::string status;                  // static 751
    std::string port;                    // combo box 401: "COM n" or a typed device
    bool portEnabled = true;
    bool poll = false;  // check box 311
    bool pollEnabled = true;
    bool readEnabled = true;    // button 702
    bool writeEnabled = false;  // button 701
    bool exitEnabled = true;    // button 1
    // After a refused number: the field to focus with its text selected (the view clears it).
    Field focus = Field::None;
};

// "COM 1" to "COM 8" for 0 to 7.
std::string ComPortLabel(int index);
// 0 to 7 for "COM 1".."COM 8" (also "COM1", any letter case), -1 for anything else.
int ComPortIndex(std::string_view text);

class CellPhone {
public:
    static constexpr int kTickMs = 1000;
    static constexpr int kAttempts = 3;
    static constexpr int kUnlockAttempts = 4;

    // `starter` makes the receiver's thread (the Qt side passes StartQtCellThread).
    CellPhone(Session& session, Prompter& prompter, Channel& channel, Clock& clock,
              CellThreadStarter starter = StartStdCellThread);
    ~CellPhone();

    CellForm form;
    // Called before every message box, so that the view can show the form behind it.
    std::function<void()> beforePrompt;

    // Reads Mt6.cfg (creating it when missing) and shows its port.
    void SetupWindow();
    // One tick of the 1000 ms timer.
    void EvTimer();

    void CmStartReading();
    void CmSendMIN();
    // form.poll holds the check box's new state.
    void CmStartPolling();
    // form.sameAsMin holds the check box's new state.
    void CmAdjustMDNTExt();
    // form.min / form.mdn hold the edit's new text.
    void CmCheckMINEdit();
    void CmCheckMDNEdit();
    // form.port holds the chosen or typed port.
    void CmComPort();
    // A left click in the dialog empties the status line.
    void EvLButtonDown() { form.status.clear(); }
    // A write cannot be left half done from the dialog.
    bool CanClose() const { return !writing(); }

    bool SetUpPort();
    void CloseHandles();

    bool reading() const { return activity_ == Activity::Reading || activity_ == Activity::WriteAfterRead; }
    bool writing() const {
        return activity_ == Activity::Writing || activity_ == Activity::WriteAfterRead ||
               activity_ == Activity::WriteAfterPoll;
    }
    bool polling() const { return activity_ == Activity::Polling || activity_ == Activity::WriteAfterPoll; }
    bool busy() const { return reading() || writing(); }
    bool portOpen() const { return portOpen_; }
    // The device the port box stands for.
    const std::string& device() const { return device_; }
    const CellReceiver& receiver() const { return rx_; }

private:
    // What the ticks run. A write asked for while a read or the polling may still be answering
    // waits one tick; a read asked for then is dropped.
    enum class Activity { Idle, Reading, Polling, Writing, WriteAfterRead, WriteAfterPoll };
    enum class Event { StartRead, StartWrite, PollOn, PollOff, Tick, End };
    void on(Event e);

    enum class Outcome { Pending, Done, Failed };
    using Take = std::function<bool(const std::string& line)>;

    Outcome exchange(const std::string& command, int quickfix, int limit, const char* startStatus,
                     const Take& take);
    // One exchange of a procedure: on success its status and the procedure's next step; on a
    // failure the box, the status line and the end of the procedure. True when it succeeded.
    bool step(int& procedureStep, const std::string& command, int quickfix, int limit,
              const char* startStatus, const Take& take, const char* ok, const char* failBox,
              const char* failStatus);
    void ReadStep();
    void WriteStep();
    void PollStep();
    void ButtonControl();
    void disableAll(bool keepExit);
    void endProcedure();
    void failStep(const std::string& box, const std::string& status);
    void box(const std::string& title, const std::string& text);
    void saveConfig();
    void showSignal(int reading);
    bool numbersValid();
    NumberCheck checkMin();

    Session& session_;
    Prompter& prompter_;
    Clock& clock_;
    CellReceiver rx_;

    std::string device_;
    bool portOpen_ = false;
    Activity activity_ = Activity::Idle;
    bool prompting_ = false;
    int readStep_ = 0;
    int writeStep_ = 0;
    int subStep_ = 0;  // 0 start, 1 send again, 2 wait for the answer
    int attempts_ = 0;
    int pollPhase_ = 0;
    int pollMisses_ = 0;

    bool minRead_ = false;
    bool mdnRead_ = false;
    std::string readMin_, readMdn_;
    std::string min_, mdn_;                // as taken from the edits for a write
    std::string writtenMin_, writtenMdn_;  // as sent, for the read-back check
};

}  // namespace mt6
