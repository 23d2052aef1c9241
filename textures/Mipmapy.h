/// @file
/// Mipmaps for a texture image, the same ones GLU's gluBuild2DMipmaps makes,
/// built on several threads.
#pragma once

#ifdef _WIN32
#include "Wgl.h"  // windows.h, as the form library includes it, before GL's header
#endif
#include <GL/gl.h>

/// Takes the arguments of gluBuild2DMipmaps and gives what it gives: the
/// same level-0 size (the power of two nearest each side, halves going up,
/// then both sides halved until the proxy texture takes the image), the same
/// resampled and halved bytes in each level down to 1 x 1, the same
/// glTexImage2D calls, the pixel-store state as GLU leaves it, and the same
/// result (0, or a GLU error code).
///
/// Built here: GL_TEXTURE_2D from GL_RGBA / GL_UNSIGNED_BYTE pixels with 3 or
/// 4 components (also as GL_RGB, GL_RGBA, GL_RGB8, GL_RGBA8), under unpack
/// alignment 1, 2 or 4 and any row length and skips, when the first size the
/// proxy is asked about fits and no side is over GL_MAX_TEXTURE_SIZE.
/// Everything else, and every platform whose GLU is not the one this was
/// measured against (Windows), goes to gluBuild2DMipmaps itself, so the
/// texture never differs.
///
/// The GL sees two things GLU does not do: a query of GL_MAX_TEXTURE_SIZE,
/// and, when the proxy refuses the first size, that proxy question asked a
/// second time by GLU. The pixel-store calls between the uploads are not
/// GLU's one for one, but each upload reads its pixels under the same state.
///
/// Needs the current GL context on the calling thread; only that thread
/// calls GL. The resampling and halving run on up to one thread per core,
/// each level halved while the GL takes the one before. Measured with
/// bench/textures/mipmap_bench on a shared 15-core machine, into llvmpipe: a
/// 4000 x 3000 picture in 0.27 to 0.28 times GLU's time, 8192 x 8192 (only
/// halving, most of it the GL's own upload) in 0.75 to 0.77.
GLint BudujMipmapy(GLenum target, GLint components, GLsizei width, GLsizei height, GLenum format, GLenum type,
                   const void* data);
