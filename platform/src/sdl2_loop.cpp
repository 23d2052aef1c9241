// The message loop: SDL events and due timer ticks, one at a time, on the one
// GUI thread. It sleeps in the event wait until an event arrives or the next
// tick is due; it never spins.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "ExtCtrls.h"
#include "backend.h"
#include "sdl2_internal.h"
#include "sdl2_translate.h"
#include "timer_schedule.h"

namespace {

struct Loop {
    TimerSchedule timers;
    EventTranslator translator;
    int modalDepth = 0;
    Uint32 wakeEvent = static_cast<Uint32>(-1);
};

Loop& L() {
    static Loop loop;
    return loop;
}

bool IsInput(unsigned msg) {
    return (msg >= WM_KEYDOWN && msg <= 0x0109) || (msg >= WM_MOUSEMOVE && msg <= WM_XBUTTONDBLCLK) ||
           msg == WM_CLOSE;
}

// Runs one message's or tick's handler; what it throws is shown and the loop
// goes on.
template <class F>
void Guarded(F&& handler) {
    try {
        handler();
    } catch (Exception& e) {
        Application->ShowException(&e);
    } catch (std::exception& e) {
        Exception wrapped(e.what());
        Application->ShowException(&wrapped);
    } catch (...) {
        Exception wrapped("");
        Application->ShowException(&wrapped);
    }
}

void HandleEvent(const SDL_Event& ev) {
    if (ev.type == L().wakeEvent) return;
    TranslateEnv env;
    env.modifiers = SDL_GetModState();
    std::uint32_t windowId = 0;
    if (ev.type == SDL_WINDOWEVENT) windowId = ev.window.windowID;
    if (PlatformWindow* w = backend::WindowOfId(windowId)) {
        SDL_GL_GetDrawableSize(w->sdl, &env.drawableWidth, &env.drawableHeight);
        env.maximized = (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
    }
    if (ev.type == SDL_MOUSEWHEEL) SDL_GetGlobalMouseState(&env.screenX, &env.screenY);
    for (const RoutedMessage& r : L().translator.Translate(ev, env)) {
        if (L().modalDepth > 0 && IsInput(r.message.Msg)) continue;
        if (TForm* form = backend::FormOfWindowId(r.windowId))
            Guarded([&] { form->Perform(r.message.Msg, r.message.WParam, r.message.LParam); });
    }
}

void FireDueTimers() {
    for (const void* t : L().timers.TakeDue(TimerSchedule::Clock::now())) {
        // An earlier tick in this turn may have stopped or destroyed it.
        if (!L().timers.Running(t)) continue;
        auto* timer = const_cast<TTimer*>(static_cast<const TTimer*>(t));
        Guarded([timer] { timer->Tick(); });
    }
}

// Milliseconds until the next tick, rounded up so that a wake-up is never
// early; -1 with no timer running.
int WaitTimeout() {
    auto due = L().timers.NextDue();
    if (!due) return -1;
    const auto left = *due - TimerSchedule::Clock::now();
    if (left <= std::chrono::nanoseconds::zero()) return 0;
    return static_cast<int>(std::ceil(std::chrono::duration<double, std::milli>(left).count()));
}

}  // namespace

namespace backend {

void TimerChanged(TTimer* timer) {
    if (timer->Enabled())
        L().timers.Start(timer, timer->Interval(), TimerSchedule::Clock::now());
    else
        L().timers.Stop(timer);
}

void TimerDestroyed(TTimer* timer) { L().timers.Stop(timer); }

void PumpMessages(bool wait) {
    if (!VideoAvailable()) {
        // Without a display only timers can make progress.
        if (wait) {
            auto due = L().timers.NextDue();
            if (!due) {
                if (Application) Application->Terminate();
                return;
            }
            std::this_thread::sleep_until(*due);
        }
        FireDueTimers();
        return;
    }
    PrepareWake();
    SDL_Event ev;
    if (wait && !SDL_PollEvent(nullptr)) {
        const int timeout = WaitTimeout();
        if (timeout != 0 && (timeout < 0 ? SDL_WaitEvent(&ev) : SDL_WaitEventTimeout(&ev, timeout))) HandleEvent(ev);
    }
    // A bounded batch, so that a flood of input cannot starve the timers.
    for (int i = 0; i < 256 && SDL_PollEvent(&ev); ++i) HandleEvent(ev);
    FireDueTimers();
}

void RunModalLoop(const std::function<bool()>& done) {
    ++L().modalDepth;
    try {
        while (!done()) PumpMessages(true);
    } catch (...) {
        --L().modalDepth;
        throw;
    }
    --L().modalDepth;
}

void PrepareWake() {
    if (L().wakeEvent == static_cast<Uint32>(-1)) L().wakeEvent = SDL_RegisterEvents(1);
}

void WakeLoop() {
    if (L().wakeEvent == static_cast<Uint32>(-1)) return;
    SDL_Event ev{};
    ev.type = L().wakeEvent;
    SDL_PushEvent(&ev);
}

}  // namespace backend
