// mt6ctl msg list, extract, build: the voice message editor's message file operations for
// scripts, over the same reading and writing as the editor's Load and Save.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli.h"
#include "command.h"
#include "voice/message_file.h"
#include "voice/wave_convert.h"

namespace mt6ctl {

namespace {

const char* kLocations = "a LOCATION is site, point1 to point30 or group1 to group8";

// A message file by name, or standard input copied to a scratch file first (a message file
// is read at offsets). False when it cannot be opened.
bool openMessageFile(const std::string& file, mt6::MessageFile& msg) {
    if (!IsStdio(file)) return msg.open(file);
    const char* tmpdir = std::getenv("TMPDIR");
    // mkstemp replaces the six X characters in place, so from then on this string is the real name
    // that the open and the unlink below need.
    std::string scratch = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/mt6ctl-msg-XXXXXX";
    const int fd = ::mkstemp(scratch.data());
    if (fd < 0) return false;
    std::vector<uint8_t> bytes;
    std::string reason;
    // The largest message file: its header block and the unit's whole voice memory.
    bool ok = ReadInput(file, bytes, mt6::kVoiceMemoryBytes + 2 * mt6::kVoxBlock, reason);
    // A write may take fewer bytes than it was given, so the loop goes on from `at`. An
    // interrupted write leaves `at` unmoved and is tried again; another error clears `ok`, which
    // ends the loop but still reaches the close and the unlink.
    for (std::size_t at = 0; ok && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno != EINTR) ok = false;
        if (n > 0) at += std::size_t(n);
    }
    ::close(fd);
    ok = ok && msg.open(scratch);
    ::unlink(scratch.c_str());  // the open file stays readable
    return ok;
}

int list(const std::string& file) {
    mt6::MessageFile msg;
    if (!openMessageFile(file, msg)) return Fail(FileMessage(file, " CANNOT OPEN MESSAGE FILE ", ""));
    for (int i = 0; i < mt6::kLocations; ++i)
        std::cout << mt6::LocationName(i) << " " << msg.counts()[i] << "\n";
    // Not yet the exit status for sure: main passes it through finish, which flushes standard
    // output and returns a failure instead if a write did not succeed.
    return kDone;
}

int extract(const std::string& file, const std::string& where, const std::string& out) {
    const auto location = mt6::ParseLocation(where);
    if (!location) return UsageError("msg extract", "unknown location \"" + where + "\": " + kLocations);
    // The output is checked before the message file is opened, so a bad OUT.vox is reported
    // without first reading all of standard input.
    if (const std::string problem = OutputProblem(out, true); !problem.empty())
        return Fail(FileMessage(OutName(out), " CANNOT OPEN INDIVIDUAL PHRASE FILE FOR WRITING", problem));
    mt6::MessageFile msg;
    if (!openMessageFile(file, msg))
        return Fail(FileMessage(file, " CANNOT OPEN MESSAGE FILE FOR READING", ""));
    // Checked before anything is written: the header of a file of another kind names blocks
    // that are not there, which would come out as megabytes of fill.
    if (const std::string problem = msg.layoutProblem(); !problem.empty())
        return Fail(
            FileMessage(file, " CANNOT OPEN MESSAGE FILE FOR READING", "not a message file: " + problem));
    const uint16_t blocks = msg.counts()[size_t(*location)];
    // An empty location is a failure, and it is found before the output is opened, so no empty
    // phrase file is left behind.
    if (blocks == 0) return Fail(file + ": " + where + " holds no phrase");
    if (IsStdio(out)) {
        // For standard output the whole phrase is gathered in memory first. What has gone down a
        // pipe cannot be taken back, so a message file that ends too early must fail before the
        // first byte is written.
        std::vector<uint8_t> bytes(std::size_t(blocks) * mt6::kVoxBlock);
        const long long n = msg.input().readAt(msg.offset(*location), bytes.size(), bytes.data());
        if (n != static_cast<long long>(bytes.size()))
            return Fail(FileMessage(file, " CANNOT OPEN MESSAGE FILE FOR READING", "the file is cut short"));
        std::string reason;
        if (!WriteOutput(out, bytes.data(), bytes.size(), reason))
            return Fail(FileMessage(OutName(out), "", reason));
        return kDone;
    }
    mt6::SafeWriter vox;
    // The chain stops at the first step that fails, so commit is reached only when every block has
    // been copied. All three failures share one message, with the writer's own reason.
    if (!vox.open(out) || !mt6::CopyBlocks(msg.input(), msg.offset(*location), blocks, vox) || !vox.commit())
        return Fail(FileMessage(out, " CANNOT OPEN INDIVIDUAL PHRASE FILE FOR WRITING", vox.error()));
    return kDone;
}

int build(const std::string& out, const std::vector<std::string>& phrases) {
    // Keyed by location index, so the order of the arguments does not matter and a second phrase
    // for the same location is refused by emplace below.
    std::map<int, std::string> files;
    for (const std::string& p : phrases) {
        // The first equals sign splits the argument, so the path may hold others: "site=a=b.vox"
        // gives location "site" and file "a=b.vox". "site=" is refused here for its empty path,
        // while "=a.vox" fails below as an unknown location.
        const auto eq = p.find('=');
        if (eq == std::string::npos || eq + 1 == p.size())
            return UsageError("msg build", "\"" + p + "\" is not LOCATION=FILE.vox");
        const std::string where = p.substr(0, eq);
        const auto location = mt6::ParseLocation(where);
        if (!location) return UsageError("msg build", "unknown location \"" + where + "\": " + kLocations);
        if (mt6::IsUnusedGroup(*location))
            return UsageError("msg build", where + " is always empty in a message file");
        if (!files.emplace(*location, p.substr(eq + 1)).second)
            return UsageError("msg build", where + " is given twice");
    }
    if (const std::string problem = OutputProblem(out, true); !problem.empty())
        return Fail(FileMessage(OutName(out), " CANNOT OPEN MESSAGE FILE ", problem));
    // Sized once for all locations and not grown afterwards: `sources` keeps pointers to these
    // elements, so the vector must neither reallocate nor go away before the message is written.
    std::vector<mt6::BlockInput> inputs(mt6::kLocations);
    mt6::PhraseSources sources{};
    for (const auto& [location, path] : files) {
        mt6::BlockInput& in = inputs[size_t(location)];
        // As the editor loads a phrase file: whole blocks, the last one filled with 0xFF.
        if (!in.open(path) || mt6::WholeBlocks(in.size()) > mt6::kMaxPhraseBlocks)
            return Fail(FileMessage(path, " CANNOT OPEN INDIVIDUAL VOICE FILE ", ""));
        // The block count was held to kMaxPhraseBlocks just above, before it is narrowed to 16
        // bits here. Locations that were not named keep their initial entry.
        sources[size_t(location)] = {&in, 0, uint16_t(mt6::WholeBlocks(in.size()))};
    }
    std::string reason;  // of standard output
    const auto toOutput = [&](const uint8_t* data, std::size_t size) {
        return WriteOutput(out, data, size, reason);
    };
    // The sources are the same either way; only the destination differs. A failure on standard
    // output leaves its reason in `reason`, filled by the callback, and one on a named file comes
    // back in `w.problem`, which is why the last return chooses between them.
    const mt6::MessageWrite w =
        IsStdio(out) ? mt6::WriteMessage(sources, toOutput) : mt6::WriteMessageFile(out, sources);
    switch (w.result) {
        case mt6::MessageWrite::Written:
            return kDone;
        case mt6::MessageWrite::CannotRead:
            return Fail(FileMessage(files[w.location], " CANNOT OPEN INDIVIDUAL VOICE FILE ", ""));
        case mt6::MessageWrite::CannotCreate:
            return Fail(FileMessage(out, " CANNOT OPEN MESSAGE FILE ", w.problem));
        case mt6::MessageWrite::CannotWrite:
            break;
    }
    return Fail(FileMessage(OutName(out), " CANNOT WRITE MESSAGE FILE ", IsStdio(out) ? reason : w.problem));
}

int msg(const std::vector<std::string>& args) {
    auto app = MakeApp("msg", "The voice message editor's message file operations, over its Load and Save.");
    // Exactly one subcommand must be given. The final return relies on this: once list and extract
    // are ruled out, it can only be build.
    app->require_subcommand(1);
    // Shared by the subcommands, since only one of them is parsed in a run. The options keep
    // references to these variables, which are filled by Parse and must not be read before it.
    std::string file, where, out;
    std::vector<std::string> phrases;
    CLI::App* listing = app->add_subcommand(
        "list", "One line per location in storage order: its name and its phrase's block count.");
    AddArgument(*listing, "FILE.msg", file, "the message file, - for standard input")->required();
    CLI::App* extracting =
        app->add_subcommand("extract", "Copy the phrase of one location to a phrase file.");
    AddArgument(*extracting, "FILE.msg", file, "the message file")->required();
    AddArgument(*extracting, "LOCATION", where, std::string(kLocations))->required();
    AddArgument(*extracting, "OUT.vox", out, "the phrase file to write, - for standard output")->required();
    CLI::App* building = app->add_subcommand(
        "build",
        "Make a message file of phrase files, each lengthened to whole blocks of 0xFF (the\n"
        "phrase files are not changed).");
    AddArgument(*building, "OUT.msg", out, "the message file to write, - for standard output")->required();
    // Not marked as required, so build accepts no phrases at all and then writes a message file
    // from the initial entries alone.
    building->add_option("PHRASE", phrases, "LOCATION=FILE.vox; " + std::string(kLocations))
        ->type_name("LOCATION=FILE.vox");
    for (CLI::App* sub : {listing, extracting, building}) {
        sub->formatter(app->get_formatter());
        sub->set_help_flag("-h,--help", "print this help and exit");
    }
    // A value here means the run is over, with that exit status; without one the arguments are
    // good and the chosen operation follows.
    if (auto rc = Parse(*app, args)) return *rc;
    if (listing->parsed()) return list(file);
    if (extracting->parsed()) return extract(file, where, out);
    return build(out, phrases);
}

// Built during static initialisation, so the verb is in the registry before main looks it up. main
// hands it the arguments after "msg", beginning with the subcommand.
CtlRegistrar reg({"msg", "message files: list, extract a phrase, build from phrase files", msg});

}  // namespace
}  // namespace mt6ctl
