#pragma once
// How the windows run the dialogs they open: through the runner a test put in, else modally.

#include <QDialog>
#include <functional>

namespace mt6 {

// Runs a dialog to its end; the default is exec(). Tests answer the dialog through it.
using DialogRunner = std::function<void(QDialog&)>;

inline void RunDialog(QDialog& d, const DialogRunner& run) {
    if (run)
        run(d);
    else
        d.exec();
}

}  // namespace mt6
