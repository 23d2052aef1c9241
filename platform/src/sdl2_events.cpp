// The SDL2 backend's events: the wait, and SDL events into window messages
// for the shared loop.
#include <SDL.h>

#include "posix_signals.h"
#include "sdl2_internal.h"

namespace sdl2 {

void Sdl2Backend::Translate(const SDL_Event& ev, std::vector<platform::WindowMessage>& out) {
    if (ev.type == FWakeEvent) return;
    if (ev.type == SDL_SYSWMEVENT) {
        int w = 0, h = 0;
        if (X11RootResized(ev.syswm.msg, w, h)) {
            FScreenWidth = w;
            FScreenHeight = h;
        }
        return;
    }
    TranslateEnv env;
    env.modifiers = SDL_GetModState();
    if (ev.type == SDL_WINDOWEVENT) {
        if (Sdl2Window* w = WindowOfId(ev.window.windowID)) {
            ClientSize(w, env.drawableWidth, env.drawableHeight);
            env.maximized = (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
        }
    }
    if (ev.type == SDL_MOUSEWHEEL) SDL_GetGlobalMouseState(&env.screenX, &env.screenY);
    for (const RoutedMessage& r : FTranslator.Translate(ev, env)) {
        HWND target = nullptr;
        if (r.windowId != 0) {
            target = WindowOfId(r.windowId);
            if (!target) continue;  // a window already gone
        }
        out.push_back({target, r.message});
    }
}

void Sdl2Backend::GetMessages(int timeoutMs, int maxEvents, std::vector<platform::WindowMessage>& out) {
    SDL_Event ev;
    int handled = 0;
    if (timeoutMs != 0 && !SDL_PollEvent(nullptr)) {
        if (timeoutMs < 0 ? SDL_WaitEvent(&ev) : SDL_WaitEventTimeout(&ev, timeoutMs)) {
            Translate(ev, out);
            ++handled;
        }
    }
    while (handled < maxEvents && SDL_PollEvent(&ev)) {
        Translate(ev, out);
        ++handled;
    }
}

void Sdl2Backend::Wake() {
    SDL_Event ev{};
    ev.type = FWakeEvent;
    SDL_PushEvent(&ev);
}

int Sdl2Backend::TakeQuitRequest() { return posix::TakeQuitSignal(); }

}  // namespace sdl2
