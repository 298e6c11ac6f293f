// mt6ctl: the programmer's functions for scripts and for checking files without a display.

#include <dlfcn.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <streambuf>

#include "cli.h"
#include "command.h"
#include "link_module.h"
#include "module.h"
#include "version.h"

namespace mt6ctl {

std::vector<Command>& registry() {
    static std::vector<Command> commands;
    return commands;
}

const mt6::Settings& folderSettings() {
    static const mt6::Settings settings = [] {
        mt6::Settings s = mt6::LoadSettings(std::filesystem::current_path().string());
        for (const auto& w : s.warnings) std::cerr << "mt6ctl: " << w << "\n";
        return s;
    }();
    return settings;
}

// Also the source of the manual page (packaging/make_man.sh): usage line, one-line summary,
// the description, then the sections that become the page's own.
static void printHelp(std::ostream& out) {
    auto cmds = registry();
    std::sort(cmds.begin(), cmds.end(), [](auto& a, auto& b) { return a.name < b.name; });
    out << "usage: mt6ctl COMMAND [OPTIONS] [ARGS...]\n"
           "The Mt6 Programmer's functions for scripts and for checking files, without a display.\n"
           "\n"
           "Every command reads ./mt6.ini as mt6 does. \"mt6ctl COMMAND --help\" prints a command's\n"
           "own help; --opt=value works as --opt value, -- ends the options, and - stands for\n"
           "standard input or output where a command reads or writes a file. A closed pipe on\n"
           "standard output ends a command quietly. Progress of a transfer goes to standard error\n"
           "when it is a terminal (-q silences it, -v prints it as lines elsewhere).\n"
           "mt6ctl help (or --help) prints this help, mt6ctl --version the version.\n"
           "\ncommands:\n";
    for (auto& c : cmds) {
        std::string name = "  " + c.name;
        name.resize(std::max<std::size_t>(name.size() + 2, 28), ' ');
        out << name << c.summary << "\n";
    }
    out << "\nexit status:\n"
           "  0   done; diff: the files are the same; check-basic: the file fits Basic mode\n"
           "  1   failed; diff: the files differ; check-basic: the file does not fit\n"
           "  2   usage error; diff and check-basic: also any other trouble (a missing or\n"
           "      unreadable file)\n"
           "  130 a transfer ended by Ctrl-C (SIGINT), as Cancel ends it\n"
           "  143 a transfer ended by SIGTERM\n"
           "\nfiles:\n"
           "  mt6.ini    settings of the current folder ([Ports], [Modem], [Location], ...)\n"
           "  Mt6.cfg    the program's settings record (cell uses its port)\n"
           "  Mt6.dat    the working data file of mt6; any FILE.dat is read the same way\n"
           "  voice.tmp  read-voices gathers the unit's voices here, in the current folder\n"
           "\nenvironment:\n"
           "  mt6ctl reads no variable of its own; QT_QPA_PLATFORM is ignored (summary --pdf\n"
           "  draws offscreen)\n"
           "\nexamples:\n"
           "  mt6ctl new site.dat                      a cleared Advanced database\n"
           "  mt6ctl diff old.dat new.dat || echo changed\n"
           "  mt6ctl summary site.dat --pdf - | lp     print the summary pages\n"
           "  mt6ctl read-db unit.dat --port \"COM 1\"   read the unit's database\n"
           "  mt6ctl export site.dat | grep phone\n";
}

// Standard output through write(2), keeping the reason of the first write that failed, so that
// a full disk or a closed pipe is reported with its cause.
class StdoutBuffer : public std::streambuf {
public:
    StdoutBuffer() { setp(buf_, buf_ + sizeof buf_); }
    int error() const { return error_; }

protected:
    int overflow(int c) override {
        if (!drain()) return traits_type::eof();
        if (c != traits_type::eof()) {
            *pptr() = char(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        for (const char* p = pbase(); p < pptr() && error_ == 0;) {
            const ssize_t n = ::write(1, p, std::size_t(pptr() - p));
            if (n >= 0)
                p += n;
            else if (errno != EINTR)
                error_ = errno;
        }
        setp(buf_, buf_ + sizeof buf_);
        return error_ == 0;
    }

    char buf_[8192];
    int error_ = 0;
};

StdoutBuffer& stdoutBuffer() {
    static StdoutBuffer* buffer = new StdoutBuffer;  // outlives the streams' own flush at exit
    return *buffer;
}

// What the verb wrote must have arrived: a failed write of the output is a failure.
static int finish(int rc) {
    std::cout.flush();
    int err = stdoutBuffer().error();
    if (std::fflush(stdout) != 0 && err == 0) err = errno;
    if (err == EPIPE) return 128 + SIGPIPE;  // the reader went away: nothing to say
    if (err != 0 || !std::cout) {
        // A verb that said why it failed (its output refused) has said it.
        if (!mt6ctl::FailureSaid())
            std::cerr << "mt6ctl: cannot write the output" << (err ? std::string(": ") + std::strerror(err) : "")
                      << "\n";
        return 1;
    }
    return rc;
}

namespace {

bool isLinkVerb(const std::string& name) {
    return std::find(kLinkVerbs.begin(), kLinkVerbs.end(), name) != kLinkVerbs.end();
}

// The serial link module, loaded once: loading it adds its verbs to the registry. Null with
// the reason.
void* linkModule(std::string& why) {
    static void* handle = nullptr;
    static std::string reason;
    if (!handle && reason.empty()) {
        handle = OpenModule("mt6ctl-link.so", reason);
        if (!handle && reason.empty())
            reason = "the serial link module mt6ctl-link.so is not installed beside mt6ctl";
    }
    why = reason;
    return handle;
}

}  // namespace

}  // namespace mt6ctl

int main(int argc, char** argv) {
    // A closed pipe ends mt6ctl as it ends every filter, even when the caller ignored SIGPIPE.
    std::signal(SIGPIPE, SIG_DFL);
    std::cout.rdbuf(&mt6ctl::stdoutBuffer());
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return mt6ctl::UsageError("", "which command?");
    const bool help = args[0] == "help" || args[0] == "--help" || args[0] == "-h";
    // The serial link verbs come with their module; the help lists them too.
    std::string why;
    void* const link = help || mt6ctl::isLinkVerb(args[0]) ? mt6ctl::linkModule(why) : nullptr;
    if (!link && mt6ctl::isLinkVerb(args[0])) return mt6ctl::Fail(args[0] + ": " + why);
    if (args[0] == "help" && args.size() == 2 &&
        std::any_of(mt6ctl::registry().begin(), mt6ctl::registry().end(),
                    [&](const mt6ctl::Command& c) { return c.name == args[1]; }))
        args = {args[1], "--help"};
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        if (!link) std::cerr << "mt6ctl: " << why << "\n";
        mt6ctl::printHelp(std::cout);
        return mt6ctl::finish(0);
    }
    if (args[0] == "--version" || args[0] == "-V") {
        std::cout << "mt6ctl " MT6_PRODUCT_VERSION "\n";
        return mt6ctl::finish(0);
    }
    for (auto& c : mt6ctl::registry()) {
        if (c.name != args[0]) continue;
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (!mt6ctl::isLinkVerb(c.name)) return mt6ctl::finish(c.run(rest));
        const auto begin = reinterpret_cast<Mt6ctlLinkBeginFn>(::dlsym(link, kLinkBeginSymbol));
        const auto end = reinterpret_cast<Mt6ctlLinkEndFn>(::dlsym(link, kLinkEndSymbol));
        if (!begin || !end) return mt6ctl::Fail(c.name + ": " + ::dlerror());
        begin(argc, argv);
        const int rc = mt6ctl::finish(c.run(rest));
        end();
        return rc;
    }
    if (args[0].starts_with("-")) return mt6ctl::UsageError("", "unknown option \"" + args[0] + "\"");
    return mt6ctl::UsageError("", "unknown command \"" + args[0] + "\"");
}
