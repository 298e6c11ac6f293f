#include "database/safe_file.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "database/platform_file.h"
#include "database/trace.h"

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

// A temporary name of this process for a file that will replace `name`.
fs::path unfinishedName(const fs::path& dir, const std::string& name) {
    std::random_device rd;
    return dir / ("." + name + kUnfinishedSaveMarker + std::to_string(platform::ProcessId()) + "-" +
                  std::to_string(rd() % 1000000));
}

// The refusal of an open, traced as the write's result when the writer is left closed.
class TraceRefusal {
public:
    TraceRefusal(const SafeWriter& w, const fs::path& path) : w_(w), path_(path) {}
    ~TraceRefusal() {
        if (TraceOn(TraceCategory::File) && !w_.isOpen())
            Trace(TraceCategory::File, TraceFileLine(true, path_.string(), 0, w_.error()));
    }

private:
    const SafeWriter& w_;
    const fs::path& path_;
};

}  // namespace

struct SafeWriter::State {
    fs::path path;    // as the caller named it, for the messages
    fs::path target;  // the file that is replaced: links followed
    fs::path dir;
    fs::path named;  // the temporary file's name; empty while it has none
    platform::File file;
    std::size_t written = 0;
};

SafeWriter::SafeWriter() = default;

SafeWriter::~SafeWriter() {
    abandon();
}

bool SafeWriter::isOpen() const {
    return s_ && s_->file.isOpen();
}

void SafeWriter::abandon() {
    if (!s_) return;
    s_->file.close();
    if (!s_->named.empty()) platform::Remove(s_->named);
    s_.reset();
}

void SafeWriter::fail(const std::string& why) {
    if (TraceOn(TraceCategory::File) && s_)
        Trace(TraceCategory::File, TraceFileLine(true, s_->path.string(), 0, why));
    error_ = why;
    abandon();
}

bool SafeWriter::open(const fs::path& path, Links links) {
    abandon();
    error_.clear();
    const TraceRefusal trace(*this, path);
    auto s = std::make_unique<State>();
    s->path = path;
    platform::Status st;
    if (links == Links::Replace) {
        s->target = path;
        st = platform::EntryStatus(path);
        if (st.kind == Kind::Link) st = {};  // replaced like a missing file
    } else {
        if (!finalTarget(path, s->target, &error_)) return false;
        st = platform::TargetStatus(s->target);
    }
    const bool exists = st.kind != Kind::Missing;
    if (exists) {
        // Looked at by name only: opening a FIFO could wait for ever, a device could act.
        if (st.kind == Kind::Folder) {
            error_ = path.string() + " is a folder";
            return false;
        }
        if (st.kind != Kind::Regular) {
            error_ = path.string() + " is not a regular file";
            return false;
        }
        // Replacing the file must not get round what writing into it would meet; and a file
        // nobody may write is read-only even to root, whom permissions do not stop.
        int err = (st.permissions & 0222) == 0 ? platform::ErrorAccess() : 0;
        if (!err) err = platform::ProbeWritable(s->target);
        if (err) {
            error_ = "cannot open " + path.string() + ": " + why(err);
            return false;
        }
    }
    s->dir = s->target.has_parent_path() ? s->target.parent_path() : fs::path(".");
    const std::string name = s->target.filename().string();
    removeUnfinished(s->dir, name);

    int err = s->file.createUnnamed(s->dir, 0644);
    if (err != 0 && platform::IsUnsupported(err)) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            s->named = unfinishedName(s->dir, name);
            err = s->file.createNew(s->named, 0644);
            if (err == 0 || !platform::IsAlreadyExists(err)) break;
        }
        if (err != 0) s->named.clear();
    }
    if (err != 0) {
        error_ = "cannot create a file in " + s->dir.string() + ": " + why(err);
        return false;
    }
    // The replacement stays the owner's file, with its permissions (set after the owner, which
    // clears set-id bits).
    if (exists) {
        s->file.setOwner(st.owner, st.group);
        s->file.setPermissions(st.permissions);
    }
    s_ = std::move(s);
    return true;
}

std::string WriteProblem(const fs::path& path, SafeWriter::Links links) {
    SafeWriter w;
    if (!w.open(path, links)) return w.error();
    w.abandon();
    return "";
}

bool SafeWriter::write(const void* data, std::size_t size) {
    if (!isOpen()) {
        if (error_.empty()) error_ = "nothing is open for writing";
        return false;
    }
    if (const int err = s_->file.writeAll(data, size)) {
        fail("cannot write " + s_->path.string() + ": " + why(err));
        return false;
    }
    s_->written += size;
    return true;
}

bool SafeWriter::commit() {
    if (!isOpen()) {
        if (error_.empty()) error_ = "nothing is open for writing";
        return false;
    }
    State& s = *s_;
    if (const int err = s.file.sync()) {
        fail("cannot write " + s.path.string() + ": " + why(err));
        return false;
    }
    if (s.named.empty()) {
        // A new target takes the unnamed file directly. An existing one cannot be linked over:
        // the file gets a recognisable name and is renamed over it at once, so that only a
        // kill between the two steps leaves it behind, for the next write to remove.
        int err = 0;
        bool linked = false;
        if (platform::EntryStatus(s.target).kind == Kind::Missing) {
            err = s.file.linkAs(s.target);
            linked = err == 0;
            if (err != 0 && !platform::IsAlreadyExists(err)) {
                fail("cannot create " + s.path.string() + ": " + why(err));
                return false;
            }
        }
        if (!linked) {
            const std::string name = s.target.filename().string();
            for (int attempt = 0; attempt < 8; ++attempt) {
                s.named = unfinishedName(s.dir, name);
                err = s.file.linkAs(s.named);
                if (err == 0 || !platform::IsAlreadyExists(err)) break;
            }
            if (err != 0) {
                s.named.clear();
                fail("cannot create a file in " + s.dir.string() + ": " + why(err));
                return false;
            }
        }
    }
    if (const int err = s.file.closeChecked()) {
        fail("cannot write " + s.path.string() + ": " + why(err));
        return false;
    }
    if (!s.named.empty()) {
        if (const int err = platform::Rename(s.named, s.target)) {
            fail("cannot replace " + s.path.string() + ": " + why(err));
            return false;
        }
        s.named.clear();
    }
    const int err = platform::SyncFolder(s.dir);
    if (err != 0) error_ = "cannot write " + s.path.string() + ": " + why(err);
    if (TraceOn(TraceCategory::File))
        Trace(TraceCategory::File, TraceFileLine(true, s.path.string(), s.written, error_));
    s_.reset();
    return err == 0;
}

bool WriteFileSafely(const fs::path& path, const void* data, std::size_t size, std::string* error) {
    SafeWriter w;
    if (w.open(path) && w.write(data, size) && w.commit()) return true;
    setError(error, w.error());
    return false;
}

namespace {

bool readWhole(const fs::path& path, std::vector<uint8_t>& out, std::string* error, std::size_t limit) {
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
    out.reserve(std::min<std::size_t>(limit, std::size_t(st.size)));
    uint8_t buf[65536];
    while (out.size() < limit) {
        const long n = file.read(buf, std::min(sizeof buf, limit - out.size()), err);
        if (n < 0) {
            setError(error, "cannot read " + path.string() + ": " + why(err));
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return true;
}

}  // namespace

bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& out, std::string* error, std::size_t limit) {
    if (!TraceOn(TraceCategory::File)) return readWhole(path, out, error, limit);
    std::string reason;
    const bool ok = readWhole(path, out, &reason, limit);
    if (error && !ok) *error = reason;
    Trace(TraceCategory::File, TraceFileLine(false, path.string(), out.size(), ok ? "" : reason));
    return ok;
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
