// The harness against a real X server (and openbox, as run-with-x.sh starts
// it): every query and every input is checked against what a plain Xlib
// window, xh_testwin, reports it received.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "xharness.h"

// After gtest: Xlib's macros (None, Bool, ...) break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
// An upper bound, not a delay: a wait returns as soon as its condition holds, so a passing run
// spends little of it. Lookups that are expected to find nothing pass 50ms instead, because those
// run to the end.
constexpr auto kWait = 10s;

class XHarness : public testing::Test {
protected:
    // Skipping in SetUp also keeps the test body from running, so a test body can use d without a
    // null check.
    void SetUp() override {
        if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
        d = std::make_unique<xh::Display>();
    }

    // Starts xh_testwin and waits until its window is mapped and drawn.
    xh::XWindow Start(std::vector<std::string> args) {
        win = xh::Spawn(XH_TESTWIN, args);
        auto w = d->FindWindowByPid(win.Pid(), kWait);
        // ASSERT macros need a function that returns void, so the failure is recorded by hand and
        // 0 is returned. Callers stop on that 0 with ASSERT_TRUE(w).
        if (!w) {
            ADD_FAILURE() << "no window for xh_testwin; stderr: " << win.Stderr();
            return 0;
        }
        // A window can be found before its first paint. Waiting for this line keeps later input
        // and captures from racing the program's start.
        EXPECT_TRUE(win.WaitForStdout("drawn\n", kWait)) << win.Stdout();
        return *w;
    }

    // A fatal failure in here leaves only this helper; the calling test goes on to its next line.
    void Focus(xh::XWindow w) { ASSERT_TRUE(d->Focus(w, kWait)) << "focus stays on " << d->FocusWindow(); }

    // The newline pins the end of the line: "state=0x1" is not satisfied by "state=0x104", and
    // "text=" matches only when no text follows. The start of the line is not pinned.
    bool Saw(const std::string& line) { return win.WaitForStdout(line + "\n", kWait); }

    // Declared before win and so destroyed after it: the child process goes first, then the
    // connection to the server.
    std::unique_ptr<xh::Display> d;
    xh::Process win;
};

TEST_F(XHarness, FindsTheWindowOfAPidAndReadsItsTitle) {
    const std::string title = "xh Żółw ✓ one";
    const xh::XWindow w = Start({"--title", title});
    ASSERT_TRUE(w);
    EXPECT_TRUE(d->IsMapped(w));
    // Comparing with the whole vector also proves that the program has no second client window at
    // this point.
    EXPECT_EQ(d->ClientWindowsOf(win.Pid()), std::vector<xh::XWindow>{w});
    EXPECT_EQ(d->Title(w), title);
    // The text sought is from the middle of the title, so this covers substring matching as well
    // as multi-byte UTF-8.
    EXPECT_EQ(d->FindWindowByTitle("Żółw ✓", kWait), w);
    // The test process has no window yet, so the search has to run out its 50ms. The same PID is
    // found further down, once a window carries it and is mapped.
    EXPECT_EQ(d->FindWindowByPid(::getpid(), 50ms), std::nullopt);

    // The title is followed as the program changes it.
    Focus(w);
    d->Tap('x');
    EXPECT_EQ(xh::WaitFor<std::string>(
                  [&]() -> std::optional<std::string> {
                      // The old title counts as "not yet": an empty result makes WaitFor ask again
                      // until the suffix appears.
                      auto t = d->Title(w);
                      return t && t->ends_with("[x]") ? t : std::nullopt;
                  },
                  kWait),
              title + " [x]");

    // A window made here with only a Latin-1 WM_NAME: the title still comes
    // back as UTF-8, and it is not found until it is mapped.
    ::Display* x = d->Raw();
    const Window own = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 50, 50, 0, 0, 0);
    // The single byte 0xe9 is é in Latin-1 but not valid UTF-8 by itself, so an answer of "café"
    // proves a conversion took place.
    XStoreName(x, own, "caf\xe9");
    // Xlib takes format 32 property data as an array of long, even where long has 64 bits. An int
    // here would make it read past the variable.
    const long pid = ::getpid();
    XChangeProperty(x, own, XInternAtom(x, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // XSync returns once the server has processed the requests above; without it they could still
    // sit in the client's buffer when the queries below run.
    XSync(x, False);
    EXPECT_EQ(d->Title(own), "café");
    EXPECT_FALSE(d->IsMapped(own));
    EXPECT_EQ(d->FindWindowByPid(::getpid(), 50ms), std::nullopt);
    XMapWindow(x, own);
    XSync(x, False);
    // With a window manager running, the map request goes through it first, so the window may take
    // a moment to show up.
    EXPECT_EQ(d->FindWindowByPid(::getpid(), kWait), own);
    XDestroyWindow(x, own);
    XSync(x, False);
    EXPECT_FALSE(d->IsMapped(own));
    EXPECT_EQ(d->Title(own), std::nullopt);  // gone: an empty answer, not a crash
}

TEST_F(XHarness, ReportsGeometryAndFrameAsPlaced) {
    const xh::XWindow w = Start({"--geometry", "320x240+100+150"});
    ASSERT_TRUE(w);
    const auto client = d->ClientRect(w);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->w, 320);
    EXPECT_EQ(client->h, 240);
    // Without a window manager nothing adds a frame or moves the window: the client sits exactly
    // at 100,150, and the outer rectangle equals the client's.
    if (!d->WmName()) {
        EXPECT_EQ(*client, (xh::Rect{100, 150, 320, 240}));
        EXPECT_EQ(d->FrameExtents(w), std::nullopt);
        EXPECT_EQ(d->OuterRect(w), client);
        return;
    }
    // The WM puts the frame's corner where the window asked to be and the
    // client inside it, below the title bar.
    const auto ext = d->FrameExtents(w);
    ASSERT_TRUE(ext);
    EXPECT_GT(ext->top, ext->bottom);
    EXPECT_EQ(client->x, 100 + ext->left);
    EXPECT_EQ(client->y, 150 + ext->top);
    // If the extents were left 1, right 1, top 20 and bottom 5, the client would be at 101,170 and
    // the outer rectangle 322x265 at 100,150.
    EXPECT_EQ(d->OuterRect(w), (xh::Rect{100, 150, 320 + ext->left + ext->right, 240 + ext->top + ext->bottom}));
}

TEST_F(XHarness, MaximisesThroughTheWmAndRestores) {
    if (!d->WmName()) GTEST_SKIP() << "needs a window manager";
    const xh::XWindow w = Start({"--geometry", "320x240+100+150"});
    ASSERT_TRUE(w);
    const auto before = d->ClientRect(w);
    EXPECT_FALSE(d->IsMaximized(w));

    d->RequestMaximize(w, true);
    ASSERT_TRUE(xh::WaitUntil([&] { return d->IsMaximized(w); }, kWait));
    // The maximised state and the new geometry are separate changes and need not arrive together,
    // so the size gets a wait of its own.
    ASSERT_TRUE(xh::WaitUntil(
        [&] {
            return d->OuterRect(w) == xh::Rect{0, 0, d->ScreenWidth(), d->ScreenHeight()};
        },
        kWait))
        << xh::ToString(d->OuterRect(w).value_or(xh::Rect{}));
    // Read only after the outer rectangle has settled, so that the size expected in the program's
    // output is the final one.
    const auto big = d->ClientRect(w);
    EXPECT_TRUE(Saw("configure " + std::to_string(big->w) + "x" + std::to_string(big->h))) << win.Stdout();

    d->RequestMaximize(w, false);
    // Both conditions must hold in the same poll: the state may be cleared before the old geometry
    // is back.
    ASSERT_TRUE(xh::WaitUntil([&] { return !d->IsMaximized(w) && d->ClientRect(w) == before; }, kWait))
        << xh::ToString(d->ClientRect(w).value_or(xh::Rect{}));
}

TEST_F(XHarness, PointerInputArrivesAtWindowCoordinates) {
    const xh::XWindow w = Start({});
    ASSERT_TRUE(w);
    d->Click(w, {10, 20});
    EXPECT_TRUE(Saw("button down 1 x=10 y=20 state=0x0")) << win.Stdout();
    // X reports the state as it was just before the event. A press therefore shows 0x0, while the
    // release still shows button 1 held, 0x100.
    EXPECT_TRUE(Saw("button up 1 x=10 y=20 state=0x100")) << win.Stdout();
    d->Click(w, {30, 40}, xh::kRight);
    EXPECT_TRUE(Saw("button down 3 x=30 y=40 state=0x0")) << win.Stdout();
    d->Click(w, {31, 41}, xh::kMiddle);
    EXPECT_TRUE(Saw("button down 2 x=31 y=41 state=0x0")) << win.Stdout();
    // X has no wheel events of its own here: a notch up is a click of button 4, a notch down a
    // click of button 5.
    d->Wheel(w, {50, 60}, xh::kWheelUp, 2);
    d->Wheel(w, {50, 60}, xh::kWheelDown);
    EXPECT_TRUE(Saw("button down 4 x=50 y=60 state=0x0")) << win.Stdout();
    EXPECT_TRUE(Saw("button down 5 x=50 y=60 state=0x0")) << win.Stdout();

    // Every step of a drag is seen with the button held, Control too if asked.
    d->Drag(w, {20, 20}, {120, 70}, xh::kLeft, 5, 5ms, xh::kControl);
    EXPECT_TRUE(Saw("button down 1 x=20 y=20 state=0x4")) << win.Stdout();
    // 0x104 is button 1 (0x100) plus Control (0x4). The press above shows only 0x4 because its own
    // button is not yet counted.
    EXPECT_TRUE(Saw("motion x=40 y=30 state=0x104")) << win.Stdout();
    EXPECT_TRUE(Saw("motion x=100 y=60 state=0x104")) << win.Stdout();
    EXPECT_TRUE(Saw("motion x=120 y=70 state=0x104")) << win.Stdout();
    // Control is still in the state here, so it has to be let go after the button.
    EXPECT_TRUE(Saw("button up 1 x=120 y=70 state=0x104")) << win.Stdout();
    const std::string out = win.Stdout();
    // Searches for a button 4 press after the first button 5 press; finding none means both upward
    // notches came first. It depends on the check above that button 5 was seen, since otherwise
    // both searches give npos.
    EXPECT_EQ(out.find("button down 4", out.find("button down 5")), std::string::npos) << "wheel order";
}

TEST_F(XHarness, KeysArriveWithTheirModifiers) {
    const xh::XWindow w = Start({});
    ASSERT_TRUE(w);
    // Key events go to the window that has the focus, not to one named by the call, so this must
    // come before the first Tap.
    Focus(w);
    d->Tap('a');
    EXPECT_TRUE(Saw("key down a state=0x0 text=a")) << win.Stdout();
    EXPECT_TRUE(Saw("key up a state=0x0 text=a")) << win.Stdout();
    d->Tap('b', xh::kShift);
    // The keysym is reported unshifted as b; Shift shows in the state (0x1) and in the text.
    EXPECT_TRUE(Saw("key down b state=0x1 text=B")) << win.Stdout();
    d->Tap('C');  // Shift is added for a shifted keysym
    EXPECT_TRUE(Saw("key down c state=0x1 text=C")) << win.Stdout();
    d->Tap('1', xh::kControl | xh::kAlt);
    // 0xc is Control (0x4) plus Alt as Mod1 (0x8).
    EXPECT_TRUE(Saw("key down 1 state=0xc text=1")) << win.Stdout();
    d->Tap(XK_Return);
    d->Tap(XK_Escape);
    d->Tap(XK_F1);
    EXPECT_TRUE(Saw("key down Return state=0x0 text=")) << win.Stdout();
    EXPECT_TRUE(Saw("key down Escape state=0x0 text=")) << win.Stdout();
    EXPECT_TRUE(Saw("key down F1 state=0x0 text=")) << win.Stdout();
    // Modifiers are released again: a plain key afterwards has no state.
    d->Tap('z');
    EXPECT_TRUE(Saw("key down z state=0x0 text=z")) << win.Stdout();
}

TEST_F(XHarness, CapturesWhatTheWindowShows) {
    const xh::Rgb bg{0x33, 0x66, 0xcc}, bg2{0xcc, 0x66, 0x33}, red{0xff, 0, 0};
    const std::string title = "xh capture";
    const xh::XWindow w = Start({"--title", title, "--geometry", "320x240+200+100", "--color", "3366cc", "--color2",
                                 "cc6633", "--rect", "40,30,50,20,ff0000"});
    ASSERT_TRUE(w);
    // The picture taken here is also the reference for the comparisons with the tool's file and
    // with the recoloured window.
    auto img = d->WaitForStableCapture(w, kWait);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 320);
    EXPECT_EQ(img->height, 240);
    // The box around everything that is not background is exactly the red rectangle, so no frame
    // or foreign pixel got into the capture.
    EXPECT_EQ(xh::BoundingBoxNot(*img, bg), (xh::Rect{40, 30, 50, 20}));
    EXPECT_EQ(xh::CountColor(*img, red), 50u * 20u);
    // This strip covers x 0 to 39 and ends just left of the rectangle at x 40, so its mean is the
    // pure background colour.
    const xh::MeanRgb m = xh::MeanColor(*img, {0, 0, 40, 240});
    EXPECT_EQ(m.r, 0x33);
    EXPECT_EQ(m.g, 0x66);
    EXPECT_EQ(m.b, 0xcc);

    // The same pixels through the command-line tool.
    const auto dir = std::filesystem::temp_directory_path() / ("xh-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The tool finds the window by "capture", a part of its title. The .ppm extension selects the
    // format that LoadPpm reads back.
    xh::Process shot = xh::Spawn(XH_XSHOT, {"capture", (dir / "a.ppm").string()});
    EXPECT_EQ(shot.WaitExit(kWait), 0) << shot.Stderr();
    auto fromTool = xh::Image::LoadPpm((dir / "a.ppm").string());
    ASSERT_TRUE(fromTool);
    EXPECT_EQ(xh::CountDifferent(*img, *fromTool), 0u);
    std::filesystem::remove_all(dir);

    // A change of colour is seen, pixel for pixel.
    Focus(w);
    d->Tap('c');
    // Wait for the new colour first: a capture that is merely stable could still be the old
    // picture, before the key has taken effect.
    ASSERT_TRUE(xh::WaitUntil([&] { return d->Capture(w)->At(0, 0) == bg2; }, kWait));
    auto after = d->WaitForStableCapture(w, kWait);
    ASSERT_TRUE(after);
    // 76800 pixels less the 1000 of the rectangle, which stays red, leaves 75800 that change.
    EXPECT_EQ(xh::CountDifferent(*img, *after), 320u * 240u - 50u * 20u);
    EXPECT_EQ(xh::BoundingBoxNot(*after, bg2), (xh::Rect{40, 30, 50, 20}));
}

TEST_F(XHarness, SeesASecondWindowAndClosesThroughTheWm) {
    // An exit code other than 0 shows later that the status comes from the program's own ending.
    const xh::XWindow w = Start({"--title", "xh main", "--exit-code", "7"});
    ASSERT_TRUE(w);
    EXPECT_TRUE(d->OtherWindowsOfPid(w).empty());
    Focus(w);
    d->Tap('m');
    ASSERT_TRUE(xh::WaitUntil([&] { return d->OtherWindowsOfPid(w).size() == 1; }, kWait));
    const xh::XWindow dialog = d->OtherWindowsOfPid(w)[0];
    EXPECT_EQ(d->Title(dialog), "xh main dialog");
    Window owner = 0;
    EXPECT_TRUE(XGetTransientForHint(d->Raw(), dialog, &owner));
    EXPECT_EQ(owner, w);
    // The main window is still the one found for the PID.
    EXPECT_EQ(d->FindWindowByPid(win.Pid(), kWait), w);

    d->RequestClose(dialog);
    EXPECT_TRUE(Saw("closed dialog")) << win.Stdout();
    EXPECT_TRUE(xh::WaitUntil([&] { return d->OtherWindowsOfPid(w).empty(); }, kWait));
    // Closing the dialog must leave the program alive, or the close of the main window below would
    // prove nothing.
    EXPECT_TRUE(win.Running());

    d->RequestClose(w);
    EXPECT_EQ(win.WaitExit(kWait), 7);
    // Output stays readable after the process has exited.
    EXPECT_TRUE(Saw("close"));
}

// The same queries and input against an SDL2 OpenGL window, as the demo has.
TEST_F(XHarness, DrivesAnSdlGlWindow) {
    const xh::Rgb green{0x20, 0x80, 0x40};
    win = xh::Spawn(XH_SDLWIN, {"--title", "xh sdl", "--geometry", "300x200+150+120", "--color", "208040"});
    // Start() is not used because it launches xh_testwin and waits for its "drawn" line. Here the
    // pixel check further down shows that the window has been painted.
    const auto found = d->FindWindowByPid(win.Pid(), kWait);
    ASSERT_TRUE(found) << win.Stderr();
    const xh::XWindow w = *found;
    EXPECT_EQ(d->Title(w), "xh sdl");
    const auto client = d->ClientRect(w);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->w, 300);
    EXPECT_EQ(client->h, 200);
    EXPECT_EQ(d->OuterRect(w)->x, 150);
    EXPECT_EQ(d->OuterRect(w)->y, 120);

    // All 60000 pixels must be green, so a partly drawn first frame keeps the wait going.
    ASSERT_TRUE(xh::WaitUntil([&] { return xh::CountColor(*d->Capture(w), green) == 300u * 200u; }, kWait))
        << xh::ToString(d->Capture(w)->At(0, 0));

    Focus(w);
    d->Click(w, {10, 20});
    EXPECT_TRUE(Saw("button down 1 x=10 y=20")) << win.Stdout();
    EXPECT_TRUE(Saw("button up 1 x=10 y=20")) << win.Stdout();
    d->Wheel(w, {10, 20}, xh::kWheelUp);
    EXPECT_TRUE(Saw("wheel 1")) << win.Stdout();
    d->Wheel(w, {10, 20}, xh::kWheelDown);
    EXPECT_TRUE(Saw("wheel -1")) << win.Stdout();
    d->Drag(w, {50, 50}, {90, 70}, xh::kRight, 4, 5ms);
    EXPECT_TRUE(Saw("button down 3 x=50 y=50")) << win.Stdout();
    EXPECT_TRUE(Saw("drag x=90 y=70")) << win.Stdout();
    EXPECT_TRUE(Saw("button up 3 x=90 y=70")) << win.Stdout();

    d->Tap(XK_Return);
    d->Tap('2', xh::kControl);
    // Nothing may follow "mod=" on the line, so Return arrived without modifiers.
    EXPECT_TRUE(Saw("key down Return mod=")) << win.Stdout();
    EXPECT_TRUE(Saw("key down 2 mod=C")) << win.Stdout();

    // Only this part needs a window manager, so it is left out without one and the close below is
    // still tested.
    if (d->WmName()) {
        d->RequestMaximize(w, true);
        EXPECT_TRUE(Saw("maximized")) << win.Stdout();
        ASSERT_TRUE(xh::WaitUntil([&] { return d->IsMaximized(w) && d->ClientRect(w)->w > 300; }, kWait));
        const auto big = d->ClientRect(w);
        EXPECT_TRUE(Saw("size " + std::to_string(big->w) + "x" + std::to_string(big->h))) << win.Stdout();
        // The new size can be in force before the program has redrawn, so captures are repeated
        // until the whole larger area is green.
        EXPECT_TRUE(
            xh::WaitUntil([&] { return xh::CountColor(*d->Capture(w), green) == size_t(big->w) * size_t(big->h); },
                          kWait));
    }

    d->RequestClose(w);
    EXPECT_EQ(win.WaitExit(kWait), 0) << win.Stdout();
    EXPECT_TRUE(Saw("quit"));
}

}  // namespace
