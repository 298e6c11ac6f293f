#pragma once
// What the programming dialog decides, without its widgets: the questions before a
// database write, the vocabulary warnings, the port selection and applying a transfer's
// result to the session on the thread that owns it.

#include <functional>
#include <string>
#include <vector>

#include "database/prompter.h"
#include "database/session.h"
#include "link/link_session.h"

namespace mt6 {

// What the pre-checks of a database write decided: write; stop (the programming dialog
// closes); or back out of the command because a question was closed without an answer (the
// dialog stays, nothing is sent).
enum class WriteCheck { Go, Stop, BackOut };

// The pre-checks of a database write. An empty callback still asks its question; Yes then
// goes straight to the follow-up question.
WriteCheck CheckWarnings(const Session& s, Prompter& p, const std::function<void()>& openGeneral,
                         const std::function<void()>& openSummary);

// The two warnings before a vocabulary write, No the default of both: true only after two
// Yes answers.
bool ConfirmVocabularyWrite(Prompter& p);

// The corner of the programming dialog where a right double click writes the vocabulary
// without the warnings.
inline bool IsVocabularyCorner(int x, int y) {
    return x >= 421 && y >= 181;
}

// "COM 1" to "COM 8".
std::vector<std::string> PortLabels();
// The device the selected port stands for (ConfigRecord byte 0 through the [Ports] map).
std::string SelectedDevice(const Session& s);
// Stores a new port selection and writes the settings file (" CANNOT OPEN .CFG FILE " when
// it cannot be written; the selection still holds for this run).
void StorePortSelection(Session& s, int index, Prompter& p);

// Applies what a transfer brought back. A write keeps its prepared changes in memory without
// marking the database changed. A read replaces the image and marks it changed, so that it
// is not lost unasked, and switches the mode when its flag differs from the one at the start
// of the read. Returns true when the mode changed.
bool ApplyTransferResult(Session& s, const TransferResult& r, bool basicAtStart);

}  // namespace mt6
