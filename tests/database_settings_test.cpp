// mt6.ini: what is taken from it, what is refused with a warning, and files that are not
// an mt6.ini at all.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "database/settings.h"
#include "support/temp_dir.h"

using namespace mt6;
namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

TEST(SettingsText, WellFormedValuesAreTaken) {
    const Settings s = ParseSettings(
        "\xEF\xBB\xBF; the unit on the bench\r\n"
        "[Ports]\r\n"
        "COM1 = /dev/ttyUSB0   ; the adapter\r\n"
        "com3=\"/dev/serial/by-id/usb-FTDI;1,2\"\r\n"
        "\n"
        "# call sequence\n"
        "[callsequence]\n"
        "Number1=12223334444\n"
        "NUMBER2 = 15556667777\n"
        "Number2 = 15556667778\n"  // the last one counts
        "[Link]\n"
        "TransferDigit=7\n"
        "[Cellphone]\n"
        "ServiceCode=12\n"  // checked by the dialog when it is needed
        "[Modem]\n"
        "Device=/dev/ttyACM0\n"
        "Init=AT&F\n"
        "[Location]\n"
        "CountryCode=44\n"
        "AreaCode=20\n"
        "[Other]\n"
        "COM2=/dev/elsewhere\n"
        "Unknown=1\n");
    EXPECT_EQ(s.warnings, Lines{});
    EXPECT_EQ(s.comPorts[0], "/dev/ttyUSB0");
    EXPECT_EQ(s.comPorts[1], Settings{}.comPorts[1]);
    EXPECT_EQ(s.comPorts[2], "/dev/serial/by-id/usb-FTDI;1,2");
    EXPECT_EQ(s.callNumber1, "12223334444");
    EXPECT_EQ(s.callNumber2, "15556667778");
    EXPECT_EQ(s.transferDigit, '7');
    EXPECT_EQ(s.cellServiceCode, "12");
    EXPECT_EQ(s.modemPort, "/dev/ttyACM0");  // the older name of [Modem] Port
    EXPECT_EQ(s.modemInit, "AT&F");
    EXPECT_EQ(s.countryCode, "44");
    EXPECT_EQ(s.areaCode, "20");
    EXPECT_EQ(ParseSettings("[Modem]\nDevice=/dev/a\nPort=COM 2\n").modemPort, "COM 2");
    EXPECT_EQ(ParseSettings("[Modem]\nInit=at&f\n").warnings, Lines{});
    // [Program]: a backup before every write by default, no read-back.
    EXPECT_TRUE(Settings{}.backupBeforeWrite);
    EXPECT_FALSE(Settings{}.verifyAfterWrite);
    const Settings program =
        ParseSettings("[Program]\nBackup=0\nVerify=true\nBackupFolder=/srv/mt6 backups\n");
    EXPECT_EQ(program.warnings, Lines{});
    EXPECT_FALSE(program.backupBeforeWrite);
    EXPECT_TRUE(program.verifyAfterWrite);
    EXPECT_EQ(program.backupFolder, "/srv/mt6 backups");

    const Settings none = ParseSettings("");
    EXPECT_EQ(none.warnings, Lines{});
    EXPECT_EQ(none.callNumber1, Settings{}.callNumber1);
    EXPECT_EQ(none.comPorts, Settings{}.comPorts);
}

TEST(SettingsText, UnusableValuesKeepTheDefaultAndSaySoOnce) {
    const struct {
        std::string text;
        Lines warnings;
    } cases[] = {
        {"[CallSequence]\nNumber1=1800555\nNumber1=18OO5550100\n",
         {"mt6.ini: [CallSequence] Number1 is not an 11-digit number; the default 18005550100 is used."}},
        {"[CallSequence]\nNumber2=\n",
         {"mt6.ini: [CallSequence] Number2 is not an 11-digit number; the default 18005550101 is used."}},
        {"[Link]\nTransferDigit=55\n",
         {"mt6.ini: [Link] TransferDigit is not a single digit; the default 5 is used."}},
        {"[Ports]\nCOM3=\n", {"mt6.ini: [Ports] COM3 is empty; the default /dev/ttyS2 is used."}},
        {"[Ports]\nCOM8=\"/dev/ttyUSB0\n",
         {"mt6.ini: [Ports] COM8 has a quote that is not closed; the default /dev/ttyS7 is used."}},
        {"[Ports]\nCOM1=/dev/tty\x01USB\n",
         {"mt6.ini: [Ports] COM1 holds control characters; the default /dev/ttyS0 is used."}},
        {"[Modem]\nDevice=\"/dev/ttyACM0\" x\n",
         {"mt6.ini: [Modem] Device has text after its closing quote; the default (none) is used."}},
        {"[Modem]\nInit=&C1&D2\n",
         {"mt6.ini: [Modem] Init is not a modem command (it must start with AT); the default (none) is "
          "used."}},
        {"[Modem]\nInit=\"AT&F\x1b\"\n",
         {"mt6.ini: [Modem] Init holds control characters; the default (none) is used."}},
        {"[Location]\nCountryCode=1x\nAreaCode=61a\n",
         {"mt6.ini: [Location] CountryCode is not a country code of 1 to 3 digits; the default 1 is used.",
          "mt6.ini: [Location] AreaCode is not an area code of up to 6 digits; the default (none) is used."}},
        {"[Program]\nBackup=yes\n", {"mt6.ini: [Program] Backup is not 1 or 0; the default 1 is used."}},
        {"[Ports]\nCOM1 /dev/ttyUSB0\n=x\n[Link\nTransferDigit=3\n",
         {"mt6.ini, line 2: not a [Section] or Key=Value line; it is ignored.",
          "mt6.ini, line 3: not a [Section] or Key=Value line; it is ignored.",
          "mt6.ini, line 4: not a [Section] or Key=Value line; it is ignored."}},
    };
    for (const auto& c : cases) {
        const Settings s = ParseSettings(c.text);
        EXPECT_EQ(s.warnings, c.warnings) << c.text;
        const Settings factory;
        EXPECT_EQ(s.callNumber1, factory.callNumber1);
        EXPECT_EQ(s.callNumber2, factory.callNumber2);
        EXPECT_EQ(s.comPorts, factory.comPorts);
        EXPECT_EQ(s.modemPort, factory.modemPort);
        EXPECT_EQ(s.modemInit, factory.modemInit);
    }
    // The section without its bracket is still taken as the section (as Qt's reader did).
    EXPECT_EQ(ParseSettings("[Link\nTransferDigit=3\n").transferDigit, '3');
    // The service code is never repeated in a message, whatever it holds.
    const Settings code = ParseSettings("[Cellphone]\nServiceCode=\"12\n");
    EXPECT_EQ(code.warnings, Lines{});
    EXPECT_EQ(code.cellServiceCode, "");
}

// The steps share one folder and each builds on the mt6.ini left by the one before, so their order
// matters.
TEST(SettingsFile, FilesThatAreNoIniGiveTheDefaultsAndAWarning) {
    test::TempDir dir("mt6-ini");
    // Missing: the defaults, nothing said.
    EXPECT_EQ(LoadSettings(dir.str()).warnings, Lines{});

    // The temporary stream is closed at the end of this statement, so the text is on file before
    // LoadSettings reads it.
    std::ofstream(dir / "mt6.ini") << "[Link]\nTransferDigit=9\n";
    const Settings read = LoadSettings(dir.str());
    EXPECT_EQ(read.transferDigit, '9');
    EXPECT_EQ(read.warnings, Lines{});

    // Far too big for an mt6.ini: not read at all.
    {
        // Without O_CREAT this opens only the file written above, and O_TRUNC drops its
        // TransferDigit=9.
        const int fd = ::open((dir / "mt6.ini").c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        // Extends the empty file to 1073741824 bytes without writing data, far past the 65536
        // limit.
        ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);
        ::close(fd);
    }
    const Settings big = LoadSettings(dir.str());
    EXPECT_EQ(big.transferDigit, '5');
    EXPECT_EQ(big.warnings,
              Lines{"mt6.ini is larger than 65536 bytes, so it is not read; the defaults are used."});

    // A FIFO would keep the program from starting until something wrote to it.
    fs::remove(dir / "mt6.ini");
    // mkfifo fails if the name exists, hence the removal just before.
    ASSERT_EQ(::mkfifo((dir / "mt6.ini").c_str(), 0600), 0);
    EXPECT_EQ(LoadSettings(dir.str()).warnings,
              Lines{"mt6.ini cannot be read (" + (dir / "mt6.ini").string() +
                    " is not a regular file); the defaults are used."});
}

TEST(SettingsText, SettingOneKeyKeepsEveryOtherLine) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "[WaveConverter]\nFilterBeforeResampling=true\n"},
        {"; mine\n[Ports]\nCOM1=/dev/ttyUSB0",
         "; mine\n[Ports]\nCOM1=/dev/ttyUSB0\n[WaveConverter]\nFilterBeforeResampling=true\n"},
        {"[waveconverter]\n; on\nfilterbeforeresampling = false ; was off\n[Link]\nTransferDigit=7\n",
         "[waveconverter]\n; on\nFilterBeforeResampling=true\n[Link]\nTransferDigit=7\n"},
        {"[WaveConverter]\nOther=1\n\n[Link]\n",
         "[WaveConverter]\nOther=1\nFilterBeforeResampling=true\n\n[Link]\n"},
        {"[WaveConverter]\r\nOther=1\r\n", "[WaveConverter]\r\nOther=1\r\nFilterBeforeResampling=true\r\n"},
    };
    for (const auto& c : cases) {
        const std::string out =
            WithSettingsValue(c.before, "WaveConverter", "FilterBeforeResampling", "true");
        EXPECT_EQ(out, c.after) << c.before;
        EXPECT_TRUE(ParseSettings(out).waveFilter) << c.before;
    }
    EXPECT_EQ(ParseSettings("[WaveConverter]\nFilterBeforeResampling=maybe\n").warnings,
              Lines{"mt6.ini: [WaveConverter] FilterBeforeResampling is not true or false; the default false "
                    "is used."});
}
