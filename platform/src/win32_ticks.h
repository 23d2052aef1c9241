// Ticks of the message-driven timers at the rate they ask for. SetTimer is
// coalesced to the system's clock tick, 15.6 ms unless a program raises it,
// so a 10 ms timer would tick about 64 times a second. Where the system has
// high-resolution waitable timers (Windows 10 1803 and later) one thread
// waits on one and posts each due tick to a window as a message; elsewhere
// the ticks are SetTimer's, with the clock tick raised to 1 ms while a timer
// runs (and lowered when none does, so an idle program costs no battery).
//
// Either way a tick is a message: it is handled by whichever loop runs, a
// box's own included, at most one per timer is pending, and ticks missed
// while the program was busy are skipped, not queued.
#pragma once

#include <cstdint>

#include "win32_internal.h"

namespace win32 {

// The message a waited-for tick arrives as; wParam is the timer's id.
constexpr UINT kTickMessage = WM_APP + 0x2A1;

class TickSource {
public:
    // Ticks go to `window` as kTickMessage, or as WM_TIMER without a
    // high-resolution timer; ids are the caller's and never reused.
    // highResolution false takes SetTimer's way even where the system has
    // the other (for the tests of both).
    explicit TickSource(HWND window, bool highResolution = true);
    ~TickSource();
    TickSource(const TickSource&) = delete;
    TickSource& operator=(const TickSource&) = delete;

    bool HighResolution() const { return waitable_ != nullptr; }

    // First tick one interval from now (0 is taken as 1 ms). False when the
    // system refuses the timer.
    bool Start(UINT_PTR id, std::uint32_t intervalMs);
    void Stop(UINT_PTR id);

    // For the window procedure: a kTickMessage or WM_TIMER for `id` came.
    // True when the timer still runs, so the tick is to be handled; then
    // the next one may be posted.
    bool Take(UINT_PTR id);

private:
    struct Impl;
    static DWORD WINAPI Wait(void* self);

    HWND window_;
    HANDLE waitable_ = nullptr;
    Impl* impl_ = nullptr;
    bool periodRaised_ = false;  // timeBeginPeriod(1), SetTimer's way only
};

}  // namespace win32
