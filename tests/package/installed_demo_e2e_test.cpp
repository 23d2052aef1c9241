// The installed demo under Xvfb, started from folders as a user would: its
// textures come from the data directory, from a folder on the command line,
// or from the working directory when any of them is there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "demo_fixture.h"
#include "xharness.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
constexpr auto kWait = 15s;

// Pixels whose strongest channel is `channel` by a clear margin: the cube's
// lit faces under a texture of that colour. An untextured cube is grey.
std::size_t Dominant(const xh::Image& img, int channel) {
    std::size_t n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const xh::Rgb c = img.At(x, y);
            const int v[3] = {c.r, c.g, c.b};
            if (v[channel] > 40 && v[channel] > 2 * v[(channel + 1) % 3] && v[channel] > 2 * v[(channel + 2) % 3]) ++n;
        }
    return n;
}

// The demo as `cmake --install` puts it into a fresh prefix, or, when
// PROZEL_INSTALLED_DEMO names a program, that one (the Debian package's, as
// the packages' test stage runs it).
class InstalledDemo : public xh::DemoFixture {
protected:
    static void SetUpTestSuite() {
        if (const char* given = std::getenv("PROZEL_INSTALLED_DEMO"); given && *given) {
            program_ = given;
            installed_ = fs::exists(program_);
            return;
        }
        prefix_ = fs::temp_directory_path() / ("prozel-installed-" + std::to_string(getpid()));
        const std::string cmd = std::string("\"") + CMAKE_COMMAND + "\" --install \"" + PROZEL_BINARY_DIR +
                                "\" --prefix \"" + prefix_.string() + "\" >/dev/null";
        installed_ = std::system(cmd.c_str()) == 0;
        program_ = prefix_ / "bin" / "prozel-demo";
    }
    static void TearDownTestSuite() {
        if (!prefix_.empty()) fs::remove_all(prefix_);
    }

    void SetUp() override {
        if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
        ASSERT_TRUE(installed_) << "no installed program: " << program_;
        MakeScratch("prozel-cwd");
    }

    // Starts the installed program in the working directory dir and waits
    // for its window; boxes would be open by the time the cube has turned.
    void Start(const std::vector<std::string>& args = {}) {
        ASSERT_NO_FATAL_FAILURE(Launch(program_.string(), args, kWait));
        xh::Sleep(1500ms);
    }
    xh::Image Shot() {
        auto img = d->Capture(*w);
        EXPECT_TRUE(img);
        return img ? *img : xh::Image{};
    }

    static inline fs::path prefix_, program_;
    static inline bool installed_ = false;
};

TEST_F(InstalledDemo, FromAnEmptyFolderShowsTheInstalledTexturesAndNoBox) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(d->OtherWindowsOfPid(*w).empty()) << "a box is open: " << p.Stderr();
    const xh::Image img = Shot();
    // The demo's own textures are colourful; without them the cube is grey.
    EXPECT_GT(xh::CountColoured(img), 2000u);
}

TEST_F(InstalledDemo, AFolderOnTheCommandLineIsWhereTexturesAreRead) {
    const fs::path tekstury = dir / "zielone tekstury";
    fs::create_directories(tekstury);
    for (const char* n : {"tekstura1.bmp", "tekstura2.bmp", "tekstura3.bmp"})
        ASSERT_TRUE(xh::WriteSolidBmp(tekstury / n, {20, 230, 20}));
    // The working directory has pictures of its own; the folder wins.
    for (const char* n : {"tekstura1.bmp", "tekstura2.bmp", "tekstura3.bmp"})
        ASSERT_TRUE(xh::WriteSolidBmp(dir / n, {230, 20, 20}));
    ASSERT_NO_FATAL_FAILURE(Start({tekstury.string()}));
    EXPECT_TRUE(d->OtherWindowsOfPid(*w).empty()) << "a box is open: " << p.Stderr();
    const xh::Image img = Shot();
    EXPECT_GT(Dominant(img, 1), 2000u);
    EXPECT_EQ(Dominant(img, 0), 0u);
}

TEST_F(InstalledDemo, AWorkingDirectoryWithOneOfTheFilesIsUsedAndTheOthersGetTheirBoxes) {
    ASSERT_TRUE(xh::WriteSolidBmp(dir / "tekstura1.bmp", {20, 20, 230}));
    p = xh::Spawn(program_.string(), {}, dir.string());
    // The box for the first missing file comes up before the main window:
    // the installed textures, all three there, were not used. A box is
    // titled as the application.
    auto box = d->FindWindowByTitle("prozel", kWait);
    ASSERT_TRUE(box) << p.Stderr();
    EXPECT_EQ(d->Title(*box), std::optional<std::string>("prozel"));
    // Shown by the helper installed with it, found from the program's own
    // prefix, not by the build tree's.
    const fs::path helper = program_.parent_path().parent_path() / INSTALL_LIBDIR / "prozel" / "prozel-box";
    bool installedHelper = false;
    for (pid_t b : xh::Descendants(p.Pid())) {
        std::error_code ec;
        installedHelper |= fs::read_symlink("/proc/" + std::to_string(b) + "/exe", ec) == helper;
    }
    EXPECT_TRUE(installedHelper) << helper;
}

TEST_F(InstalledDemo, HelpAndVersionPrintAndExitWithoutAWindow) {
    for (const std::string opcja : {"--help", "--version"}) {
        xh::Process p = xh::Spawn(program_.string(), {opcja}, dir.string(),
                                  {{"LANG", "C"}, {"LC_ALL", xh::UnsetEnv}, {"LC_MESSAGES", xh::UnsetEnv}});
        EXPECT_EQ(p.WaitExit(kWait), std::optional<int>(0)) << opcja << p.Stderr();
        EXPECT_FALSE(d->FindWindowByPid(p.Pid(), 200ms)) << opcja;
        EXPECT_NE(p.Stdout().find(opcja == "--help" ? "Usage: prozel-demo" : "prozel-demo 1.2"), std::string::npos)
            << p.Stdout();
    }
}
}  // namespace
