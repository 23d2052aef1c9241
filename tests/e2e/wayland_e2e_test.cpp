// The demo on a Wayland compositor without X: weston, itself a window on
// the private X server, and the demo with no DISPLAY. What the demo asks of
// the compositor is read from its protocol log (WAYLAND_DEBUG), what it
// shows from weston's window, and the keys go to weston as a user's would.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo_fixture.h"
#include "xharness.h"

namespace {
using namespace std::chrono_literals;
namespace fs = std::filesystem;
constexpr auto kWait = 20s;
const std::string kSocket = "prozel-wayland-test";

bool HaveWeston() { return std::system("command -v weston >/dev/null 2>&1") == 0; }

class Wayland : public testing::Test {
protected:
    void SetUp() override {
        if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
        if (!HaveWeston()) GTEST_SKIP() << "weston is not installed (scripts/deps.sh test installs it)";
        dir = fs::temp_directory_path() / ("prozel-wayland-" + std::to_string(getpid()));
        fs::remove_all(dir);
        runtime = dir / "runtime";
        fs::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);  // as the session's own runtime folder
        ASSERT_TRUE(xh::WriteTextures(dir, xh::kPrimaryTextures));
        // A black desktop without a panel: only the demo's pixels are coloured.
        std::ofstream(dir / "weston.ini") << "[core]\nidle-time=0\n[shell]\nbackground-color=0xff000000\n"
                                             "panel-position=none\n";
        d.emplace();
    }
    void TearDown() override {
        if (demo.Running()) demo.Kill();
        if (weston.Running()) weston.Kill();
        d.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }
    // weston at `scale`, its output a window of the X server.
    void StartWeston(int scale) {
        weston = xh::Spawn("weston",
                           {"--backend=x11-backend.so", "--socket=" + kSocket, "--width=1280", "--height=900",
                            "--scale=" + std::to_string(scale), "--config=" + (dir / "weston.ini").string()},
                           dir.string(), {{"XDG_RUNTIME_DIR", runtime.string()}});
        ASSERT_TRUE(xh::WaitUntil([&] { return fs::exists(runtime / kSocket); }, kWait)) << weston.Stderr();
        output = d->FindWindowByTitle("Weston Compositor", kWait);
        ASSERT_TRUE(output) << weston.Stderr();
    }
    // The demo (or another program) on weston alone, its protocol requests
    // and events logged.
    void StartDemo(const std::string& program = PROZEL_DEMO, const std::vector<std::string>& args = {}) {
        // In an instrumented build no leak check at exit: libdecor's plugin,
        // which SDL unloads first, leaves its own and fontconfig's
        // allocations where LeakSanitizer can no longer name them. The X11
        // tests check the program's own leaks.
        const char* asan = std::getenv("ASAN_OPTIONS");
        demo = xh::Spawn(program, args, dir.string(),
                         {{"DISPLAY", xh::UnsetEnv},
                          {"WAYLAND_DISPLAY", kSocket},
                          {"XDG_RUNTIME_DIR", runtime.string()},
                          {"SDL_VIDEODRIVER", "wayland"},
                          {"WAYLAND_DEBUG", "1"},
                          {"ASAN_OPTIONS",
                           std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0"}});
        ASSERT_TRUE(Logged("set_title(\"Prozel, OpenGL ")) << "the caption never reached the compositor:\n" << Tail();
    }
    bool Logged(const std::string& text, std::size_t from = 0) {
        return xh::WaitUntil([&] { return demo.Stderr().find(text, from) != std::string::npos; }, kWait, 50ms);
    }
    // A line of the log since `from` that names `object` and then `event`.
    bool LoggedEvent(const std::string& object, const std::string& event, std::size_t from, xh::Ms wait) {
        return xh::WaitUntil(
            [&] {
                const std::string e = demo.Stderr();
                for (std::size_t at = e.find(object, from); at != std::string::npos; at = e.find(object, at + 1)) {
                    const std::size_t end = e.find('\n', at);
                    const std::size_t found = e.find(event, at);
                    if (found != std::string::npos && found < end) return true;
                }
                return false;
            },
            wait, 50ms);
    }
    std::string Tail() {
        const std::string e = demo.Stderr();
        return e.substr(e.size() > 3000 ? e.size() - 3000 : 0);
    }
    // The compositor has given the demo the keyboard since `from`.
    bool HasKeyboard(std::size_t from) { return LoggedEvent(" wl_keyboard@", ".enter(", from, kWait); }
    // The platform's own lines, without the protocol log.
    std::string ErrorLines() {
        return Lines([](const std::string& l) { return l.rfind("prozel", 0) == 0; });
    }
    // Everything but the protocol log: a sanitizer's report, a library's complaint.
    std::string OtherLines() {
        return Lines([](const std::string& l) { return l.rfind("[", 0) != 0; });
    }
    template <class Keep>
    std::string Lines(Keep keep) {
        std::string out, line;
        std::istringstream in(demo.Stderr());
        while (std::getline(in, line))
            if (keep(line)) out += line + "\n";
        return out;
    }
    // Types a key into weston's window until a client has it. weston's X
    // backend sometimes drops a key typed while it changes the focus
    // between clients; a key a client was given is never typed again.
    void Key(unsigned long keysym) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const std::size_t mark = demo.Stderr().size();
            ASSERT_TRUE(d->Focus(*output, kWait));
            d->Tap(keysym);
            if (LoggedEvent(" wl_keyboard@", ".key(", mark, 2s)) return;
        }
        FAIL() << "weston gave the key to no client";
    }

    fs::path dir, runtime;
    std::optional<xh::Display> d;
    xh::Process weston, demo;
    std::optional<xh::XWindow> output;
};

TEST_F(Wayland, CaptionKeysTheHelpBoxAndEscape) {
    StartWeston(1);
    ASSERT_FALSE(HasFatalFailure());
    StartDemo();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(HasKeyboard(0)) << Tail();
    // The caption is drawn by the decoration plugin, in a subsurface of its own.
    EXPECT_TRUE(Logged("wl_subcompositor@")) << "no title bar: is libdecor-0-plugin-1-cairo installed?";
    // Enter: the compositor is asked to maximise the window.
    std::size_t mark = demo.Stderr().size();
    Key(XK_Return);
    EXPECT_TRUE(Logged("set_maximized()", mark)) << Tail();
    // F1: the about box, a window of its own with its title.
    mark = demo.Stderr().size();
    Key(XK_F1);
    ASSERT_TRUE(Logged("set_title(\"TProzel\")", mark)) << ErrorLines();
    ASSERT_FALSE(xh::Descendants(demo.Pid()).empty());
    // Enter closes it; the box's processes end with it, and the keyboard
    // comes back to the demo.
    mark = demo.Stderr().size();
    Key(XK_Return);
    EXPECT_TRUE(xh::WaitUntil([&] { return xh::Descendants(demo.Pid()).empty(); }, kWait)) << "the box stayed open";
    ASSERT_TRUE(HasKeyboard(mark)) << Tail();
    Key(XK_Escape);
    const auto code = demo.WaitExit(kWait);
    ASSERT_TRUE(code) << "still running";
    EXPECT_EQ(*code, 0) << OtherLines();
    EXPECT_EQ(ErrorLines(), "");
}

// At a scale of 2 the window has twice the pixels each way, and the frame
// fills them: the cube is as large a part of the window as at scale 1.
TEST_F(Wayland, AtScaleTwoTheCubeFillsTwiceThePixels) {
    const int cases[] = {1, 2};
    int heights[3] = {};
    for (int scale : cases) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        StartWeston(scale);
        ASSERT_FALSE(HasFatalFailure());
        StartDemo();
        ASSERT_FALSE(HasFatalFailure());
        xh::Sleep(1500ms);  // past the first frames
        const auto img = d->Capture(*output);
        ASSERT_TRUE(img);
        int top = img->height, bottom = -1;
        for (int y = 0; y < img->height; ++y)
            for (int x = 0; x < img->width; ++x) {
                const xh::Rgb c = img->At(x, y);
                if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 60) top = std::min(top, y), bottom = y;
            }
        ASSERT_GE(bottom, top) << "no cube";
        heights[scale] = bottom - top + 1;
        std::printf("scale %d: the cube is %d pixels high\n", scale, heights[scale]);
        demo.Kill();
        weston.Kill();
    }
    EXPECT_NEAR(static_cast<double>(heights[2]) / heights[1], 2.0, 0.25);
}

// Sizes a program reads and sets are the drawable's pixels at any scale.
TEST_F(Wayland, AtScaleTwoClientSizesAreRealPixels) {
    StartWeston(2);
    ASSERT_FALSE(HasFatalFailure());
    StartDemo(FORMA_PROBNA, {"rozmiar"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(HasKeyboard(0)) << Tail();
    // Its 640 x 480 is twice as many pixels each way.
    Key('s');
    EXPECT_TRUE(demo.WaitForStdout("Client 1280x960\n", kWait)) << demo.Stdout();
    Key('r');
    Key('s');
    EXPECT_TRUE(demo.WaitForStdout("Client 400x300\n", kWait)) << demo.Stdout();
}

// The compositor going away is the end of the display: said, and status 1,
// as when the X server goes.
TEST_F(Wayland, ALostCompositorEndsTheDemoWithStatusOne) {
    StartWeston(1);
    ASSERT_FALSE(HasFatalFailure());
    StartDemo();
    ASSERT_FALSE(HasFatalFailure());
    weston.Kill();
    const auto code = demo.WaitExit(kWait);
    ASSERT_TRUE(code) << "still running";
    EXPECT_EQ(*code, 1);
    EXPECT_EQ(ErrorLines(), "prozel: the connection to the Wayland compositor was lost\n");
}

}  // namespace
