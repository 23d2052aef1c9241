// The bitmap decoder on small files built in memory.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "bmp_decoder.h"
#include "test_support.h"

namespace {

using bmptest::Bmp;
using bmptest::Build;
using Bytes = std::vector<std::uint8_t>;
using Grid = std::vector<std::vector<std::uint32_t>>;  // rows from the top
using texturetest::Rgb;

constexpr std::uint32_t K = 0x000000, W = 0xFFFFFF, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;

// Pixel data for the grid, bottom row first unless top-down.
Bytes Rows(const Grid& g, int bits, bool top_down = false) {
    const int h = static_cast<int>(g.size());
    // Stored row r of a bottom-up file comes from grid row h - 1 - r: for two rows, row 0 in the
    // file is g[1]. The width is taken from g[0], so a grid needs at least one row and no later
    // row may be shorter.
    return bmptest::PackRows(static_cast<int>(g[0].size()), h, bits,
                             [&](int x, int r) { return g[top_down ? r : h - 1 - r][x]; });
}

std::vector<std::uint32_t> Flat(const Grid& g) {
    std::vector<std::uint32_t> v;
    for (const auto& row : g) v.insert(v.end(), row.begin(), row.end());
    return v;
}

// Palette entries 0xRRGGBB; index i is a distinct colour.
std::vector<std::uint32_t> Palette(int n) {
    std::vector<std::uint32_t> p;
    // The mask matters from i = 254 on, where the product passes 24 bits: 0x010100FD becomes
    // 0x0100FD. The multiplier is odd, so no entry comes out as 0, and a colour from the palette
    // can't be confused with the black given for an index past its end.
    for (int i = 0; i < n; ++i) p.push_back(static_cast<std::uint32_t>(0x010203 * (i + 1)) & 0xFFFFFF);
    return p;
}

// Indices through a palette; past its end is black.
std::vector<std::uint32_t> Through(const Grid& g, const std::vector<std::uint32_t>& palette) {
    std::vector<std::uint32_t> v;
    for (const auto& row : g)
        for (auto i : row) v.push_back(i < palette.size() ? palette[i] : 0);
    return v;
}

// Takes its own copy, so the caller's file stays whole. Shrinking drops bytes from the end.
Bytes WithSize(Bytes f, std::size_t size) {
    f.resize(size);
    return f;
}

struct GoodCase {
    std::string name;
    Bytes file;
    // The size the decoder must report, so the height is positive even when the file stores a
    // negative one for top-down rows.
    int width, height;
    std::vector<std::uint32_t> expected;  // 0xRRGGBB, top row first
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// dumping the file's bytes.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

const Grid kColours = {{R, G, B}, {W, K, 0x123456}};
// Ten columns at 1 bit each spill two pixels into a second byte.
const Grid kIndices1 = {{0, 1, 1, 0, 1, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 0, 1, 1, 0, 0, 0}};
// Five columns at 4 bits each leave half of the third byte unused.
const Grid kIndices4 = {{0, 1, 2, 3, 4}, {15, 14, 13, 12, 11}};
// Against a 4-entry palette the indices 4, 5, 7, 200 and 255 lie past the end, while 0 to 3 still
// find a colour.
const Grid kIndices8 = {{0, 7, 200}, {255, 1, 2}, {3, 4, 5}};

// The grid holds palette indices, not colours, and each must fit in the given bit count. Rows are
// packed bottom-up, in keeping with the positive height.
Bmp Paletted(int bits, const Grid& g, std::vector<std::uint32_t> palette) {
    Bmp b;
    b.bits = static_cast<std::uint16_t>(bits);
    b.width = static_cast<int>(g[0].size());
    b.height = static_cast<int>(g.size());
    b.palette = std::move(palette);
    b.data = Rows(g, bits);
    return b;
}

Bmp Masked(std::uint32_t header, int bits, std::array<std::uint32_t, 3> masks, const Grid& g) {
    Bmp b;
    b.header_size = header;
    b.bits = static_cast<std::uint16_t>(bits);
    // Set for every header size. Cases that need another compression overwrite it on the returned
    // Bmp before it is built.
    b.compression = bmptest::kBitfields;
    b.masks = masks;
    b.width = static_cast<int>(g[0].size());
    b.height = static_cast<int>(g.size());
    b.data = Rows(g, bits);
    return b;
}

std::vector<GoodCase> GoodCases() {
    std::vector<GoodCase> c;
    auto add = [&](std::string name, const Bmp& b, std::vector<std::uint32_t> expected) {
        // The file is built at once, so a Bmp can be altered and added again without disturbing
        // earlier cases. The sign of the height is dropped here because it tells row order, not
        // size.
        c.push_back({std::move(name), Build(b), b.width, b.height < 0 ? -b.height : b.height, std::move(expected)});
    };
    // Three pixels take 9 bytes, so each stored row carries 3 bytes of padding up to a multiple of
    // 4.
    add("24 bits, bottom-up, odd width", {.width = 3, .height = 2, .data = Rows(kColours, 24)}, Flat(kColours));
    add("24 bits, top-down", {.width = 3, .height = -2, .data = Rows(kColours, 24, true)}, Flat(kColours));
    add("1 x 1", {.data = Rows({{0x102030}}, 24)}, {0x102030});
    // Both sides must be 0 for this to load; BadCases rejects a bitmap with just one side 0. The
    // test still demands a non-null pixel pointer for the empty picture.
    add("0 x 0 is an empty picture", {.width = 0, .height = 0}, {});

    const auto p2 = Palette(2), p16 = Palette(16), p256 = Palette(256);
    add("1 bit, rows across a byte", Paletted(1, kIndices1, p2), Through(kIndices1, p2));
    add("4 bits, odd width", Paletted(4, kIndices4, p16), Through(kIndices4, p16));
    add("8 bits", Paletted(8, kIndices8, p256), Through(kIndices8, p256));
    add("8 bits, short palette: an index past it is black", Paletted(8, kIndices8, Palette(4)),
        Through(kIndices8, Palette(4)));
    {
        Bmp b = Paletted(8, kIndices8, p256);
        b.colors_used = 0;
        add("8 bits, colour count 0 means the full palette", b, Through(kIndices8, p256));
        // A one-byte index can't exceed 255, and the first 256 entries equal those of p256, so the
        // expected colours stay the same.
        b.palette = Palette(300);
        b.colors_used = 300;
        add("8 bits, a colour count past 256 reads 256 entries", b, Through(kIndices8, Palette(300)));
    }
    {
        Bmp b = Paletted(8, kIndices8, Palette(4));
        b.colors_used = 256;  // the pixels start right after the 4 entries
        // Index 7, for one, must come out black rather than as a colour made of pixel bytes.
        add("a declared palette never reaches into the pixels", b, Through(kIndices8, Palette(4)));
    }

    // Five-bit channels scale to 255: in 0x8421 each channel is 1 of 31, and 255 / 31 is about 8.
    // 0x8000 has just the top bit set and gives black.
    add("16 bits, 5-5-5 by default, the top bit ignored",
        {.width = 6, .bits = 16, .data = Rows({{0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x8421, 0x8000}}, 16)},
        {W, R, G, B, 0x080808, K});
    // Green has six bits here: 0x0020 is 1 of 63, about 4. In 0x0841 red and blue are 1 of 31 and
    // green is 2 of 63, so all three scale to 8.
    add("16 bits, 5-6-5 masks after a 40-byte header",
        Masked(40, 16, {0xF800, 0x07E0, 0x001F}, {{0xFFFF, 0x0020, 0xF800, 0x0841}}), {W, 0x000400, R, 0x080808});
    // Four-bit channels scale by 17, so 1, 2, 3 become 0x11, 0x22, 0x33. The leading F of 0xF123
    // is outside the masks and has no effect.
    add("16 bits, 4-4-4 masks in a 56-byte header", Masked(56, 16, {0x0F00, 0x00F0, 0x000F}, {{0xF123, 0x0FFF}}),
        {0x112233, W});
    {
        // Alpha bit fields: four masks after a 40-byte header, the alpha ignored.
        Bmp b = Masked(40, 32, {0x00FF0000, 0x0000FF00, 0x000000FF}, {{0x00112233, 0x80445566}});
        b.compression = bmptest::kAlphaBitfields;
        b.alpha_mask = 0xFF000000;
        add("32 bits, alpha bit fields after a 40-byte header", b, {0x112233, 0x445566});
    }
    add("16 bits, a zero mask gives 0", Masked(40, 16, {0xF800, 0, 0x001F}, {{0xFFFF}}), {0xFF00FF});
    {
        Bmp b = Masked(124, 16, {0xF800, 0x07E0, 0x001F}, {{0x7C00, 0x001F}});
        // Under the default 5-5-5 layout 0x7C00 is pure red. Read through the 5-6-5 masks it would
        // be red 15 of 31 with green 32 of 63, so the case tells the two layouts apart.
        b.compression = bmptest::kRgb;
        add("16 bits without bit fields ignore the masks in the header", b, {R, B});
    }
    add("32 bits, the fourth byte ignored", {.width = 2, .bits = 32, .data = Rows({{0x00AABBCC, 0x80112233}}, 32)},
        {0xAABBCC, 0x112233});
    // Scaling must round: 512 of 1023 is 127.6, expected as 0x80, where cutting off the fraction
    // would give 0x7F. The top two bits of 0xC00003FF are outside the masks.
    add("32 bits, 10-10-10 masks in a 108-byte header",
        Masked(108, 32, {0x3FF00000, 0x000FFC00, 0x000003FF}, {{0x3FFFFFFF, 512u << 20, 0xC00003FF}}),
        {W, 0x800000, B});
    add("32 bits, masks in a 124-byte header, red lowest",
        Masked(124, 32, {0x000000FF, 0x0000FF00, 0x00FF0000}, {{0x00332211}}), {0x112233});
    add("32 bits, masks in a 52-byte header, the low byte unused",
        Masked(52, 32, {0xFF000000, 0x00FF0000, 0x0000FF00}, {{0x112233FF}}), {0x112233});

    {
        // The core header has no colour count: the gap before the pixels holds
        // three 3-byte entries.
        Bmp b = Paletted(8, {{0, 1, 2, 3}}, Palette(3));
        b.header_size = 12;
        // The headers take 14 + 12 bytes and the pixels start at 35, so the 9 bytes between them
        // make three entries.
        add("core header, 3-byte entries counted from the pixel offset", b, Through({{0, 1, 2, 3}}, Palette(3)));
        b.header_size = 16;
        add("OS/2 2.x short header, 4-byte entries", b, Through({{0, 1, 2, 3}}, Palette(3)));
        b.header_size = 64;
        add("OS/2 2.x full header", b, Through({{0, 1, 2, 3}}, Palette(3)));
    }
    {
        Bmp b{.width = 3, .height = 2, .data = Rows(kColours, 24)};
        // The headers end at byte 54, so this leaves 100 bytes that belong to neither headers nor
        // pixels.
        b.data_offset = 14 + 40 + 100;
        add("pixels after a gap", b, Flat(kColours));
        b.palette = Palette(256);
        // Without the reset the offset of 154 would stay in force and point into the 1024 bytes of
        // palette.
        b.data_offset.reset();
        add("a palette above 8 bits is skipped", b, Flat(kColours));
        // The changes add up: this case still carries the unused palette from the one before.
        b.file_size_field = 7;
        b.image_size_field = 0xFFFFFFFF;
        add("the file and image size fields are ignored", b, Flat(kColours));
    }
    {
        Bmp b{.width = 1, .height = 2, .data = Rows({{R}, {B}}, 24)};
        // A row is 3 bytes of colour and 1 of padding, and the cut removes just that last padding
        // byte. The row it follows is the top one, red, since rows are stored bottom-up.
        GoodCase last{"the last row needs no padding", WithSize(Build(b), Build(b).size() - 1), 1, 2, {R, B}};
        c.push_back(std::move(last));
    }
    return c;
}

class BmpDecodes : public testing::TestWithParam<GoodCase> {};

TEST_P(BmpDecodes, ToTheExpectedPixels) {
    const GoodCase& c = GetParam();
    textures::DecodedImage image;
    const textures::Status status = textures::DecodeBmp(c.file.data(), c.file.size(), image);
    // Stops the test here on failure, because a failed decode leaves no pixels for the comparisons
    // below to read.
    ASSERT_TRUE(status.ok()) << testing::PrintToString(status);
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(Rgb(image), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BmpDecodes, testing::ValuesIn(GoodCases()));

// RLE: 8-bit streams through a 16-colour palette; unwritten pixels are black.
Bytes Rle(int bits, int width, int height, Bytes stream) {
    Bmp b;
    b.bits = static_cast<std::uint16_t>(bits);
    // Any bit count other than 8 is written as RLE4.
    b.compression = bits == 8 ? bmptest::kRle8 : bmptest::kRle4;
    b.width = width;
    b.height = height;
    // Both depths get 16 entries, so the indices in RLE8 streams stay below 16 if they are to show
    // a colour.
    b.palette = Palette(16);
    b.data = std::move(stream);
    return Build(b);
}

std::vector<GoodCase> RleCases() {
    const auto p = Palette(16);
    // The picture lists palette indices from the top row, while the stream starts with the bottom
    // row, so the two read in opposite order.
    auto rle = [&](std::string name, int bits, Grid picture, Bytes stream) {
        const int w = static_cast<int>(picture[0].size()), h = static_cast<int>(picture.size());
        // 99 marks a pixel no run writes.
        std::vector<std::uint32_t> expected;
        // The marker is tested before the lookup because p has just 16 entries and p[99] would
        // read outside it.
        for (const auto& row : picture)
            for (auto i : row) expected.push_back(i == 99 ? 0 : p[i]);
        return GoodCase{std::move(name), Rle(bits, w, h, std::move(stream)), w, h, std::move(expected)};
    };
    constexpr std::uint32_t _ = 99;
    // A pair is a count and an index; a leading 0 starts an escape: 0 ends the line, 1 ends the
    // bitmap, 2 is a delta, and 3 or more is an absolute run padded to an even length. In the last
    // case 0, 2, 2, 1 moves two right and one up, then a run of 7 alternates 9 and 10, but just
    // two columns are left to take them.
    return {
        rle("RLE8 runs, end of line, end of bitmap", 8, {{3, 3, 3, 3}, {1, 1, 1, 2}}, {3, 1, 1, 2, 0, 0, 4, 3, 0, 1}),
        rle("RLE8 absolute runs with padding, and a delta", 8, {{5, 6, 7, 8, _}, {_, _, _, _, 4}, {1, 2, 3, _, _}},
            {0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 1, 4, 0, 0, 0, 4, 5, 6, 7, 8, 0, 1}),
        rle("RLE8 run past the row end is cut off, not wrapped", 8, {{2, _, _}, {1, 1, 1}}, {5, 1, 0, 0, 1, 2, 0, 1}),
        rle("RLE8 absolute run past the row end is cut off", 8, {{4, 4}, {1, 2}}, {0, 3, 1, 2, 3, 0, 0, 0, 2, 4, 0, 1}),
        // On an upper row, where a pixel written past the end would land on
        // the row below it in memory.
        rle("RLE8 absolute run past the end of an upper row is cut off", 8, {{1, 2}, {4, 4}},
            {2, 4, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}),
        rle("RLE8 delta below the picture ends it", 8, {{_, _}, {1, _}}, {1, 1, 0, 2, 0, 5, 2, 3}),
        rle("RLE8 rows past the top are ignored", 8, {{1}}, {1, 1, 0, 0, 1, 2, 0, 1}),
        rle("RLE8 end of bitmap leaves the rest black", 8, {{_, _, _}, {1, _, _}}, {1, 1, 0, 1}),
        rle("RLE8 needs no end of bitmap once every row is done", 8, {{1, 1}}, {2, 1, 0, 0}),
        rle("RLE4 runs alternate two indices", 4, {{3, 4, 5, 6, 7}, {1, 2, 1, 2, 1}},
            {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 2, 0x67, 0, 1}),
        rle("RLE4 absolute run of odd byte count is padded", 4, {{6, 6, 6, 6, 6}, {1, 2, 3, 4, 5}},
            {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 5, 0x66, 0, 1}),
        rle("RLE4 delta and a cut run", 4, {{_, _, 9, 10}, {_, _, _, _}}, {0, 2, 2, 1, 7, 0x9A, 0, 1}),
    };
}

// Runs the same test body as the other good files. Instances of one suite need different names,
// hence Rle beside Cases.
INSTANTIATE_TEST_SUITE_P(Rle, BmpDecodes, testing::ValuesIn(RleCases()));

using textures::Reason;

// Each bad file names the reason it must fail with, so one rejected for
// another reason fails its test.
struct BadCase {
    std::string name;
    Bytes file;
    Reason reason;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// The baseline for most bad files: 14 + 40 bytes of headers and two 12-byte rows, 78 bytes in all.
Bmp Valid() { return {.width = 3, .height = 2, .data = Rows(kColours, 24)}; }

std::vector<BadCase> BadCases() {
    std::vector<BadCase> c;
    auto add = [&](std::string name, Bytes f, Reason reason) { c.push_back({std::move(name), std::move(f), reason}); };
    // Changes the description before the file is built. Cases that damage bytes directly patch the
    // built file instead.
    auto with = [](auto change) {
        Bmp b = Valid();
        change(b);
        return Build(b);
    };
    const Bytes valid = Build(Valid());

    // An empty vector may hand over a null pointer, so the size has to be checked before the
    // signature is read.
    add("an empty file", {}, Reason::kNotBitmap);
    {
        Bytes f = valid;
        f[1] = 'A';
        add("a signature other than BM", f, Reason::kNotBitmap);
    }
    add("a PNG file", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
        Reason::kNotBitmap);
    // With BM present the file counts as a bitmap that ends too soon, not as some other format.
    add("only the signature", WithSize(valid, 2), Reason::kCutShort);
    add("only the file header", WithSize(valid, 14), Reason::kCutShort);
    add("the info header cut short", WithSize(valid, 30), Reason::kCutShort);
    for (std::uint32_t size : {0u, 20u, 44u, 66u, 128u}) {
        Bytes f = valid;
        // Byte 14 is the low byte of the header size field. The other three are already 0 because
        // the valid size is 40, and each size tried fits in one byte.
        f[14] = static_cast<std::uint8_t>(size);
        add("an unknown header size " + std::to_string(size), f, Reason::kBitmapKind);
    }
    for (std::uint16_t bits : {0, 2, 3, 15, 64})
        add("bit count " + std::to_string(bits), with([&](Bmp& b) {
                b.bits = bits;
                // Ample pixel data, so that a file with a larger bit count can't fail for being
                // cut short instead.
                b.data.resize(4096);
            }),
            Reason::kBitmapKind);
    for (std::uint32_t compression : {4u, 5u, 6u, 11u})
        add("compression " + std::to_string(compression), with([&](Bmp& b) { b.compression = compression; }),
            Reason::kBitmapKind);
    add("RLE8 at 24 bits", with([](Bmp& b) { b.compression = bmptest::kRle8; }), Reason::kBitmapKind);
    add("RLE4 at 8 bits", Build(Paletted(8, kIndices8, Palette(4))), Reason::kBitmapKind);  // patched below
    // Byte 30 is the low byte of the compression field: 14 bytes of file header, then 16 into the
    // info header. The patch applies to the case just added.
    c.back().file[30] = bmptest::kRle4;
    add("RLE8 at 4 bits", Build(Paletted(4, kIndices4, Palette(16))), Reason::kBitmapKind);
    c.back().file[30] = bmptest::kRle8;
    add("bit fields at 24 bits", with([](Bmp& b) {
            b.compression = bmptest::kBitfields;
            b.masks = {{0xFF0000, 0xFF00, 0xFF}};
        }),
        Reason::kBitmapKind);
    add("bit fields at 8 bits", Build(Masked(40, 8, {0xE0, 0x1C, 0x03}, kIndices8)), Reason::kBitmapKind);
    {
        // In an OS/2 2.x header compression 3 is Huffman 1D.
        Bmp b = Paletted(1, kIndices1, Palette(2));
        b.header_size = 64;
        b.compression = 3;
        add("OS/2 Huffman", Build(b), Reason::kBitmapKind);
        b.compression = 4;
        // The data is still that of the 1-bit picture, far too short for 24 bits, so the expected
        // reason also requires the kind to be judged before the pixel length.
        b.bits = 24;
        add("OS/2 RLE24", Build(b), Reason::kBitmapKind);
    }
    // The masks occupy bytes 54 to 65, so a cut at 60 falls in the middle of the second one.
    add("bit field masks cut off", WithSize(Build(Masked(40, 16, {0xF800, 0x07E0, 0x1F}, {{0}})), 60),
        Reason::kCutShort);
    add("width 0, height 2", with([](Bmp& b) { b.width = 0; }), Reason::kBadBitmap);
    add("width 3, height 0", with([](Bmp& b) { b.height = 0; }), Reason::kBadBitmap);
    add("negative width", with([](Bmp& b) { b.width = -3; }), Reason::kBadBitmap);
    // INT_MIN has no positive counterpart in an int, so it can't be negated like other top-down
    // heights.
    add("height INT_MIN", with([](Bmp& b) { b.height = INT_MIN; }), Reason::kBadBitmap);
    // One past the longest side allowed, with all the pixel data present so that the size is the
    // one thing to reject. The next case does the same for the height, at 4 bytes for a padded
    // one-pixel row.
    add("width 65536", Build({.width = 65536, .data = Bytes(65536 * 3, 0x40)}), Reason::kTooLarge);
    add("height 65536, top-down", Build({.height = -65536, .data = Bytes(65536 * 4, 0x40)}), Reason::kTooLarge);
    {
        Bytes f = valid;
        // Offset 10 holds the pixel offset, and 4000 lies far beyond the 78 bytes of the file.
        bmptest::Put32(f, 10, 4000);
        add("pixels past the end of the file", f, Reason::kCutShort);
    }
    {
        // The palette's declared entries run past the end of the file.
        Bytes f = Build(Paletted(8, kIndices8, Palette(256)));
        // Leaves 25 of the 256 four-byte entries.
        add("palette cut off", WithSize(f, 54 + 100), Reason::kCutShort);
    }
    // The last row ends in 3 bytes of padding, which may be absent, so dropping 4 bytes is what it
    // takes to lose one byte of colour.
    add("pixels one byte short", WithSize(valid, valid.size() - 4), Reason::kCutShort);
    add("pixels starting inside the headers", with([](Bmp& b) { b.data_offset = 40; }), Reason::kBadBitmap);
    add(
        "RLE8 top-down",
        [] {
            Bytes f = Rle(8, 2, 1, {2, 1, 0, 1});
            // Offset 22 is the height field; -1 makes it a single top-down row.
            bmptest::Put32(f, 22, static_cast<std::uint32_t>(-1));
            return f;
        }(),
        Reason::kBadBitmap);
    // The first row is finished but the second has no data. A stream may lack its end of bitmap
    // once the last row is done, not before.
    add("RLE8 stream ends before the picture", Rle(8, 2, 2, {2, 1, 0, 0}), Reason::kCutShort);
    add("RLE8 stream ends inside a pair", Rle(8, 2, 2, {2, 1, 0}), Reason::kCutShort);
    add("RLE8 absolute run cut by the end of the file", Rle(8, 4, 1, {0, 4, 1, 2}), Reason::kCutShort);
    // Unlike the padding of the last uncompressed row, the pad byte of an absolute run is
    // required.
    add("RLE8 absolute run missing its padding", Rle(8, 4, 1, {0, 3, 1, 2, 3}), Reason::kCutShort);
    add("RLE8 delta cut by the end of the file", Rle(8, 4, 2, {0, 2, 1}), Reason::kCutShort);
    // Six 4-bit indices need 3 bytes and the stream has 2 left.
    add("RLE4 absolute run cut by the end of the file", Rle(4, 6, 1, {0, 6, 0x12, 0x34}), Reason::kCutShort);
    // A few bytes that claim a gigabyte: end of bitmap at once.
    add("RLE8 of 16384 x 16384 in a kilobyte", Rle(8, 16384, 16384, {0, 1}), Reason::kTooLargeForFile);
    // 16384 x 16384 is 268435456 pixels, exactly the most that is allowed, so the size limit lets
    // it through and the claim against the 120-byte file must stop it.
    add("RLE4 of 16384 x 16384 in a kilobyte", Rle(4, 16384, 16384, {0, 1}), Reason::kTooLargeForFile);
    return c;
}

class BmpRejects : public testing::TestWithParam<BadCase> {};

TEST_P(BmpRejects, TheFile) {
    const BadCase& c = GetParam();
    textures::DecodedImage image;
    // Odd values that show whether a failed decode writes to the caller's width and height; they
    // must come back unchanged.
    image.width = 77;
    image.height = 88;
    const textures::Status status = textures::DecodeBmp(c.file.data(), c.file.size(), image);
    EXPECT_EQ(status.reason, c.reason) << testing::PrintToString(status);
    EXPECT_FALSE(textures::Describe(status).empty());
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 77);
    EXPECT_EQ(image.height, 88);
}

INSTANTIATE_TEST_SUITE_P(Cases, BmpRejects, testing::ValuesIn(BadCases()));

TEST(BmpLimits, SideAndPixelCountAreCapped) {
    const textures::DecodeLimits& limits = texturetest::kSmallLimits;
    for (const auto& c : texturetest::kLimitCases) {
        // Rows are rounded up to a multiple of 4 bytes: a width of 3 gives (9 + 3) & ~3 = 12. With
        // the data complete, a refusal can come from the limits alone.
        const Bytes f = Build(
            {.width = c.width, .height = c.height, .data = Bytes(c.height * ((c.width * 3 + 3) & ~3))});
        textures::DecodedImage image;
        EXPECT_EQ(textures::DecodeBmp(f.data(), f.size(), image, limits).reason,
                  c.loads ? Reason::kLoaded : Reason::kTooLarge)
            << c.width << " x " << c.height;
    }
}

TEST(BmpLimits, WidestRowLoads) {
    // The longest side allowed, one less than the width BadCases rejects. At 32 bits a row needs
    // no padding, and the fourth 0x7F of each pixel is ignored.
    const Bytes f = Build({.width = 65535, .bits = 32, .data = Bytes(65535 * 4, 0x7F)});
    textures::DecodedImage image;
    ASSERT_TRUE(textures::DecodeBmp(f.data(), f.size(), image).ok());
    EXPECT_EQ(image.width, 65535);
    EXPECT_EQ(Rgb(image), std::vector<std::uint32_t>(65535, 0x7F7F7F));
}

}  // namespace

namespace {

// An RLE bitmap claims 4 bytes a pixel: it loads while that is at most
// claim_bytes_per_file_byte for each byte of the file, or the floor.
TEST(BmpClaims, RleOutputAgainstTheFileSize) {
    struct {
        int width, height;
        std::uint64_t floor;
        bool loads;
    } const cases[] = {{16, 15, 0, true}, {16, 16, 0, false}, {16, 16, 1024, true}, {16, 17, 1024, false}};
    // With no floor, 16 x 15 x 4 = 960 bytes is exactly 120 x 8 and loads, while 16 x 16 needs
    // 1024 and fails. A floor of 1024 lets that through and stops 16 x 17, which needs 1088.
    for (const auto& c : cases) {
        const Bytes f = Rle(8, c.width, c.height, {0, 1});  // 54 + 64 + 2 bytes
        // The limits in the table depend on this length, so a change in the file's layout is
        // caught here first.
        ASSERT_EQ(f.size(), 120u);
        textures::DecodeLimits limits;
        limits.claim_floor_bytes = c.floor;
        limits.claim_bytes_per_file_byte = 8;  // 960 bytes, 240 pixels
        textures::DecodedImage image;
        EXPECT_EQ(textures::DecodeBmp(f.data(), f.size(), image, limits).reason,
                  c.loads ? Reason::kLoaded : Reason::kTooLargeForFile)
            << c.width << " x " << c.height << ", floor " << c.floor;
    }
}

// Uncompressed bitmaps hold every pixel, so no claim rule applies to them.
TEST(BmpClaims, UncompressedBitmapsAreNotClaims) {
    textures::DecodeLimits limits;
    limits.claim_floor_bytes = 0;
    limits.claim_bytes_per_file_byte = 1;
    // A row of 64 pixels is 8 bytes. The file has 574 bytes and decodes to 16384, so it would be
    // refused if the claim rule of one byte per file byte applied.
    const Bytes f = Build({.width = 64, .height = 64, .bits = 1, .palette = {0, 0xFFFFFF}, .data = Bytes(64 * 8)});
    textures::DecodedImage image;
    EXPECT_TRUE(textures::DecodeBmp(f.data(), f.size(), image, limits).ok());
}

}  // namespace
