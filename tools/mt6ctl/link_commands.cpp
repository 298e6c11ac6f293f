// mt6ctl write-db, read-db, write-vocab, write-voices, read-voices: the programming
// dialog's transfers without a window. Progress goes to stderr; Ctrl-C stops at the next step.
// write-db can read the unit's database first (--backup) and read it back after (--verify).

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include "command.h"
#include "database/data_file.h"
#include "database/records.h"
#include "database/safe_file.h"
#include "database/ui/settings_file.h"
#include "link/clock.h"
#include "link/link_session.h"
#include "link/modem.h"
#include "link/ui/modem_settings.h"
#include "link/ui/serial_channel.h"
#include "link/unit_check.h"

namespace mt6ctl {

namespace {

namespace fs = std::filesystem;

// Runs one transfer verb: Parse fills Args by hand, Run checks what it can before the line opens,
// then drives a LinkSession over a serial port or a dialled modem call. The session reports
// through StderrSink and StderrPrompter and takes its file name from FixedChooser. g_running holds
// the session only while its transfers run and is what the Ctrl-C handler uses to cancel them. A
// failed step inside the switch sets stepExit and breaks, so that the cleanup after the switch
// runs on every path through it.
std::atomic<mt6::LinkSession*> g_running{nullptr};

// Asks for a cancel and lets the transfer call return by itself, so Run goes on to its cleanup and
// reports "cancelled" with exit code 1. With no session set it just restores the default action.
extern "C" void OnInterrupt(int) {
    if (auto* l = g_running.load()) l->requestCancel();
    std::signal(SIGINT, SIG_DFL);  // a second Ctrl-C ends the program at once
}

// Activity and status lines on stderr: a line each, or one redrawn bar on a terminal.
class StderrSink : public mt6::ProgressSink {
public:
    StderrSink() : tty_(::isatty(2) != 0) {}
    ~StderrSink() override { endBar(); }

    void activity(const std::string& t) override {
        activity_ = t;
        show(t);
    }
    void status(const std::string& t) override {
        status_ = t;
        // An empty status is stored without being shown, and the next redraw leaves the old one
        // out.
        if (!t.empty()) show("  " + t);
    }
    void dialogLine(const std::string& t) override {
        if (t.empty()) return;
        lastLine = t;
        // Ends the bar's row first, or the text would be appended to it. lastLine is set before
        // that because failureOf may quote it later.
        endBar();
        std::cerr << t << "\n";
    }
    void productLine(const std::string& t) override {
        endBar();
        std::cerr << t << "\n";
    }
    // The counts are stored even without a terminal, but they are shown only in the bar, so a
    // redirected run prints no packet numbers.
    void packets(int done, int total) override {
        done_ = done;
        total_ = total;
        if (tty_) redraw();
    }
    void closeProgress() override { endBar(); }

    // Cleared by Run around the backup and before the read back, so that a failed step is not
    // explained with a line from the step before.
    std::string lastLine;
    std::string status_;

private:
    void show(const std::string& line) {
        if (tty_) {
            redraw();
        } else if (line != last_) {
            std::cerr << line << "\n";
        }
        last_ = line;
    }
    void redraw() {
        std::string bar;
        if (total_ > 0) {
            const int width = 30;
            // Whole-number division rounds down: 50 of 200 packets give 50 * 30 / 200 = 7 marks
            // and 23 dashes, and the bar is full only at the last packet. The two counts add up to
            // the width as long as done_ stays between 0 and total_.
            int filled = done_ * width / total_;
            bar = "[" + std::string(size_t(filled), '#') + std::string(size_t(width - filled), '-') + "] " +
                  std::to_string(done_) + "/" + std::to_string(total_) + " ";
        }
        std::string text = bar + activity_ + (status_.empty() ? "" : " | " + status_);
        // Limits the text in bytes. The carriage return reaches only the start of the current row,
        // so a wrapped text would leave its upper rows behind at the next redraw.
        if (text.size() > 100) text.resize(100);
        std::cerr << "\r\033[K" << text << std::flush;
        barShown_ = true;
    }
    void endBar() {
        // A newline leaves the bar's last state on the screen and moves what follows to a fresh
        // row. barShown_ keeps repeated calls from printing empty lines.
        if (barShown_) std::cerr << "\n";
        barShown_ = false;
    }

    bool tty_;
    bool barShown_ = false;
    std::string activity_, last_;
    int done_ = 0, total_ = 0;
};

// Nobody to ask: every box is printed, every question answered No.
class StderrPrompter : public mt6::Prompter {
public:
    mt6::Answer ask(std::string_view title, std::string_view text, mt6::Buttons b, mt6::Icon) override {
        // One line: the box's lines (a reason under its message) joined by ": ".
        std::string t;
        size_t from = 0;
        // The bound includes the size, so a text that is empty or ends in a newline gives a last
        // empty piece, which adds nothing. "Write failed\nNo reply" becomes "Write failed: No
        // reply".
        while (from <= text.size()) {
            size_t to = text.find('\n', from);
            if (to == std::string_view::npos) to = text.size();
            if (to > from) t += (t.empty() ? "" : ": ") + std::string(text.substr(from, to - from));
            from = to + 1;
        }
        // Kept for failureOf and for the message about voices that were not stored, both of which
        // may need the reason after the box is gone.
        lastText = t;
        std::cerr << (title.empty() ? "" : std::string(title) + ": ") << t << "\n";
        // Boxes that carry an OK button are confirmed, including those with Cancel. The rest get
        // No, so nothing that asks for a yes goes ahead unattended.
        return b == mt6::Buttons::Ok || b == mt6::Buttons::OkCancel ? mt6::Answer::Ok : mt6::Answer::No;
    }
    std::string lastText;
};

// The file named on the command line stands in for both file dialogs.
class FixedChooser : public mt6::FileChooser {
public:
    explicit FixedChooser(std::string path) : path_(std::move(path)) {}
    // Never nullopt, so the session does not see a dialog closed without a choice.
    std::optional<std::string> openFile(const mt6::FileDialogSpec&) override { return path_; }
    std::optional<std::string> saveFile(const mt6::FileDialogSpec&) override { return path_; }

private:
    std::string path_;
};

struct Args {
    std::string file, port, modem;
    std::string backup;  // write-db only
    bool verify = false;
};

// Returns 0 when the arguments are complete and otherwise the code of usageError, which Run passes
// on. Options and the file may come in any order, and an option given twice keeps its last value.
int Parse(const std::vector<std::string>& args, const char* verb, Args& a) {
    const bool writeDb = std::string(verb) == "write-db";
    for (size_t i = 0; i < args.size(); ++i) {
        // The test on the verb makes --backup and --verify unknown options elsewhere: they fall
        // through to the branch for a leading dash.
        if (writeDb && args[i] == "--backup") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return usageError(std::string(verb) + ": --backup needs a file");
            a.backup = args[++i];
        } else if (writeDb && args[i] == "--verify") {
            a.verify = true;
        } else if (args[i] == "--port") {
            if (i + 1 >= args.size()) return usageError(std::string(verb) + ": --port needs a device");
            // The increment skips the value, so the loop does not read it as the file. The value
            // is taken as it stands, even with a leading dash; an empty one is caught by the check
            // after the loop.
            a.port = args[++i];
        } else if (args[i] == "--modem") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return usageError(std::string(verb) + ": --modem needs a number");
            a.modem = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            return usageError(std::string(verb) + ": unknown option \"" + args[i] + "\"");
        } else if (a.file.empty()) {
            a.file = args[i];
        } else {
            return usageError(std::string(verb) + ": one file only");
        }
    }
    if (a.file.empty()) return usageError(std::string(verb) + ": which file?");
    if (a.port.empty()) return usageError(std::string(verb) + ": --port DEV is required");
    return 0;
}

// Dials the unit through the modem on `device`; false (said on stderr) when no call came up.
bool Call(mt6::HayesModem& modem, const std::string& device, const std::string& number,
          const mt6::Settings& settings) {
    // The modem's init string and the dialling location come from the current folder's settings,
    // with the COM map Run has already loaded.
    const mt6::ModemSettings m = mt6::LoadModemSettings(fs::current_path().string(), settings.comPorts);
    std::string why;
    if (!modem.openPort(device, why)) {
        std::cerr << "mt6ctl: Error opening line: " << why << "\n";
        return false;
    }
    if (!modem.initialise(m.init, why)) {
        std::cerr << "mt6ctl: Error initializing: " << why << "\n";
        return false;
    }
    // The number goes through two forms: the canonical address built from country, area and
    // number, and the string to dial from this location. Both are printed, so a wrong location
    // setting can be seen.
    const std::string address = mt6::CanonicalAddress(mt6::MakeLettersIntoDigits(m.location.country),
                                                      mt6::MakeLettersIntoDigits(m.location.area),
                                                      mt6::MakeLettersIntoDigits(number));
    const std::string dialable = mt6::TranslateAddress(address, m.location);
    std::cerr << "Call setup in progress, please wait. (" << address << ", dialling " << dialable << ")\n";
    const mt6::ResultCode code = modem.dial(dialable, [](mt6::ResultCode c) {
        const mt6::CallReaction r = mt6::ReactToResult(c);
        // Results that end the call are skipped here, because the final code is reported once
        // after dial returns.
        if (!r.ended && !r.status.empty()) std::cerr << r.status << "\n";
    });
    if (code == mt6::ResultCode::Connect) return true;
    const mt6::CallReaction r = mt6::ReactToResult(code);
    // The box text is preferred, and the status is used for results that have no box.
    std::cerr << "mt6ctl: " << (r.box.empty() ? r.status : r.box) << "\n";
    return false;
}

enum class Verb { WriteDb, ReadDb, WriteVocab, WriteVoices, ReadVoices };

// Gives 0 for a completed transfer and 1 for a failure, a cancel or fields that differ on the read
// back; bad arguments return the code of usageError. Files and the phone number are checked before
// the port is opened, so those mistakes cost no call.
int Run(const std::vector<std::string>& args, const char* name, Verb verb) {
    Args a;
    if (int rc = Parse(args, name, a)) return rc;
    // What can be known before the line opens is checked first.
    if (!a.modem.empty()) {
        const std::string problem = mt6::NumberProblem(a.modem);
        if (!problem.empty()) {
            std::cerr << "mt6ctl: --modem " << a.modem << ": " << problem << "\n";
            return 1;
        }
    }
    if (!a.backup.empty()) {
        const std::string problem = mt6::WriteProblem(a.backup);
        if (!problem.empty()) {
            std::cerr << "mt6ctl: cannot write " << a.backup << ": " << problem << "\n";
            return 1;
        }
    }
    if (verb == Verb::ReadDb || verb == Verb::ReadVoices) {
        // Holds the path to name in the error: the output file at first, voice.tmp once the output
        // file has passed its own check.
        std::string file = a.file, problem = mt6::WriteProblem(a.file);
        // A voice read gathers the voices in voice.tmp here first (an old one is removed).
        if (problem.empty() && verb == Verb::ReadVoices) {
            file = "voice.tmp";
            problem = mt6::WriteProblem(file, mt6::SafeWriter::Links::Replace);
        }
        if (!problem.empty()) {
            std::cerr << "mt6ctl: cannot write " << file << ": " << problem << "\n";
            return 1;
        }
    }

    mt6::Settings settings = mt6::LoadSettings(fs::current_path().string());
    std::vector<uint8_t> dat;
    // Filled in only for write-db; the other verbs leave it zeroed and do not send it.
    mt6::Database image{};
    if (verb == Verb::WriteDb) {
        std::string why;
        // Reading at most one byte more than the valid size is enough to recognise a file that is
        // too big.
        if (!mt6::ReadWholeFile(a.file, dat, &why, mt6::dbasesize + 1)) {
            std::cerr << "mt6ctl: cannot read " << a.file << ": " << why << "\n";
            return 1;
        }
        // Only the size plus one byte is read, so a bigger file's size is not known here.
        if (dat.size() > mt6::dbasesize) {
            std::cerr << "mt6ctl: " << a.file << " is not a data file: it is larger than " << mt6::dbasesize
                      << " bytes, the size of a data file\n";
            return 1;
        }
        // What is left to fail here is a shorter file, which was read to its end, so the size in
        // the message is the real one.
        if (dat.size() != mt6::dbasesize) {
            std::cerr << "mt6ctl: " << a.file << " is not a data file (" << dat.size() << " bytes, not "
                      << mt6::dbasesize << ")\n";
            return 1;
        }
        // What the unit gets is what the program would send after File, Open.
        mt6::TakeImage(image, dat, settings);
    }

    mt6::SystemClock clock;
    StderrSink sink;
    StderrPrompter prompter;
    // A read's output only appears after a good transfer; the chooser of a write opens it.
    FixedChooser chooser(a.file);
    const std::string device = mt6::DeviceForPort(a.port, settings.comPorts);
    // Over a call, the port is the modem's and the channel the call.
    std::unique_ptr<mt6::Channel> channel;
    // A plain pointer to the object that `channel` owns. Null means a direct line, and the tests
    // below depend on that.
    mt6::HayesModem* modem = nullptr;
    if (a.modem.empty()) {
        channel = std::make_unique<mt6::SerialChannel>();
    } else {
        auto m = std::make_unique<mt6::HayesModem>(std::make_unique<mt6::SerialChannel>(), clock);
        modem = m.get();
        channel = std::move(m);
        // A failed call has already been explained by Call. The Ctrl-C handler is not installed
        // until later, so dialling is interrupted by the action in force before the run.
        if (!Call(*modem, device, a.modem, settings)) return 1;
    }
    mt6::LinkSession link(*channel, clock, sink, prompter, chooser,
                          modem ? mt6::LinkOptions::Modem() : mt6::LinkOptions{});
    link.setDevice(device);

    // Why a transfer did not end well, in one phrase.
    auto failureOf = [&](const mt6::TransferResult& t) {
        return t.outcome == mt6::TransferOutcome::Cancelled ? std::string("cancelled")
               : !t.failure.empty()                         ? t.failure
               : !sink.lastLine.empty()                     ? sink.lastLine
               : !prompter.lastText.empty()                 ? prompter.lastText
               : !sink.status_.empty()                      ? sink.status_
                                                            : std::string("transfer failed");
    };
    // Set when a step before or after the write decides the exit.
    std::optional<int> stepExit;

    // The session is set before the handler goes in, so an early Ctrl-C finds something to cancel.
    g_running.store(&link);
    auto old = std::signal(SIGINT, OnInterrupt);
    // Left at its default if the backup fails; stepExit then returns before it is used.
    mt6::TransferResult r;
    switch (verb) {
        case Verb::WriteDb: {
            if (!a.backup.empty()) {
                sink.lastLine.clear();
                const mt6::TransferResult b = link.receiveDatabase();
                std::string why;
                if (b.outcome != mt6::TransferOutcome::Done || !b.database) {
                    std::cerr << "mt6ctl: the backup read failed (" << failureOf(b)
                              << "); nothing was written to the unit\n";
                    stepExit = 1;
                    // A break rather than a return, so the signal handler is put back and the
                    // modem hangs up.
                    break;
                }
                // Written out before anything is sent, because after the write the unit no longer
                // holds this database.
                if (!mt6::WriteFileSafely(a.backup, b.database->bytes(), mt6::dbasesize, &why)) {
                    std::cerr << "mt6ctl: cannot write " << a.backup << ": " << why
                              << "; nothing was written to the unit\n";
                    stepExit = 1;
                    break;
                }
                std::cerr << "The unit's database was kept in " << a.backup << "\n";
                sink.lastLine.clear();
            }
            r = link.sendDatabase(image, settings.transferDigit);
            // Reads back only after a complete write and, over a modem, only while the call is
            // still up.
            if (a.verify && r.outcome == mt6::TransferOutcome::Done && !(modem && modem->lost())) {
                // Compares against the image SentImage derives from the transfer rather than the
                // file as read. Without a report of a second pass, none is assumed.
                const mt6::Database sent =
                    mt6::SentImage(image, r.preparedSecondPass.value_or(false), settings.transferDigit);
                sink.lastLine.clear();
                const mt6::TransferResult back = link.receiveDatabase();
                if (back.outcome != mt6::TransferOutcome::Done || !back.database) {
                    std::cerr << "mt6ctl: the read back to verify failed (" << failureOf(back) << ")\n";
                    stepExit = 1;
                    break;
                }
                const auto lines = mt6::UnitDifferences(sent, *back.database);
                // Differences go to standard output and messages to standard error, so the list
                // can be redirected by itself.
                for (const auto& l : lines) std::cout << l << "\n";
                if (!lines.empty()) {
                    std::cerr << "mt6ctl: " << mt6::kUnitDidNotKeep << "\n";
                    stepExit = 1;
                } else {
                    std::cerr << mt6::kUnitSame << "\n";
                }
            }
            break;
        }
        case Verb::ReadDb:
            r = link.receiveDatabase();
            break;
        case Verb::WriteVocab:
            // For data/v.bin the folder passed is "data", for v.bin it is empty; the chooser
            // supplies the file.
            r = link.sendVocabulary(fs::path(a.file).parent_path().string());
            break;
        case Verb::WriteVoices:
            r = link.sendVoices();
            break;
        case Verb::ReadVoices:
            r = link.receiveVoices(fs::current_path());
            break;
    }
    // The earlier handler goes back first, so by the time the pointer is cleared OnInterrupt no
    // longer receives Ctrl-C. SIG_ERR means the installation failed, and the default action is
    // used in its place.
    std::signal(SIGINT, old == SIG_ERR ? SIG_DFL : old);
    g_running.store(nullptr);
    if (modem) {
        // Comes before stepExit and the result, so a dropped call is reported even if a step
        // failed as well. It returns without a hang-up, as the call is already gone.
        if (modem->lost()) {
            std::cerr << "mt6ctl: " << mt6::LineLost().box << "\n";
            return 1;
        }
        link.endModemLink([modem] { modem->hangUp(); });
    }
    if (stepExit) return *stepExit;

    // The output file is touched only now, so a failed or cancelled read leaves an existing file
    // as it was.
    if (r.outcome == mt6::TransferOutcome::Done && verb == Verb::ReadDb && r.database) {
        std::string why;
        if (!mt6::WriteFileSafely(a.file, r.database->bytes(), mt6::dbasesize, &why)) {
            std::cerr << "mt6ctl: cannot write " << a.file << ": " << why << "\n";
            return 1;
        }
    }
    // Done with an empty voiceFile means that the transfer ended but no message file came of it,
    // which counts as a failure.
    if (r.outcome == mt6::TransferOutcome::Done && verb == Verb::ReadVoices && r.voiceFile.empty()) {
        std::cerr << "mt6ctl: "
                  << (prompter.lastText.empty() ? "the voices were not stored" : prompter.lastText) << "\n";
        return 1;
    }
    if (r.outcome == mt6::TransferOutcome::Done) return 0;
    std::cerr << "mt6ctl: " << failureOf(r) << "\n";
    return 1;
}

// Joined to the help of write-db alone, though its text speaks for every transfer. It is set from
// a constant, so it is ready when the static registrars below are built.
const char* kPortHelp =
    "DEV is a device path or \"COM n\" (mapped through [Ports] of mt6.ini here); every transfer\n"
    "      takes --modem NUMBER to dial the unit through the modem on DEV ([Modem] Init, [Location])";

// Registration happens while this static object is constructed. The help text is a std::string put
// together at that point, and the lambda supplies the verb that Run needs beside the arguments.
CtlRegistrar writeDb{
    {"write-db",
     "  write-db FILE.dat --port DEV [--backup OUT.dat] [--verify]\n"
     "                                     write a database to the unit, read as File, Open reads it;\n"
     "      --backup: read the unit's database into OUT.dat first (nothing is written when that\n"
     "      fails); --verify: read it back afterwards and list the fields the unit did not keep\n      " +
         std::string(kPortHelp),
     [](const std::vector<std::string>& a) { return Run(a, "write-db", Verb::WriteDb); }}};
CtlRegistrar readDb{{"read-db", "  read-db OUT.dat --port DEV         read the unit's database into OUT.dat",
                     [](const std::vector<std::string>& a) { return Run(a, "read-db", Verb::ReadDb); }}};
CtlRegistrar writeVocab{
    {"write-vocab",
     "  write-vocab FILE.bin --port DEV    write a speech vocabulary (erases the unit's voices)",
     [](const std::vector<std::string>& a) { return Run(a, "write-vocab", Verb::WriteVocab); }}};
CtlRegistrar writeVoices{
    {"write-voices", "  write-voices FILE.msg --port DEV   write a voice message file",
     [](const std::vector<std::string>& a) { return Run(a, "write-voices", Verb::WriteVoices); }}};
CtlRegistrar readVoices{
    {"read-voices",
     "  read-voices OUT.msg --port DEV     read the unit's voices into OUT.msg (uses voice.tmp here)",
     [](const std::vector<std::string>& a) { return Run(a, "read-voices", Verb::ReadVoices); }}};

}  // namespace

}  // namespace mt6ctl
