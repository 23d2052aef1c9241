// Writes the fuzz seed corpus: small bitmaps of every header, depth and
// compression the decoder reads, and small JPEGs of every colour space and
// coding. Usage: make_seeds DIR (writes DIR/bmp and DIR/jpeg).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "jpeg_builder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file; an existing file of that name is replaced.
void Save(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Depends on the coordinates alone, so each run writes the same corpus. The multiplication is
// unsigned and may wrap.
std::uint32_t Noise(int x, int y) { return static_cast<std::uint32_t>((x * 73 + y * 151) ^ (x * y)) * 2654435761u; }

std::vector<std::uint32_t> Palette(int n) {
    std::vector<std::uint32_t> p;
    // The mask clears the top byte and leaves a 24-bit colour.
    for (int i = 0; i < n; ++i) p.push_back(Noise(i, 7) & 0xFFFFFF);
    return p;
}

void Bitmaps(const fs::path& dir) {
    using bmptest::Bmp;
    const int w = 7, h = 5;
    // Up to 8 bits the values are palette indices, reduced to fit: 4 bits give 0 to 15, matching
    // the 1 << bits palette entries made below. Deeper pixels take the noise as it is, which also
    // avoids shifting a 32-bit value by 32.
    auto pixels = [&](int bits) {
        return bmptest::PackRows(w, h, bits,
                                 [bits](int x, int y) { return bits <= 8 ? Noise(x, y) % (1u << bits) : Noise(x, y); });
    };
    for (int bits : {1, 4, 8}) {
        Save(dir / ("pal" + std::to_string(bits) + ".bmp"), bmptest::Build({.width = w,
                                                                            .height = h,
                                                                            .bits = std::uint16_t(bits),
                                                                            .palette = Palette(1 << bits),
                                                                            .data = pixels(bits)}));
        // The same picture behind the 12-byte header, the shortest one written here.
        Bmp core{.header_size = 12,
                 .width = w,
                 .height = h,
                 .bits = std::uint16_t(bits),
                 .palette = Palette(1 << bits),
                 .data = pixels(bits)};
        Save(dir / ("core" + std::to_string(bits) + ".bmp"), bmptest::Build(core));
    }
    // The negative height marks rows stored from the top down, so these files cover that order
    // while the palette ones run from the bottom up.
    for (int bits : {16, 24, 32})
        Save(dir / ("rgb" + std::to_string(bits) + ".bmp"),
             bmptest::Build({.width = w, .height = -h, .bits = std::uint16_t(bits), .data = pixels(bits)}));
    // Masks of 5, 6 and 5 bits, so that green has a different width from red and blue.
    Save(dir / "bitfields16.bmp", bmptest::Build({.width = w,
                                                  .height = h,
                                                  .bits = 16,
                                                  .compression = bmptest::kBitfields,
                                                  .masks = {{0xF800, 0x07E0, 0x001F}},
                                                  .data = pixels(16)}));
    // Ten bits for each colour and two for alpha fill all 32 bits; channels wider than a byte have
    // to be scaled down by the reader.
    for (std::uint32_t header : {52u, 56u, 108u, 124u})
        Save(dir / ("bitfields32-" + std::to_string(header) + ".bmp"),
             bmptest::Build({.header_size = header,
                             .width = w,
                             .height = h,
                             .bits = 32,
                             .compression = bmptest::kBitfields,
                             .masks = {{0x3FF00000, 0x000FFC00, 0x3FF}},
                             .alpha_mask = 0xC0000000,
                             .data = pixels(32)}));
    Save(dir / "os2v2-16.bmp",
         bmptest::Build(
             {.header_size = 16, .width = w, .height = h, .bits = 8, .palette = Palette(256), .data = pixels(8)}));
    Save(dir / "os2v2-64.bmp",
         bmptest::Build(
             {.header_size = 64, .width = w, .height = h, .bits = 4, .palette = Palette(16), .data = pixels(4)}));
    // RLE with every escape: runs, absolute runs odd and even, delta, end of
    // line, end of bitmap, and a run past the row.
    const Bytes rle8 = {3, 1, 0, 3, 4, 5, 6, 0, 0, 2, 1, 1, 9, 2, 0, 0, 0, 4, 7, 8, 9, 10, 0, 0, 2, 3, 0, 1};
    // Three pixels of a run and three absolute ones reach x = 6, and the delta of (1, 1) moves to
    // x = 7 on the next row, already at the width of 7. The run of nine that follows therefore
    // lies wholly past the row.
    Save(
        dir / "rle8.bmp",
        bmptest::Build(
            {.width = w, .height = h, .bits = 8, .compression = bmptest::kRle8, .palette = Palette(16), .data = rle8}));
    // Two pixels to a byte: the run of five reads 1, 2, 1, 2, 1, and three absolute pixels take
    // two bytes with a spare half. They end at 8, one past the width. After the delta, nine pixels
    // from x = 2 overrun the next row as well.
    const Bytes rle4 = {5, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 2, 1, 9, 0x9A, 0, 0, 0, 5, 0x12, 0x34, 0x50, 0, 0, 1};
    Save(
        dir / "rle4.bmp",
        bmptest::Build(
            {.width = w, .height = h, .bits = 4, .compression = bmptest::kRle4, .palette = Palette(16), .data = rle4}));
    Save(dir / "empty.bmp", bmptest::Build({.width = 0, .height = 0}));
    // Hostile: a few bytes of RLE that claim a large picture.
    Save(dir / "rle8-claim.bmp", bmptest::Build({.width = 4096,
                                                 .height = 4096,
                                                 .bits = 8,
                                                 .compression = bmptest::kRle8,
                                                 .palette = Palette(16),
                                                 .data = {0, 1}}));
    // The data is only the end-of-bitmap escape, against 4096 * 4096 = 16,777,216 claimed pixels,
    // 64 times the cap in kFuzzLimits.
    Save(dir / "rle4-claim.bmp", bmptest::Build({.width = 4096,
                                                 .height = 4096,
                                                 .bits = 4,
                                                 .compression = bmptest::kRle4,
                                                 .palette = Palette(16),
                                                 .data = {0, 1}}));
}

void Jpegs(const fs::path& dir) {
    using jpegtest::Colour;
    const int w = 24, h = 16;
    // Interleaved samples in flat 4 by 4 squares. Each component takes its own byte of the noise
    // word, so at most four components fit.
    auto samples = [&](int components) {
        Bytes s;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < components; ++c)
                    s.push_back(static_cast<std::uint8_t>(Noise(x / 4, y / 4) >> (8 * c)));
        return s;
    };
    struct {
        const char* name;
        Colour colour;
        int components;
        bool progressive, arithmetic, subsampled;
    } const kinds[] = {
        {"baseline", Colour::YCbCr, 3, false, false, true},
        {"baseline444", Colour::YCbCr, 3, false, false, false},
        {"progressive", Colour::YCbCr, 3, true, false, true},
        {"arithmetic", Colour::YCbCr, 3, false, true, true},
        {"progressive-arithmetic", Colour::YCbCr, 3, true, true, true},
        {"rgb", Colour::Rgb, 3, false, false, false},
        {"grey", Colour::Grey, 1, false, false, false},
        {"grey-progressive", Colour::Grey, 1, true, false, false},
        {"cmyk", Colour::Cmyk, 4, false, false, false},
        {"ycck", Colour::Ycck, 4, false, false, true},
    };
    for (const auto& k : kinds) {
        jpegtest::Jpeg o;
        o.width = w;
        o.height = h;
        o.colour = k.colour;
        o.progressive = k.progressive;
        o.arithmetic = k.arithmetic;
        o.subsampled = k.subsampled;
        o.quality = 75;
        Save(dir / (std::string(k.name) + ".jpg"), jpegtest::Encode(o, samples(k.components)));
    }
    // Hostile: no scan data, scans that break the progression rules or cost
    // too much, a colour space not read, a size the file cannot describe.
    jpegtest::Jpeg o;
    o.width = w;
    o.height = h;
    Bytes header_only = jpegtest::Encode(o, samples(3));
    // Cuts the file just where the entropy-coded data would begin, leaving the headers complete.
    header_only.resize(jpegtest::FirstScanDataOffset(header_only));
    Save(dir / "header-only.jpg", header_only);
    using jpegtest::Scan;
    // The numbers are the first and last coefficient of the band, then the previous and the new
    // low bit position.
    const Scan dc{0, 0, 0, 0};
    std::vector<Scan> refinements = {dc};
    // resize keeps the DC scan and appends 39 copies. Each refines bit 0 of a band whose first
    // scan never came.
    refinements.resize(40, Scan{1, 63, 1, 0});
    Save(dir / "refinements-first.jpg", jpegtest::ProgressiveGrey(64, 64, refinements));
    std::vector<Scan> again = {dc};
    // Here the previous position is 0, so each of the 39 scans claims to be the first of the same
    // band.
    again.resize(40, Scan{1, 63, 0, 0});
    Save(dir / "first-scan-again.jpg", jpegtest::ProgressiveGrey(64, 64, again));
    Save(dir / "ac-before-dc.jpg", jpegtest::ProgressiveGrey(64, 64, {{1, 63, 0, 0}, dc}));
    // A script that keeps the rules: each refinement lowers the bit position by one, the AC bands
    // from 2 to 1 to 0 and DC from 1 to 0.
    Save(dir / "script.jpg",
         jpegtest::ProgressiveGrey(
             48, 40, {{0, 0, 0, 1}, {1, 5, 0, 2}, {6, 63, 0, 2}, {1, 63, 2, 1}, {0, 0, 1, 0}, {1, 63, 1, 0}}));
    Bytes claim = jpegtest::ProgressiveGrey(4096, 4096, {dc});
    // The header still promises 4096 by 4096 pixels, but the file stops after 300 bytes.
    claim.resize(300);
    Save(dir / "claim.jpg", claim);
    // Arithmetic-coded refinements of blocks that all end in a set
    // coefficient: almost no data for every decision the band allows.
    jpegtest::Coefficients arith;
    arith.width = arith.height = 64;
    // Coefficient 63 is the last of a block, so a scan of the band has to go through all the
    // others to reach it.
    arith.coefficients[63] = 1 << 10;
    arith.scans = {{0, 0, 0, 0, 0}, {0, 1, 63, 0, 10}};
    // The first AC scan stops at bit 10, where 1 << 10 is already nonzero; ten refinements then
    // take the position from 10 down to 0.
    for (int al = 9; al >= 0; --al) arith.scans.push_back({0, 1, 63, al + 1, al});
    Save(dir / "arithmetic-refinements.jpg", jpegtest::EncodeCoefficients(arith));
    // The size set earlier stays; only the colour space changes, with two samples per pixel to
    // match.
    o.colour = Colour::TwoComponents;
    Save(dir / "two-components.jpg", jpegtest::Encode(o, samples(2)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const fs::path dir = argv[1];
    // Has to come before the writers, since opening an output file does not create its directory.
    // Directories that already exist are accepted.
    fs::create_directories(dir / "bmp");
    fs::create_directories(dir / "jpeg");
    Bitmaps(dir / "bmp");
    Jpegs(dir / "jpeg");
    return 0;
}
