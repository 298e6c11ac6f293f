// mt6ctl cell: the cellphone dialog's read and write from the command line, through the same
// core and the same 1000 ms steps. The service programming code comes from ./mt6.ini.

#include <iostream>
#include <string>
#include <vector>

#include "cellphone/cell_phone.h"
#include "cellphone/ui/qt_cell_thread.h"
#include "cli.h"
#include "command.h"
#include "database/session.h"
#include "link/clock.h"
#include "link/trace_option.h"
#include "link/ui/serial_channel.h"

namespace mt6ctl {

namespace {

// Message boxes go to stderr; the first one is the failure.
struct CtlPrompter : mt6::Prompter {
    std::vector<std::string> shown;
    mt6::Answer ask(std::string_view, std::string_view text, mt6::Buttons, mt6::Icon) override {
        std::cerr << "mt6ctl cell: " << text << "\n";
        shown.emplace_back(text);
        return mt6::Answer::Ok;
    }
};

struct CellOptions {
    std::string port, min, mdn;
    int tickMs = mt6::CellPhone::kTickMs;
};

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
    auto app = MakeApp("cell",
                       "The cellphone dialog's read and write, through the same steps once a second. DEV\n"
                       "is a device path or \"COM n\" ([Ports] in ./mt6.ini).");
    app->require_subcommand(1);
    CellOptions o;
    CLI::App* reading =
        app->add_subcommand("read", "Read the cellular module's identity, numbers and signal.");
    CLI::App* writing = app->add_subcommand(
        "write", "Write the MIN and MDN (the MIN when no MDN is given), read them back and compare.");
    for (CLI::App* sub : {reading, writing}) {
        sub->formatter(app->get_formatter());
        sub->set_help_flag("-h,--help", "print this help and exit");
        sub->add_option("--port", o.port, "the port of the cellular module")->type_name("DEV")->required();
        sub->add_option("--tick", o.tickMs, "milliseconds a step (default 1000)")
            ->type_name("MS")
            ->check(CLI::Range(10, 10000).description(""));
        AddTraceOption(*sub);
    }
    writing->add_option("--min", o.min, "the MIN to write")->type_name("NUMBER")->required();
    writing->add_option("--mdn", o.mdn, "the MDN to write (default: the MIN)")->type_name("NUMBER");
    if (auto rc = Parse(*app, args)) return *rc;
    const bool write = writing->parsed();

    mt6::Session session;
    session.settings = folderSettings();
    int index = mt6::ComPortIndex(o.port);
    if (index >= 0) session.cfg.comPort = int8_t(index);

    CtlPrompter prompter;
    mt6::SystemClock clock;
    mt6::SerialChannel channel;
    mt6::CellPhone phone(session, prompter, channel, clock, mt6::StartQtCellThread);
    if (index < 0) {
        // A device path; nothing is written to Mt6.cfg for it.
        phone.form.port = o.port;
        phone.CmComPort();
    }

    if (write) {
        phone.form.min = o.min;
        if (o.mdn.empty()) {
            phone.form.sameAsMin = true;
            phone.CmAdjustMDNTExt();
        } else {
            phone.form.mdn = o.mdn;
        }
        phone.CmSendMIN();
    } else {
        phone.CmStartReading();
    }
    if (!phone.busy()) return 1;
    while (phone.busy()) {
        clock.sleepMs(o.tickMs);
        phone.EvTimer();
    }
    printForm(phone.form, !write);
    return prompter.shown.empty() ? 0 : 1;
}

CtlRegistrar reg{{"cell", "read or write the cellular module: its identity, MIN, MDN and signal", cmdCell}};

}  // namespace

}  // namespace mt6ctl
