// The demo built for Windows, run under Wine on the private X server with a
// window manager, driven and looked at as a user would.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "demo_fixture.h"
#include "wine_build.h"
#include "xharness.h"

namespace {
using namespace std::chrono_literals;
namespace fs = std::filesystem;
// Wine starts its services with the first program: generous, only a hang fails.
constexpr auto kWait = 40s;

const std::string kBuild = EnvOr("PROZEL_WIN_BUILD", PROZEL_WIN_BUILD);
const std::string kExe = kBuild + "/demo/prozel-demo.exe";
const std::string kWine = PROZEL_WINE_RUN;

// Pixels in which channel `c` (0 red, 1 green, 2 blue) leads the other two
// by a clear margin.
std::size_t CountDominant(const xh::Image& img, int c) {
    std::size_t n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const xh::Rgb p = img.At(x, y);
            const int v[3] = {p.r, p.g, p.b};
            if (v[c] > 60 && v[c] > v[(c + 1) % 3] + 40 && v[c] > v[(c + 2) % 3] + 40) ++n;
        }
    return n;
}

class WineDemo : public xh::DemoFixture {
protected:
    void SetUp() override {
        if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
        ASSERT_TRUE(fs::exists(kExe)) << kExe << " is not built (cross build first)";
        MakeScratch("prozel-wine");
    }
    // Starts the demo in `dir` with textures of the given colours; a colour
    // of nullopt leaves that file out. Wine's loader is the process started,
    // so the window is found by its title.
    void Start(const std::vector<std::optional<xh::Rgb>>& colours) {
        ASSERT_TRUE(xh::WriteTextures(dir, colours));
        Launch(kWine, {kExe}, kWait, "Prozel, OpenGL ");
    }
    void StartDefault() { Start(xh::kPrimaryTextures); }
    std::optional<xh::Image> Shot() { return d->Capture(*w); }
};

const std::string kPrefix = "Prozel, OpenGL ";

TEST_F(WineDemo, FirstVisibleTitleCarriesTheVersion) {
    StartDefault();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(first->rfind(kPrefix, 0), 0u) << *first;
    EXPECT_GT(first->size(), kPrefix.size()) << "no GL version in " << *first;
    // "Form1", the description's caption, never shows.
    for (int i = 0; i < 30; ++i) {
        auto t = d->Title(*w);
        ASSERT_TRUE(t);
        ASSERT_EQ(*t, *first);
        xh::Sleep(10ms);
    }
    EXPECT_FALSE(Maximized());
    EXPECT_TRUE(d->FindWindowByTitle("prozel", 300ms) == std::nullopt) << "a box is open: " << p.Stderr();
}

TEST_F(WineDemo, EnterMaximisesAndASecondEnterRestores) {
    StartDefault();
    ASSERT_FALSE(HasFatalFailure());
    const auto before = d->ClientRect(*w);
    ASSERT_TRUE(before);
    ASSERT_TRUE(d->Focus(*w, kWait));
    d->Tap(XK_Return);
    ASSERT_TRUE(xh::WaitUntil([&] { return Maximized(); }, kWait));
    EXPECT_TRUE(xh::WaitUntil([&] { return d->ClientRect(*w).value_or(xh::Rect{}).w > before->w; }, kWait));
    d->Tap(XK_Return);
    ASSERT_TRUE(xh::WaitUntil([&] { return !Maximized(); }, kWait));
    EXPECT_TRUE(xh::WaitUntil([&] { return d->ClientRect(*w).value_or(xh::Rect{}).w == before->w; }, kWait));
}

TEST_F(WineDemo, AltEnterDoesNotMaximise) {
    StartDefault();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(d->Focus(*w, kWait));
    d->Tap(XK_Return, xh::kAlt);
    xh::Sleep(500ms);
    EXPECT_FALSE(Maximized());
    // Plain Enter still does.
    d->Tap(XK_Return);
    EXPECT_TRUE(xh::WaitUntil([&] { return Maximized(); }, kWait));
}

TEST_F(WineDemo, EscapeExitsWithStatusZero) {
    StartDefault();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(d->Focus(*w, kWait));
    d->Tap(XK_Escape);
    const auto code = p.WaitExit(kWait);
    ASSERT_TRUE(code) << "still running";
    EXPECT_EQ(*code, 0) << p.Stderr();
}

TEST_F(WineDemo, F1OpensTheHelpBoxWhileTheCubeKeepsTurning) {
    StartDefault();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(d->Focus(*w, kWait));
    d->Tap(XK_F1);
    auto box = d->FindWindowByTitle("TProzel", kWait);
    ASSERT_TRUE(box) << p.Stderr();
    ASSERT_NE(*box, *w);
    auto a = Shot();
    xh::Sleep(300ms);
    auto b = Shot();
    ASSERT_TRUE(a && b);
    EXPECT_GT(xh::CountDifferent(*a, *b, 8), 100u) << "the cube stood still behind the box";
    // Input to the main window is ignored while the box is open: the box's
    // owner is disabled, so Escape and a click there do nothing.
    d->Activate(*w);
    xh::Sleep(200ms);
    if (!d->HasFocus(*box)) d->Tap(XK_Escape);
    d->Click(*w, {20, 20});
    xh::Sleep(300ms);
    ASSERT_TRUE(p.Running()) << "Escape reached the main window behind the box";
    ASSERT_TRUE(d->IsMapped(*box));
    // Return in the box closes it; the main window answers keys again.
    ASSERT_TRUE(d->Focus(*box, kWait));
    d->Tap(XK_Return);
    ASSERT_TRUE(xh::WaitUntil([&] { return !d->IsMapped(*box); }, kWait));
    ASSERT_TRUE(d->Focus(*w, kWait));
    d->Tap(XK_Return);
    EXPECT_TRUE(xh::WaitUntil([&] { return Maximized(); }, kWait));
}

TEST_F(WineDemo, LeftDragTurnsTheCube) {
    StartDefault();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(d->Focus(*w, kWait));
    const auto r = d->ClientRect(*w);
    ASSERT_TRUE(r);
    const xh::Point c{r->w / 2, r->h / 2};
    // Pressing stops the turning: the picture holds still under the button.
    d->MoveTo(*w, c);
    d->ButtonDown(xh::kLeft);
    auto held = d->WaitForStableCapture(*w, kWait, 200ms);
    ASSERT_TRUE(held);
    // Moving with the button down turns it by the distance.
    for (int i = 1; i <= 10; ++i) {
        d->MoveTo(*w, {c.x + 10 * i, c.y});
        xh::Sleep(15ms);
    }
    auto turned = d->WaitForStableCapture(*w, kWait, 200ms);
    d->ButtonUp(xh::kLeft);
    ASSERT_TRUE(turned);
    EXPECT_GT(xh::CountDifferent(*held, *turned, 16), 1000u) << "the drag did not turn the cube";
}

TEST_F(WineDemo, MissingTextureShowsItsBox) {
    ASSERT_TRUE(xh::WriteTextures(dir, {xh::Rgb{200, 40, 40}, std::nullopt, xh::Rgb{40, 40, 200}}));
    p = xh::Spawn(kWine, {kExe}, dir.string());
    // The box comes while the form is built, titled with the application's
    // title, before the main window is shown.
    auto box = d->FindWindowByTitle("prozel", kWait);
    ASSERT_TRUE(box) << p.Stderr();
    EXPECT_EQ(d->Title(*box).value_or(""), "prozel");
    EXPECT_FALSE(d->FindWindowByTitle("Prozel, OpenGL ", 300ms)) << "the main window came before the box";
    ASSERT_TRUE(d->Focus(*box, kWait));
    d->Tap(XK_Return);
    // Then the form opens all the same.
    w = d->FindWindowByTitle("Prozel, OpenGL ", kWait);
    ASSERT_TRUE(w) << p.Stderr();
    ASSERT_TRUE(d->Focus(*w, kWait));
    d->Tap(XK_Escape);
    const auto code = p.WaitExit(kWait);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0);
}

// The textures reach the faces: with every texture one colour, that colour
// covers a good part of the window.
TEST_F(WineDemo, PixelsShowTheTexturedFaces) {
    const struct {
        xh::Rgb colour;
        int channel;
    } cases[] = {{{220, 30, 30}, 0}, {{30, 220, 30}, 1}, {{30, 30, 220}, 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(xh::ToString(k.colour));
        Start({k.colour, k.colour, k.colour});
        ASSERT_FALSE(HasFatalFailure());
        xh::Sleep(1s);  // past the first frames
        auto img = Shot();
        ASSERT_TRUE(img);
        const std::size_t area = static_cast<std::size_t>(img->width) * static_cast<std::size_t>(img->height);
        EXPECT_GT(CountDominant(*img, k.channel), area / 20) << "texture colour missing";
        for (int other = 0; other < 3; ++other) {
            if (other != k.channel) {
                EXPECT_LT(CountDominant(*img, other), area / 200);
            }
        }
        p.Kill();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
}

// A folder whose name the English (1252) code page cannot hold, named on the
// command line: its textures are the ones shown.
TEST_F(WineDemo, AFolderWithPolishLettersUnderAnEnglishCodePage) {
    const fs::path folder = dir / fs::path(u8"żółw");
    fs::create_directories(folder);
    const xh::Rgb green{30, 220, 30};
    ASSERT_TRUE(xh::WriteTextures(folder, {green, green, green}));
    Launch(kWine, {kExe, "żółw"}, kWait, kPrefix, {{"LC_ALL", "C.UTF-8"}, {"LANG", "C.UTF-8"}});
    ASSERT_FALSE(HasFatalFailure());
    xh::Sleep(1500ms);
    EXPECT_FALSE(d->FindWindowByTitle("prozel", 300ms)) << "a box is open: " << p.Stderr();
    auto img = Shot();
    ASSERT_TRUE(img);
    const std::size_t area = static_cast<std::size_t>(img->width) * static_cast<std::size_t>(img->height);
    EXPECT_GT(CountDominant(*img, 1), area / 20) << "the folder's green textures are not shown";
}

// The Windows install as a user has it: unpacked from the zip into a folder
// of its own (PROZEL_WIN_INSTALLED_DEMO names its .exe) or, without one,
// `cmake --install` of the cross build into a fresh prefix; started from a
// folder that has nothing to do with it.
class WineInstalledDemo : public WineDemo {
protected:
    static void SetUpTestSuite() {
        const std::string given = EnvOr("PROZEL_WIN_INSTALLED_DEMO", "");
        if (!given.empty()) {
            exe_ = given;
        } else {
            prefix_ = fs::temp_directory_path() / ("prozel-wine-installed-" + std::to_string(getpid()));
            const std::string cmd = std::string("\"") + CMAKE_COMMAND + "\" --install \"" + kBuild + "\" --prefix \"" +
                                    prefix_.string() + "\" >/dev/null";
            if (std::system(cmd.c_str()) == 0) exe_ = prefix_ / "bin" / "prozel-demo.exe";
        }
    }
    static void TearDownTestSuite() {
        if (!prefix_.empty()) fs::remove_all(prefix_);
    }
    void SetUp() override {
        WineDemo::SetUp();
        ASSERT_TRUE(!exe_.empty() && fs::exists(exe_)) << "no installed prozel-demo.exe: " << exe_;
    }
    // The folder as Windows programs see it under Wine: Z: is the root.
    static std::string WindowsPath(const fs::path& unix) {
        std::string s = "Z:" + fs::canonical(unix).string();
        for (char& c : s)
            if (c == '/') c = '\\';
        return s;
    }
    static inline fs::path prefix_, exe_;
};

TEST_F(WineInstalledDemo, FromAnUnrelatedFolderShowsItsOwnTexturesAndNoBox) {
    Launch(kWine, {exe_.string()}, kWait, kPrefix);
    ASSERT_FALSE(HasFatalFailure());
    xh::Sleep(1500ms);  // past the first frames; a box would be open by now
    EXPECT_FALSE(d->FindWindowByTitle("prozel", 300ms)) << "a box is open: " << p.Stderr();
    auto img = Shot();
    ASSERT_TRUE(img);
    EXPECT_GT(xh::CountColoured(*img), 2000u) << "the cube is grey: its textures were not found";
}

TEST_F(WineInstalledDemo, HelpNamesTheFolderBesideTheExe) {
    p = xh::Spawn(kWine, {exe_.string(), "--help"}, dir.string());
    ASSERT_EQ(p.WaitExit(kWait), std::optional<int>(0)) << p.Stderr();
    const std::string folder = "(" + WindowsPath(exe_.parent_path()) + ")";
    EXPECT_NE(p.Stdout().find(folder), std::string::npos) << folder << " not in:\n" << p.Stdout();
}

}  // namespace
