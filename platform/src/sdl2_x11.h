// The X11 specifics of the SDL2 backend (sdl2_x11.cpp), declared apart
// because the X headers' names (Screen, Window) collide with the form
// library's.
#pragma once

#include <SDL.h>

#include <vector>

#include "standin_frame_extents.h"

namespace sdl2 {
// Errors and the lost connection: reported on standard error, never
// through exit().
void InstallX11Handlers();
bool X11HasWindowManager(SDL_Window* window);
// Asks the window manager for the frame it will add to a window not yet
// mapped, without waiting: its answer comes while the program goes on.
void X11AskFrameExtents(SDL_Window* window);
// That frame, asked for again and waited for if no answer is in yet. Values
// as the window manager reports them, unchecked.
bool X11RequestFrameExtents(SDL_Window* window, platform::FrameExtents& e);
// Resizes a window not yet shown and waits (briefly) until the server has
// the new size. False when not on X11.
bool X11ResizeHidden(SDL_Window* window, int width, int height);
// Maps or unmaps a window and waits until the server has done it, as SDL's
// show and hide do, except that the wait also ends when the window is found
// destroyed, for which no map ever comes. SDL then finds it in that state
// and does not wait itself. False for a window that is gone; true when not
// on X11.
bool X11SetMapped(SDL_Window* window, bool mapped);
// Returns when the server has sent something, or after timeoutMs.
void X11WaitForTraffic(SDL_Window* window, int timeoutMs);
// The X window id, 0 when not on X11.
unsigned long X11WindowId(SDL_Window* window);
// Starts reporting the root window's size changes as SDL_SYSWMEVENTs; the
// root's current size into width and height. False when not on X11.
bool X11WatchRoot(SDL_Window* window, int& width, int& height);
// A SDL_SYSWMEVENT that is a root size change: the new size.
bool X11RootResized(const SDL_SysWMmsg* msg, int& width, int& height);

// The program's own windows, by X window id. One found gone (an error says
// it does not exist, or another client destroyed it: X11NoteDestroyed) is
// lost: no error about it is written. Every other X error is written once.
void X11Own(unsigned long xid);
void X11Disown(unsigned long xid);
// A SDL_SYSWMEVENT that says one of the program's windows was destroyed;
// true when it was one.
bool X11NoteDestroyed(const SDL_SysWMmsg* msg);
// The windows found lost since the last call.
std::vector<unsigned long> X11TakeLost();
// Before SDL destroys a lost window: SDL hides a window it believes shown
// and waits for the server to say it is unmapped, which it never says of a
// window that is gone.
void X11BeforeDestroyingLost(SDL_Window* window);
}  // namespace sdl2
