// Clear Data in Basic mode through the real main window, then the wizard by keys to a written
// Basic database.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "basic/ui/wizard_dialog.h"
#include "database/command_ids.h"
#include "database/defaults.h"
#include "database/encodings.h"
#include "shell/ui/main_window.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace mt6;

// Drives the main window's Clear Data command end to end without a person at the screen.
// Triggering the menu action erases the database after a scripted confirmation, then the scripted
// yes to the second question starts the wizard hook. The hook's runner shows the wizard dialog and
// answers it with key presses. The checks at the end read the shared session, where both the clear
// and the wizard leave their results.
TEST(ClearDataWizard, FromClearDataToAWrittenBasicDatabase) {
    test::EnsureQApplication();
    test::TempDir dir{"mt6-wizard"};
    Session session;
    test::ScriptedPrompter prompter;
    MainOptions o;
    o.dir = dir.path.string();
    o.startupReport = false;
    o.prompter = &prompter;
    Main main(session, o);
    main.InitInstance();
    session.db.gen.mode = 1;
    ClearDatabase(session, false);
    session.setUiMode(true);
    // The old number goes in after the setup clear, so the clear triggered from the menu has
    // something to erase.
    std::strcpy(session.db.dir[0].data, "P5550000V&");

    // Stays false if the hook is never reached; without it, the expectations inside the runner
    // would be skipped silently.
    bool ran = false;
    const WizardHook wizard = BasicWizard(main, [&](QDialog& d) {
        ran = true;
        d.show();
        // The key helpers send to the focused widget, so the dialog must be active, and its events
        // processed, before the first press.
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        // Focus is looked up again at each press because it moves as the questions change.
        auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
        auto type = [](const char* t) { QTest::keyClicks(QApplication::focusWidget(), t); };
        // From Yes, which has the focus on its questions and takes Enter, on to Next.
        auto next = [&] {
            // The focus check comes before Enter, since Enter on another button would give a
            // different answer and shift the rest of the walk.
            for (int i = 0; i < 3; ++i) key(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), d.findChild<QPushButton*>("701"));
            key(Qt::Key_Return);
        };
        for (int i = 0; i < 7; ++i) key(Qt::Key_Up);
        key(Qt::Key_Return);  // one alarm
        next();               // on A
        key(Qt::Key_Return);  // Normally High
        key(Qt::Key_Return);  // seconds
        key(Qt::Key_Return);  // 1 s
        key(Qt::Key_Return);  // no outputs
        type("5551234");
        key(Qt::Key_Return);
        next();               // no other number
        key(Qt::Key_Return);  // cycle timer as cleared
        // The four codes 12, 34, 56 and 78 differ, so a value stored in the wrong field fails a
        // check below.
        type("12");
        key(Qt::Key_Return);
        type("34");
        key(Qt::Key_Return);
        key(Qt::Key_Return);  // rings
        key(Qt::Key_Return);  // call progress
        type("56");
        key(Qt::Key_Return);
        type("78");
        key(Qt::Key_Return);
        prompter.expect(
            "COMPLETE",
            "The Basic Wizard is finished.\nYou will be returned to the main screen where all of the "
            "settings can be viewed and changed.",
            Buttons::Ok, Icon::Information);
        key(Qt::Key_Return);  // modem timer as cleared
        EXPECT_FALSE(d.isVisible());
    });
    main.basicWizard = [&] { wizard(session, false); };
    prompter.expect("Query", "All data will be erased - Continue?", Buttons::YesNoDefaultNo, Icon::Question,
                    Answer::Yes);
    prompter.expect("Query", "Do you want to use the Basic Wizard for configuration?", Buttons::YesNo,
                    Icon::Question, Answer::Yes);
    auto acts = main.menuActions(CM_CLEARDATA);
    // Stops the test here if the command has no action, as front() on an empty list is undefined.
    ASSERT_FALSE(acts.isEmpty());
    acts.front()->trigger();
    EXPECT_TRUE(ran);
    EXPECT_STREQ(session.db.dir[0].data, "P5551234V&&") << "cleared, then the wizard's number";
    // Declining another number leaves the second entry with only its end mark.
    EXPECT_STREQ(session.db.dir[1].data, "&");
    EXPECT_EQ(session.db.alm[0].disabled, 0);
    EXPECT_EQ(session.db.alm[1].disabled, 1);
    EXPECT_EQ(CodeText(session.db.group[0].ackCode), "12");
    EXPECT_EQ(CodeText(session.db.group[0].interrogateCode), "34");
    EXPECT_EQ(CodeText(session.db.gen.accessCode), "56");
    EXPECT_EQ(CodeText(session.db.gen.modemEnableCode), "78");
    EXPECT_EQ(session.db.hardware[11].timer, 2400);
    EXPECT_EQ(session.db.gen.mode, 1);
}
