// mt6ctl lines directory A..F: a directory window's rows as it paints them, title first.

#include "editors/directories/dir_editor.h"
#include "lines.h"

namespace mt6ctl {

namespace {

const LinesRegistrar directory({"directory", true,
                                [](const mt6::Database& db, int letter, auto& lines, auto& error) {
                                    if (!mt6::DirectoryStartsWell(db.dir[letter])) {
                                        // The window would clear it before showing anything.
                                        error = "The information in this directory is corrupt";
                                        return false;
                                    }
                                    mt6::DirEditor ed(letter);
                                    ed.load(db.dir[letter]);
                                    for (const auto& l : ed.lines()) lines.push_back(l.text);
                                    return true;
                                }});

}  // namespace

}  // namespace mt6ctl
