#pragma once
// The one way the program reads and writes whole files.
//
// Reading: only regular files, and never more than the caller's limit, so that a FIFO, a
// device or a huge file cannot hang the program or fill its memory.
//
// Writing: every file the program writes goes through SafeWriter, below.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mt6 {

// A file written in parts and put in place only once complete: made as a file with no name
// beside the target (where the file system has them, else under a recognisable name that the
// next write to the same target removes), synced, then linked or renamed over the target, and
// the folder synced, so that a write reported done survives a power cut and a killed one
// leaves nothing behind.
//
// The target is looked at before anything is written. A symbolic link is written through: the
// file it finally names is replaced, the link stays. A folder, a device, a FIFO or anything
// else that is not a regular file is refused at once, never opened. A regular file is refused
// when it could not be opened for writing (permissions, read-only file system), and also when
// no one has write permission on it, so that a read-only file stays read-only for root too. A
// replaced file keeps its permission bits.
class SafeWriter {
public:
    SafeWriter();
    SafeWriter(const SafeWriter&) = delete;
    SafeWriter& operator=(const SafeWriter&) = delete;
    // Not committed: abandoned.
    ~SafeWriter();

    // What a symbolic link as the target means: written through to the file it names, or, for
    // the program's own scratch files, replaced itself, so that a planted link cannot send the
    // write elsewhere.
    enum class Links { WriteThrough, Replace };

    // Checks the target and makes the temporary file. False, with the reason, when refused.
    bool open(const std::filesystem::path& path, Links links = Links::WriteThrough);
    // Appends; a failure abandons the write.
    bool write(const void* data, std::size_t size);
    // Synced, put in place, the folder synced. False, with the reason, leaving the old file.
    bool commit();
    // Drops what was written; the target is as it was.
    void abandon();
    bool isOpen() const;
    // Why the last step failed: a plain reason that names the file.
    const std::string& error() const { return error_; }

private:
    struct State;
    void fail(const std::string& why);

    std::unique_ptr<State> s_;
    std::string error_;
};

// Why a SafeWriter could not write `path` now; empty when it could. The writer's own checks, run
// and abandoned, so that a long read or a call is not made only for its result to be refused.
std::string WriteProblem(const std::filesystem::path& path,
                         SafeWriter::Links links = SafeWriter::Links::WriteThrough);

// The whole buffer through SafeWriter. On failure returns false, leaves any old file as it was
// and puts the reason in `error`.
bool WriteFileSafely(const std::filesystem::path& path, const void* data, std::size_t size,
                     std::string* error = nullptr);

// The name part that marks this program's temporary files: ".<target name><marker><pid>-<n>".
inline constexpr const char* kUnfinishedSaveMarker = ".mt6-unfinished-";

// Reads a regular file, at most `limit` bytes of it: a longer file gives its first `limit`
// bytes, so callers that need an exact size pass the size plus one and compare. False when it
// cannot be opened or read, or is not a regular file (a folder, a FIFO or a device; refused
// before anything is read from it).
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out, std::string* error,
                   std::size_t limit);

// The entry of `dir` whose name equals `name` ignoring letter case, preferring the exact
// spelling; `dir / name` when there is none.
std::filesystem::path FindNoCase(const std::filesystem::path& dir, const std::string& name);

}  // namespace mt6
