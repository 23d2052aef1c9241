// Apart from the other sources because the system headers' names (Screen,
// Window) collide with the form library's.
#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {
// Without its display the program can do nothing more, and everything that
// runs at exit would speak to the dead connection again: leave at once.
int LostDisplay(Display*) {
    static const char text[] = "prozel: the connection to the X server was lost\n";
    if (write(STDERR_FILENO, text, sizeof text - 1) < 0) {
    }
    _exit(1);
}

int QuietChildExit(Display*) { _exit(0); }
int IgnoreError(Display*, XErrorEvent*) { return 0; }
}  // namespace

namespace backend {
int X11ConnectionFd(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
    return -1;
}

void InstallDisplayLossHandler() { XSetIOErrorHandler(LostDisplay); }

// In a box's child process the parent's connection is cut off; whatever SDL
// still sends on it after the box must end the child quietly.
void DetachChildFromDisplay() {
    XSetIOErrorHandler(QuietChildExit);
    XSetErrorHandler(IgnoreError);
}
}  // namespace backend
