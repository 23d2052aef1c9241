// Xlib calls for x11_gl_test.cpp, apart because the X headers' names collide
// with the form library's.
#include <SDL.h>
#include <SDL_syswm.h>

namespace {
Display* DisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}
}  // namespace

bool MapAWindowNobodyOwns(SDL_Window* window) {
    Display* d = DisplayOf(window);
    if (!d) return false;
    XMapWindow(d, 0x1FFFFFF);
    XSync(d, False);
    return true;
}

bool SyncWith(SDL_Window* window) {
    Display* d = DisplayOf(window);
    if (!d) return false;
    XSync(d, False);
    return true;
}
