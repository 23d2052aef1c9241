// The Wayland specifics under SDL2. SDL loads libwayland-client itself; the
// one call needed here is taken from the library it has loaded, so the
// program needs no Wayland library where it runs on X alone.
#include "sdl2_wayland.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace sdl2 {
namespace {
using GetErrorFn = int (*)(struct wl_display*);

GetErrorFn GetError() {
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    return library ? reinterpret_cast<GetErrorFn>(dlsym(library, "wl_display_get_error")) : nullptr;
}
}  // namespace

bool WaylandConnectionLost(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
    static const GetErrorFn getError = GetError();
    return getError && getError(info.info.wl.display) != 0;
}

}  // namespace sdl2
