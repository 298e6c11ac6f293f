// Under a locale with a decimal comma, taken as the program takes it (from the environment when
// the application starts, and as Qt's default locale), an analog point calibrated by keys in
// volts shows and reads its volts with a point, and the summary's pages and the points list
// are those of the same calibration in the C locale.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "editors/points/points_editor.h"
#include "editors/points/ui/analog_dialog.h"
#include "fixtures/points/points_layout.h"
#include "summary/ui/printout_win.h"
#include "support/comma_locale.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace mt6;

namespace {

QWidget* focused() {
    return QApplication::focusWidget();
}
void key(Qt::Key k) {
    QTest::keyClick(focused(), k);
}
void show(QDialog& d) {
    d.show();
    d.activateWindow();
    QApplication::processEvents();
}
std::string textOf(QWidget& d, const char* name) {
    if (auto* e = d.findChild<QLineEdit*>(name)) return e->text().toStdString();
    if (auto* l = d.findChild<QLabel*>(name)) return l->text().toStdString();
    ADD_FAILURE() << "no " << name;
    return "";
}

struct Outcome {
    std::string voltsShown;  // the binary values as the calibration dialog opens
    std::string highAlarm;   // the analog dialog's label after the calibration
    PointRecord record{};
    std::string summary;  // every page of All
    std::string pointsLine;
};

// Point 5 calibrated by keys: the binary maximum typed as 2.5 volts and the high setpoint as
// 90.0, OK twice, then the analog dialog's OK; then the summary window on the database.
Outcome CalibrateAndSummarize() {
    test::TempDir dir;
    test::ScriptedPrompter prompter;
    Session s;
    s.db = fixture::Layout();
    fixture::Bind(s.db, 5, 4, "Level");
    SetAnalogStartingValues(s.db.alm[4]);
    s.db.alm[4].disabled = 0;
    s.programDir = dir.str();
    s.cfg.calibDisplay = 1;  // volts
    PointsEditor e;
    e.open(s.db);
    e.selected = 4;
    e.beginEdit();
    e.beginRound();
    Seams seams;
    seams.prompter = &prompter;

    Outcome out;
    auto runner = [&](QDialog& d) {
        show(d);
        if (d.objectName() != "CalibDialog") {
            ADD_FAILURE() << d.objectName().toStdString();
            return;
        }
        out.voltsShown = textOf(d, "binaryMin") + " " + textOf(d, "binaryMax");
        auto* max = d.findChild<QLineEdit*>("binaryMax");
        max->setFocus();
        max->selectAll();
        QTest::keyClicks(max, "2.5");
        for (int i = 0; i < 5; ++i) key(Qt::Key_Tab);
        EXPECT_EQ(focused()->objectName(), "highSetpoint");
        QTest::keyClicks(focused(), "90.0");
        key(Qt::Key_Return);
        EXPECT_TRUE(d.isVisible()) << "the first OK recomputes";
        key(Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    };
    AnalogPointDialog a(e.context(), s, seams, nullptr, runner);
    show(a);
    a.findChild<QPushButton*>("calibrate")->click();
    out.highAlarm = textOf(a, "highAlarm");
    show(a);  // back from the calibration
    QTest::keyClick(a.findChild<QLineEdit*>("name"), Qt::Key_Return);
    EXPECT_FALSE(a.isVisible());
    out.record = e.edit;
    s.db.alm[4] = e.edit;
    out.pointsLine = PointsLines(s.db)[6].text;

    auto* win = new PrintoutWin(s);
    win->show();
    QApplication::processEvents();
    win->action(PrintoutWin::CM_PRINTALL)->trigger();
    win->grab();
    const auto pages = PrintedPages(win->pager(), s.db);
    for (std::size_t i = 0; i < pages.size(); ++i)
        out.summary += (i ? "\f" : "") + PageAsText(pages[i], win->pager().metrics());
    delete win;
    return out;
}

}  // namespace

TEST(CommaLocale, TheCalibrationAndTheSummaryAsInTheCLocale) {
    const std::string comma = test::CommaLocaleName();
    if (comma.empty())
        GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/bootstrap.sh makes one)";
    // Qt sets the C library's locale from the environment as the application starts.
    setenv("LC_ALL", comma.c_str(), 1);
    setenv("LANG", comma.c_str(), 1);
    test::EnsureQApplication();
    setlocale(LC_ALL, comma.c_str());  // in case the application was there before

    Outcome c;
    {
        test::LocaleScope scope("C");
        QLocale::setDefault(QLocale::c());
        c = CalibrateAndSummarize();
    }
    EXPECT_EQ(c.voltsShown, "0.000 5.000");
    EXPECT_EQ(c.highAlarm, "+090.0");
    EXPECT_EQ(int(c.record.binaryMax), 128) << "2.5 volts is 127.5 counts, rounded up";
    EXPECT_NE(c.summary.find("Binary Maximum: 128"), std::string::npos);

    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",") << "back under " << comma;
    QLocale::setDefault(QLocale(QLocale::German));
    ASSERT_EQ(QLocale().toString(2.5).toStdString(), "2,5");
    const Outcome de = CalibrateAndSummarize();
    EXPECT_EQ(de.voltsShown, c.voltsShown);
    EXPECT_EQ(de.highAlarm, c.highAlarm);
    EXPECT_EQ(std::memcmp(&de.record, &c.record, sizeof(PointRecord)), 0);
    EXPECT_EQ(de.pointsLine, c.pointsLine);
    EXPECT_EQ(de.summary, c.summary);
    QLocale::setDefault(QLocale::c());
}
