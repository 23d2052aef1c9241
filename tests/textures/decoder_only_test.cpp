// A tool linked against the decoder alone, run with DISPLAY set: it answers
// with the size or the reason, writes nothing to standard error, and never
// connects to the display. The display is a socket this test listens on, so
// a connection attempt would be seen; the same tool on WczytajTeksture is
// seen trying, for its box.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "xh_process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Listens where an X client looks first for display :N on Linux (the
// abstract socket "/tmp/.X11-unix/XN"); no X server answers there.
class FakeDisplay {
public:
    FakeDisplay() {
        for (int n = 4100; n < 4200 && fd_ < 0; ++n) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
            path.copy(a.sun_path + 1, path.size());
            const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (!fs::exists(path) && ::bind(fd, reinterpret_cast<sockaddr*>(&a), len) == 0 && ::listen(fd, 8) == 0) {
                fd_ = fd;
                name = ":" + std::to_string(n);
            } else {
                ::close(fd);
            }
        }
    }
    ~FakeDisplay() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Whether a client has connected (or tried to) since the start, within `wait`.
    bool Contacted(std::chrono::milliseconds wait) const {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(wait.count())) == 1;
    }
    std::string name;

private:
    int fd_ = -1;
};

struct Case {
    const char* label;
    const char* file;  // in the scratch folder
    std::string contents;
    int exit;
    std::string stdout_text;
};

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class DecoderOnly : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("prozel-decoder-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        bmp = Read(PROZEL_SOURCE_DIR "/demo/tekstura1.bmp");
        ASSERT_GT(bmp.size(), 100u);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string bmp;
};

TEST_F(DecoderOnly, AnswersWithTheReasonAndNeverTouchesTheDisplay) {
    const Case cases[] = {
        {"a good bitmap", "dobry.bmp", bmp, 0, "256 x 256\n"},
        {"a missing file", "brak.bmp", "", 3, "not found\n"},
        {"a bitmap cut short", "krotki.bmp", bmp.substr(0, 2000), 3, "cut short"},
        {"a bitmap named .jpg", "bitmapa.jpg", bmp, 3, "bad JPEG"},
    };
    // Linked without a window system: no SDL or Xlib among its libraries.
    const std::string tool = Read(DECODER_TOOL), loader = Read(LOADER_TOOL);
    for (const char* lib : {"libSDL2", "libX11.so"}) {
        EXPECT_EQ(tool.find(lib), std::string::npos) << lib;
        EXPECT_NE(loader.find(lib), std::string::npos) << lib;
    }
    FakeDisplay display;
    ASSERT_FALSE(display.name.empty()) << "no free display number to listen on";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (!c.contents.empty()) std::ofstream(dir / c.file, std::ios::binary) << c.contents;
        for (const std::string& shown : {display.name, std::string(":4099.0")}) {
            xh::Process p = xh::Spawn(DECODER_TOOL, {c.file}, dir.string(),
                                      {{"DISPLAY", shown}, {"SDL_VIDEODRIVER", xh::UnsetEnv}});
            const auto code = p.WaitExit(10s);
            ASSERT_TRUE(code) << "the tool did not end: a box waits?";
            EXPECT_EQ(*code, c.exit) << p.Stdout();
            EXPECT_EQ(p.Stdout().rfind(c.stdout_text, 0), 0u) << p.Stdout();
            EXPECT_EQ(p.Stderr(), "");
        }
    }
    EXPECT_FALSE(display.Contacted(0ms));
}

// The check above can fail: the loader with its box does reach the display.
TEST_F(DecoderOnly, TheLoaderWithItsBoxIsSeenReachingTheDisplay) {
    FakeDisplay display;
    ASSERT_FALSE(display.name.empty());
    xh::Process p = xh::Spawn(LOADER_TOOL, {"brak.bmp"}, dir.string(),
                              {{"DISPLAY", display.name}, {"SDL_VIDEODRIVER", xh::UnsetEnv}});
    EXPECT_TRUE(display.Contacted(20s)) << p.Stderr();
    EXPECT_NE(p.Stderr().find("prozel: texture \"brak.bmp\": not found"), std::string::npos) << p.Stderr();
}

}  // namespace
