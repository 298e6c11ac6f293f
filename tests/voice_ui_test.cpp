// The wave file converter window, offscreen: its controls, and a conversion driven through
// its buttons with the file dialogs and message boxes answered by scripts.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "fixtures/voice/make_wav.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "voice/ui/wave_dialog.h"
#include "voice/wave_convert.h"

using namespace mt6;
using namespace mt6::test;
namespace fs = std::filesystem;

namespace {

struct WaveDialogTest : ::testing::Test {
    TempDir temp{"mt6_voice_ui"};
    const fs::path& dir = temp.path;
    Session session;
    ScriptedChooser chooser;

    void SetUp() override { EnsureQApplication(); }

    template <class W>
    static W* find(QDialog& d, const char* id) {
        auto* w = d.findChild<W*>(id);
        EXPECT_TRUE(w) << id;
        return w;
    }
    static void click(QDialog& d, const char* id) {
        QTest::mouseClick(find<QPushButton>(d, id), Qt::LeftButton);
    }
};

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
    EXPECT_EQ(find<QLabel>(d, "751")->text(), "");
    EXPECT_FALSE(find<QPushButton>(d, "703")->isEnabled());
}

TEST_F(WaveDialogTest, ConvertsThroughTheButtons) {
    const auto wav = Mono16(TestSignal(12000, 11025), 11025);
    const fs::path source = dir / "greeting.take1.wav";
    WriteBytes(source, wav);
    ScriptedPrompter prompter;
    WaveDialog d(session, nullptr, &chooser, &prompter);
    d.show();

    chooser.answers = {source.string()};
    click(d, "701");
    EXPECT_EQ(find<QLineEdit>(d, "501")->text().toStdString(), source.string());
    EXPECT_FALSE(find<QPushButton>(d, "703")->isEnabled());

    chooser.answers = {(dir / "greeting.vox").string()};
    click(d, "702");
    ASSERT_EQ(chooser.saveSpecs.size(), 1u);
    EXPECT_EQ(chooser.saveSpecs[0].initialName, (dir / "greeting.vox").string());
    EXPECT_EQ(find<QLineEdit>(d, "502")->text().toStdString(), (dir / "greeting.vox").string());
    ASSERT_TRUE(find<QPushButton>(d, "703")->isEnabled());

    click(d, "703");
    EXPECT_EQ(find<QLabel>(d, "751")->text(), "Conversion Complete");
    std::vector<uint8_t> expected;
    ASSERT_FALSE(WaveToVox(wav, expected));
    EXPECT_EQ(ReadBytes(dir / "greeting.vox"), expected);

    // A new choice, even a cancelled one, clears the status line.
    chooser.answers = {std::nullopt};
    click(d, "701");
    EXPECT_EQ(find<QLabel>(d, "751")->text(), "");

    click(d, "1");
    EXPECT_FALSE(d.isVisible());
}

TEST_F(WaveDialogTest, RefusedRecordingShowsAFileErrorAndWritesNothing) {
    const fs::path source = dir / "music.wav";
    WriteBytes(source, MakeWav({85, 2, 44100, 0, {}, {}, {}, {}}, std::vector<uint8_t>(400, 1)));
    ScriptedPrompter prompter{
        {"File Error", " CANNOT CONVERT WAVE FILE: the samples are not PCM (format tag 85) ", Buttons::Ok, Icon::Exclamation}};
    WaveDialog d(session, nullptr, &chooser, &prompter);
    chooser.answers = {source.string(), (dir / "music.vox").string()};
    click(d, "701");
    click(d, "702");
    click(d, "703");
    EXPECT_EQ(find<QLabel>(d, "751")->text(), "");
    EXPECT_FALSE(fs::exists(dir / "music.vox"));
    EXPECT_TRUE(find<QPushButton>(d, "703")->isEnabled());
}
