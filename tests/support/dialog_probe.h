#pragma once
// Looking into a dialog under test: its named controls and the texts it shows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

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
W* Child(QWidget& d, const char* name) {
    auto* w = d.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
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

}  // namespace mt6::test
