// Windows, device contexts, GL contexts and the screen, on SDL2.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "backend.h"
#include "sdl2_internal.h"

namespace {
// Live window records, keyed by SDL window id. CreateFormWindow adds a record and
// DestroyFormWindow takes it out before deleting it, so a lookup finds only records that still
// exist.
std::map<std::uint32_t, PlatformWindow*>& Windows() {
    static std::map<std::uint32_t, PlatformWindow*> windows;
    return windows;
}

// The one surface format we offer: double-buffered RGBA, 8 bits a channel, no
// alpha, a depth buffer of at least 16 bits, no stencil, accumulation or
// auxiliary buffers. Windows are created with it, so format 1 is their own.
void RequestSurfaceFormat() {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The compatibility profile keeps the fixed-function GL calls available.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// Takes exactly 1024 ARGB pixels; with another count the window keeps its default icon. The
// surface only borrows the pixels, with a pitch of 128 bytes a row, so freeing it leaves argb
// untouched.
void SetIcon(SDL_Window* w, const std::vector<std::uint32_t>& argb) {
    if (argb.size() != 32 * 32) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb.data()), 32, 32, 32, 32 * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(w, s);
    SDL_FreeSurface(s);
}
}  // namespace

namespace backend {

bool VideoAvailable() {
    // The outcome is kept for the life of the program: a failed start is reported once and not
    // tried again.
    static int state = 0;  // 0 untried, 1 up, -1 failed
    if (state == 0) {
        // A click that focuses the window is also a click in it.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            state = 1;
            InstallDisplayLossHandler();
            // SDL accepts GL attributes only once video is up and applies them when a window is
            // created, so they are set here, ahead of the first CreateFormWindow.
            RequestSurfaceFormat();
        } else {
            state = -1;
            std::fprintf(stderr, "prozel: no display available: %s\n", SDL_GetError());
        }
    }
    return state == 1;
}

HWND CreateFormWindow(TForm* form, const TFormDescription& d, const std::string& caption) {
    if (!VideoAvailable()) return nullptr;
    // A negative coordinate centres its own axis only: Left -1 with Top 40 gives a window centred
    // across the screen at y 40.
    const int x = d.Left < 0 ? SDL_WINDOWPOS_CENTERED : d.Left;
    const int y = d.Top < 0 ? SDL_WINDOWPOS_CENTERED : d.Top;
    // The description's size is that of the outer frame, but it serves as the client size until
    // ShowFormWindow knows the frame. The window stays hidden until then.
    SDL_Window* w = SDL_CreateWindow(caption.c_str(), x, y, d.Width > 0 ? d.Width : 1, d.Height > 0 ? d.Height : 1,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        std::fprintf(stderr, "prozel: cannot create a window: %s\n", SDL_GetError());
        return nullptr;
    }
    auto* pw = new PlatformWindow;
    pw->sdl = w;
    pw->id = SDL_GetWindowID(w);
    pw->form = form;
    // GetDC hands out the address of this member, so an HDC is valid only as long as its window
    // record.
    pw->dc.window = pw;
    pw->description = d;
    SetIcon(w, d.Icon);
    Windows()[pw->id] = pw;
    return pw;
}

void DestroyFormWindow(HWND window) {
    if (!window) return;
    // The id is read from the record, so the map entry has to go before the record is deleted.
    Windows().erase(window->id);
    SDL_DestroyWindow(window->sdl);
    delete window;
}

void SetWindowCaption(HWND window, const std::string& caption) {
    if (window) SDL_SetWindowTitle(window->sdl, caption.c_str());
}

void SetWindowClientSize(HWND window, int width, int height) {
    if (window) SDL_SetWindowSize(window->sdl, width, height);
}

void ShowFormWindow(HWND window) {
    if (!window) return;
    SDL_ShowWindow(window->sdl);
    // Only the first show corrects size and position; later ones keep what the user has made of
    // the window.
    if (window->placed) return;
    window->placed = true;
    // The frame is known only once the window manager has framed the window;
    // give it a moment, and keep the client size when there is no frame.
    int top = 0, left = 0, bottom = 0, right = 0;
    const Uint32 until = SDL_GetTicks() + 300;
    while (!SDL_TICKS_PASSED(SDL_GetTicks(), until)) {
        // SDL learns of the frame from window system events, so they must be pumped while waiting.
        // They stay queued for the main loop.
        SDL_PumpEvents();
        // Borders that are all zero count as not framed yet, so a window without a frame waits the
        // full 300 ms.
        if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) == 0 && (top || left || bottom || right))
            break;
        SDL_Delay(5);
    }
    const TFormDescription& d = window->description;
    if (top || left || bottom || right) {
        // A Width of 800 with borders of 4 left and right leaves a client width of 792; the result
        // is at least 1.
        SDL_SetWindowSize(window->sdl, std::max(1, d.Width - left - right), std::max(1, d.Height - top - bottom));
        // SDL positions the client area, hence the shift by the frame: Left 100 with a left border
        // of 4 becomes 104. If either coordinate is negative, the window stays where it was
        // centred.
        if (d.Left >= 0 && d.Top >= 0) SDL_SetWindowPosition(window->sdl, d.Left + left, d.Top + top);
    }
}

void HideFormWindow(HWND window) {
    if (window) SDL_HideWindow(window->sdl);
}

void MaximizeWindow(HWND window) {
    if (window) SDL_MaximizeWindow(window->sdl);
}

void RestoreWindow(HWND window) {
    if (window) SDL_RestoreWindow(window->sdl);
}

// The size is in pixels, which on a high-DPI display can exceed the window size. A null window
// leaves both outputs unchanged.
void DrawableSize(HWND window, int& width, int& height) {
    if (window) SDL_GL_GetDrawableSize(window->sdl, &width, &height);
}

// Measures the first display only, starting SDL video if need be; 0 means there is no display to
// ask.
int ScreenWidth() {
    SDL_DisplayMode m;
    return VideoAvailable() && SDL_GetDesktopDisplayMode(0, &m) == 0 ? m.w : 0;
}

int ScreenHeight() {
    SDL_DisplayMode m;
    return VideoAvailable() && SDL_GetDesktopDisplayMode(0, &m) == 0 ? m.h : 0;
}

TForm* FormOfWindowId(std::uint32_t id) {
    // SDL numbers windows from 1; an event with id 0 belongs to no window and goes to the main
    // form, if there is one.
    if (id == 0) return Application ? Application->MainForm() : nullptr;
    PlatformWindow* w = WindowOfId(id);
    return w ? w->form : nullptr;
}

// Null is an ordinary answer: an event still queued can name a window already destroyed.
PlatformWindow* WindowOfId(std::uint32_t id) {
    auto it = Windows().find(id);
    return it == Windows().end() ? nullptr : it->second;
}

int DisplayConnectionFd() {
    for (auto& [id, w] : Windows()) {
        const int fd = X11ConnectionFd(w->sdl);
        if (fd >= 0) return fd;
    }
    return -1;
}

}  // namespace backend

// Device contexts and GL contexts.

HDC GetDC(HWND window) { return window ? &window->dc : nullptr; }

int ReleaseDC(HWND window, HDC dc) { return window && dc == &window->dc ? 1 : 0; }

// Answers 1 or 0 and does not look for a nearest match: a request for 24 depth bits is accepted,
// one for 32 or for any alpha bits is refused.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
    if (!dc || !pfd || pfd->nSize != sizeof(PIXELFORMATDESCRIPTOR)) return 0;
    const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if ((pfd->dwFlags & needed) != needed || pfd->iPixelType != PFD_TYPE_RGBA) return 0;
    if (pfd->cColorBits > 32 || pfd->cAlphaBits > 0 || pfd->cDepthBits > 24 || pfd->cStencilBits > 0 ||
        pfd->cAccumBits > 0 || pfd->cAuxBuffers > 0)
        return 0;
    return 1;
}

// Must succeed before wglCreateContext accepts the DC. Setting format 1 again is allowed.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    if (!dc || format != 1) return FALSE;
    if (dc->pixelFormat != 0 && dc->pixelFormat != format) return FALSE;
    dc->pixelFormat = format;
    return TRUE;
}

BOOL SwapBuffers(HDC dc) {
    if (!dc || !dc->window) return FALSE;
    SDL_GL_SwapWindow(dc->window->sdl);
    return TRUE;
}

HGLRC wglCreateContext(HDC dc) {
    if (!dc || !dc->window || dc->pixelFormat == 0) return nullptr;
    // SDL makes a new context current, which wglCreateContext must not do, so the previous binding
    // is remembered and put back.
    SDL_Window* prevWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext prev = SDL_GL_GetCurrentContext();
    SDL_GLContext ctx = SDL_GL_CreateContext(dc->window->sdl);
    if (!ctx) return nullptr;
    SDL_GL_MakeCurrent(prevWindow, prev);
    return new PlatformGLContext{ctx, dc->window};
}

BOOL wglMakeCurrent(HDC dc, HGLRC rc) {
    if (!rc) {
        if (backend::VideoAvailable()) SDL_GL_MakeCurrent(nullptr, nullptr);
        return TRUE;
    }
    // A context can be bound only to the window it was created for.
    if (!dc || !dc->window || dc->window != rc->window) return FALSE;
    // The swap interval belongs to the current context, so it can be set only after this bind has
    // succeeded.
    if (SDL_GL_MakeCurrent(dc->window->sdl, rc->context) != 0) return FALSE;
    // Frames are paced by the timer; a swap must never wait for the display.
    SDL_GL_SetSwapInterval(0);
    return TRUE;
}

BOOL wglDeleteContext(HGLRC rc) {
    if (!rc) return FALSE;
    // Unbind first, so that no deleted context stays current.
    if (SDL_GL_GetCurrentContext() == rc->context) SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(rc->context);
    delete rc;
    return TRUE;
}

// Goes straight to SDL, without ShowFormWindow's frame correction. TRUE means only that there was
// a window, not that it was visible before.
BOOL ShowWindow(HWND window, int command) {
    if (!window) return FALSE;
    switch (command) {
        case SW_HIDE: SDL_HideWindow(window->sdl); break;
        case SW_SHOWMAXIMIZED: SDL_ShowWindow(window->sdl); SDL_MaximizeWindow(window->sdl); break;
        case SW_SHOWMINIMIZED: SDL_MinimizeWindow(window->sdl); break;
        case SW_RESTORE: SDL_RestoreWindow(window->sdl); break;
        default: SDL_ShowWindow(window->sdl); break;
    }
    return TRUE;
}

// The exit code is ignored.
void PostQuitMessage(int) {
    if (Application) Application->Terminate();
}
