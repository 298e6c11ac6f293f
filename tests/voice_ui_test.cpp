// The wave file converter window, offscreen: its controls, and conversions driven through
// its buttons with the file dialogs and message boxes answered by scripts. The conversion
// runs on a worker; a conversion held by the test shows what the window does meanwhile.

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "fixtures/voice/make_wav.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "database/settings.h"
#include "voice/ui/wave_dialog.h"
#include "voice/wave_convert.h"

using namespace mt6;
using namespace mt6::test;
namespace fs = std::filesystem;

namespace {

// Drives a WaveDialog through its widgets, which are looked up by object name, with scripted
// objects standing in for the file dialogs and message boxes. A conversion is either the dialog's
// own, its output compared with WaveToVox, or a function given to setConvertFunction before
// Convert is pressed. The worker's reports and result show in the window only as events are
// handled, so tests poll with QTest::qWaitFor before they check an outcome. Every test has a
// fixture of its own, and so its own directory, session and chooser.
struct WaveDialogTest : ::testing::Test {
    TempDir temp{"mt6_voice_ui"};
    const fs::path& dir = temp.path;
    Session session;
    ScriptedChooser chooser;

    void SetUp() override { EnsureQApplication(); }

    template <class W>
    static W* find(QDialog& d, const char* id) {
        // EXPECT_ and not ASSERT_, because a fatal assertion can only stand in a function
        // returning void.
        auto* w = d.findChild<W*>(id);
        EXPECT_TRUE(w) << id;
        return w;
    }
    static void click(QDialog& d, const char* id) {
        // A real press and release sent to the widget: a disabled button ignores it, which the
        // test of the busy window relies on.
        QTest::mouseClick(find<QPushButton>(d, id), Qt::LeftButton);
    }
    static QString status(QDialog& d) { return find<QLabel>(d, "751")->text(); }
    // Which of Source, Destination, Convert and Exit can be pressed.
    static std::vector<bool> enabled(QDialog& d) {
        std::vector<bool> on;
        // The order of the ids fixes the order of the result: {true, true, false, true} means that
        // only Convert is disabled.
        for (const char* id : {"701", "702", "703", "1"}) on.push_back(find<QPushButton>(d, id)->isEnabled());
        return on;
    }
    // Source and destination chosen through the buttons.
    void choose(QDialog& d, const fs::path& source, const fs::path& destination) {
        // Answers are used in the order the dialogs open, so the source stands first and must be
        // pressed first. Assigning drops whatever an earlier step left.
        chooser.answers = {source.string(), destination.string()};
        click(d, "701");
        click(d, "702");
    }
};

// A conversion the test holds: it reports 40 %, then waits for `release` or a cancel.
struct HeldConversion {
    // Atomic because the worker and the test thread share them: the worker sets `started` and
    // `sawCancel`, the test sets `release`.
    std::atomic<bool> started{false}, release{false}, sawCancel{false};
    // Empty means success; a text is the error to report. It is a plain member, so set it before
    // Convert is pressed.
    std::optional<std::string> result;

    WaveDialog::ConvertFunction function() {
        // Captures `this`, so the object must outlive the call: end the conversion by release or
        // cancel before it leaves scope.
        return [this](const std::string&, const std::string&, const ConvertControl& control) {
            started = true;
            control.progress(40);
            // The limit ends the worker even if a failing test neither releases nor cancels, and
            // is twice the 5 seconds the tests wait.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!release && !control.cancel->load() && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Read once after the loop, so the recorded flag and the returned value agree. If
            // release and cancel both came, cancel wins and `result` is ignored.
            sawCancel = control.cancel->load();
            return sawCancel ? std::optional<std::string>(kConversionCancelled) : result;
        };
    }
};

const std::vector<bool> kAllEnabled{true, true, true, true}, kNoneEnabled{false, false, false, false};

}  // namespace

TEST_F(WaveDialogTest, ControlsAsTheUserFirstSeesThem) {
    ScriptedPrompter prompter;
    WaveDialog d(session, nullptr, &chooser, &prompter);
    EXPECT_EQ(d.windowTitle(), "WAVE FILE CONVERTER");
    const std::pair<const char*, const char*> buttons[] = {
        {"701", "&Source"}, {"702", "&Destination"}, {"703", "&Convert"}, {"1", "Exit"}};
    for (auto [id, label] : buttons) EXPECT_EQ(find<QPushButton>(d, id)->text(), label) << id;
    for (const char* id : {"501", "502"}) {
        EXPECT_EQ(find<QLineEdit>(d, id)->text(), "no file selected") << id;
        EXPECT_TRUE(find<QLineEdit>(d, id)->isReadOnly()) << id;
    }
    EXPECT_EQ(status(d), "");
    EXPECT_EQ(enabled(d), (std::vector<bool>{true, true, false, true}));
    // isHidden() and not isVisible(): this window is never shown, so isVisible() would be false
    // for any child.
    EXPECT_TRUE(find<QProgressBar>(d, "progress")->isHidden());
}

TEST_F(WaveDialogTest, TheFilterOptionIsRememberedInMt6IniAndGoesWithTheConversion) {
    session.programDir = dir.string();
    ScriptedPrompter prompter;
    bool lowPass = false;
    int conversions = 0;
    // Runs on the worker and writes plain locals, so the test reads them only after the status has
    // shown completion.
    auto convert = [&](const std::string&, const std::string&, const ConvertControl& control) {
        lowPass = control.lowPass;
        ++conversions;
        return std::optional<std::string>();
    };
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // dialog is built.
    std::ofstream(dir / "mt6.ini") << "; the adapter on the left\n[Ports]\nCOM1=/dev/ttyUSB0\n";
    {
        WaveDialog d(session, nullptr, &chooser, &prompter);
        auto* filter = find<QCheckBox>(d, "filter");
        EXPECT_EQ(filter->text(), "Filter before resampling");
        EXPECT_FALSE(filter->isChecked());  // off unless chosen: the plain conversion
        d.setConvertFunction(convert);
        d.show();
        choose(d, dir / "a.wav", dir / "a.vox");
        click(d, "703");
        ASSERT_TRUE(QTest::qWaitFor([&] { return status(d) == "Conversion Complete"; }, 5000));
        EXPECT_EQ(conversions, 1);
        EXPECT_FALSE(lowPass);
        // Toggled after the first conversion, which therefore ran unfiltered. Space reaches the
        // box as a user's key would.
        filter->setFocus();
        QTest::keyClick(filter, Qt::Key_Space);
        EXPECT_TRUE(filter->isChecked());
    }
    EXPECT_TRUE(LoadSettings(session.programDir).waveFilter);
    {
        // Only the one key was written: the user's comment and ports stay.
        std::ifstream in(dir / "mt6.ini");
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text,
                  "; the adapter on the left\n[Ports]\nCOM1=/dev/ttyUSB0\n[WaveConverter]\nFilterBeforeResampling=true\n");
    }
    // A second window takes the option from what the first one saved. `lowPass` is still false
    // here, so the final check can pass only through the second conversion.
    WaveDialog again(session, nullptr, &chooser, &prompter);
    EXPECT_TRUE(find<QCheckBox>(again, "filter")->isChecked());
    again.setConvertFunction(convert);
    again.show();
    choose(again, dir / "a.wav", dir / "a.vox");
    click(again, "703");
    ASSERT_TRUE(QTest::qWaitFor([&] { return status(again) == "Conversion Complete"; }, 5000));
    EXPECT_EQ(conversions, 2);
    EXPECT_TRUE(lowPass);
}

TEST_F(WaveDialogTest, ConvertsThroughTheButtons) {
    const auto wav = Mono16(TestSignal(12000, 11025), 11025);
    // Two dots on purpose: the suggested destination is cut at the first, so greeting.take1.wav
    // gives greeting.vox and not greeting.take1.vox.
    const fs::path source = dir / "greeting.take1.wav";
    WriteBytes(source, wav);
    ScriptedPrompter prompter;
    WaveDialog d(session, nullptr, &chooser, &prompter);
    d.show();

    chooser.answers = {source.string()};
    click(d, "701");
    EXPECT_EQ(find<QLineEdit>(d, "501")->text().toStdString(), source.string());
    // One file is not enough; Convert waits for both.
    EXPECT_FALSE(find<QPushButton>(d, "703")->isEnabled());

    chooser.answers = {(dir / "greeting.vox").string()};
    click(d, "702");
    ASSERT_EQ(chooser.saveSpecs.size(), 1u);
    EXPECT_EQ(chooser.saveSpecs[0].initialName, (dir / "greeting.vox").string());
    EXPECT_EQ(find<QLineEdit>(d, "502")->text().toStdString(), (dir / "greeting.vox").string());
    ASSERT_TRUE(find<QPushButton>(d, "703")->isEnabled());

    click(d, "703");
    ASSERT_TRUE(QTest::qWaitFor([&] { return status(d) == "Conversion Complete"; }, 5000))
        << status(d).toStdString();
    EXPECT_EQ(enabled(d), kAllEnabled);
    EXPECT_TRUE(find<QProgressBar>(d, "progress")->isHidden());
    std::vector<uint8_t> expected;
    // WaveToVox returns an error text or nothing, so false means success. It gets the same bytes
    // as the source file, and the written file must match its output exactly.
    ASSERT_FALSE(WaveToVox(wav, expected));
    EXPECT_EQ(ReadBytes(dir / "greeting.vox"), expected);

    // A new choice, even a cancelled one, clears the status line.
    chooser.answers = {std::nullopt};
    click(d, "701");
    EXPECT_EQ(status(d), "");

    click(d, "1");
    EXPECT_FALSE(d.isVisible());
}

TEST_F(WaveDialogTest, TheWindowAnswersWhileItConvertsWithItsButtonsDisabled) {
    ScriptedPrompter prompter;
    WaveDialog d(session, nullptr, &chooser, &prompter);
    HeldConversion held;
    d.setConvertFunction(held.function());
    d.show();
    choose(d, dir / "a.wav", dir / "a.vox");

    click(d, "703");
    EXPECT_EQ(status(d), "Converting");
    EXPECT_EQ(enabled(d), kNoneEnabled);
    EXPECT_FALSE(find<QCheckBox>(d, "filter")->isEnabled());
    auto* progress = find<QProgressBar>(d, "progress");
    EXPECT_FALSE(progress->isHidden());
    // Events are handled meanwhile: the progress report arrives, a timer fires, Enter and a
    // click on the disabled Convert start nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->value() == 40; }, 5000));
    bool fired = false;
    // A zero timer fires only when the event loop runs, so this fails if the conversion blocks the
    // window's thread.
    QTimer::singleShot(0, &d, [&] { fired = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 5000));
    // Return would normally press a dialog's default button; here it must neither close the window
    // nor change the status.
    QTest::keyClick(&d, Qt::Key_Return);
    click(d, "703");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(status(d), "Converting");

    held.release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return status(d) == "Conversion Complete"; }, 5000));
    EXPECT_EQ(enabled(d), kAllEnabled);
    EXPECT_TRUE(progress->isHidden());
    EXPECT_FALSE(held.sawCancel);
}

TEST_F(WaveDialogTest, RefusedRecordingShowsAFileErrorOnceTheWorkerEndsAndWritesNothing) {
    const fs::path music = dir / "music.wav", fifo = dir / "fifo.wav";
    // The 85 is the format tag that comes back in the expected message.
    WriteBytes(music, MakeWav({85, 2, 44100, 0, {}, {}, {}, {}}, std::vector<uint8_t>(400, 1)));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<fs::path, const char*> cases[] = {
        {music, " CANNOT CONVERT WAVE FILE: the samples are not PCM (format tag 85) "},
        // Refused before any read: a FIFO would be read for ever.
        {fifo, " CANNOT OPEN WAVE FILE "},
    };
    for (const auto& [source, text] : cases) {
        // A fresh script for each case, expecting exactly one message; done() turns true once it
        // has been asked.
        ScriptedPrompter prompter{{"File Error", text, Buttons::Ok, Icon::Exclamation}};
        WaveDialog d(session, nullptr, &chooser, &prompter);
        choose(d, source, dir / "out.vox");
        click(d, "703");
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.done(); }, 5000)) << source;
        EXPECT_EQ(status(d), "") << source;
        EXPECT_EQ(enabled(d), kAllEnabled) << source;
        EXPECT_FALSE(fs::exists(dir / "out.vox")) << source;
    }
}

TEST_F(WaveDialogTest, ClosingWhileConvertingCancelsAndWaits) {
    // Escape and the close box; each waits for the worker, which saw the cancel, and nothing
    // it sent afterwards shows (the prompter takes no message).
    for (bool closeBox : {false, true}) {
        ScriptedPrompter prompter;
        WaveDialog d(session, nullptr, &chooser, &prompter);
        HeldConversion held;
        // Returned only if the loop ends without a cancel. A missed cancel would thus bring up an
        // error box that the empty script does not expect.
        held.result = " CANNOT OPEN OUTPUT FILE ";
        d.setConvertFunction(held.function());
        d.show();
        choose(d, dir / "a.wav", dir / "a.vox");
        click(d, "703");
        // Waits until the worker is inside the function; closing earlier would not show that a
        // running conversion is stopped.
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.started.load(); }, 5000));
        if (closeBox)
            d.close();
        else
            QTest::keyClick(&d, Qt::Key_Escape);
        // Checked with no wait in between: the flag is set only if closing blocked until the
        // worker had finished.
        EXPECT_TRUE(held.sawCancel) << closeBox;
        EXPECT_FALSE(d.isVisible()) << closeBox;
        // Handles events for 20 ms, so that a late report from the worker would be delivered and
        // show up in the checks below.
        QTest::qWait(20);
        EXPECT_EQ(status(d), "") << closeBox;
        EXPECT_EQ(enabled(d), kAllEnabled) << closeBox;
    }

    // A real conversion, the window destroyed under it: no phrase file, or a whole one.
    const auto wav = Mono16(TestSignal(8000 * 120, 8000), 8000);
    WriteBytes(dir / "long.wav", wav);
    {
        ScriptedPrompter prompter;
        WaveDialog d(session, nullptr, &chooser, &prompter);
        choose(d, dir / "long.wav", dir / "long.vox");
        // The block ends right after the click, so the dialog's destructor meets a conversion that
        // may still be running. The prompter is declared first and so outlives the dialog.
        click(d, "703");
    }
    // Timing decides whether the conversion finished, so both outcomes pass; a file that exists
    // must be complete.
    if (fs::exists(dir / "long.vox")) {
        std::vector<uint8_t> whole;
        ASSERT_FALSE(WaveToVox(wav, whole));
        EXPECT_EQ(ReadBytes(dir / "long.vox"), whole);
    }
    // Catches a partial output left under another name. The held conversions above write no files,
    // so only these two names may appear.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_TRUE(e.path().filename() == "long.wav" || e.path().filename() == "long.vox") << e.path();
}
