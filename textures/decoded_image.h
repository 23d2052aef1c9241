// What the decoders share: where their bytes come from, the picture they
// produce and the limits they enforce. Internal to the loader; the tests and
// fuzz targets use it to call the decoders on bytes in memory.
#pragma once

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>

#include "load_status.h"

namespace textures {

// Random access to the bytes of one file.
class ByteSource {
public:
    // The longest view a caller may ask for; longer requests are cut to this.
    // A row of the widest 32-bit bitmap (65535 * 4 bytes) fits.
    static constexpr std::size_t kMaxView = 256 * 1024;

    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const noexcept = 0;
    // Up to `want` bytes starting at `offset`, valid until the next call.
    // Shorter than asked only at the end of the data or on a read error.
    virtual std::span<const std::uint8_t> View(std::uint64_t offset, std::size_t want) noexcept = 0;
};

class MemorySource final : public ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) noexcept : data_(data), size_(size) {}
    std::uint64_t Size() const noexcept override { return size_; }
    std::span<const std::uint8_t> View(std::uint64_t offset, std::size_t want) noexcept override {
        if (offset >= size_) return {};
        const std::size_t n = std::min<std::uint64_t>({want, kMaxView, size_ - offset});
        return {data_ + offset, n};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

struct DecodeLimits {
    std::uint32_t max_side = 65535;
    std::uint64_t max_pixels = std::uint64_t{1} << 28;
    // A compressed file (RLE bitmap, JPEG) may claim only as much memory as
    // its bytes can plausibly describe: its output and the decoder's buffers
    // together may take claim_floor_bytes, or claim_bytes_per_file_byte for
    // each of its first claim_knee bytes and claim_bytes_per_further_byte for
    // each byte after them, when that is more. So no file under 64 KiB makes
    // the loader allocate more than 64 MiB, and large smooth pictures, which
    // compress best, still load. Measured on 964 files of real content
    // (bench/textures/claims.sh: screenshots, plots, icons, wallpapers, each
    // as cjpeg and an RLE8 encoder write them, and the bitmap suite): above
    // the floor the most any claimed was 1036 bytes a byte (a 4096 x 4096
    // wallpaper in 97 KB, greyscale progressive), allowed 1.9 times that;
    // below it, up to 3526 (a flat 620 x 300 screenshot in 211 bytes).
    std::uint64_t claim_floor_bytes = std::uint64_t{16} << 20;
    std::uint64_t claim_bytes_per_file_byte = 1000;
    std::uint64_t claim_knee = 64 * 1024;
    std::uint64_t claim_bytes_per_further_byte = 4096;
    // The scans of a JPEG may cost jpeg_scan_passes full passes over the
    // picture (every block with all 64 coefficients, see kJpegBlockCost), or
    // jpeg_scan_work_floor block coefficients (about 20 ms) when that is
    // more, so little pictures may have many scans. libjpeg's own scripts
    // cost 4 (colour) to 4.5 (grey) passes; at the pixel cap the budget
    // stops a bomb after about a second.
    std::uint64_t jpeg_scan_passes = 5;
    std::uint64_t jpeg_scan_work_floor = std::uint64_t{1} << 26;
    // An arithmetic-coded file may cost this much whatever its size (about
    // 0.65 s at the charges' worst, see jpeg_decoder.h): libjpeg's own
    // scripts cost 19 (colour) to 23 (grey) passes at those charges, so they
    // load up to about 19 megapixels in colour without subsampling, 34 with
    // it and 47 in grey (a sequential file 35, 70 and 106); larger ones fail
    // as too costly.
    std::uint64_t jpeg_arithmetic_scan_work = std::uint64_t{1} << 31;

    bool Allows(std::uint64_t width, std::uint64_t height) const noexcept {
        return width <= max_side && height <= max_side && width * height <= max_pixels;
    }
    // Whether a file of file_size bytes may make the loader allocate `bytes`.
    bool AllowsClaim(std::uint64_t bytes, std::uint64_t file_size) const noexcept {
        const std::uint64_t first = std::min(file_size, claim_knee), further = file_size - first;
        return bytes <= claim_floor_bytes || bytes <= Times(first, claim_bytes_per_file_byte) ||
               bytes - Times(first, claim_bytes_per_file_byte) <= Times(further, claim_bytes_per_further_byte);
    }

private:
    static std::uint64_t Times(std::uint64_t a, std::uint64_t b) noexcept {
        return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
    }
};

inline std::string SizeText(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// The failures the limits give, worded alike for every decoder.
inline Status TooLarge(std::uint64_t width, std::uint64_t height, const DecodeLimits& limits) {
    return Fail(Reason::kTooLarge, SizeText(width, height) + " (at most " + std::to_string(limits.max_side) +
                                       " a side and " + std::to_string(limits.max_pixels) + " in all)");
}
inline Status TooLargeForFile(std::uint64_t width, std::uint64_t height, std::uint64_t bytes, std::uint64_t file_size) {
    return Fail(Reason::kTooLargeForFile, SizeText(width, height) + " needing " + std::to_string(bytes) +
                                              " bytes, claimed by a file of " + std::to_string(file_size));
}
inline Status OutOfMemory(std::uint64_t width, std::uint64_t height) {
    return Fail(Reason::kOutOfMemory, "no room for " + SizeText(width, height));
}

// The loader's output form: width * height pixels, R, G, B, 255 in memory,
// top row first.
struct DecodedImage {
    std::unique_ptr<std::uint32_t[]> pixels;
    int width = 0;
    int height = 0;
};

// A pixel buffer from new[], or null when there is no memory for it. No
// huge-page advice: with the kernel's defrag=madvise a load into fresh huge
// pages stalls while the kernel compacts memory (first load of a 12 MP JPEG
// 144 ms against 59, of a 2^28-pixel JPEG 2.86 s against 0.71); only loads
// that get huge pages back from an earlier one gain (12 MP bitmap 11 ms
// against 28). A program keeps what it loads, so every load is a first one
// (bench/textures, "huge pages").
inline std::uint32_t* AllocatePixels(std::uint64_t count) noexcept {
    if (count > SIZE_MAX / sizeof(std::uint32_t)) return nullptr;
    return new (std::nothrow) std::uint32_t[count];
}

// One output pixel from 8-bit channels, bytes R, G, B, 255 in memory order.
constexpr std::uint32_t PackRgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) noexcept {
    if constexpr (std::endian::native == std::endian::little)
        return r | g << 8 | b << 16 | 0xFF000000u;
    else
        return r << 24 | g << 16 | b << 8 | 0xFFu;
}

}  // namespace textures
