// The demo's icon files, read back: the icon theme's PNGs and SVG and every
// image of the .exe's icon show the window icon at their size.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "PlikiIkony.h"
#include "Unit1.h"
#include "test_images.h"

namespace {
using ikony::Bajty;
using ikony::Piksele;

Bajty Read(const std::string& name) {
    std::ifstream f(std::string(PROZEL_SOURCE_DIR) + "/demo/ikony/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::uint32_t Le(const Bajty& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
    return v;
}
std::uint32_t Be(const Bajty& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// A PNG's pixels as ARGB, clear pixels 0; its zlib stream is also inflated by
// zlib itself, which checks what a lenient decoder would let pass.
std::optional<Piksele> DecodePng(const Bajty& png, int side) {
    Bajty idat;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t n = Be(png, at);
        if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT")
            idat.insert(idat.end(), png.begin() + at + 8, png.begin() + at + 8 + n);
        at += 12 + n;
    }
    std::vector<Bytef> raw(static_cast<std::size_t>(side) * (4 * side + 1));
    uLongf rawSize = raw.size();
    if (uncompress(raw.data(), &rawSize, idat.data(), idat.size()) != Z_OK || rawSize != raw.size()) {
        ADD_FAILURE() << "zlib does not inflate the PNG's data to " << raw.size() << " bytes";
        return std::nullopt;
    }
    const auto rgba = test_images::ReadPngRgba(png);
    if (!rgba || rgba->width != side || rgba->height != side) {
        ADD_FAILURE() << "not a " << side << " x " << side << " PNG";
        return std::nullopt;
    }
    Piksele px(static_cast<std::size_t>(side) * side);
    for (std::size_t i = 0; i < px.size(); ++i) {
        const std::uint8_t* p = &rgba->rgba[4 * i];
        px[i] = p[3] ? std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2] : 0;
    }
    return px;
}

// A 32-bit .ico image: BGRA rows bottom up, then the mask, which must mark
// exactly the clear pixels.
std::optional<Piksele> DecodeDib(const Bajty& b, std::size_t at, int side) {
    const struct {
        std::size_t off;
        int bytes;
        std::uint32_t want;
        const char* what;
    } fields[] = {{0, 4, 40, "header size"},   {4, 4, static_cast<std::uint32_t>(side), "width"},
                  {8, 4, 2u * side, "height"}, {12, 2, 1, "planes"},
                  {14, 2, 32, "bits"},         {16, 4, 0, "no compression"}};
    for (const auto& f : fields)
        if (Le(b, at + f.off, f.bytes) != f.want) {
            ADD_FAILURE() << f.what << " is " << Le(b, at + f.off, f.bytes) << ", not " << f.want;
            return std::nullopt;
        }
    const std::size_t colours = at + 40, mask = colours + 4u * side * side, maskRow = (side + 31) / 32 * 4;
    Piksele px(static_cast<std::size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::size_t row = static_cast<std::size_t>(side - 1 - y);
            const std::uint32_t p = Le(b, colours + 4 * (row * side + x), 4);
            const bool clear = b[mask + row * maskRow + x / 8] & (0x80 >> (x % 8));
            if (clear != ((p >> 24) == 0)) ADD_FAILURE() << "mask and alpha disagree at (" << x << ", " << y << ")";
            px[y * side + x] = p >> 24 ? p : 0;
        }
    return px;
}

void ExpectSame(const Piksele& got, const Piksele& want, int side) {
    ASSERT_EQ(got.size(), want.size());
    int differ = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && differ++ < 3)
            ADD_FAILURE() << "pixel (" << i % side << ", " << i / side << "): " << std::hex << got[i] << " instead of "
                          << want[i];
    EXPECT_EQ(differ, 0);
}

TEST(DemoIcon, ScalingByAreaRepeatsWholeMultiplesAndKeepsEdgesUndarkened) {
    const Piksele window = TForm1::FormDescription().Icon;
    ASSERT_EQ(window.size(), 32u * 32u);
    EXPECT_EQ(ikony::Skaluj(window, 32, 32), window);
    for (int side : {64, 128, 256}) {
        SCOPED_TRACE(side);
        const Piksele big = ikony::Skaluj(window, 32, side);
        const int k = side / 32;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (big[y * side + x] != window[(y / k) * 32 + x / k]) {
                    ADD_FAILURE() << "(" << x << ", " << y << ") is no copy of its pixel";
                    return;
                }
    }
    // Two clear pixels beside two red ones: half covered, still pure red.
    const Piksele edge = {0, 0xFFFF0000u, 0, 0xFFFF0000u};
    EXPECT_EQ(ikony::Skaluj(edge, 2, 1), Piksele{0x80FF0000u});
    // A third of a pixel each of red, green and blue, rounded.
    const Piksele stripes = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u,
                             0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    EXPECT_EQ(ikony::Skaluj(stripes, 3, 1), Piksele{0xFF555555u});
}

TEST(DemoIcon, TheThemesFilesShowTheWindowIconAtTheirSize) {
    const Piksele window = TForm1::FormDescription().Icon;
    for (int side : ikony::kRozmiaryPng) {
        SCOPED_TRACE(side);
        const auto px = DecodePng(Read("prozel-demo-" + std::to_string(side) + ".png"), side);
        ASSERT_TRUE(px);
        ExpectSame(*px, ikony::Skaluj(window, 32, side), side);
    }
    EXPECT_EQ(Read("prozel-demo.svg"), ikony::Svg(window, 32)) << "demo/ikony/prozel-demo.svg is not the window icon's";
}

TEST(DemoIcon, TheExesIconHasEverySizeIn32BitsShowingTheWindowIcon) {
    const Piksele window = TForm1::FormDescription().Icon;
    const Bajty ico = Read("prozel-demo.ico");
    ASSERT_GE(ico.size(), 6u);
    ASSERT_EQ(Le(ico, 0, 2), 0u);
    ASSERT_EQ(Le(ico, 2, 2), 1u) << "not an icon";
    const std::size_t count = Le(ico, 4, 2);
    ASSERT_EQ(count, std::size(ikony::kRozmiaryIco));
    ASSERT_GE(ico.size(), 6 + 16 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const int side = ikony::kRozmiaryIco[i];
        SCOPED_TRACE(side);
        const std::size_t e = 6 + 16 * i;
        EXPECT_EQ(ico[e] == 0 ? 256 : ico[e], side);
        EXPECT_EQ(ico[e + 1] == 0 ? 256 : ico[e + 1], side);
        EXPECT_EQ(Le(ico, e + 6, 2), 32u) << "bits per pixel";
        const std::size_t size = Le(ico, e + 8, 4), at = Le(ico, e + 12, 4);
        ASSERT_LE(at + size, ico.size());
        const Bajty image(ico.begin() + at, ico.begin() + at + size);
        const bool png = size >= 8 && image[0] == 0x89 && image[1] == 'P';
        EXPECT_EQ(png, side == 256) << "Windows reads the 256-pixel image as PNG, the others as bitmaps";
        const auto px = png ? DecodePng(image, side) : DecodeDib(image, 0, side);
        ASSERT_TRUE(px);
        ExpectSame(*px, ikony::Skaluj(window, 32, side), side);
    }
}
}  // namespace
