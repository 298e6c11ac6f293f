#include "database/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace mt6 {

static void setError(std::string* error, const std::string& what) {
    if (error) *error = what;
}

bool WriteFileSafely(const fs::path& path, const void* data, std::size_t size, std::string* error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        setError(error, path.string() + " is a folder");
        return false;
    }
    fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::random_device rd;
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tmp = dir / ("." + path.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        setError(error, "cannot create a file in " + dir.string() + ": " + std::strerror(errno));
        return false;
    }
    // Keep the permissions of the file being replaced.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);

    const auto* p = static_cast<const uint8_t*>(data);
    std::size_t left = size;
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            setError(error, "cannot write " + path.string() + ": " + std::strerror(errno));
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
        setError(error, "cannot write " + path.string() + ": " + std::strerror(synced ? errno : syncErrno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        setError(error, "cannot replace " + path.string() + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& out, std::string* error, std::size_t limit) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        setError(error, path.string() + " is a folder");
        return false;
    }
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
        setError(error, path.string() + " is not a regular file");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        setError(error, "cannot open " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    out.clear();
    char buf[65536];
    while (out.size() < limit && in) {
        in.read(buf, std::streamsize(std::min<std::size_t>(sizeof buf, limit - out.size())));
        out.insert(out.end(), buf, buf + in.gcount());
    }
    if (in.bad()) {
        setError(error, "cannot read " + path.string());
        return false;
    }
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
