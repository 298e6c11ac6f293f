#pragma once
// "DIRECTORIES" (dialog 31): directories A and B as lists of phone numbers beside the codes and
// cycle timer of groups 1 and 2. A directory with Advanced commands is edited only through the
// Advanced directory editor.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "basic/phone_numbers.h"
#include "database/editor.h"

namespace mt6 {

struct SimDirForm {
    std::array<std::string, 2> ack, interrogate, cycle;  // typed codes, timer text
    std::array<int, 2> selected{0, 0};                   // the list rows
};

class SimDirEditor {
public:
    static constexpr const char* kTitle = "DIRECTORIES";
    // Control names: lists 801/802, codes 503/504 and 505/506, timers 501/502.
    static std::string listField(int d) { return d ? "802" : "801"; }
    static std::string ackField(int d) { return d ? "504" : "503"; }
    static std::string interrogateField(int d) { return d ? "506" : "505"; }
    static std::string cycleField(int d) { return d ? "502" : "501"; }

    explicit SimDirEditor(Session& s);
    SimDirForm load() const { return loaded_; }

    bool advanced(int d) const { return advanced_[std::size_t(d)]; }
    const std::vector<std::string>& numbers(int d) const { return numbers_[std::size_t(d)]; }
    // The list's rows: the numbers, then "empty" while there are fewer than 20.
    std::vector<std::string> rows(int d) const;
    // "39% filled"; the two notices for a directory with Advanced commands.
    std::string fillText(int d) const;
    std::array<std::string, 2> notices(int d) const;

    // Runs "PHONE NUMBER" on a text; true when accepted, the text then the cleaned number.
    using PhoneRunner = std::function<bool(std::string&)>;
    // Runs the Advanced directory editor on directory d; true when it kept its changes.
    using AdvancedRunner = std::function<bool(int)>;

    // While insert or edit runs the phone number dialog: whether a number of that length fits
    // where it goes, so that the dialog can refuse it before it closes.
    bool numberFits(std::size_t length) const;

    void insert(SimDirForm& f, int d, Prompter& p, const PhoneRunner& phone);
    void remove(SimDirForm& f, int d);
    void edit(SimDirForm& f, int d, Prompter& p, const PhoneRunner& phone);
    void runAdvanced(SimDirForm& f, int d, const AdvancedRunner& run);

    CloseResult close(SimDirForm& f, CloseKind kind, Prompter& p);

private:
    bool changed(const SimDirForm& f) const;
    void readList(int d);

    Session& s_;
    std::array<std::vector<std::string>, 2> numbers_, loadedNumbers_;
    std::array<DirectoryRecord, 2> original_{};
    std::array<bool, 2> advanced_{};
    bool dirsChanged_ = false;
    // The place the running insert or edit fills: the numbers beside it, the entry replaced.
    struct Room {
        std::vector<std::string> others;
        int replacing = -1;
    };
    std::optional<Room> room_;
    SimDirForm loaded_;
};

}  // namespace mt6
