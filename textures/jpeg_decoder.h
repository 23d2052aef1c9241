// JPEG decoder on libjpeg: full size, in colour; greyscale, RGB, YCbCr, CMYK
// and YCCK; baseline, progressive and arithmetic coded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoded_image.h"

namespace textures {

// More scans than this is a scan bomb, not a picture.
constexpr int kMaxJpegScans = 500;

// Decodes the source into `out`; false (and `out` untouched) on any libjpeg
// error, a size past the limits, too many scans or a failed allocation.
// Warnings are ignored, so data cut short after an intact header still loads.
bool DecodeJpeg(ByteSource& source, DecodedImage& out, const DecodeLimits& limits = {});
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& out, const DecodeLimits& limits = {});

}  // namespace textures
