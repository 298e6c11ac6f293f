// The trace lines and their masking, the sink's categories, and the lines of the file reader
// and writer.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "database/safe_file.h"
#include "database/trace.h"
#include "support/temp_dir.h"

using namespace mt6;
namespace fs = std::filesystem;

namespace {

struct Collect : TraceSink {
    std::mutex m;
    std::vector<std::pair<TraceCategory, std::string>> lines;
    void traceLine(TraceCategory c, const std::string& line) override {
        std::lock_guard<std::mutex> lock(m);
        lines.emplace_back(c, line);
    }
};

// Installs the sink for one test and leaves tracing off after it.
class TraceTest : public ::testing::Test {
protected:
    Collect sink;
    void on(unsigned mask) { SetTraceSink(&sink, mask); }
    void TearDown() override { SetTraceSink(nullptr, 0); }
};

}  // namespace

TEST(TraceFormat, SecretsAreMaskedAndControlCharactersShown) {
    const struct {
        std::string line, secret, shown;
    } cases[] = {
        {"AT$KWSPC=381742", "", "AT$KWSPC=****"},
        {"at$kwspc=381742\r", "", "at$kwspc=****<CR>"},
        {"AT$KWSPC=381742;+CSQ?", "", "AT$KWSPC=****;+CSQ?"},
        {"AT$KWSPC=", "", "AT$KWSPC="},
        {"AT$KWSPC=1;AT$KWSPC=22", "", "AT$KWSPC=****;AT$KWSPC=****"},
        {"AT+CPIN=1234", "", "AT+CPIN=****"},
        {"AT+CPIN?", "", "AT+CPIN?"},
        // An echo or an answer that repeats the code, wherever it stands.
        {"SPC 381742 UNLOCKED", "381742", "SPC **** UNLOCKED"},
        {"381742381742", "381742", "********"},
        {"+GMM: QV8100", "381742", "+GMM: QV8100"},
        {"OK\n\x01\x7f", "", "OK<LF><01><7F>"},
        {"ATDT5551234", "", "ATDT5551234"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaskSecrets(c.line, c.secret), c.shown) << c.line;
        const std::string traced = TraceAtLine(true, c.line, c.secret);
        EXPECT_EQ(traced, "-> " + c.shown);
        if (!c.secret.empty()) {
            EXPECT_EQ(traced.find(c.secret), std::string::npos) << traced;
        }
    }
    EXPECT_EQ(TraceAtLine(false, "SPC UNLOCKED"), "<- SPC UNLOCKED");
}

TEST(TraceFormat, PacketLines) {
    const uint8_t ack[] = {0x16, 0x01, 0x90, 0x00, 0x00, 0x12, 0x34};
    const uint8_t data[] = {0x16, 0x00, 0x20, 0x01, 0x02, 0xAA, 0xBB, 0xCC, 0xDD};
    const struct {
        TracedPacket p;
        std::string line;
    } cases[] = {
        {{false, 2051, ack, sizeof ack, true, "Ack"}, "   2051 ms  <- 0x90 Ack #0, 7 bytes, CRC ok"},
        {{true, 7, data, sizeof data, false, "DataPacket"},
         "      7 ms  -> 0x20 DataPacket #258, 9 bytes, CRC bad"},
        // A reply with the PC's direction byte, and a packet sent with the unit's.
        {{false, 7, data, sizeof data, true, "DataPacket"},
         "      7 ms  <- 0x20 DataPacket #258, 9 bytes, CRC ok, direction 0"},
        {{true, 7, ack, sizeof ack, true, "Ack"}, "      7 ms  -> 0x90 Ack #0, 7 bytes, CRC ok, direction 1"},
        {{false, 12345678, ack, sizeof ack, true, ""}, "12345678 ms  <- 0x90 #0, 7 bytes, CRC ok"},
        {{false, 1000, ack, 0, false, ""}, "   1000 ms  <- nothing"},
        {{false, 1000, ack, 3, false, ""}, "   1000 ms  <- 3 bytes, too short for a packet"},
    };
    for (const auto& c : cases) EXPECT_EQ(TracePacketLine(c.p), c.line);
    // The data bytes never appear, whatever they hold.
    EXPECT_EQ(TracePacketLine(cases[1].p).find("AA"), std::string::npos);
}

TEST(TraceFormat, CategoriesFromAList) {
    const struct {
        const char* list;
        unsigned mask;
        const char* unknown;
    } cases[] = {
        {"", 0, ""},
        {"link", TraceBit(TraceCategory::Link), ""},
        {" Link , MODEM,cell",
         TraceBit(TraceCategory::Link) | TraceBit(TraceCategory::Modem) | TraceBit(TraceCategory::Cell), ""},
        {"all", kTraceAll, ""},
        {"file,,bogus,all,x", kTraceAll, "bogus,x"},
    };
    for (const auto& c : cases) {
        std::string unknown;
        EXPECT_EQ(ParseTraceCategories(c.list, &unknown), c.mask) << c.list;
        EXPECT_EQ(unknown, c.unknown) << c.list;
    }
    for (int i = 0; i < kTraceCategories; ++i) {
        const auto c = TraceCategory(i);
        EXPECT_EQ(ParseTraceCategories(TraceCategoryName(c)), TraceBit(c));
    }
}

TEST_F(TraceTest, OnlyTheInstalledCategoriesReachTheSink) {
    EXPECT_EQ(TraceMask(), 0u);
    Trace(TraceCategory::Link, "before");
    on(TraceBit(TraceCategory::Link) | TraceBit(TraceCategory::Cell));
    EXPECT_TRUE(TraceOn(TraceCategory::Link));
    EXPECT_FALSE(TraceOn(TraceCategory::Modem));
    for (int i = 0; i < kTraceCategories; ++i) Trace(TraceCategory(i), TraceCategoryName(TraceCategory(i)));
    SetTraceSink(nullptr, kTraceAll);
    EXPECT_EQ(TraceMask(), 0u);
    Trace(TraceCategory::Link, "after");
    EXPECT_EQ(sink.lines, (std::vector<std::pair<TraceCategory, std::string>>{
                              {TraceCategory::Link, "link"}, {TraceCategory::Cell, "cell"}}));
}

TEST_F(TraceTest, FileReadsAndWritesSayPathBytesAndResult) {
    test::TempDir tmp("mt6-trace");
    ASSERT_FALSE(tmp.path.empty());
    const fs::path file = tmp / "Mt6.dat";
    const std::string text(4704, 'x');
    on(TraceBit(TraceCategory::File));

    ASSERT_TRUE(WriteFileSafely(file, text.data(), text.size()));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes, nullptr, 100));
    std::string why;
    EXPECT_FALSE(ReadWholeFile(tmp / "missing.dat", bytes, &why, 100));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(WriteFileSafely(tmp.path, text.data(), text.size()));
    // Written in parts, the parts add up.
    SafeWriter w;
    ASSERT_TRUE(w.open(tmp / "parts.msg"));
    ASSERT_TRUE(w.write(text.data(), 10) && w.write(text.data(), 22) && w.commit());

    std::vector<std::string> lines;
    for (auto& [c, l] : sink.lines) {
        EXPECT_EQ(c, TraceCategory::File);
        lines.push_back(l);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "wrote " + file.string() + ", 4704 bytes",
                         "read " + file.string() + ", 100 bytes",
                         "read " + (tmp / "missing.dat").string() + " failed: " + why,
                         "write " + tmp.path.string() + " failed: " + tmp.path.string() + " is a folder",
                         "wrote " + (tmp / "parts.msg").string() + ", 32 bytes",
                     }));
}

TEST_F(TraceTest, AFailedWriteIsTracedOnceWithItsReason) {
    test::TempDir tmp("mt6-trace");
    ASSERT_FALSE(tmp.path.empty());
    const fs::path file = tmp / "voice.tmp";
    on(TraceBit(TraceCategory::File));
    // A file size limit makes the write itself fail (EFBIG), for root as well.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string big(8192, 'x');
    std::string why;
    const bool written = WriteFileSafely(file, big.data(), big.size(), &why);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].second, "write " + file.string() + " failed: " + why);
}
