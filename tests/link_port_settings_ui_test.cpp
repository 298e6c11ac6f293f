// The serial port settings: the ports found, by their by-id names, written to mt6.ini one
// line each; how to get access to a port that is there but closed; the programming dialog's
// port box naming its device.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <fstream>
#include <sstream>

#include "database/settings.h"
#include "link/ui/pgm_dialog.h"
#include "link/ui/port_settings_dialog.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace mt6;

namespace {

// A comment line, a trailing comment and a second section surround the one port line, so a save
// that rewrites more than it should shows up as a text difference.
const char* kIni = "; my ports\n[Ports]\nCOM1=/dev/ttyS0 ; kept\n[Modem]\nPort=COM 3\n";
const char* kFtdi = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2-if00-port0";

// The second adapter has no by-id name and no description, so the dialog has to offer it by its
// plain device path.
std::vector<FoundPort> TwoAdapters() {
    return {{"/dev/ttyUSB0", kFtdi, "FT232R USB UART", "FTDI", "A1B2"}, {"/dev/ttyACM0", "", "", "", ""}};
}

// The application object has to exist before a widget is made, and mt6.ini has to be on disk
// before LoadSettings reads the folder, so the constructor does both ahead of the test body.
struct Ports : ::testing::Test {
    Ports() {
        test::EnsureQApplication();
        std::ofstream(dir / "mt6.ini") << kIni;
    }
    test::TempDir dir{"mt6-ports"};
    test::ScriptedPrompter prompter;
    std::string ini() {
        std::ifstream in(dir / "mt6.ini");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Object names count from 1, while note() and comPorts count from 0: COM 2 is box 2, note(1)
    // and comPorts[1].
    QComboBox* box(PortSettingsDialog& d, int com) {
        return d.findChild<QComboBox*>(QString("com%1").arg(com));
    }
};

}  // namespace

TEST_F(Ports, ChosenAndTypedPortsChangeOnlyTheirOwnLines) {
    PortSettingsDialog d(dir.str(), LoadSettings(dir.str()).comPorts, prompter, nullptr, TwoAdapters);
    // The current devices are shown; the found ones are offered by their by-id names.
    EXPECT_EQ(box(d, 1)->lineEdit()->text(), "/dev/ttyS0");
    // after the current one, which was not found
    EXPECT_EQ(box(d, 2)->findData("/dev/ttyS1"), 0);
    EXPECT_EQ(box(d, 2)->findData(kFtdi), 1);
    EXPECT_EQ(box(d, 2)->findData("/dev/ttyACM0"), 2);
    EXPECT_EQ(d.note(1), "");
    // Qt sends activated for a user's pick and not for an index set by code, so the test emits it
    // by hand.
    emit box(d, 2)->activated(1);
    EXPECT_EQ(box(d, 2)->lineEdit()->text().toStdString(), kFtdi);
    EXPECT_EQ(d.note(1).toStdString(), "FT232R USB UART, FTDI, serial number A1B2 (/dev/ttyUSB0)");
    // A semicolon starts a comment in the ini file, so this path must be written in quotes to be
    // read back whole.
    box(d, 3)->lineEdit()->setText("/tmp/odd;name");
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(ini(), std::string("; my ports\n[Ports]\nCOM1=/dev/ttyS0 ; kept\nCOM2=") + kFtdi +
                         "\nCOM3=\"/tmp/odd;name\"\n[Modem]\nPort=COM 3\n");
    const Settings back = LoadSettings(dir.str());
    EXPECT_EQ(back.comPorts[1], kFtdi);
    EXPECT_EQ(back.comPorts[2], "/tmp/odd;name");
    EXPECT_TRUE(back.warnings.empty());
}

TEST_F(Ports, AnEmptyPortIsRefusedAndNothingIsWritten) {
    PortSettingsDialog d(dir.str(), LoadSettings(dir.str()).comPorts, prompter, nullptr, TwoAdapters);
    // Two blanks count as no device at all, and the refusal keeps the whole file unchanged.
    box(d, 4)->lineEdit()->setText("  ");
    prompter.expect("File Error", "mt6.ini: COM 4: a port needs a device", Buttons::Ok, Icon::Exclamation);
    d.accept();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(ini(), kIni);
}

TEST_F(Ports, APortThatIsThereButClosedSaysHowToGetAccess) {
    // Answers yes to F_OK and no to the other modes: the device exists but may not be opened.
    auto noAccess = [](const std::string&, int mode) { return mode == F_OK; };
    const std::string problem = PortAccessProblem("/dev/ttyUSB0", noAccess);
    EXPECT_EQ(
        problem,
        "No permission to open /dev/ttyUSB0. Add your user to the dialout group (sudo usermod -aG dialout "
        "$USER), then log out and in again.");
    EXPECT_EQ(PortAccessProblem("/dev/ttyUSB0", [](const std::string&, int) { return true; }), "");
    EXPECT_EQ(PortAccessProblem("/dev/ttyUSB9", [](const std::string&, int) { return false; }), "")
        << "a missing device is reported when it is opened";
    auto current = LoadSettings(dir.str()).comPorts;
    // Index 4 is COM 5, whose note must hold the description and the access problem, one below the
    // other.
    current[4] = "/dev/ttyUSB0";
    PortSettingsDialog d(dir.str(), current, prompter, nullptr, TwoAdapters, noAccess);
    EXPECT_EQ(d.note(4).toStdString(),
              "FT232R USB UART, FTDI, serial number A1B2 (/dev/ttyUSB0)\n" + problem);
}

TEST_F(Ports, TheProgrammingDialogNamesTheDeviceOfItsPort) {
    // Opening the stream truncates the fixture's file, so just these two ports are set; comPort 1
    // below is then COM2.
    std::ofstream(dir / "mt6.ini") << "[Ports]\nCOM2=/dev/ttyUSB7\nCOM3=" << kFtdi << "\n";
    Session s;
    s.programDir = dir.str();
    s.cfg.comPort = 1;
    PgmSeams seams;
    seams.prompter = &prompter;
    PgmDialog d(s, nullptr, {}, {}, seams);
    auto* device = d.findChild<QLabel*>("portDevice");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->text(), "/dev/ttyUSB7");
    // Index 2 is COM3; the label must follow the change while the dialog stays open.
    d.CmComPort(2);
    EXPECT_EQ(device->text().toStdString(), kFtdi);
    EXPECT_NE(d.findChild<QPushButton*>("portSettings"), nullptr);
}
