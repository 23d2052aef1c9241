#include <SDL.h>
#include <signal.h>

#include <cstring>

#include "platform_state.h"
#include "posix_signals.h"
#include "rules_backend.h"

namespace rules {
void Install() { platform::B(); }
// SDL's dummy driver makes windows but shows no box.
bool HasBoxes() { return std::strcmp(SDL_GetCurrentVideoDriver(), "dummy") != 0; }
bool HasWindows() { return true; }
int RequestQuit() {
    raise(SIGTERM);
    return 128 + SIGTERM;
}
void ForgetQuit() { posix::ForgetQuitSignals(); }
}  // namespace rules
