// The X11 specifics of the SDL2 backend (sdl2_syswm.cpp), declared apart
// because the X headers' names (Screen, Window) collide with the form
// library's.
#pragma once

#include <SDL.h>

#include "standin_frame_extents.h"

namespace sdl2 {
// Errors and the lost connection: reported on standard error, never
// through exit().
void InstallX11Handlers();
bool X11HasWindowManager(SDL_Window* window);
// Values as the window manager reports them, unchecked.
bool X11RequestFrameExtents(SDL_Window* window, platform::FrameExtents& e);
// The X window id, 0 when not on X11.
unsigned long X11WindowId(SDL_Window* window);
// Starts reporting the root window's size changes as SDL_SYSWMEVENTs; the
// root's current size into width and height. False when not on X11.
bool X11WatchRoot(SDL_Window* window, int& width, int& height);
// A SDL_SYSWMEVENT that is a root size change: the new size.
bool X11RootResized(const SDL_SysWMmsg* msg, int& width, int& height);
}  // namespace sdl2
