/*
 * Edits two directories as lists of numbers, along with the codes and cycle time of the matching
 * groups. The lists live in numbers_ and the other fields in the caller's form until OK, when
 * close checks both directories and then writes them. runAdvanced is the exception: it writes to
 * the session's database at once, which is why the constructor keeps original_ for a cancel. While
 * insert or edit has the phone dialog open, room_ tells numberFits where the number will go.
 */
#include "basic/sim_dir_editor.h"

#include <algorithm>
#include <cstring>

#include "basic/basic_check.h"
#include "basic/basic_time.h"
#include "database/encodings.h"

namespace mt6 {

namespace {

void error(Prompter& p, const char* text) {
    p.error("Error", text, Icon::Stop);
}

char letter(int d) {
    return char('A' + d);
}

bool hasDialOrVoice(const DirectoryRecord& rec) {
    // The zero test must come first, because strchr also finds the terminator of its own search
    // string. The scan ends at the terminator or after 100 bytes.
    for (std::size_t i = 0; i < 100 && rec.data[i] != 0; ++i)
        if (std::strchr("PQVWX", rec.data[i])) return true;
    return false;
}

// Numbers are read from at most their first 8 characters.
long long NumberOf(const std::string& text) {
    return LeadingNumber(std::string_view(text).substr(0, 8));
}

}  // namespace

SimDirEditor::SimDirEditor(Session& s) : s_(s) {
    const uint32_t mask = CheckForSimpleDir(s.db);
    advanced_ = {(mask & kDirACommands) != 0, (mask & kDirBFCommands) != 0};
    for (int d = 0; d < 2; ++d) {
        const auto i = std::size_t(d);
        original_[i] = s.db.dir[i];
        if (!advanced_[i]) readList(d);
        loadedNumbers_[i] = numbers_[i];
        loaded_.ack[i] = CodeText(s.db.group[i].ackCode);
        loaded_.interrogate[i] = CodeText(s.db.group[i].interrogateCode);
        loaded_.cycle[i] = std::to_string(s.db.group[i].shortTimer);
    }
}

void SimDirEditor::readList(int d) {
    numbers_[std::size_t(d)] = ReadBasicNumbers(s_.db.dir[d]);
}

std::vector<std::string> SimDirEditor::rows(int d) const {
    std::vector<std::string> r = numbers(d);
    if (int(r.size()) < kBasicNumbers) r.push_back("empty");
    return r;
}

std::string SimDirEditor::fillText(int d) const {
    return std::to_string(BasicDirectoryPercent(numbers(d))) + "% filled";
}

std::array<std::string, 2> SimDirEditor::notices(int d) const {
    return {std::string("Directory ") + letter(d) + " has Advanced commands in it.",
            "Use the Advanced button to edit this directory."};
}

bool SimDirEditor::numberFits(std::size_t length) const {
    return !room_ || BasicNumberFits(room_->others, length, room_->replacing);
}

void SimDirEditor::insert(SimDirForm& f, int d, Prompter& p, const PhoneRunner& phone) {
    if (advanced(d)) return;
    auto& list = numbers_[std::size_t(d)];
    int pos = std::clamp(f.selected[std::size_t(d)], 0, int(list.size()));
    const bool full = int(list.size()) >= kBasicNumbers;
    if (full &&
        p.ask("Warning",
              "The directory is already full, inserting a new number will delete the last number.  Continue?",
              Buttons::YesNoDefaultNo, Icon::Exclamation) != Answer::Yes)
        return;
    // The room the list will have: a full list drops its last number.
    std::vector<std::string> kept = list;
    // kept is a copy, so the 20th number is lost only when the new one is accepted and fits.
    if (full) kept.pop_back();
    std::string text;
    room_ = Room{kept, -1};
    const bool accepted = phone(text);
    room_.reset();
    if (!accepted) return;
    // Asked again because a runner need not have called numberFits.
    if (!BasicNumberFits(kept, text.size())) {
        error(p, kTooManyEntries);
        return;
    }
    // After the drop kept holds 19, so a position of 20 comes down to 19, the last place.
    if (full) pos = std::min(pos, int(kept.size()));
    kept.insert(kept.begin() + pos, text);
    list = std::move(kept);
    const bool atEnd = pos == int(list.size()) - 1;
    // Moves on to the "empty" row so that the next insert follows this one: adding at row 3, after
    // three numbers, selects row 4. With 20 numbers there is no such row and the new number stays
    // selected.
    f.selected[std::size_t(d)] = atEnd && int(list.size()) < kBasicNumbers ? pos + 1 : pos;
}

void SimDirEditor::remove(SimDirForm& f, int d) {
    if (advanced(d)) return;
    auto& list = numbers_[std::size_t(d)];
    int& sel = f.selected[std::size_t(d)];
    if (sel < 0 || sel >= int(list.size())) return;
    list.erase(list.begin() + sel);
    // Erasing row 2 of three numbers leaves two, and the selection steps back to row 1, the new
    // last number.
    if (sel == int(list.size()) && sel > 0) --sel;
}

void SimDirEditor::edit(SimDirForm& f, int d, Prompter& p, const PhoneRunner& phone) {
    if (advanced(d)) return;
    auto& list = numbers_[std::size_t(d)];
    int sel = std::clamp(f.selected[std::size_t(d)], 0, int(list.size()));
    // A full list has no "empty" row: 20 becomes 19, so onEmpty is false and the index valid.
    if (sel >= kBasicNumbers) sel = kBasicNumbers - 1;
    const bool onEmpty = sel == int(list.size());
    std::string text = onEmpty ? std::string() : list[std::size_t(sel)];
    // Naming sel as replaced keeps the old number's bytes out of the sum; -1 counts the whole list
    // for an append.
    room_ = Room{list, onEmpty ? -1 : sel};
    const bool accepted = phone(text);
    room_.reset();
    if (!accepted) return;
    if (!BasicNumberFits(list, text.size(), onEmpty ? -1 : sel)) {
        error(p, kTooManyEntries);
        return;
    }
    if (onEmpty)
        list.push_back(text);
    else
        list[std::size_t(sel)] = text;
}

void SimDirEditor::runAdvanced(SimDirForm& f, int d, const AdvancedRunner& run) {
    const auto i = std::size_t(d);
    // Puts list edits not yet stored into the record, so the Advanced editor starts from what the
    // list shows.
    if (!advanced(d)) WriteBasicNumbers(s_.db.dir[i], numbers_[i], false);
    if (!run(d)) return;
    dirsChanged_ = true;
    const uint32_t mask = CheckForSimpleDir(s_.db);
    advanced_ = {(mask & kDirACommands) != 0, (mask & kDirBFCommands) != 0};
    numbers_[i].clear();
    if (!advanced_[i]) readList(d);
    f.selected[i] = 0;
}

bool SimDirEditor::changed(const SimDirForm& f) const {
    if (dirsChanged_ || numbers_ != loadedNumbers_) return true;
    for (std::size_t i = 0; i < 2; ++i) {
        if (f.ack[i] != loaded_.ack[i] || f.interrogate[i] != loaded_.interrogate[i]) return true;
        // Compared as numbers: "05" and "5" are no change.
        if (NumberOf(f.cycle[i]) != NumberOf(loaded_.cycle[i])) return true;
    }
    return false;
}

CloseResult SimDirEditor::close(SimDirForm& f, CloseKind kind, Prompter& p) {
    if (kind != CloseKind::Ok) {
        if (!changed(f)) return CloseResult::Close();
        if (!WarningDialog(s_, p, " Directories")) return CloseResult::Stay();
        // Codes and cycle times reach the database only on OK, so a cancel has just the directory
        // records to put back.
        for (std::size_t i = 0; i < 2; ++i) s_.db.dir[i] = original_[i];
        return CloseResult::Close();
    }
    for (int d = 0; d < 2; ++d) {
        const auto i = std::size_t(d);
        if (CheckDTMF(f.ack[i], true)) {
            error(p, "Invalid digit found in the Acknowledge code, use 0-9, *, #, A, B, C and D only.");
            return CloseResult::Refuse(ackField(d));
        }
        if (CheckDTMF(f.interrogate[i], true)) {
            error(p, "Invalid digit found in the Interrogate code, use 0-9, *, #, A, B, C and D only.");
            return CloseResult::Refuse(interrogateField(d));
        }
        const long t = NumberOf(f.cycle[i]);
        if (t < 1) {
            error(p, "The Cycle interval cannot be less than 1 min.");
            return CloseResult::Refuse(cycleField(d));
        }
        // The time is stored in a uint8_t, where 256 would become 0.
        if (t > 255) {
            error(p, "The Cycle interval cannot be greater than 255 min.");
            return CloseResult::Refuse(cycleField(d));
        }
    }
    // A second loop, so that errors in either directory come before the questions about an empty
    // code. Any answer but Yes goes on to the write.
    for (int d = 0; d < 2; ++d) {
        const auto i = std::size_t(d);
        const bool calls = advanced(d) ? hasDialOrVoice(s_.db.dir[i]) : !numbers_[i].empty();
        if (calls && f.ack[i].empty() &&
            p.ask(
                "Warning",
                std::string("Directory ") + letter(d) +
                    " has phone numbers but the Acknowledge Code is empty.  Calls from this directory cannot "
                    "be stopped without an Acknowledge code.  Do you want to enter the code now?",
                Buttons::YesNo, Icon::Exclamation) == Answer::Yes)
            return CloseResult::Stay(ackField(d));
    }
    const bool mark = changed(f);
    for (int d = 0; d < 2; ++d) {
        const auto i = std::size_t(d);
        GroupRecord& g = s_.db.group[i];
        SetCode(g.ackCode, f.ack[i]);
        SetCode(g.interrogateCode, f.interrogate[i]);
        const auto t = uint8_t(NumberOf(f.cycle[i]));
        g.shortTimer = t;
        // The form was loaded from shortTimer alone, so a differing longTimer is replaced: a cycle
        // of 10 sets both to 10.
        g.longTimer = t;
        g.shortCycles = 5;
        // For an advanced directory numbers_ is empty, and writing it would replace the commands
        // with a lone '&'.
        if (!advanced(d)) WriteBasicNumbers(s_.db.dir[i], numbers_[i], false);
    }
    if (mark) s_.markChanged();
    return CloseResult::Close();
}

}  // namespace mt6
