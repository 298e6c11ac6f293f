#pragma once
// The directory window's core: the line table of one directory (A to F), the line commands,
// the title with the space used, and closing with the stored form. Edit Line hands the
// selected line to the command dialog through a function the window (or a test) supplies.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "database/directory_codec.h"
#include "database/editor.h"
#include "database/text_line.h"
#include "editors/directories/dir_dialog_core.h"

namespace mt6 {

inline constexpr int kDirLines = 20;
// The display form of a line (names and values) may hold this many characters.
inline constexpr int kDirLineChars = 118;

using DirTable = std::array<DirLine, kDirLines>;

class DirEditor {
public:
    explicit DirEditor(int directory) : directory_(directory) {}

    int directory() const { return directory_; }
    char letter() const { return char('A' + directory_); }
    std::string title() const { return std::string("DIRECTORY ") + letter(); }
    static constexpr const char* kSubject = "this Directory";

    // A corrupt first byte is reported and the copy cleared; then the table is read.
    void open(const Session& s, Prompter& p);
    // The table from a record, without questions (mt6ctl, the summary's view of a window).
    void load(const DirectoryRecord& rec);

    const DirTable& table() const { return table_; }
    DirTable& table() { return table_; }
    // The lines before the first empty one.
    int linesInUse() const;
    int percentUsed() const;
    // Row 0 the title, then the lines in use and the first empty line.
    std::vector<TextLine> lines() const;
    static constexpr int kFirstRow = 1;
    static constexpr uint32_t kNameColour = 0x00FFFF;  // cyan; white on the selected line

    int selected() const { return selected_; }
    // Clicks and arrow keys: never beyond the first empty line.
    void select(int line);

    bool canCopy() const { return !table_[std::size_t(selected_)].empty(); }
    bool canPaste() const { return copied_ >= 0 && !afterAutoAck(); }
    int copied() const { return copied_; }

    // Runs the command dialog on the buffer; it sets `accepted` on OK.
    using RunDialog = std::function<void(EditLine&)>;
    void editLine(Prompter& p, const RunDialog& run);
    void insertLine(Prompter& p, const RunDialog& run);
    void deleteLine();
    void copyLine();
    void pasteLine(Prompter& p);

    // "E&xit and Save" stores the copy and leaves UniversalFlag 1; Cancel and the close box
    // ask before discarding a change and leave it 0.
    CloseResult close(CloseKind kind, Session& s, Prompter& p);

private:
    bool afterAutoAck() const;
    EditLine toEditLine(int line) const;
    // Fills the line from the buffer; false when the dialog left no command (line deleted).
    void fromEditLine(int line, const EditLine& e);
    // The stated walk over the lines in use and the first empty one; true when a line had to
    // be cleared (and the message shown).
    bool fillCheck(Prompter& p);
    // Drops empty lines between lines in use, so that nothing is kept that the window hides.
    void compact();

    int directory_;
    WorkingCopy<DirectoryRecord> copy_;
    DirTable table_{};
    DirTable opened_{};  // the table as read, to keep an unedited record byte for byte
    bool cleared_ = false;
    int selected_ = 0;
    int copied_ = -1;
};

}  // namespace mt6
