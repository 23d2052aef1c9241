// The SDL2 backend's pump: the wait, SDL events into window messages, and
// each message or due tick handed to the shared side, one at a time.
#include <SDL.h>

#include "posix_signals.h"
#include "rules.h"
#include "sdl2_deadkeys.h"
#include "sdl2_internal.h"

namespace sdl2 {

bool Sdl2Backend::Translate(const SDL_Event& ev) {
    if (ev.type == FWakeEvent) return true;
    if (ev.type == SDL_SYSWMEVENT) {
        int w = 0, h = 0;
        if (X11RootResized(ev.syswm.msg, w, h)) {
            FScreenWidth = w;
            FScreenHeight = h;
        }
        if (const unsigned accent = X11DeadCharOf(ev.syswm.msg)) Queue(FTranslator.DeadKey(accent));
        return false;
    }
    TranslateEnv env;
    if (ev.type == SDL_WINDOWEVENT) {
        if (Sdl2Window* w = WindowOfId(ev.window.windowID)) {
            ClientSize(w, env.drawableWidth, env.drawableHeight);
            env.maximized = (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
        }
    }
    if (ev.type == SDL_MOUSEMOTION || ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP) {
        const Uint32 id = ev.type == SDL_MOUSEMOTION ? ev.motion.windowID : ev.button.windowID;
        if (Sdl2Window* w = WindowOfId(id)) {
            ClientSize(w, env.drawableWidth, env.drawableHeight);
            SDL_GetWindowSize(w->sdl, &env.unitsWidth, &env.unitsHeight);
        }
    }
    if (ev.type == SDL_MOUSEWHEEL) SDL_GetGlobalMouseState(&env.screenX, &env.screenY);
    if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        // The lock keys may have changed while another window had the keys.
        const SDL_Keymod m = SDL_GetModState();
        keys.SetLocks((m & KMOD_CAPS) != 0, (m & KMOD_NUM) != 0, (m & KMOD_SCROLL) != 0);
    }
    Queue(FTranslator.Translate(ev, env));
    asyncKeys = FTranslator.Keys();
    return false;
}

void Sdl2Backend::Queue(const std::vector<RoutedMessage>& routed) {
    for (const RoutedMessage& r : routed) {
        HWND target = nullptr;
        if (r.windowId != 0) {
            target = WindowOfId(r.windowId);
            if (!target) continue;  // a window already gone
        }
        FQueue.Push(target, r.message);
    }
}

bool Sdl2Backend::DeliverQueued() {
    platform::MessageQueue::Entry q;
    if (!FQueue.Take(q)) return false;
    keys.Apply(q.message);
    platform::Deliver(q.window, q.window ? q.window->form : nullptr, q.message);
    return true;
}

bool Sdl2Backend::LoseWindows() {
    bool any = false;
    for (unsigned long xid : X11TakeLost()) {
        for (auto& [id, w] : FWindows) {
            if (w->xid != xid || w->lost) continue;
            w->lost = true;
            FQueue.Forget(w);
            platform::WindowLost(w, w->form);
            any = true;
            break;
        }
    }
    return any;
}

bool Sdl2Backend::Pump(int timeoutMs) {
    // A loss handed over is this turn's message: the loop may have ended.
    if (LoseWindows()) return true;
    FWoken = false;
    // In turns (rules.h).
    const auto tick = [this] { return FTimers.DeliverDue(); };
    if (FTurns.HandOver([this] { return PollReady() && DeliverQueued(); }, tick)) return true;
    // Woken (a box has ended, a quit signal came): the caller looks at why
    // before more input is read or waited for.
    if (FWoken) return false;
    const int wait = FTimers.WaitMs(timeoutMs);
    SDL_Event ev;
    if (wait != 0 && (wait < 0 ? SDL_WaitEvent(&ev) : SDL_WaitEventTimeout(&ev, wait))) FWoken = Translate(ev);
    LoseWindows();
    if (!FWoken && FQueue.FrontMayBeSuperseded()) PollReady();
    return FTurns.HandOver([this] { return DeliverQueued(); }, tick);
}

// Translates the events that are ready when no message waits, or when the
// next one may be superseded by a later one (a flood of resizes): all that
// SDL holds, which it bounds itself, up to a wake-up. False when no message
// waits.
bool Sdl2Backend::PollReady() {
    constexpr std::size_t kBatch = 65535;
    if (!FQueue.Empty() && !FQueue.FrontMayBeSuperseded()) return true;
    SDL_PumpEvents();
    SDL_Event ev;
    while (!FWoken && FQueue.Size() < kBatch &&
           SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        FWoken = Translate(ev);
    return !FQueue.Empty();
}

void Sdl2Backend::Post(HWND window, const TMessage& m) { FQueue.Push(window, m); }

void Sdl2Backend::Wake() {
    SDL_Event ev{};
    ev.type = FWakeEvent;
    SDL_PushEvent(&ev);
}

int Sdl2Backend::TakeQuitRequest() { return posix::TakeQuitSignal(); }

}  // namespace sdl2
