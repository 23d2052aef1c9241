// JPEG decoder on stb_image, for platforms without libjpeg: baseline and
// progressive; greyscale, YCbCr, RGB, and CMYK and YCCK with an Adobe
// marker. Unlike libjpeg it reads no arithmetic coding, and takes four
// components without an Adobe marker for YCbCr. The same interface and
// limits as the libjpeg decoder.
#include <cstring>

#include "jpeg_decoder.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace textures {
namespace {

// stb reads through callbacks, so a file is never held in memory whole. The
// data is followed by an end-of-image marker, as libjpeg's own sources end
// data cut short: whatever arrived before the cut stands.
struct Reader {
    ByteSource* source;
    std::uint64_t offset = 0;
};

constexpr std::uint8_t kFakeEoi[2] = {0xFF, 0xD9};

int Read(void* user, char* data, int size) {
    auto* r = static_cast<Reader*>(user);
    const std::uint64_t end = r->source->Size();
    int done = 0;
    while (done < size && r->offset < end) {
        const auto view = r->source->View(r->offset, static_cast<std::size_t>(size - done));
        if (view.empty()) break;
        std::memcpy(data + done, view.data(), view.size());
        done += static_cast<int>(view.size());
        r->offset += view.size();
    }
    while (done < size && r->offset >= end && r->offset < end + sizeof kFakeEoi) {
        data[done++] = static_cast<char>(kFakeEoi[r->offset - end]);
        ++r->offset;
    }
    return done;
}

void Skip(void* user, int n) {
    auto* r = static_cast<Reader*>(user);
    if (n < 0 && static_cast<std::uint64_t>(-static_cast<std::int64_t>(n)) > r->offset)
        r->offset = 0;
    else
        r->offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(r->offset) + n);
}

int Eof(void* user) {
    auto* r = static_cast<Reader*>(user);
    return r->offset >= r->source->Size() + sizeof kFakeEoi ? 1 : 0;
}

const stbi_io_callbacks kCallbacks = {Read, Skip, Eof};

// Counts the start-of-scan markers, walking the marker segments and the
// entropy-coded data between them; stops counting past `limit`.
int CountScans(ByteSource& source, int limit) {
    std::uint64_t at = 2;  // after SOI
    int scans = 0;
    const std::uint64_t size = source.Size();
    auto byte = [&](std::uint64_t i) -> int {
        const auto v = source.View(i, 1);
        return v.empty() ? -1 : v[0];
    };
    while (at + 1 < size && scans <= limit) {
        if (byte(at) != 0xFF) {
            ++at;
            continue;
        }
        const int marker = byte(at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;  // stuffed zero, restart marker, TEM: inside entropy data
            continue;
        }
        if (marker == 0xD9) break;  // EOI
        const int hi = byte(at + 2), lo = byte(at + 3);
        if (hi < 0 || lo < 0) break;
        const std::uint64_t length = static_cast<std::uint64_t>(hi) << 8 | static_cast<std::uint64_t>(lo);
        if (marker == 0xDA) ++scans;
        at += 2 + length;
    }
    return scans;
}

}  // namespace

bool DecodeJpeg(ByteSource& source, DecodedImage& out, const DecodeLimits& limits) {
    Reader reader{&source};
    int width = 0, height = 0, components = 0;
    if (!stbi_info_from_callbacks(&kCallbacks, &reader, &width, &height, &components)) return false;
    if (width <= 0 || height <= 0 ||
        !limits.Allows(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)))
        return false;
    if (CountScans(source, kMaxJpegScans) > kMaxJpegScans) return false;

    reader = Reader{&source};
    stbi_uc* rgb = stbi_load_from_callbacks(&kCallbacks, &reader, &width, &height, &components, 3);
    if (!rgb) return false;
    const std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    std::uint32_t* pixels = AllocatePixels(count);
    if (!pixels) {
        stbi_image_free(rgb);
        return false;
    }
    for (std::uint64_t i = 0; i < count; ++i) pixels[i] = PackRgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    stbi_image_free(rgb);
    out.pixels.reset(pixels);
    out.width = width;
    out.height = height;
    return true;
}

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& out, const DecodeLimits& limits) {
    MemorySource source(data, size);
    return DecodeJpeg(source, out, limits);
}

}  // namespace textures
