// The SDL2 backend: start-up, windows, GL contexts and the screen.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "posix_signals.h"
#include "rules.h"
#include "sdl2_deadkeys.h"
#include "sdl2_internal.h"
#include "sdl2_wayland.h"

namespace sdl2 {
namespace {

// What ChoosePixelFormat's one format stands for, asked of every window.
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
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

bool IsWindowless(const char* driver) {
    return driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

void SetIcon(SDL_Window* w, const std::vector<std::uint32_t>& argb) {
    if (argb.size() != 32 * 32) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb.data()), 32, 32, 32, 32 * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(w, s);
    SDL_FreeSurface(s);
}

SDL_Window* Native(HWND window) { return static_cast<Sdl2Window*>(window)->sdl; }

// Client pixels in SDL's window units. They are the same but on a scaled
// Wayland output, where a unit is several of the drawable's pixels.
void ToWindowUnits(SDL_Window* sw, int& width, int& height) {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(sw, &w, &h);
    SDL_GL_GetDrawableSize(sw, &pw, &ph);
    if (w > 0 && pw > w) width = std::max(1, static_cast<int>((static_cast<long long>(width) * w + pw / 2) / pw));
    if (h > 0 && ph > h) height = std::max(1, static_cast<int>((static_cast<long long>(height) * h + ph / 2) / ph));
}

}  // namespace

Sdl2Backend::Sdl2Backend() {
    FWakeEvent = SDL_RegisterEvents(1);
    InstallX11Handlers();
    RequestSurfaceFormat();
    // Root window events arrive as SDL_SYSWMEVENTs; of those only the
    // root's size changes, the end of a window of ours and the presses of
    // dead keys are queued, so input is not doubled.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // Characters come as text events, which WM_CHAR follows.
    SDL_StartTextInput();
    SDL_SetEventFilter(
        [](void* backend, SDL_Event* ev) -> int {
            if (ev->type == SDL_QUIT) static_cast<Sdl2Backend*>(backend)->LeaveIfCompositorLost();
            int w = 0, h = 0;
            return ev->type != SDL_SYSWMEVENT || X11RootResized(ev->syswm.msg, w, h) ||
                   X11NoteDestroyed(ev->syswm.msg) || X11DeadCharOf(ev->syswm.msg) != 0;
        },
        this);
    FUsable = posix::InstallQuitSignals([this] { Wake(); });
}

// A lost Wayland compositor comes as a quit event. As with a lost X
// server, the program can do nothing more, and everything that runs at
// exit would speak to the dead connection: it leaves at once.
void Sdl2Backend::LeaveIfCompositorLost() {
    for (const auto& [id, w] : FWindows) {
        if (!WaylandConnectionLost(w->sdl)) continue;
        platform::ErrorLine("the connection to the Wayland compositor was lost");
        _exit(1);
    }
}

// Windows

Sdl2Window* Sdl2Backend::WindowOfId(std::uint32_t id) const {
    auto it = FWindows.find(id);
    return it == FWindows.end() ? nullptr : it->second;
}

// The placement's outer rectangle is the client area's first guess; the
// stand-in's ShowWindow corrects it for the frame when it first shows it.
HWND Sdl2Backend::CreateWindow(TForm* form, const TFormDescription& d, const platform::Placement& at,
                               const std::string& caption) {
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const int x = at.x, y = at.y, w = at.width, h = at.height;
    bool gl = true;
    SDL_Window* sw = SDL_CreateWindow(caption.c_str(), x, y, w, h, flags | SDL_WINDOW_OPENGL);
    if (!sw) {
        // No OpenGL on this display (an X server without GLX): a plain
        // window still shows the form, and the GL set-up reports the rest.
        platform::ErrorLine("no OpenGL for the window: %s", SDL_GetError());
        gl = false;
        sw = SDL_CreateWindow(caption.c_str(), x, y, w, h, flags);
    }
    if (!sw) {
        platform::ErrorLine("the window cannot be created: %s", SDL_GetError());
        return nullptr;
    }
    auto* pw = new Sdl2Window;
    pw->sdl = sw;
    pw->xid = X11WindowId(sw);
    X11Own(pw->xid);
    pw->id = SDL_GetWindowID(sw);
    pw->form = form;
    pw->dc.window = pw;
    pw->description = d;
    pw->placement = at;
    pw->glSurface = gl;
    SetIcon(sw, d.Icon);
    X11AskFrameExtents(sw);
    FWindows[pw->id] = pw;
    if (!FWatchingRoot) {
        int rw = 0, rh = 0;
        if (X11WatchRoot(sw, rw, rh)) {
            FWatchingRoot = true;
            FScreenWidth = rw;
            FScreenHeight = rh;
        }
    }
    return pw;
}

void Sdl2Backend::DestroyWindow(HWND window) {
    auto* w = static_cast<Sdl2Window*>(window);
    FWindows.erase(w->id);
    FQueue.Forget(w);
    if (w->lost) X11BeforeDestroyingLost(w->sdl);
    SDL_DestroyWindow(w->sdl);
    X11Disown(w->xid);
    delete w;
}

void Sdl2Backend::SetCaption(HWND window, const std::string& caption) {
    SDL_SetWindowTitle(Native(window), caption.c_str());
}

void Sdl2Backend::SetClientSize(HWND window, int width, int height) {
    SDL_Window* sw = Native(window);
    ToWindowUnits(sw, width, height);
    // SDL waits for the server to take a resize in steps of 10 ms, and only
    // once it has found the size unchanged: the placement before the first
    // map would pay that in about half of all starts. The resize is made and
    // waited for here first; SDL then finds the window at its size and
    // records it at once, as after its own wait.
    if (!(SDL_GetWindowFlags(sw) & SDL_WINDOW_SHOWN)) {
        int maxWidth = 0, maxHeight = 0;
        SDL_GetWindowMaximumSize(sw, &maxWidth, &maxHeight);
        X11ResizeHidden(sw, std::max(1, maxWidth > 0 ? std::min(width, maxWidth) : width),
                        std::max(1, maxHeight > 0 ? std::min(height, maxHeight) : height));
    }
    SDL_SetWindowSize(sw, width, height);
}

void Sdl2Backend::SetClientPosition(HWND window, int x, int y) { SDL_SetWindowPosition(Native(window), x, y); }

void Sdl2Backend::SetMaximumClientSize(HWND window, int width, int height) {
    ToWindowUnits(Native(window), width, height);
    SDL_SetWindowMaximumSize(Native(window), width, height);
}

void Sdl2Backend::ClientSize(HWND window, int& width, int& height) {
    if (window->glSurface)
        SDL_GL_GetDrawableSize(Native(window), &width, &height);
    else
        SDL_GetWindowSize(Native(window), &width, &height);
}

// SDL waits for the server to map or unmap the window, without end; a
// window another program has destroyed never is. The loop says it is lost.
void Sdl2Backend::Map(HWND window) {
    if (!window->lost && X11SetMapped(Native(window), true)) SDL_ShowWindow(Native(window));
}
void Sdl2Backend::Unmap(HWND window) {
    if (!window->lost && X11SetMapped(Native(window), false)) SDL_HideWindow(Native(window));
}
void Sdl2Backend::Maximize(HWND window) { SDL_MaximizeWindow(Native(window)); }
void Sdl2Backend::Minimize(HWND window) { SDL_MinimizeWindow(Native(window)); }
void Sdl2Backend::Restore(HWND window) { SDL_RestoreWindow(Native(window)); }

bool Sdl2Backend::HasWindowManager(HWND window) { return X11HasWindowManager(Native(window)); }

bool Sdl2Backend::RequestFrameExtents(HWND window, platform::FrameExtents& e) {
    return X11RequestFrameExtents(Native(window), e);
}

bool Sdl2Backend::AwaitFrameExtents(HWND window, int timeoutMs, platform::FrameExtents& e) {
    const Uint32 until = SDL_GetTicks() + static_cast<Uint32>(timeoutMs);
    while (!SDL_TICKS_PASSED(SDL_GetTicks(), until)) {
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(Native(window), &e.top, &e.left, &e.bottom, &e.right) == 0 &&
            (e.top || e.left || e.bottom || e.right))
            return true;
        // The frame comes as a property change: wake on it.
        X11WaitForTraffic(Native(window), 1);
    }
    return false;
}

// GL contexts

PlatformGLContext* Sdl2Backend::CreateContext(HWND window) {
    SDL_Window* prevWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext prev = SDL_GL_GetCurrentContext();
    SDL_GLContext ctx = SDL_GL_CreateContext(Native(window));
    if (!ctx) return nullptr;
    SDL_GL_MakeCurrent(prevWindow, prev);
    auto* rc = new Sdl2GLContext;
    rc->context = ctx;
    rc->window = window;
    return rc;
}

bool Sdl2Backend::MakeCurrent(HWND window, PlatformGLContext* rc) {
    if (!rc) return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
    if (SDL_GL_MakeCurrent(Native(window), static_cast<Sdl2GLContext*>(rc)->context) != 0) return false;
    // Frames are paced by the timer; a swap must never wait for the display.
    SDL_GL_SetSwapInterval(0);
    return true;
}

void Sdl2Backend::DeleteContext(PlatformGLContext* rc) {
    auto* c = static_cast<Sdl2GLContext*>(rc);
    SDL_GL_DeleteContext(c->context);
    delete c;
}

void Sdl2Backend::Present(HWND window) {
    // A window the program has not shown has no picture to update: the frame
    // stays in the back buffer (the frame itself has been flushed), and the
    // copy to the server is saved. Every frame starts with a clear.
    if (!(SDL_GetWindowFlags(Native(window)) & SDL_WINDOW_SHOWN)) return;
    SDL_GL_SwapWindow(Native(window));
}

// The screen

int Sdl2Backend::ScreenWidth() {
    if (FWatchingRoot) return FScreenWidth;
    SDL_DisplayMode m;
    return SDL_GetDesktopDisplayMode(0, &m) == 0 ? m.w : 0;
}

int Sdl2Backend::ScreenHeight() {
    if (FWatchingRoot) return FScreenHeight;
    SDL_DisplayMode m;
    return SDL_GetDesktopDisplayMode(0, &m) == 0 ? m.h : 0;
}

}  // namespace sdl2

namespace platform {

std::unique_ptr<Backend> CreateSdl2Backend() {
    // Before the first reason line, with or without a display.
    posix::IgnoreBrokenPipes();
    // A click that focuses the window is also a click in it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Quit signals are ours (they must work inside a box), and a closed
    // window is one close request, not a close and then a quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint("SDL_QUIT_ON_LAST_WINDOW_CLOSE", "0");
    // Unless asked for by name, SDL's windowless drivers are no display:
    // without one SDL falls back to offscreen, where the program would run
    // unseen for ever.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool driverAsked = asked && *asked;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        platform::ErrorLine("no display available: %s", SDL_GetError());
        return nullptr;
    }
    if (!driverAsked && sdl2::IsWindowless(SDL_GetCurrentVideoDriver())) {
        platform::ErrorLine("no display available: no window system (only SDL's %s video driver)",
                            SDL_GetCurrentVideoDriver());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto backend = std::make_unique<sdl2::Sdl2Backend>();
    if (!backend->Usable()) {
        backend.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return backend;
}

}  // namespace platform
