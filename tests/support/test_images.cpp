// The PNG side of the test image files, through Debian's stb.
#include "test_images.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace test_images {

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgb) {
    if (width <= 0 || height <= 0) return false;
    // The last argument is the row stride in bytes: rgb holds its rows without padding, unlike a
    // bitmap's.
    return stbi_write_png(path.c_str(), width, height, 3, rgb, width * 3) != 0;
}

std::optional<Png16> ReadPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The final 3 makes stb convert to RGB, so px holds three samples per pixel whatever count it
    // reports in channels.
    std::uint16_t* px = stbi_load_16(path.c_str(), &w, &h, &channels, 3);
    if (!px) return std::nullopt;
    Png16 out{w, h, std::vector<std::uint16_t>(px, px + static_cast<std::size_t>(w) * h * 3)};
    stbi_image_free(px);
    return out;
}

std::optional<Rgba8> ReadPngRgba(const std::vector<std::uint8_t>& bytes) {
    int w = 0, h = 0, channels = 0;
    std::uint8_t* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!px) return std::nullopt;
    Rgba8 out{w, h, std::vector<std::uint8_t>(px, px + static_cast<std::size_t>(w) * h * 4)};
    stbi_image_free(px);
    return out;
}

}  // namespace test_images
