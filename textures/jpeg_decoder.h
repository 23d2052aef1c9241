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

// What one scan of a progressive file costs, in units of about 0.3 ns: for
// every block of its components, kJpegBlockCost plus one per coefficient of
// its band. Visiting a block costs about as much as 64 coefficients of an
// end-of-band run (measured at 16384 x 16384: 18 ns a block for a DC scan,
// 24 ns for an AC scan of end-of-band runs). A sequential scan decodes the
// whole band whatever its header says. DecodeLimits says what all scans may
// cost.
constexpr int kJpegBlockCost = 64;

// Arithmetic-coded scans cost far more for the same header: a decision that
// always goes the same way takes next to no data, so a few hundred bytes may
// make every block cost all the decisions its band allows. Charged at what
// the dearest content costs (bench/textures/scan_costs.cpp, grey 16384 x
// 16384, ns a block in two runs; a first scan includes the first touch of
// the coefficient buffers, about 70 ns):
//   DC first scan, differences of 16384 in 4.5 KB:           141-161
//   DC refinement:                                             6
//   AC first scan of 1..63, 62 zeros then a 1:               194-218
//     (all zero: 6; 62 zeros then 16383, a byte a block:     233-273)
//   AC refinement of 1..63, all 63 set before:               199-208
//     (the last one set: 156; all zero: 32-35)
// so per block, in the same units: a DC first scan 540, a DC refinement
// kJpegBlockCost, an AC first scan kJpegBlockCost plus 11 a coefficient,
// and an AC refinement 120 plus 10 a coefficient; a sequential scan a DC
// first scan and an AC first scan of 63. Content that costs more than that
// costs data besides: at most about 125 ns a byte of the file (an AC first
// scan of 63 coefficients of 16383 in each block, 55 bytes a block).
constexpr int kJpegArithmeticDcFirstCost = 540;
constexpr int kJpegArithmeticAcFirstCoefficientCost = 11;
constexpr int kJpegArithmeticRefineBlockCost = 120;
constexpr int kJpegArithmeticRefineCoefficientCost = 10;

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
