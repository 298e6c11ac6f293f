// Help, Link Log: the lines of a transfer run on a worker thread against the fake unit, the
// recent lines kept for a window opened later, and the bound on what is kept.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <thread>

#include "database/command_ids.h"
#include "database/trace.h"
#include "link/link_session.h"
#include "shell/ui/link_log_window.h"
#include "shell/ui/program_trace.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/fake_unit.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"

using namespace mt6;

namespace {

struct QuietProgress : ProgressSink {
    void activity(const std::string&) override {}
    void status(const std::string&) override {}
    void dialogLine(const std::string&) override {}
    void productLine(const std::string&) override {}
};

class LinkLog : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureQApplication();
        RegisterLinkLogCommand(host);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<LinkLogWindow*>(w)) delete w;
    }

    LinkLogWindow* openLog() {
        host.handlers.at(CM_LINKLOG)();
        LinkLogWindow* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<LinkLogWindow*>(w); l && l->isVisible()) {
                EXPECT_EQ(found, nullptr) << "a second Link Log window";
                found = l;
            }
        return found;
    }
    static void closeLog(LinkLogWindow* w) {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A database read on a worker thread, as the programming dialog runs it.
    void readOnAWorker() {
        std::thread worker([this] {
            LinkSession link(unit, clock, progress, prompter, chooser);
            link.setDevice("/dev/ttyFAKE");
            result = link.receiveDatabase().outcome;
        });
        worker.join();
        QCoreApplication::processEvents();
    }

    test::FakeHost host;
    test::FakeClock clock;
    test::FakeUnit unit{clock};
    QuietProgress progress;
    test::ScriptedPrompter prompter;
    test::ScriptedChooser chooser;
    TransferOutcome result = TransferOutcome::NotStarted;
};

}  // namespace

TEST_F(LinkLog, ShowsATransferWhileOpenAndKeepsItForTheNextWindow) {
    LinkLogWindow* log = openLog();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->windowTitle(), "Link Log");
    EXPECT_TRUE(TraceOn(TraceCategory::Link));
    EXPECT_TRUE(TraceOn(TraceCategory::Modem));
    const QString before = log->text()->toPlainText();

    readOnAWorker();
    ASSERT_EQ(result, TransferOutcome::Done);
    const QString shown = log->text()->toPlainText();
    EXPECT_NE(shown, before);
    // The transfer's lines are the last ones, from the version query to the end of the link.
    const auto at = shown.lastIndexOf("link:    2000 ms  -> 0x8A VersionQuery #0, 7 bytes, CRC ok");
    ASSERT_GE(at, 0) << shown.toStdString();
    const QString added = shown.mid(at);
    EXPECT_TRUE(added.contains("-> 0x40 ReadDatabase #0")) << added.toStdString();
    EXPECT_EQ(added.count("<- 0x20 DataPacket"), 2) << added.toStdString();
    EXPECT_TRUE(added.endsWith("-> 0x83 EndLink #0, 7 bytes, CRC ok")) << added.toStdString();
    // The command raises the open window rather than making another.
    EXPECT_EQ(openLog(), log);

    closeLog(log);
    // Nobody watches (and no QT_LOGGING_RULES here): the link is no longer traced, and the next
    // window shows what was kept, nothing of the read in between.
    EXPECT_FALSE(TraceOn(TraceCategory::Link));
    readOnAWorker();
    ASSERT_EQ(result, TransferOutcome::Done);
    LinkLogWindow* again = openLog();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text()->toPlainText(), shown);
}

TEST_F(LinkLog, KeepsOnlyTheRecentLines) {
    LinkLogWindow* log = openLog();
    ASSERT_NE(log, nullptr);
    const int n = ProgramTrace::kKeptLines + 50;
    for (int i = 0; i < n; ++i) Trace(TraceCategory::Modem, "-> AT" + std::to_string(i));
    // Lines of other categories are not the window's.
    Trace(TraceCategory::Cell, "-> AT+CSQ?");
    QCoreApplication::processEvents();
    EXPECT_EQ(log->text()->blockCount(), ProgramTrace::kKeptLines);
    EXPECT_EQ(log->text()->document()->lastBlock().text(), "modem: -> AT" + QString::number(n - 1));
    EXPECT_EQ(log->text()->document()->firstBlock().text(),
              "modem: -> AT" + QString::number(n - ProgramTrace::kKeptLines));
    quint64 seq = 0;
    EXPECT_EQ(ProgramTrace::instance().linesSince(seq).size(), ProgramTrace::kKeptLines);
    EXPECT_TRUE(ProgramTrace::instance().linesSince(seq).isEmpty());
}

TEST_F(LinkLog, EscapeClosesTheWindow) {
    LinkLogWindow* log = openLog();
    ASSERT_NE(log, nullptr);
    log->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(log));
    QTest::keyClick(log->text(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<LinkLogWindow*>(w), nullptr) << "the Link Log is still there";
    EXPECT_FALSE(TraceOn(TraceCategory::Link));
}
