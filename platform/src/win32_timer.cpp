// TTimer's ticks: a tick source (win32_ticks.h) posts them to one
// message-only window, at most one pending per timer and late ones
// coalesced, which is what the class promises; the shared side is handed
// each one. This file is the whole of it, so that another timer source can
// take its place.
#include "ExtCtrls.h"
#include "rules.h"
#include "win32_internal.h"
#include "win32_ticks.h"

namespace win32 {

LRESULT CALLBACK TimerWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_TIMER && msg != kTickMessage) return DefWindowProcW(window, msg, wParam, lParam);
    auto* self = reinterpret_cast<Timers*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->FSource) return 0;
    const auto id = static_cast<UINT_PTR>(wParam);
    // Stopped, restarted or destroyed since the tick was queued: nothing.
    if (!self->FSource->Take(id)) return 0;
    const auto it = self->FIds.find(id);
    if (it != self->FIds.end()) platform::DeliverTick(it->second);
    return 0;
}

Timers::Timers() = default;

Timers::~Timers() {
    FSource.reset();
    if (FWindow) DestroyWindow(FWindow);
}

HWND Timers::Window() {
    if (!FWindow) {
        FWindow = MakeMessageWindow(L"ProzelTimers", TimerWindowProc);
        SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        FSource = std::make_unique<TickSource>(FWindow);
    }
    return FWindow;
}

void Timers::Start(TTimer* timer, std::uint32_t intervalMs) {
    Stop(timer);
    Window();
    // A fresh id each time, so that a tick queued under the old one is
    // recognised as stale.
    const UINT_PTR id = FNextId++;
    if (FSource->Start(id, intervalMs))
        FIds[id] = timer;
    else
        platform::ErrorLine("the timer cannot be started (error %lu)", GetLastError());
}

void Timers::Stop(TTimer* timer) {
    for (auto it = FIds.begin(); it != FIds.end(); ++it) {
        if (it->second != timer) continue;
        if (FSource) FSource->Stop(it->first);
        // A tick already queued for it finds no timer and does nothing.
        FIds.erase(it);
        return;
    }
}

}  // namespace win32
