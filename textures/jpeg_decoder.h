// JPEG decoder: full size, in colour; greyscale, RGB, YCbCr, CMYK and YCCK;
// baseline, progressive and arithmetic coded. jpeg_decoder.cpp provides it
// on libjpeg; another platform may provide the same function its own way,
// reporting through the same Status and keeping the same rules.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoded_image.h"
#include "load_status.h"

namespace textures {

// More scans than this is a scan bomb, not a picture.
constexpr int kMaxJpegScans = 500;

// What one scan of a progressive file costs: for every block of its
// components, kJpegBlockCost plus one per coefficient of its band. Visiting
// a block costs about as much as 64 coefficients of an end-of-band run
// (measured at 16384 x 16384: 18 ns a block for a DC scan, 24 ns for an AC
// scan of end-of-band runs). DecodeLimits says what all scans may cost.
constexpr int kJpegBlockCost = 64;

// Decodes the source into `out`. A failure (and `out` untouched) says why:
// libjpeg's error and its message, a colour space not read, a size past the
// limits or past what the file's size can describe, a header with no scan
// data, scans that break the progression rules, more scans or scan work
// than the picture warrants, or no memory. Other warnings are ignored, so
// data cut short after some scan data still loads what it has.
Status DecodeJpeg(ByteSource& source, DecodedImage& out, const DecodeLimits& limits = {});

inline Status DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& out,
                         const DecodeLimits& limits = {}) {
    MemorySource source(data, size);
    return DecodeJpeg(source, out, limits);
}

}  // namespace textures
