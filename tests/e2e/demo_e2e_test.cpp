// The real demo under Xvfb and a window manager, driven like a user would.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "xharness.h"

namespace {
using namespace std::chrono_literals;
constexpr auto kWait = 15s;

// A 24-bit bitmap of 8 x 8 pixels in one colour.
void WriteBmp(const std::filesystem::path& path, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const int w = 8, h = 8, row = w * 3, size = 54 + row * h;
    std::vector<std::uint8_t> d(size, 0);
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    d[0] = 'B';
    d[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    d[26] = 1;
    d[28] = 24;
    put32(34, row * h);
    for (int i = 0; i < w * h; ++i) {
        d[54 + 3 * i] = b;
        d[55 + 3 * i] = g;
        d[56 + 3 * i] = r;
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(d.data()), size);
}

class Demo : public testing::Test {
protected:
    void SetUp() override {
        if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
        dir = std::filesystem::temp_directory_path() / ("prozel-e2e-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        WriteBmp(dir / "tekstura1.bmp", 200, 40, 40);
        WriteBmp(dir / "tekstura2.bmp", 40, 200, 40);
        WriteBmp(dir / "tekstura3.bmp", 40, 40, 200);
        d.emplace();
        p = xh::Spawn(PROZEL_DEMO, {}, dir.string());
        // Read the title as soon as the window is mapped: the first one seen.
        w = d->FindWindowByPid(p.Pid(), kWait);
        if (w) first = d->Title(*w);
        ASSERT_TRUE(w) << p.Stderr();
        ASSERT_TRUE(first);
    }
    void TearDown() override {
        if (p.Running()) p.Kill();
        d.reset();
        std::filesystem::remove_all(dir);
    }
    bool Maximized() { return d->IsMaximized(*w); }

    std::filesystem::path dir;
    std::optional<xh::Display> d;
    xh::Process p;
    std::optional<xh::XWindow> w;
    std::optional<std::string> first;
};

const std::string kPrefix = "Prozel, OpenGL ";

TEST_F(Demo, FirstVisibleTitleAndPlacement) {
    EXPECT_EQ(first->rfind(kPrefix, 0), 0u) << *first;
    EXPECT_GT(first->size(), kPrefix.size()) << "no GL version in " << *first;
    // "Form1" never shows while the window is up.
    for (int i = 0; i < 50; ++i) {
        auto t = d->Title(*w);
        ASSERT_TRUE(t);
        ASSERT_EQ(*t, *first);
        xh::Sleep(10ms);
    }
    ASSERT_TRUE(xh::WaitUntil([&] { return d->OuterRect(*w) == xh::Rect{193, 169, 870, 500}; }, kWait))
        << xh::ToString(d->OuterRect(*w).value_or(xh::Rect{}));
    EXPECT_FALSE(Maximized());
    EXPECT_TRUE(d->FrameExtents(*w).has_value());
    EXPECT_TRUE(d->OtherWindowsOfPid(*w).empty()) << "a box is open: " << p.Stderr();
}

TEST_F(Demo, EnterMaximisesAndASecondEnterRestores) {
    ASSERT_TRUE(d->Focus(*w, kWait));
    d->Tap(XK_Return);
    ASSERT_TRUE(xh::WaitUntil([&] { return Maximized(); }, kWait));
    d->Tap(XK_Return);
    ASSERT_TRUE(xh::WaitUntil([&] { return !Maximized(); }, kWait));
    EXPECT_TRUE(xh::WaitUntil([&] { return d->OuterRect(*w) == xh::Rect{193, 169, 870, 500}; }, kWait));
}

TEST_F(Demo, MaximisedByTheWindowManagerThenEnterRestores) {
    ASSERT_TRUE(d->Focus(*w, kWait));
    d->RequestMaximize(*w, true);
    ASSERT_TRUE(xh::WaitUntil([&] { return Maximized(); }, kWait));
    xh::Sleep(200ms);  // the form hears of it through the loop
    d->Tap(XK_Return);
    ASSERT_TRUE(xh::WaitUntil([&] { return !Maximized(); }, kWait));
    // Restored by the window manager: the next Enter maximises.
    d->Tap(XK_Return);
    ASSERT_TRUE(xh::WaitUntil([&] { return Maximized(); }, kWait));
    d->RequestMaximize(*w, false);
    ASSERT_TRUE(xh::WaitUntil([&] { return !Maximized(); }, kWait));
    xh::Sleep(200ms);
    d->Tap(XK_Return);
    EXPECT_TRUE(xh::WaitUntil([&] { return Maximized(); }, kWait));
}

TEST_F(Demo, EscapeClosesWithStatusZero) {
    ASSERT_TRUE(d->Focus(*w, kWait));
    d->Tap(XK_Escape);
    const auto code = p.WaitExit(kWait);
    ASSERT_TRUE(code) << "still running";
    EXPECT_EQ(*code, 0) << p.Stderr();
}

TEST_F(Demo, WindowManagerCloseEndsWithStatusZero) {
    d->RequestClose(*w);
    const auto code = p.WaitExit(kWait);
    ASSERT_TRUE(code) << "still running";
    EXPECT_EQ(*code, 0) << p.Stderr();
}

TEST_F(Demo, F1AboutBoxKeepsTheMainWindowRendering) {
    ASSERT_TRUE(d->Focus(*w, kWait));
    d->Tap(XK_F1);
    auto box = d->FindWindowByTitle("TProzel", kWait);
    ASSERT_TRUE(box) << p.Stderr();
    ASSERT_NE(*box, *w);
    // The cube keeps turning behind the box.
    auto a = d->Capture(*w);
    xh::Sleep(300ms);
    auto b = d->Capture(*w);
    ASSERT_TRUE(a && b);
    EXPECT_GT(xh::CountDifferent(*a, *b, 8), 100u);
    ASSERT_TRUE(p.Running());
    // Return in the box closes it; the main window answers keys again.
    ASSERT_TRUE(d->Focus(*box, kWait));
    d->Tap(XK_Return);
    ASSERT_TRUE(xh::WaitUntil([&] { return !d->IsMapped(*box); }, kWait));
    ASSERT_TRUE(d->Focus(*w, kWait));
    d->Tap(XK_Return);
    EXPECT_TRUE(xh::WaitUntil([&] { return Maximized(); }, kWait));
}

}  // namespace
