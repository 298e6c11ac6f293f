/*
 * Saves a file by writing a temporary one in the same folder and renaming it over the target, so a
 * failed write leaves the old contents in place. WriteFileSafely first resolves links, refuses
 * targets that are not regular files or not writable, and clears leftovers of dead processes; then
 * it creates, writes, syncs and renames, in that order. ReadWholeFile loads a regular file up to a
 * limit, and FindNoCase finds a name whatever its case. Failures of saving and reading return
 * false, with the reason in the caller's string if one was given.
 */
#include "database/safe_file.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "database/platform_file.h"

namespace fs = std::filesystem;

namespace mt6 {

namespace {

using platform::Kind;

void setError(std::string* error, const std::string& what) {
    if (error) *error = what;
}

std::string why(int err) {
    return platform::ErrorText(err);
}

// Follows symbolic links to the entry they finally name (which need not exist yet), so that
// the save replaces the file the link points to and keeps the link.
bool finalTarget(const fs::path& path, fs::path& out, std::string* error) {
    fs::path p = path;
    // The bound ends a circle such as a -> b -> a, which is then reported as a link loop.
    for (int hops = 0; hops < 40; ++hops) {
        // A missing entry ends the walk too, so a link to a file not yet made gives the name to
        // create.
        if (platform::EntryStatus(p).kind != Kind::Link) {
            out = p;
            return true;
        }
        std::error_code ec;
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) {
            setError(error, "cannot open " + path.string() + ": " + ec.message());
            return false;
        }
        // A relative link counts from the folder that holds it: /a/x pointing to ../b/y leads to
        // /a/../b/y.
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    setError(error, "cannot open " + path.string() + ": " + why(platform::ErrorLinkLoop()));
    return false;
}

// Temporary files of earlier saves of `name` whose process has gone: a save that was killed.
// Those of a running process (another save under way) are left alone.
void removeUnfinished(const fs::path& dir, const std::string& name) {
    const std::string prefix = "." + name + kUnfinishedSaveMarker;
    std::error_code ec;
    // The error_code forms do not throw for a folder that cannot be listed; the loop just ends,
    // and the save goes on without the cleanup.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry.compare(0, prefix.size(), prefix) != 0) continue;
        // What follows the marker is the process id, a dash and a random number: "1234-567" has
        // its dash at 4 and gives process 1234. Names of another form are left alone.
        const std::string rest = entry.substr(prefix.size());
        const auto dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos ||
            !std::all_of(rest.begin(), rest.begin() + std::ptrdiff_t(dash),
                         [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        long pid = 0;
        try {
            // Throws when the digits do not fit a long; such a file is skipped.
            pid = std::stol(rest.substr(0, dash));
        } catch (...) {
            continue;
        }
        // A file with this process's own id may belong to a save still running on another thread.
        // Process id 0 must not reach kill, which takes it as the whole process group.
        if (pid <= 0 || pid == platform::ProcessId()) continue;
        if (platform::ProcessGone(pid)) platform::Remove(it->path());
    }
}

}  // namespace

bool WriteFileSafely(const fs::path& path, const void* data, std::size_t size, std::string* error) {
    fs::path target;
    if (!finalTarget(path, target, error)) return false;
    const platform::Status st = platform::TargetStatus(target);
    const bool exists = st.kind != Kind::Missing;
    if (exists) {
        if (st.kind == Kind::Folder) {
            setError(error, path.string() + " is a folder");
            return false;
        }
        if (st.kind != Kind::Regular) {
            setError(error, path.string() + " is not a regular file");
            return false;
        }
        // Replacing the file must not get round what writing into it would meet.
        if (const int err = platform::ProbeWritable(target)) {
            setError(error, "cannot open " + path.string() + ": " + why(err));
            return false;
        }
    }

    // A bare file name has no parent, so the current folder is used. The temporary file has to be
    // in the target's folder because rename cannot cross file systems.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = target.filename().string();
    removeUnfinished(dir, name);

    std::random_device rd;
    fs::path tmp;
    platform::File file;
    int err = 0;
    for (int attempt = 0; attempt < 8 && !file.isOpen(); ++attempt) {
        // The part after the marker must keep the form that removeUnfinished takes apart, or
        // leftovers are no longer found.
        tmp = dir / ("." + name + kUnfinishedSaveMarker + std::to_string(platform::ProcessId()) + "-" +
                     std::to_string(rd() % 1000000));
        err = file.createNew(tmp, 0644);
        // Only a name already taken is worth another random number; other errors would come back
        // on each of the 8 tries.
        if (err != 0 && !platform::IsAlreadyExists(err)) break;
    }
    if (!file.isOpen()) {
        setError(error, "cannot create a file in " + dir.string() + ": " + why(err));
        return false;
    }
    // Keep the permissions of the file being replaced.
    if (exists) file.setPermissions(st.permissions);

    if (const int werr = file.writeAll(data, size)) {
        setError(error, "cannot write " + path.string() + ": " + why(werr));
        file.close();
        platform::Remove(tmp);
        return false;
    }
    // The bytes must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file. The file is closed whatever the result, so only its removal remains.
    if (const int serr = file.syncAndClose()) {
        setError(error, "cannot write " + path.string() + ": " + why(serr));
        platform::Remove(tmp);
        return false;
    }
    // Replaces the target in one step: other programs opening the name get either the old file or
    // the complete new one.
    if (const int rerr = platform::Rename(tmp, target)) {
        setError(error, "cannot replace " + path.string() + ": " + why(rerr));
        platform::Remove(tmp);
        return false;
    }
    return true;
}

// A file longer than limit gives its first limit bytes and still returns true.
bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& out, std::string* error, std::size_t limit) {
    out.clear();
    auto refused = [&](const platform::Status& st) {
        if (st.kind == Kind::Folder) {
            setError(error, path.string() + " is a folder");
            return true;
        }
        if (st.kind != Kind::Regular) {
            setError(error, path.string() + " is not a regular file");
            return true;
        }
        return false;
    };
    // Looked at before opening (opening a device can have effects of its own), and again on
    // what was opened, in case the name was replaced in between. Opening for reading never
    // waits for the writer of a FIFO.
    const platform::Status before = platform::TargetStatus(path);
    // A missing file goes on to the open call, whose error gives the reason to report.
    if (before.kind != Kind::Missing && refused(before)) return false;
    platform::File file;
    if (const int err = file.openForReading(path)) {
        setError(error, "cannot open " + path.string() + ": " + why(err));
        return false;
    }
    int err = 0;
    const platform::Status st = file.status(err);
    if (err != 0) {
        setError(error, "cannot read " + path.string() + ": " + why(err));
        return false;
    }
    if (refused(st)) return false;
    // The size is only a hint for the allocation; the loop below reads until the end or the limit,
    // even if the file has grown or shrunk since.
    out.reserve(std::min<std::size_t>(limit, std::size_t(st.size)));
    uint8_t buf[65536];
    while (out.size() < limit) {
        // Never asks for more than is left: with a limit of 70000, full reads ask for 65536 and
        // then 4464 bytes.
        const long n = file.read(buf, std::min(sizeof buf, limit - out.size()), err);
        if (n < 0) {
            setError(error, "cannot read " + path.string() + ": " + why(err));
            // Drops the part already read, so a failure does not leave half a file in out.
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return true;
}

fs::path FindNoCase(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    fs::path exact = dir / name;
    // An exact match wins over names that differ in case. Among several of those, the first in
    // directory order is taken, and that order is not fixed.
    if (fs::exists(exact, ec)) return exact;
    auto lower = [](std::string s) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // above 127 can have.
        for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string want = lower(name);
    for (auto it = fs::directory_iterator(dir.empty() ? fs::path(".") : dir, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Built from dir rather than from the iterator's path, so an empty dir gives "name" and
        // not "./name".
        if (lower(it->path().filename().string()) == want) return dir / it->path().filename();
    }
    // Nothing matched: the caller gets the path as asked for, which does not mean that it exists.
    return exact;
}

}  // namespace mt6
