// mt6ctl cell against mt6sim cell over a real pseudo-terminal: a read, a write with its
// read-back, a read-back that differs, and the service code kept out of every output.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// mt6sim cell in the background; its first line is the device.
class Sim {
public:
    explicit Sim(const std::vector<std::string>& options) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            std::vector<std::string> args = {MT6SIM_PATH, "cell", "--exit-with-parent"};
            args.insert(args.end(), options.begin(), options.end());
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(MT6SIM_PATH, argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = ::fdopen(fds[0], "r");
        device = line();
    }
    ~Sim() { stop(); }
    // Ends the simulator; what it printed after the device.
    std::vector<std::string> stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            for (std::string l = line(); !l.empty(); l = line()) printed.push_back(l);
            std::fclose(out_);
            out_ = nullptr;
        }
        return printed;
    }
    std::string device;
    std::vector<std::string> printed;

private:
    std::string line() {
        std::string s;
        if (!out_) return s;
        for (int c = std::fgetc(out_); c != EOF && c != '\n'; c = std::fgetc(out_)) s += char(c);
        return s;
    }
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

struct Result {
    int rc = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CellE2E : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mt6_cell_e2e_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void ini(const std::string& text) { std::ofstream(dir / "mt6.ini") << text; }

    Result ctl(const std::string& args) {
        std::string cmd =
            "cd '" + dir.string() + "' && '" MT6CTL_PATH "' cell " + args + " > out.txt 2> err.txt";
        int status = std::system(cmd.c_str());
        Result r;
        r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(dir / "out.txt");
        r.err = slurp(dir / "err.txt");
        return r;
    }
};

TEST_F(CellE2E, ReadThenWriteThenReadAgain) {
    Sim sim({"--spc", "246810", "--log", (dir / "sim.log").string()});
    ASSERT_FALSE(sim.device.empty());
    ini("[Ports]\nCOM3=" + sim.device + "\n[Cellphone]\nServiceCode=246810\n");

    Result r = ctl("read --port 'COM 3' --tick 100");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out,
              "Model: QV8100-CDM\n"
              "Software version: QV210A   PRL 17\n"
              "SID: 4145\n"
              "Band class: 1900 MHz\n"
              "Band: B\n"
              "ESN: 159 00662316\n"
              "Protocol: IS-2000\n"
              "MDN: 5559870000\n"
              "MIN: 5551230000\n"
              "RSSI: 15\n"
              "Reading = 15\n"
              "Status: Values read successfully\n");

    r = ctl("write --port " + sim.device + " --min 555-123-4567 --tick 100");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "MDN: 5551234567\nMIN: 5551234567\nStatus: MDN check passed.\n");

    r = ctl("read --port " + sim.device + " --tick 100");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.out.find("MDN: 5551234567\nMIN: 5551234567\n"), std::string::npos) << r.out;

    EXPECT_EQ(sim.stop(), (std::vector<std::string>{"MDN 5551234567", "MIN 5551234567"}));
    std::string log = slurp(dir / "sim.log");
    EXPECT_NE(log.find("> AT$KWSPC=****** (code matches)"), std::string::npos) << log;
    EXPECT_EQ(log.find("246810"), std::string::npos);
}

TEST_F(CellE2E, FailuresExitWithTheirText) {
    Sim sim({"--keep-min", "--echo", "--signal", "33", "--esn", "05012345"});
    ASSERT_FALSE(sim.device.empty());

    Result r = ctl("read --port " + sim.device + " --tick 100");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.out.find("ESN: 005 00074565\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("RSSI: 15\nReading = 16\n"), std::string::npos) << r.out;

    r = ctl("write --port " + sim.device + " --min 5551234567 --mdn 5557654321 --tick 100");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "mt6ctl cell: MIN check failed!  Written MIN = 5551234567, Read MIN = 5551230000.\n");
    EXPECT_EQ(r.err.find("381742"), std::string::npos);

    r = ctl("write --port " + sim.device + " --min 555-1234 --tick 100");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "mt6ctl cell: Phone Number must be 10 digits\n");

    r = ctl("read --port " + (dir / "no-such-device").string());
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err.rfind("mt6ctl cell: Error opening COM port", 0), 0u) << r.err;

    r = ctl("write --port " + sim.device);
    EXPECT_EQ(r.rc, 2);
}

TEST_F(CellE2E, WrongServiceCodeFailsTheUnlock) {
    Sim sim({});  // unlocks with 381742
    ini("[Cellphone]\nServiceCode=111111\n");
    Result r = ctl("write --port " + sim.device + " --min 5551234567 --tick 100");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "mt6ctl cell: Error unlocking module.\n");
    EXPECT_EQ(r.out, "MDN: 5551234567\nMIN: 5551234567\nStatus: Error unlocking module.\n");
    EXPECT_TRUE(sim.stop().empty());
}

}  // namespace
