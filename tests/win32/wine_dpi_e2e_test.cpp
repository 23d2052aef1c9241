// The Windows demo under Wine at the desktop densities users have: its
// window is its 96 DPI size scaled by DPI / 96, and the picture fills the
// larger client area. Each density is set in the test's own prefix before
// Wine starts; the private screen is large enough for the 200 % window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "demo_fixture.h"
#include "wine_build.h"
#include "xharness.h"

namespace {
using namespace std::chrono_literals;
namespace fs = std::filesystem;
constexpr auto kWait = 60s;

const std::string kBuild = EnvOr("PROZEL_WIN_BUILD", PROZEL_WIN_BUILD);
const std::string kExe = kBuild + "/demo/prozel-demo.exe";
const std::string kProbe = kBuild + "/tests/win32/win32_window_rect_probe.exe";
const std::string kWine = PROZEL_WINE_RUN;
const std::string kPrefix = PROZEL_DPI_WINEPREFIX;
const std::string kTitle = "Prozel, OpenGL ";

struct Sizes {
    int outerW = 0, outerH = 0, clientW = 0, clientH = 0;
};

class WineDpi : public xh::DemoFixture {
protected:
    void SetUp() override {
        if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
        ASSERT_TRUE(fs::exists(kExe)) << kExe << " is not built (cross build first)";
        ASSERT_TRUE(fs::exists(kProbe)) << kProbe << " is not built (cross build first)";
        MakeScratch("prozel-wine-dpi");
    }
    void TearDown() override {
        DemoFixture::TearDown();
        EndWine();
    }
    std::map<std::string, std::string> WineEnv() const { return {{"PROZEL_WINEPREFIX", kPrefix}}; }
    // Runs to the end; its status, or -1 when it hangs.
    int Run(const std::string& exe, const std::vector<std::string>& args, std::string* out = nullptr) {
        xh::Process r = xh::Spawn(exe, args, dir.string(), WineEnv());
        const auto code = r.WaitExit(kWait);
        if (out) *out = r.Stdout();
        if (!code) r.Kill();
        return code.value_or(-1);
    }
    // Every Wine process of the prefix gone, and the registry written out.
    void EndWine() {
        xh::Spawn("wineserver", {"-k"}, {}, {{"WINEPREFIX", kPrefix}}).WaitExit(kWait);
        xh::Spawn("wineserver", {"-w"}, {}, {{"WINEPREFIX", kPrefix}}).WaitExit(kWait);
    }
    // The density Wine's programs start with from now on.
    void SetDpi(int dpi) {
        ASSERT_EQ(Run(kWine, {"reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                              std::to_string(dpi), "/f"}),
                  0);
        EndWine();
    }
    std::optional<Sizes> Measure() {
        std::string out;
        if (Run(kWine, {kProbe, kTitle}, &out) != 0) return std::nullopt;
        Sizes s;
        if (std::sscanf(out.c_str(), "outer %d %d client %d %d", &s.outerW, &s.outerH, &s.clientW, &s.clientH) != 4)
            return std::nullopt;
        return s;
    }
};

// The box around the pixels that are far from grey: the textured cube.
std::optional<xh::Rect> ColouredBox(const xh::Image& img) {
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const xh::Rgb c = img.At(x, y);
            if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) <= 60) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (x1 < 0) return std::nullopt;
    return xh::Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST_F(WineDpi, TheWindowIsItsDesignSizeScaledAndTheCubeFillsIt) {
    ASSERT_GE(d->ScreenWidth(), 2200) << "the screen cannot hold the 200 % window (PROZEL_X_SCREEN)";
    ASSERT_TRUE(xh::WriteTextures(dir, xh::kPrimaryTextures));
    const struct { int dpi, outerW, outerH; } cases[] = {{96, 870, 500}, {144, 1305, 750}, {192, 1740, 1000}};
    for (const auto& k : cases) {
        SCOPED_TRACE("at " + std::to_string(k.dpi) + " DPI");
        SetDpi(k.dpi);
        ASSERT_FALSE(HasFatalFailure());
        Launch(kWine, {kExe}, kWait, kTitle, WineEnv());
        ASSERT_FALSE(HasFatalFailure());
        xh::Sleep(1500ms);  // past the first frames
        const auto s = Measure();
        ASSERT_TRUE(s) << "the probe did not find the window";
        std::printf("%d DPI: outer %d x %d, client %d x %d\n", k.dpi, s->outerW, s->outerH, s->clientW, s->clientH);
        // Within a pixel on each side.
        EXPECT_NEAR(s->outerW, k.outerW, 2);
        EXPECT_NEAR(s->outerH, k.outerH, 2);
        // The client area is what the window system shows, in real pixels.
        const auto client = d->ClientRect(*w);
        ASSERT_TRUE(client);
        EXPECT_EQ(client->w, s->clientW);
        EXPECT_EQ(client->h, s->clientH);
        // The cube is drawn in the middle of the whole client area at a size
        // in proportion to it: a viewport left at another size would put it
        // off centre or draw it at that size.
        const auto img = d->Capture(*w);
        ASSERT_TRUE(img);
        const auto box = ColouredBox(*img);
        ASSERT_TRUE(box) << "no cube";
        const double cx = (box->x + box->w / 2.0) / img->width, cy = (box->y + box->h / 2.0) / img->height;
        const double share = static_cast<double>(box->h) / img->height;
        std::printf("%d DPI: cube centre at %.2f, %.2f of the client area, %.2f of its height\n", k.dpi, cx, cy, share);
        EXPECT_NEAR(cx, 0.5, 0.08);
        EXPECT_NEAR(cy, 0.5, 0.08);
        EXPECT_GT(share, 0.3);
        p.Kill();
        EndWine();
    }
}

}  // namespace
