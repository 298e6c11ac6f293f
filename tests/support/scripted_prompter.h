/*
 * Plays the person at the dialogs: a test queues the prompts it expects, and each question the
 * code under test asks takes the front entry, is compared with it and gets its answer. Mismatches
 * are non-fatal failures, so the code still gets an answer and runs on. File dialogs are scripted
 * with a queue too, but their specs are recorded for the test to compare.
 */
#pragma once
// A Prompter that expects each question in order and answers from a script. Anything
// unexpected fails the test: the title, the text, the buttons and the icon are all compared.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <ostream>
#include <string>

#include "database/prompter.h"

namespace mt6 {
// Declared beside the enumerations rather than in mt6::test, so that argument-dependent lookup
// finds them when gtest prints a value.
std::ostream& operator<<(std::ostream& os, Buttons b);
std::ostream& operator<<(std::ostream& os, Icon i);
std::ostream& operator<<(std::ostream& os, Answer a);
}  // namespace mt6

namespace mt6::test {

struct ExpectedPrompt {
    std::string title;
    std::string text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    Answer answer = Answer::Ok;

    ExpectedPrompt(std::string t, std::string x, Buttons b, Icon i, Answer a = Answer::Ok)
        : title(std::move(t)), text(std::move(x)), buttons(b), icon(i), answer(a) {}
    // The button Enter presses on this question.
    Answer defaultAnswer() const { return DefaultAnswer(buttons); }
    // The discard confirmation, as Prompter::warningDialog asks it.
    static ExpectedPrompt discard(std::string_view subject, Answer a) {
        return {"WARNING", Prompter::WarningText(subject), Buttons::YesNo, Icon::None, a};
    }
};

class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter() = default;
    ScriptedPrompter(std::initializer_list<ExpectedPrompt> script) : script_(script) {}
    // Prompts left over mean that the code asked less than the script expects. The check runs when
    // the prompter goes out of scope, so a test need not call done() for it.
    ~ScriptedPrompter() override {
        EXPECT_TRUE(script_.empty()) << "prompts not shown: " << script_.size()
                                     << (script_.empty() ? "" : ", first: " + script_.front().text);
    }

    void expect(std::string title, std::string text, Buttons b, Icon i, Answer a = Answer::Ok) {
        script_.emplace_back(std::move(title), std::move(text), b, i, a);
    }
    void expect(ExpectedPrompt e) { script_.push_back(std::move(e)); }
    bool done() const { return script_.empty(); }

    Answer ask(std::string_view title, std::string_view text, Buttons buttons, Icon icon) override {
        // Recorded before the checks, so an unexpected question is listed too. The answer field of
        // the record stays at its default Ok, whatever is returned.
        asked.emplace_back(std::string(title), std::string(text), buttons, icon);
        if (script_.empty()) {
            ADD_FAILURE() << "unexpected prompt: [" << title << "] " << text << " (" << buttons << ", "
                          << icon << ")";
            return Answer::Cancel;
        }
        auto e = script_.front();
        script_.pop_front();
        EXPECT_EQ(e.title, title);
        EXPECT_EQ(e.text, text);
        EXPECT_EQ(e.buttons, buttons) << "buttons of: " << text;
        EXPECT_EQ(e.icon, icon) << "icon of: " << text;
        return e.answer;
    }

    std::vector<ExpectedPrompt> asked;

private:
    std::deque<ExpectedPrompt> script_;
};

// A FileChooser that returns scripted answers (nothing = cancel) and records the specs.
class ScriptedChooser : public FileChooser {
public:
    // openFile and saveFile take from this one queue, so the answers must stand in the order the
    // dialogs come, whichever kind they are.
    std::deque<std::optional<std::string>> answers;
    std::vector<FileDialogSpec> openSpecs, saveSpecs;

    std::optional<std::string> openFile(const FileDialogSpec& s) override {
        openSpecs.push_back(s);
        return next();
    }
    std::optional<std::string> saveFile(const FileDialogSpec& s) override {
        saveSpecs.push_back(s);
        return next();
    }

private:
    std::optional<std::string> next() {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return std::nullopt;
        }
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

}  // namespace mt6::test
