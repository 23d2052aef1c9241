// Encodes small JPEG files in memory with libjpeg's compressor, for the tests
// and the fuzz seeds.
#pragma once

#include <cstdint>
#include <vector>

namespace jpegtest {

enum class Colour { Grey, Rgb, YCbCr, Cmyk, Ycck, TwoComponents };

struct Jpeg {
    int width = 8;
    int height = 8;
    Colour colour = Colour::YCbCr;  // the colour space stored in the file
    bool progressive = false;
    bool arithmetic = false;
    int quality = 100;
    // CMYK and YCCK files normally carry an Adobe marker, and with it the
    // inverted values Adobe's applications store.
    bool adobe_marker = true;
    // libjpeg's default sampling (YCbCr and YCCK chroma at half resolution)
    // or every component at full resolution, which keeps flat 8 x 8 blocks
    // exact.
    bool subsampled = false;
    // A progressive file of exactly this many scans (0: libjpeg's own script).
    int scans = 0;
};

// `samples` holds width * height pixels of 1 (Grey), 2 (TwoComponents, a
// colour space no decoder knows), 3 (Rgb, YCbCr: given as R, G, B) or 4
// (Cmyk, Ycck: C, M, Y, K as stored) bytes.
std::vector<std::uint8_t> Encode(const Jpeg& options, const std::vector<std::uint8_t>& samples);

// Offset of the first byte after the header segments, the start of the
// entropy-coded data of the first scan.
std::size_t FirstScanDataOffset(const std::vector<std::uint8_t>& file);

// One scan of a hand-made progressive file: its band and bit positions.
struct Scan {
    int Ss, Se, Ah, Al;
};

// A greyscale progressive file written by hand, for the files an encoder
// never makes: its scans, in order, each with the least data that covers
// every block (a zero DC difference per block, or end-of-band runs), all
// coefficients zero. The picture is flat grey whatever the size, so the
// file stays small: 4096 x 4096 costs about 2 KiB of data per DC scan and
// 15 bytes per AC scan.
// `padding` bytes of comment segments after the start make the file as
// large as a hostile one would make itself to pass a size rule.
std::vector<std::uint8_t> ProgressiveGrey(int width, int height, const std::vector<Scan>& scans,
                                          std::size_t padding = 0);

// A progressive file written by libjpeg's compressor from coefficients given
// here, for the files an encoder of pictures never makes: every block of
// every component holds `coefficients` (zigzag order; quantisers of 1), and
// with `alternate_dc` every other block a DC value of 0. Same blocks
// compress to almost nothing under arithmetic coding, so a few bytes may
// cost every decision the scans allow. `components` is 1 (grey) or 3
// (RGB, no colour transform, no subsampling). The scans must follow the
// progression rules, with Al at most 10; each names one component
// (`component`) or, for a DC scan with component -1, all of them.
struct CoefficientScan {
    int component, Ss, Se, Ah, Al;
};
struct Coefficients {
    int width = 8;
    int height = 8;
    int components = 1;
    bool arithmetic = true;
    std::vector<int> coefficients = std::vector<int>(64, 0);
    bool alternate_dc = false;
    std::vector<CoefficientScan> scans;
    std::size_t padding = 0;  // bytes of comment segments, as ProgressiveGrey's
};
std::vector<std::uint8_t> EncodeCoefficients(const Coefficients& options);

}  // namespace jpegtest
