// WczytajTeksture: files on disk, the choice of decoder by name, the failure
// message and the out-parameters.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Teksturowanie.h"
#include "bmp_builder.h"
#include "bmp_decoder.h"
#include "file_name.h"
#include "jpeg_builder.h"
#include "jpeg_decoder.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using texturetest::BoxRecorder;
using texturetest::Rgb;

TEST(ExtractFileExt, TakesTheLastDotOfTheLastComponent) {
    struct {
        const char* name;
        const char* ext;
    } const cases[] = {
        {"tekstura1.bmp", ".bmp"}, {"a.tar.jpeg", ".jpeg"}, {"noext", ""}, {"", ""},
        {"dir.jpg/file", ""},      {"dir/x.JPG", ".JPG"},   {".jpg", ".jpg"}, {"name.", "."},
        {"/abs/p.jpe", ".jpe"},
    };
    for (const auto& c : cases) EXPECT_EQ(textures::ExtractFileExt(c.name), c.ext) << '"' << c.name << '"';
}

TEST(HasJpegExtension, ExactAndCaseSensitive) {
    struct {
        const char* name;
        bool jpeg;
    } const cases[] = {
        {"a.jpg", true},  {"a.jpe", true},     {"a.jpeg", true},    {"a.JPG", false},  {"a.Jpeg", false},
        {"a.jpg.bmp", false}, {"a.jpgx", false}, {"dir.jpg/a", false}, {"jpg", false}, {"a.bmp.jpg", true},
    };
    for (const auto& c : cases) EXPECT_EQ(textures::HasJpegExtension(c.name), c.jpeg) << c.name;
}

class Loader : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("prozel-textures-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Loads and expects the failure: the one message, null, out-parameters kept.
    void ExpectFailure(const std::string& path) {
        BoxRecorder boxes;
        int w = -5, h = -6;
        std::uint32_t* pixels = WczytajTeksture(path, w, h);
        EXPECT_EQ(pixels, nullptr) << path;
        delete[] pixels;
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Brak pliku tekstury " + path});
        EXPECT_EQ(w, -5);
        EXPECT_EQ(h, -6);
    }

    fs::path dir_;
};

// 3 x 2, top row red, green, blue.
Bytes SmallBmp() {
    return bmptest::Build({.width = 3,
                           .height = 2,
                           .data = bmptest::PackRows(3, 2, 24, [](int x, int r) {
                               static const std::uint32_t top[] = {0xFF0000, 0x00FF00, 0x0000FF};
                               return r == 1 ? top[x] : 0xFFFFFFu;
                           })});
}

Bytes SmallJpeg() {
    jpegtest::Jpeg o;
    o.width = 8;
    o.height = 8;
    return jpegtest::Encode(o, Bytes(8 * 8 * 3, 0xFF));
}

TEST_F(Loader, ReadsABitmap) {
    BoxRecorder boxes;
    int w = 0, h = 0;
    std::uint32_t* pixels = WczytajTeksture(Write("tekstura1.bmp", SmallBmp()), w, h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    const std::uint8_t* first = reinterpret_cast<const std::uint8_t*>(pixels);
    EXPECT_EQ((std::vector<int>{first[0], first[1], first[2], first[3]}), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Rgb(pixels, 6), (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
    EXPECT_TRUE(boxes.Texts().empty());
    delete[] pixels;
}

TEST_F(Loader, ReadsJpegUnderEachJpegExtension) {
    for (const char* name : {"t.jpg", "t.jpe", "t.jpeg", "t.bmp.jpg"}) {
        BoxRecorder boxes;
        int w = 0, h = 0;
        std::uint32_t* pixels = WczytajTeksture(Write(name, SmallJpeg()), w, h);
        EXPECT_NE(pixels, nullptr) << name;
        EXPECT_EQ(w, 8) << name;
        EXPECT_EQ(h, 8) << name;
        EXPECT_TRUE(boxes.Texts().empty()) << name;
        delete[] pixels;
    }
}

TEST_F(Loader, ReadsEveryOtherNameAsABitmap) {
    for (const char* name : {"t.bmp", "t", "t.JPG", "t.jpg.bmp", "t.dib"}) {
        BoxRecorder boxes;
        int w = 0, h = 0;
        std::uint32_t* pixels = WczytajTeksture(Write(name, SmallBmp()), w, h);
        EXPECT_NE(pixels, nullptr) << name;
        EXPECT_EQ(w, 3) << name;
        delete[] pixels;
    }
}

TEST_F(Loader, JpegUnderACapitalExtensionFailsOnTheBitmapPath) { ExpectFailure(Write("t.JPG", SmallJpeg())); }

TEST_F(Loader, BitmapNamedJpgFailsInTheJpegDecoder) { ExpectFailure(Write("t.jpg", SmallBmp())); }

TEST_F(Loader, MissingFile) { ExpectFailure(Path("nie-ma.bmp")); }

TEST_F(Loader, EmptyName) { ExpectFailure(""); }

TEST_F(Loader, Directory) {
    fs::create_directory(Path("kat.bmp"));
    ExpectFailure(Path("kat.bmp"));
}

TEST_F(Loader, EmptyFile) { ExpectFailure(Write("pusty.bmp", {})); }

TEST_F(Loader, EmptyPictureIsNotAFailure) {
    BoxRecorder boxes;
    int w = -1, h = -1;
    std::uint32_t* pixels = WczytajTeksture(Write("zero.bmp", bmptest::Build({.width = 0, .height = 0})), w, h);
    EXPECT_NE(pixels, nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(boxes.Texts().empty());
    delete[] pixels;
}

// Files larger than the reading window decode as they do from memory.
TEST_F(Loader, LargeFilesReadThroughTheWindowMatchMemory) {
    const int w = 700, h = 500;
    const Bytes bmp24 = bmptest::Build(
        {.width = w, .height = h, .data = bmptest::PackRows(w, h, 24, [](int x, int r) {
             return static_cast<std::uint32_t>(x * 7919 + r * 104729) & 0xFFFFFF;
         })});
    Bytes rle;
    for (int r = 0; r < h; ++r) {
        for (int x = 0; x < w; x += 5) rle.insert(rle.end(), {0, 5, std::uint8_t(x), std::uint8_t(r), 3, 4, 5, 0});
        rle.insert(rle.end(), {0, 0});
    }
    std::vector<std::uint32_t> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<std::uint32_t>(i * 0x010101);
    const Bytes bmp_rle = bmptest::Build(
        {.width = w, .height = h, .bits = 8, .compression = bmptest::kRle8, .palette = palette, .data = rle});
    Bytes photo;
    for (int i = 0; i < w * h; ++i)
        for (int k = 0; k < 3; ++k) photo.push_back(static_cast<std::uint8_t>((i * (k + 3)) ^ (i >> 7)));
    jpegtest::Jpeg o;
    o.width = w;
    o.height = h;
    o.quality = 100;
    const Bytes jpeg = jpegtest::Encode(o, photo);

    struct {
        const char* name;
        const Bytes& bytes;
        bool (*decode)(const std::uint8_t*, std::size_t, textures::DecodedImage&, const textures::DecodeLimits&);
    } const cases[] = {{"big.bmp", bmp24, textures::DecodeBmp},
                       {"rle.bmp", bmp_rle, textures::DecodeBmp},
                       {"big.jpg", jpeg, textures::DecodeJpeg}};
    for (const auto& c : cases) {
        ASSERT_GT(c.bytes.size(), 300'000u) << c.name;
        textures::DecodedImage expected;
        ASSERT_TRUE(c.decode(c.bytes.data(), c.bytes.size(), expected, {})) << c.name;
        BoxRecorder boxes;
        int fw = 0, fh = 0;
        std::uint32_t* pixels = WczytajTeksture(Write(c.name, c.bytes), fw, fh);
        ASSERT_NE(pixels, nullptr) << c.name;
        EXPECT_EQ(fw, w);
        EXPECT_EQ(fh, h);
        EXPECT_TRUE(std::equal(pixels, pixels + w * h, expected.pixels.get())) << c.name;
        delete[] pixels;
    }
}

}  // namespace
