// Leaving the unit working, through mt6ctl against mt6sim on real pseudo-terminals: detect,
// write-db --backup and --verify, and write-db reading its file as Open does.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/data_file.h"
#include "database/records.h"
#include "database/settings.h"
#include "link/wire_image.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

using mt6::test::ReadFile;
using mt6::test::WriteFile;

// A data file whose mode byte says Basic, so that Open takes it as it is.
Bytes BasicPattern(unsigned seed) {
    Bytes b(mt6::dbasesize);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t((i * 37 + seed * 11 + (i >> 8)) & 0xFF);
    b[mt6::dbasesize - 256 + 42] = 1;
    return b;
}

mt6::test::RunResult RunCtl(const std::vector<std::string>& args, const fs::path& cwd) {
    std::vector<std::string> argv = {MT6CTL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return mt6::test::Run(argv, cwd);
}

struct Unit : mt6::test::Simulator {
    Unit(std::vector<std::string> options, const fs::path& cwd)
        : Simulator("unit", With(std::move(options)), cwd) {}
    static std::vector<std::string> With(std::vector<std::string> o) {
        o.insert(o.begin(), {"--idle-exit", "30"});
        return o;
    }
};

class LinkUnitE2e : public ::testing::Test {
protected:
    mt6::test::TempDir tmp{"link_unit_e2e"};
    const fs::path& dir = tmp.path;
    std::string log() {
        Bytes b = ReadFile(dir / "sim.log");
        return std::string(b.begin(), b.end());
    }
    // The image the unit holds after a write of `file`: read as Open reads it, with the
    // transfer code the write puts in.
    Bytes expectedAfterWrite(const fs::path& file) {
        mt6::Database db{};
        std::string message;
        EXPECT_TRUE(mt6::LoadImage(file, db, mt6::Settings{}, message)) << message;
        mt6::PrepareDatabase(db, false, '5');
        return Bytes(db.bytes(), db.bytes() + mt6::dbasesize);
    }
};

}  // namespace

// Missing, silent and answering ports: only the answering one is named without --verbose,
// under its COM name when mt6.ini gives it one; the run stays within the link's time-outs.
TEST_F(LinkUnitE2e, DetectFindsTheAnsweringPortAmongOthers) {
    Unit answering({"--persist"}, dir);
    Unit silent({"--silent"}, dir);
    ASSERT_FALSE(answering.device.empty());
    ASSERT_FALSE(silent.device.empty());
    std::ofstream(dir / "mt6.ini") << "[Ports]\nCOM2=" << answering.device << "\n";
    const std::string missing = (dir / "no-such-port").string();

    auto t0 = std::chrono::steady_clock::now();
    auto r =
        RunCtl({"detect", "--port", missing, "--port", silent.device, "--port", "COM 2", "--verbose"}, dir);
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("COM 2 (" + answering.device + "): MT6CELL 2.50\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(missing + ": "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(silent.device + ": no answer\n"), std::string::npos) << r.out;
    // Two ports opened (2 s each), three silent queries, one end wait: well under 12 s.
    EXPECT_LT(took, std::chrono::seconds(12));

    r = RunCtl({"detect", "--port", missing, "--port", silent.device}, dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
}

// The backup holds what a read-db gives; the write then goes ahead on the same line.
TEST_F(LinkUnitE2e, BackupBeforeTheWriteEqualsARead) {
    const Bytes before = BasicPattern(1), next = BasicPattern(2);
    WriteFile(dir / "unit.dat", before);
    WriteFile(dir / "next.dat", next);
    Unit sim({"--persist", "--db", (dir / "unit.dat").string()}, dir);
    ASSERT_FALSE(sim.device.empty());
    auto r = RunCtl({"read-db", "read.dat", "--port", sim.device}, dir);
    ASSERT_EQ(r.code, 0) << r.err;
    r = RunCtl({"write-db", "next.dat", "--backup", "backup.dat", "--port", sim.device}, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "backup.dat"), ReadFile(dir / "read.dat"));
    EXPECT_EQ(ReadFile(dir / "backup.dat"), before);
    EXPECT_EQ(ReadFile(dir / "unit.dat"), expectedAfterWrite(dir / "next.dat"));
}

// A backup that cannot be read, or could not be stored, stops the write before it starts.
TEST_F(LinkUnitE2e, NothingIsWrittenWhenTheBackupFails) {
    const Bytes before = BasicPattern(3);
    WriteFile(dir / "unit.dat", before);
    WriteFile(dir / "next.dat", BasicPattern(4));
    Unit sim({"--persist", "--db", (dir / "unit.dat").string(), "--drop", "0", "--drop-attempts", "3",
              "--log", (dir / "sim.log").string()},
             dir);
    ASSERT_FALSE(sim.device.empty());
    auto r = RunCtl({"write-db", "next.dat", "--backup", "backup.dat", "--port", sim.device}, dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("the backup read failed"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing was written to the unit"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "backup.dat"));
    EXPECT_NE(log().find("\"type\":\"0x40\""), std::string::npos);  // the read was tried
    EXPECT_EQ(log().find("\"type\":\"0x00\""), std::string::npos);  // no WriteDatabase
    EXPECT_EQ(ReadFile(dir / "unit.dat"), before);

    // An output that cannot be written is refused before the line opens.
    r = RunCtl(
        {"write-db", "next.dat", "--backup", "missing/backup.dat", "--port", (dir / "no-port").string()},
        dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "mt6ctl: missing/backup.dat: cannot write (cannot create a file in missing: No such file or "
              "directory)\n");
}

// A good unit passes; one that does not keep one byte fails with the field named, over the
// same listing as mt6ctl diff.
TEST_F(LinkUnitE2e, VerifyNamesTheFieldTheUnitDidNotKeep) {
    WriteFile(dir / "next.dat", BasicPattern(5));
    {
        Unit good({"--db", (dir / "good.dat").string()}, dir);
        ASSERT_FALSE(good.device.empty());
        // -v: what a good step says, on stderr, which is no terminal here.
        auto r = RunCtl({"write-db", "next.dat", "--verify", "-v", "--port", good.device}, dir);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("The unit holds the same configuration."), std::string::npos) << r.err;
    }
    // Byte 4 of the general record (the first block after dir, group and alm).
    const int at = 1536 + 512 + 2400 + 4;
    Unit bad({"--db", (dir / "bad.dat").string(), "--forget-byte", std::to_string(at)}, dir);
    ASSERT_FALSE(bad.device.empty());
    auto r = RunCtl({"write-db", "next.dat", "--verify", "--port", bad.device}, dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("mt6ctl: The unit did not keep what it acknowledged.\n"), std::string::npos)
        << r.err;
    // The same lines diff gives for the image sent against what the unit holds.
    WriteFile(dir / "sent.dat", expectedAfterWrite(dir / "next.dat"));
    Bytes held = ReadFile(dir / "bad.dat");
    ASSERT_EQ(held.size(), mt6::dbasesize);
    auto d = RunCtl({"diff", "--raw", "sent.dat", "bad.dat"}, dir);
    EXPECT_EQ(d.code, 1);
    EXPECT_FALSE(d.out.empty());
    EXPECT_EQ(r.out, d.out);
    EXPECT_EQ(r.out.rfind("gen.", 0), 0u) << r.out;
}

// The unit gets the file as File, Open reads it: an Advanced file is repaired on the way.
TEST_F(LinkUnitE2e, WriteDbSendsTheFileAsOpenReadsIt) {
    Bytes raw = BasicPattern(6);
    raw[mt6::dbasesize - 256 + 42] = 0;  // Advanced
    WriteFile(dir / "adv.dat", raw);
    const Bytes expect = expectedAfterWrite(dir / "adv.dat");
    Bytes rawSent = raw;
    {
        mt6::Database db{};
        std::memcpy(db.bytes(), raw.data(), raw.size());
        mt6::PrepareDatabase(db, false, '5');
        rawSent.assign(db.bytes(), db.bytes() + mt6::dbasesize);
    }
    ASSERT_NE(expect, rawSent);  // the repair changes this file
    Unit sim({"--db", (dir / "unit.dat").string()}, dir);
    ASSERT_FALSE(sim.device.empty());
    auto r = RunCtl({"write-db", "adv.dat", "--port", sim.device}, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "unit.dat"), expect);
}
