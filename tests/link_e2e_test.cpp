// The five transfers through mt6ctl over a real pseudo-terminal against mt6sim. These run in
// real time (each opens a port, so each waits the two seconds after opening).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/records.h"
#include "link/wire_image.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

Bytes Pattern(size_t n, unsigned seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * 31 + seed * 17 + (i >> 9)) & 0xFF);
    return b;
}

// mt6sim unit in the background; its first line of output is the device.
class Simulator {
public:
    Simulator(const std::vector<std::string>& options, const fs::path& cwd) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            if (::chdir(cwd.c_str()) != 0) ::_exit(127);
            std::vector<std::string> args = {MT6SIM_PATH, "unit", "--idle-exit", "30"};
            args.insert(args.end(), options.begin(), options.end());
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') device_ += c;
        ::close(out[0]);
    }
    ~Simulator() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& device() const { return device_; }
    void stop() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            reaped_ = true;
        }
    }
    // The simulator ends by itself once the programmer closed the port after EndLink.
    bool endsWithin(int ms) {
        for (int t = 0; t < ms; t += 20) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            ::usleep(20000);
        }
        return false;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::string device_;
};

struct CtlRun {
    int rc = -1;
    std::string err;
};

// mt6ctl with its stderr in a file of cwd.
class Ctl {
public:
    Ctl(const std::vector<std::string>& args, const fs::path& cwd) : errFile_(cwd / "ctl.err") {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(cwd.c_str()) != 0) ::_exit(127);
            FILE* f = std::fopen(errFile_.c_str(), "w");
            ::dup2(fileno(f), 2);
            std::vector<std::string> all = {MT6CTL_PATH};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    CtlRun wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        CtlRun r;
        r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        Bytes e = ReadFile(errFile_);
        r.err.assign(e.begin(), e.end());
        return r;
    }

private:
    fs::path errFile_;
    pid_t pid_ = -1;
};

CtlRun RunCtl(const std::vector<std::string>& args, const fs::path& cwd) {
    return Ctl(args, cwd).wait();
}

class LinkE2e : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        static std::atomic<int> n{0};
        dir = fs::path(::testing::TempDir()) /
              ("link_e2e_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    int count(const std::string& log, const std::string& what) {
        int n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    }
    std::string log() {
        Bytes b = ReadFile(dir / "sim.log");
        return std::string(b.begin(), b.end());
    }
};

}  // namespace

TEST_F(LinkE2e, WriteDatabase) {
    Bytes dat = Pattern(mt6::dbasesize, 1);
    WriteFile(dir / "in.dat", dat);
    Simulator sim({"--db", (dir / "unit.dat").string(), "--drop", "1"}, dir);
    ASSERT_FALSE(sim.device().empty());
    CtlRun r = RunCtl({"write-db", "in.dat", "--port", sim.device()}, dir);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find("Database transferred to the Mt6"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No response - retry 1"), std::string::npos) << r.err;
    EXPECT_TRUE(sim.endsWithin(3000));
    mt6::Database expect;
    std::memcpy(expect.bytes(), dat.data(), dat.size());
    mt6::PrepareDatabase(expect, false, '5');
    Bytes stored = ReadFile(dir / "unit.dat");
    ASSERT_EQ(stored.size(), mt6::dbasesize);
    EXPECT_EQ(std::memcmp(stored.data(), expect.bytes(), mt6::dbasesize), 0);
}

TEST_F(LinkE2e, ReadDatabaseThroughAComPortNameAndBrokenReplies) {
    Bytes dat = Pattern(mt6::dbasesize, 2);
    WriteFile(dir / "unit.dat", dat);
    Simulator sim({"--db", (dir / "unit.dat").string(), "--noise", "--bad-crc-once", "--log",
                   (dir / "sim.log").string()},
                  dir);
    ASSERT_FALSE(sim.device().empty());
    std::ofstream(dir / "mt6.ini") << "[Ports]\nCOM3=" << sim.device() << "\n";
    CtlRun r = RunCtl({"read-db", "out.dat", "--port", "COM 3"}, dir);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "out.dat"), dat);
    EXPECT_TRUE(sim.endsWithin(3000));
    // Packet 0 was asked for twice: its first reply had a broken CRC.
    EXPECT_EQ(count(log(), "\"from\":\"pc\",\"type\":\"0x20\",\"number\":0"), 2);
}

TEST_F(LinkE2e, AFailedReadKeepsTheOldFile) {
    WriteFile(dir / "out.dat", {'o', 'l', 'd'});
    {
        Simulator sim({"--log", (dir / "sim.log").string(), "--reply-delay", "300"}, dir);
        ASSERT_FALSE(sim.device().empty());
        Ctl ctl({"read-db", "out.dat", "--port", sim.device()}, dir);
        // The unit goes away once the second packet has been asked for.
        for (int t = 0; t < 10000 && count(log(), "\"type\":\"0x20\",\"number\":1") == 0; t += 10)
            ::usleep(10000);
        sim.stop();
        CtlRun r = ctl.wait();
        EXPECT_EQ(r.rc, 1) << r.err;
        EXPECT_NE(r.err.find("Transfer failed at packet number 2"), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadFile(dir / "out.dat"), (Bytes{'o', 'l', 'd'}));
    CtlRun bad = RunCtl({"read-db", "out.dat", "--port", (dir / "no-such-port").string()}, dir);
    EXPECT_EQ(bad.rc, 1);
    EXPECT_NE(bad.err.find("Error opening COM port"), std::string::npos) << bad.err;
}

TEST_F(LinkE2e, WriteVocabulary) {
    Bytes voc = Pattern(3 * 4096, 3);
    WriteFile(dir / "voc.bin", voc);
    Simulator sim({"--log", (dir / "sim.log").string()}, dir);
    CtlRun r = RunCtl({"write-vocab", "voc.bin", "--port", sim.device()}, dir);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find("Vocab succesfully transferred to the Mt6"), std::string::npos) << r.err;
    EXPECT_TRUE(sim.endsWithin(3000));
    std::string l = log();
    EXPECT_EQ(count(l, "\"from\":\"pc\",\"type\":\"0x02\""), 1);
    EXPECT_EQ(count(l, "\"type\":\"0x20\",\"number\":2,\"length\":4103"), 1);
    CtlRun bad = RunCtl({"write-vocab", "in.dat", "--port", sim.device()}, dir);
    EXPECT_EQ(bad.rc, 1);
    EXPECT_NE(bad.err.find("CANNOT OPEN VOCABULARY FILE"), std::string::npos) << bad.err;
}

TEST_F(LinkE2e, WriteVoices) {
    Bytes voices = Pattern(2 * 4096, 4);
    WriteFile(dir / "in.msg", voices);
    Simulator sim({"--voices", (dir / "unit.msg").string()}, dir);
    CtlRun r = RunCtl({"write-voices", "in.msg", "--port", sim.device()}, dir);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find("1 seconds remaining."), std::string::npos) << r.err;
    EXPECT_TRUE(sim.endsWithin(3000));
    EXPECT_EQ(ReadFile(dir / "unit.msg"), voices);
}

TEST_F(LinkE2e, ReadVoices) {
    Bytes voices = Pattern(23 * 4096, 5);
    WriteFile(dir / "unit.msg", voices);
    Simulator sim({"--voices", (dir / "unit.msg").string()}, dir);
    CtlRun r = RunCtl({"read-voices", "out.msg", "--port", sim.device()}, dir);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "out.msg"), voices);
    EXPECT_FALSE(fs::exists(dir / "voice.tmp"));
    EXPECT_TRUE(sim.endsWithin(3000));
}
