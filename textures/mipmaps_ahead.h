// BudujMipmapy's resampling and halving done ahead, on other threads, for a
// picture whose levels are made before the GL takes them: internal, for the
// preload.
#pragma once

#ifdef _WIN32
#include "Wgl.h"  // windows.h, as the form library includes it, before GL's header
#endif
#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace textures {

// What a context says that decides, before any picture's own proxy
// question, whether BudujMipmapy resamples a picture itself. The same for
// the life of the context; needs it current.
struct GlLimits {
    bool resamples = false;  // false: every picture goes to GLU (Windows, OpenGL 1.0)
    int max_texture_size = 0;
};
GlLimits CurrentGlLimits();

// The limits of the contexts a picture will most likely meet on this
// platform, before there is one: a largest texture every current driver
// reaches.
GlLimits LikelyGlLimits();

// Whether BudujMipmapy(GL_TEXTURE_2D, 3 or 4, width, height, GL_RGBA,
// GL_UNSIGNED_BYTE, rows without padding) under the initial unpack state
// resamples to a level 0 of other sides, unless the proxy texture then
// refuses it. Needs no GL.
bool ResamplesItself(const GlLimits& limits, int width, int height);

// Every level BudujMipmapy makes of a picture it resamples, level 0 (the
// resampled picture, width x height) first and each smaller one after it,
// down to 1 x 1, in one buffer.
struct Levels {
    std::unique_ptr<std::uint32_t[]> pixels;
    int width = 0, height = 0;
};

// The levels of `source` (rows without padding) as BudujMipmapy makes them
// where ResamplesItself says it resamples; empty when there is no memory.
// No GL.
Levels MakeLevels(const std::uint32_t* source, int width, int height, int threads);

// The pixels in all of a picture's levels from w x h down.
std::uint64_t LevelsPixels(int w, int h);

// BudujMipmapy(GL_TEXTURE_2D, components, width, height, GL_RGBA,
// GL_UNSIGNED_BYTE, the picture) for a picture whose levels are made: the
// same GL calls, levels and result, and the levels' buffer taken. Empty,
// with nothing uploaded and the levels kept, where BudujMipmapy would not
// use those levels now (the proxy texture refuses them, the unpack state is
// not the initial one): the picture itself must go to BudujMipmapy.
std::optional<GLint> BudujMipmapyZPoziomow(GLint components, GLsizei width, GLsizei height, Levels& levels);

}  // namespace textures
