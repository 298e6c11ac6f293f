#pragma once
// The operating system's file calls behind the safe file writer and reader: the one place that
// knows the platform (platform_file_posix.cpp). Errors are the system's error numbers, 0 for
// none; ErrorText gives their plain reason.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace mt6::platform {

enum class Kind { Missing, Regular, Folder, Link, Other };

struct Status {
    Kind kind = Kind::Missing;
    unsigned permissions = 0;  // the permission bits, to carry over to a replacement
    std::uint64_t size = 0;
};

// The entry itself (a symbolic link is Kind::Link); Missing when it cannot be looked at.
Status EntryStatus(const std::filesystem::path& path);
// What the name leads to, links followed; Missing when it cannot be looked at.
Status TargetStatus(const std::filesystem::path& path);

// Whether the file could be opened for writing (never waits on a FIFO, never becomes a terminal).
int ProbeWritable(const std::filesystem::path& path);

int ErrorLinkLoop();
bool IsAlreadyExists(int error);
std::string ErrorText(int error);

long ProcessId();
// True only when no process of that id exists any more.
bool ProcessGone(long pid);

int Rename(const std::filesystem::path& from, const std::filesystem::path& to);
void Remove(const std::filesystem::path& path);

// An open file, closed when it goes.
class File {
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // A new file that must not exist yet.
    int createNew(const std::filesystem::path& path, unsigned permissions);
    // For reading; never waits on a FIFO.
    int openForReading(const std::filesystem::path& path);
    bool isOpen() const { return fd_ >= 0; }

    Status status(int& error) const;
    void setPermissions(unsigned permissions);
    // All the bytes, retried when interrupted.
    int writeAll(const void* data, std::size_t size);
    // Up to `size` bytes; 0 at the end; -1 with `error` set on failure.
    long read(void* data, std::size_t size, int& error);
    // Flushed to the disk and closed: the first failure of the two.
    int syncAndClose();
    void close();

private:
    int fd_ = -1;
};

}  // namespace mt6::platform
