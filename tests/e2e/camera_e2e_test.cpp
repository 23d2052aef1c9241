// The real demo under X, driven by the pointer as a user would: clicking
// stops the start-up rotation, a flick restarts it, the wheel zooms and a
// right drag pans. The demo runs in a temporary directory holding three
// texture files written here.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "xharness.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A 24-bit bitmap of one colour with a white square in its lower left
// corner, so that the faces are told apart and their orientation shows.
void ZapiszBmp(const fs::path& plik, xh::Rgb kolor) {
    const int w = 32, h = 32;
    const int wiersz = (w * 3 + 3) & ~3;
    const std::uint32_t dane = static_cast<std::uint32_t>(wiersz * h);
    std::vector<std::uint8_t> b(54 + dane, 0);
    auto u16 = [&b](int at, std::uint32_t v) {
        b[at] = v & 0xFF;
        b[at + 1] = (v >> 8) & 0xFF;
    };
    auto u32 = [&](int at, std::uint32_t v) {
        u16(at, v & 0xFFFF);
        u16(at + 2, v >> 16);
    };
    b[0] = 'B';
    b[1] = 'M';
    u32(2, 54 + dane);
    u32(10, 54);
    u32(14, 40);
    u32(18, w);
    u32(22, h);
    u16(26, 1);
    u16(28, 24);
    u32(34, dane);
    for (int y = 0; y < h; ++y) {  // bottom row first
        for (int x = 0; x < w; ++x) {
            const bool znak = x < 10 && y < 10;
            std::uint8_t* p = &b[54 + y * wiersz + x * 3];
            p[0] = znak ? 255 : kolor.b;
            p[1] = znak ? 255 : kolor.g;
            p[2] = znak ? 255 : kolor.r;
        }
    }
    std::ofstream(plik, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

// Anything clearly brighter than the black background.
constexpr xh::Rgb kTlo{0, 0, 0};
constexpr int kProg = 24;

struct Srodek {
    double x = 0, y = 0;
    std::size_t n = 0;
};

Srodek SrodekSceny(const xh::Image& img) {
    Srodek s;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const xh::Rgb c = img.At(x, y);
            if (c.r > kProg || c.g > kProg || c.b > kProg) {
                s.x += x;
                s.y += y;
                ++s.n;
            }
        }
    if (s.n) s.x /= s.n, s.y /= s.n;
    return s;
}

class CameraDemo : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
        std::string szablon = (fs::temp_directory_path() / "prozel-camera-XXXXXX").string();
        ASSERT_NE(mkdtemp(szablon.data()), nullptr);
        katalog = szablon;
        ZapiszBmp(katalog / "tekstura1.bmp", {220, 40, 40});
        ZapiszBmp(katalog / "tekstura2.bmp", {40, 200, 60});
        ZapiszBmp(katalog / "tekstura3.bmp", {50, 80, 230});
        d.emplace();
        p = xh::Spawn(PROZEL_DEMO, {}, katalog.string());
        auto okno = d->FindWindowByPid(p.Pid(), 20s);
        ASSERT_TRUE(okno) << p.Stderr();
        w = *okno;
        ASSERT_TRUE(d->Focus(w, 10s));
        // Only the demo's own window: no message box about the textures.
        ASSERT_TRUE(d->OtherWindowsOfPid(w).empty());
    }

    void TearDown() override {
        if (p.Running()) {
            d->RequestClose(w);
            if (!p.WaitExit(10s)) p.Kill();
        }
        if (!katalog.empty()) fs::remove_all(katalog);
    }

    xh::Image Zrzut() {
        auto img = d->Capture(w);
        EXPECT_TRUE(img.has_value());
        return img.value_or(xh::Image{});
    }

    // Waits until the picture changes from `przed` and then settles.
    std::optional<xh::Image> PoZmianie(const xh::Image& przed) {
        if (!xh::WaitUntil([&] { return xh::CountDifferent(Zrzut(), przed) > 0; }, 10s)) return std::nullopt;
        return d->WaitForStableCapture(w, 10s, 150ms);
    }

    // The start-up rotation is running; a left click in a corner stops it.
    // Returns the still picture.
    xh::Image Zatrzymaj() {
        const xh::Image a = Zrzut();
        EXPECT_TRUE(xh::WaitUntil([&] { return xh::CountDifferent(Zrzut(), a) > 0; }, 10s))
            << "the demo does not turn at start-up";
        d->Click(w, {20, 20});
        auto still = d->WaitForStableCapture(w, 10s, 150ms);
        EXPECT_TRUE(still) << "the picture never settled after the click";
        // Presses closer in time would count as a double click.
        xh::Sleep(700ms);
        return still.value_or(xh::Image{});
    }

    fs::path katalog;
    std::optional<xh::Display> d;
    xh::Process p;
    xh::XWindow w = 0;
};

TEST_F(CameraDemo, LeftClickStopsTheStartUpRotation) {
    const xh::Image still = Zatrzymaj();
    ASSERT_FALSE(still.Empty());
    ASSERT_TRUE(xh::BoundingBoxNot(still, kTlo, kProg)) << "no cube on the screen";
    xh::Sleep(1s);
    EXPECT_EQ(xh::CountDifferent(Zrzut(), still), 0u);
}

TEST_F(CameraDemo, LeftDragReleasedWhileMovingKeepsTurning) {
    const xh::Image still = Zatrzymaj();
    d->Drag(w, {300, 150}, {420, 190}, xh::kLeft, 10, 15ms);
    // Let the drag's own frames pass; from then on only the inertia draws.
    xh::Sleep(500ms);
    for (int i = 0; i < 3; ++i) {
        const xh::Image a = Zrzut();
        EXPECT_TRUE(xh::WaitUntil([&] { return xh::CountDifferent(Zrzut(), a) > 0; }, 10s))
            << "the scene stopped turning after the release";
    }
    EXPECT_GT(xh::CountDifferent(Zrzut(), still), 0u);
}

TEST_F(CameraDemo, WheelTowardsTheUserEnlargesAndAwayShrinks) {
    const xh::Image still = Zatrzymaj();
    const auto r0 = xh::BoundingBoxNot(still, kTlo, kProg);
    ASSERT_TRUE(r0);
    const xh::Point srodek{r0->x + r0->w / 2, r0->y + r0->h / 2};

    d->Wheel(w, srodek, xh::kWheelDown, 3);
    const auto blizej = PoZmianie(still);
    ASSERT_TRUE(blizej);
    const auto r1 = xh::BoundingBoxNot(*blizej, kTlo, kProg);
    ASSERT_TRUE(r1);
    EXPECT_GT(r1->w, r0->w) << xh::ToString(*r0) << " -> " << xh::ToString(*r1);
    EXPECT_GT(r1->h, r0->h) << xh::ToString(*r0) << " -> " << xh::ToString(*r1);

    d->Wheel(w, srodek, xh::kWheelUp, 6);
    const auto dalej = PoZmianie(*blizej);
    ASSERT_TRUE(dalej);
    const auto r2 = xh::BoundingBoxNot(*dalej, kTlo, kProg);
    ASSERT_TRUE(r2);
    EXPECT_LT(r2->w, r0->w) << xh::ToString(*r0) << " -> " << xh::ToString(*r2);
    EXPECT_LT(r2->h, r0->h) << xh::ToString(*r0) << " -> " << xh::ToString(*r2);
    std::printf("cube %s, nearer %s, farther %s\n", xh::ToString(*r0).c_str(), xh::ToString(*r1).c_str(),
                xh::ToString(*r2).c_str());
}

TEST_F(CameraDemo, RightDragMovesTheCubeTheDragsWay) {
    const xh::Image still = Zatrzymaj();
    const Srodek s0 = SrodekSceny(still);
    ASSERT_GT(s0.n, 0u);

    // 120 pixels right and 60 up: a pan of 1.6 and 0.8 units, which at the
    // camera distance of 10 is about 210 and 105 pixels of an 870 pixel
    // wide view. Half of that is asked for.
    d->Drag(w, {200, 300}, {320, 240}, xh::kRight, 10, 15ms);
    const auto po = PoZmianie(still);
    ASSERT_TRUE(po);
    const Srodek s1 = SrodekSceny(*po);
    ASSERT_GT(s1.n, 0u);
    EXPECT_GT(s1.x - s0.x, 100) << s0.x << "," << s0.y << " -> " << s1.x << "," << s1.y;
    EXPECT_LT(s1.y - s0.y, -50) << s0.x << "," << s0.y << " -> " << s1.x << "," << s1.y;
    std::printf("cube centre %.1f,%.1f -> %.1f,%.1f\n", s0.x, s0.y, s1.x, s1.y);
    // The pan does not start any rotation.
    xh::Sleep(500ms);
    EXPECT_EQ(xh::CountDifferent(Zrzut(), *po), 0u);
}

}  // namespace
