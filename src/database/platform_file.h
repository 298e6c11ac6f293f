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
    unsigned owner = 0, group = 0;
};

// The entry itself (a symbolic link is Kind::Link); Missing when it cannot be looked at.
Status EntryStatus(const std::filesystem::path& path);
// What the name leads to, links followed; Missing when it cannot be looked at.
Status TargetStatus(const std::filesystem::path& path);

// Whether the file could be opened for writing (never waits on a FIFO, never becomes a terminal).
int ProbeWritable(const std::filesystem::path& path);

int ErrorLinkLoop();
bool IsAlreadyExists(int error);
bool IsUnsupported(int error);
int ErrorAccess();
std::string ErrorText(int error);

long ProcessId();
// True only when no process of that id exists any more.
bool ProcessGone(long pid);

int Rename(const std::filesystem::path& from, const std::filesystem::path& to);
void Remove(const std::filesystem::path& path);
// Flushes a folder's entries to the disk, so that a rename in it survives a power cut. A file
// system that cannot sync folders is not an error.
int SyncFolder(const std::filesystem::path& dir);

// Whether writers may use unnamed temporary files where the file system has them; tests turn
// it off to run the named fallback. Returns the former setting.
bool UseUnnamedFiles(bool use);

// An open file, closed when it goes.
class File {
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // A new file that must not exist yet.
    int createNew(const std::filesystem::path& path, unsigned permissions);
    // A file without a name in `dir`, gone with its descriptor unless linked in. Fails with
    // IsUnsupported when the file system (or the setting above) has no such files.
    int createUnnamed(const std::filesystem::path& dir, unsigned permissions);
    // Gives the unnamed file a name, which must not exist yet.
    int linkAs(const std::filesystem::path& path);
    // For reading; never waits on a FIFO.
    int openForReading(const std::filesystem::path& path);
    bool isOpen() const { return fd_ >= 0; }

    Status status(int& error) const;
    void setPermissions(unsigned permissions);
    // Where allowed (root, or the owner giving the file to another of its groups); else the
    // file stays the writer's.
    void setOwner(unsigned owner, unsigned group);
    // All the bytes, retried when interrupted.
    int writeAll(const void* data, std::size_t size);
    // Up to `size` bytes; 0 at the end; -1 with `error` set on failure.
    long read(void* data, std::size_t size, int& error);
    // Flushed to the disk.
    int sync();
    // Closed: the failure a deferred write may report here.
    int closeChecked();
    void close();

private:
    int fd_ = -1;
};

}  // namespace mt6::platform
