// The image files the tests make and read, in one place: bitmaps built field
// by field (valid ones and every kind of broken one), 24-bit bitmaps of a
// picture, and PNG files. The bitmap writers are header-only, for the asset
// generator and the fuzz seed generator; the PNG functions go through stb
// (prozel_test_images).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test_images {

// --- Bitmaps, field by field -------------------------------------------------

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

struct Bmp {
    std::uint32_t header_size = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;  // negative: top-down
    std::uint16_t planes = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = kRgb;
    std::vector<std::uint32_t> palette{};                 // 0xRRGGBB
    std::optional<std::uint32_t> colors_used{};           // default: the palette's size
    std::optional<std::array<std::uint32_t, 3>> masks{};  // red, green, blue
    std::uint32_t alpha_mask = 0;
    std::vector<std::uint8_t> data{};            // pixel data as stored
    std::optional<std::uint32_t> data_offset{};  // default: right after the palette
    std::uint32_t file_size_field = 0;           // bfSize; 0 writes the real size
    std::uint32_t image_size_field = 0;          // biSizeImage
};

inline void Put16(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    v[at] = static_cast<std::uint8_t>(x);
    v[at + 1] = static_cast<std::uint8_t>(x >> 8);
}
inline void Put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    Put16(v, at, x);
    Put16(v, at + 2, x >> 16);
}

inline std::vector<std::uint8_t> Build(const Bmp& b) {
    const bool core = b.header_size == 12;
    // Masks follow a 40-byte header; longer headers hold them.
    const bool masks_after = b.masks && b.header_size == 40;
    const std::size_t masks_size = b.compression == kAlphaBitfields ? 16 : 12;
    const std::size_t palette_at = 14 + b.header_size + (masks_after ? masks_size : 0);
    const std::size_t entry = core ? 3 : 4;
    const std::size_t natural_offset = palette_at + b.palette.size() * entry;
    const std::size_t offset = b.data_offset.value_or(static_cast<std::uint32_t>(natural_offset));
    std::vector<std::uint8_t> f(std::max(offset + b.data.size(), natural_offset), 0);

    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 2, b.file_size_field ? b.file_size_field : static_cast<std::uint32_t>(f.size()));
    Put32(f, 10, static_cast<std::uint32_t>(offset));
    Put32(f, 14, b.header_size);
    if (core) {
        Put16(f, 18, static_cast<std::uint32_t>(b.width));
        Put16(f, 20, static_cast<std::uint32_t>(b.height));
        Put16(f, 22, b.planes);
        Put16(f, 24, b.bits);
    } else {
        Put32(f, 18, static_cast<std::uint32_t>(b.width));
        Put32(f, 22, static_cast<std::uint32_t>(b.height));
        Put16(f, 26, b.planes);
        Put16(f, 28, b.bits);
        if (b.header_size >= 40) {
            Put32(f, 30, b.compression);
            Put32(f, 34, b.image_size_field);
            Put32(f, 38, 2835);
            Put32(f, 42, 2835);
            Put32(f, 46, b.colors_used.value_or(static_cast<std::uint32_t>(b.palette.size())));
        }
        if (b.masks && b.header_size >= 52) {
            for (int i = 0; i < 3; ++i) Put32(f, 54 + 4 * i, (*b.masks)[i]);
            if (b.header_size >= 56) Put32(f, 66, b.alpha_mask);
        }
        if (b.header_size >= 108) Put32(f, 70, 0x73524742);  // 'sRGB'
    }
    if (masks_after) {
        for (int i = 0; i < 3; ++i) Put32(f, 54 + 4 * i, (*b.masks)[i]);
        if (masks_size == 16) Put32(f, 66, b.alpha_mask);
    }
    for (std::size_t i = 0; i < b.palette.size() && palette_at + (i + 1) * entry <= f.size(); ++i) {
        const std::uint32_t c = b.palette[i];
        f[palette_at + i * entry] = static_cast<std::uint8_t>(c);
        f[palette_at + i * entry + 1] = static_cast<std::uint8_t>(c >> 8);
        f[palette_at + i * entry + 2] = static_cast<std::uint8_t>(c >> 16);
    }
    std::copy(b.data.begin(), b.data.end(), f.begin() + static_cast<std::ptrdiff_t>(offset));
    return f;
}

// Rows as stored, each padded to 4 bytes. value(x, row) gives a palette
// index, a 16- or 32-bit word, or 0xRRGGBB for 24 bits; row 0 comes first in
// the file.
inline std::vector<std::uint8_t> PackRows(int width, int rows, int bits,
                                          const std::function<std::uint32_t(int x, int row)>& value) {
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    std::vector<std::uint8_t> data(stride * rows, 0);
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* row = data.data() + stride * r;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = value(x, r);
            switch (bits) {
                case 1:
                case 2:
                case 4:
                case 8: {
                    const int bit = x * bits;
                    row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - bits - bit % 8));
                    break;
                }
                case 16:
                    row[2 * x] = static_cast<std::uint8_t>(v);
                    row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                    break;
                case 24:
                    row[3 * x] = static_cast<std::uint8_t>(v);
                    row[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                    row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
                    break;
                case 32:
                    for (int k = 0; k < 4; ++k) row[4 * x + k] = static_cast<std::uint8_t>(v >> (8 * k));
                    break;
            }
        }
    }
    return data;
}

// --- Pictures as 24-bit bitmaps ----------------------------------------------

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

// The file's bytes: a 40-byte BITMAPINFOHEADER, no palette, rows bottom-up
// in B, G, R order, each padded to a multiple of four bytes.
inline std::vector<std::uint8_t> EncodeBmp24(const Picture& p) {
    Bmp b;
    b.width = p.width;
    b.height = p.height;  // positive: bottom-up
    b.data = PackRows(p.width, p.height, 24, [&p](int x, int row) {
        const Rgb8& c = p.At(x, p.height - 1 - row);
        return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
    });
    b.image_size_field = static_cast<std::uint32_t>(b.data.size());
    return Build(b);
}

inline bool WriteBmp24(const std::string& path, const Picture& p) {
    const std::vector<std::uint8_t> bytes = EncodeBmp24(p);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

// --- PNG ---------------------------------------------------------------------

// Writes 8-bit RGB pixels, rows top to bottom, as a PNG file.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgb);

// A PNG of any colour type and depth as 16-bit R, G, B per pixel, rows top
// to bottom, alpha dropped; an 8-bit sample v reads as v * 257.
struct Png16 {
    int width = 0, height = 0;
    std::vector<std::uint16_t> rgb;
};
std::optional<Png16> ReadPng(const std::string& path);

// A PNG file's or PNG bytes' pixels as 8-bit R, G, B, A, rows top to bottom.
struct Rgba8 {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
std::optional<Rgba8> ReadPngRgba(const std::vector<std::uint8_t>& bytes);

}  // namespace test_images
