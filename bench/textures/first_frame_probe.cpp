// Preloaded into a program by mipmap_bench: at the first buffer swap after a
// window was shown, writes the CLOCK_MONOTONIC time in nanoseconds to the
// file named by PROZEL_FIRST_FRAME and ends the program at once.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
bool g_shown = false;

template <class Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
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
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* path = std::getenv("PROZEL_FIRST_FRAME")) {
        if (FILE* f = std::fopen(path, "w")) {
            std::fprintf(f, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fclose(f);
        }
    }
    _exit(0);
}
