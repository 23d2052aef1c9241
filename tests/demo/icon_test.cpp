// The demo's icon files, read back: the .exe's icon and the icon theme's PNG
// show the window icon pixel for pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Unit1.h"
#include "test_images.h"

namespace {
// Two readers turn the .ico and the .png into the same 32 x 32 layout, so that one loop can
// compare either with the Icon of the form's description. A reader that meets an unexpected file
// records why and returns nullopt, which stops the test at ASSERT_TRUE. Each case also carries a
// mask that drops the window bits its reader does not supply.
constexpr int kSide = 32;
using Pixels = std::vector<std::uint32_t>;  // ARGB, top row first; clear pixels 0

// A file that cannot be opened gives an empty vector, which ReadIco's size check then reports as 0
// bytes.
std::vector<std::uint8_t> Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Little-endian, so it starts from the highest byte: E8 02 00 00 gives 0x2E8, or 744. The range
// must lie inside b; ReadIco checks the size before its first call.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
    return v;
}

// One 32 x 32 4-bit icon with its mask; nullopt, with the reason as a
// failure, for anything else.
std::optional<Pixels> ReadIco(const std::string& path) {
    const std::vector<std::uint8_t> b = Read(path);
    // The offsets come to 22, 62, 126 and 638: a 40-byte header, 16 palette entries of 4 bytes, 32
    // rows of 16 bytes, then 32 mask rows of 4, 766 bytes in all.
    constexpr std::size_t kImage = 22, kPalette = kImage + 40, kColours = kPalette + 64, kMask = kColours + 512;
    if (b.size() != kMask + 128) {
        ADD_FAILURE() << path << ": " << b.size() << " bytes";
        return std::nullopt;
    }
    // The image size is 766 - 22 = 744, and the DIB height is doubled because it counts the mask's
    // rows too.
    const struct {
        std::size_t at;
        int bytes;
        std::uint32_t want;
        const char* what;
    } fields[] = {
        {0, 2, 0, "reserved"},
        {2, 2, 1, "type icon"},
        {4, 2, 1, "one image"},
        {6, 1, kSide, "width"},
        {7, 1, kSide, "height"},
        {8, 1, 16, "colours"},
        {12, 2, 4, "bits"},
        {14, 4, 744, "image size"},
        {18, 4, kImage, "image offset"},
        {kImage, 4, 40, "header size"},
        {26, 4, kSide, "dib width"},
        {30, 4, 2 * kSide, "dib height"},
        {36, 2, 4, "dib bits"},
        {38, 4, 0, "no compression"},
    };
    for (const auto& f : fields)
        if (Le(b, f.at, f.bytes) != f.want) {
            ADD_FAILURE() << path << ": " << f.what << " is " << Le(b, f.at, f.bytes) << ", not " << f.want;
            return std::nullopt;
        }
    Pixels px(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const std::size_t row = static_cast<std::size_t>(kSide - 1 - y);  // bottom up
            const bool clear = b[kMask + row * 4 + x / 8] & (0x80 >> (x % 8));
            // Two pixels share a byte, the left one in the high half: x = 5 takes the low half of
            // byte 2.
            const int index = (b[kColours + row * 16 + x / 2] >> (x % 2 ? 0 : 4)) & 15;
            px[y * kSide + x] = clear ? 0 : 0xFF000000u | (Le(b, kPalette + 4 * index, 4) & 0xFFFFFFu);
        }
    return px;
}

// The PNG's colours; its transparency is what the generator wrote, which
// the file tests compare byte for byte.
std::optional<Pixels> ReadPngColours(const std::string& path) {
    const auto png = test_images::ReadPng(path);
    if (!png || png->width != kSide || png->height != kSide) {
        ADD_FAILURE() << path << " is no 32 x 32 PNG";
        return std::nullopt;
    }
    Pixels px(kSide * kSide);
    // Dividing by 257 brings 16-bit samples to 8 bits, 65535 to 255. Alpha stays 0, hence the
    // PNG's mask in the test.
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = std::uint32_t{png->rgb[3 * i] / 257u} << 16 | std::uint32_t{png->rgb[3 * i + 1] / 257u} << 8 |
                png->rgb[3 * i + 2] / 257u;
    return px;
}

TEST(DemoIcon, TheFilesShowTheWindowIcon) {
    const Pixels window = TForm1::FormDescription().Icon;
    ASSERT_EQ(window.size(), static_cast<std::size_t>(kSide * kSide));
    const struct {
        const char* file;
        std::function<std::optional<Pixels>(const std::string&)> read;
        std::uint32_t mask;  // what of a window pixel the file holds
    } cases[] = {
        {"prozel-demo.ico", ReadIco, 0xFFFFFFFFu},
        {"prozel-demo.png", ReadPngColours, 0x00FFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto px = c.read(std::string(PROZEL_SOURCE_DIR) + "/demo/" + c.file);
        ASSERT_TRUE(px);
        int differ = 0;
        // Each mismatch is counted, but only the first three are printed.
        for (std::size_t i = 0; i < px->size(); ++i)
            if ((*px)[i] != (window[i] & c.mask) && differ++ < 3)
                ADD_FAILURE() << "pixel (" << i % kSide << ", " << i / kSide << "): " << std::hex << (*px)[i]
                              << " instead of " << (window[i] & c.mask);
        EXPECT_EQ(differ, 0);
    }
}
}  // namespace
