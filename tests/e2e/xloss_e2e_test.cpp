// The X server going away under the running demo: the demo must notice at
// once, say so on standard error and end with a failure status, also while
// one of its boxes is open, and leave no box process behind.
//
// Each case runs its own Xvfb, so that killing it harms nothing else.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "xharness.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kStart = 30s;
// How soon after the server is gone the demo must have ended.
constexpr auto kExitBound = 2s;

void WriteBmp(const fs::path& path, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    std::string d;
    auto le = [&d](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) d.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    d += "BM";
    for (auto [v, n] : {std::pair{54u + 192u, 4},
                        {0u, 4},
                        {54u, 4},
                        {40u, 4},
                        {8u, 4},
                        {8u, 4},
                        {1u, 2},
                        {24u, 2},
                        {0u, 4},
                        {192u, 4},
                        {2835u, 4},
                        {2835u, 4},
                        {0u, 4},
                        {0u, 4}})
        le(v, n);
    for (int i = 0; i < 64; ++i) d += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
    std::ofstream(path, std::ios::binary) << d;
}

class XLoss : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("prozel-xloss-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        server_ = xh::Spawn("Xvfb", {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset",
                                     "+extension", "GLX"});
        ASSERT_TRUE(server_.WaitForStdout("\n", kStart)) << server_.Stderr();
        std::istringstream number(server_.Stdout());
        int n = -1;
        number >> n;
        ASSERT_GE(n, 0) << server_.Stdout();
        display_ = ":" + std::to_string(n);
    }
    void TearDown() override {
        demo_.Kill();
        server_.Kill();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void StartDemo() {
        demo_ = xh::Spawn(PROZEL_DEMO, {}, dir_.string(), {{"DISPLAY", display_}, {"WAYLAND_DISPLAY", xh::UnsetEnv}});
    }

    // Kills the server and checks how the demo ends.
    void KillServerAndExpectExit() {
        const auto before = xh::Descendants(demo_.Pid());
        server_.Kill();
        const std::optional<int> code = demo_.WaitExit(kExitBound);
        ASSERT_TRUE(code.has_value()) << "still running " << std::chrono::seconds(kExitBound).count()
                                      << " s after the X server died";
        EXPECT_NE(*code, 0);
        EXPECT_LT(*code, 128) << "ended by a signal";
        EXPECT_NE(demo_.Stderr().find("connection to the X server was lost"), std::string::npos) << demo_.Stderr();
        // A box's processes end with the connection they showed the box on.
        for (pid_t p : before)
            EXPECT_TRUE(xh::WaitUntil([p] { return !xh::Alive(p); }, kExitBound)) << "box process " << p << " lingers";
    }

    fs::path dir_;
    std::string display_;
    xh::Process server_, demo_;
};

TEST_F(XLoss, TheRunningDemoEndsAtOnceWithAMessage) {
    WriteBmp(dir_ / "tekstura1.bmp", 0, 0, 255);
    WriteBmp(dir_ / "tekstura2.bmp", 0, 255, 0);
    WriteBmp(dir_ / "tekstura3.bmp", 255, 0, 0);
    StartDemo();
    {
        // The harness's own connection must be gone before the server is.
        xh::Display d(display_);
        const auto w = d.FindWindowByPid(demo_.Pid(), kStart);
        ASSERT_TRUE(w) << demo_.Stderr();
        // It turns: frames are being drawn when the server goes.
        xh::Sleep(xh::Ms(300));
        ASSERT_TRUE(demo_.Running()) << demo_.Stderr();
    }
    KillServerAndExpectExit();
}

TEST_F(XLoss, TheDemoEndsAtOnceWhileABoxIsOpen) {
    // No textures: the first of the three loader messages is up.
    StartDemo();
    {
        xh::Display d(display_);
        const auto box = d.FindWindowByTitle("prozel", kStart);
        ASSERT_TRUE(box) << demo_.Stderr();
        EXPECT_EQ(d.Title(*box), "prozel");
        ASSERT_FALSE(xh::Descendants(demo_.Pid()).empty());
    }
    KillServerAndExpectExit();
}

}  // namespace
