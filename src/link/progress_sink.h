#pragma once
// Where a transfer reports what it is doing: the progress dialog's two lines, the owner's
// message line and product line. Called from the thread that runs the transfer.

#include <string>

namespace mt6 {

struct ProgressSink {
    virtual ~ProgressSink() = default;
    virtual void openProgress() {}
    virtual void hideProgress() {}
    virtual void closeProgress() {}
    virtual void activity(const std::string& text) = 0;
    virtual void status(const std::string& text) = 0;
    // The owner dialog's message line (results and failures).
    virtual void dialogLine(const std::string& text) = 0;
    // The product and version line of a good version reply.
    virtual void productLine(const std::string& /*text*/) {}
    // Packets done of the transfer's total, for a bar where there is room for one.
    virtual void packets(int /*done*/, int /*total*/) {}
};

}  // namespace mt6
