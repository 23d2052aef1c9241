// Windows bitmap decoder: core (12-byte) and OS/2 2.x headers, the 40-, 52-,
// 56-, 108- and 124-byte info headers; 1, 4, 8 bits through the palette, 16
// and 32 bits plain or with bit fields, 24 bits, RLE8 and RLE4.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoded_image.h"

namespace textures {

// Decodes the whole source into `out`. A failure (and `out` untouched) says
// why: not a bitmap, a kind we do not read, a header that contradicts itself,
// data cut short, a size past the limits (for RLE, also past what the file's
// size can describe) or no memory for the pixels.
Status DecodeBmp(ByteSource& source, DecodedImage& out, const DecodeLimits& limits = {});
Status DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage& out, const DecodeLimits& limits = {});

}  // namespace textures
