#include "Mipmapy.h"

#include <GL/glu.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "decoded_image.h"
#include "mipmap_levels.h"
#include "mipmaps_ahead.h"
#include "release_later.h"

#ifndef _WIN32
namespace {

bool ComponentsHandled(GLint components) {
    switch (components) {
        case 3:
        case 4:
        case GL_RGB:
        case GL_RGBA:
        case GL_RGB8:
        case GL_RGBA8: return true;
        default: return false;
    }
}

// GLU sizes the image by the proxy texture from OpenGL 1.1 on.
bool HasProxyTextures() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    return version && std::sscanf(version, "%d.%d", &major, &minor) == 2 && (major > 1 || minor >= 1);
}

// The unpack state GLU reads the caller's pixels with, and restores.
struct Unpack {
    GLint alignment = 4, row_length = 0, skip_rows = 0, skip_pixels = 0, swap_bytes = 0;

    static Unpack Current() {
        Unpack u;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &u.alignment);
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &u.row_length);
        glGetIntegerv(GL_UNPACK_SKIP_ROWS, &u.skip_rows);
        glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &u.skip_pixels);
        glGetIntegerv(GL_UNPACK_SWAP_BYTES, &u.swap_bytes);
        return u;
    }
    // Rows of four-byte pixels need no padding under these alignments; GLU
    // keeps the caller's alignment for its own levels, so 8 is left to it.
    bool Handled() const {
        return (alignment == 1 || alignment == 2 || alignment == 4) && row_length >= 0 && skip_rows >= 0 &&
               skip_pixels >= 0 && !swap_bytes;
    }
    void Restore() const {
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, skip_rows);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, skip_pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
        glPixelStorei(GL_UNPACK_SWAP_BYTES, swap_bytes);
    }
};

using Buffer = std::unique_ptr<std::uint32_t[]>;

std::uint8_t* Bytes(const Buffer& b) { return reinterpret_cast<std::uint8_t*>(b.get()); }

}  // namespace
#endif

namespace textures {
namespace {

// BudujMipmapy, its picture's level 0 made ahead when `ready` is given:
// then empty where that level 0 is not the one it would use.
std::optional<GLint> Build(GLenum target, GLint components, GLsizei width, GLsizei height, GLenum format, GLenum type,
                           const void* data, Levels* ready) {
    const auto glu = [&]() -> std::optional<GLint> {
        if (ready) return std::nullopt;
        return gluBuild2DMipmaps(target, components, width, height, format, type, data);
    };
#ifdef _WIN32
    // Another GLU, whose bytes were never compared with these.
    return glu();
#else
    if (target != GL_TEXTURE_2D || format != GL_RGBA || type != GL_UNSIGNED_BYTE || width < 1 || height < 1 ||
        (!data && !ready) || !ComponentsHandled(components) || !HasProxyTextures())
        return glu();
    const Unpack caller = Unpack::Current();
    if (!caller.Handled()) return glu();
    // A level 0 made ahead was read from rows without padding or skips.
    if (ready &&
        (caller.skip_rows != 0 || caller.skip_pixels != 0 || (caller.row_length != 0 && caller.row_length != width)))
        return std::nullopt;

    const int w0 = NearestPowerOfTwo(width), h0 = NearestPowerOfTwo(height);
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    if (w0 > max_size || h0 > max_size) return glu();
    // GLU asks about level 1 at half the size; a refusal makes it halve the
    // image, which it then resamples along other lines: that is left to it.
    GLint fits = 0;
    glTexImage2D(GL_PROXY_TEXTURE_2D, 1, components, std::max(1, w0 / 2), std::max(1, h0 / 2), 0, format, type,
                 nullptr);
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &fits);
    if (fits == 0) return glu();

    const bool resampled = w0 != width || h0 != height;
    if (ready) {
        if (!resampled || !ready->pixels || ready->width != w0 || ready->height != h0) return std::nullopt;
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SWAP_BYTES, 0);
        const std::uint32_t* level = ready->pixels.get();
        for (int n = 0, w = w0, h = h0;; ++n) {
            glTexImage2D(GL_TEXTURE_2D, n, components, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level);
            if (w == 1 && h == 1) break;
            level += static_cast<std::size_t>(w) * h;
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
        caller.Restore();
        ReleaseLater(ready->pixels.release(), LevelsPixels(w0, h0));
        return 0;
    }
    const std::size_t stride = static_cast<std::size_t>(caller.row_length > 0 ? caller.row_length : width) * 4;
    const RgbaView source = ready ? RgbaView{reinterpret_cast<const std::uint8_t*>(ready->pixels.get()), w0, h0,
                                             static_cast<std::size_t>(w0) * 4}
                                  : RgbaView{static_cast<const std::uint8_t*>(data) + caller.skip_rows * stride +
                                                 static_cast<std::size_t>(caller.skip_pixels) * 4,
                                             width, height, stride};
    // Two buffers taken in turn: level k+1 is written into one while level k
    // is read from the other, by the halving and by the upload at once.
    const auto pixels = [](int w, int h) { return static_cast<std::uint64_t>(w) * h; };
    const int w1 = std::max(1, w0 / 2), h1 = std::max(1, h0 / 2);
    const std::uint64_t size_a = resampled ? pixels(w0, h0) : pixels(w1, h1);
    const std::uint64_t size_b = resampled ? pixels(w1, h1) : pixels(std::max(1, w1 / 2), std::max(1, h1 / 2));
    Buffer a(AllocatePixels(size_a));
    Buffer b(AllocatePixels(size_b));
    if (!a || !b) return glu();

    const int threads = WorkerThreads();
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, 0);
    RgbaView level = source;
    std::uint8_t* next = Bytes(a);
    if (resampled) {
        Resample(source, next, w0, h0, threads);
        level = {next, w0, h0, static_cast<std::size_t>(w0) * 4};
        next = Bytes(b);
    }
    // The caller's own pixels go up as the caller laid them out.
    const bool callers = !resampled;
    for (int n = 0;; ++n) {
        const bool last = level.width == 1 && level.height == 1;
        std::thread halving;
        // A thread pays for itself only on large levels.
        constexpr long long kWorthAThread = 256 * 1024;
        if (!last && static_cast<long long>(level.width) * level.height >= kWorthAThread) {
            try {
                halving = std::thread([&level, next, threads] { Halve(level, next, threads); });
            } catch (...) {
            }
        }
        const bool own = callers && n == 0;
        if (own) glPixelStorei(GL_UNPACK_ROW_LENGTH, caller.row_length);
        glTexImage2D(GL_TEXTURE_2D, n, components, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.pixels);
        if (own) glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (last) break;
        if (halving.joinable())
            halving.join();
        else
            Halve(level, next, threads);
        const int w = std::max(1, level.width / 2), h = std::max(1, level.height / 2);
        std::uint8_t* const written = next;
        next = written == Bytes(a) ? Bytes(b) : Bytes(a);
        level = {written, w, h, static_cast<std::size_t>(w) * 4};
    }
    caller.Restore();
    ReleaseLater(a.release(), size_a);
    ReleaseLater(b.release(), size_b);
    return 0;
#endif
}

}  // namespace

GlLimits CurrentGlLimits() {
#ifdef _WIN32
    return {};
#else
    GlLimits limits;
    limits.resamples = HasProxyTextures();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limits.max_texture_size);
    return limits;
#endif
}

GlLimits LikelyGlLimits() {
#ifdef _WIN32
    return {};
#else
    return {true, 8192};
#endif
}

bool ResamplesItself(const GlLimits& limits, int width, int height) {
    if (!limits.resamples || width < 1 || height < 1) return false;
    const int w0 = NearestPowerOfTwo(width), h0 = NearestPowerOfTwo(height);
    return (w0 != width || h0 != height) && w0 <= limits.max_texture_size && h0 <= limits.max_texture_size;
}

std::uint64_t LevelsPixels(int w, int h) {
    std::uint64_t n = 0;
    for (;;) {
        n += static_cast<std::uint64_t>(w) * h;
        if (w == 1 && h == 1) return n;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}

Levels MakeLevels(const std::uint32_t* source, int width, int height, int threads) {
    Levels levels;
    const int w0 = NearestPowerOfTwo(width), h0 = NearestPowerOfTwo(height);
    levels.pixels.reset(AllocatePixels(LevelsPixels(w0, h0)));
    if (!levels.pixels) return {};
    std::uint8_t* level = reinterpret_cast<std::uint8_t*>(levels.pixels.get());
    Resample({reinterpret_cast<const std::uint8_t*>(source), width, height, static_cast<std::size_t>(width) * 4}, level,
             w0, h0, threads);
    for (int w = w0, h = h0; w > 1 || h > 1;) {
        std::uint8_t* const next = level + static_cast<std::size_t>(w) * h * 4;
        Halve({level, w, h, static_cast<std::size_t>(w) * 4}, next, threads);
        level = next;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    levels.width = w0;
    levels.height = h0;
    return levels;
}

std::optional<GLint> BudujMipmapyZPoziomow(GLint components, GLsizei width, GLsizei height, Levels& levels) {
    return Build(GL_TEXTURE_2D, components, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, &levels);
}

}  // namespace textures

GLint BudujMipmapy(GLenum target, GLint components, GLsizei width, GLsizei height, GLenum format, GLenum type,
                   const void* data) {
    return *textures::Build(target, components, width, height, format, type, data, nullptr);
}
