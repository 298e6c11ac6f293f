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

// Reads a whole file; false when it cannot be opened or read (a folder counts as unreadable).
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out,
                   std::string* error = nullptr);

// The entry of `dir` whose name equals `name` ignoring letter case, preferring the exact
// spelling; `dir / name` when there is none.
std::filesystem::path FindNoCase(const std::filesystem::path& dir, const std::string& name);

}  // namespace mt6
