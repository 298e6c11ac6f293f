#pragma once
// What a transfer run by a benchmark is given: no progress shown, every question answered
// Ok, and one file for every file dialog.

#include <optional>
#include <string>
#include <string_view>

#include "database/prompter.h"
#include "link/progress_sink.h"

namespace bench {

struct Quiet : mt6::ProgressSink {
    void activity(const std::string&) override {}
    void status(const std::string&) override {}
    void dialogLine(const std::string&) override {}
};
struct NoPrompts : mt6::Prompter {
    mt6::Answer ask(std::string_view, std::string_view, mt6::Buttons, mt6::Icon) override {
        return mt6::Answer::Ok;
    }
};
struct Files : mt6::FileChooser {
    std::string path;
    std::optional<std::string> openFile(const mt6::FileDialogSpec&) override { return path; }
    std::optional<std::string> saveFile(const mt6::FileDialogSpec&) override { return path; }
};

}  // namespace bench
