#pragma once
// The one seam through which core logic asks the user anything. The Qt side answers with
// message boxes and file dialogs; tests answer from a script.

#include <optional>
#include <string>
#include <string_view>

namespace mt6 {

enum class Answer { Ok, Yes, No, Cancel, Retry };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Stop, Exclamation, Question, Information };

struct Prompter {
    virtual ~Prompter() = default;
    virtual Answer ask(std::string_view title, std::string_view text, Buttons buttons, Icon icon) = 0;

    void error(std::string_view title, std::string_view text, Icon icon = Icon::Exclamation) {
        ask(title, text, Buttons::Ok, icon);
    }
};

// What a file dialog needs to know. The filter uses the classic "Desc (*.ext)|*.ext|" form.
struct FileDialogSpec {
    std::string title;
    std::string filter;
    std::string defaultExt;
    std::string initialName;  // path or bare name shown in the name field
    bool promptOverwrite = true;
};

struct FileChooser {
    virtual ~FileChooser() = default;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> openFile(const FileDialogSpec& spec) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogSpec& spec) = 0;
};

}  // namespace mt6
