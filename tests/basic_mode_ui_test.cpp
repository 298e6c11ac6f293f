// The mode change through the real widgets, offscreen: the incompatibility dialog (rows, the
// arrow column, details, its buttons by keys), the two rule dialogs, and the commands as the
// main window registers them, switching the installed menu set both ways. The shell's Main is
// not linked into this test; the menus follow Session::setUiMode, which these tests watch.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "basic/ui/basic_commands.h"
#include "basic/ui/mode_dialogs.h"
#include "database/command_ids.h"
#include "database/defaults.h"
#include "support/editor_ui.h"
#include "support/fake_host.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"

using namespace mt6;
using mt6::test::Child;
using mt6::test::ScriptedPrompter;

namespace {

// Reads the fixture's raw bytes straight over the Database struct, so the file has to match the
// struct's layout in memory. A missing or short file records a test failure but still returns db,
// zeroed wherever nothing was read. EXPECT is used because gtest's ASSERT macros cannot be used in
// a function that returns a value.
Database FullAdvanced() {
    Database db{};
    std::ifstream in(std::string(MT6_SOURCE_DIR) + "/tests/fixtures/summary/full_advanced.dat",
                     std::ios::binary);
    in.read(reinterpret_cast<char*>(&db), sizeof db);
    EXPECT_TRUE(in) << "fixture missing";
    return db;
}

// Each test starts from the full advanced database and the problems found in it, with message
// boxes routed to the scripted prompter. The core object is left to the test, because the caller
// passed to it changes the text and rows.
struct WarningUi : ::testing::Test {
    WarningUi() {
        test::EnsureQApplication();
        s.db = FullAdvanced();
        pr.mask = CheckForSimple(s.db, pr);
        seams.prompter = &prompter;
    }
    // Declared before seams, which holds a pointer to it; members are destroyed in reverse order,
    // so the prompter outlives that pointer.
    ScriptedPrompter prompter;
    Session s;
    Problems pr;
    Seams seams;
    std::vector<std::string> rulesShown;

    // Shows the dialog without a blocking exec, so the test can send keys and read widgets while
    // it is up. Callers declare core before the returned dialog, so the dialog is destroyed first.
    std::unique_ptr<SimpleWarningDialog> open(SimpleWarning& core) {
        auto d =
            std::make_unique<SimpleWarningDialog>(core, seams, WizardHook{}, nullptr, [this](QDialog& rules) {
                // Stands in for running the rules dialog: it notes the title and rejects at once,
                // so nothing waits for a user.
                rulesShown.push_back(rules.windowTitle().toStdString());
                rules.reject();
            });
        d->show();
        QApplication::setActiveWindow(d.get());  // the access keys work in the active window
        QApplication::processEvents();
        return d;
    }
    // An access key presses its button the way a click looks, a moment later.
    static void accessKey(QWidget* w, Qt::Key k, const std::function<bool()>& done) {
        // The press completes after keyClick returns, so the caller's condition is polled, with
        // events running, for up to 2000 ms. It has to be something that only becomes true once
        // the button has acted.
        QTest::keyClick(w, k, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor(done, 2000)) << "Alt+" << QKeySequence(k).toString().toStdString();
    }
    // Returns the index of the one visible arrow label, or -2 when none or several are visible, so
    // a stray second arrow fails the comparison too. With only label 756 visible the result is 2;
    // with 754 and 756 both visible, count is 2 and the result is -2. The dialog must be shown,
    // since isVisible is false for children of a hidden window.
    static int shownArrow(QWidget& d) {
        int shown = -1, count = 0;
        for (int i = 0; i < 16; ++i)
            if (Child<QLabel>(d, QString::number(754 + i))->isVisible()) shown = i, ++count;
        return count == 1 ? shown : -2;
    }
};

}  // namespace

TEST_F(WarningUi, RowsArrowAndDetails) {
    SimpleWarning core(s, pr, WarningCaller::ModeCommand);
    auto d = open(core);
    EXPECT_EQ(d->windowTitle(), "INCOMPATIBLE ITEMS FOR BASIC MODE");
    EXPECT_EQ(Child<QLabel>(*d, "line1")->text(),
              "The Mt6 database is not presently configured for the Basic mode of operation.");
    EXPECT_EQ(Child<QLabel>(*d, "line3")->text(), "");
    auto* list = Child<QListWidget>(*d, "801");
    // ASSERT, because the loop below indexes core.rows() by the list's count.
    ASSERT_EQ(list->count(), int(core.rows().size()));
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->text().toStdString(), core.rows()[i].text);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(shownArrow(*d), 0);
    // All sixteen labels carry the arrow text at all times; only their visibility marks the
    // current row.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Child<QLabel>(*d, QString::number(754 + i))->text(), "->");
    // The arrow stands beside its row.
    auto rowCentre = [&](int row) {
        // visualItemRect is relative to the viewport, so the point is mapped to the dialog, where
        // it can be compared with the arrow's centre.
        return list->viewport()->mapTo(d.get(), list->visualItemRect(list->item(row)).center()).y();
    };
    auto arrowCentre = [&](int i) {
        auto* a = Child<QLabel>(*d, QString::number(754 + i));
        return a->mapTo(d.get(), a->rect().center()).y();
    };
    EXPECT_NEAR(arrowCentre(0), rowCentre(0), 2);

    // Two steps down from row 0 select row 2.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(shownArrow(*d), 2);
    EXPECT_EQ(core.selected, 2);
    EXPECT_NEAR(arrowCentre(2), rowCentre(2), 2);

    // Enter (the default button), Alt+D and a double click all show the selected row's detail.
    const std::string detail2 = DetailText(core.rows()[2].kind);
    // The answer is queued before the key is sent, because the prompt is raised while the key is
    // being handled.
    prompter.expect("Basic Configuration Infomation", detail2, Buttons::Ok, Icon::Information);
    QTest::keyClick(list, Qt::Key_Return);
    prompter.expect("Basic Configuration Infomation", detail2, Buttons::Ok, Icon::Information);
    // The prompt from Enter is already counted, so the second entry in asked shows that Alt+D has
    // acted.
    accessKey(d.get(), Qt::Key_D, [&] { return prompter.asked.size() == 2; });
    const int last = list->count() - 1;
    // The fixture's last row is expected to show detail 17.
    prompter.expect("Basic Configuration Infomation", DetailText(17), Buttons::Ok, Icon::Information);
    const QPoint at = list->visualItemRect(list->item(last)).center();
    // A plain click first moves the selection to the last row. Both events go to the viewport,
    // since the point is in its coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // shownArrow looks at labels 0 to 15, so this holds only while the fixture gives at most 16
    // rows.
    EXPECT_EQ(shownArrow(*d), last);
    EXPECT_TRUE(prompter.done());
    EXPECT_TRUE(d->isVisible());

    // "&What is Basic Configuration" shows the rules and comes back.
    accessKey(d.get(), Qt::Key_W, [&] { return !rulesShown.empty(); });
    EXPECT_EQ(rulesShown, (std::vector<std::string>{"BASIC CONFIGURATION DESCRIPTION"}));
    EXPECT_TRUE(d->isVisible());

    auto* make = Child<QGroupBox>(*d, "564");
    EXPECT_EQ(make->title(), "Make Basic");
    for (const char* id : {"701", "723", "702"}) EXPECT_EQ(Child<QPushButton>(*d, id)->parent(), make) << id;
    EXPECT_EQ(Child<QPushButton>(*d, "701")->text(), "Convert &All");
    EXPECT_EQ(Child<QPushButton>(*d, "723")->text(), "Directories Stay &Unchanged");
    EXPECT_EQ(Child<QPushButton>(*d, "702")->text(), "&Leave Advanced");
    EXPECT_EQ(Child<QPushButton>(*d, "703")->text(), "Show &Detail for Selected Item");
}

// Each way out of the dialog is checked for its outcome, the resulting mode and whether the
// directories survive. Escape and Leave Advanced must both leave mode 0, but with different
// outcomes.
TEST_F(WarningUi, ButtonsByKeys) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        SimpleWarning::Outcome outcome;
        int mode;
        bool dirsKept;
    } cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, SimpleWarning::Outcome::None, 0, true},
        {Qt::Key_A, Qt::AltModifier, SimpleWarning::Outcome::ConvertAll, 1, false},
        {Qt::Key_U, Qt::AltModifier, SimpleWarning::Outcome::KeepDirectories, 1, true},
        {Qt::Key_L, Qt::AltModifier, SimpleWarning::Outcome::LeaveAdvanced, 0, true},
    };
    for (const auto& c : cases) {
        // Reloaded for each case, since an earlier one may have converted it. The problems from
        // the constructor still apply because the same fixture is read again.
        s.db = FullAdvanced();
        const Database before = s.db;
        SimpleWarning core(s, pr, WarningCaller::ModeCommand);
        auto d = open(core);
        if (c.mods == Qt::AltModifier)
            accessKey(d.get(), c.key, [&] { return !d->isVisible(); });
        else
            QTest::keyClick(d.get(), c.key, c.mods);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(core.outcome(), c.outcome);
        EXPECT_EQ(s.db.gen.mode, c.mode);
        // Checks both directions: Convert All has to alter the directory bytes, and the other
        // three cases must leave them identical.
        EXPECT_EQ(std::memcmp(s.db.dir, before.dir, sizeof before.dir) == 0, c.dirsKept);
        // Staying in advanced mode means that no byte of the database may change, not just the
        // directories.
        if (c.mode == 0) {
            EXPECT_EQ(std::memcmp(&s.db, &before, sizeof before), 0);
        }
    }
}

// Database and problems are the same as in the other tests, so the different first line and the
// absent directory row come from the OpenedFile caller alone.
TEST_F(WarningUi, OpenedFileTextAndNoDirectoryRow) {
    SimpleWarning core(s, pr, WarningCaller::OpenedFile);
    auto d = open(core);
    EXPECT_EQ(Child<QLabel>(*d, "line1")->text(),
              "The Mt6 database that you have opened is not configured for the Basic mode of operation.");
    auto* list = Child<QListWidget>(*d, "801");
    EXPECT_FALSE(list->findItems("Directory A or B", Qt::MatchStartsWith).size());
}

TEST_F(WarningUi, RulesDialogs) {
    struct Case {
        std::unique_ptr<RulesDialog> dialog;
        const char* title;
        const std::vector<std::string>& lines;
    };
    Case cases[2] = {
        {std::make_unique<SimpleRulesDialog>(nullptr), "BASIC CONFIGURATION DESCRIPTION", SimpleRulesLines()},
        {std::make_unique<AdvancedRulesDialog>(nullptr), "CHANGING TO ADVANCED CONFIGURATION",
         AdvancedRulesLines()}};
    for (auto& c : cases) {
        auto& d = *c.dialog;
        EXPECT_EQ(d.windowTitle(), c.title);
        QStringList shown;
        // Labels are compared with the lines by index, so the dialog must create them in line
        // order and hold no other label.
        for (auto* l : d.findChildren<QLabel*>()) shown << l->text();
        ASSERT_EQ(shown.size(), int(c.lines.size()));
        for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(shown[int(i)].toStdString(), c.lines[i]);
        EXPECT_EQ(Child<QPushButton>(d, "1")->text(), "&OK");
        EXPECT_EQ(Child<QPushButton>(d, "2")->text(), "&Cancel");
        d.show();
        // A new QDialog's result is already Rejected, so Enter is tried first, where the result
        // has to change. Showing the same dialog again then tests Escape from an accepted state.
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
}

// ---- the commands as the main window registers them ----------------------------------------

namespace {

// Runs the registered handlers by command id against a fake host. Dialogs go through runDialog to
// the test's drive step, while opened and menuSets log what happened in order.
struct CommandsUi : ::testing::Test {
    CommandsUi() : host(&prompter) {
        test::EnsureQApplication();
        BasicOptions options;
        // Replaces the modal run: the dialog is shown, drive acts on it, and it must be closed by
        // the time this returns. The name is logged before drive is checked, so an unexpected
        // dialog still appears in opened.
        options.runDialog = [this](QDialog& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            QApplication::processEvents();
            opened.push_back(d.objectName().toStdString());
            ASSERT_TRUE(drive) << "no step for " << d.objectName().toStdString();
            drive(d);
            EXPECT_FALSE(d.isVisible()) << "the step closes " << d.objectName().toStdString();
        };
        RegisterBasicCommands(host, options);
        // Logs one menu set per ModeChanged event, so a cancelled change must add nothing to the
        // list.
        host.session().addListener([this](SessionEvent e) {
            if (e == SessionEvent::ModeChanged)
                menuSets.push_back(host.session().uiBasic() ? "IDM_MENU1" : "EXITMENU");
        });
    }
    void run(int id) {
        // Stops here for an unregistered id, before the lookup with operator[] would add an empty
        // entry.
        ASSERT_TRUE(host.handlers.count(id)) << id;
        host.handlers[id]();
    }
    // Sends the key to the focused widget, as a real key press would go, and to the dialog itself
    // when nothing has focus.
    static void key(QDialog& d, Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, k, m);
    }
    ScriptedPrompter prompter;
    test::FakeHost host;
    std::vector<std::string> opened, menuSets;
    // Stays set until replaced, so a test assigns it before each command that opens a different
    // dialog or needs a different key.
    std::function<void(QDialog&)> drive;
};

}  // namespace

// One session goes through four runs of the command, each starting from the mode and database the
// previous one left.
TEST_F(CommandsUi, TheModeCommandSwitchesTheMenusBothWays) {
    Session& s = host.session();
    s.db = FullAdvanced();
    // Advanced to Basic through the incompatibility dialog's "Convert All".
    drive = [](QDialog& d) { WarningUi::accessKey(&d, Qt::Key_A, [&] { return !d.isVisible(); }); };
    run(CM_MODE);
    EXPECT_EQ(opened, (std::vector<std::string>{"SimpleWarningDialog"}));
    EXPECT_TRUE(s.basicMode());
    EXPECT_EQ(menuSets, (std::vector<std::string>{"IDM_MENU1"}));
    EXPECT_TRUE(s.DatabaseChanged);
    EXPECT_FALSE(s.problems.empty());

    // Basic to Advanced: Yes shows the rules; their Cancel stops, their OK goes on.
    const char* toAdvanced =
        "Changing to the Advanced mode will allow all available parameters to be programmed.  Some of these "
        "variables are not accessible by the telephone programming.  Do you want to view a summary of these "
        "limitations?";
    prompter.expect("Changing Mode", toAdvanced, Buttons::YesNoCancel, Icon::Exclamation, Answer::Yes);
    drive = [](QDialog& d) { key(d, Qt::Key_Escape); };
    run(CM_MODE);
    EXPECT_TRUE(s.uiBasic());
    prompter.expect("Changing Mode", toAdvanced, Buttons::YesNoCancel, Icon::Exclamation, Answer::Yes);
    drive = [](QDialog& d) { key(d, Qt::Key_Return); };
    run(CM_MODE);
    EXPECT_EQ(opened, (std::vector<std::string>{"SimpleWarningDialog", "AdvancedRulesDialog",
                                                "AdvancedRulesDialog"}));
    EXPECT_FALSE(s.basicMode());
    // Three runs so far but only two entries: the run cancelled in the rules dialog raised no mode
    // change.
    EXPECT_EQ(menuSets, (std::vector<std::string>{"IDM_MENU1", "EXITMENU"}));

    // And back: the database fits now, so the question comes first.
    prompter.expect(
        "Changing Mode",
        "Changing to the Basic mode will remove some programming options.\nDo you want to see a summary of "
        "these limitations?",
        Buttons::YesNoCancel, Icon::Exclamation, Answer::Yes);
    drive = [](QDialog& d) { key(d, Qt::Key_Return); };
    run(CM_MODE);
    EXPECT_EQ(opened.back(), "SimpleRulesDialog");
    EXPECT_TRUE(s.uiBasic());
    EXPECT_EQ(menuSets, (std::vector<std::string>{"IDM_MENU1", "EXITMENU", "IDM_MENU1"}));
}

TEST_F(CommandsUi, TheBasicMenuOpensItsThreeEditors) {
    Session& s = host.session();
    s.db.gen.mode = 1;
    ClearDatabase(s.db, s.settings, false);
    struct Case {
        int id;
        const char* dialog;
        const char* title;
    } cases[] = {{CM_ALARMS, "AlarmsDialog", "ALARMS"},
                 {CM_SIMOUT, "SimoutDialog", "OUTPUTS"},
                 {CM_SIMGEN, "SimGenDialog", "GENERAL"}};
    for (const auto& c : cases) {
        std::string title;
        // The step holds a reference to this iteration's title, so drive must be replaced before
        // another dialog opens; the next pass does that.
        drive = [&](QDialog& d) {
            title = d.windowTitle().toStdString();
            key(d, Qt::Key_Escape);
        };
        run(c.id);
        EXPECT_EQ(opened.back(), c.dialog);
        EXPECT_EQ(title, c.title);
    }
    // Checked once after all three editors: opening each and leaving it with Escape must not mark
    // the database as changed.
    EXPECT_FALSE(s.DatabaseChanged);
}
