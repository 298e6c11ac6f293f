/*
 * Keeps one directory as a table of up to 20 command lines while its window is open. open() copies
 * the record and decodes it, the line commands work on that table and not on the record, and
 * close() encodes it again and stores it or asks to drop it. The lines in use stand together at
 * the top: the first empty one ends what linesInUse(), the display and the selection reach, so
 * commands that empty a line also close the gap. close() depends on open() having run, because
 * copy_ and opened_ come from there.
 */
#include "editors/directories/dir_editor.h"

#include <algorithm>
#include <cstring>

#include "database/encodings.h"

namespace mt6 {

namespace {

// Size of a line in the stored form without its closing '&': one letter for each command plus its
// value. A single command with the value 1234 gives 1 + 4 = 5.
std::size_t lineChars(const DirLine& line) {
    std::size_t n = 0;
    for (const auto& c : line) n += 1 + c.value.size();
    return n;
}

std::string nameOf(char letter) {
    std::string n;
    ExpandCommand(letter, n);
    return n;
}

}  // namespace

void DirEditor::open(const Session& s, Prompter& p) {
    copy_.load(s.db.dir[directory_]);
    cleared_ = false;
    if (!DirectoryStartsWell(*copy_)) {
        p.error("Error", "The information in this directory is corrupt - the data will be cleared.",
                Icon::Stop);
        std::memset(copy_->data, 0, sizeof copy_->data);
        // table_ and opened_ will be equal after this, so without the flag close() would take the
        // directory for unedited and skip rebuilding the record.
        cleared_ = true;
    }
    table_ = {};
    // Lines beyond the window's 20, commands beyond 12 and longer values are left out of the
    // table; an unedited directory keeps them, since it is stored as it came.
    std::size_t n = 0;
    for (auto& line : ReadDirectory(*copy_)) {
        if (line.empty()) continue;  // "&&": nothing the window could show
        if (n == table_.size()) break;
        if (line.size() > std::size_t(kDirRows)) line.resize(kDirRows);
        for (auto& c : line)
            if (c.value.size() > std::size_t(kDirValueChars)) c.value.resize(kDirValueChars);
        // n moves on only for lines that are kept, so the table has no gaps: a stored line, an
        // empty one and another line become rows 0 and 1.
        table_[n++] = std::move(line);
    }
    // Taken after the trimming above, so what was left out does not count as an edit.
    opened_ = table_;
    selected_ = 0;
    copied_ = -1;
}

void DirEditor::load(const DirectoryRecord& rec) {
    // Answers Ok in place of a user so that open() can run unattended. The temporary session
    // carries just this directory, the part of it open() reads.
    struct Quiet : Prompter {
        Answer ask(std::string_view, std::string_view, Buttons, Icon) override { return Answer::Ok; }
    } quiet;
    Session s;
    s.db.dir[directory_] = rec;
    open(s, quiet);
}

int DirEditor::linesInUse() const {
    int n = 0;
    while (n < kDirLines && !table_[std::size_t(n)].empty()) ++n;
    return n;
}

// Counts each line in use with its '&', and one more for the empty line after them unless all 20
// are used. One line of 5 characters gives 1 + 5 + 1 = 7.
int DirEditor::percentUsed() const {
    const int used = linesInUse();
    int n = used < kDirLines ? 1 : 0;
    for (int i = 0; i < used; ++i) n += int(lineChars(table_[std::size_t(i)])) + 1;
    return DirectoryPercentUsed(std::size_t(n));
}

std::vector<TextLine> DirEditor::lines() const {
    std::vector<TextLine> out;
    out.push_back(TextLine::heading(" SEQUENCE            DESCRIPTION OF OPERATION           % USED = " +
                                    std::to_string(percentUsed())));
    const int used = linesInUse();
    const int shown = std::min(kDirLines, used + 1);
    for (int i = 0; i < shown; ++i) {
        TextLine t;
        std::string num = std::to_string(i + 1);
        t.text = std::string(num.size() < 3 ? 3 - num.size() : 0, ' ') + num + "  ";
        for (const auto& c : table_[std::size_t(i)]) {
            const std::string name = nameOf(c.letter);
            t.spans.push_back({int(t.text.size()), int(name.size()), kNameColour});
            t.text += name + c.value;
        }
        // This pads and never cuts: a line at the 118 limit is 123 long with its number and stays
        // whole.
        if (t.text.size() < 120) t.text.resize(120, ' ');
        out.push_back(std::move(t));
    }
    return out;
}

void DirEditor::select(int line) {
    // With 3 lines in use the range is 0 to 3, where 3 is the empty line; with all 20 in use it
    // ends at 19.
    selected_ = std::clamp(line, 0, std::min(kDirLines - 1, linesInUse()));
}

bool DirEditor::afterAutoAck() const {
    // One line up is enough to look at, as editLine() clears what is below an AUTO ACK and the
    // selection stops at the first empty line.
    if (selected_ == 0) return false;
    const DirLine& before = table_[std::size_t(selected_ - 1)];
    return !before.empty() && before.front().letter == 'X';
}

EditLine DirEditor::toEditLine(int line) const {
    EditLine e;
    const DirLine& l = table_[std::size_t(line)];
    for (std::size_t i = 0; i < l.size() && i < std::size_t(kDirRows); ++i) {
        e.names[i] = nameOf(l[i].letter);
        e.values[i] = l[i].value;
    }
    return e;
}

void DirEditor::fromEditLine(int line, const EditLine& e) {
    DirLine l;
    for (std::size_t i = 0; i < std::size_t(kDirRows); ++i) {
        const char letter = ShrinkCommand(e.names[i]);
        if (letter == 0) break;  // the first empty row ends the line
        l.push_back({letter, e.values[i]});
    }
    table_[std::size_t(line)] = std::move(l);
}

void DirEditor::compact() {
    // The partition is stable because the order of the lines is the sequence the user entered.
    auto end =
        std::stable_partition(table_.begin(), table_.end(), [](const DirLine& l) { return !l.empty(); });
    std::for_each(end, table_.end(), [](DirLine& l) { l.clear(); });
    select(selected_);
}

// The total runs over the whole directory, so the line cleared is the one where it overflows,
// which can lie below the line just changed. With 244 counted so far, a line of 9 gives 253 and
// passes, while a line of 10 gives 254 and is cleared.
bool DirEditor::fillCheck(Prompter& p) {
    const int used = linesInUse();
    const int visit = std::min(kDirLines, used + 1);
    std::size_t count = 0;
    for (int i = 0; i < visit; ++i) {
        DirLine& line = table_[std::size_t(i)];
        count += lineChars(line);
        // An empty line adds nothing, so it passes: a stored form of 254 bytes is allowed.
        if (!line.empty() && count > 253) {
            line.clear();
            compact();
            p.error("Error", "There are too many entries in this directory - this line is not allowed.",
                    Icon::Stop);
            return true;
        }
        count += 1;  // its '&'
    }
    return false;
}

void DirEditor::editLine(Prompter& p, const RunDialog& run) {
    if (afterAutoAck()) {
        p.error("Error", "Entries after AUTO ACK are not allowed.", Icon::Stop);
        return;
    }
    const int line = selected_;
    EditLine e = toEditLine(line);
    e.accepted = false;
    run(e);
    // Tested before `accepted`: a buffer without a first command removes the line whether or not
    // OK was pressed. If the line was empty already, deleteLine() does nothing.
    if (e.names[0].empty()) {
        deleteLine();
        return;
    }
    if (!e.accepted) return;
    fromEditLine(line, e);
    DirLine& l = table_[std::size_t(line)];
    std::size_t length = 0;
    // This limit is on the display form, names included, unlike lineChars(). The command that
    // passes 118 goes together with those after it: lengths of 50, 50 and 30 reach 130 at the
    // third, so two stay.
    for (std::size_t i = 0; i < l.size(); ++i) {
        length += nameOf(l[i].letter).size() + l[i].value.size();
        if (length > std::size_t(kDirLineChars)) {
            l.resize(i);
            p.error("Error", "This directory line has too many entries - excess entries have been deleted.",
                    Icon::Stop);
            break;
        }
    }
    if (length <= std::size_t(kDirLineChars)) fillCheck(p);
    if (!l.empty() && l.front().letter == 'X')
        for (int i = line + 1; i < kDirLines; ++i) table_[std::size_t(i)].clear();
    if (l.empty()) compact();
}

void DirEditor::insertLine(Prompter& p, const RunDialog& run) {
    const std::size_t sel = std::size_t(selected_);
    // The shift below needs a free last row to move into. The empty line needs no insertion, since
    // editLine() fills it directly.
    if (!table_[kDirLines - 1].empty() || sel == kDirLines - 1 || table_[sel].empty()) return;
    std::move_backward(table_.begin() + long(sel), table_.end() - 1, table_.end());
    table_[sel].clear();
    bool accepted = false;
    // editLine() returns nothing, so the wrapper notes whether OK was pressed. It stays false when
    // editLine() refuses before the dialog runs.
    editLine(p, [&](EditLine& e) {
        run(e);
        accepted = e.accepted;
    });
    if (!accepted || table_[sel].empty()) {
        // The empty line goes again; a line the fill check cleared went already.
        if (table_[sel].empty()) {
            std::move(table_.begin() + long(sel) + 1, table_.end(), table_.begin() + long(sel));
            table_[kDirLines - 1].clear();
        }
    }
    select(selected_);
}

void DirEditor::deleteLine() {
    const std::size_t sel = std::size_t(selected_);
    if (table_[sel].empty()) return;
    std::move(table_.begin() + long(sel) + 1, table_.end(), table_.begin() + long(sel));
    // The last row was moved from, so it is emptied to become the free line.
    table_[kDirLines - 1].clear();
    select(selected_);
}

void DirEditor::copyLine() {
    if (canCopy()) copied_ = selected_;
}

void DirEditor::pasteLine(Prompter& p) {
    if (!canPaste()) return;
    // The whole table is kept because fillCheck() may clear a line other than the pasted one.
    const DirTable before = table_;
    // Copied out before rows are shifted, as the index in copied_ may name a different line
    // afterwards.
    const DirLine content = table_[std::size_t(copied_)];
    const std::size_t sel = std::size_t(selected_);
    if (table_[sel].empty()) {
        table_[sel] = content;
    } else {
        switch (p.ask("Question",
                      "The selected line contains commands.  Do you want to replace these commands?",
                      Buttons::YesNoCancelDefaultCancel, Icon::Question)) {
            case Answer::Yes:
                table_[sel] = content;
                break;
            case Answer::No:
                if (!table_[kDirLines - 1].empty() || sel == kDirLines - 1) {
                    p.error("Error", "All of the Directory lines are full.  This line cannot be inserted.",
                            Icon::Stop);
                    copied_ = -1;
                    return;
                }
                // No inserts the copy above the selected line, where Yes overwrites it.
                std::move_backward(table_.begin() + long(sel), table_.end() - 1, table_.end());
                table_[sel] = content;
                break;
            default:
                copied_ = -1;
                return;
        }
    }
    if (fillCheck(p)) {
        table_ = before;
        copied_ = -1;
        select(selected_);
    }
}

CloseResult DirEditor::close(CloseKind kind, Session& s, Prompter& p) {
    DirectoryRecord& target = s.db.dir[directory_];
    // An unedited table keeps the record's own bytes, odd stored forms included.
    if (cleared_ || table_ != opened_) {
        std::vector<DirLine> lines(table_.begin(), table_.end());
        // Built aside, so a failed write leaves copy_ as it was and the user can go on editing.
        DirectoryRecord built = *copy_;
        if (!WriteDirectory(built, lines)) {
            if (kind == CloseKind::Ok) {
                p.error(
                    "Error",
                    "This directory is too long to be stored - shorten or delete a line, then save again.",
                    Icon::Stop);
                return CloseResult::Stay();
            }
            // Nothing of it can be stored: Cancel asks like any change.
            if (!WarningDialog(s, p, kSubject)) return CloseResult::Stay();
            s.UniversalFlag = 0;
            return CloseResult::Close();
        }
        *copy_ = built;
    }
    // An edited table has been written into copy_ by now, since commit() and discard() are given
    // the copy's record and not table_.
    if (kind == CloseKind::Ok) {
        copy_.commit(target, s);
        s.UniversalFlag = 1;
        return CloseResult::Close();
    }
    if (!copy_.discard(target, s, p, kSubject)) return CloseResult::Stay();
    s.UniversalFlag = 0;
    return CloseResult::Close();
}

}  // namespace mt6
