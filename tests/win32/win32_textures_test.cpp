// The texture loader on Windows: files opened by UTF-8 names with Polish
// letters, the case-sensitive extension rule, the failure box, and JPEG
// through stb_image.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Teksturowanie.h"
#include "boxes.h"
#include "file_source.h"
#include "jpeg_decoder.h"
#include "loader.h"
#include "test_support.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBIW_WINDOWS_UTF8
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

namespace fs = std::filesystem;
using prozel_test::RecordedBoxes;

// A 24-bit bitmap of 2 x 2 pixels: red, green on the top row, blue, white
// below.
std::vector<std::uint8_t> SmallBmp() {
    // Two pixels take 6 bytes and rows are padded to a multiple of 4, hence 8. The 54 is a 14-byte
    // file header and a 40-byte info header, so the whole file has 70 bytes.
    const int w = 2, h = 2, row = 8, size = 54 + row * h;
    std::vector<std::uint8_t> d(size, 0);
    auto put32 = [&](int at, std::uint32_t v) {
        // Lowest byte first, as the format requires: the size 70 is stored as 46 00 00 00 in
        // hexadecimal.
        for (int i = 0; i < 4; ++i) d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    d[0] = 'B';
    d[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    // A positive height means that the bottom row comes first in the file, which is why the rows
    // are copied in that order below.
    put32(22, h);
    d[26] = 1;
    d[28] = 24;
    put32(34, row * h);
    const std::uint8_t bottom[6] = {255, 0, 0, 255, 255, 255};  // blue, white (B, G, R)
    const std::uint8_t top[6] = {0, 0, 255, 0, 255, 0};         // red, green
    // Fills 6 of the row's 8 bytes; the last two are padding and keep the zeros the vector was
    // made with.
    std::copy(bottom, bottom + 6, d.begin() + 54);
    std::copy(top, top + 6, d.begin() + 54 + row);
    return d;
}

// Bytes R, G, B, 255 as the loader stores them.
std::uint32_t Px(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Red is in the lowest byte, so on a little-endian machine the bytes lie in memory as R, G, B,
    // 255. Pure red is 0xFF0000FF.
    return std::uint32_t{r} | std::uint32_t{g} << 8 | std::uint32_t{b} << 16 | 0xFF000000u;
}

class Win32Textures : public testing::Test {
protected:
    void SetUp() override {
        prozel_test::RecordBoxes();
        RecordedBoxes().clear();
        dir = fs::temp_directory_path() / fs::path(u8"prozel-tekstury-żółw");
        fs::create_directories(dir);
        // The tests pass bare file names to the loader, which resolve against this directory.
        fs::current_path(dir);
    }
    void TearDown() override {
        // Windows does not delete a directory that is a process's current one, so the test has to
        // step out of it first.
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(dir);
    }
    void Write(const std::string& utf8Name, const std::vector<std::uint8_t>& bytes) {
        // The cast to char8_t makes the path read the name as UTF-8; plain char would be taken in
        // the active code page and spoil the Polish letters. The stream is a temporary, so the
        // file is closed before the test goes on to load it.
        std::ofstream(dir / fs::path(reinterpret_cast<const char8_t*>(utf8Name.c_str())), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir;
};

TEST_F(Win32Textures, ABitmapWithPolishLettersInItsNameLoads) {
    const std::string name = "tekstura-źdźbło.bmp";
    Write(name, SmallBmp());
    int w = 0, h = 0;
    std::unique_ptr<std::uint32_t[]> px(WczytajTeksture(name, w, h));
    ASSERT_TRUE(px) << (RecordedBoxes().empty() ? "" : RecordedBoxes()[0].text);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    // The result has its top row first, although the file holds the bottom one first.
    EXPECT_EQ(px[0], Px(255, 0, 0));
    EXPECT_EQ(px[1], Px(0, 255, 0));
    EXPECT_EQ(px[2], Px(0, 0, 255));
    EXPECT_EQ(px[3], Px(255, 255, 255));
    EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(Win32Textures, AMissingFileOrADirectoryGivesTheBox) {
    fs::create_directories(dir / "katalog.bmp");
    for (const std::string name : {"brak-ąę.bmp", "katalog.bmp"}) {
        RecordedBoxes().clear();
        // Values no load would give here, to show that a failure leaves the caller's sizes
        // untouched.
        int w = 7, h = 9;
        EXPECT_EQ(WczytajTeksture(name, w, h), nullptr);
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 9);
        ASSERT_EQ(RecordedBoxes().size(), 1u);
        EXPECT_EQ(RecordedBoxes()[0].text, "Brak pliku tekstury " + name);
    }
}

TEST_F(Win32Textures, TheExtensionRuleIsCaseSensitive) {
    // A bitmap named .JPG is read as a bitmap; named .jpg, as a JPEG, it fails.
    Write("obraz.JPG", SmallBmp());
    // Where file names ignore case, as they usually do on Windows, this writes over the file
    // above. Both hold the same bytes, so the outcome depends only on the name given to the
    // loader.
    Write("obraz.jpg", SmallBmp());
    int w = 0, h = 0;
    std::unique_ptr<std::uint32_t[]> upper(WczytajTeksture("obraz.JPG", w, h));
    EXPECT_TRUE(upper);
    EXPECT_TRUE(RecordedBoxes().empty());
    std::unique_ptr<std::uint32_t[]> lower(WczytajTeksture("obraz.jpg", w, h));
    EXPECT_FALSE(lower);
    ASSERT_EQ(RecordedBoxes().size(), 1u);
    EXPECT_EQ(RecordedBoxes()[0].text, "Brak pliku tekstury obraz.jpg");
}

TEST_F(Win32Textures, FileSourceReadsAcrossItsWindow) {
    // Larger than one window, so that views past its end refill it.
    std::vector<std::uint8_t> bytes(textures::ByteSource::kMaxView * 2 + 123);
    // The product alone would repeat every 256 bytes, and data from a wrong place could still
    // match. The slowly growing second term breaks that pattern.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    Write("duży.bin", bytes);
    textures::FileSource src("duży.bin");
    ASSERT_TRUE(src.IsOpen());
    EXPECT_EQ(src.Size(), bytes.size());
    // In turn: the start, a view that crosses the end of the first window, one that the end of the
    // file cuts from 16 bytes to 10, and a step back to a place already left.
    for (const std::uint64_t at : {std::uint64_t{0}, std::uint64_t{textures::ByteSource::kMaxView - 3},
                                   std::uint64_t{bytes.size() - 10}, std::uint64_t{5}}) {
        const auto v = src.View(at, 16);
        const std::size_t expected = std::min<std::size_t>(16, bytes.size() - at);
        ASSERT_EQ(v.size(), expected) << at;
        for (std::size_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], bytes[at + i]) << at + i;
    }
    EXPECT_TRUE(src.View(bytes.size(), 1).empty());
}

TEST_F(Win32Textures, NotAJpegIsRejected) {
    // Begins with the JPEG start marker, so it takes more than a look at the first two bytes to
    // reject it.
    const std::vector<std::uint8_t> junk = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3, 4};
    textures::DecodedImage out;
    const textures::Status status = textures::DecodeJpeg(junk.data(), junk.size(), out);
    EXPECT_EQ(status.reason, textures::Reason::kBadJpeg) << testing::PrintToString(status);
    EXPECT_FALSE(status.detail.empty()) << "stb_image's message";
    EXPECT_FALSE(out.pixels);
}

TEST_F(Win32Textures, FilesThatCannotBeReadSayWhy) {
    fs::create_directories(dir / "katalog.bmp");
    // Separates a name with nothing behind it, including one in a missing directory, from a name
    // that exists but is no ordinary file: a directory, or the NUL device.
    const struct {
        std::string name;
        textures::Reason reason;
    } cases[] = {
        {"", textures::Reason::kNotFound},
        {"brak-ąę.bmp", textures::Reason::kNotFound},
        {"brak/w-katalogu.bmp", textures::Reason::kNotFound},
        {"katalog.bmp", textures::Reason::kNotRegularFile},
        {"NUL", textures::Reason::kNotRegularFile},
    };
    for (const auto& c : cases) {
        textures::FileSource src(c.name);
        EXPECT_FALSE(src.IsOpen()) << c.name;
        EXPECT_EQ(src.Status().reason, c.reason) << c.name << ": " << testing::PrintToString(src.Status());
    }
}

// A 16 x 16 baseline JPEG of one colour, as stb_image_write makes it.
std::vector<std::uint8_t> SmallJpeg() {
    std::vector<std::uint8_t> rgb(16 * 16 * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 200;
        rgb[i + 1] = 40;
        rgb[i + 2] = 90;
    }
    std::vector<std::uint8_t> file;
    // The writer hands over its output in pieces, so the callback appends to the vector passed as
    // context.
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* f = static_cast<std::vector<std::uint8_t>*>(context);
            f->insert(f->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &file, 16, 16, 3, rgb.data(), 95);
    return file;
}

// Where the first scan's data starts: after the SOS marker and its header.
std::size_t FirstScanData(const std::vector<std::uint8_t>& f) {
    // Starts past the two-byte start marker. The header's length is big-endian and counts its own
    // two bytes but not the marker: three components give 12, so the data begins at i + 14.
    for (std::size_t i = 2; i + 3 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] == 0xDA) return i + 2 + (std::size_t{f[i + 2]} << 8 | f[i + 3]);
    ADD_FAILURE() << "no SOS";
    return f.size();
}

TEST_F(Win32Textures, JpegFilesLoadOrSayWhyNot) {
    const std::vector<std::uint8_t> jpeg = SmallJpeg();
    ASSERT_GT(jpeg.size(), 100u);
    const std::size_t data = FirstScanData(jpeg);
    // The first Huffman table with 400 codes, more than a table holds.
    std::vector<std::uint8_t> oversized_table = jpeg;
    for (std::size_t i = 2; i + 20 < oversized_table.size(); ++i)
        if (oversized_table[i] == 0xFF && oversized_table[i + 1] == 0xC4) {
            oversized_table[i + 19] = oversized_table[i + 20] = 200;
            break;
        }
    std::vector<std::uint8_t> header_then_end(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(data));
    header_then_end.insert(header_then_end.end(), {0xFF, 0xD9});
    const struct {
        std::string name;
        std::vector<std::uint8_t> file;
        textures::Reason reason;
    } cases[] = {
        {"cały.jpg", jpeg, textures::Reason::kLoaded},
        {"ucięty-po-danych.jpg",
         {jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(data + 10)},
         textures::Reason::kLoaded},
        {"bez-danych.jpg",
         {jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(data)},
         textures::Reason::kNoScanData},
        {"bez-danych-z-końcem.jpg", header_then_end, textures::Reason::kNoScanData},
        {"ucięty-w-nagłówku.jpg", {jpeg.begin(), jpeg.begin() + 30}, textures::Reason::kBadJpeg},
        {"bitmapa.jpg", SmallBmp(), textures::Reason::kBadJpeg},
        {"za-duża-tablica.jpg", oversized_table, textures::Reason::kBadJpeg},
        {"za-duży.jpg", texturetest::WithFrameSize(jpeg, 20000, 20000), textures::Reason::kTooLarge},
        {"za-duży-na-plik.jpg", texturetest::WithFrameSize(jpeg, 16000, 16000), textures::Reason::kTooLargeForFile},
    };
    for (const auto& c : cases) {
        Write(c.name, c.file);
        textures::DecodedImage image;
        const textures::Status status = textures::LoadFile(c.name, image);
        EXPECT_EQ(status.reason, c.reason) << c.name << ": " << testing::PrintToString(status);
        if (c.reason == textures::Reason::kBadJpeg) {
            EXPECT_FALSE(status.detail.empty()) << c.name;
        }
        if (c.reason != textures::Reason::kLoaded) {
            EXPECT_EQ(image.pixels, nullptr) << c.name;
            continue;
        }
        ASSERT_TRUE(image.pixels) << c.name;
        EXPECT_EQ(image.width, 16);
        EXPECT_EQ(image.height, 16);
        if (c.file.size() == jpeg.size()) {
            const auto p = reinterpret_cast<const std::uint8_t*>(&image.pixels[5 * 16 + 7]);
            EXPECT_NEAR(p[0], 200, 4);
            EXPECT_NEAR(p[1], 40, 4);
            EXPECT_NEAR(p[2], 90, 4);
            EXPECT_EQ(p[3], 255);
        }
    }
}

}  // namespace
