// A unit that answers just after the silence limit, through mt6ctl over a real
// pseudo-terminal against mt6sim: no late reply may be filed for the next packet. Its own
// program, so that its real time runs beside the other transfers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/records.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

using mt6::test::ReadFile;
using mt6::test::WriteFile;

}  // namespace

// Every reply 1.1 s late: each lands after its own wait and would be taken for the next
// request's. The read must not end with a file made of the wrong packets.
TEST(LinkLateE2e, ADatabaseReadFromAUnitThatAnswersLateNeverStoresTheWrongPackets) {
    mt6::test::TempDir tmp{"link_late_e2e"};
    const fs::path& dir = tmp.path;
    Bytes dat(mt6::dbasesize);
    for (size_t i = 0; i < dat.size(); ++i) dat[i] = uint8_t(i * 7 + (i >> 8));
    WriteFile(dir / "unit.dat", dat);
    WriteFile(dir / "out.dat", {'o', 'l', 'd'});
    mt6::test::Simulator sim(
        "unit", {"--idle-exit", "30", "--reply-delay", "1100", "--db", (dir / "unit.dat").string()}, dir);
    ASSERT_FALSE(sim.device.empty());
    auto r = mt6::test::Run({MT6CTL_PATH, "read-db", "out.dat", "--port", sim.device}, dir);
    const Bytes out = ReadFile(dir / "out.dat");
    if (r.code == 0) {
        EXPECT_EQ(out, dat) << "a read reported as done stored other bytes";
    } else {
        EXPECT_EQ(out, (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(r.err.find("Success"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("mt6ctl: The unit did not acknowledge the start of the transfer."),
                  std::string::npos)
            << r.err;
    }
}
