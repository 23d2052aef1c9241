// The installed demo under Xvfb, started from folders as a user would: its
// textures come from the data directory, from a folder on the command line,
// or from the working directory when any of them is there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "xharness.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
constexpr auto kWait = 15s;

// A 24-bit bitmap of 8 x 8 pixels in one colour.
void WriteBmp(const fs::path& path, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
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

// Pixels far from grey, whatever their hue.
std::size_t Coloured(const xh::Image& img) {
    std::size_t n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const xh::Rgb c = img.At(x, y);
            const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
            if (hi - lo > 60) ++n;
        }
    return n;
}

class InstalledDemo : public testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix_ = fs::temp_directory_path() / ("prozel-installed-" + std::to_string(getpid()));
        const std::string cmd = std::string("\"") + CMAKE_COMMAND + "\" --install \"" + PROZEL_BINARY_DIR +
                                "\" --prefix \"" + prefix_.string() + "\" >/dev/null";
        installed_ = std::system(cmd.c_str()) == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(prefix_); }

    void SetUp() override {
        if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
        ASSERT_TRUE(installed_) << "cmake --install failed";
        dir_ = fs::temp_directory_path() / ("prozel-cwd-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        d_.emplace();
    }
    void TearDown() override {
        if (p_.Running()) p_.Kill();
        d_.reset();
        fs::remove_all(dir_);
    }

    // Starts the installed program in the working directory dir_ and waits
    // for its window; boxes would be open by the time the cube has turned.
    void Start(const std::vector<std::string>& args = {}) {
        p_ = xh::Spawn((prefix_ / "bin" / "prozel-demo").string(), args, dir_.string());
        w_ = d_->FindWindowByPid(p_.Pid(), kWait);
        ASSERT_TRUE(w_) << p_.Stderr();
        xh::Sleep(1500ms);
    }
    xh::Image Shot() {
        auto img = d_->Capture(*w_);
        EXPECT_TRUE(img);
        return img ? *img : xh::Image{};
    }

    static inline fs::path prefix_;
    static inline bool installed_ = false;
    fs::path dir_;
    std::optional<xh::Display> d_;
    xh::Process p_;
    std::optional<xh::XWindow> w_;
};

TEST_F(InstalledDemo, FromAnEmptyFolderShowsTheInstalledTexturesAndNoBox) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(d_->OtherWindowsOfPid(*w_).empty()) << "a box is open: " << p_.Stderr();
    const xh::Image img = Shot();
    // The demo's own textures are colourful; without them the cube is grey.
    EXPECT_GT(Coloured(img), 2000u);
}

TEST_F(InstalledDemo, AFolderOnTheCommandLineIsWhereTexturesAreRead) {
    const fs::path tekstury = dir_ / "zielone tekstury";
    fs::create_directories(tekstury);
    for (const char* n : {"tekstura1.bmp", "tekstura2.bmp", "tekstura3.bmp"}) WriteBmp(tekstury / n, 20, 230, 20);
    // The working directory has pictures of its own; the folder wins.
    for (const char* n : {"tekstura1.bmp", "tekstura2.bmp", "tekstura3.bmp"}) WriteBmp(dir_ / n, 230, 20, 20);
    ASSERT_NO_FATAL_FAILURE(Start({tekstury.string()}));
    EXPECT_TRUE(d_->OtherWindowsOfPid(*w_).empty()) << "a box is open: " << p_.Stderr();
    const xh::Image img = Shot();
    EXPECT_GT(Dominant(img, 1), 2000u);
    EXPECT_EQ(Dominant(img, 0), 0u);
}

TEST_F(InstalledDemo, AWorkingDirectoryWithOneOfTheFilesIsUsedAndTheOthersGetTheirBoxes) {
    WriteBmp(dir_ / "tekstura1.bmp", 20, 20, 230);
    p_ = xh::Spawn((prefix_ / "bin" / "prozel-demo").string(), {}, dir_.string());
    // The box for the first missing file comes up before the main window:
    // the installed textures, all three there, were not used. A box is
    // titled as the application.
    auto box = d_->FindWindowByTitle("prozel", kWait);
    ASSERT_TRUE(box) << p_.Stderr();
    EXPECT_EQ(d_->Title(*box), std::optional<std::string>("prozel"));
}

TEST_F(InstalledDemo, HelpAndVersionPrintAndExitWithoutAWindow) {
    for (const std::string opcja : {"--help", "--version"}) {
        xh::Process p = xh::Spawn((prefix_ / "bin" / "prozel-demo").string(), {opcja}, dir_.string());
        EXPECT_EQ(p.WaitExit(kWait), std::optional<int>(0)) << opcja << p.Stderr();
        EXPECT_FALSE(d_->FindWindowByPid(p.Pid(), 200ms)) << opcja;
        EXPECT_NE(p.Stdout().find(opcja == "--help" ? "Użycie: prozel-demo" : "prozel-demo 1.1"), std::string::npos)
            << p.Stdout();
    }
}
}  // namespace
