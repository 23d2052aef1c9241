// A 24-bit Windows bitmap of one colour, written for the programs to load.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// Red, green, blue: the colour each program writes and expects back.
constexpr std::uint8_t kR = 200, kG = 40, kB = 90;

// The pixel as the loaders return it: the bytes R, G, B, 255 in memory order.
inline bool IsOurColour(std::uint32_t pixel) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(&pixel);
    return b[0] == kR && b[1] == kG && b[2] == kB && b[3] == 255;
}

inline bool WriteBitmap(const char* path, int width, int height) {
    const int row = (width * 3 + 3) / 4 * 4;
    const std::uint32_t data = static_cast<std::uint32_t>(row * height);
    std::vector<std::uint8_t> f(54 + data, 0);
    auto put16 = [&](int at, std::uint32_t v) {
        f[at] = v & 0xFF;
        f[at + 1] = (v >> 8) & 0xFF;
    };
    auto put32 = [&](int at, std::uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, 54 + data);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, data);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &f[54 + static_cast<std::size_t>(y) * row + x * 3];
            p[0] = kB;
            p[1] = kG;
            p[2] = kR;
        }
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    const bool ok = std::fwrite(f.data(), 1, f.size(), out) == f.size();
    return std::fclose(out) == 0 && ok;
}
