#pragma once
// Editor dialogs and windows under test: their named controls, the texts they show, and the
// ending every editor window shares.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "support/scripted_prompter.h"
#include "widgets/ui/seams.h"

namespace mt6::test {

// Seams with only the scripted prompter: files, clock and channel stay the real ones.
inline Seams PrompterSeams(Prompter& prompter) {
    Seams x;
    x.prompter = &prompter;
    return x;
}

// The child named `name`; a missing one fails the test.
template <typename W>
W* Child(QWidget& d, const QString& name) {
    auto* w = d.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

// The group box titles (as "group:" and the title), button texts and non-empty label texts.
inline QStringList ShownTexts(QWidget& d) {
    QStringList out;
    for (auto* g : d.findChildren<QGroupBox*>()) out << "group:" + g->title();
    for (auto* b : d.findChildren<QAbstractButton*>()) out << b->text();
    for (auto* l : d.findChildren<QLabel*>())
        if (!l->text().isEmpty()) out << l->text();
    return out;
}

// Cancel asks before dropping the changes to `what` and No keeps the window; then "E&xit and
// Save" closes it.
template <typename Window>
void CancelRefusedThenExit(QPointer<Window>& win, ScriptedPrompter& prompter, const char* what) {
    prompter.expect(ExpectedPrompt::discard(what, Answer::No));
    win->CmWinCancel();
    ASSERT_FALSE(win.isNull());
    EXPECT_TRUE(win->isVisible());
    win->CmWinExit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull());
}

}  // namespace mt6::test
