// OpenGL function addresses on the stand-in: SDL made the context, so SDL's
// lookup answers for its window system (GLX, EGL).
#include <SDL.h>

#include "GLProc.h"

PROC wglGetProcAddress(LPCSTR name) {
    // Without a context SDL may not even have loaded the GL library, and an
    // address would belong to no context.
    if (!name || !wglGetCurrentContext()) return nullptr;
    return reinterpret_cast<PROC>(SDL_GL_GetProcAddress(name));
}

PROC GetGLProcAddress(LPCSTR name) { return wglGetProcAddress(name); }
