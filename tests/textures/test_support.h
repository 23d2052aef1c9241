// Small helpers shared by the texture tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Dialogs.h"
#include "decoded_image.h"

namespace texturetest {

// The picture as 0xRRGGBB values, top row first; fails the test on any
// pixel whose alpha byte is not 255.
inline std::vector<std::uint32_t> Rgb(const std::uint32_t* pixels, std::size_t count) {
    std::vector<std::uint32_t> rgb(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t b[4];
        std::memcpy(b, &pixels[i], 4);
        EXPECT_EQ(b[3], 255) << "alpha of pixel " << i;
        rgb[i] = std::uint32_t{b[0]} << 16 | std::uint32_t{b[1]} << 8 | b[2];
    }
    return rgb;
}
inline std::vector<std::uint32_t> Rgb(const textures::DecodedImage& image) {
    return Rgb(image.pixels.get(), static_cast<std::size_t>(image.width) * image.height);
}

// Records the boxes shown while it lives.
class BoxRecorder {
public:
    BoxRecorder() {
        SetModalBoxHook([this](const std::string&, const std::string& text) { texts.push_back(text); });
    }
    ~BoxRecorder() { SetModalBoxHook({}); }
    std::vector<std::string> texts;
};

}  // namespace texturetest
