// The real demo under Xvfb and a window manager, driven like a user would.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "demo_fixture.h"
#include "xharness.h"

namespace {
using namespace std::chrono_literals;
constexpr auto kWait = 15s;

class Demo : public xh::DemoFixture {
protected:
    void SetUp() override {
        if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
        MakeScratch("prozel-e2e");
        ASSERT_TRUE(xh::WriteTextures(dir, xh::kPrimaryTextures));
        // The title is read as soon as the window is mapped: the first one seen.
        Launch(PROZEL_DEMO, {}, kWait);
    }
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
    ASSERT_TRUE(xh::WaitUntil(
        [&] {
            return d->OuterRect(*w) == xh::Rect{193, 169, 870, 500};
        },
        kWait))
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

// Escape runs FormClose, which deletes the textures; after that the loop
// handles nothing more, so no frame is drawn with the deleted names before
// the context is unbound.
class TracedDemo : public Demo {
protected:
    void SetUp() override {
        trace = std::filesystem::temp_directory_path() / ("prozel-gl-" + std::to_string(getpid()) + ".trace");
        std::filesystem::remove(trace);
        setenv("PROZEL_GL_TRACE", trace.c_str(), 1);
        setenv("LD_PRELOAD", PROZEL_GL_TRACE_LIB, 1);
        // In a sanitizer build the trace comes before the sanitizer's runtime.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string saved = asan ? asan : "";
        setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
        Demo::SetUp();
        if (asan)
            setenv("ASAN_OPTIONS", saved.c_str(), 1);
        else
            unsetenv("ASAN_OPTIONS");
        unsetenv("LD_PRELOAD");
        unsetenv("PROZEL_GL_TRACE");
    }
    void TearDown() override {
        Demo::TearDown();
        std::filesystem::remove(trace);
    }
    std::filesystem::path trace;
};

TEST_F(TracedDemo, NoGlCallFollowsTheTexturesDeletionOnEscape) {
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(d->Focus(*w, kWait));
    // Frames are being drawn: the timer turns the cube.
    xh::Sleep(300ms);
    d->Tap(XK_Escape);
    const auto code = p.WaitExit(kWait);
    ASSERT_TRUE(code) << "still running";
    EXPECT_EQ(*code, 0) << p.Stderr();
    std::ifstream in(trace);
    std::vector<std::string> calls;
    for (std::string line; std::getline(in, line);) calls.push_back(line);
    const auto deleted = std::find(calls.begin(), calls.end(), "glDeleteTextures");
    ASSERT_NE(deleted, calls.end()) << "FormClose never ran";
    EXPECT_GT(std::count(calls.begin(), deleted, "glClear"), 10) << "too few frames before Escape to tell";
    EXPECT_EQ(deleted + 1, calls.end()) << "after glDeleteTextures: " << *(deleted + 1) << " and "
                                        << (calls.end() - deleted - 2) << " more";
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
