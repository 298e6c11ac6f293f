// mt6ctl msg list, extract, build: the voice message editor's message file operations for
// scripts, over the same reading and writing as the editor's Load and Save.

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "command.h"
#include "voice/message_file.h"

namespace mt6ctl {

namespace {

int fail(const std::string& message) {
    std::cerr << message << "\n";
    return 1;
}

const char* kLocations = "a LOCATION is site, point1 to point30 or group1 to group8";

int list(const std::string& file) {
    mt6::MessageFile msg;
    if (!msg.open(file)) return fail(" CANNOT OPEN MESSAGE FILE ");
    for (int i = 0; i < mt6::kLocations; ++i)
        std::cout << mt6::LocationName(i) << " " << msg.counts()[i] << "\n";
    return 0;
}

int extract(const std::string& file, const std::string& where, const std::string& out) {
    const auto location = mt6::ParseLocation(where);
    if (!location) return usageError("msg extract: unknown location \"" + where + "\": " + kLocations);
    mt6::MessageFile msg;
    if (!msg.open(file)) return fail(" CANNOT OPEN MESSAGE FILE FOR READING");
    // Checked before anything is written: the header of a file of another kind names blocks
    // that are not there, which would come out as megabytes of fill.
    if (const std::string problem = msg.layoutProblem(); !problem.empty())
        return fail(" CANNOT OPEN MESSAGE FILE FOR READING\n" + file + " is not a message file: " + problem);
    const uint16_t blocks = msg.counts()[size_t(*location)];
    if (blocks == 0) return fail(where + " holds no phrase");
    mt6::SafeWriter vox;
    if (!vox.open(out) || !mt6::CopyBlocks(msg.input(), msg.offset(*location), blocks, vox) || !vox.commit())
        return fail(" CANNOT OPEN INDIVIDUAL PHRASE FILE FOR WRITING\n" + vox.error());
    return 0;
}

int build(const std::string& out, const std::vector<std::string>& phrases) {
    std::map<int, std::string> files;
    for (const std::string& p : phrases) {
        const auto eq = p.find('=');
        if (eq == std::string::npos || eq + 1 == p.size())
            return usageError("msg build: \"" + p + "\" is not LOCATION=FILE.vox");
        const std::string where = p.substr(0, eq);
        const auto location = mt6::ParseLocation(where);
        if (!location) return usageError("msg build: unknown location \"" + where + "\": " + kLocations);
        if (mt6::IsUnusedGroup(*location))
            return usageError("msg build: " + where + " is always empty in a message file");
        if (!files.emplace(*location, p.substr(eq + 1)).second)
            return usageError("msg build: " + where + " is given twice");
    }
    std::vector<mt6::BlockInput> inputs(mt6::kLocations);
    mt6::PhraseSources sources{};
    for (const auto& [location, path] : files) {
        mt6::BlockInput& in = inputs[size_t(location)];
        // As the editor loads a phrase file: whole blocks, the last one filled with 0xFF.
        if (!in.open(path) || mt6::WholeBlocks(in.size()) > mt6::kMaxPhraseBlocks)
            return fail(" CANNOT OPEN INDIVIDUAL VOICE FILE \n" + path);
        sources[size_t(location)] = {&in, 0, uint16_t(mt6::WholeBlocks(in.size()))};
    }
    const mt6::MessageWrite w = mt6::WriteMessageFile(out, sources);
    switch (w.result) {
        case mt6::MessageWrite::Written:
            return 0;
        case mt6::MessageWrite::CannotRead:
            return fail(" CANNOT OPEN INDIVIDUAL VOICE FILE \n" + files[w.location]);
        case mt6::MessageWrite::CannotCreate:
            return fail(" CANNOT OPEN MESSAGE FILE \n" + w.problem);
        case mt6::MessageWrite::CannotWrite:
            break;
    }
    return fail(" CANNOT WRITE MESSAGE FILE \n" + w.problem);
}

int msg(const std::vector<std::string>& args) {
    const std::string verb = args.empty() ? "" : args[0];
    if (verb == "list" && args.size() == 2) return list(args[1]);
    if (verb == "extract" && args.size() == 4) return extract(args[1], args[2], args[3]);
    if (verb == "build" && args.size() >= 2) return build(args[1], {args.begin() + 2, args.end()});
    return usageError(
        "msg takes list FILE.msg, extract FILE.msg LOCATION OUT.vox or build OUT.msg LOCATION=FILE.vox ...");
}

CtlRegistrar reg({"msg",
                  "  msg list FILE.msg\n"
                  "      one line per location in storage order: its name and its phrase's block count\n"
                  "  msg extract FILE.msg LOCATION OUT.vox\n"
                  "      copy the phrase of one location to a phrase file\n"
                  "  msg build OUT.msg LOCATION=FILE.vox ...\n"
                  "      make a message file of phrase files, each lengthened to whole blocks of 0xFF\n"
                  "      (the phrase files are not changed); a LOCATION is site, point1 to point30\n"
                  "      or group1 to group6",
                  msg});

}  // namespace
}  // namespace mt6ctl
