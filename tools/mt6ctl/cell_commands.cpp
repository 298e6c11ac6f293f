// mt6ctl cell: the cellphone dialog's read and write from the command line, through the same
// core and the same 1000 ms steps. The service programming code comes from ./mt6.ini.

#include <iostream>
#include <string>
#include <vector>

#include "cellphone/cell_phone.h"
#include "cellphone/ui/qt_cell_thread.h"
#include "command.h"
#include "database/session.h"
#include "link/clock.h"
#include "link/ui/serial_channel.h"

namespace mt6ctl {

namespace {

// Message boxes go to stderr; the first one is the failure.
struct CtlPrompter : mt6::Prompter {
    // Every text shown, in order; cmdCell takes an empty list at the end as success.
    std::vector<std::string> shown;
    // Answers Ok at once whatever buttons are offered, so a run never waits for a user.
    mt6::Answer ask(std::string_view, std::string_view text, mt6::Buttons, mt6::Icon) override {
        std::cerr << "mt6ctl cell: " << text << "\n";
        shown.emplace_back(text);
        return mt6::Answer::Ok;
    }
};

// What the command line may set. Numbers left empty mean "not given", which cmdCell checks against
// the verb.
struct CellOptions {
    std::string port, min, mdn;
    int tickMs = mt6::CellPhone::kTickMs;
};

// Reads options from index from on, past the word read or write. It stops at the first mistake
// with the reason in error; when an option is repeated, the last value counts.
bool parse(const std::vector<std::string>& args, size_t from, CellOptions& o, std::string& error) {
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves the loop's own i onto it, so that the
        // loop's ++i then passes both. With --port at index 1, its value is read at 2 and the loop
        // goes on at 3.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--port") {
            if (!value(o.port)) return false;
        } else if (a == "--min") {
            if (!value(o.min)) return false;
        } else if (a == "--mdn") {
            if (!value(o.mdn)) return false;
        } else if (a == "--tick") {
            if (!value(v)) return false;
            // stoi throws on text that is no number and on one too big for int; both become 0,
            // which the range check below turns into the usual message.
            try {
                o.tickMs = std::stoi(v);
            } catch (...) {
                o.tickMs = 0;
            }
            if (o.tickMs < 10 || o.tickMs > 10000) {
                error = "--tick: milliseconds from 10 to 10000";
                return false;
            }
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (o.port.empty()) {
        error = "--port DEV is required";
        return false;
    }
    return true;
}

// With all set, as after a read, the whole form is printed; after a write only the numbers and the
// status.
void printForm(const mt6::CellForm& f, bool all) {
    if (all)
        std::cout << "Model: " << f.model << "\n"
                  << "Software version: " << f.version << "\n"
                  << "SID: " << f.sid << "\n"
                  << "Band class: " << f.bandClass << "\n"
                  << "Band: " << f.band << "\n"
                  << "ESN: " << f.esn << "\n"
                  << "Protocol: " << f.protocol << "\n";
    std::cout << "MDN: " << f.mdn << "\n"
              << "MIN: " << f.min << "\n";
    if (all) std::cout << "RSSI: " << f.rssi << "\n" << f.reading << "\n";
    std::cout << "Status: " << f.status << "\n";
}

int cmdCell(const std::vector<std::string>& args) {
    const char* usage =
        "cell: usage: mt6ctl cell read --port DEV | cell write --port DEV --min NUMBER [--mdn NUMBER]";
    if (args.empty() || (args[0] != "read" && args[0] != "write")) return usageError(usage);
    const bool write = args[0] == "write";
    CellOptions o;
    std::string error;
    // Every usage error is found before the port is touched.
    if (!parse(args, 1, o, error)) return usageError("cell " + args[0] + ": " + error);
    if (write && o.min.empty()) return usageError("cell write: --min NUMBER is required");
    if (!write && (!o.min.empty() || !o.mdn.empty()))
        return usageError("cell read: --min and --mdn are for write");

    mt6::Session session;
    session.settings = folderSettings();
    // A name that ComPortIndex knows gives an index for the session's configuration; a negative
    // result means the text is taken as a device path and goes into the form below.
    int index = mt6::ComPortIndex(o.port);
    if (index >= 0) session.cfg.comPort = int8_t(index);

    CtlPrompter prompter;
    mt6::SystemClock clock;
    mt6::SerialChannel channel;
    // Declared last, so it is destroyed first, while the session, prompter, channel and clock it
    // was given still exist.
    mt6::CellPhone phone(session, prompter, channel, clock, mt6::StartQtCellThread);
    if (index < 0) {
        // A device path; nothing is written to Mt6.cfg for it.
        phone.form.port = o.port;
        phone.CmComPort();
    }

    if (write) {
        phone.form.min = o.min;
        if (o.mdn.empty()) {
            // Without --mdn the form's "same as MIN" choice is used, so the MIN has to be in the
            // form before this call.
            phone.form.sameAsMin = true;
            phone.CmAdjustMDNTExt();
        } else {
            phone.form.mdn = o.mdn;
        }
        phone.CmSendMIN();
    } else {
        phone.CmStartReading();
    }
    // Not busy right after the start means that nothing got under way, so there is no form worth
    // printing.
    if (!phone.busy()) return 1;
    // Stands in for the dialog's timer: one EvTimer a pass, until the phone is no longer busy.
    // With --tick 50 that is about twenty steps a second instead of one.
    while (phone.busy()) {
        clock.sleepMs(o.tickMs);
        phone.EvTimer();
    }
    printForm(phone.form, !write);
    // Any message box makes the exit code 1, even though the form has been printed.
    return prompter.shown.empty() ? 0 : 1;
}

CtlRegistrar reg{
    {"cell",
     "  cell read --port DEV    read the cellular module's identity, numbers and signal\n"
     "  cell write --port DEV --min NUMBER [--mdn NUMBER]\n"
     "                          write the MIN and MDN (the MIN when no MDN is given), read them\n"
     "                          back and compare; DEV is a device path or \"COM n\" ([Ports] in\n"
     "                          ./mt6.ini); --tick MS runs the steps faster than once a second",
     cmdCell}};

}  // namespace

}  // namespace mt6ctl
