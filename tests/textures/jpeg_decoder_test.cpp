// The JPEG decoder on files made by libjpeg's compressor.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "jpeg_builder.h"
#include "jpeg_decoder.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using jpegtest::Colour;
using textures::Reason;
using texturetest::Rgb;

// The same tests run against the stb_image decoder the Windows build uses;
// where it answers otherwise, the case says how.
#ifdef PROZEL_JPEG_STB
constexpr bool kStb = true;
#else
constexpr bool kStb = false;
#endif

enum class Stb {
    kSame,          // as libjpeg
    kNoArithmetic,  // stb reads no arithmetic coding: a bad JPEG in its words
    kFourAsYCbCr,   // without an Adobe marker stb takes four components for YCbCr
};

// Horizontal bands of 8 rows, each one flat sample value, so that lossy
// coding keeps every pixel within a step or two of its band's colour.
Bytes Bands(int width, const std::vector<std::vector<std::uint8_t>>& bands) {
    // The inner loop appends one pixel of the band 8 * width times, whatever its number of
    // components. The band edges fall on the edges of 8 x 8 blocks, so at full resolution no block
    // mixes two colours.
    Bytes s;
    for (const auto& band : bands)
        for (int i = 0; i < 8 * width; ++i) s.insert(s.end(), band.begin(), band.end());
    return s;
}

struct ColourCase {
    std::string name;
    jpegtest::Jpeg options;
    std::vector<std::vector<std::uint8_t>> bands;  // samples as stored
    std::vector<std::uint32_t> expected;           // 0xRRGGBB per band
    Stb stb = Stb::kSame;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

jpegtest::Jpeg Options(Colour colour, bool progressive = false, bool arithmetic = false) {
    jpegtest::Jpeg o;
    o.width = 16;
    o.colour = colour;
    o.progressive = progressive;
    o.arithmetic = arithmetic;
    return o;
}

const std::vector<std::vector<std::uint8_t>> kRgbBands = {{255, 0, 0}, {0, 0, 255}, {40, 200, 120}};
const std::vector<std::uint32_t> kRgbExpected = {0xFF0000, 0x0000FF, 0x28C878};

std::vector<ColourCase> ColourCases() {
    // Adobe CMYK is stored inverted: 255 means no ink.
    const std::vector<std::vector<std::uint8_t>> adobe = {{255, 0, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 127}};
    // The same colours as adobe with each sample taken from 255, so 127 becomes 128, and both
    // tables share cmyk_expected. The last band has no colour ink and a black of 128, which leaves
    // 255 - 128 = 127, or 0x7F.
    const std::vector<std::vector<std::uint8_t>> ink = {{0, 255, 255, 0}, {255, 255, 0, 0}, {0, 0, 0, 128}};
    const std::vector<std::uint32_t> cmyk_expected = {0xFF0000, 0x0000FF, 0x7F7F7F};
    jpegtest::Jpeg no_adobe = Options(Colour::Cmyk);
    no_adobe.adobe_marker = false;
    return {
        {"baseline YCbCr", Options(Colour::YCbCr), kRgbBands, kRgbExpected},
        {"progressive", Options(Colour::YCbCr, true), kRgbBands, kRgbExpected},
        {"arithmetic", Options(Colour::YCbCr, false, true), kRgbBands, kRgbExpected, Stb::kNoArithmetic},
        {"progressive arithmetic", Options(Colour::YCbCr, true, true), kRgbBands, kRgbExpected, Stb::kNoArithmetic},
        {"RGB without colour transform", Options(Colour::Rgb), kRgbBands, kRgbExpected},
        {"greyscale", Options(Colour::Grey), {{0}, {255}, {77}}, {0x000000, 0xFFFFFF, 0x4D4D4D}},
        {"progressive greyscale", Options(Colour::Grey, true), {{0}, {255}, {77}}, {0x000000, 0xFFFFFF, 0x4D4D4D}},
        {"Adobe CMYK", Options(Colour::Cmyk), adobe, cmyk_expected},
        {"Adobe YCCK", Options(Colour::Ycck), adobe, cmyk_expected},
        {"progressive Adobe CMYK", Options(Colour::Cmyk, true), adobe, cmyk_expected},
        {"CMYK without an Adobe marker holds ink", no_adobe, ink, cmyk_expected, Stb::kFourAsYCbCr},
    };
}

class JpegDecodes : public testing::TestWithParam<ColourCase> {};

// The stb exceptions leave at two points: arithmetic coding must fail with a message and no
// pixels, before the picture is looked at, and ink read as YCbCr must load at the right size,
// before its colours are compared.
TEST_P(JpegDecodes, ToRgbWithOpaqueAlpha) {
    const ColourCase& c = GetParam();
    jpegtest::Jpeg o = c.options;
    o.height = 8 * static_cast<int>(c.bands.size());
    const Bytes file = jpegtest::Encode(o, Bands(o.width, c.bands));
    textures::DecodedImage image;
    const textures::Status status = textures::DecodeJpeg(file.data(), file.size(), image);
    if (kStb && c.stb == Stb::kNoArithmetic) {
        EXPECT_EQ(status.reason, Reason::kBadJpeg) << testing::PrintToString(status);
        EXPECT_FALSE(status.detail.empty()) << "stb_image's message";
        EXPECT_EQ(image.pixels, nullptr);
        return;
    }
    ASSERT_TRUE(status.ok()) << testing::PrintToString(status);
    ASSERT_EQ(image.width, o.width);
    ASSERT_EQ(image.height, o.height);
    if (kStb && c.stb == Stb::kFourAsYCbCr) {
        // Loads at its size; its colours are YCbCr's reading of ink, not pinned.
        return;
    }
    const auto rgb = Rgb(image);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t got = rgb[y * image.width + x], want = c.expected[y / 8];
            for (int shift : {16, 8, 0}) {
                // Channels are compared one at a time, as one step of red in the packed value is
                // already 65536. The margin of 3 allows for rounding in the colour transform and
                // the lossy coding.
                const int g = got >> shift & 0xFF, w = want >> shift & 0xFF;
                ASSERT_NEAR(g, w, 3) << "pixel " << x << "," << y << " channel shift " << shift;
            }
            if (o.colour == Colour::Grey) {
                ASSERT_EQ(got >> 16 & 0xFF, got & 0xFF);
                ASSERT_EQ(got >> 8 & 0xFF, got & 0xFF);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, JpegDecodes, testing::ValuesIn(ColourCases()));

// Red rises across, green rises down and blue is a fine pattern, so the rows differ from one
// another, which KeepsTheRowsThatArrived relies on. The file is baseline unless asked otherwise,
// and WithSof looks for that kind of frame header.
Bytes Photo(int width, int height, bool progressive = false) {
    Bytes s;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            s.push_back(static_cast<std::uint8_t>(x * 255 / width));
            s.push_back(static_cast<std::uint8_t>(y * 255 / height));
            s.push_back(static_cast<std::uint8_t>((x ^ y) & 0xFF));
        }
    jpegtest::Jpeg o;
    o.width = width;
    o.height = height;
    o.progressive = progressive;
    o.quality = 85;
    o.subsampled = true;
    return jpegtest::Encode(o, s);
}

// Cut anywhere after some scan data it loads what it has; with no scan data
// at all (the rejection table) it fails.
TEST(JpegTruncated, AfterSomeScanDataStillLoads) {
    for (bool progressive : {false, true}) {
        const Bytes whole = Photo(256, 128, progressive);
        const std::size_t data = jpegtest::FirstScanDataOffset(whole);
        for (std::size_t size : {data + 1, data + 10, (data + whole.size()) / 2, whole.size() - 2}) {
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            textures::DecodedImage image;
            const textures::Status status = textures::DecodeJpeg(cut.data(), cut.size(), image);
            ASSERT_TRUE(status.ok()) << testing::PrintToString(status) << ", "
                                     << (progressive ? "progressive" : "baseline") << ", " << size << " of "
                                     << whole.size() << " bytes";
            EXPECT_EQ(image.width, 256);
            EXPECT_EQ(image.height, 128);
        }
    }
}

TEST(JpegTruncated, KeepsTheRowsThatArrived) {
    const Bytes whole = Photo(256, 128);
    const std::size_t data = jpegtest::FirstScanDataOffset(whole);
    textures::DecodedImage full, half;
    ASSERT_TRUE(textures::DecodeJpeg(whole.data(), whole.size(), full).ok());
    // The same buffer with a shorter length, holding the headers and half of the scan data.
    // Baseline data runs from top to bottom, so the first 16 rows, one row of 16 x 16 units under
    // subsampling, are well inside it.
    ASSERT_TRUE(textures::DecodeJpeg(whole.data(), (data + whole.size()) / 2, half).ok());
    // The top rows come out as from the whole file, the bottom ones do not.
    for (int i = 0; i < 256 * 16; ++i) ASSERT_EQ(half.pixels[i], full.pixels[i]) << "pixel " << i;
    // Rows 112 to 127, the last 16. They have to differ, or a decoder that ignored the shorter
    // length would pass.
    EXPECT_FALSE(std::equal(&half.pixels[256 * 112], &half.pixels[256 * 128], &full.pixels[256 * 112]));
}

// Each bad file names the reason it must fail with.
struct BadCase {
    std::string name;
    Bytes file;
    Reason reason;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// The first Huffman table with 200 codes of 15 bits and 200 of 16: more
// than the 256 a table may hold.
Bytes WithOversizedHuffmanTable(Bytes f) {
    for (std::size_t i = 2; i + 20 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] == 0xC4) {
            // The sixteen counts start at i + 5, after marker, length and table number, so i + 19
            // counts the codes of 15 bits and i + 20 those of 16.
            f[i + 19] = 200;
            f[i + 20] = 200;
            return f;
        }
    ADD_FAILURE() << "no DHT";
    return f;
}

std::vector<BadCase> BadCases() {
    const Bytes photo = Photo(32, 32);
    const std::size_t data = jpegtest::FirstScanDataOffset(photo);
    Bytes garbage(600);
    std::srand(7);
    for (auto& b : garbage) b = static_cast<std::uint8_t>(std::rand());
    const Bytes header_only(photo.begin(), photo.begin() + static_cast<std::ptrdiff_t>(data));
    Bytes header_then_end = header_only;
    header_then_end.insert(header_then_end.end(), {0xFF, 0xD9});
    jpegtest::Jpeg two;
    two.width = two.height = 8;
    two.colour = Colour::TwoComponents;
    using jpegtest::Scan;
    const Scan dc{0, 0, 0, 0};
    return {
        {"an empty file", {}, Reason::kBadJpeg},
        {"only the start marker", {0xFF, 0xD8}, Reason::kBadJpeg},
        {"a bitmap", bmptest::Build({.width = 2, .data = Bytes(8)}), Reason::kBadJpeg},
        {"random bytes", garbage, Reason::kBadJpeg},
        {"cut inside the header", Bytes(photo.begin(), photo.begin() + static_cast<std::ptrdiff_t>(data / 2)),
         Reason::kBadJpeg},
        {"cut before the first scan", Bytes(photo.begin(), photo.begin() + static_cast<std::ptrdiff_t>(data - 12)),
         Reason::kBadJpeg},
        {"cut right after the first scan header", header_only, Reason::kNoScanData},
        {"the end marker right after the first scan header", header_then_end, Reason::kNoScanData},
        {"more than 2^28 pixels", texturetest::WithFrameSize(photo, 20000, 20000), Reason::kTooLarge},
        {"a width of 0", texturetest::WithFrameSize(photo, 0, 32), Reason::kBadJpeg},
        {"a Huffman table of more than 256 codes", WithOversizedHuffmanTable(photo), Reason::kBadJpeg},
        {"two components", jpegtest::Encode(two, Bytes(8 * 8 * 2, 0x40)), Reason::kJpegKind},
        // Hostile files: a few bytes that claim gigabytes or minutes of work.
        {"a baseline header claiming 16000 x 16000", texturetest::WithFrameSize(photo, 16000, 16000),
         Reason::kTooLargeForFile},
        {"244 progressive bytes claiming 16384 x 16384",
         [] {
             Bytes f = jpegtest::ProgressiveGrey(16384, 16384, {{0, 0, 0, 0}});
             f.resize(244);
             return f;
         }(),
         Reason::kTooLargeForFile},
        {"refinement scans with no first scan before them",
         [&] {
             std::vector<Scan> scans = {dc};
             scans.resize(500, Scan{1, 63, 1, 0});
             return jpegtest::ProgressiveGrey(1024, 1024, scans);
         }(),
         Reason::kBadProgression},
        {"an AC scan before any DC scan", jpegtest::ProgressiveGrey(64, 64, {{1, 63, 0, 0}, dc}),
         Reason::kBadProgression},
        {"the same first scan over and over",
         [&] {
             std::vector<Scan> scans = {dc};
             scans.resize(400, Scan{1, 63, 0, 0});
             return jpegtest::ProgressiveGrey(1024, 1024, scans);
         }(),
         Reason::kScanWork},
        {"DC scans over and over",
         [&] {
             std::vector<Scan> scans(500, dc);
             return jpegtest::ProgressiveGrey(1024, 1024, scans);
         }(),
         Reason::kScanWork},
    };
}

class JpegRejects : public testing::TestWithParam<BadCase> {};

TEST_P(JpegRejects, TheFile) {
    const BadCase& c = GetParam();
    textures::DecodedImage image;
    // A mark that shows whether a failed decode leaves the caller's picture as it was; the pixels
    // must stay null as well.
    image.width = 77;
    const textures::Status status = textures::DecodeJpeg(c.file.data(), c.file.size(), image);
    EXPECT_EQ(status.reason, c.reason) << testing::PrintToString(status);
    if (c.reason == Reason::kBadJpeg) {
        EXPECT_FALSE(status.detail.empty()) << "libjpeg's message";
    }
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 77);
}

INSTANTIATE_TEST_SUITE_P(Cases, JpegRejects, testing::ValuesIn(BadCases()));

// The limit as literal values, so a change to the constant shows here.
TEST(JpegScans, FiveHundredLoadAndMoreAreABomb) {
    const Bytes grey(16 * 16, 0x80);
    const struct {
        int scans;
        // 64 and 704 are the least and the most Script can make, one and eleven scans a
        // coefficient; 500 and 501 are the two sides of the limit.
        Reason reason;
    } cases[] = {{64, Reason::kLoaded}, {500, Reason::kLoaded}, {501, Reason::kScanWork}, {704, Reason::kScanWork}};
    for (const auto& c : cases) {
        jpegtest::Jpeg o;
        o.width = o.height = 16;
        o.colour = Colour::Grey;
        o.scans = c.scans;
        const Bytes file = jpegtest::Encode(o, grey);
        textures::DecodedImage image;
        EXPECT_EQ(textures::DecodeJpeg(file.data(), file.size(), image).reason, c.reason) << c.scans << " scans";
    }
}

TEST(JpegLimits, SideAndPixelCountAreCapped) {
    const textures::DecodeLimits& limits = texturetest::kSmallLimits;
    for (const auto& c : texturetest::kLimitCases) {
        jpegtest::Jpeg o;
        o.width = c.width;
        o.height = c.height;
        const Bytes file = jpegtest::Encode(o, Bytes(c.width * c.height * 3, 0x55));
        textures::DecodedImage image;
        EXPECT_EQ(textures::DecodeJpeg(file.data(), file.size(), image, limits).reason,
                  c.loads ? Reason::kLoaded : Reason::kTooLarge)
            << c.width << " x " << c.height;
    }
}

}  // namespace

namespace {

// With no floor, the scans may cost jpeg_scan_passes full passes: libjpeg's
// own scripts fit, and one scan more than the budget fails.
TEST(JpegScanWork, TheBudgetIsAFewPasses) {
    textures::DecodeLimits limits;
    // A floor above the budget would let small files through whatever their scans, and hide the
    // limit in passes.
    limits.jpeg_scan_work_floor = 0;
    for (Colour colour : {Colour::Grey, Colour::YCbCr}) {
        for (bool subsampled : {false, true}) {
            const Bytes file = [&] {
                jpegtest::Jpeg o;
                o.width = o.height = 64;
                o.colour = colour;
                o.progressive = true;
                o.subsampled = subsampled;
                const int components = colour == Colour::Grey ? 1 : 3;
                Bytes s(64 * 64 * components);
                // The operators * and >> bind tighter than ^, so this is (i * 37) ^ (i >> 5): for
                // i = 33, 1221 ^ 1 = 1220, stored as 196. The uneven values give the AC scans
                // coefficients to code, which a flat picture would not.
                for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint8_t>(i * 37 ^ i >> 5);
                return jpegtest::Encode(o, s);
            }();
            textures::DecodedImage image;
            EXPECT_TRUE(textures::DecodeJpeg(file.data(), file.size(), image, limits).ok())
                << "libjpeg's script, " << (colour == Colour::Grey ? "grey" : "colour")
                << (subsampled ? ", subsampled" : "");
        }
    }
    // A DC scan costs 1 + 64 a block, a full AC band 63 + 64, the budget
    // 5 x (64 + 64): four AC scans after the DC scan fit, five do not.
    ASSERT_EQ(limits.jpeg_scan_passes, 5u);
    ASSERT_EQ(textures::kJpegBlockCost, 64);
    // The sums per block: 65 + 4 * 127 = 573 is within 5 * 128 = 640, and 65 + 5 * 127 = 700 is
    // over it. The two asserts above pin the constants this rests on, so a change to them stops
    // the test before these numbers mislead.
    for (int ac_scans : {4, 5}) {
        std::vector<jpegtest::Scan> scans = {{0, 0, 0, 0}};
        // The same first scan again and again is charged for, not refused as a bad progression, so
        // the number of copies alone decides the outcome.
        scans.resize(1 + ac_scans, jpegtest::Scan{1, 63, 0, 0});
        const Bytes file = jpegtest::ProgressiveGrey(64, 64, scans);
        textures::DecodedImage image;
        EXPECT_EQ(textures::DecodeJpeg(file.data(), file.size(), image, limits).reason,
                  ac_scans == 4 ? Reason::kLoaded : Reason::kScanWork)
            << ac_scans << " AC scans";
    }
}

// Arithmetic-coded scans are charged what their dearest content costs,
// whatever the content: the charges as literal values, on 64 blocks of
// zeros. Exactly the charge loads; one unit less is a scan bomb. stb reads no
// arithmetic coding at all.
TEST(JpegScanWork, ArithmeticScansCostTheirMeasuredCharge) {
    using jpegtest::CoefficientScan;
    // The fields are component, Ss, Se, Ah, Al. dc1 and ac1 stop at bit 1, which is what a later
    // refinement with Ah 1 and Al 0 needs.
    const CoefficientScan dc{0, 0, 0, 0, 0}, dc1{0, 0, 0, 0, 1}, ac1{0, 1, 63, 0, 1};
    // The charges add up scan by scan: a DC first scan costs 540 a block, a DC refinement 64, an
    // AC first scan 64 and 11 for each coefficient in its band, an AC refinement 120 and 10 for
    // each. The AC refinement of 1..63 thus comes to 540 + 757 + 750 = 2047 a block. A sequential
    // scan costs the same as a DC first scan and a full AC first scan together.
    const struct {
        std::string what;
        std::vector<CoefficientScan> scans;
        std::uint64_t charge;  // for all 64 blocks
    } cases[] = {
        {"a DC first scan", {dc}, 64 * 540},
        {"a DC refinement", {dc1, {0, 0, 0, 1, 0}}, 64 * (540 + 64)},
        {"an AC first scan of 1..63", {dc, {0, 1, 63, 0, 0}}, 64 * (540 + 64 + 63 * 11)},
        {"an AC first scan of 1..5", {dc, {0, 1, 5, 0, 0}}, 64 * (540 + 64 + 5 * 11)},
        {"an AC refinement of 1..63", {dc, ac1, {0, 1, 63, 1, 0}}, 64 * (540 + 64 + 693 + 120 + 63 * 10)},
        {"an AC refinement of 7..7", {dc, {0, 7, 7, 0, 1}, {0, 7, 7, 1, 0}}, 64 * (540 + 64 + 11 + 120 + 10)},
        {"a sequential scan", {{-1, 0, 63, 0, 0}}, 64 * (540 + 64 + 63 * 11)},
    };
    for (const auto& c : cases) {
        jpegtest::Coefficients o;
        o.width = o.height = 64;
        o.scans = c.scans;
        const Bytes file = jpegtest::EncodeCoefficients(o);
        for (const std::uint64_t budget : {c.charge, c.charge - 1}) {
            textures::DecodeLimits limits;
            limits.jpeg_arithmetic_scan_work = budget;
            textures::DecodedImage image;
            const Reason want = kStb ? Reason::kBadJpeg : budget == c.charge ? Reason::kLoaded : Reason::kScanWork;
            EXPECT_EQ(textures::DecodeJpeg(file.data(), file.size(), image, limits).reason, want)
                << c.what << ", a budget of " << budget;
        }
    }
}

// libjpeg's own scripts, arithmetic-coded, cost 19 (colour) to 23 (grey)
// full passes of 128 a block at those charges.
TEST(JpegScanWork, ArithmeticScriptsCostNineteenToTwentyThreePasses) {
    for (Colour colour : {Colour::Grey, Colour::YCbCr}) {
        for (bool subsampled : {false, true}) {
            if (colour == Colour::Grey && subsampled) continue;
            jpegtest::Jpeg o;
            o.width = o.height = 64;
            o.colour = colour;
            o.progressive = true;
            o.arithmetic = true;
            o.subsampled = subsampled;
            const int components = colour == Colour::Grey ? 1 : 3;
            Bytes samples(64 * 64 * components);
            for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 37 ^ i >> 5);
            const Bytes file = jpegtest::Encode(o, samples);
            // Halved both ways, a chroma plane of 64 x 64 pixels is 32 x 32, or 16 blocks: 64 + 2
            // * 16 = 96 blocks in all, against 192 without subsampling.
            const std::uint64_t blocks = colour == Colour::Grey ? 64 : subsampled ? 64 + 2 * 16 : 3 * 64;
            // 18 lies just below the range and 24 just above it, so the one must fail and the
            // other load. For the grey file they are 18 * 128 * 64 = 147,456 and 196,608 units.
            for (const std::uint64_t passes : {18, 24}) {
                textures::DecodeLimits limits;
                limits.jpeg_arithmetic_scan_work = passes * 128 * blocks;
                textures::DecodedImage image;
                const Reason want = kStb ? Reason::kBadJpeg : passes == 24 ? Reason::kLoaded : Reason::kScanWork;
                EXPECT_EQ(textures::DecodeJpeg(file.data(), file.size(), image, limits).reason, want)
                    << (colour == Colour::Grey ? "grey" : "colour") << (subsampled ? ", subsampled" : "") << ", "
                    << passes << " passes";
            }
        }
    }
}

// A baseline file claims exactly its output, 4 bytes a pixel: it loads while
// that is at most claim_bytes_per_file_byte for each byte of the file. stb
// fills its own output, 3 bytes a pixel, and holds it while ours is filled:
// it claims 7 bytes a pixel.
TEST(JpegClaims, OutputAgainstTheFileSize) {
    jpegtest::Jpeg o;
    o.width = o.height = 16;
    const Bytes file = jpegtest::Encode(o, Bytes(16 * 16 * 3, 0x33));
    const std::uint64_t claim = 16 * 16 * (kStb ? 7 : 4);
    // Rounded up, this is the smallest ratio that covers the claim, and ratio - 1 falls short.
    // With a claim of 1024 bytes and a file of 700, say, it is 1723 / 700 = 2: twice 700 covers
    // 1024, once does not.
    const std::uint64_t ratio = (claim + file.size() - 1) / file.size();
    for (std::uint64_t r : {ratio, ratio - 1}) {
        textures::DecodeLimits limits;
        limits.claim_floor_bytes = 0;
        limits.claim_bytes_per_file_byte = r;
        textures::DecodedImage image;
        EXPECT_EQ(textures::DecodeJpeg(file.data(), file.size(), image, limits).reason,
                  r == ratio ? Reason::kLoaded : Reason::kTooLargeForFile)
            << r << " bytes a byte, a file of " << file.size();
    }
}

}  // namespace
