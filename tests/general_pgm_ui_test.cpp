// The programming dialog's empty access code question opens the General editor through the
// function the main window hands it (GeneralOpener): modally, above the dialog that asked,
// and storing what the user enters there before the programming goes on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "database/defaults.h"
#include "database/encodings.h"
#include "editors/general/ui/general_dialog.h"
#include "editors/general/ui/group_general_commands.h"
#include "support/fake_host.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"

using namespace mt6;

namespace {

struct OpenerFixture : ::testing::Test {
    OpenerFixture() {
        ClearDatabase(host.session(), false);
        host.session().db.gen.securityLevel = 2;  // Level 3 with no access code: what the question is about
        asking.setWindowTitle("PROGRAMMING");
        asking.show();
    }
    QApplication& app = test::EnsureQApplication();  // before any widget
    test::ScriptedPrompter prompter;
    test::FakeHost host{&prompter};
    QDialog asking;  // stands for the programming dialog
};

}  // namespace

TEST_F(OpenerFixture, TheOpenerRunsTheGeneralEditorModallyAboveTheAskingDialog) {
    const auto openGeneral = GeneralOpener(host);
    GeneralDialog* seen = nullptr;
    QWidget* parent = nullptr;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        seen = qobject_cast<GeneralDialog*>(QApplication::activeModalWidget());
        if (!seen) return;
        parent = seen->parentWidget();
        modal = seen->isModal();
        auto* access = seen->findChild<QLineEdit*>("505");
        access->setFocus();
        QTest::keyClicks(access, "731");
        QTest::keyClick(access, Qt::Key_Return);
    });
    openGeneral(&asking);
    ASSERT_NE(seen, nullptr) << "the General editor was not shown";
    EXPECT_EQ(parent, &asking);
    EXPECT_TRUE(modal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "it has closed when the opener returns";
    EXPECT_EQ(CodeText(host.session().db.gen.accessCode), "731");
    EXPECT_TRUE(host.session().DatabaseChanged);
}

TEST_F(OpenerFixture, CancellingTheEditorReturnsWithNothingStored) {
    const auto openGeneral = GeneralOpener(host);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<GeneralDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        shown = true;
        // Still empty at Level 3: OK asks, and answering Yes goes back to the code.
        prompter.expect(
            "Warning",
            "Remote programming will not be available without an Access code.\nDo you want to change "
            "this?",
            Buttons::YesNo, Icon::Exclamation, Answer::Yes);
        QTest::keyClick(d, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    openGeneral(&asking);
    EXPECT_TRUE(shown);
    EXPECT_EQ(host.session().db.gen.accessCode[0], 0);
    EXPECT_FALSE(host.session().DatabaseChanged);
}
