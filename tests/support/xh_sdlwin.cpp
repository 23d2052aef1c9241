// An SDL2 OpenGL window for the harness's own tests, built the way the demo
// builds its window: it clears to a known colour and reports on stdout, one
// line per event, what SDL delivered. It ends on SDL_QUIT.
//
// usage: xh_sdlwin [--title T] [--geometry WxH+X+Y] [--color RRGGBB]
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    std::string title = "xh sdl window";
    int x = 100, y = 100, w = 320, h = 240;
    unsigned long color = 0x208040;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--title")
            title = argv[i + 1];
        else if (a == "--geometry")
            std::sscanf(argv[i + 1], "%dx%d+%d+%d", &w, &h, &x, &y);
        else if (a == "--color")
            color = std::strtoul(argv[i + 1], nullptr, 16);
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow(title.c_str(), x, y, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    SDL_GLContext gl = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!gl) {
        std::fprintf(stderr, "window: %s\n", SDL_GetError());
        return 1;
    }
    auto draw = [&] {
        glClearColor(float((color >> 16) & 0xff) / 255.f, float((color >> 8) & 0xff) / 255.f,
                     float(color & 0xff) / 255.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(win);
    };
    draw();
    std::printf("drawn\n");

    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                std::printf("quit\n");
                SDL_GL_DeleteContext(gl);
                SDL_DestroyWindow(win);
                // No SDL_Quit: it unloads the GL vendor library, and what that
                // library still holds would show up under LeakSanitizer as leaks from
                // an unknown module, which no suppression can name.
                return 0;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) draw();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    std::printf("size %dx%d\n", e.window.data1, e.window.data2);
                else if (e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                    std::printf("maximized\n");
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                    std::printf("restored\n");
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    std::printf("focus gained\n");
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                std::printf("button %s %d x=%d y=%d\n", e.type == SDL_MOUSEBUTTONDOWN ? "down" : "up", e.button.button,
                            e.button.x, e.button.y);
                break;
            case SDL_MOUSEWHEEL: std::printf("wheel %d\n", e.wheel.y); break;
            case SDL_MOUSEMOTION:
                if (e.motion.state) std::printf("drag x=%d y=%d\n", e.motion.x, e.motion.y);
                break;
            case SDL_KEYDOWN:
                std::printf("key down %s mod=%s%s%s\n", SDL_GetKeyName(e.key.keysym.sym),
                            e.key.keysym.mod & KMOD_SHIFT ? "S" : "", e.key.keysym.mod & KMOD_CTRL ? "C" : "",
                            e.key.keysym.mod & KMOD_ALT ? "A" : "");
                break;
            default: break;
        }
    }
    return 1;
}
