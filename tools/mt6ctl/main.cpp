// mt6ctl: the programmer's functions for scripts and for checking files without a display.

#include <unistd.h>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <streambuf>

#include "command.h"
#include "version.h"

namespace mt6ctl {

std::vector<Command>& registry() {
    static std::vector<Command> commands;
    return commands;
}

int usageError(const std::string& message) {
    std::cerr << "mt6ctl: " << message << "\n(run \"mt6ctl help\" for the list of commands)\n";
    return 2;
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
// then the rest.
static void printHelp(std::ostream& out) {
    auto cmds = registry();
    std::sort(cmds.begin(), cmds.end(), [](auto& a, auto& b) { return a.name < b.name; });
    out << "usage: mt6ctl COMMAND [ARGS...]\n"
           "The Mt6 Programmer's functions for scripts and for checking files, without a display.\n"
           "\n"
           "Every command reads ./mt6.ini as mt6 does. Failures exit 1, usage errors 2.\n"
           "mt6ctl help (or --help) prints this help, mt6ctl --version the version.\n"
           "\ncommands:\n";
    for (auto& c : cmds) out << c.usage << "\n";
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
    if (err != 0 || !std::cout) {
        std::cerr << "mt6ctl: cannot write the output" << (err ? std::string(": ") + std::strerror(err) : "")
                  << "\n";
        return 1;
    }
    return rc;
}

namespace {

std::unique_ptr<QCoreApplication>& application() {
    static std::unique_ptr<QCoreApplication> app;
    return app;
}

}  // namespace

QGuiApplication& PaintingApplication() {
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return *gui;
    // Drawing text needs a GUI application, never a window: a display named in the environment
    // (or missing from it) must not stop mt6ctl, so the offscreen platform is forced, and the
    // program's own arguments are kept from Qt.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    static int argc = 3;
    static char name[] = "mt6ctl", option[] = "-platform", offscreen[] = "offscreen";
    static char* argv[] = {name, option, offscreen, nullptr};
    auto gui = std::make_unique<QGuiApplication>(argc, argv);
    QGuiApplication& made = *gui;
    application() = std::move(gui);
    return made;
}

// Qt's own diagnostics (XDG_RUNTIME_DIR, fonts, platform plugins) are not mt6ctl's to print.
static void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) std::cerr << "mt6ctl: " << message.toStdString() << "\n";
}

}  // namespace mt6ctl

int main(int argc, char** argv) {
    qInstallMessageHandler(mt6ctl::quietQt);
    std::cout.rdbuf(&mt6ctl::stdoutBuffer());
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        mt6ctl::printHelp(std::cerr);
        return 2;
    }
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        mt6ctl::printHelp(std::cout);
        return mt6ctl::finish(0);
    }
    if (args[0] == "--version") {
        std::cout << "mt6ctl " MT6_PRODUCT_VERSION "\n";
        return mt6ctl::finish(0);
    }
    for (auto& c : mt6ctl::registry()) {
        if (c.name != args[0]) continue;
        mt6ctl::folderSettings();
        // A verb that draws makes its GUI application only where it draws.
        if (!c.needsGui) mt6ctl::application() = std::make_unique<QCoreApplication>(argc, argv);
        const int rc = mt6ctl::finish(c.run({args.begin() + 1, args.end()}));
        mt6ctl::application().reset();
        return rc;
    }
    return mt6ctl::usageError("unknown command \"" + args[0] + "\"");
}
