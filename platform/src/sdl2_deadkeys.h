// Dead keys under SDL2 on X11: SDL reports the key, without saying it is a
// dead one, and the character the next key makes. The input method takes the
// key's press, so only its release, which comes between SDL's key-down and
// key-up, says which accent it waits to put on that character.
#pragma once

#include <SDL.h>

namespace sdl2 {
// The spacing form of the accent of a SDL_SYSWMEVENT's key release (U+0060
// for a dead grave, U+00B4 for a dead acute), 0 for any other event or key.
unsigned X11DeadCharOf(const SDL_SysWMmsg* msg);
}  // namespace sdl2
