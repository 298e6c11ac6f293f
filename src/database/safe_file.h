#pragma once
// The one way the program reads and writes whole files.
//
// Reading: only regular files, and never more than the caller's limit, so that a FIFO, a
// device or a huge file cannot hang the program or fill its memory.
//
// Writing: to a temporary file beside the target, flushed and renamed over it, so a failed
// write never leaves a truncated file behind. A target that is a symbolic link is written
// through: its final target is replaced and the link stays.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mt6 {

// Writes the bytes to `path` atomically. Refused, as a plain write would refuse it, when the
// existing file cannot be opened for writing (read-only, read-only file system), and when it
// is a folder or not a regular file. On failure returns false, leaves any old file as it was
// and puts a plain reason in `error`. Temporary files left behind by an earlier save of the
// same target that was killed are removed.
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
