// The cellphone dialog offscreen against mt6sim cell on a pseudo-terminal: its controls, a
// read, a write with its checks, a refused number, the shared port and the status click.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cellphone/ui/cell_phone_dialog.h"
#include "support/child_process.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using mt6::CellPhoneDialog;
using mt6::Buttons;
using mt6::Icon;

// What mt6sim cell printed after its device ("MIN n", "MDN n"), once it has ended.
std::vector<std::string> stopSimulator(mt6::test::Simulator& sim) {
    // The process is stopped before its output is drained, and an empty string from readLine()
    // ends the loop.
    sim.process.stop();
    std::vector<std::string> printed;
    for (std::string l = sim.process.readLine(); !l.empty(); l = sim.process.readLine()) printed.push_back(l);
    return printed;
}

// The session and the prompter belong to the fixture, so they outlive the dialogs, which are
// locals of the test bodies. The program folder is a temporary one, so each test starts without an
// Mt6.cfg and leaves nothing behind.
class CellDialogTest : public ::testing::Test {
protected:
    mt6::test::TempDir tmp{"mt6-cell-ui"};
    // Initialised from tmp, so it has to stay declared after it.
    fs::path dir = tmp.path;
    mt6::Session session;
    mt6::test::ScriptedPrompter prompter;

    void SetUp() override {
        // Qt needs the application object before the first widget is built.
        mt6::test::EnsureQApplication();
        ASSERT_FALSE(dir.empty());
        session.programDir = dir.string();
        // The port number counts from 0: 1 is "COM 2" in the box and comPorts[1] in the settings.
        session.cfg.comPort = 1;
    }

    template <class T>
    static T* child(QWidget& w, const char* id) {
        // The controls are found by object name, which is their number as text. The check is an
        // EXPECT because gtest's ASSERT macros need a function that returns void.
        T* c = w.findChild<T*>(id);
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    static QString text(QWidget& w, const char* id) { return child<QLabel>(w, id)->text(); }
    // qWaitFor keeps the event loop running, so the dialog's timer goes on ticking meanwhile. It
    // returns as soon as the status matches; ms is the upper limit, not a fixed delay.
    static bool waitStatus(QWidget& w, const char* status, int ms = 15000) {
        return QTest::qWaitFor([&] { return text(w, "751") == status; }, ms);
    }
};

TEST_F(CellDialogTest, ReadWriteAndTheirControls) {
    mt6::test::Simulator sim("cell", {"--exit-with-parent", "--signal", "33"});
    ASSERT_FALSE(sim.device.empty()) << "mt6sim did not start: " MT6SIM_PATH;
    session.settings.comPorts[1] = sim.device;

    CellPhoneDialog dlg(session, nullptr, &prompter);
    // A procedure advances by ticks, so a tick of 100 ms brings a read of some twenty ticks down
    // to a few seconds, well inside the limit of waitStatus.
    dlg.setTickInterval(100);
    dlg.show();
    // The focus check further down needs an active window, as focusWidget() follows the active
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    EXPECT_EQ(dlg.windowTitle(), "CELLPHONE PROGRAMMING");
    auto* port = child<QComboBox>(dlg, "401");
    ASSERT_EQ(port->count(), 8);
    EXPECT_EQ(port->itemText(0), "COM 1");
    EXPECT_EQ(port->itemText(7), "COM 8");
    EXPECT_EQ(port->currentText(), "COM 2");
    EXPECT_EQ(port->itemData(1, Qt::ToolTipRole).toString(), QString::fromStdString(sim.device));
    auto* read = child<QPushButton>(dlg, "702");
    auto* write = child<QPushButton>(dlg, "701");
    auto* min = child<QLineEdit>(dlg, "501");
    auto* mdn = child<QLineEdit>(dlg, "502");
    auto* same = child<QCheckBox>(dlg, "312");
    EXPECT_EQ(read->text(), "Read from Cellphone");
    EXPECT_EQ(write->text(), "Write to Cellphone");
    EXPECT_EQ(child<QPushButton>(dlg, "1")->text(), "Exit");
    EXPECT_EQ(same->text(), "MDN same number as MIN");
    EXPECT_EQ(child<QCheckBox>(dlg, "311")->text(), "Poll RSSI");
    EXPECT_FALSE(min->isEnabled());
    EXPECT_FALSE(mdn->isEnabled());
    EXPECT_FALSE(write->isEnabled());
    // Twelve characters hold ten digits and two hyphens, as in "555-123-4567".
    EXPECT_EQ(min->maxLength(), 12);
    EXPECT_TRUE(fs::exists(dir / "Mt6.cfg"));  // created on opening

    QTest::mouseClick(read, Qt::LeftButton);
    EXPECT_FALSE(read->isEnabled());
    ASSERT_TRUE(waitStatus(dlg, "Values read successfully"));
    EXPECT_EQ(text(dlg, "752"), "QV8100-CDM");
    EXPECT_EQ(text(dlg, "753"), "QV210A   PRL 17");
    EXPECT_EQ(text(dlg, "755"), "4145");
    EXPECT_EQ(text(dlg, "759"), "1900 MHz");
    EXPECT_EQ(text(dlg, "760"), "B");
    EXPECT_EQ(text(dlg, "754"), "159 00662316");
    EXPECT_EQ(text(dlg, "756"), "IS-2000");
    // The signal of 33 is halved to 16 for the text, while the bar below stops at 15.
    EXPECT_EQ(text(dlg, "758"), "Reading = 16");
    EXPECT_EQ(child<QProgressBar>(dlg, "101")->value(), 15);
    EXPECT_EQ(min->text(), "5551230000");
    EXPECT_EQ(mdn->text(), "5559870000");
    EXPECT_TRUE(min->isEnabled() && mdn->isEnabled() && write->isEnabled());

    // A refused number: the box, then the field focused with its text selected.
    mdn->selectAll();
    QTest::keyClicks(mdn, "555123456A");
    EXPECT_FALSE(write->isEnabled());
    min->selectAll();
    // The write button follows the field edited last: the valid MIN enables it although the MDN
    // still ends in a letter. That lets the click get as far as the number check, which has to
    // refuse the MDN.
    QTest::keyClicks(min, "5551234567");
    ASSERT_TRUE(write->isEnabled());
    prompter.expect("", "Phone Number must be digits 0 to 9", Buttons::Ok, Icon::Stop);
    QTest::mouseClick(write, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), mdn);
    EXPECT_EQ(mdn->selectedText(), "555123456A");

    // A click on the dialog itself empties the status line.
    QTest::mouseClick(&dlg, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(text(dlg, "751"), "");

    // The real write: the same number box copies the MIN into the MDN.
    min->selectAll();
    QTest::keyClicks(min, "555-123-4567");
    EXPECT_TRUE(write->isEnabled());
    QTest::mouseClick(same, Qt::LeftButton);
    // The copy takes the text as typed, hyphens included. The fields show bare digits once the
    // write has read them back.
    EXPECT_EQ(mdn->text(), "555-123-4567");
    EXPECT_FALSE(mdn->isEnabled());
    QTest::mouseClick(write, Qt::LeftButton);
    EXPECT_FALSE(child<QPushButton>(dlg, "1")->isEnabled());
    dlg.reject();  // not while writing
    EXPECT_TRUE(dlg.isVisible());
    // The MDN check is the last step of a write, so its status also means that the dialog may be
    // closed again.
    ASSERT_TRUE(waitStatus(dlg, "MDN check passed."));
    EXPECT_EQ(min->text(), "5551234567");
    EXPECT_EQ(mdn->text(), "5551234567");
    EXPECT_TRUE(same->isChecked());
    dlg.reject();
    EXPECT_FALSE(dlg.isVisible());
    // The MDN comes first because the write procedure stores it before the MIN. One line for each
    // also shows that the refused attempt stored nothing.
    EXPECT_EQ(stopSimulator(sim), (std::vector<std::string>{"MDN 5551234567", "MIN 5551234567"}));
}

TEST_F(CellDialogTest, APortChangeOrACloseDoesNotHoldUpTheWindow) {
    mt6::test::Simulator sim("cell", {"--exit-with-parent"});
    ASSERT_FALSE(sim.device.empty()) << "mt6sim did not start: " MT6SIM_PATH;
    // Two entries lead to the same simulator, so the second read works after the switch from "COM
    // 2" to "COM 3".
    session.settings.comPorts[1] = session.settings.comPorts[2] = sim.device;
    auto dlg = std::make_unique<CellPhoneDialog>(session, nullptr, &prompter);
    dlg->setTickInterval(100);
    dlg->show();
    auto* read = child<QPushButton>(*dlg, "702");
    auto* port = child<QComboBox>(*dlg, "401");

    // The receiver thread reads in slices of 20 ms: stopping it takes about that, where
    // sleeping through the old waits took 800 ms at least.
    constexpr qint64 kPromptMs = 300;
    QTest::mouseClick(read, Qt::LeftButton);
    ASSERT_TRUE(waitStatus(*dlg, "Values read successfully"));
    // A finished read leaves the port open, so the port change has a running receiver to stop;
    // otherwise the time measured would mean nothing.
    ASSERT_TRUE(dlg->core().portOpen());
    QElapsedTimer t;
    t.start();
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // test emits it itself.
    port->setCurrentIndex(2);
    emit port->activated(2);
    EXPECT_LT(t.elapsed(), kPromptMs);
    EXPECT_FALSE(dlg->core().portOpen());

    QTest::mouseClick(read, Qt::LeftButton);
    ASSERT_TRUE(waitStatus(*dlg, "Values read successfully"));
    ASSERT_TRUE(dlg->core().portOpen());
    t.restart();
    dlg->reject();
    // The dialog is held by a pointer so that its destructor falls inside the measured time too.
    dlg.reset();
    EXPECT_LT(t.elapsed(), kPromptMs);
}

TEST_F(CellDialogTest, ThePortIsSharedThroughMt6Cfg) {
    CellPhoneDialog dlg(session, nullptr, &prompter);
    dlg.show();
    auto* port = child<QComboBox>(dlg, "401");
    port->setCurrentIndex(2);
    emit port->activated(2);
    std::ifstream cfg(dir / "Mt6.cfg", std::ios::binary);
    // Byte 0 of Mt6.cfg holds the port counted from 0, so "COM 3" is stored as 2.
    EXPECT_EQ(cfg.get(), 2);
    EXPECT_EQ(session.cfg.comPort, 2);
    EXPECT_EQ(dlg.core().device(), session.settings.comPorts[2]);

    // A typed device path.
    port->lineEdit()->setText("/dev/pts/99");
    // setText() does not emit editingFinished(), so the end of typing is signalled by hand. The
    // typed path changes the device but not the stored port number.
    emit port->lineEdit()->editingFinished();
    EXPECT_EQ(dlg.core().device(), "/dev/pts/99");
    EXPECT_EQ(session.cfg.comPort, 2);
}

}  // namespace
