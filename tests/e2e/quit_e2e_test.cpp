// Quit requests as users and systems deliver them, to a whole program under
// a real X server: one action delivered twice (closing the terminal, a
// signal sent to the process and to its group) is one request and lets a
// slow OnClose finish its save; a second request ends even a stuck OnClose
// at once; a worker forked without exec ends with its group.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "xharness.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kStart = 30s;
// Bounds that only catch a hang.
constexpr auto kEnd = 15s;
// A second request ends the program at once; the first, outside OnClose,
// leaves it two seconds.
constexpr double kAtOnce = 1.0;
constexpr double kGrace = 2.0;
constexpr int kSavedLines = 31;

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int LinesIn(const fs::path& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        if (line != "linia " + std::to_string(n + 1)) break;
        ++n;
    }
    return n;
}

class Quit : public testing::Test {
protected:
    void SetUp() override {
        if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
        // What a terminal gives a program: a test runner may have left some
        // of these ignored, and an ignored quit signal stays ignored.
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
        dir = fs::temp_directory_path() / ("prozel-quit-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        save = dir / "zapis.txt";
        d.emplace();
    }
    void TearDown() override {
        if (p.Running()) p.Kill();
        d.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Start(const std::vector<std::string>& args) {
        p = xh::Spawn(FORMA_PROBNA, args, dir.string());
        ASSERT_TRUE(d->FindWindowByPid(p.Pid(), kStart)) << p.Stderr();
        // Running its loop, its window shown.
        xh::Sleep(300ms);
    }

    fs::path dir, save;
    std::optional<xh::Display> d;
    xh::Process p;
};

TEST_F(Quit, OneRequestDeliveredOnceOrTwiceLetsASlowOnCloseFinishItsSave) {
    const struct {
        const char* label;
        std::vector<std::pair<int, bool>> deliveries;  // the signal, to the group
        int status;
    } cases[] = {
        {"one SIGTERM", {{SIGTERM, false}}, 128 + SIGTERM},
        {"SIGTERM to the process and to its group, as timeout sends it",
         {{SIGTERM, false}, {SIGTERM, true}},
         128 + SIGTERM},
        {"SIGINT to the group twice at once", {{SIGINT, true}, {SIGINT, true}}, 128 + SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(save);
        Start({"zapisuje", save.string()});
        for (const auto& [sig, group] : c.deliveries) kill(group ? -p.Pid() : p.Pid(), sig);
        const auto t0 = std::chrono::steady_clock::now();
        const auto code = p.WaitExit(kEnd);
        ASSERT_TRUE(code) << "it did not end";
        std::printf("%s: ended %.3f s later\n", c.label, Since(t0));
        EXPECT_EQ(*code, c.status) << p.Stderr();
        EXPECT_EQ(LinesIn(save), kSavedLines);
        EXPECT_EQ(p.Stdout(), "OnClose 1\nzapisane\nkoniec\n");
    }
}

// The terminal a program was started from is closed: its shell gets the
// hang-up and forwards it to its jobs, then the kernel hangs up the
// foreground job once that shell has gone, at once or after the shell's
// EXIT trap.
TEST_F(Quit, ClosingTheTerminalLetsASlowOnCloseFinishItsSave) {
    // The program outlives its shell: its status comes to this process.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct Unreaper {
        ~Unreaper() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } unreaper;
    const struct {
        const char* label;
        std::string setup;  // run by the shell before the program
    } cases[] = {
        {"the shell ends at once", ""},
        {"the shell's EXIT trap takes 0.3 s", "trap 'sleep 0.3' EXIT\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(save);
        int master = -1;
        const pid_t shell = forkpty(&master, nullptr, nullptr, nullptr);
        ASSERT_GE(shell, 0) << std::strerror(errno);
        if (shell == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            execlp("bash", "bash", "--norc", "--noprofile", "-i", static_cast<char*>(nullptr));
            _exit(127);
        }
        fcntl(master, F_SETFL, O_NONBLOCK);
        std::string seen;
        auto drain = [&] {
            char buf[4096];
            for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) seen.append(buf, static_cast<std::size_t>(n));
        };
        const std::string command = c.setup + "'" + std::string(FORMA_PROBNA) + "' zapisuje '" + save.string() + "'\n";
        ASSERT_EQ(write(master, command.data(), command.size()), static_cast<ssize_t>(command.size()));
        const auto program = xh::WaitFor<pid_t>(
            [&]() -> std::optional<pid_t> {
                drain();
                for (pid_t below : xh::Descendants(shell)) {
                    std::error_code ec;
                    if (fs::read_symlink("/proc/" + std::to_string(below) + "/exe", ec) == fs::canonical(FORMA_PROBNA))
                        return below;
                }
                return std::nullopt;
            },
            kStart);
        ASSERT_TRUE(program) << seen;
        ASSERT_TRUE(d->FindWindowByPid(*program, kStart)) << seen;
        xh::Sleep(300ms);
        drain();

        close(master);
        int status = 0;
        ASSERT_TRUE(xh::WaitUntil([&] { return waitpid(shell, &status, WNOHANG) == shell; }, kEnd))
            << "the shell lives";
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_TRUE(xh::WaitUntil([&] { return waitpid(*program, &status, WNOHANG) == *program; }, kEnd))
            << "the program did not end";
        std::printf("closing the terminal, %s: the program ended %.3f s after its shell\n", c.label, Since(t0));
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
        EXPECT_EQ(LinesIn(save), kSavedLines);
    }
}

// A second request, later than one action's repeat, ends the program at
// once, even while OnClose is stuck; the first alone never cuts OnClose
// short, however long it takes.
TEST_F(Quit, ASecondSigtermEndsAStuckOnCloseAtOnceAndTheFirstAloneNever) {
    const struct {
        const char* label;
        std::chrono::milliseconds gap;
    } cases[] = {
        {"0.1 s apart", 100ms},
        {"the second well after the first's two seconds", 3000ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Start({"zawiesza"});
        p.Signal(SIGTERM);
        ASSERT_TRUE(p.WaitForStdout("OnClose 1\n", kEnd)) << p.Stderr();
        xh::Sleep(c.gap);
        ASSERT_TRUE(p.Running()) << "the first request ended it while OnClose ran";
        p.Signal(SIGTERM);
        const auto t0 = std::chrono::steady_clock::now();
        const auto code = p.WaitExit(kEnd);
        const double took = Since(t0);
        ASSERT_TRUE(code) << "the second SIGTERM did not end it";
        std::printf("two SIGTERMs %s: ended %.3f s after the second\n", c.label, took);
        EXPECT_EQ(*code, 128 + SIGTERM) << p.Stderr();
        EXPECT_LE(took, kAtOnce);
    }
}

TEST_F(Quit, AWorkerForkedWithoutExecEndsWithTheFirstSigtermToItsGroup) {
    Start({"rozwidla"});
    ASSERT_TRUE(p.WaitForStdout("\n", kEnd)) << p.Stderr();
    const std::string out = p.Stdout();
    ASSERT_EQ(out.rfind("worker ", 0), 0u) << out;
    const pid_t worker = std::stoi(out.substr(7));
    ASSERT_GT(worker, 0);
    struct Reaper {
        pid_t pid;
        ~Reaper() { kill(pid, SIGKILL); }
    } reaper{worker};
    ASSERT_TRUE(xh::Alive(worker));
    kill(-p.Pid(), SIGTERM);
    const auto code = p.WaitExit(kEnd);
    ASSERT_TRUE(code) << "the program did not end";
    EXPECT_EQ(*code, 128 + SIGTERM) << p.Stderr();
    // Well past the two seconds a handler of the library's would wait.
    EXPECT_TRUE(
        xh::WaitUntil([&] { return !xh::Alive(worker); }, std::chrono::milliseconds(static_cast<int>(kGrace * 2000))))
        << "the worker outlived its group's SIGTERM";
}

}  // namespace
