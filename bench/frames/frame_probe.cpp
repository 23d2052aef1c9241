// Preloaded into a program by frame_bench: counts its buffer swaps in a
// shared page (the file named by PROZEL_FRAME_COUNTER) with the drawable's
// size at the last one, and at the first swap after the window was shown
// asks for the client size PROZEL_FRAME_SIZE (WxH), as a user's resize would.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "frame_counter.h"

namespace {
bool g_shown = false, g_asked = false;
frame_bench::Counter* g_counter = nullptr;

template <class Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

frame_bench::Counter* Counter() {
    if (g_counter) return g_counter;
    const char* path = std::getenv("PROZEL_FRAME_COUNTER");
    const int fd = path ? open(path, O_RDWR | O_CLOEXEC) : -1;
    if (fd < 0) return nullptr;
    void* map = mmap(nullptr, sizeof(frame_bench::Counter), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (map != MAP_FAILED) g_counter = static_cast<frame_bench::Counter*>(map);
    return g_counter;
}
}  // namespace

extern "C" void SDL_ShowWindow(SDL_Window* window) {
    static const auto real = Next<void (*)(SDL_Window*)>("SDL_ShowWindow");
    real(window);
    g_shown = true;
}

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    static const auto real = Next<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    real(window);
    if (!g_shown) return;
    if (!g_asked) {
        g_asked = true;
        int w = 0, h = 0;
        if (const char* size = std::getenv("PROZEL_FRAME_SIZE"); size && std::sscanf(size, "%dx%d", &w, &h) == 2)
            SDL_SetWindowSize(window, w, h);
    }
    if (frame_bench::Counter* c = Counter()) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        c->width.store(w, std::memory_order_relaxed);
        c->height.store(h, std::memory_order_relaxed);
        c->swaps.fetch_add(1, std::memory_order_release);
    }
}
