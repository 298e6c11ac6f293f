// mt6ctl write-db, read-db, write-vocab, write-voices, read-voices: the programming
// dialog's transfers without a window. Progress goes to stderr when it is a terminal; Ctrl-C
// and SIGTERM end a transfer as its Cancel button does.
// write-db can read the unit's database first (--backup) and read it back after (--verify).

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include "cli.h"
#include "command.h"
#include "database/data_file.h"
#include "database/records.h"
#include "database/safe_file.h"
#include "database/ui/settings_file.h"
#include "link/clock.h"
#include "link/link_session.h"
#include "link/modem.h"
#include "link/trace_option.h"
#include "link/ui/modem_settings.h"
#include "link/ui/serial_channel.h"
#include "link/unit_check.h"

namespace mt6ctl {

namespace {

namespace fs = std::filesystem;

// Carries one transfer verb from its arguments to an exit code. Run checks the arguments and
// output files, loads the image to send, opens a serial or modem channel and drives a LinkSession
// over it, which reports to StderrSink and StderrPrompter and gets its file name from
// FixedChooser. g_running points at that session while its transfers run, so that the signal
// handler can cancel them; when it is null the handler ends the process instead. A database that
// was read is written to disk only after the link is finished, and a failed transfer is summed up
// in one phrase by failureOf.
std::atomic<mt6::LinkSession*> g_running{nullptr};
// The signal that cancelled the transfer, 0 for none. Run reads it after the link is closed and
// exits with 128 plus its number, so SIGINT (2) gives 130.
volatile std::sig_atomic_t g_signal = 0;

// With no transfer running, _exit ends the process without running destructors or exit handlers,
// which a signal handler may not do. With one running, the handler just records the signal and
// asks for a cancel; the transfer call then returns in Run, which restores the handlers and hangs
// up.
extern "C" void OnSignal(int sig) {
    // Before and after the transfer nothing is half written: end at once.
    if (g_running.load() == nullptr) ::_exit(128 + sig);
    g_signal = sig;
    g_running.load()->requestCancel();
    std::signal(sig, SIG_DFL);  // a second one ends the program at once
}

// Normal draws the bar on a terminal and is silent elsewhere. Verbose still draws the bar on a
// terminal and turns to plain lines where there is none. Quiet does neither.
enum class Talk { Quiet, Normal, Verbose };

// Progress on stderr: one line that rewrites itself on a terminal (packets done, total and
// time left); elsewhere nothing, or with --verbose every line as it comes. Errors are the
// caller's to say, once.
class StderrSink : public mt6::ProgressSink {
public:
    // bar_ has to stay declared before lines_, because lines_ is computed from it and members are
    // initialised in declaration order. The two are never both true, so the bar and plain lines do
    // not mix.
    explicit StderrSink(Talk talk)
        : bar_(::isatty(2) != 0 && talk != Talk::Quiet), lines_(talk == Talk::Verbose && !bar_) {}
    ~StderrSink() override { endBar(); }

    void activity(const std::string& t) override {
        activity_ = t;
        show(t);
    }
    // An empty status prints nothing, but it is stored, so the next redraw leaves the old status
    // out.
    void status(const std::string& t) override {
        status_ = t;
        if (!t.empty()) show("  " + t);
    }
    // The line is kept whatever the talk level, because failureOf and StderrPrompter read it even
    // when nothing is printed.
    void dialogLine(const std::string& t) override {
        if (t.empty()) return;
        lastLine = t;
        if (lines_) std::cerr << t << "\n";
    }
    void productLine(const std::string& t) override {
        if (lines_) std::cerr << t << "\n";
    }
    void packets(int done, int total) override {
        // Restarts the clock when a new count begins. After a backup that ended at 200 of 200, a
        // write that reports 1 is below 200, so its time left is not based on the backup's time.
        // Reports that follow a count of 0 restart it too, so the time runs from the first packet
        // counted.
        if (done_ == 0 || done < done_) started_ = std::chrono::steady_clock::now();
        done_ = done;
        total_ = total;
        if (bar_) redraw();
    }
    void closeProgress() override { endBar(); }

    // Run clears this between the steps of write-db, so that a line left by the backup is not
    // given as the reason why a later step failed.
    std::string lastLine;
    std::string status_;

private:
    // In line mode a text equal to the one before is skipped, so a repeated activity shows once.
    // The bar is redrawn each time, since its counts may have changed.
    void show(const std::string& line) {
        if (bar_)
            redraw();
        else if (lines_ && line != last_)
            std::cerr << line << "\n";
        last_ = line;
    }
    void redraw() {
        std::string text;
        if (total_ > 0) {
            text = std::to_string(done_) + "/" + std::to_string(total_) + " packets";
            const auto spent = std::chrono::steady_clock::now() - started_;
            // An estimate needs more than one packet done, which also rules out a division by
            // zero, and is dropped once the count is complete. With 50 of 200 packets after 10 s
            // it gives 10 * 150 / 50 = 30 s left.
            if (done_ > 1 && done_ < total_) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::seconds>(spent * (total_ - done_) / done_);
                text += ", " + std::to_string(left.count()) + " s left";
            }
            text += "  ";
        }
        text += activity_ + (status_.empty() ? "" : " | " + status_);
        // Cuts by bytes, not characters. The carriage return below goes back only to the start of
        // the current row, so a text that wraps would leave its upper rows on the screen.
        if (text.size() > 100) text.resize(100);
        std::cerr << "\r\033[K" << text << std::flush;
        barShown_ = true;
    }
    void endBar() {
        // Wipes the bar instead of ending its line, so the next message takes its place. When no
        // bar is shown this does nothing, so it may be called repeatedly.
        if (barShown_) std::cerr << "\r\033[K" << std::flush;
        barShown_ = false;
    }

    bool bar_, lines_;
    bool barShown_ = false;
    std::string activity_, last_;
    int done_ = 0, total_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// Nobody to ask: every box is printed, every question answered No.
class StderrPrompter : public mt6::Prompter {
public:
    // Holds a reference to the sink's lastLine rather than a copy, so ask compares with the line
    // as it is then. The sink must outlive the prompter; Run declares it first.
    StderrPrompter(bool verbose, const std::string& lastLine) : verbose_(verbose), lastLine_(lastLine) {}
    mt6::Answer ask(std::string_view title, std::string_view text, mt6::Buttons b, mt6::Icon) override {
        // One line: the box's lines (a reason under its message) joined by ": ".
        std::string t;
        size_t from = 0;
        // The bound includes the size itself, so an empty text or one ending in a newline gives
        // one last empty piece, which is skipped. "Cannot open\n\nNo such device" becomes "Cannot
        // open: No such device".
        while (from <= text.size()) {
            size_t to = text.find('\n', from);
            if (to == std::string_view::npos) to = text.size();
            if (to > from) t += (t.empty() ? "" : ": ") + std::string(text.substr(from, to - from));
            from = to + 1;
        }
        lastText = t;
        // The failure is said once, at the end; a verbose run shows every box as it comes.
        // A box that repeats the dialog's last line is not said again.
        if (verbose_ && t != lastLine_)
            std::cerr << (title.empty() ? "" : std::string(title) + ": ") << t << "\n";
        // A box with OK, even one that also offers Cancel, is confirmed so that the transfer goes
        // on. Other button sets get No, so nothing that needs a yes is agreed to unattended.
        return b == mt6::Buttons::Ok || b == mt6::Buttons::OkCancel ? mt6::Answer::Ok : mt6::Answer::No;
    }
    std::string lastText;

private:
    bool verbose_;
    const std::string& lastLine_;
};

// The file named on the command line stands in for both file dialogs.
class FixedChooser : public mt6::FileChooser {
public:
    explicit FixedChooser(std::string path) : path_(std::move(path)) {}
    // A path is returned in each case, never nullopt, so the session never sees a file dialog
    // closed without a choice.
    std::optional<std::string> openFile(const mt6::FileDialogSpec&) override { return path_; }
    std::optional<std::string> saveFile(const mt6::FileDialogSpec&) override { return path_; }

private:
    std::string path_;
};

struct Args {
    std::string file, port, modem;
    Talk talk = Talk::Normal;
    std::string backup;  // write-db only
    bool verify = false;
};

// Returns an exit code when the run ends here, and nullopt when `a` is filled in and the verb
// should go on. --backup and --verify are added for write-db alone, so in the other verbs they
// keep their defaults.
std::optional<int> Parse(const std::vector<std::string>& args, const std::string& verb,
                         const std::string& summary, const std::string& fileName, const std::string& fileHelp,
                         Args& a) {
    auto app =
        MakeApp(verb, summary +
                          "\nDEV is a device path or \"COM n\" (mapped through [Ports] of ./mt6.ini); with\n"
                          "--modem the unit is dialled through the modem on DEV ([Modem] Init, [Location]).");
    bool quiet = false, verbose = false;
    AddArgument(*app, fileName, a.file, fileHelp)->required();
    app->add_option("--port", a.port, "the unit's port, or the modem's")->type_name("DEV")->required();
    app->add_option("--modem", a.modem, "dial the unit at NUMBER")->type_name("NUMBER");
    if (verb == "write-db") {
        app->add_option("--backup", a.backup,
                        "read the unit's database into OUT.dat first (nothing is written when that fails)")
            ->type_name("OUT.dat");
        app->add_flag("--verify", a.verify,
                      "read it back afterwards and list the fields the unit did not keep");
    }
    app->add_flag("-q,--quiet", quiet, "no progress, even on a terminal");
    app->add_flag("-v,--verbose", verbose, "progress as plain lines where it would be silent");
    AddTraceOption(*app);
    // The qualification is needed: inside the unnamed namespace a plain Parse finds the function
    // above first, and the shared parser is hidden.
    if (auto rc = mt6ctl::Parse(*app, args)) return rc;
    // --quiet wins when both flags are given.
    a.talk = quiet ? Talk::Quiet : verbose ? Talk::Verbose : Talk::Normal;
    return std::nullopt;
}

// Dials the unit through the modem on `device`; false (said on stderr) when no call came up.
bool Call(mt6::HayesModem& modem, const std::string& device, const std::string& number,
          const mt6::Settings& settings, Talk talk) {
    const mt6::ModemSettings m = mt6::LoadModemSettings(fs::current_path().string(), settings.comPorts);
    std::string why;
    // Opening, initialising and dialling depend on each other in this order. Each failure is
    // printed here with its own wording, so Run just returns 1.
    if (!modem.openPort(device, why)) {
        std::cerr << "mt6ctl: Error opening line: " << why << "\n";
        return false;
    }
    if (!modem.initialise(m.init, why)) {
        std::cerr << "mt6ctl: Error initializing: " << why << "\n";
        return false;
    }
    const std::string address = mt6::CanonicalAddress(mt6::MakeLettersIntoDigits(m.location.country),
                                                      mt6::MakeLettersIntoDigits(m.location.area),
                                                      mt6::MakeLettersIntoDigits(number));
    const std::string dialable = mt6::TranslateAddress(address, m.location);
    if (talk != Talk::Quiet && (talk == Talk::Verbose || ::isatty(2)))
        std::cerr << "Call setup in progress, please wait. (" << address << ", dialling " << dialable
                  << ")\n";
    // The callback passes on interim results, and only in a verbose run. A result that ends the
    // call is left out there, because the code dial returns is reported below and would otherwise
    // be said twice.
    const mt6::ResultCode code = modem.dial(dialable, [talk](mt6::ResultCode c) {
        const mt6::CallReaction r = mt6::ReactToResult(c);
        if (!r.ended && !r.status.empty() && talk == Talk::Verbose) std::cerr << r.status << "\n";
    });
    if (code == mt6::ResultCode::Connect) return true;
    const mt6::CallReaction r = mt6::ReactToResult(code);
    // Some results come with a message box text and some with a status alone, so the status is the
    // fallback.
    std::cerr << "mt6ctl: " << (r.box.empty() ? r.status : r.box) << "\n";
    return false;
}

enum class Verb { WriteDb, ReadDb, WriteVocab, WriteVoices, ReadVoices };

// Returns 0 for a good transfer, 1 for a failed one and 128 plus the signal number after a cancel
// by signal; parsing may end the run with a code of its own. The checks before the channel is made
// return without touching the port, so a mistyped number or an unwritable file costs no call.
int Run(const std::vector<std::string>& args, const char* name, Verb verb, const std::string& summary,
        const std::string& fileName, const std::string& fileHelp) {
    Args a;
    if (auto rc = Parse(args, name, summary, fileName, fileHelp, a)) return *rc;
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
            return Fail(FileMessage(a.backup, "cannot write", problem));
        }
    }
    if (verb == Verb::ReadDb || verb == Verb::ReadVoices) {
        // `file` is the path the message blames. It starts as the output file and becomes
        // voice.tmp only once the output file has passed.
        std::string file = a.file, problem = mt6::WriteProblem(a.file);
        // A voice read gathers the voices in voice.tmp here first (an old one is removed).
        if (problem.empty() && verb == Verb::ReadVoices) {
            file = "voice.tmp";
            problem = mt6::WriteProblem(file, mt6::SafeWriter::Links::Replace);
        }
        if (!problem.empty()) return Fail(FileMessage(file, "cannot write", problem));
    }

    mt6::Settings settings = mt6::LoadSettings(fs::current_path().string());
    std::vector<uint8_t> dat;
    mt6::Database image{};
    if (verb == Verb::WriteDb) {
        std::string why;
        // The limit is one byte above the valid size, which is enough to tell a file that is too
        // big from one that fits without reading all of it.
        if (!mt6::ReadWholeFile(a.file, dat, &why, mt6::dbasesize + 1)) {
            return Fail(FileMessage(a.file, "cannot read", why));
        }
        // Only the size plus one byte is read, so a bigger file's size is not known here.
        if (dat.size() > mt6::dbasesize) {
            std::cerr << "mt6ctl: " << a.file << " is not a data file: it is larger than " << mt6::dbasesize
                      << " bytes, the size of a data file\n";
            return 1;
        }
        // Only a shorter file can fail here, and that was read whole, so its true size can be
        // given.
        if (dat.size() != mt6::dbasesize) {
            std::cerr << "mt6ctl: " << a.file << " is not a data file (" << dat.size() << " bytes, not "
                      << mt6::dbasesize << ")\n";
            return 1;
        }
        // What the unit gets is what the program would send after File, Open.
        mt6::TakeImage(image, dat, settings);
    }

    mt6::SystemClock clock;
    StderrSink sink(a.talk);
    StderrPrompter prompter(a.talk == Talk::Verbose, sink.lastLine);
    // A read's output only appears after a good transfer; the chooser of a write opens it.
    FixedChooser chooser(a.file);
    const std::string device = mt6::DeviceForPort(a.port, settings.comPorts);
    // Over a call, the port is the modem's and the channel the call.
    std::unique_ptr<mt6::Channel> channel;
    // Does not own the modem; `channel` does. It stays null on a direct line, and the code below
    // uses that to tell a call from a cable.
    mt6::HayesModem* modem = nullptr;
    if (a.modem.empty()) {
        channel = std::make_unique<mt6::SerialChannel>();
    } else {
        auto m = std::make_unique<mt6::HayesModem>(std::make_unique<mt6::SerialChannel>(), clock);
        modem = m.get();
        channel = std::move(m);
        // The signal handlers are not installed yet, so Ctrl-C while dialling has whatever effect
        // it had before the run.
        if (!Call(*modem, device, a.modem, settings, a.talk)) return 1;
    }
    mt6::LinkSession link(*channel, clock, sink, prompter, chooser,
                          modem ? mt6::LinkOptions::Modem() : mt6::LinkOptions{});
    link.setDevice(device);

    // What a good step says: on a terminal, or with --verbose.
    const bool talks = a.talk == Talk::Verbose || (a.talk == Talk::Normal && ::isatty(2));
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

    // Set before the handlers are installed, because OnSignal takes a null pointer to mean that no
    // transfer is running and would end the process.
    g_running.store(&link);
    auto oldInt = std::signal(SIGINT, OnSignal);
    auto oldTerm = std::signal(SIGTERM, OnSignal);
    // Stays at its default when the backup fails. stepExit is then set and is returned before this
    // result is looked at.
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
                    // Leaves the switch instead of returning, so that the handlers are restored
                    // and the call is hung up on this path too.
                    break;
                }
                // The backup has to be on disk before sendDatabase starts, since the write
                // replaces what it was read from.
                if (!mt6::WriteFileSafely(a.backup, b.database->bytes(), mt6::dbasesize, &why)) {
                    std::cerr << "mt6ctl: cannot write " << a.backup << ": " << why
                              << "; nothing was written to the unit\n";
                    stepExit = 1;
                    break;
                }
                if (talks) std::cerr << "The unit's database was kept in " << a.backup << "\n";
                sink.lastLine.clear();
            }
            r = link.sendDatabase(image, settings.transferDigit);
            // The read back makes sense only after a complete write and over a line that is still
            // up. On a direct line modem is null and the second test is skipped.
            if (a.verify && r.outcome == mt6::TransferOutcome::Done && !(modem && modem->lost())) {
                // The comparison is with the image as SentImage works it out from the transfer's
                // settings, not with the file's bytes. A transfer that did not report a second
                // pass counts as one without it.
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
                // The differing fields go to standard output and the verdict to standard error, so
                // the list can be redirected alone. One difference is enough for exit code 1.
                for (const auto& l : lines) std::cout << l << "\n";
                if (!lines.empty()) {
                    std::cerr << "mt6ctl: " << mt6::kUnitDidNotKeep << "\n";
                    stepExit = 1;
                } else {
                    if (talks) std::cerr << mt6::kUnitSame << "\n";
                }
            }
            break;
        }
        case Verb::ReadDb:
            r = link.receiveDatabase();
            break;
        case Verb::WriteVocab:
            // Passes the file's folder, "data" for data/v.bin and empty for a bare v.bin. The file
            // itself is named by the chooser.
            r = link.sendVocabulary(fs::path(a.file).parent_path().string());
            break;
        case Verb::WriteVoices:
            r = link.sendVoices();
            break;
        case Verb::ReadVoices:
            // The same folder in which voice.tmp was checked for writing above.
            r = link.receiveVoices(fs::current_path());
            break;
    }
    // Cleared while the handlers are still in place, so a signal that arrives between these lines
    // ends the process instead of reaching a session whose work is over.
    g_running.store(nullptr);
    // std::signal gives SIG_ERR when it could not install the handler, and that value cannot be
    // put back, so the default action stands in.
    std::signal(SIGINT, oldInt == SIG_ERR ? SIG_DFL : oldInt);
    std::signal(SIGTERM, oldTerm == SIG_ERR ? SIG_DFL : oldTerm);
    if (modem) {
        // A dropped call is looked at before the signal, stepExit and the transfer's result, and
        // it skips the hang-up because there is no call left to end.
        if (modem->lost()) {
            std::cerr << "mt6ctl: " << mt6::LineLost().box << "\n";
            return 1;
        }
        link.endModemLink([modem] { modem->hangUp(); });
    }
    // Ended by a signal: the transfer was cancelled as Cancel cancels it, nothing is kept.
    if (g_signal != 0) return 128 + g_signal;
    if (stepExit) return *stepExit;

    if (r.outcome == mt6::TransferOutcome::Done && verb == Verb::ReadDb && r.database) {
        std::string why;
        if (!mt6::WriteFileSafely(a.file, r.database->bytes(), mt6::dbasesize, &why)) {
            return Fail(FileMessage(a.file, "cannot write", why));
        }
    }
    // A transfer can end as Done and still leave no voice file. The prompter's last box then gives
    // the reason, and the exit code is 1 all the same.
    if (r.outcome == mt6::TransferOutcome::Done && verb == Verb::ReadVoices && r.voiceFile.empty()) {
        std::cerr << "mt6ctl: "
                  << (prompter.lastText.empty() ? "the voices were not stored" : prompter.lastText) << "\n";
        return 1;
    }
    if (r.outcome == mt6::TransferOutcome::Done) return 0;
    std::cerr << "mt6ctl: " << failureOf(r) << "\n";
    return 1;
}

// The registrars are static objects, so the verbs register themselves during static
// initialisation. Each lambda captures nothing and just adds its verb and help texts to the
// arguments for Run.
CtlRegistrar writeDb{{"write-db", "write a database to the unit", [](const std::vector<std::string>& a) {
                          return Run(a, "write-db", Verb::WriteDb,
                                     "Write a database to the unit, the file read as File, Open reads it.",
                                     "FILE.dat", "the data file to send");
                      }}};
CtlRegistrar readDb{
    {"read-db", "read the unit's database into a data file", [](const std::vector<std::string>& a) {
         return Run(a, "read-db", Verb::ReadDb, "Read the unit's database into OUT.dat.", "OUT.dat",
                    "the data file to write, only after a good transfer");
     }}};
CtlRegistrar writeVocab{{"write-vocab", "write a speech vocabulary (erases the unit's voices)",
                         [](const std::vector<std::string>& a) {
                             return Run(a, "write-vocab", Verb::WriteVocab,
                                        "Write a speech vocabulary (erases the unit's voices).", "FILE.bin",
                                        "the vocabulary");
                         }}};
CtlRegistrar writeVoices{
    {"write-voices", "write a voice message file to the unit", [](const std::vector<std::string>& a) {
         return Run(a, "write-voices", Verb::WriteVoices, "Write a voice message file to the unit.",
                    "FILE.msg", "the message file");
     }}};
CtlRegistrar readVoices{
    {"read-voices", "read the unit's voices into a message file", [](const std::vector<std::string>& a) {
         return Run(a, "read-voices", Verb::ReadVoices,
                    "Read the unit's voices into OUT.msg (gathered in voice.tmp here first).", "OUT.msg",
                    "the message file to write");
     }}};

}  // namespace

}  // namespace mt6ctl
