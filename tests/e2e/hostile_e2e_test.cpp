// The demo as a hostile environment and an unlucky user meet it: its boxes
// where it cannot run itself again, with SIGCHLD ignored and with a box
// process killed; its box texts in the process table; quit signals while it
// cannot answer; no thread to be had; standard error on a pipe nobody reads;
// its window destroyed by another client.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "demo_fixture.h"
#include "xharness.h"

// After gtest: Xlib's macros would break its headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kStart = 30s;
// Bounds that only catch a hang.
constexpr auto kEnd = 10s;
// A second quit signal ends the program at once; the first leaves it two
// seconds for its close path.
constexpr double kAtOnce = 1.0;
constexpr double kGrace = 2.0;

#ifdef __SANITIZE_ADDRESS__
// The sanitizer's runtime reads /proc and more address space than a limit
// the tests set leaves.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

const std::string kMissing1 = "Brak pliku tekstury tekstura1.bmp";

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

pid_t ParentOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

// Running processes of the box helper this build made: what a box may leave.
std::set<pid_t> BoxProcesses() {
    std::set<pid_t> out;
    std::error_code ec;
    const fs::path helper = fs::canonical(PROZEL_BOX, ec);
    for (const auto& [pid, cmd] : xh::CommandLines()) {
        std::error_code e2;
        if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", e2) == helper && xh::Alive(pid)) out.insert(pid);
    }
    return out;
}

// Whether the program holds `name` open: it is reading it.
bool HasOpen(pid_t pid, const std::string& name) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code e2;
        if (fs::read_symlink(fd.path(), e2).filename() == name) return true;
    }
    return false;
}

// A 16384 x 16384 24-bit bitmap of zeros that takes no room on the disk.
bool WriteLargeSparseBmp(const fs::path& path) {
    constexpr std::uint32_t kSide = 16384, kRow = kSide * 3, kPixels = kRow * kSide;
    std::vector<std::uint8_t> h(54, 0);
    auto put = [&h](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) h[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    h[0] = 'B';
    h[1] = 'M';
    put(2, 54 + kPixels, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, kSide, 4);
    put(22, kSide, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, kPixels, 4);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(h.data()), static_cast<std::streamsize>(h.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::resize_file(path, 54ull + kPixels, ec);
    return !ec;
}

class Hostile : public testing::Test {
protected:
    void SetUp() override {
        if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
        dir = fs::temp_directory_path() / ("prozel-hostile-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        d.emplace();
    }
    void TearDown() override {
        if (p.Running()) p.Kill();
        for (pid_t b : seen)
            if (xh::Alive(b)) kill(b, SIGKILL);
        d.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void Start(const std::string& program, const std::vector<std::string>& args = {},
               const std::map<std::string, std::string>& env = {}) {
        p = xh::Spawn(program, args, dir.string(), env);
    }
    // What runs below the program now, remembered for the end.
    std::set<pid_t> Offspring() {
        const auto now = xh::Descendants(p.Pid());
        seen.insert(now.begin(), now.end());
        return now;
    }
    std::optional<xh::XWindow> Box(const std::string& title = "prozel") {
        auto box = d->FindWindowByTitle(title, kStart);
        Offspring();
        return box;
    }
    // Return in the box; true once it is gone.
    bool Answer(xh::XWindow box) {
        d->Focus(box, 5s);
        d->Tap(XK_Return);
        return xh::WaitUntil([&] { return !d->IsMapped(box); }, kEnd);
    }
    int MappedBoxes(const std::string& title = "prozel") {
        int n = 0;
        for (xh::XWindow w : d->ClientWindows())
            if (d->IsMapped(w) && d->Title(w) == title) ++n;
        return n;
    }
    // Once the program has ended: none of its box processes, nothing of
    // the helper, no box window.
    void ExpectNothingLeft() {
        for (pid_t b : seen) EXPECT_TRUE(xh::WaitUntil([b] { return !xh::Alive(b); }, 5s)) << "process " << b;
        EXPECT_TRUE(xh::WaitUntil([] { return BoxProcesses().empty(); }, 5s))
            << BoxProcesses().size() << " box processes are left";
        if (d) {
            EXPECT_TRUE(xh::WaitUntil([&] { return MappedBoxes() == 0; }, 5s)) << "a box window is left";
        }
    }
    void EndWithSigterm() {
        Offspring();
        p.Signal(SIGTERM);
        const auto code = p.WaitExit(kEnd);
        ASSERT_TRUE(code) << "SIGTERM did not end it";
        EXPECT_EQ(*code, 128 + SIGTERM) << p.Stderr();
        ExpectNothingLeft();
    }

    fs::path dir;
    std::optional<xh::Display> d;
    xh::Process p;
    std::set<pid_t> seen;
};

TEST_F(Hostile, NoBoxTextIsOnAnyCommandLine) {
    Start(PROZEL_DEMO);
    auto box = Box();
    ASSERT_TRUE(box) << p.Stderr();
    const auto below = Offspring();
    ASSERT_FALSE(below.empty());
    const auto lines = xh::CommandLines();
    for (const auto& [pid, cmd] : lines) {
        EXPECT_EQ(cmd.find("Brak pliku"), std::string::npos) << pid << ": " << cmd;
        EXPECT_EQ(cmd.find("tekstura1"), std::string::npos) << pid << ": " << cmd;
    }
    for (pid_t b : below) {
        const auto line = lines.find(b);
        EXPECT_EQ(line == lines.end() ? "prozel-box " : line->second, "prozel-box ") << b;
    }
    EndWithSigterm();
}

TEST_F(Hostile, ABoxShowsWhereTheProgramCannotRunItselfAgain) {
    const std::string loader = "/lib64/ld-linux-x86-64.so.2";
    const bool canHideProc = xh::Spawn("unshare", {"-r", "-m", "true"}).WaitExit(kEnd) == 0;
    const struct {
        const char* label;
        bool possible;
        std::string program;
        std::vector<std::string> args;
    } cases[] = {
        {"started through the dynamic loader", fs::exists(loader), loader, {PROZEL_DEMO}},
        // An empty file system over /proc, in a mount namespace of its own.
        {"without /proc",
         canHideProc && !kSanitized,
         "unshare",
         {"-r", "-m", "sh", "-c", "mount -t tmpfs none /proc && [ ! -e /proc/self ] && exec \"$0\"", PROZEL_DEMO}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (!c.possible) {
            std::printf("not tried here: %s\n", c.label);
            continue;
        }
        Start(c.program, c.args);
        auto first = Box();
        ASSERT_TRUE(first) << p.Stderr();
        ASSERT_TRUE(Answer(*first));
        // Closed by the user: its text is not written out, and the next
        // missing texture gets its box.
        auto second = Box();
        ASSERT_TRUE(second) << p.Stderr();
        EXPECT_EQ(p.Stderr().find(kMissing1), std::string::npos) << p.Stderr();
        EXPECT_EQ(p.Stderr().find("no box can be shown"), std::string::npos) << p.Stderr();
        EndWithSigterm();
        seen.clear();
    }
}

TEST_F(Hostile, WithSigchldIgnoredABoxShowsAndItsTextStillReachesStandardError) {
    Start("bash", {"-c", "trap '' CHLD; exec \"$0\"", PROZEL_DEMO});
    auto first = Box();
    ASSERT_TRUE(first) << p.Stderr();
    ASSERT_TRUE(Answer(*first));
    // Its end cannot be waited for (bash leaves SIGCHLD ignored across exec,
    // where dash would not), so it counts as not shown.
    EXPECT_TRUE(xh::WaitUntil([&] { return p.Stderr().find("prozel: " + kMissing1) != std::string::npos; }, kEnd))
        << p.Stderr();
    ASSERT_TRUE(Box()) << p.Stderr();
    EndWithSigterm();
}

TEST_F(Hostile, AKilledBoxProcessTakesItsWholeGroupWithIt) {
    Start(PROZEL_DEMO);
    auto first = Box();
    ASSERT_TRUE(first) << p.Stderr();
    const auto group = Offspring();
    pid_t boxProcess = 0;
    for (pid_t b : group)
        if (ParentOf(b) == p.Pid()) boxProcess = b;
    ASSERT_NE(boxProcess, 0);
    // The box process and what SDL forked to show the box.
    ASSERT_GE(group.size(), 2u);
    kill(boxProcess, SIGKILL);
    for (pid_t b : group) EXPECT_TRUE(xh::WaitUntil([b] { return !xh::Alive(b); }, kEnd)) << "process " << b;
    EXPECT_TRUE(xh::WaitUntil([&] { return !d->IsMapped(*first); }, kEnd)) << "the killed box is still shown";
    // The box was not closed by the user: its text is written out, and the
    // next box is the only one on the screen.
    EXPECT_TRUE(xh::WaitUntil([&] { return p.Stderr().find("prozel: " + kMissing1) != std::string::npos; }, kEnd));
    ASSERT_TRUE(Box()) << p.Stderr();
    EXPECT_EQ(MappedBoxes(), 1);
    EndWithSigterm();
}

// Sends `count` SIGTERMs 100 ms apart and checks the demo ends with 143:
// at once after a second one, two seconds after a lone one.
void ExpectQuitSignalsEndIt(xh::Process& p, int count, const char* when) {
    p.Signal(SIGTERM);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 1; i < count; ++i) {
        xh::Sleep(100ms);
        ASSERT_TRUE(p.Running()) << "the first signal ended it: nothing left to show";
        p.Signal(SIGTERM);
        t0 = std::chrono::steady_clock::now();
    }
    const auto code = p.WaitExit(kEnd);
    const double took = Since(t0);
    ASSERT_TRUE(code) << "still running " << when;
    EXPECT_EQ(*code, 128 + SIGTERM) << p.Stderr();
    std::printf("%d SIGTERM %s: ended %.3f s after the last\n", count, when, took);
    if (count >= 2) {
        EXPECT_LE(took, kAtOnce);
    } else {
        EXPECT_GE(took, kGrace - 0.1) << "it did not wait for its close path";
        EXPECT_LE(took, kGrace + kAtOnce);
    }
}

TEST_F(Hostile, QuitSignalsEndAStartUpBusyWithThreeLargeBitmaps) {
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(WriteLargeSparseBmp(dir / ("tekstura" + std::to_string(n) + ".bmp")));
    for (int count : {2, 1}) {
        SCOPED_TRACE(count);
        Start(PROZEL_DEMO);
        // Well into the first bitmap: its file is open and the program has
        // been at it for a while.
        ASSERT_TRUE(xh::WaitUntil([&] { return HasOpen(p.Pid(), "tekstura1.bmp"); }, kStart)) << p.Stderr();
        xh::Sleep(500ms);
        ASSERT_TRUE(p.Running()) << p.Stderr();
        ExpectQuitSignalsEndIt(p, count, "during the start-up");
        ExpectNothingLeft();
    }
}

TEST_F(Hostile, TwoQuitSignalsEndTheDemoWithItsHelpBoxOpen) {
    ASSERT_TRUE(xh::WriteTextures(dir, xh::kPrimaryTextures));
    Start(PROZEL_DEMO);
    auto w = d->FindWindowByPid(p.Pid(), kStart);
    ASSERT_TRUE(w) << p.Stderr();
    d->Focus(*w, 5s);
    d->Tap(XK_F1);
    ASSERT_TRUE(Box("TProzel")) << p.Stderr();
    ExpectQuitSignalsEndIt(p, 2, "with the help box open");
    ExpectNothingLeft();
}

TEST_F(Hostile, QuitSignalsEndTheDemoWhileItsXServerIsStopped) {
    ASSERT_TRUE(xh::WriteTextures(dir, xh::kPrimaryTextures));
    d.reset();  // this test's own server only
    for (int count : {2, 1}) {
        SCOPED_TRACE(count);
        xh::PrivateXServer x({"+extension", "GLX"});
        ASSERT_FALSE(x.name.empty()) << x.server.Stderr();
        Start(PROZEL_DEMO, {}, {{"DISPLAY", x.name}});
        {
            // The harness's connection must not be the one left waiting.
            xh::Display own(x.name);
            ASSERT_TRUE(own.FindWindowByPid(p.Pid(), kStart)) << p.Stderr();
            xh::Sleep(300ms);
        }
        x.server.Signal(SIGSTOP);
        // Long enough for the demo to be stuck in a request.
        xh::Sleep(500ms);
        ExpectQuitSignalsEndIt(p, count, "with its X server stopped");
        x.server.Signal(SIGCONT);
    }
}

TEST_F(Hostile, WithoutThreadsOrAddressSpaceTheDemoFailsClearlyOrGoesOn) {
    ASSERT_TRUE(xh::WriteTextures(dir, xh::kPrimaryTextures));
    {
        SCOPED_TRACE("RLIMIT_NPROC 1");
        // The process limit binds no root: the demo runs as nobody then.
        std::vector<std::string> command;
        std::string program = PROZEL_DEMO;
        fs::path copy;
        if (geteuid() == 0) {
            command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
            // The build tree may lie in a folder nobody cannot enter (a
            // clone in a mktemp folder): nobody runs a copy from one of its own.
            char tmpl[] = "/tmp/prozel-nproc.XXXXXX";
            ASSERT_TRUE(mkdtemp(tmpl));
            copy = tmpl;
            fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
            fs::copy_file(program, copy / "prozel-demo");
            program = (copy / "prozel-demo").string();
        }
        command.insert(command.end(), {"prlimit", "--nproc=1", program});
        Start(command[0], {command.begin() + 1, command.end()});
        const auto code = p.WaitExit(kStart);
        ASSERT_TRUE(code) << "it did not end";
        EXPECT_NE(*code, 0) << p.Stderr();
        EXPECT_LT(*code, 128) << "ended by a signal\n" << p.Stderr();
        EXPECT_NE(p.Stderr().find("no thread"), std::string::npos) << p.Stderr();
        ExpectNothingLeft();
        if (!copy.empty()) fs::remove_all(copy);
    }
    if (kSanitized) {
        std::printf("not tried here: ulimit -v 900000 under AddressSanitizer\n");
    } else {
        // 900 MB of address space: too little for the GL driver's threads
        // and a box's thread. No abort: what cannot be shown is written out.
        SCOPED_TRACE("ulimit -v 900000");
        fs::remove(dir / "tekstura1.bmp");
        Start("prlimit", {"--as=921600000", PROZEL_DEMO});
        const auto t0 = std::chrono::steady_clock::now();
        int answered = 0;
        while (Since(t0) < 5 && p.Running())
            if (auto box = d->FindWindowByTitle("prozel", 500ms)) answered += Answer(*box);
        ASSERT_TRUE(p.Running()) << p.Stderr();
        // The missing texture's text reached the user, in a box or, with no
        // thread for the box, on standard error.
        if (answered == 0) {
            EXPECT_NE(p.Stderr().find(kMissing1), std::string::npos) << p.Stderr();
        }
        std::printf("ulimit -v 900000: %d boxes shown\n%s", answered, p.Stderr().c_str());
        EndWithSigterm();
    }
}

TEST_F(Hostile, StandardErrorOnAPipeWhoseReaderHasQuitIsOnlyAFailedWrite) {
    ASSERT_TRUE(xh::WriteTextures(dir, {std::nullopt, std::nullopt, xh::Rgb{0, 0, 255}}));
    // head reads the first reason line and quits; the demo writes more.
    Start("bash", {"-c", "\"$0\" 2>&1 | head -1; echo \"demo ${PIPESTATUS[0]}\"", PROZEL_DEMO});
    for (int n = 0; n < 2; ++n) {
        auto box = Box();
        ASSERT_TRUE(box) << p.Stdout() << p.Stderr();
        ASSERT_TRUE(Answer(*box));
    }
    const auto main = d->FindWindowByTitle("Prozel, OpenGL", kStart);
    ASSERT_TRUE(main) << p.Stdout();
    xh::Sleep(300ms);
    d->Focus(*main, 5s);
    d->Tap(XK_Escape);
    ASSERT_TRUE(p.WaitExit(kEnd)) << "Escape did not end it";
    EXPECT_NE(p.Stdout().find("texture \"tekstura1.bmp\""), std::string::npos) << p.Stdout();
    EXPECT_NE(p.Stdout().find("demo 0\n"), std::string::npos) << p.Stdout();
    ExpectNothingLeft();
}

TEST_F(Hostile, AWindowDestroyedByAnotherClientEndsTheProgramThroughItsClosePath) {
    ASSERT_TRUE(xh::WriteTextures(dir, xh::kPrimaryTextures));
    const struct {
        const char* program;
        std::vector<std::string> args;
        const char* closes;  // what its close path prints
    } cases[] = {
        {PROZEL_DEMO, {}, ""},
        {FORMA_PROBNA, {"rzuca"}, "OnClose 1\nkoniec\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        Start(c.program, c.args);
        auto w = d->FindWindowByPid(p.Pid(), kStart);
        ASSERT_TRUE(w) << p.Stderr();
        // Drawing, and, for the throwing form, its box open.
        xh::Sleep(500ms);
        Offspring();
        // What xdotool windowclose does.
        XDestroyWindow(d->Raw(), *w);
        d->Sync();
        const auto t0 = std::chrono::steady_clock::now();
        const auto code = p.WaitExit(kEnd);
        const double took = Since(t0);
        ASSERT_TRUE(code) << "it did not end";
        std::printf("%s: ended %.3f s after its window was destroyed\n", c.program, took);
        EXPECT_LE(took, kGrace);
        EXPECT_EQ(*code, 1) << p.Stderr();
        const std::string err = p.Stderr();
        const std::string line = "prozel: the main window was destroyed by another program\n";
        const auto at = err.find(line);
        EXPECT_NE(at, std::string::npos) << err;
        EXPECT_EQ(err.find(line, at + 1), std::string::npos) << "said twice\n" << err;
        EXPECT_EQ(err.find("X error"), std::string::npos) << err;
        if (*c.closes) {
            const std::string out = p.Stdout();
            EXPECT_NE(out.find(c.closes), std::string::npos) << out;
            EXPECT_EQ(out.find("OnClose 2"), std::string::npos) << out;
        }
        ExpectNothingLeft();
        seen.clear();
    }
}

// A main window destroyed before it is mapped is still the main window: its
// one line, the close path and status 1, and no wait for a map that cannot
// come. With a texture missing, the first box is up before the demo's window
// is mapped; the test form waits without the loop before it is.
TEST_F(Hostile, AMainWindowDestroyedBeforeItIsShownEndsTheProgramWithStatus1) {
    const std::string line = "prozel: the main window was destroyed by another program\n";
    enum When { BoxOpen, LastBoxAnswered, LoopNotRunning };
    const struct {
        const char* label;
        When when;
    } cases[] = {
        {"while the first box is open", BoxOpen},
        {"as the last box is answered", LastBoxAnswered},
        {"while the loop does not run", LoopNotRunning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::optional<xh::XWindow> box;
        if (c.when == LoopNotRunning) {
            Start(FORMA_PROBNA, {"czeka"});
            ASSERT_TRUE(p.WaitForStdout("czekam\n", kStart)) << p.Stderr();
        } else {
            Start(PROZEL_DEMO);
            box = Box();
            ASSERT_TRUE(box) << p.Stderr();
        }
        const auto main = xh::WaitFor<xh::XWindow>(
            [&]() -> std::optional<xh::XWindow> {
                for (xh::XWindow w : d->ClientWindowsOf(p.Pid()))
                    if (d->Title(w).value_or("").rfind("Prozel, OpenGL", 0) == 0) return w;
                return std::nullopt;
            },
            kEnd);
        ASSERT_TRUE(main) << "no main window made";
        ASSERT_FALSE(d->IsMapped(*main));
        if (c.when == LastBoxAnswered) {
            // The three textures' boxes, the last one answered just before
            // the window goes.
            for (int n = 1; n < 3; ++n) {
                ASSERT_TRUE(Answer(*box)) << n;
                box = Box();
                ASSERT_TRUE(box) << p.Stderr();
            }
            d->Focus(*box, 5s);
            d->Tap(XK_Return);
        }
        // What xdotool windowclose does.
        XDestroyWindow(d->Raw(), *main);
        d->Sync();
        const auto t0 = std::chrono::steady_clock::now();
        const auto code = p.WaitExit(kEnd);
        ASSERT_TRUE(code) << "it did not end\n" << p.Stderr();
        std::printf("%s: ended %.3f s after its window was destroyed\n", c.label, Since(t0));
        EXPECT_EQ(*code, 1) << p.Stderr();
        const std::string err = p.Stderr();
        const auto at = err.find(line);
        EXPECT_NE(at, std::string::npos) << err;
        EXPECT_EQ(err.find(line, at + 1), std::string::npos) << "said twice\n" << err;
        EXPECT_EQ(err.find("a window was destroyed"), std::string::npos) << err;
        if (c.when == LoopNotRunning) {
            EXPECT_EQ(p.Stdout(), "czekam\nOnClose 1\nkoniec\n");
        }
        ExpectNothingLeft();
        seen.clear();
    }
}

}  // namespace
