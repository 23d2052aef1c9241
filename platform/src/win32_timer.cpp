// TTimer on the system's SetTimer: WM_TIMER is message-driven, at most one
// is pending per timer and late ticks are coalesced, which is what the
// class promises. This file is the whole of it, so that another timer
// source can take its place.
#include "ExtCtrls.h"
#include "rules.h"
#include "win32_internal.h"

namespace win32 {

LRESULT CALLBACK TimerWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_TIMER) return DefWindowProcW(window, msg, wParam, lParam);
    auto* self = reinterpret_cast<Timers*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return 0;
    const auto it = self->FIds.find(static_cast<UINT_PTR>(wParam));
    // Stopped or destroyed since the system queued the tick: nothing.
    if (it != self->FIds.end()) platform::DeliverTick(it->second);
    return 0;
}

HWND Timers::Window() {
    if (!FWindow) {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = TimerWindowProc;
        wc.hInstance = instance;
        wc.lpszClassName = L"ProzelTimers";
        const ATOM atom = RegisterClassExW(&wc);
        FWindow = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom)), L"", 0, 0, 0, 0, 0,
                                  HWND_MESSAGE, nullptr, instance, nullptr);
        SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    return FWindow;
}

void Timers::Start(TTimer* timer, std::uint32_t intervalMs) {
    Stop(timer);
    // A fresh id each time, so that a tick queued under the old one is
    // recognised as stale.
    const UINT_PTR id = FNextId++;
    if (SetTimer(Window(), id, intervalMs, nullptr))
        FIds[id] = timer;
    else
        platform::ErrorLine("the timer cannot be started (error %lu)", GetLastError());
}

void Timers::Stop(TTimer* timer) {
    for (auto it = FIds.begin(); it != FIds.end(); ++it) {
        if (it->second != timer) continue;
        KillTimer(Window(), it->first);
        // A tick already queued for it finds no timer and does nothing.
        FIds.erase(it);
        return;
    }
}

}  // namespace win32
