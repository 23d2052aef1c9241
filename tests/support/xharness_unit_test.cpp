// What the harness does without a display: child processes and images.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "test_images.h"
#include "xharness.h"

namespace {

using namespace std::chrono_literals;

TEST(Process, CapturesOutputExitCodeCwdAndEnvironment) {
    ::setenv("XH_GONE", "still here", 1);
    const std::string dir = std::filesystem::temp_directory_path().string();
    // The shell's ${XH_GONE-unset} gives "unset" only for a variable that does not exist; an empty
    // one would print "[]". This tells removal by UnsetEnv from setting it to nothing.
    xh::Process p = xh::Spawn("sh", {"-c", "pwd; echo \"[$XH_VAR][${XH_GONE-unset}]\"; echo oops >&2; exit 3"}, dir,
                              {{"XH_VAR", "a b"}, {"XH_GONE", xh::UnsetEnv}});
    EXPECT_EQ(p.WaitExit(10s), 3);
    // The temporary directory may be reached through a symbolic link, while pwd prints the
    // resolved path, hence canonical().
    EXPECT_EQ(p.Stdout(), std::filesystem::canonical(dir).string() + "\n[a b][unset]\n");
    EXPECT_EQ(p.Stderr(), "oops\n");
    EXPECT_FALSE(p.Running());
}

TEST(Process, WaitTimesOutThenKillReapsTheWholeGroup) {
    // The shell's own child (sleep) must die with it, or it would linger.
    xh::Process p = xh::Spawn("sh", {"-c", "sleep 100 & echo $!; wait"});
    ASSERT_TRUE(p.WaitForStdout("\n", 10s));
    const pid_t grandchild = std::stoi(p.Stdout());
    // A timeout gives an empty result and leaves the child running.
    EXPECT_EQ(p.WaitExit(50ms), std::nullopt);
    EXPECT_TRUE(p.Running());
    p.Kill();
    // A death by signal is reported the shell's way, 128 + 9 = 137. The 0ms wait shows that the
    // status is already there when Kill returns.
    EXPECT_EQ(p.WaitExit(0ms), 128 + SIGKILL);
    // The grandchild was reparented away from us, so it cannot be reaped
    // here; it is gone once kill(0) fails, or only a zombie is left.
    EXPECT_TRUE(xh::WaitUntil(
        [&] {
            if (::kill(grandchild, 0) != 0) return true;
            std::ifstream st("/proc/" + std::to_string(grandchild) + "/stat");
            std::string s((std::istreambuf_iterator<char>(st)), {});
            // In /proc/PID/stat the state letter follows the program name in parentheses, so a
            // zombie reads "(sleep) Z ".
            return s.find(") Z ") != std::string::npos;
        },
        10s));
}

TEST(Process, ReportsAProgramThatCannotStart) {
    // A failed start is thrown in the caller, for a missing program as for a missing working
    // directory, rather than showing up as an exit code.
    EXPECT_THROW(xh::Spawn("/nonexistent/xh-no-such-program"), std::runtime_error);
    EXPECT_THROW(xh::Spawn("true", {}, "/nonexistent/xh-no-such-dir"), std::runtime_error);
}

TEST(Process, DestructorKillsARunningChild) {
    pid_t pid;
    {
        xh::Process p = xh::Spawn("sleep", {"100"});
        pid = p.Pid();
        ASSERT_EQ(::kill(pid, 0), 0);
    }
    // Signal 0 only tests whether the PID exists, and a zombie would still pass that test.
    EXPECT_NE(::kill(pid, 0), 0);  // killed and reaped, not even a zombie
}

// 35 pixels, of which two differ from the background. They lie at opposite corners of the box from
// 2,1 to 5,3, which is therefore 4 wide and 3 high.
xh::Image Pattern() {
    xh::Image img(7, 5, {10, 20, 30});
    img.Set(2, 1, {200, 0, 0});
    img.Set(5, 3, {0, 0, 200});
    return img;
}

TEST(Image, MeasuresDifferencesBoxesAndMeans) {
    const xh::Image a = Pattern();
    EXPECT_EQ(xh::BoundingBoxNot(a, {10, 20, 30}), (xh::Rect{2, 1, 4, 3}));
    // Each channel is off by exactly the tolerance of 1, which still counts as equal, so there is
    // no box.
    EXPECT_EQ(xh::BoundingBoxNot(xh::Image(4, 4, {1, 1, 1}), {0, 0, 0}, 1), std::nullopt);
    EXPECT_EQ(xh::CountColor(a, {10, 20, 30}), 33u);

    xh::Image b = a;
    EXPECT_EQ(xh::CountDifferent(a, b), 0u);
    b.Set(0, 0, {12, 20, 30});
    b.Set(6, 4, {0, 0, 0});
    EXPECT_EQ(xh::CountDifferent(a, b), 2u);
    // With a tolerance of 2 the pixel at 0,0, whose red went from 10 to 12, no longer counts; the
    // black one at 6,4 does.
    EXPECT_EQ(xh::CountDifferent(a, b, 2), 1u);
    // Images of different sizes count as wholly different: 7 * 5 = 35.
    EXPECT_EQ(xh::CountDifferent(a, xh::Image(3, 3)), 35u);

    const xh::MeanRgb m = xh::MeanColor(a, {1, 1, 2, 1});  // (1,1) background and (2,1) red
    // Red is (10 + 200) / 2 = 105, green (20 + 0) / 2 and blue (30 + 0) / 2.
    EXPECT_DOUBLE_EQ(m.r, 105.0);
    EXPECT_DOUBLE_EQ(m.g, 10.0);
    EXPECT_DOUBLE_EQ(m.b, 15.0);
    // Clipped to the image: (5,3) blue and the background around it.
    const xh::MeanRgb clipped = xh::MeanColor(a, {4, 2, 10, 10});
    // Clipping leaves x 4 to 6 and y 2 to 4, nine pixels: eight with blue 30 and one with 200,
    // about 48.9.
    EXPECT_DOUBLE_EQ(clipped.b, (8 * 30.0 + 200) / 9);
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
}

uint32_t Be32(const std::string& s, size_t at) {
    // char may be signed, so each byte goes through uint8_t first; otherwise 0x89 would be
    // sign-extended and spoil the higher bits.
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}

TEST(Image, SavesPpmAndPngThatDecodeToTheSamePixels) {
    const xh::Image a = Pattern();
    const auto dir = std::filesystem::temp_directory_path() / ("xh-img-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);

    ASSERT_TRUE(a.Save((dir / "a.ppm").string()));
    auto back = xh::Image::LoadPpm((dir / "a.ppm").string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 7);
    EXPECT_EQ(back->rgb, a.rgb);

    // Walk the PNG's chunks, check each CRC, and inflate the image data.
    ASSERT_TRUE(a.Save((dir / "a.png").string()));
    const std::string png = ReadAll((dir / "a.png").string());
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    std::string idat, types;
    // A chunk is its length, type, data and CRC, so it takes 12 bytes besides the data.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t len = Be32(png, at);
        // The type is kept with the data because the CRC covers both, but not the length.
        const std::string body = png.substr(at + 4, 4 + len);
        EXPECT_EQ(Be32(png, at + 8 + len), crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
        types += body.substr(0, 4) + " ";
        if (body.substr(0, 4) == "IHDR") {
            EXPECT_EQ(Be32(body, 4), 7u);
            EXPECT_EQ(Be32(body, 8), 5u);
            // Bit depth 8, colour type 2 (RGB), then zero for compression, filter and interlace.
            // The explicit length keeps the zero bytes in the string.
            EXPECT_EQ(body.substr(12, 5), std::string("\x08\x02\x00\x00\x00", 5));
        }
        if (body.substr(0, 4) == "IDAT") idat += body.substr(4);
        at += 12 + len;
    }
    EXPECT_EQ(types, "IHDR IDAT IEND ");
    // Each row is one filter byte and 21 colour bytes, so row y starts at y * 22 and the whole is
    // 110 bytes.
    std::string raw(5 * (1 + 7 * 3), '\0');
    uLongf rawLen = raw.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawLen, reinterpret_cast<const Bytef*>(idat.data()),
                         uLong(idat.size())),
              Z_OK);
    ASSERT_EQ(rawLen, raw.size());
    for (int y = 0; y < 5; ++y) EXPECT_LE(uint8_t(raw[y * 22]), 4) << "row " << y << ": no such filter";
    // Decoded by the tests' PNG reader, every 8-bit sample as v * 257.
    const auto decoded = test_images::ReadPng((dir / "a.png").string());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 7);
    EXPECT_EQ(decoded->height, 5);
    ASSERT_EQ(decoded->rgb.size(), a.rgb.size());
    // Multiplying by 257 stretches 8 bits to the full 16: 255 becomes 65535.
    for (size_t i = 0; i < a.rgb.size(); ++i) EXPECT_EQ(decoded->rgb[i], a.rgb[i] * 257) << "sample " << i;
    std::filesystem::remove_all(dir);
}

TEST(Wait, ReturnsAsSoonAsThePredicateHoldsAndFalseOnTimeout) {
    int calls = 0;
    EXPECT_TRUE(xh::WaitUntil([&] { return ++calls == 3; }, 10s, 1ms));
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(xh::WaitUntil([] { return false; }, 20ms, 1ms));
    // The counter goes on from 3, so the calls make it 4, 5 and 6, and 6 is the first value
    // accepted.
    auto v = xh::WaitFor<int>([&]() -> std::optional<int> { return ++calls > 5 ? std::optional(calls) : std::nullopt; },
                              10s, 1ms);
    EXPECT_EQ(v, 6);
}

}  // namespace
