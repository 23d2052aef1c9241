// The public bitmap test suite, read from ../shared/corpus/bmpsuite beside the
// repository: good files must match their reference renderings pixel for
// pixel; questionable files do what the table below decides; bad files load
// or fail with the message, never crash.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Teksturowanie.h"
#include "loader.h"
#include "test_images.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// The shared folder sits beside the repository; a worktree in wt/ has it two
// levels up.
fs::path FindSuite() {
    const fs::path source(PROZEL_SOURCE_DIR);
    for (const fs::path& shared : {source / ".." / "shared", source / ".." / ".." / "shared"})
        if (fs::exists(shared / "corpus" / "bmpsuite" / "index.tsv")) return shared / "corpus" / "bmpsuite";
    return source / ".." / "shared" / "corpus" / "bmpsuite";
}

const fs::path kSuite = FindSuite();

#define SKIP_WITHOUT_SUITE()                                         \
    if (!fs::exists(kSuite / "index.tsv"))                           \
    GTEST_SKIP() << "the bitmap suite is not at " << kSuite.string() \
                 << " (it lives in the shared folder beside the repository, not in it)"

// index.tsv: file, then the reference renderings any of which is right ("-": none).
std::map<std::string, std::vector<std::string>> ReadIndex() {
    std::map<std::string, std::vector<std::string>> index;
    std::ifstream in(kSuite / "index.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string file, refs, ref;
        std::getline(fields, file, '\t');
        std::getline(fields, refs);
        std::istringstream names(refs);
        auto& list = index[file];
        while (names >> ref)
            if (ref != "-") list.push_back(ref);
    }
    return index;
}

// A reference rendering as 16-bit R, G, B per pixel.
using Reference = test_images::Png16;

struct Loaded {
    std::uint32_t* pixels = nullptr;
    int width = -1, height = -1;
    std::vector<std::string> boxes;
    ~Loaded() { delete[] pixels; }
};

void Load(const std::string& file, Loaded& out) {
    texturetest::BoxRecorder boxes;
    out.pixels = WczytajTeksture((kSuite / file).string(), out.width, out.height);
    out.boxes = boxes.Texts();
}

// How the picture is compared with a reference.
struct Comparison {
    int tolerance = 0;                // steps a channel may differ by
    std::vector<bool> compared = {};  // per pixel, top row first; empty: all
};

// How far the picture is from the reference: "" when it matches.
std::string Compare(const Loaded& got, const Reference& ref, const Comparison& how) {
    if (got.width != ref.width || got.height != ref.height)
        return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", reference " +
               std::to_string(ref.width) + "x" + std::to_string(ref.height);
    const auto rgb = texturetest::Rgb(got.pixels, static_cast<std::size_t>(got.width) * got.height);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        if (!how.compared.empty() && !how.compared[i]) continue;
        for (int c = 0; c < 3; ++c) {
            const int mine = rgb[i] >> (16 - 8 * c) & 0xFF;
            const int theirs = (ref.rgb[i * 3 + c] * 255 + 32767) / 65535;
            if (std::abs(mine - theirs) > how.tolerance)
                return "pixel " + std::to_string(i % got.width) + "," + std::to_string(i / got.width) + " channel " +
                       std::to_string(c) + ": " + std::to_string(mine) + ", reference " + std::to_string(theirs);
        }
    }
    return "";
}

// Empty when the picture matches one of the references; else why not.
std::string MatchAny(const Loaded& got, const std::vector<std::string>& refs, const Comparison& how = {}) {
    std::string why;
    for (const auto& name : refs) {
        const std::optional<Reference> read = test_images::ReadPng((kSuite / "reference" / name).string());
        if (!read) {
            why += name + ": unreadable; ";
            continue;
        }
        const std::string diff = Compare(got, *read, how);
        if (diff.empty()) return "";
        why += name + ": " + diff + "; ";
    }
    return refs.empty() ? "no reference" : why;
}

std::uint32_t Le32(const std::vector<char>& f, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(f.at(at + i));
    return v;
}

// The references render transparency, which the loader ignores; this reads
// which pixels of an uncompressed 16- or 32-bit file with an alpha mask in
// its header are fully opaque, top row first.
std::vector<bool> OpaquePixels(const std::string& file) {
    std::ifstream in(kSuite / file, std::ios::binary);
    const std::vector<char> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::uint32_t offset = Le32(f, 10), width = Le32(f, 18), height = Le32(f, 22);
    const std::uint32_t bits = Le32(f, 28) & 0xFFFF, alpha = Le32(f, 66);
    const std::uint32_t stride = (width * bits + 31) / 32 * 4;
    std::vector<bool> opaque(static_cast<std::size_t>(width) * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = offset + (height - 1 - y) * stride + x * bits / 8;
            const std::uint32_t v = bits == 16 ? Le32(f, at) & 0xFFFF : Le32(f, at);
            opaque[y * width + x] = (v & alpha) == alpha;
        }
    return opaque;
}

std::set<std::string> FilesIn(const std::string& dir) {
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(kSuite / dir))
        if (e.path().extension() == ".bmp") files.insert(dir + "/" + e.path().filename().string());
    return files;
}

// The reason the loader gives for the file, as its line on standard error says it.
std::string ReasonFor(const std::string& file) {
    textures::DecodedImage image;
    return textures::Describe(textures::LoadFile((kSuite / file).string(), image));
}

void ExpectFailedWithMessage(const std::string& file, const Loaded& got) {
    EXPECT_EQ(got.pixels, nullptr) << file;
    EXPECT_EQ(got.boxes, std::vector<std::string>{"Brak pliku tekstury " + (kSuite / file).string()}) << file;
    EXPECT_EQ(got.width, -1) << file;
}

TEST(BmpSuite, EveryGoodFileMatchesItsReference) {
    SKIP_WITHOUT_SUITE();
    const auto index = ReadIndex();
    const auto files = FilesIn("g");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(index.count(file)) << "not in index.tsv";
        Loaded got;
        Load(file, got);
        ASSERT_NE(got.pixels, nullptr) << (got.boxes.empty() ? "" : got.boxes[0]);
        EXPECT_TRUE(got.boxes.empty());
        EXPECT_EQ(MatchAny(got, index.at(file)), "");
    }
}

// What we decided for each questionable file.
enum class Q {
    Matches,        // loads and matches one of its references
    Within1,        // loads; channels wider than 8 bits scale to within a step of the 8-bit reference
    OpaqueMatches,  // loads with alpha ignored: matches where the file's alpha is full
    Fails,          // the message and null
};

struct Decision {
    Q outcome;
    const char* why;
    const char* reference = nullptr;  // the one that must match, of several
    // For Q::Fails: the reason it fails with, as the loader reports it.
    const char* reason = nullptr;
};

const std::map<std::string, Decision> kQuestionable = {
    {"q/pal1p1.bmp", {Q::Matches, "a 1-entry palette; index 1 lies past it and is black"}},
    {"q/pal2.bmp",
     {Q::Fails, "2 bits per pixel is outside the bit counts we read", nullptr,
      "unsupported bitmap kind: 2 bits per pixel"}},
    {"q/pal2color.bmp",
     {Q::Fails, "2 bits per pixel is outside the bit counts we read", nullptr,
      "unsupported bitmap kind: 2 bits per pixel"}},
    {"q/pal4rlecut.bmp", {Q::Matches, "RLE4 ended early by end of bitmap: the rest is black", "pal4rlecut-b.png"}},
    {"q/pal4rletrns.bmp", {Q::Matches, "RLE4 deltas skip pixels: they are black", "pal4rletrns-b.png"}},
    {"q/pal8rlecut.bmp", {Q::Matches, "RLE8 ended early by end of bitmap: the rest is black", "pal8rlecut-b.png"}},
    {"q/pal8rletrns.bmp", {Q::Matches, "RLE8 deltas skip pixels: they are black", "pal8rletrns-b.png"}},
    {"q/pal8offs.bmp", {Q::Matches, "the pixels start after a gap, where the offset says"}},
    {"q/pal8oversizepal.bmp", {Q::Matches, "300 colours declared: the first 256 are the palette"}},
    {"q/pal8os2-hs.bmp", {Q::Matches, "core header; the file size field is ignored"}},
    {"q/pal8os2-sz.bmp", {Q::Matches, "core header; the file size field is ignored"}},
    {"q/pal8os2sp.bmp", {Q::Matches, "core header with a short palette, sized from the pixel offset"}},
    {"q/pal8os2v2.bmp", {Q::Matches, "OS/2 2.x 64-byte header"}},
    {"q/pal8os2v2-16.bmp", {Q::Matches, "OS/2 2.x 16-byte header"}},
    {"q/pal8os2v2-sz.bmp", {Q::Matches, "OS/2 2.x header; the file size field is ignored"}},
    {"q/pal8os2v2-40sz.bmp", {Q::Matches, "a 40-byte header read as the info header; size field ignored"}},
    {"q/pal1huffmsb.bmp",
     {Q::Fails, "OS/2 Huffman 1D compression is not read", nullptr,
      "unsupported bitmap kind: OS/2 Huffman 1D compression"}},
    {"q/rgb24rle24.bmp",
     {Q::Fails, "OS/2 RLE24 compression is not read", nullptr, "unsupported bitmap kind: OS/2 RLE24 compression"}},
    {"q/rgb16-231.bmp", {Q::Matches, "2-3-1 bit fields, scaled to 255"}},
    {"q/rgb16-3103.bmp", {Q::Matches, "3-10-3 bit fields, scaled to 255"}},
    {"q/rgb16faketrns.bmp", {Q::Matches, "the unused top bit is ignored"}},
    {"q/rgba16-1924.bmp", {Q::OpaqueMatches, "1-9-2 bit fields with 4 alpha bits; alpha ignored"}},
    {"q/rgba16-4444.bmp", {Q::OpaqueMatches, "4-4-4-4 bit fields; alpha ignored"}},
    {"q/rgba16-5551.bmp", {Q::OpaqueMatches, "5-5-5-1 bit fields; alpha ignored"}},
    {"q/rgb24jpeg.bmp",
     {Q::Fails, "embedded JPEG (compression 4) is not read", nullptr,
      "unsupported bitmap kind: compression 4 (embedded JPEG)"}},
    {"q/rgb24png.bmp",
     {Q::Fails, "embedded PNG (compression 5) is not read", nullptr,
      "unsupported bitmap kind: compression 5 (embedded PNG)"}},
    {"q/rgb24largepal.bmp", {Q::Matches, "a 300-entry palette in a 24-bit file is skipped"}},
    {"q/rgb24lprof.bmp", {Q::Matches, "v5 header with a linked colour profile, which is ignored"}},
    {"q/rgb32-111110.bmp", {Q::Within1, "11-11-10 bit fields, scaled to 255"}},
    {"q/rgb32-7187.bmp", {Q::Within1, "7-18-7 bit fields, scaled to 255"}},
    {"q/rgb32-xbgr.bmp", {Q::Matches, "bit fields with the unused byte lowest"}},
    {"q/rgb32fakealpha.bmp", {Q::Matches, "the fourth byte is ignored"}},
    {"q/rgb32h52.bmp", {Q::Matches, "52-byte header holding the masks"}},
    {"q/rgba32-1.bmp", {Q::OpaqueMatches, "alpha ignored"}},
    {"q/rgba32-2.bmp", {Q::OpaqueMatches, "alpha in an odd byte, ignored"}},
    {"q/rgba32-1010102.bmp", {Q::OpaqueMatches, "10-10-10-2 bit fields; alpha ignored"}},
    {"q/rgba32-61754.bmp", {Q::OpaqueMatches, "6-17-5-4 bit fields; alpha ignored"}},
    {"q/rgba32-81284.bmp", {Q::OpaqueMatches, "8-12-8-4 bit fields; alpha ignored"}},
    {"q/rgba32abf.bmp", {Q::OpaqueMatches, "BI_ALPHABITFIELDS, masks after a 40-byte header; alpha ignored"}},
    {"q/rgba32h56.bmp", {Q::OpaqueMatches, "56-byte header holding the masks; alpha ignored"}},
    {"q/rgba64.bmp",
     {Q::Fails, "64 bits per pixel is outside the bit counts we read", nullptr,
      "unsupported bitmap kind: 64 bits per pixel"}},
};

TEST(BmpSuite, EveryQuestionableFileDoesWhatWeDecided) {
    SKIP_WITHOUT_SUITE();
    const auto index = ReadIndex();
    const auto files = FilesIn("q");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        const auto decision = kQuestionable.find(file);
        ASSERT_NE(decision, kQuestionable.end()) << "no decision for this file";
        SCOPED_TRACE(decision->second.why);
        Loaded got;
        Load(file, got);
        const Q outcome = decision->second.outcome;
        if (outcome == Q::Fails) {
            ExpectFailedWithMessage(file, got);
            EXPECT_EQ(ReasonFor(file), decision->second.reason);
            continue;
        }
        ASSERT_NE(got.pixels, nullptr);
        EXPECT_TRUE(got.boxes.empty());
        Comparison how;
        if (outcome == Q::Within1) how.tolerance = 1;
        if (outcome == Q::OpaqueMatches) {
            how.compared = OpaquePixels(file);
            // Most of the picture is opaque, so the comparison says something.
            EXPECT_GT(std::count(how.compared.begin(), how.compared.end(), true), 127 * 64 / 2);
        }
        const auto& refs = index.at(file);
        if (const char* only = decision->second.reference) {
            ASSERT_NE(std::find(refs.begin(), refs.end(), only), refs.end()) << only;
            EXPECT_EQ(MatchAny(got, {only}, how), "");
        } else {
            EXPECT_EQ(MatchAny(got, refs, how), "");
        }
    }
    for (const auto& [file, decision] : kQuestionable) EXPECT_TRUE(files.count(file)) << file << " is gone";
}

// Bad files either load or fail with the message; the sanitizer build shows
// that neither reads or writes out of bounds. Which one each does is pinned
// here too, so a change of behaviour is seen: "" loads, anything else is the
// reason it fails with.
const std::map<std::string, std::string> kBadLoads = {
    {"b/badbitcount.bmp", "unsupported bitmap kind: 30000 bits per pixel"},
    {"b/badbitssize.bmp", ""},
    {"b/baddens1.bmp", ""},
    {"b/baddens2.bmp", ""},
    {"b/badfilesize.bmp", ""},
    {"b/badheadersize.bmp", "unsupported bitmap kind: an info header of 66 bytes"},
    {"b/badpalettesize.bmp", ""},
    {"b/badplanes.bmp", ""},
    {"b/badrle.bmp", ""},
    {"b/badrle4.bmp", ""},
    {"b/badrle4bis.bmp", ""},
    {"b/badrle4ter.bmp", ""},
    {"b/badrlebis.bmp", ""},
    {"b/badrleter.bmp", ""},
    {"b/badwidth.bmp", "bad bitmap: a negative width"},
    {"b/pal8badindex.bmp", ""},
    {"b/reallybig.bmp", "too large: 3000000 x 2000000 pixels (at most 65535 a side and 268435456 in all)"},
    {"b/rgb16-880.bmp", ""},
    {"b/rletopdown.bmp", "bad bitmap: a top-down RLE bitmap"},
    {"b/shortfile.bmp", "cut short: the pixels need 1024 bytes, the file holds 211"},
};

TEST(BmpSuite, EveryBadFileLoadsOrFailsWithTheMessage) {
    SKIP_WITHOUT_SUITE();
    const auto files = FilesIn("b");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        Loaded got;
        Load(file, got);
        if (got.pixels) {
            EXPECT_TRUE(got.boxes.empty());
            EXPECT_GT(got.width, 0);
            EXPECT_GT(got.height, 0);
            texturetest::Rgb(got.pixels, static_cast<std::size_t>(got.width) * got.height);  // alpha 255
        } else {
            ExpectFailedWithMessage(file, got);
        }
        const auto expected = kBadLoads.find(file);
        ASSERT_NE(expected, kBadLoads.end()) << "no expectation for this file";
        EXPECT_EQ(got.pixels != nullptr, expected->second.empty());
        if (!expected->second.empty()) {
            EXPECT_EQ(ReasonFor(file), expected->second);
        }
    }
}

}  // namespace
