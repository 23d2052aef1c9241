// Texture names that Windows opens as devices or pipes are refused before
// anything is opened: every _wopen of the program is counted (the test is
// linked with the C runtime's _wopen wrapped), and a refused name adds none.
// The same names as plain files beside them open and load.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "load_status.h"
#include "loader.h"

namespace {
int gOpens = 0;
}

// The linker sends the program's calls through the C runtime's import to
// these instead (-Wl,--wrap=__imp__wopen).
extern "C" {
using WopenFn = int (*)(const wchar_t*, int, ...);
extern WopenFn __real___imp__wopen;
static int CountingWopen(const wchar_t* name, int flags, ...) {
    ++gOpens;
    return __real___imp__wopen(name, flags);
}
WopenFn __wrap___imp__wopen = CountingWopen;
}

namespace {
namespace fs = std::filesystem;

std::string Utf8(const fs::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

// A 1 x 1 24-bit bitmap.
void WriteBmp(const fs::path& p) {
    std::vector<std::uint8_t> d(58, 0);
    d[0] = 'B';
    d[1] = 'M';
    d[2] = 58;
    d[10] = 54;
    d[14] = 40;
    d[18] = 1;
    d[22] = 1;
    d[26] = 1;
    d[28] = 24;
    d[34] = 4;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(d.data()), 58);
}

class Win32DeviceOpen : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("prozel-urzadzenia-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(fs::temp_directory_path());
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // What the loader says of `name`, and how many opens it took.
    std::pair<std::string, int> Load(const std::string& name) {
        const int before = gOpens;
        textures::DecodedImage image;
        const std::string said = textures::Describe(textures::LoadFile(name, image));
        return {said, gOpens - before};
    }
    fs::path dir;
};

TEST_F(Win32DeviceOpen, DevicesAndPipesAreRefusedUnopened) {
    // A pipe of this test's own that a client could connect to; it never
    // waits for one.
    const std::string pipe = "\\\\.\\pipe\\prozel-device-test-" + std::to_string(GetCurrentProcessId());
    const std::wstring widePipe(pipe.begin(), pipe.end());
    HANDLE server = CreateNamedPipeW(widePipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096,
                                     4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const std::string folder = Utf8(dir);
    const struct {
        std::string name;
        const char* said;
    } cases[] = {
        {"CON", "not a regular file: a character device"},
        {"NUL", "not a regular file: a character device"},
        {"nul.bmp", "not a regular file: a character device"},
        {"AUX", "not a regular file: a character device"},
        {"PRN.jpg", "not a regular file: a character device"},
        {"COM1", "not a regular file: a character device"},
        {"com9.bmp", "not a regular file: a character device"},
        {"LPT1", "not a regular file: a character device"},
        {"COM\xC2\xB9.bmp", "not a regular file: a character device"},
        {"lpt\xC2\xB3", "not a regular file: a character device"},
        {"CONIN$", "not a regular file: a character device"},
        {folder + "\\CON.bmp", "not a regular file: a character device"},
        {folder + "/tekstury/aux.jpeg", "not a regular file: a character device"},
        {"\\\\.\\NUL", "not a regular file: a character device"},
        {"\\\\.\\COM1", "not a regular file: a character device"},
        {"\\\\?\\GLOBALROOT\\Device\\Null", "not a regular file: a device"},
        {"\\\\.\\C:", "not a regular file: a device"},
        {pipe, "not a regular file: a FIFO"},
        {"\\\\?\\pipe\\prozel-device-test-" + std::to_string(GetCurrentProcessId()), "not a regular file: a FIFO"},
    };
    for (const auto& c : cases) {
        const auto [said, opens] = Load(c.name);
        EXPECT_EQ(said, c.said) << c.name;
        EXPECT_EQ(opens, 0) << c.name << " was opened";
    }
    // No client ever came to the pipe.
    EXPECT_FALSE(ConnectNamedPipe(server, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_LISTENING));
    CloseHandle(server);
}

TEST_F(Win32DeviceOpen, NamesThatOnlyLookLikeDevicesAreFiles) {
    fs::create_directories(dir / "NUL-tekstury");
    const std::vector<std::string> names = {"tekstura.bmp", "CONSOLE.bmp", "COM10.bmp",           "NULL.bmp",
                                            "xCON.bmp",     "LPT.bmp",     "NUL-tekstury/COM.bmp"};
    for (const std::string& n : names) WriteBmp(dir / fs::path(n));
    for (const std::string& n : names) {
        const auto [said, opens] = Load(n);
        EXPECT_EQ(said, "loaded") << n;
        EXPECT_EQ(opens, 1) << n;
    }
    // A long-path name of a file on a drive.
    const std::string longName = "\\\\?\\" + Utf8(fs::absolute(dir / "tekstura.bmp"));
    const auto [said, opens] = Load(longName);
    EXPECT_EQ(said, "loaded") << longName;
    EXPECT_EQ(opens, 1) << longName;
}

}  // namespace
