// The small value types every editor shares: what a slot's kind byte says, how a time count
// reads and writes as seconds, and the entries of a directory's stored form.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "database/directory_codec.h"
#include "database/records.h"
#include "database/time_count.h"

using namespace mt6;

TEST(SlotKind, ReadsTheTypeBesideTheFlagBits) {
    const struct {
        uint8_t bits;
        int type, plainType, typeField, listed;
        bool analog, totalizer;
    } cases[] = {
        {0x00, 0, 0, 0x00, 0, false, false},
        {0x03, 3, 3, 0x03, 3, false, true},
        // Edge and polarity bits change none of the type readings.
        {0xC3, 3, 3, 0x03, 3, false, true},
        {0x10, 0, 0x10, 0x10, 4, true, false},
        // An analog slot with totalizer bits is no totalizer.
        {0x13, 3, 0x13, 0x13, 4, true, false},
        {0x21, 1, 1, 0x21, 1, false, false},
        // An unknown type is read as found.
        {0x0E, 14, 14, 0x0E, 14, false, false},
    };
    for (const auto& c : cases) {
        const SlotKind k{c.bits};
        EXPECT_EQ(k.type(), c.type) << int(c.bits);
        EXPECT_EQ(k.plainType(), c.plainType) << int(c.bits);
        EXPECT_EQ(k.typeField(), c.typeField) << int(c.bits);
        EXPECT_EQ(k.listed(), c.listed) << int(c.bits);
        EXPECT_EQ(k.analog(), c.analog) << int(c.bits);
        EXPECT_EQ(k.totalizer(), c.totalizer) << int(c.bits);
        EXPECT_EQ(int(k.edgeBits()) | k.typeField(), int(c.bits)) << int(c.bits);
    }
}

TEST(TimeCount, SecondsRoundTripAndTruncate) {
    for (int s : {0, 1, 2, 59, 1000, TimeCount::kMaxWholeSeconds}) {
        const uint16_t count = TimeCount::fromSeconds(s);
        EXPECT_EQ(count, s * 40) << s;
        EXPECT_EQ(TimeCount{count}.wholeSeconds(), s) << s;
        EXPECT_EQ(TimeCount::fromMillis(s * 1000LL), count) << s;
        EXPECT_EQ(TimeCount::fromScaled(s * 100000000LL, 100000000LL), count) << s;
    }
    EXPECT_EQ(TimeCount::kMaxWholeSeconds, 1638);
    const struct {
        uint16_t count;
        int whole;
        const char* threeDecimals;
        const char* shortText;
    } cases[] = {{0, 0, "0.000", "0"},          {1, 0, "0.025", "0.025"},
                 {39, 0, "0.975", "0.975"},     {60, 1, "1.500", "1.5"},
                 {401, 10, "10.025", "10.025"}, {65535, 1638, "1638.375", "1638.375"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TimeCount{c.count}.wholeSeconds(), c.whole) << c.count;
        EXPECT_EQ(TimeCount{c.count}.secondsText(), c.threeDecimals) << c.count;
        EXPECT_EQ(TimeCount{c.count}.shortSecondsText(), c.shortText) << c.count;
    }
}

TEST(TimeCount, PartStepsTruncateAndLongTimesStopAtTheLargestCount) {
    EXPECT_EQ(TimeCount::fromMillis(24), 0);
    EXPECT_EQ(TimeCount::fromMillis(49), 1);
    EXPECT_EQ(TimeCount::fromMillis(1638375), 65535);
    EXPECT_EQ(TimeCount::fromMillis(1638400), 65535);
    EXPECT_EQ(TimeCount::fromMillis(99999999), 65535);
    // 0.049 s in hundred-millionths: one whole step.
    EXPECT_EQ(TimeCount::fromScaled(4900000, 100000000), 1);
    EXPECT_EQ(TimeCount::fromScaled(2500000, 100000000), 1);
    EXPECT_EQ(TimeCount::fromScaled(2499999, 100000000), 0);
}

namespace {

DirectoryRecord stored(std::string_view form) {
    DirectoryRecord rec;
    std::memset(rec.data, 'Z', sizeof rec.data);  // bytes after the terminator are not read
    std::memcpy(rec.data, form.data(), form.size());
    if (form.size() < sizeof rec.data) rec.data[form.size()] = 0;
    return rec;
}

}  // namespace

TEST(DirectoryEntries, SplitsTheStoredFormAtEachSeparator) {
    const struct {
        const char* form;
        std::vector<std::string> entries;
    } cases[] = {
        {"", {""}},     {"&", {"", ""}}, {"P1V&P2V&", {"P1V", "P2V", ""}}, {"P1V&&", {"P1V", "", ""}},
        {"W5", {"W5"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        const DirectoryRecord rec = stored(c.form);
        for (std::string_view e : DirectoryEntries(rec)) got.emplace_back(e);
        EXPECT_EQ(got, c.entries) << c.form;
    }
    // A record without a zero byte ends with the record.
    const DirectoryRecord full = stored(std::string(255, 'Q') + "&");
    std::vector<std::size_t> sizes;
    for (std::string_view e : DirectoryEntries(full)) sizes.push_back(e.size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{255, 0}));
    EXPECT_EQ(StoredForm(full).size(), 256u);
}

TEST(DirectoryEntries, FirstByteAndUseAndPercent) {
    const struct {
        const char* form;
        bool startsWell, inUse;
    } cases[] = {{"", true, false},   {"&", true, false}, {"&P1&", true, false}, {"P1&", true, true},
                 {"W5&", true, true}, {"X&", true, true}, {"N&", false, true},   {"V1&", false, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(DirectoryStartsWell(stored(c.form)), c.startsWell) << c.form;
        EXPECT_EQ(DirectoryInUse(stored(c.form)), c.inUse) << c.form;
    }
    EXPECT_EQ(DirectoryPercentUsed(0), 0);
    EXPECT_EQ(DirectoryPercentUsed(2), 0);
    EXPECT_EQ(DirectoryPercentUsed(3), 1);
    EXPECT_EQ(DirectoryPercentUsed(255), 99);
    EXPECT_EQ(DirectoryPercentUsed(256), 100);
}
