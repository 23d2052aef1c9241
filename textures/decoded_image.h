// What the decoders share: where their bytes come from, the picture they
// produce and the limits they enforce. Internal to the loader; the tests and
// fuzz targets use it to call the decoders on bytes in memory.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#endif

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

    bool Allows(std::uint64_t width, std::uint64_t height) const noexcept {
        return width <= max_side && height <= max_side && width * height <= max_pixels;
    }
};

// The loader's output form: width * height pixels, R, G, B, 255 in memory,
// top row first.
struct DecodedImage {
    std::unique_ptr<std::uint32_t[]> pixels;
    int width = 0;
    int height = 0;
};

// A pixel buffer from new[], or null when there is no memory for it. Large
// buffers ask for transparent huge pages: faulting tens of megabytes in page
// by page costs about as much as decoding a JPEG into them.
inline std::uint32_t* AllocatePixels(std::uint64_t count) noexcept {
    if (count > SIZE_MAX / sizeof(std::uint32_t)) return nullptr;
    std::uint32_t* pixels = new (std::nothrow) std::uint32_t[count];
#ifdef MADV_HUGEPAGE
    constexpr std::uint64_t kWorthIt = 4 << 20;
    if (pixels && count * sizeof(std::uint32_t) >= kWorthIt) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto begin = (reinterpret_cast<std::uintptr_t>(pixels) + page - 1) & ~(page - 1);
        const auto end = reinterpret_cast<std::uintptr_t>(pixels + count) & ~(page - 1);
        // Only advice: where the kernel declines, ordinary pages do.
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
    return pixels;
}

// One output pixel from 8-bit channels, bytes R, G, B, 255 in memory order.
constexpr std::uint32_t PackRgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) noexcept {
    if constexpr (std::endian::native == std::endian::little)
        return r | g << 8 | b << 16 | 0xFF000000u;
    else
        return r << 24 | g << 16 | b << 8 | 0xFFu;
}

}  // namespace textures
