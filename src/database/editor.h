#pragma once
// What every editor shares, window or not: how it is asked to close, what it answers, and the
// working copy it edits instead of the Session's records.

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "database/prompter.h"
#include "database/session.h"

namespace mt6 {

// How the user asked an editor to close: OK (or "E&xit and Save"), Cancel, or the close box.
enum class CloseKind { Ok, Cancel, CloseBox };

// The answer of an editor's close(): close it, or keep it open with the focus on a field
// (the form's field name) and, for a refused entry, that field's text selected.
struct CloseResult {
    bool close = true;
    std::string focus;
    bool selectText = false;

    static CloseResult Close() { return {}; }
    static CloseResult Stay(std::string field = {}, bool select = false) {
        return {false, std::move(field), select};
    }
    // A refused entry: the focus goes back to it with its text selected.
    static CloseResult Refuse(std::string field) { return {false, std::move(field), true}; }
};

// The discard confirmation ("WARNING"): true when the user chose to
// throw the changes away. Yes leaves UniversalFlag 0, No leaves 1; the close box leaves it as
// it was and keeps the editor open, so nothing is lost by accident.
bool WarningDialog(Session& s, Prompter& p, std::string_view subject);

// A copy of some plain records of the Session that an editor works on. The records are
// compared byte for byte, because that is how they are stored and sent.
template <typename T>
class WorkingCopy {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    WorkingCopy() = default;
    explicit WorkingCopy(const T& source) { load(source); }

    void load(const T& source) { std::memcpy(&copy_, &source, sizeof(T)); }
    T& operator*() { return copy_; }
    const T& operator*() const { return copy_; }
    T* operator->() { return &copy_; }
    const T* operator->() const { return &copy_; }

    bool differsFrom(const T& target) const { return std::memcmp(&copy_, &target, sizeof(T)) != 0; }

    // Writes the copy into `target`; marks the Session changed only when a byte differed.
    bool commit(T& target, Session& s) const {
        if (!differsFrom(target)) return false;
        std::memcpy(&target, &copy_, sizeof(T));
        s.markChanged();
        return true;
    }

    // Whether the editor may close without storing: nothing differs, or the user agreed to
    // lose the changes.
    bool discard(const T& target, Session& s, Prompter& p, std::string_view subject) const {
        return !differsFrom(target) || WarningDialog(s, p, subject);
    }

private:
    T copy_{};
};

}  // namespace mt6
