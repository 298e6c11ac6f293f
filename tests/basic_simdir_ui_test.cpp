// "DIRECTORIES" and "PHONE NUMBER" through the real widgets, offscreen: the lists, the fill
// labels, the notices, and an insert flow by keys down to the stored directory.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <string>

#include "basic/ui/basic_commands.h"
#include "basic/ui/sim_dir_dialog.h"
#include "database/command_ids.h"
#include "database/defaults.h"
#include "database/encodings.h"
#include "support/fake_host.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"

using namespace mt6;
using mt6::test::ScriptedPrompter;

namespace {

struct SimDirUi : ::testing::Test {
    // Declared before host, because members are built in this order and the host is given its
    // address.
    ScriptedPrompter prompter;
    test::FakeHost host{&prompter};
    SimDirUi() {
        // Qt widgets need an existing QApplication, so this must come before a test builds its
        // first dialog.
        test::EnsureQApplication();
        host.session_.db.gen.mode = 1;
        ClearDatabase(host.session_.db, Settings{}, false);
    }
    Database& db() { return host.session_.db; }
    static QStringList rows(QListWidget* l) {
        QStringList out;
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
        return out;
    }
};

}  // namespace

TEST_F(SimDirUi, ListsNoticesAndInsertByKeys) {
    std::strcpy(db().dir[0].data, "P5551234V&P5559876V&");
    std::strcpy(db().dir[1].data, "P5551234VG&");
    SimDirDialog d(host, nullptr);
    d.show();
    d.activateWindow();
    // Keyboard focus and Alt shortcuts depend on an active window; without the wait the keys sent
    // below could miss their widgets.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_EQ(d.windowTitle(), "DIRECTORIES");
    EXPECT_EQ(rows(d.list(0)), (QStringList{"5551234", "5559876", "empty"}));
    // Two numbers of 10 bytes are 20 of 256, or 7.8 percent, and the label drops the fraction.
    // After the insert, 30 bytes are 11.7 percent and show as 11.
    EXPECT_EQ(d.fillLabel(0)->text(), "7% filled");
    // Directory B holds a command besides its phone number, so its list is hidden and button 704
    // is disabled, while 722 stays enabled.
    EXPECT_FALSE(d.list(1)->isVisible());
    auto* b = d.findChild<QPushButton*>("704");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(d.findChild<QPushButton*>("722")->isEnabled());
    EXPECT_EQ(d.findChild<QLabel*>("751")->text(), "1");

    // Insert on the empty row, typing a hyphenated number into the phone dialog.
    d.list(0)->setCurrentRow(2);
    // The hook takes the place of the modal run of the phone dialog, which would block the test.
    // The keys are sent inside it, and Return must have accepted the dialog before the hook ends.
    d.runDialog = [](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "PHONE NUMBER");
        auto* e = dlg.findChild<QLineEdit*>("501");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->maxLength(), 39);
        dlg.show();
        e->setFocus();
        QTest::keyClicks(e, "555-4321");
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    };
    QTest::keyClick(d.list(0), Qt::Key_I, Qt::AltModifier);  // the button presses a moment later
    // The insert takes the list from 3 rows to 4. Polling for that count lets the event loop
    // deliver the delayed button press, for at most 2 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.list(0)->count() == 4; }, 2000));
    EXPECT_EQ(rows(d.list(0)), (QStringList{"5551234", "5559876", "5554321", "empty"}));
    EXPECT_EQ(d.list(0)->currentRow(), 3);
    EXPECT_EQ(d.fillLabel(0)->text(), "11% filled");

    auto* ack = d.findChild<QLineEdit*>("503");
    ack->setFocus();
    QTest::keyClicks(ack, "12");
    auto* ackB = d.findChild<QLineEdit*>("504");
    ackB->setFocus();
    QTest::keyClicks(ackB, "34");
    QTest::keyClick(ackB, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_STREQ(db().dir[0].data, "P5551234V&P5559876V&P5554321V&");
    EXPECT_STREQ(db().dir[1].data, "P5551234VG&");
    EXPECT_EQ(CodeText(db().group[0].ackCode), "12");
    EXPECT_TRUE(host.session_.DatabaseChanged);
}

TEST_F(SimDirUi, RefusedCycleTimerFocusesAndSelects) {
    SimDirDialog d(host, nullptr);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    auto* cycle = d.findChild<QLineEdit*>("502");
    cycle->setFocus();
    // With the old interval selected, the typed digits replace it instead of being added to it.
    cycle->selectAll();
    QTest::keyClicks(cycle, "256");
    prompter.expect("Error", "The Cycle interval cannot be greater than 255 min.", Buttons::Ok, Icon::Stop);
    QTest::keyClick(cycle, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), cycle);
    EXPECT_EQ(cycle->selectedText(), "256");
    // The refused 256 is still in the field, so the form differs from what was loaded and Escape
    // has to ask before it closes.
    prompter.expect(mt6::test::ExpectedPrompt::discard(" Directories", Answer::Yes));
    QTest::keyClick(cycle, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(SimDirUi, TheDirectoryCommandOpensTheEditor) {
    BasicOptions o;
    std::vector<std::string> opened;
    o.runDialog = [&](QDialog& d) {
        opened.push_back(d.objectName().toStdString());
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
    };
    RegisterBasicCommands(host, o);
    // A failed assert ends the test here; otherwise the subscript below could create an empty
    // handler and call it.
    ASSERT_TRUE(host.handlers.count(CM_SIMDIR));
    EXPECT_FALSE(host.handlers.count(CM_RUNWIZARD)) << "without a wizard the command stays greyed";
    host.handlers[CM_SIMDIR]();
    EXPECT_EQ(opened, std::vector<std::string>{"SimDirDialog"});
}

// Each row number stands beside the row it numbers, however the list is scrolled, also after a
// return from the Advanced editor.
TEST_F(SimDirUi, RowNumbersStandByTheirRows) {
    std::string dir;
    // Twelve numbers and the "empty" row make 13 rows, more than the 7 numbered labels, so the
    // list has to scroll.
    for (int i = 0; i < 12; ++i) dir += "P55512" + std::to_string(10 + i) + "V&";
    std::strcpy(db().dir[0].data, dir.c_str());
    SimDirDialog d(host, nullptr);
    d.runAdvanced = [](int) { return true; };
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QListWidget* list = d.list(0);
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // indexAt takes viewport coordinates, so this is the row at the top. If its index is 6,
        // label 751 must read 7 and label 757 must read 13.
        const int first = list->indexAt(QPoint(1, 1)).row();
        for (int r = 0; r < 7; ++r) {
            auto* label = d.findChild<QLabel*>(QString::number(751 + r));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QString::number(first + r + 1));
            const QRect row = list->visualItemRect(list->item(first + r));
            // Both centres are turned into screen coordinates, because the viewport and the label
            // each measure from their own corner. One pixel of difference is allowed for rounding.
            const int rowMiddle = list->viewport()->mapToGlobal(row.center()).y();
            const int labelMiddle = label->mapToGlobal(label->rect().center()).y();
            EXPECT_LE(std::abs(rowMiddle - labelMiddle), 1) << "row " << first + r + 1;
        }
    };
    check("opened");
    list->setCurrentRow(12);
    QApplication::processEvents();
    ASSERT_GT(list->indexAt(QPoint(1, 1)).row(), 0) << "scrolled";
    check("scrolled to the end");
    QTest::keyClick(&d, Qt::Key_A, Qt::AltModifier);  // "&Advanced", pressed a moment later
    // A fixed wait, because the list holds the same rows afterwards and offers no change to poll
    // for.
    QTest::qWait(300);
    check("back from the Advanced editor");
}
