#pragma once
// The one seam through which core logic asks the user anything. The Qt side answers with
// message boxes and file dialogs; tests answer from a script.

#include <optional>
#include <string>
#include <string_view>

namespace mt6 {

enum class Answer { Ok, Yes, No, Cancel, Retry };
// YesNoDefaultNo, YesNoCancelDefaultCancel: destructive questions, where Enter must not say Yes.
enum class Buttons {
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel,
    YesNoDefaultNo,
    YesNoCancelDefaultCancel
};
enum class Icon { None, Stop, Exclamation, Question, Information };

// The answer Enter gives: the first button, except on questions that erase or clear data.
constexpr Answer DefaultAnswer(Buttons b) {
    switch (b) {
        case Buttons::Ok:
        case Buttons::OkCancel:
            return Answer::Ok;
        case Buttons::YesNo:
        case Buttons::YesNoCancel:
            return Answer::Yes;
        case Buttons::RetryCancel:
            return Answer::Retry;
        case Buttons::YesNoDefaultNo:
            return Answer::No;
        case Buttons::YesNoCancelDefaultCancel:
            return Answer::Cancel;
    }
    return Answer::Cancel;
}

// A question closed by Escape or its close box answers Cancel, whatever its buttons: callers
// treat that as backing out, never as Yes or No.
struct Prompter {
    virtual ~Prompter() = default;
    virtual Answer ask(std::string_view title, std::string_view text, Buttons buttons, Icon icon) = 0;

    void error(std::string_view title, std::string_view text, Icon icon = Icon::Exclamation) {
        ask(title, text, Buttons::Ok, icon);
    }

    // The discard confirmation ("WARNING"): Yes to discard, No to stay, Cancel when closed by
    // its close box. The program shows its own small dialog; scripts see a plain question.
    virtual Answer warningDialog(std::string_view subject) {
        return ask("WARNING", WarningText(subject), Buttons::YesNo, Icon::None);
    }
    static std::string WarningText(std::string_view subject) {
        return "All changes made to " + std::string(subject) + " will be lost.\nProceed?";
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
