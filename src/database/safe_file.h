#pragma once
// Files are written to a temporary file in the same folder, flushed and renamed over the
// target, so a failed write never leaves a truncated file behind.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mt6 {

// Writes the bytes to `path` atomically. On failure returns false, leaves any old file as it
// was and puts a plain reason in `error`.
bool WriteFileSafely(const std::filesystem::path& path, const void* data, std::size_t size,
                     std::string* error = nullptr);

// Reads a file, at most `limit` bytes of it; false when it cannot be opened or read, or is
// not a regular file (a folder, a FIFO or a device). Callers that check a size pass the size
// plus one, so that a huge file is never read whole.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out, std::string* error = nullptr,
                   std::size_t limit = SIZE_MAX);

// The entry of `dir` whose name equals `name` ignoring letter case, preferring the exact
// spelling; `dir / name` when there is none.
std::filesystem::path FindNoCase(const std::filesystem::path& dir, const std::string& name);

}  // namespace mt6
