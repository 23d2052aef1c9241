// Small helpers shared by the texture tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boxes.h"
#include "decoded_image.h"
#include "load_status.h"

namespace textures {
// GoogleTest prints a status by its reason and what it says.
inline void PrintTo(Reason reason, std::ostream* os) { *os << ReasonName(reason); }
inline void PrintTo(const Status& status, std::ostream* os) {
    *os << ReasonName(status.reason) << " (" << Describe(status) << ")";
}
}  // namespace textures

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

// Both decoders apply the same caps: limits small enough to build pictures on
// either side of them, and which sizes must load under them.
inline constexpr textures::DecodeLimits kSmallLimits{.max_side = 8, .max_pixels = 32};
struct LimitCase {
    int width, height;
    bool loads;
};
inline constexpr LimitCase kLimitCases[] = {{8, 4, true},  {4, 8, true},  {9, 1, false},
                                            {1, 9, false}, {6, 6, false}, {5, 6, true}};

// The texts of the boxes shown since it was made; the tests' main records
// every box.
class BoxRecorder {
public:
    BoxRecorder() {
        prozel_test::RecordBoxes();
        prozel_test::RecordedBoxes().clear();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& box : prozel_test::RecordedBoxes()) texts.push_back(box.text);
        return texts;
    }
};

// A baseline JPEG file with its frame header (SOF0) claiming another size.
inline std::vector<std::uint8_t> WithFrameSize(std::vector<std::uint8_t> f, int width, int height) {
    for (std::size_t i = 2; i + 9 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] == 0xC0) {
            f[i + 5] = static_cast<std::uint8_t>(height >> 8);
            f[i + 6] = static_cast<std::uint8_t>(height);
            f[i + 7] = static_cast<std::uint8_t>(width >> 8);
            f[i + 8] = static_cast<std::uint8_t>(width);
            return f;
        }
    ADD_FAILURE() << "no SOF0";
    return f;
}

}  // namespace texturetest
