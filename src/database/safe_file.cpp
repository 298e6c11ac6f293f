#include "database/safe_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>

namespace fs = std::filesystem;

namespace mt6 {

namespace {

void setError(std::string* error, const std::string& what) {
    if (error) *error = what;
}

std::string why(int err) {
    return std::strerror(err);
}

// Follows symbolic links to the entry they finally name (which need not exist yet), so that
// the save replaces the file the link points to and keeps the link.
bool finalTarget(const fs::path& path, fs::path& out, std::string* error) {
    fs::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            out = p;
            return true;
        }
        std::error_code ec;
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) {
            setError(error, "cannot open " + path.string() + ": " + ec.message());
            return false;
        }
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    setError(error, "cannot open " + path.string() + ": " + why(ELOOP));
    return false;
}

// Temporary files of earlier saves of `name` whose process has gone: a save that was killed.
// Those of a running process (another save under way) are left alone.
void removeUnfinished(const fs::path& dir, const std::string& name) {
    const std::string prefix = "." + name + kUnfinishedSaveMarker;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = entry.substr(prefix.size());
        const auto dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos ||
            !std::all_of(rest.begin(), rest.begin() + std::ptrdiff_t(dash),
                         [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        long pid = 0;
        try {
            pid = std::stol(rest.substr(0, dash));
        } catch (...) {
            continue;
        }
        if (pid <= 0 || pid == long(::getpid())) continue;
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

}  // namespace

bool WriteFileSafely(const fs::path& path, const void* data, std::size_t size, std::string* error) {
    fs::path target;
    if (!finalTarget(path, target, error)) return false;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            setError(error, path.string() + " is a folder");
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            setError(error, path.string() + " is not a regular file");
            return false;
        }
        // Replacing the file must not get round what writing into it would meet.
        const int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0) {
            setError(error, "cannot open " + path.string() + ": " + why(errno));
            return false;
        }
        ::close(probe);
    }

    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = target.filename().string();
    removeUnfinished(dir, name);

    std::random_device rd;
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tmp = dir / ("." + name + kUnfinishedSaveMarker + std::to_string(::getpid()) + "-" +
                     std::to_string(rd() % 1000000));
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        setError(error, "cannot create a file in " + dir.string() + ": " + why(errno));
        return false;
    }
    // Keep the permissions of the file being replaced.
    if (exists) ::fchmod(fd, st.st_mode & 07777);

    const auto* p = static_cast<const uint8_t*>(data);
    std::size_t left = size;
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            setError(error, "cannot write " + path.string() + ": " + why(errno));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += w;
        left -= std::size_t(w);
    }
    const bool synced = ::fsync(fd) == 0;
    const int syncErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        setError(error, "cannot write " + path.string() + ": " + why(synced ? errno : syncErrno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        setError(error, "cannot replace " + path.string() + ": " + why(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& out, std::string* error, std::size_t limit) {
    out.clear();
    auto refused = [&](const struct stat& st) {
        if (S_ISDIR(st.st_mode)) {
            setError(error, path.string() + " is a folder");
            return true;
        }
        if (!S_ISREG(st.st_mode)) {
            setError(error, path.string() + " is not a regular file");
            return true;
        }
        return false;
    };
    // Looked at before opening (opening a device can have effects of its own), and again on
    // what was opened, in case the name was replaced in between. O_NONBLOCK: opening a FIFO
    // never waits for a writer.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && refused(st)) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot open " + path.string() + ": " + why(errno));
        return false;
    }
    if (::fstat(fd, &st) != 0) {
        setError(error, "cannot read " + path.string() + ": " + why(errno));
        ::close(fd);
        return false;
    }
    if (refused(st)) {
        ::close(fd);
        return false;
    }
    out.reserve(std::min<std::size_t>(limit, std::size_t(std::max<off_t>(st.st_size, 0))));
    uint8_t buf[65536];
    while (out.size() < limit) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - out.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, "cannot read " + path.string() + ": " + why(errno));
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return true;
}

fs::path FindNoCase(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    fs::path exact = dir / name;
    if (fs::exists(exact, ec)) return exact;
    auto lower = [](std::string s) {
        for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string want = lower(name);
    for (auto it = fs::directory_iterator(dir.empty() ? fs::path(".") : dir, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (lower(it->path().filename().string()) == want) return dir / it->path().filename();
    }
    return exact;
}

}  // namespace mt6
