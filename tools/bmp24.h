// A 24-bit Windows bitmap writer: enough to make the demo's textures and the
// tests' pictures, nothing more.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace prozel_tools {

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb8&) const = default;
};

// A picture with its top row first, as one looks at it.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb8> px;

    Picture(int w, int h, Rgb8 fill = {}) : width(w), height(h), px(static_cast<std::size_t>(w) * h, fill) {}
    Rgb8& At(int x, int y) { return px[static_cast<std::size_t>(y) * width + x]; }
    const Rgb8& At(int x, int y) const { return px[static_cast<std::size_t>(y) * width + x]; }
    void Fill(int x0, int y0, int w, int h, Rgb8 c) {
        for (int y = std::max(y0, 0); y < std::min(y0 + h, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x0 + w, width); ++x) At(x, y) = c;
    }
};

// The file's bytes: BITMAPFILEHEADER, a 40-byte BITMAPINFOHEADER, no palette,
// rows bottom-up in B, G, R order, each padded to a multiple of four bytes.
inline std::vector<std::uint8_t> EncodeBmp24(const Picture& p) {
    const std::uint32_t stride = (static_cast<std::uint32_t>(p.width) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(p.height);
    const std::uint32_t offset = 14 + 40;
    std::vector<std::uint8_t> out;
    out.reserve(offset + imageSize);
    auto u16 = [&out](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    u32(offset + imageSize);
    u32(0);
    u32(offset);
    u32(40);
    u32(static_cast<std::uint32_t>(p.width));
    u32(static_cast<std::uint32_t>(p.height));  // positive: bottom-up
    u16(1);
    u16(24);
    u32(0);  // BI_RGB
    u32(imageSize);
    u32(2835);  // 72 dpi
    u32(2835);
    u32(0);
    u32(0);
    for (int y = p.height - 1; y >= 0; --y) {
        std::uint32_t n = 0;
        for (int x = 0; x < p.width; ++x, n += 3) {
            const Rgb8& c = p.At(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (; n < stride; ++n) out.push_back(0);
    }
    return out;
}

inline bool WriteBmp24(const std::string& path, const Picture& p) {
    const std::vector<std::uint8_t> bytes = EncodeBmp24(p);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

}  // namespace prozel_tools
