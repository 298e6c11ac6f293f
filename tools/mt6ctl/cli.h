#pragma once
// What every verb shares: its argument parser (CLI11, one help layout, one form of usage
// error), "-" for standard input and output, and the one-line "mt6ctl: FILE: reason" message.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/records.h"

namespace mt6ctl {

// Exit statuses of every verb but diff and check-basic.
inline constexpr int kDone = 0, kFailed = 1, kUsage = 2;

// A verb's parser: "mt6ctl VERB", its one-line summary, -h/--help.
std::unique_ptr<CLI::App> MakeApp(const std::string& verb, const std::string& summary);
// A positional argument, shown by its name alone.
CLI::Option* AddArgument(CLI::App& app, const std::string& name, std::string& into, const std::string& help);

// Parses `args` (the words after the verb). Empty: go on; else the exit status to return at
// once (0 after printing the help on standard output, 2 after a usage error on stderr).
std::optional<int> Parse(CLI::App& app, const std::vector<std::string>& args);

// "mt6ctl: VERB: WHAT" and the pointer to the verb's help on stderr; returns 2.
int UsageError(const std::string& verb, const std::string& what);

// "mt6ctl: LINE" on stderr; returns 1 (or `status`).
int Fail(const std::string& line, int status = kFailed);
// Whether Fail has said something: the failure is not said twice.
bool FailureSaid();

// "FILE: MESSAGE (reason)": the Part's message without its padding, the reason without the
// file name it repeats. Either may be empty.
std::string FileMessage(const std::string& file, const std::string& message, const std::string& reason);

// FileMessage of a box's text: its first line the message, the next the reason.
std::string BoxMessage(const std::string& file, const std::string& text);

inline bool IsStdio(const std::string& path) {
    return path == "-";
}
// How an output is named in a message (FileMessage names "-" standard input).
inline std::string OutName(const std::string& path) {
    return IsStdio(path) ? "standard output" : path;
}

// The bytes of a regular file, or of standard input for "-", at most `limit`. False with a
// reason that does not repeat the file name.
bool ReadInput(const std::string& path, std::vector<uint8_t>& out, std::size_t limit, std::string& reason);

// A data file read as Open reads it ("-": standard input). False with a FileMessage line.
bool LoadData(const std::string& path, mt6::Database& db, std::string& line);
// The bytes as stored, only the size checked ("-": standard input).
bool ReadRawData(const std::string& path, mt6::Database& db, std::string& line);

// Why `path` cannot take an output before any work is done, empty when it can: the safe
// writer's refusals (a folder, a FIFO or device, a file that cannot be opened for writing),
// a folder that takes no new file; for "-", binary data to a terminal.
std::string OutputProblem(const std::string& path, bool binary);

// The whole output to `path` through the safe writer, or to standard output for "-". False
// with a reason that does not repeat the file name.
bool WriteOutput(const std::string& path, const void* data, std::size_t size, std::string& reason);

}  // namespace mt6ctl
