#include "bmp_decoder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <initializer_list>
#include <string>

namespace textures {
namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
// Bit fields with an alpha mask as well; the alpha is ignored like any other.
constexpr std::uint32_t kBiAlphaBitfields = 6;

constexpr std::uint64_t kFileHeaderSize = 14;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }

bool IsKnownHeaderSize(std::uint32_t size) {
    switch (size) {
        case 12:   // core
        case 16:   // OS/2 2.x, shortest form
        case 40:   // info
        case 52:   // info with RGB masks
        case 56:   // info with RGBA masks
        case 64:   // OS/2 2.x, full form
        case 108:  // v4
        case 124:  // v5
            return true;
        default: return false;
    }
}

// Everything the header says about where the pixels are and how to read them.
struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool top_down = false;
    unsigned bits = 0;
    std::uint32_t compression = kBiRgb;
    std::array<std::uint32_t, 3> masks{};  // red, green, blue
    std::uint64_t palette_offset = 0;
    unsigned palette_entry_size = 4;
    std::uint64_t palette_entries = 0;  // as the header declares, before capping
    std::uint64_t pixel_offset = 0;
};

// What a file that is not a bitmap looks like, for the failure's detail.
std::string LooksLike(std::span<const std::uint8_t> start) {
    auto starts = [&](std::initializer_list<std::uint8_t> magic) {
        return start.size() >= magic.size() && std::equal(magic.begin(), magic.end(), start.begin());
    };
    if (start.empty()) return "an empty file";
    if (starts({0x89, 'P', 'N', 'G'})) return "it is a PNG file";
    if (starts({0xFF, 0xD8, 0xFF})) return "it is a JPEG file";
    if (starts({'G', 'I', 'F', '8'})) return "it is a GIF file";
    if (starts({'R', 'I', 'F', 'F'})) return "it is a RIFF (WebP?) file";
    if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42})) return "it is a TIFF file";
    return "no \"BM\" signature";
}

std::string CompressionName(std::uint32_t compression, bool os2v2) {
    if (os2v2 && compression == 3) return "OS/2 Huffman 1D compression";
    if (os2v2 && compression == 4) return "OS/2 RLE24 compression";
    switch (compression) {
        case 4: return "compression 4 (embedded JPEG)";
        case 5: return "compression 5 (embedded PNG)";
        default: return "compression " + std::to_string(compression);
    }
}

Status ReadLayout(ByteSource& src, const DecodeLimits& limits, Layout& l) {
    const auto file_header = src.View(0, kFileHeaderSize + 4);
    if (file_header.size() < 2 || file_header[0] != 'B' || file_header[1] != 'M')
        return Fail(Reason::kNotBitmap, LooksLike(file_header));
    if (file_header.size() < kFileHeaderSize + 4) return Fail(Reason::kCutShort, "inside the file header");
    l.pixel_offset = U32(&file_header[10]);
    const std::uint32_t header_size = U32(&file_header[14]);
    if (!IsKnownHeaderSize(header_size))
        return Fail(Reason::kBitmapKind, "an info header of " + std::to_string(header_size) + " bytes");

    const auto h = src.View(kFileHeaderSize, header_size);
    if (h.size() < header_size) return Fail(Reason::kCutShort, "inside the info header");
    const bool os2v2 = header_size == 16 || header_size == 64;
    std::int64_t width, height;
    if (header_size == 12) {
        width = U16(&h[4]);
        height = U16(&h[6]);
        l.bits = U16(&h[10]);
        l.palette_entry_size = 3;
    } else {
        width = I32(&h[4]);
        height = I32(&h[8]);
        l.bits = U16(&h[14]);
        if (header_size >= 40) {
            l.compression = U32(&h[16]);
            l.palette_entries = U32(&h[32]);
        }
    }
    if (width < 0) return Fail(Reason::kBadBitmap, "a negative width");
    if (height == INT_MIN) return Fail(Reason::kBadBitmap, "a height of -2147483648");
    if (height < 0) {
        l.top_down = true;
        height = -height;
    }
    if ((width == 0) != (height == 0))
        return Fail(Reason::kBadBitmap,
                    "a width of " + std::to_string(width) + " with a height of " + std::to_string(height));
    if (!limits.Allows(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)))
        return TooLarge(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), limits);
    l.width = static_cast<std::uint32_t>(width);
    l.height = static_cast<std::uint32_t>(height);

    // An embedded JPEG or PNG has no bit count of its own (0): name what it is.
    if (!os2v2 && (l.compression == 4 || l.compression == 5))
        return Fail(Reason::kBitmapKind, CompressionName(l.compression, os2v2));
    switch (l.bits) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32: break;
        default: return Fail(Reason::kBitmapKind, std::to_string(l.bits) + " bits per pixel");
    }
    switch (l.compression) {
        case kBiRgb: break;
        case kBiRle8:
            if (l.bits != 8) return Fail(Reason::kBitmapKind, "RLE8 at " + std::to_string(l.bits) + " bits per pixel");
            break;
        case kBiRle4:
            if (l.bits != 4) return Fail(Reason::kBitmapKind, "RLE4 at " + std::to_string(l.bits) + " bits per pixel");
            break;
        case kBiBitfields:
        case kBiAlphaBitfields:
            // In an OS/2 2.x header 3 means Huffman 1D and 4 RLE24, which we do not read.
            if (os2v2) return Fail(Reason::kBitmapKind, CompressionName(l.compression, os2v2));
            if (l.bits != 16 && l.bits != 32)
                return Fail(Reason::kBitmapKind, "bit fields at " + std::to_string(l.bits) + " bits per pixel");
            break;
        default: return Fail(Reason::kBitmapKind, CompressionName(l.compression, os2v2));
    }
    const bool bitfields = l.compression == kBiBitfields || l.compression == kBiAlphaBitfields;
    // Compressed bitmaps are always stored bottom-up.
    if (l.top_down && l.compression != kBiRgb && !bitfields) return Fail(Reason::kBadBitmap, "a top-down RLE bitmap");

    l.palette_offset = kFileHeaderSize + header_size;
    if (bitfields) {
        if (header_size == 40) {
            // The masks follow the header: red, green, blue and, for alpha bit
            // fields, an alpha mask that is skipped.
            const std::size_t count = l.compression == kBiAlphaBitfields ? 16 : 12;
            const auto m = src.View(l.palette_offset, count);
            if (m.size() < count) return Fail(Reason::kCutShort, "inside the bit field masks");
            l.masks = {U32(&m[0]), U32(&m[4]), U32(&m[8])};
            l.palette_offset += count;
        } else {
            l.masks = {U32(&h[40]), U32(&h[44]), U32(&h[48])};
        }
    } else if (l.bits == 16) {
        l.masks = {0x7C00, 0x03E0, 0x001F};
    } else if (l.bits == 32) {
        l.masks = {0xFF0000, 0xFF00, 0xFF};
    }
    // The pixels may not start inside the headers.
    if (l.pixel_offset < l.palette_offset) return Fail(Reason::kBadBitmap, "the pixels start inside the headers");
    return {};
}

// Palette as output pixels; indices past the stored entries give black.
bool ReadPalette(ByteSource& src, const Layout& l, std::array<std::uint32_t, 256>& palette) {
    palette.fill(PackRgb(0, 0, 0));
    if (l.bits > 8) return true;
    const std::uint64_t max_entries = std::uint64_t{1} << l.bits;
    std::uint64_t n = l.palette_entries == 0 ? max_entries : std::min(l.palette_entries, max_entries);
    // A header without a colour count (core, short OS/2) leaves the palette
    // size to the gap before the pixels; a declared count never reaches into them.
    n = std::min(n, (l.pixel_offset - l.palette_offset) / l.palette_entry_size);
    const auto bytes = src.View(l.palette_offset, n * l.palette_entry_size);
    if (bytes.size() < n * l.palette_entry_size) return false;
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint8_t* e = &bytes[i * l.palette_entry_size];
        palette[i] = PackRgb(e[2], e[1], e[0]);
    }
    return true;
}

// Scales one bit-field channel so that the mask's full value is 255.
class Channel {
public:
    explicit Channel(std::uint32_t mask) : mask_(mask) {
        if (mask == 0) return;
        shift_ = static_cast<unsigned>(std::countr_zero(mask));
        max_ = mask >> shift_;
    }
    std::uint32_t operator()(std::uint32_t v) const {
        if (max_ == 0) return 0;
        const std::uint64_t x = (v & mask_) >> shift_;
        return static_cast<std::uint32_t>((x * 255 + max_ / 2) / max_);
    }

private:
    std::uint32_t mask_;
    unsigned shift_ = 0;
    std::uint64_t max_ = 0;
};

void ConvertIndexedRow(const std::uint8_t* in, std::uint32_t* out, std::uint32_t width, unsigned bits,
                       const std::array<std::uint32_t, 256>& palette) {
    const unsigned per_byte = 8 / bits;
    const unsigned index_mask = (1u << bits) - 1;
    std::uint32_t x = 0;
    for (; x + per_byte <= width; x += per_byte) {
        const unsigned byte = *in++;
        for (unsigned k = 0; k < per_byte; ++k) out[x + k] = palette[(byte >> (8 - bits * (k + 1))) & index_mask];
    }
    if (x < width) {
        const unsigned byte = *in;
        for (unsigned k = 0; x < width; ++k, ++x) out[x] = palette[(byte >> (8 - bits * (k + 1))) & index_mask];
    }
}

void ConvertBgrRow(const std::uint8_t* in, std::uint32_t* out, std::uint32_t width) {
    for (std::uint32_t x = 0; x < width; ++x, in += 3) out[x] = PackRgb(in[2], in[1], in[0]);
}

void ConvertBgrxRow(const std::uint8_t* in, std::uint32_t* out, std::uint32_t width) {
    for (std::uint32_t x = 0; x < width; ++x, in += 4) out[x] = PackRgb(in[2], in[1], in[0]);
}

template <unsigned Bytes>
void ConvertMaskedRow(const std::uint8_t* in, std::uint32_t* out, std::uint32_t width, const Channel& r,
                      const Channel& g, const Channel& b) {
    for (std::uint32_t x = 0; x < width; ++x, in += Bytes) {
        const std::uint32_t v = Bytes == 2 ? U16(in) : U32(in);
        out[x] = PackRgb(r(v), g(v), b(v));
    }
}

bool DecodeUncompressed(ByteSource& src, const Layout& l, const std::array<std::uint32_t, 256>& palette,
                        std::uint32_t* pixels) {
    const std::uint64_t row_bytes = (std::uint64_t{l.width} * l.bits + 7) / 8;
    const std::uint64_t stride = (row_bytes + 3) & ~std::uint64_t{3};
    const Channel r(l.masks[0]), g(l.masks[1]), b(l.masks[2]);
    const bool plain32 = l.bits == 32 && l.masks == std::array<std::uint32_t, 3>{0xFF0000, 0xFF00, 0xFF};
    for (std::uint32_t row = 0; row < l.height; ++row) {
        const auto in = src.View(l.pixel_offset + row * stride, row_bytes);
        if (in.size() < row_bytes) return false;
        std::uint32_t* out = pixels + std::uint64_t{l.top_down ? row : l.height - 1 - row} * l.width;
        switch (l.bits) {
            case 1:
            case 4:
            case 8: ConvertIndexedRow(in.data(), out, l.width, l.bits, palette); break;
            case 16: ConvertMaskedRow<2>(in.data(), out, l.width, r, g, b); break;
            case 24: ConvertBgrRow(in.data(), out, l.width); break;
            case 32:
                if (plain32)
                    ConvertBgrxRow(in.data(), out, l.width);
                else
                    ConvertMaskedRow<4>(in.data(), out, l.width, r, g, b);
                break;
        }
    }
    return true;
}

// Sequential bytes of the source from a starting offset.
class ByteStream {
public:
    ByteStream(ByteSource& src, std::uint64_t offset) : src_(src), offset_(offset) {}
    bool Next(std::uint8_t& b) {
        if (pos_ == chunk_.size()) {
            offset_ += chunk_.size();
            chunk_ = src_.View(offset_, ByteSource::kMaxView);
            pos_ = 0;
            if (chunk_.empty()) return false;
        }
        b = chunk_[pos_++];
        return true;
    }

private:
    ByteSource& src_;
    std::uint64_t offset_;
    std::span<const std::uint8_t> chunk_;
    std::size_t pos_ = 0;
};

// RLE8 and RLE4. Pixels no run writes stay black; a run past the end of a
// row or below the last row is cut off. The stream must reach an end of
// bitmap or the end of the picture before the file ends.
bool DecodeRle(ByteSource& src, const Layout& l, const std::array<std::uint32_t, 256>& palette, std::uint32_t* pixels) {
    std::fill(pixels, pixels + std::uint64_t{l.width} * l.height, PackRgb(0, 0, 0));
    const bool rle4 = l.compression == kBiRle4;
    ByteStream in(src, l.pixel_offset);
    std::uint32_t x = 0;  // may sit at width: the rest of the row is cut off
    std::uint64_t y = 0;  // rows from the bottom
    auto put = [&](unsigned index) {
        if (x < l.width) pixels[(l.height - 1 - y) * l.width + x++] = palette[index];
    };
    while (y < l.height) {
        std::uint8_t count, value;
        if (!in.Next(count) || !in.Next(value)) return false;
        if (count > 0) {
            for (unsigned i = 0; i < count && x < l.width; ++i)
                put(rle4 ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            case 1:  // end of bitmap
                return true;
            case 2: {  // delta
                std::uint8_t dx, dy;
                if (!in.Next(dx) || !in.Next(dy)) return false;
                x = std::min<std::uint32_t>(x + dx, l.width);
                y += dy;
                break;
            }
            default: {  // absolute run of `value` pixels, padded to a 16-bit boundary
                const unsigned n = value;
                const unsigned bytes = rle4 ? (n + 1) / 2 : n;
                for (unsigned i = 0; i < bytes; ++i) {
                    std::uint8_t b;
                    if (!in.Next(b)) return false;
                    if (rle4) {
                        put(b >> 4);
                        if (2 * i + 1 < n) put(b & 0x0F);
                    } else {
                        put(b);
                    }
                }
                std::uint8_t pad;
                if (bytes % 2 != 0 && !in.Next(pad)) return false;
                break;
            }
        }
    }
    return true;
}

}  // namespace

Status DecodeBmp(ByteSource& source, DecodedImage& out, const DecodeLimits& limits) {
    Layout l;
    if (Status s = ReadLayout(source, limits, l); !s.ok()) return s;
    std::array<std::uint32_t, 256> palette;
    if (!ReadPalette(source, l, palette)) return Fail(Reason::kCutShort, "inside the palette");

    const std::uint64_t size = source.Size();
    if (l.pixel_offset > size) return Fail(Reason::kCutShort, "before the pixels start");
    const bool rle = l.compression == kBiRle8 || l.compression == kBiRle4;
    const std::uint64_t count = std::uint64_t{l.width} * l.height;
    if (rle) {
        // RLE may describe a large picture in few bytes, but not a huge one
        // in a few: an end of bitmap at once would still cost the whole buffer.
        if (!limits.AllowsClaim(count * 4, size)) return TooLargeForFile(l.width, l.height, count * 4, size);
    } else if (l.height > 0) {
        // Check before allocating: the last row needs no padding after it.
        const std::uint64_t row_bytes = (std::uint64_t{l.width} * l.bits + 7) / 8;
        const std::uint64_t stride = (row_bytes + 3) & ~std::uint64_t{3};
        const std::uint64_t need = (l.height - 1) * stride + row_bytes;
        if (size - l.pixel_offset < need)
            return Fail(Reason::kCutShort, "the pixels need " + std::to_string(need) + " bytes, the file holds " +
                                               std::to_string(size - l.pixel_offset));
    }

    std::unique_ptr<std::uint32_t[]> pixels(AllocatePixels(count));
    if (!pixels) return OutOfMemory(l.width, l.height);
    if (rle) {
        if (!DecodeRle(source, l, palette, pixels.get()))
            return Fail(Reason::kCutShort, "the RLE data ends before the picture does");
    } else if (!DecodeUncompressed(source, l, palette, pixels.get())) {
        return Fail(Reason::kCutShort, "while reading the pixels");
    }
    out.pixels = std::move(pixels);
    out.width = static_cast<int>(l.width);
    out.height = static_cast<int>(l.height);
    return {};
}

Status DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage& out, const DecodeLimits& limits) {
    MemorySource source(data, size);
    return DecodeBmp(source, out, limits);
}

}  // namespace textures
