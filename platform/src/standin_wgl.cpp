// Device contexts, pixel formats and GL contexts on the stand-in: the rules,
// on top of whichever backend makes the surfaces and contexts.
#include <GL/gl.h>

#include <algorithm>

#include "Forms.h"
#include "Wgl.h"
#include "rules.h"
#include "standin_backend.h"

#ifndef GL_MAX_RENDERBUFFER_SIZE
#define GL_MAX_RENDERBUFFER_SIZE 0x84E8
#endif

using platform::SB;

namespace {
// The largest surface the bound context can render, so that no resize can
// ask the driver for more; 0 when it does not say.
void CapWindowAtRenderLimits(HWND window) {
    GLint viewport[2] = {0, 0};
    GLint renderbuffer = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    while (glGetError() != GL_NO_ERROR) {
    }
    int w = viewport[0], h = viewport[1];
    if (renderbuffer > 0) {
        w = w > 0 ? std::min(w, renderbuffer) : renderbuffer;
        h = h > 0 ? std::min(h, renderbuffer) : renderbuffer;
    }
    if (w <= 0 || h <= 0) return;
    window->maxClientWidth = w;
    window->maxClientHeight = h;
    SB().SetMaximumClientSize(window, w, h);
}
}  // namespace

HDC GetDC(HWND window) { return window ? &window->dc : nullptr; }

int ReleaseDC(HWND window, HDC dc) { return window && dc == &window->dc ? 1 : 0; }

// The one surface format we offer: double-buffered RGBA, 8 bits a channel, no
// alpha, a depth buffer of at least 16 bits, no stencil, accumulation or
// auxiliary buffers. Windows whose surface supports OpenGL are created with
// it, so format 1 is their own; a surface without OpenGL has none.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
    if (!dc || !dc->window || !pfd || pfd->nSize != sizeof(PIXELFORMATDESCRIPTOR)) return 0;
    if (!dc->window->glSurface) return 0;
    const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if ((pfd->dwFlags & needed) != needed || pfd->iPixelType != PFD_TYPE_RGBA) return 0;
    if (pfd->cColorBits > 32 || pfd->cAlphaBits > 0 || pfd->cDepthBits > 24 || pfd->cStencilBits > 0 ||
        pfd->cAccumBits > 0 || pfd->cAuxBuffers > 0)
        return 0;
    return 1;
}

// A surface's format is set once.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    if (!dc || !dc->window || !dc->window->glSurface || format != 1) return FALSE;
    if (dc->pixelFormat != 0 && dc->pixelFormat != format) return FALSE;
    dc->pixelFormat = format;
    return TRUE;
}

BOOL SwapBuffers(HDC dc) {
    if (!dc || !dc->window || !dc->window->glSurface || dc->window->lost) return FALSE;
    // Without a context bound to this surface there is nothing to present.
    if (!SB().current || SB().current->window != dc->window) return FALSE;
    SB().Present(dc->window);
    return TRUE;
}

HGLRC wglCreateContext(HDC dc) {
    if (!dc || !dc->window || dc->pixelFormat == 0) return nullptr;
    return SB().CreateContext(dc->window);
}

BOOL wglMakeCurrent(HDC dc, HGLRC rc) {
    auto& p = SB();
    if (!rc) {
        // Releasing the binding succeeds whatever was bound, also nothing.
        if (p.current) SB().MakeCurrent(nullptr, nullptr);
        p.current = nullptr;
        return TRUE;
    }
    if (!dc || !dc->window || dc->window != rc->window || dc->window->lost) return FALSE;
    if (!SB().MakeCurrent(dc->window, rc)) return FALSE;
    p.current = rc;
    CapWindowAtRenderLimits(dc->window);
    return TRUE;
}

BOOL wglDeleteContext(HGLRC rc) {
    if (!rc) return FALSE;
    auto& p = SB();
    if (p.current == rc) {
        SB().MakeCurrent(nullptr, nullptr);
        p.current = nullptr;
    }
    SB().DeleteContext(rc);
    return TRUE;
}

HGLRC wglGetCurrentContext() { return SB().current; }

// Windows queues a WM_QUIT; here nothing is queued behind it that the loop
// would still hand over, so the loop ends at once.
void PostQuitMessage(int exitCode) { platform::QuitPosted(exitCode); }
