// Apart from the other sources because the system headers' names (Screen,
// Window) collide with the form library's.
#include <SDL.h>
#include <SDL_syswm.h>

namespace backend {
int X11ConnectionFd(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
    return -1;
}
}  // namespace backend
