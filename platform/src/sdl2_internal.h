// Shared by the SDL2 sources: the window records behind the opaque handles.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "Forms.h"

struct PlatformDC {
    PlatformWindow* window = nullptr;
    int pixelFormat = 0;
};

struct PlatformWindow {
    SDL_Window* sdl = nullptr;
    std::uint32_t id = 0;
    TForm* form = nullptr;
    PlatformDC dc;
    TFormDescription description;
    bool placed = false;  // outer frame put where the description says
};

struct PlatformGLContext {
    SDL_GLContext context = nullptr;
    PlatformWindow* window = nullptr;
};

namespace backend {
// The form behind an SDL window id; 0 stands for the main form.
TForm* FormOfWindowId(std::uint32_t id);
PlatformWindow* WindowOfId(std::uint32_t id);
// The X connection's descriptor, -1 when the video driver has none.
int DisplayConnectionFd();
int X11ConnectionFd(SDL_Window* window);
void InstallDisplayLossHandler();
void DetachChildFromDisplay();
}  // namespace backend
