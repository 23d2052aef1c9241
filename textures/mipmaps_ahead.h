// BudujMipmapy's resampling done ahead, on other threads, for a picture
// whose level 0 is made before the GL takes it: internal, for the preload.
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

// A picture's level 0, resampled as BudujMipmapy resamples it.
struct Level0 {
    std::unique_ptr<std::uint32_t[]> pixels;
    int width = 0, height = 0;
};

// BudujMipmapy(GL_TEXTURE_2D, components, width, height, GL_RGBA,
// GL_UNSIGNED_BYTE, the picture) for a picture whose level 0 is `level0`:
// the same GL calls, levels and result, and level0's buffer taken. Empty,
// with nothing uploaded and level0 kept, where BudujMipmapy would not use
// that level 0 now (the proxy refuses it, the unpack state is not the
// initial one): the picture itself must go to BudujMipmapy.
std::optional<GLint> BudujMipmapyZPoziomu0(GLint components, GLsizei width, GLsizei height, Level0& level0);

}  // namespace textures
