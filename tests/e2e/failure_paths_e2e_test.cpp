// Whole programs on the failure paths, under a real X server: a handler that
// throws on every frame, quit signals with and without a box, closes the
// window manager asks for, Alt keys, double clicks, hostile environments,
// and X servers without GLX or with a lying window manager.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "xharness.h"

// After gtest: Xlib's macros (None, Bool, Status) would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kStart = 30s;
// Bounds that only catch a hang; the figures themselves are measured apart.
constexpr auto kEnd = 10s;
const std::string kDemoDir = PROZEL_SOURCE_DIR "/demo";

// The sockets the processes hold, each counted once however many of them
// share it: each X connection is one.
int Sockets(const std::set<pid_t>& pids) {
    std::set<std::string> sockets;
    std::error_code ec;
    for (pid_t p : pids)
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(p) + "/fd", ec)) {
            std::error_code e2;
            const std::string target = fs::read_symlink(fd.path(), e2).string();
            if (target.rfind("socket:", 0) == 0) sockets.insert(target);
        }
    return static_cast<int>(sockets.size());
}

std::vector<xh::XWindow> MappedWithTitle(xh::Display& d, const std::string& title) {
    std::vector<xh::XWindow> out;
    for (xh::XWindow w : d.ClientWindows())
        if (d.IsMapped(w) && d.Title(w) == title) out.push_back(w);
    return out;
}

// Answers the box with this title with Return; false when none came.
bool AnswerBox(xh::Display& d, const std::string& title) {
    auto box = d.FindWindowByTitle(title, kStart);
    if (!box) return false;
    d.Focus(*box, 5s);
    d.Tap(XK_Return);
    return xh::WaitUntil([&] { return !d.IsMapped(*box); }, kEnd);
}

std::optional<int> WaitExit(xh::Process& p, std::chrono::milliseconds bound, double* seconds = nullptr) {
    const auto t0 = std::chrono::steady_clock::now();
    auto code = p.WaitExit(bound);
    if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return code;
}

class Programs : public testing::Test {
protected:
    void SetUp() override {
        if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
        d.emplace();
    }
    void TearDown() override {
        if (p.Running()) p.Kill();
        d.reset();
    }
    xh::XWindow Start(const std::string& exe, const std::vector<std::string>& args = {},
                      const std::string& cwd = kDemoDir, const std::map<std::string, std::string>& env = {}) {
        p = xh::Spawn(exe, args, cwd, env);
        auto w = d->FindWindowByPid(p.Pid(), kStart);
        EXPECT_TRUE(w) << p.Stderr();
        return w.value_or(0);
    }
    void EscapeEndsWith(xh::XWindow w, int status) {
        d->Focus(w, 5s);
        d->Tap(XK_Escape);
        const auto code = p.WaitExit(kEnd);
        ASSERT_TRUE(code) << "Escape did not end it";
        EXPECT_EQ(*code, status) << p.Stderr();
    }
    std::optional<xh::Display> d;
    xh::Process p;
};

TEST_F(Programs, AThrowingSceneShowsOneBoxAtATimeAndSigtermEndsIt) {
    Start(FORMA_PROBNA, {"rzuca"});
    ASSERT_TRUE(d->FindWindowByTitle("prozel", kStart)) << p.Stderr();
    std::set<pid_t> seen;
    std::size_t mostProcesses = 0, mostBoxes = 0;
    int mostSockets = 0;
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
        const auto below = xh::Descendants(p.Pid());
        seen.insert(below.begin(), below.end());
        mostProcesses = std::max(mostProcesses, below.size());
        auto all = below;
        all.insert(p.Pid());
        mostSockets = std::max(mostSockets, Sockets(all));
        mostBoxes = std::max(mostBoxes, MappedWithTitle(*d, "prozel").size());
        xh::Sleep(100ms);
    }
    // One box: its process and the one SDL's box forks for itself.
    EXPECT_LE(mostProcesses, 2u);
    EXPECT_EQ(mostBoxes, 1u);
    // The program's two (X and the session bus), the box process's two and
    // the one SDL's box opens, with room for a library's extra connection
    // (seen: 7 on a busy machine): before, every tick added a box and its X
    // connection until the server refused new clients, 95 after one second.
    EXPECT_LE(mostSockets, 10);
    std::printf("at most %zu box processes, %zu box windows and %d sockets in 10 s\n", mostProcesses, mostBoxes,
                mostSockets);
    // The ticks that failed while the box was open: on standard error, with
    // the exception's own text.
    const std::string err = p.Stderr();
    std::size_t repeats = 0;
    for (auto at = err.find("prozel: vector::_M_range_check"); at != std::string::npos;
         at = err.find("prozel: vector::_M_range_check", at + 1))
        ++repeats;
    EXPECT_GT(repeats, 10u) << err.substr(0, 2000);

    double took = 0;
    p.Signal(SIGTERM);
    const auto code = WaitExit(p, kEnd, &took);
    ASSERT_TRUE(code) << "SIGTERM did not end it";
    EXPECT_EQ(*code, 128 + SIGTERM);
    EXPECT_NE(p.Stdout().find("OnClose 1\n"), std::string::npos) << p.Stdout();
    EXPECT_NE(p.Stdout().find("koniec"), std::string::npos);
    std::printf("SIGTERM with a box open ended the program in %.3f s\n", took);
    for (pid_t b : seen) {
        EXPECT_TRUE(xh::WaitUntil([b] { return !xh::Alive(b); }, 5s)) << "box process " << b << " lingers";
    }
}

TEST_F(Programs, SigkillWithABoxOpenLeavesNoBoxProcess) {
    Start(FORMA_PROBNA, {"rzuca"});
    ASSERT_TRUE(d->FindWindowByTitle("prozel", kStart)) << p.Stderr();
    xh::Sleep(1s);
    const auto boxes = xh::Descendants(p.Pid());
    ASSERT_FALSE(boxes.empty());
    p.Kill();
    const auto t0 = std::chrono::steady_clock::now();
    auto lingering = [&] { return std::count_if(boxes.begin(), boxes.end(), [](pid_t b) { return xh::Alive(b); }); };
    EXPECT_TRUE(xh::WaitUntil([&] { return lingering() == 0; }, 5s))
        << lingering() << " box processes outlived the program";
    std::printf("box processes gone %.3f s after SIGKILL of the program\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    EXPECT_TRUE(xh::WaitUntil([&] { return MappedWithTitle(*d, "prozel").empty(); }, 5s));
}

TEST_F(Programs, QuitSignalsEndTheDemoWithAndAfterItsHelpBox) {
    const struct {
        int sig;
        bool boxOpen;
    } cases[] = {{SIGINT, false}, {SIGTERM, true}, {SIGHUP, true}, {SIGINT, true}};
    // A shell starts background commands with SIGINT ignored, and a program
    // keeps a quit signal it inherits ignored: the demo must start with the
    // defaults a terminal gives it.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.sig << (c.boxOpen ? " with the box open" : " after it"));
        const xh::XWindow w = Start(PROZEL_DEMO);
        ASSERT_NE(w, 0u);
        d->Focus(w, 5s);
        d->Tap(XK_F1);
        auto box = d->FindWindowByTitle("TProzel", kStart);
        ASSERT_TRUE(box) << p.Stderr();
        if (!c.boxOpen) {
            ASSERT_TRUE(AnswerBox(*d, "TProzel"));
        }
        const auto boxes = xh::Descendants(p.Pid());
        double took = 0;
        p.Signal(c.sig);
        const auto code = WaitExit(p, kEnd, &took);
        ASSERT_TRUE(code) << "the signal did not end the demo";
        EXPECT_EQ(*code, 128 + c.sig) << p.Stderr();
        std::printf("signal %d%s: ended in %.3f s\n", c.sig, c.boxOpen ? " with the box open" : "", took);
        for (pid_t b : boxes) {
            EXPECT_TRUE(xh::WaitUntil([b] { return !xh::Alive(b); }, 5s)) << b;
        }
    }
}

TEST_F(Programs, AWindowManagerCloseRaisesOnCloseOnce) {
    const xh::XWindow w = Start(FORMA_PROBNA, {"odmawia"});
    ASSERT_NE(w, 0u);
    d->RequestClose(w);
    ASSERT_TRUE(p.WaitForStdout("OnClose 1\n", kEnd)) << p.Stdout();
    xh::Sleep(500ms);
    EXPECT_EQ(p.Stdout().find("OnClose 2"), std::string::npos) << "one close, two OnClose";
    EXPECT_TRUE(p.Running());
    EXPECT_TRUE(d->IsMapped(w));
    d->RequestClose(w);
    const auto code = p.WaitExit(kEnd);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0) << p.Stderr();
    EXPECT_NE(p.Stdout().find("OnClose 2\nkoniec\n"), std::string::npos) << p.Stdout();
}

TEST_F(Programs, AltCombinationsReachOnKeyDownAndChangeNothing) {
    const xh::XWindow w = Start(FORMA_PROBNA, {"klawisze"});
    ASSERT_NE(w, 0u);
    d->Focus(w, 5s);
    const struct {
        unsigned long keysym;
        const char* seen;  // the message the form received
    } cases[] = {{XK_Return, "KEY 0x104 13\n"}, {XK_Escape, "KEY 0x104 27\n"}, {XK_F1, "KEY 0x104 112\n"}};
    for (const auto& c : cases) {
        d->Tap(c.keysym, xh::kAlt);
        EXPECT_TRUE(p.WaitForStdout(c.seen, kEnd)) << p.Stdout();
    }
    // F10 alone is a system key too.
    d->Tap(XK_F10);
    EXPECT_TRUE(p.WaitForStdout("KEY 0x104 121\n", kEnd)) << p.Stdout();
    xh::Sleep(500ms);
    EXPECT_FALSE(d->IsMaximized(w)) << "Alt+Enter maximised";
    EXPECT_TRUE(p.Running()) << "Alt+Escape closed";
    EXPECT_EQ(p.Stdout().find("OnClose"), std::string::npos);
    EXPECT_TRUE(MappedWithTitle(*d, "TProzel").empty()) << "Alt+F1 opened the box";
    // The plain keys still act.
    d->Tap(XK_Return);
    EXPECT_TRUE(xh::WaitUntil([&] { return d->IsMaximized(w); }, kEnd));
    EscapeEndsWith(w, 0);
}

TEST_F(Programs, ASecondPressTenPixelsAwayIsANewPress) {
    const xh::XWindow w = Start(FORMA_PROBNA, {"mysz"});
    ASSERT_NE(w, 0u);
    d->Focus(w, 5s);
    // A first click to settle focus: SDL drops a press that comes right after
    // the window took the focus, which on a busy machine can be later than
    // the harness waits. Once one click is through, the window has it.
    ASSERT_TRUE(xh::WaitUntil(
        [&] {
            d->Click(w, {20, 20});
            return p.WaitForStdout("WM 0x202 20 20\n", 1s);
        },
        kEnd))
        << p.Stdout();
    xh::Sleep(600ms);
    d->Click(w, {100, 100});
    ASSERT_TRUE(p.WaitForStdout("WM 0x202 100 100\n", kEnd)) << p.Stdout();
    d->Click(w, {110, 100});
    ASSERT_TRUE(p.WaitForStdout("WM 0x201 110 100\n", kEnd)) << p.Stdout();
    // Within the 4 x 4 rectangle: the double click.
    xh::Sleep(600ms);
    d->Click(w, {200, 150});
    ASSERT_TRUE(p.WaitForStdout("WM 0x202 200 150\n", kEnd)) << p.Stdout();
    d->Click(w, {201, 151});
    ASSERT_TRUE(p.WaitForStdout("WM 0x203 201 151\n", kEnd)) << p.Stdout();
    EXPECT_EQ(p.Stdout().find("WM 0x203 110 100"), std::string::npos) << p.Stdout();
    EscapeEndsWith(w, 0);
}

TEST_F(Programs, AProgramWithItsOwnMainThatNeverDestroysItsFormExitsZero) {
    const xh::XWindow w = Start(FORMA_PROBNA, {"mysz"});
    ASSERT_NE(w, 0u);
    EscapeEndsWith(w, 0);
    EXPECT_NE(p.Stdout().find("OnClose 1\nkoniec\n"), std::string::npos) << p.Stdout();
}

TEST_F(Programs, TheDemoStartsWithStandardErrorClosedAndNoCache) {
    const xh::XWindow w = Start("/bin/sh", {"-c", "exec \"$0\" 2>&-", PROZEL_DEMO}, kDemoDir,
                                {{"XDG_CACHE_HOME", "/dev/null"}});
    ASSERT_NE(w, 0u);
    auto title = d->WaitForTitle(
        w, [](const std::string& t) { return t.rfind("Prozel, OpenGL ", 0) == 0; }, kStart);
    EXPECT_TRUE(title);
    EscapeEndsWith(w, 0);
}

TEST_F(Programs, AResizeToTheLargestXWindowLeavesTheDemoRunning) {
    const xh::XWindow w = Start(PROZEL_DEMO);
    ASSERT_NE(w, 0u);
    XResizeWindow(d->Raw(), w, 32767, 32767);
    d->Sync();
    xh::Sleep(2s);
    ASSERT_TRUE(p.Running()) << p.Stderr();
    const auto r = d->ClientRect(w);
    ASSERT_TRUE(r);
    EXPECT_LT(r->w, 32767);
    EscapeEndsWith(w, 0);
}

TEST_F(Programs, F1DuringALeftDragShowsTheBox) {
    const xh::XWindow w = Start(PROZEL_DEMO);
    ASSERT_NE(w, 0u);
    d->Focus(w, 5s);
    d->MoveTo(w, {300, 200});
    d->ButtonDown(xh::kLeft);
    d->MoveTo(w, {340, 220});
    d->Tap(XK_F1);
    const auto box = d->FindWindowByTitle("TProzel", kStart);
    d->ButtonUp(xh::kLeft);
    ASSERT_TRUE(box) << p.Stderr();
    // Owned by the form's window, although another process shows it.
    EXPECT_EQ(d->TransientFor(*box), w);
    ASSERT_TRUE(AnswerBox(*d, "TProzel"));
    EscapeEndsWith(w, 0);
}

// --- Servers of our own --------------------------------------------------

TEST(Screen, FollowsTheDesktopWhenItGrows) {
    xh::PrivateXServer x;
    ASSERT_FALSE(x.name.empty()) << x.server.Stderr();
    xh::Display d(x.name);
    // Xvfb's screen shrinks once its output shows a smaller mode, and grows
    // back to the size it started with.
    XRRScreenResources* res = XRRGetScreenResources(d.Raw(), d.Root());
    ASSERT_TRUE(res && res->ncrtc > 0 && res->noutput > 0 && res->nmode > 0);
    const RRMode large = res->modes[0].id;
    XRRModeInfo info{};
    char name[] = "800x600";
    info.width = 800;
    info.height = 600;
    info.name = name;
    info.nameLength = sizeof name - 1;
    info.dotClock = 40000000;
    info.hSyncStart = 840;
    info.hSyncEnd = 968;
    info.hTotal = 1056;
    info.vSyncStart = 601;
    info.vSyncEnd = 605;
    info.vTotal = 628;
    const RRMode small = XRRCreateMode(d.Raw(), d.Root(), &info);
    XRRAddOutputMode(d.Raw(), res->outputs[0], small);
    auto rootWidth = [&] {
        d.Sync();
        XWindowAttributes a{};
        XGetWindowAttributes(d.Raw(), d.Root(), &a);
        return a.width;
    };
    auto resize = [&](int w, int h, RRMode mode) {
        if (w < rootWidth())
            XRRSetCrtcConfig(d.Raw(), res, res->crtcs[0], CurrentTime, 0, 0, mode, RR_Rotate_0, res->outputs, 1);
        XRRSetScreenSize(d.Raw(), d.Root(), w, h, w / 4, h / 4);
        if (w > 800)
            XRRSetCrtcConfig(d.Raw(), res, res->crtcs[0], CurrentTime, 0, 0, mode, RR_Rotate_0, res->outputs, 1);
        EXPECT_EQ(rootWidth(), w) << "the server did not resize its screen";
    };
    resize(800, 600, small);
    xh::Process p = xh::Spawn(FORMA_PROBNA, {"ekran"}, kDemoDir, {{"DISPLAY", x.name}});
    auto w = d.FindWindowByPid(p.Pid(), kStart);
    ASSERT_TRUE(w) << p.Stderr();
    d.Focus(*w, 5s);
    d.Tap('s');
    EXPECT_TRUE(p.WaitForStdout("Screen 800x600\n", kEnd)) << p.Stdout();
    resize(1024, 768, large);
    xh::Sleep(300ms);
    d.Tap('s');
    EXPECT_TRUE(p.WaitForStdout("Screen 1024x768\n", kEnd)) << p.Stdout();
    XRRFreeScreenResources(res);
    // exit() from inside a handler: the destructors run in any order, safely.
    d.Tap('q');
    const auto code = p.WaitExit(kEnd);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0) << p.Stderr();
}

TEST(NoGlx, TheDemoOpensAPlainWindowShowsItsMessagesAndEndsOnEscape) {
    xh::PrivateXServer x({"-extension", "GLX"});
    ASSERT_FALSE(x.name.empty()) << x.server.Stderr();
    xh::Display d(x.name);
    xh::Process p = xh::Spawn(PROZEL_DEMO, {}, kDemoDir, {{"DISPLAY", x.name}});
    EXPECT_TRUE(AnswerBox(d, "prozel")) << p.Stderr();
    EXPECT_TRUE(AnswerBox(d, "prozel")) << p.Stderr();
    auto w = d.FindWindowByPid(p.Pid(), kStart);
    ASSERT_TRUE(w) << p.Stderr();
    EXPECT_TRUE(d.WaitForTitle(
        *w, [](const std::string& t) { return t == "Prozel, OpenGL "; }, kEnd))
        << d.Title(*w).value_or("?");
    xh::Sleep(300ms);
    d.Focus(*w, 5s);
    d.Tap(XK_Escape);
    const auto code = p.WaitExit(kEnd);
    ASSERT_TRUE(code) << p.Stderr();
    EXPECT_EQ(*code, 0) << p.Stderr();
    const std::string err = p.Stderr();
    EXPECT_NE(err.find("GLX"), std::string::npos) << err;
}

// Answers every frame-extents request with the given extents, as a window
// manager would, without managing anything.
class LyingWindowManager {
public:
    LyingWindowManager(const std::string& display, long left, long right, long top, long bottom)
        : FExtents{left, right, top, bottom} {
        FDisplay = XOpenDisplay(display.c_str());
        if (!FDisplay) return;
        const Window root = DefaultRootWindow(FDisplay);
        FCheck = XCreateSimpleWindow(FDisplay, root, 0, 0, 1, 1, 0, 0, 0);
        const Atom check = XInternAtom(FDisplay, "_NET_SUPPORTING_WM_CHECK", False);
        XChangeProperty(FDisplay, root, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&FCheck), 1);
        XChangeProperty(FDisplay, FCheck, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&FCheck), 1);
        XSelectInput(FDisplay, root, SubstructureNotifyMask);
        XSync(FDisplay, False);
        FThread = std::thread([this] { Serve(); });
    }
    ~LyingWindowManager() {
        FStop = true;
        if (FThread.joinable()) FThread.join();
        if (FDisplay) XCloseDisplay(FDisplay);
    }
    std::atomic<int> answered{0};

private:
    void Serve() {
        const Atom request = XInternAtom(FDisplay, "_NET_REQUEST_FRAME_EXTENTS", False);
        const Atom extents = XInternAtom(FDisplay, "_NET_FRAME_EXTENTS", False);
        while (!FStop) {
            while (XPending(FDisplay)) {
                XEvent ev;
                XNextEvent(FDisplay, &ev);
                if (ev.type == ClientMessage && ev.xclient.message_type == request) {
                    XChangeProperty(FDisplay, ev.xclient.window, extents, XA_CARDINAL, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char*>(FExtents), 4);
                    XFlush(FDisplay);
                    ++answered;
                }
            }
            std::this_thread::sleep_for(2ms);
        }
    }
    long FExtents[4];
    Display* FDisplay = nullptr;
    Window FCheck = 0;
    std::thread FThread;
    std::atomic<bool> FStop{false};
};

TEST(LyingWindowManager, NegativeFrameExtentsAreNotUsed) {
    xh::PrivateXServer x({"+extension", "GLX"});
    ASSERT_FALSE(x.name.empty()) << x.server.Stderr();
    LyingWindowManager wm(x.name, -40, -40, -3000, -40);
    xh::Display d(x.name);
    xh::Process p = xh::Spawn(PROZEL_DEMO, {}, kDemoDir, {{"DISPLAY", x.name}});
    auto w = d.FindWindowByPid(p.Pid(), kStart);
    ASSERT_TRUE(w) << p.Stderr();
    EXPECT_GE(wm.answered.load(), 1);
    xh::Sleep(500ms);
    const auto r = d.ClientRect(*w);
    ASSERT_TRUE(r);
    // The description's size, not grown by the "frame".
    EXPECT_EQ(r->w, 870);
    EXPECT_EQ(r->h, 500);
    ASSERT_TRUE(p.Running()) << p.Stderr();
    d.Focus(*w, 5s);
    d.Tap(XK_Escape);
    const auto code = p.WaitExit(kEnd);
    ASSERT_TRUE(code) << p.Stderr();
    EXPECT_EQ(*code, 0) << p.Stderr();
}

}  // namespace
