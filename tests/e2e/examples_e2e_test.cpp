// The example programs under X, as a user runs them: each shows its picture,
// answers its keys and ends with status 0 on Escape; the viewer also fails
// on a bad file with its reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "test_images.h"
#include "xharness.h"

// After gtest: Xlib's macros would break its headers.
#include <X11/keysym.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kStart = 30s;
constexpr auto kEnd = 10s;

std::string Example(const std::string& name) { return PROZEL_BINARY_DIR "/examples/prozel-example-" + name; }

class Examples : public testing::Test {
protected:
    void SetUp() override {
        if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
        dir = fs::temp_directory_path() / ("prozel-examples-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        d.emplace();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts an example and waits for its window and a settled first picture.
    xh::XWindow Start(const std::string& name, const std::vector<std::string>& args = {}) {
        p = xh::Spawn(Example(name), args, dir.string());
        auto w = d->FindWindowByPid(p.Pid(), kStart);
        if (!w) ADD_FAILURE() << name << " shows no window: " << p.Stderr();
        if (!w) return 0;
        d->Focus(*w, 5s);
        return *w;
    }
    xh::Rgb Centre(xh::XWindow w) {
        auto img = d->Capture(w);
        if (!img) return {};
        return img->At(img->width / 2, img->height / 2);
    }
    // Escape closes the form and the program ends with 0.
    void EndsOnEscape(xh::XWindow w) {
        d->Focus(w, 5s);
        d->Tap(XK_Escape);
        const auto code = p.WaitExit(kEnd);
        ASSERT_TRUE(code) << p.Stderr();
        EXPECT_EQ(*code, 0) << p.Stderr();
    }
    fs::path dir;
    std::optional<xh::Display> d;
    xh::Process p;
};

bool Near(xh::Rgb a, xh::Rgb b, int tol = 8) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

TEST_F(Examples, OwnFormStepsOnItsOwnTimerAndKeys) {
    const xh::XWindow w = Start("own-form");
    ASSERT_TRUE(w);
    const xh::Rgb colours[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    auto index = [&] {
        const xh::Rgb c = Centre(w);
        for (int i = 0; i < 3; ++i)
            if (c == colours[i]) return i;
        return -1;
    };
    // Its timer steps the colour by itself.
    const int first = index();
    ASSERT_NE(first, -1) << xh::ToString(Centre(w));
    EXPECT_TRUE(xh::WaitUntil([&] { return index() != first && index() != -1; }, kEnd));
    // P stops the timer: the colour stays; K steps it once.
    d->Tap(XK_p);
    xh::Sleep(300ms);  // a tick already queued may still land
    const int paused = index();
    xh::Sleep(1200ms);
    EXPECT_EQ(index(), paused);
    d->Tap(XK_k);
    EXPECT_TRUE(xh::WaitUntil([&] { return index() == (paused + 1) % 3; }, kEnd));
    xh::Sleep(1200ms);
    EXPECT_EQ(index(), (paused + 1) % 3);
    EndsOnEscape(w);
}

TEST_F(Examples, PictureViewerShowsTheFileAndTellsWhyOneFails) {
    test_images::Picture pic(40, 20, {200, 40, 90});
    pic.Fill(0, 0, 20, 20, {30, 160, 220});  // the left half in another colour
    ASSERT_TRUE(test_images::WriteBmp24((dir / "obraz.bmp").string(), pic));
    const xh::XWindow w = Start("picture-viewer", {"obraz.bmp"});
    ASSERT_TRUE(w);
    auto img = d->WaitForStableCapture(w, kEnd);
    ASSERT_TRUE(img);
    const int cx = img->width / 2, cy = img->height / 2;
    // A quarter of the way in from each side of the centre: the two halves,
    // the left one on the left; above and below the quad, the background.
    const int q = img->width / 10;
    EXPECT_TRUE(Near(img->At(cx - q, cy), {30, 160, 220})) << xh::ToString(img->At(cx - q, cy));
    EXPECT_TRUE(Near(img->At(cx + q, cy), {200, 40, 90})) << xh::ToString(img->At(cx + q, cy));
    EXPECT_EQ(img->At(cx, 2), (xh::Rgb{0, 0, 0}));
    EndsOnEscape(w);

    // A bitmap cut short: the reason on standard error and in a box, then 1.
    const auto bytes = test_images::EncodeBmp24(pic);
    std::ofstream(dir / "krotki.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 100);
    p = xh::Spawn(Example("picture-viewer"), {"krotki.bmp"}, dir.string());
    auto box = d->FindWindowByTitle("Picture viewer", kStart);
    ASSERT_TRUE(box) << p.Stderr();
    EXPECT_NE(p.Stderr().find("prozel-example-picture-viewer: krotki.bmp: cut short"), std::string::npos) << p.Stderr();
    d->Focus(*box, 5s);
    d->Tap(XK_Return);
    const auto code = p.WaitExit(kEnd);
    ASSERT_TRUE(code) << p.Stderr();
    EXPECT_EQ(*code, 1);
}

TEST_F(Examples, StopStartStopsTheRedrawsAndTurnsOnAgain) {
    const xh::XWindow w = Start("stop-start");
    ASSERT_TRUE(w);
    auto changes = [&] {
        auto a = d->Capture(w);
        xh::Sleep(400ms);
        auto b = d->Capture(w);
        return a && b && xh::CountDifferent(*a, *b, 4) > 50;
    };
    EXPECT_TRUE(changes());
    d->Tap(XK_space);
    ASSERT_TRUE(p.WaitForStdout("stopped\n", kEnd)) << p.Stdout();
    xh::Sleep(100ms);
    EXPECT_FALSE(changes());
    d->Tap(XK_space);
    ASSERT_TRUE(p.WaitForStdout("turning\n", kEnd)) << p.Stdout();
    EXPECT_TRUE(changes());
    // Braking: the rotation runs down and stops by itself.
    d->Tap(XK_h);
    EXPECT_TRUE(xh::WaitUntil([&] { return !changes(); }, kEnd));
    EndsOnEscape(w);
}

TEST_F(Examples, CameraReadsWhatTheWheelAndADragLeave) {
    const xh::XWindow w = Start("camera");
    ASSERT_TRUE(w);
    EXPECT_EQ(Centre(w).r, Centre(w).g) << "a white square in the middle";
    EXPECT_GT(Centre(w).r, 60);
    d->Tap(XK_c);
    ASSERT_TRUE(p.WaitForStdout("R=10 Phi=0 Theta=0 X=0 Y=0\n", kEnd)) << p.Stdout();
    auto r = d->ClientRect(w);
    ASSERT_TRUE(r);
    d->Wheel(w, {r->w / 2, r->h / 2}, xh::kWheelUp);  // away from the user: farther
    EXPECT_TRUE(d->WaitForTitle(
        w, [](const std::string& t) { return t.rfind("R=11 ", 0) == 0; }, kEnd))
        << d->Title(w).value_or("?");
    d->Drag(w, {r->w / 2, r->h / 2}, {r->w / 2 + 50, r->h / 2});  // 5 pixels a degree
    d->Tap(XK_c);
    EXPECT_TRUE(p.WaitForStdout("R=11 Phi=10 Theta=0", kEnd)) << p.Stdout();
    EndsOnEscape(w);
}

}  // namespace
