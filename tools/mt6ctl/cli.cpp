#include "cli.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <utility>

#include "command.h"
#include "database/data_file.h"
#include "database/safe_file.h"

namespace mt6ctl {

namespace fs = std::filesystem;

namespace {

// "usage: mt6ctl VERB ..." first (the manual page's synopsis), then the summary; values named
// by their meta name only, and one column width for every verb.
class HelpFormat : public CLI::Formatter {
public:
    HelpFormat() {
        column_width(28);
        label("Usage", "usage");
        label("Positionals", "arguments");
        label("Options", "options");
        label("REQUIRED", "");
    }
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
        if (mode != CLI::AppFormatMode::Normal) return CLI::Formatter::make_help(app, name, mode);
        std::string out = make_usage(app, name);
        out += make_description(app);
        out += make_positionals(app);
        out += make_groups(app, mode);
        // A verb of several (cell, msg) names them: its usage ends in SUBCOMMAND.
        out += make_subcommands(app, mode);
        out += make_footer(app);
        return out;
    }
    std::string make_usage(const CLI::App* app, std::string name) const override {
        std::string usage = CLI::Formatter::make_usage(app, name);
        // "usage:NAME" as the base class lays it out with an empty label separator.
        const auto at = usage.find(':');
        if (at != std::string::npos && at + 1 < usage.size() && usage[at + 1] != ' ')
            usage.insert(at + 1, " ");
        return usage.substr(0, usage.find_last_not_of('\n') + 1) + "\n";
    }
    std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override {
        std::string out = CLI::Formatter::make_subcommands(app, mode);
        // Lower case, as the other headings.
        if (const auto at = out.find("Subcommands:"); at != std::string::npos) out[at] = 's';
        return out;
    }
    std::string make_description(const CLI::App* app) const override {
        const std::string d = app->get_description();
        return d.empty() ? "" : d + "\n";
    }
    std::string make_option_opts(const CLI::Option* opt) const override {
        if (opt->get_type_size() == 0 || opt->get_positional()) return "";
        return " " + opt->get_type_name();
    }
    std::string make_option_name(const CLI::Option* opt, bool positional) const override {
        return positional ? opt->get_name(true, false) : CLI::Formatter::make_option_name(opt, positional);
    }
};

std::string Trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

std::unique_ptr<CLI::App> MakeApp(const std::string& verb, const std::string& summary) {
    auto app = std::make_unique<CLI::App>(summary, "mt6ctl " + verb);
    app->formatter(std::make_shared<HelpFormat>());
    app->option_defaults()->group("options");
    app->set_help_flag("-h,--help", "print this help and exit");
    return app;
}

CLI::Option* AddArgument(CLI::App& app, const std::string& name, std::string& into, const std::string& help) {
    return app.add_option(name, into, help)->type_name(name);
}

namespace {

const CLI::Option* FindOption(const CLI::App& app, const std::string& name) {
    if (const CLI::Option* o = app.get_option_no_throw(name)) return o;
    for (const CLI::App* sub : app.get_subcommands({}))
        if (const CLI::Option* o = FindOption(*sub, name)) return o;
    return nullptr;
}

// The first option no parser of the verb knows: said before a missing argument, which is
// often only what the unknown option took the place of.
std::string UnknownOption(const CLI::App& app, const std::vector<std::string>& args) {
    bool value = false;  // the word is the value of the option before it
    for (const std::string& a : args) {
        if (a == "--") break;
        if (std::exchange(value, false) || a.size() < 2 || a[0] != '-') continue;
        if (a[1] == '-') {
            const CLI::Option* o = FindOption(app, a.substr(0, a.find('=')));
            if (!o) return a;
            value = o->get_type_size() != 0 && a.find('=') == std::string::npos;
            continue;
        }
        // -qv: flags together, or -xVALUE
        for (std::size_t i = 1; i < a.size(); ++i) {
            const CLI::Option* o = FindOption(app, std::string("-") + a[i]);
            if (!o) return a;
            if (o->get_type_size() != 0) {
                value = i + 1 == a.size();
                break;
            }
        }
    }
    return "";
}

}  // namespace

std::optional<int> Parse(CLI::App& app, const std::vector<std::string>& args) {
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    const std::string verb = app.get_name().substr(std::string("mt6ctl ").size());
    if (const std::string unknown = UnknownOption(app, args); !unknown.empty())
        return UsageError(verb, "unknown option " + unknown);
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return kDone;
    } catch (const CLI::ParseError& e) {
        return UsageError(verb, e.what());
    }
    folderSettings();  // what mt6.ini holds that cannot be used is said before the verb runs
    return std::nullopt;
}

int UsageError(const std::string& verb, const std::string& what) {
    std::cerr << "mt6ctl: " << (verb.empty() ? "" : verb + ": ") << what << "\n"
              << "Try 'mt6ctl " << (verb.empty() ? "" : verb + " ") << "--help' for more information.\n";
    return kUsage;
}

namespace {
bool failureSaid = false;
}

int Fail(const std::string& line, int status) {
    std::cerr << "mt6ctl: " << line << "\n";
    failureSaid = true;
    return status;
}

bool FailureSaid() {
    return failureSaid;
}

std::string FileMessage(const std::string& file, const std::string& message, const std::string& reason) {
    // The reasons of the safe reader and writer name the file; it is said once, in front.
    std::string why = reason;
    for (const std::string& lead : {"cannot open " + file + ": ", file + ": "})
        if (why.starts_with(lead)) why = why.substr(lead.size());
    if (why.starts_with(file + " ")) why = why.substr(file.size() + 1);
    if (const auto at = why.find(" " + file + ":"); at != std::string::npos) why.erase(at, file.size() + 1);
    std::string line = file.empty() ? "" : (IsStdio(file) ? std::string("standard input") : file) + ": ";
    const std::string text = Trimmed(message);
    line += text;
    if (!why.empty()) line += text.empty() ? why : " (" + why + ")";
    return line;
}

std::string BoxMessage(const std::string& file, const std::string& text) {
    const auto nl = text.find('\n');
    return FileMessage(file, text.substr(0, nl), nl == std::string::npos ? "" : text.substr(nl + 1));
}

bool ReadInput(const std::string& path, std::vector<uint8_t>& out, std::size_t limit, std::string& reason) {
    out.clear();
    if (!IsStdio(path)) return mt6::ReadWholeFile(path, out, &reason, limit);
    char buf[65536];
    while (out.size() < limit) {
        const ssize_t n = ::read(0, buf, std::min(sizeof buf, limit - out.size()));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            return false;
        }
        out.insert(out.end(), buf, buf + n);
    }
    return true;
}

bool ReadRawData(const std::string& path, mt6::Database& db, std::string& line) {
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadInput(path, bytes, mt6::dbasesize + 1, reason)) {
        line = FileMessage(path, mt6::kCannotOpenFile, reason);
        return false;
    }
    if (bytes.size() != mt6::dbasesize) {
        line = FileMessage(path, mt6::kWrongSize, "");
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), db.bytes());
    return true;
}

bool LoadData(const std::string& path, mt6::Database& db, std::string& line) {
    if (!IsStdio(path)) {
        // Open's own reading; its File Error text becomes the message and the reason.
        std::string message;
        if (mt6::LoadImage(path, db, folderSettings(), message)) return true;
        line = BoxMessage(path, message);
        return false;
    }
    if (!ReadRawData(path, db, line)) return false;
    const std::vector<uint8_t> bytes(db.bytes(), db.bytes() + mt6::dbasesize);
    mt6::TakeImage(db, bytes, folderSettings());
    return true;
}

std::string OutputProblem(const std::string& path, bool binary) {
    if (IsStdio(path))
        return binary && ::isatty(1) ? "binary output to a terminal refused: redirect it to a file or a pipe"
                                     : "";
    // The writer's own checks, said without the file's name, which the message puts in front.
    const std::string why = mt6::WriteProblem(path);
    return why.empty() ? "" : FileMessage(path, "", why).substr(path.size() + 2);
}

bool WriteOutput(const std::string& path, const void* data, std::size_t size, std::string& reason) {
    if (IsStdio(path)) {
        errno = 0;
        std::cout.write(static_cast<const char*>(data), std::streamsize(size));
        std::cout.flush();
        if (std::cout) return true;
        reason = "cannot write the output";
        if (errno != 0) reason += std::string(": ") + std::strerror(errno);
        return false;
    }
    if (mt6::WriteFileSafely(path, data, size, &reason)) return true;
    reason = FileMessage(path, "", reason).substr(path.size() + 2);
    return false;
}

}  // namespace mt6ctl
