// TTimer on the system's timer: WM_TIMER is message-driven, at most one is
// pending per timer and late ticks are coalesced, which is the behaviour the
// class promises. Every timer belongs to one message-only window.
#include "win32_internal.h"

namespace win32 {
namespace {

LRESULT CALLBACK TimerWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
        auto& timers = S().timers;
        const auto it = timers.find(static_cast<UINT_PTR>(wParam));
        // Stopped or destroyed since the system queued the tick: nothing.
        if (it != timers.end()) {
            TTimer* timer = it->second;
            Guarded([timer] { timer->Tick(); });
        }
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

HWND TimerWindow() {
    State& s = S();
    if (!s.timerWindow) {
        if (!s.timerClass) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = TimerWindowProc;
            wc.hInstance = s.instance;
            wc.lpszClassName = L"ProzelTimers";
            s.timerClass = RegisterClassExW(&wc);
        }
        s.timerWindow = CreateWindowExW(0, ClassName(s.timerClass), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        s.instance, nullptr);
    }
    return s.timerWindow;
}

UINT_PTR IdOf(TTimer* timer) {
    for (const auto& [id, t] : S().timers)
        if (t == timer) return id;
    return 0;
}

void Stop(TTimer* timer) {
    if (const UINT_PTR id = IdOf(timer)) {
        KillTimer(TimerWindow(), id);
        S().timers.erase(id);
        // A tick already queued for it finds no timer and does nothing.
    }
}

}  // namespace
}  // namespace win32

TTimer::~TTimer() { win32::Stop(this); }

void TTimer::Reschedule() {
    win32::Stop(this);
    if (!FEnabled || FInterval == 0) return;
    // A fresh id each time, so that a tick queued under the old one is
    // recognised as stale.
    win32::State& s = win32::S();
    const UINT_PTR id = s.nextTimerId++;
    if (SetTimer(win32::TimerWindow(), id, FInterval, nullptr)) s.timers[id] = this;
}
