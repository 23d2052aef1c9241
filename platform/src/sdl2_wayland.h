// The Wayland specifics of the SDL2 backend (sdl2_wayland.cpp).
#pragma once

#include <SDL.h>

namespace sdl2 {
// Whether the window is on a Wayland compositor whose connection has been
// lost (it ended, or closed the connection on an error). SDL reports that
// only as a quit event.
bool WaylandConnectionLost(SDL_Window* window);
}  // namespace sdl2
