// The SDL2 backend's pump: the wait, SDL events into window messages, and
// each message or due tick handed to the shared side, one at a time.
#include <SDL.h>

#include "posix_signals.h"
#include "rules.h"
#include "sdl2_internal.h"

namespace sdl2 {

void Sdl2Backend::Translate(const SDL_Event& ev) {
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
        FQueue.push_back({target, r.message});
    }
}

bool Sdl2Backend::DeliverQueued() {
    if (FQueue.empty()) return false;
    Queued q = FQueue.front();
    FQueue.pop_front();
    platform::Deliver(q.window, q.window ? q.window->form : nullptr, q.message);
    return true;
}

// Ticks and messages take turns: a flood of input cannot hold the timers
// back, and ticks that take longer than their interval cannot hold input
// back.
bool Sdl2Backend::Pump(int timeoutMs) {
    const bool messageFirst = FTickedLast;
    FTickedLast = false;
    if (messageFirst && PollReady() && DeliverQueued()) return true;
    if (FTimers.DeliverDue()) {
        FTickedLast = true;
        return true;
    }
    if (PollReady() && DeliverQueued()) return true;
    const int wait = FTimers.WaitMs(timeoutMs);
    SDL_Event ev;
    if (wait != 0 && (wait < 0 ? SDL_WaitEvent(&ev) : SDL_WaitEventTimeout(&ev, wait))) Translate(ev);
    if (DeliverQueued()) return true;
    FTickedLast = FTimers.DeliverDue();
    return FTickedLast;
}

// Translates ready events until one yields a message; false when none does.
bool Sdl2Backend::PollReady() {
    SDL_Event ev;
    while (FQueue.empty() && SDL_PollEvent(&ev)) Translate(ev);
    return !FQueue.empty();
}

void Sdl2Backend::Post(HWND window, const TMessage& m) { FQueue.push_back({window, m}); }

void Sdl2Backend::Wake() {
    SDL_Event ev{};
    ev.type = FWakeEvent;
    SDL_PushEvent(&ev);
}

int Sdl2Backend::TakeQuitRequest() { return posix::TakeQuitSignal(); }

}  // namespace sdl2
