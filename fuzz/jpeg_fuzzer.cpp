/*
 * Decodes each input as a JPEG under kFuzzLimits and, on success, ANDs the pixels together, so
 * that one pixel with a clear alpha bit triggers the trap.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz_limits.h"
#include "jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    textures::DecodedImage image;
    if (textures::DecodeJpeg(data, size, image, kFuzzLimits).ok()) {
        std::uint32_t all = 0xFF000000;
        for (std::size_t i = 0, n = std::size_t(image.width) * image.height; i < n; ++i) all &= image.pixels[i];
        if ((all & 0xFF000000) != 0xFF000000) __builtin_trap();  // alpha must be opaque
    }
    return 0;
}
