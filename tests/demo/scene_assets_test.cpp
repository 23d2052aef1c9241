// The demo's texture files: what the generator writes, and pictures the
// loader reads as the distinct, numbered images they are meant to be.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Teksturowanie.h"

namespace {

std::vector<char> Bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

const std::string kDemo = std::string(PROZEL_SOURCE_DIR) + "/demo/";

}  // namespace

TEST(SceneAssets, CommittedTexturesAreWhatTheGeneratorWrites) {
    char tmpl[] = "/tmp/prozel-tekstury.XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string cmd = std::string(GENTEKSTURY) + " " + dir + " >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (int n = 1; n <= 3; ++n) {
        const std::string name = "tekstura" + std::to_string(n) + ".bmp";
        const auto made = Bytes(dir + "/" + name);
        ASSERT_FALSE(made.empty()) << name;
        EXPECT_TRUE(made == Bytes(kDemo + name))
            << "demo/" << name << " differs from the generator's; run `cmake --build build --target tekstury`";
    }
    std::filesystem::remove_all(dir);
}

TEST(SceneAssets, TheDemoTexturesAreLargeDistinctAndMarked) {
    std::vector<std::uint32_t> mean;  // dominant colour, as 0xBBGGRR of the mean
    std::set<std::vector<std::uint32_t>> pictures;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        int w = 0, h = 0;
        std::uint32_t* px = WczytajTeksture(kDemo + "tekstura" + std::to_string(n) + ".bmp", w, h);
        ASSERT_NE(px, nullptr);
        EXPECT_GE(w, 256);
        EXPECT_GE(h, 256);
        std::vector<std::uint32_t> all(px, px + static_cast<std::size_t>(w) * h);
        delete[] px;
        // Each has its own dominant channel: red, green, blue.
        double sum[3] = {0, 0, 0};
        std::size_t white = 0;
        for (std::uint32_t p : all) {
            const auto* b = reinterpret_cast<const std::uint8_t*>(&p);
            for (int c = 0; c < 3; ++c) sum[c] += b[c];
            if (b[0] == 255 && b[1] == 255 && b[2] == 255) ++white;
        }
        const int dominant = sum[0] >= sum[1] && sum[0] >= sum[2] ? 0 : (sum[1] >= sum[2] ? 1 : 2);
        EXPECT_EQ(dominant, n - 1);
        // The digit: a large white mark, and the picture is not the same
        // turned upside down or mirrored.
        EXPECT_GT(white, all.size() / 20);
        std::vector<std::uint32_t> flippedX(all.size()), flippedY(all.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                flippedX[static_cast<std::size_t>(y) * w + (w - 1 - x)] = all[static_cast<std::size_t>(y) * w + x];
                flippedY[static_cast<std::size_t>(h - 1 - y) * w + x] = all[static_cast<std::size_t>(y) * w + x];
            }
        EXPECT_NE(all, flippedX);
        EXPECT_NE(all, flippedY);
        pictures.insert(all);
    }
    EXPECT_EQ(pictures.size(), 3u);
}
