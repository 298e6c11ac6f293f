#pragma once
// A Prompter that expects each question in order and answers from a script. Anything
// unexpected fails the test.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>

#include "database/prompter.h"

namespace mt6::test {

struct ExpectedPrompt {
    std::string title;
    std::string text;
    Answer answer = Answer::Ok;
};

class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter() = default;
    ScriptedPrompter(std::initializer_list<ExpectedPrompt> script) : script_(script) {}
    ~ScriptedPrompter() override {
        EXPECT_TRUE(script_.empty()) << "prompts not shown: " << script_.size()
                                     << (script_.empty() ? "" : ", first: " + script_.front().text);
    }

    void expect(std::string title, std::string text, Answer a = Answer::Ok) {
        script_.push_back({std::move(title), std::move(text), a});
    }

    Answer ask(std::string_view title, std::string_view text, Buttons, Icon icon) override {
        asked.push_back({std::string(title), std::string(text), Answer::Ok});
        lastIcon = icon;
        if (script_.empty()) {
            ADD_FAILURE() << "unexpected prompt: [" << title << "] " << text;
            return Answer::Cancel;
        }
        auto e = script_.front();
        script_.pop_front();
        EXPECT_EQ(e.title, title);
        EXPECT_EQ(e.text, text);
        return e.answer;
    }

    std::vector<ExpectedPrompt> asked;
    Icon lastIcon = Icon::None;

private:
    std::deque<ExpectedPrompt> script_;
};

// A FileChooser that returns scripted answers (nothing = cancel) and records the specs.
class ScriptedChooser : public FileChooser {
public:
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
