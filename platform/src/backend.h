// The seam between the shared platform code and a window system.
//
// A backend pumps: it waits for what its window system has ready and hands
// each message to the shared side (Deliver, DeliverTick in rules.h), which
// owns every rule: the modal input filter, the size cap, the guard around a
// handler, what a tick is, the nested loop, the box policy, the quit path
// and placement. A backend decides none of these; it creates and shows
// windows, waits, translates, runs timers and shows a box, as told.
//
// Backends, by file prefix: win32_ (the system's own windows, message loop,
// SetTimer and MessageBoxW), sdl2_ (SDL2 on X11, with the POSIX helpers
// posix_) and null_ (no window system). The Linux ones also stand in for
// Win32 and WGL; what only that needs is the extension in standin_backend.h.
//
// Everything runs on the GUI thread except Wake, which any thread may call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Forms.h"

class TTimer;

namespace platform {

// Where a window's outer frame goes and how large it is, as the shared
// placement rule decides it.
struct Placement {
    int x = 0, y = 0;
    int width = 0, height = 0;
};

// What became of a box.
enum class BoxOutcome {
    Closed,     // shown, and the user closed it
    NotShown,   // it could not be shown (no display, the helper failed)
    Cancelled,  // ended early: the program was asked to quit or ended its loop
};

class Backend {
public:
    virtual ~Backend() = default;

    // -- Windows. Every function accepts only windows this backend created.

    // A hidden window for the form at the placement, with the caption.
    // Null when no window can be made (the reason through ErrorLine).
    virtual HWND CreateWindow(TForm* form, const TFormDescription& d, const Placement& at,
                              const std::string& caption) = 0;
    virtual void DestroyWindow(HWND window) = 0;
    virtual void SetCaption(HWND window, const std::string& caption) = 0;
    // The client area's size in pixels: set, and as it is now.
    virtual void SetClientSize(HWND window, int width, int height) = 0;
    virtual void ClientSize(HWND window, int& width, int& height) = 0;
    // The largest client area the window can render; false when no limit
    // is known.
    virtual bool MaximumClientSize(HWND, int&, int&) { return false; }
    // Shows the window (placing it the first time), brings it to the front.
    virtual void Show(HWND window) = 0;
    // The desktop's current size in pixels; 0 without one.
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;

    // -- The loop.

    // Waits up to timeoutMs (-1: as long as it takes, 0: not at all) for a
    // message or a due tick, and hands one to the shared side: messages and
    // ticks in turns (rules.h's Turns) where the backend schedules the
    // ticks, and the program's WM_QUIT as QuitPosted. True when one was
    // handed over. What the backend posts to wake itself is its own, and
    // never a message the program could post.
    virtual bool Pump(int timeoutMs) = 0;
    // Makes a waiting Pump return; callable from any thread.
    virtual void Wake() = 0;
    // Queues a message for a window, to be handed over by Pump in turn.
    virtual void Post(HWND window, const TMessage& m) = 0;
    // A request from outside to end the program (a quit signal, a console
    // control event): the exit status it asks for, 0 when none is pending.
    // Taking it clears it.
    virtual int TakeQuitRequest() = 0;

    // -- Timers. Each tick is handed over by Pump as DeliverTick(timer).
    virtual void StartTimer(TTimer* timer, std::uint32_t intervalMs) = 0;
    virtual void StopTimer(TTimer* timer) = 0;

    // -- Boxes. Shows one box with an OK button, owned by `owner` (may be
    // null), and returns when it has ended. While it is open the program's
    // paints and ticks go on: through the box's own loop, or through
    // RunModal (rules.h). A box still open when RunModal returns is ended.
    virtual BoxOutcome ShowBox(HWND owner, const std::string& title, const std::string& text, unsigned type) = 0;
    // Ends the open box early, from the GUI thread: the loop has ended or
    // the program was asked to quit. A box on RunModal needs nothing more.
    virtual void EndBox() {}
};

// The backends there are. Each returns null when it cannot run here (the
// reason through ErrorLine).
#ifdef _WIN32
std::unique_ptr<Backend> CreateWin32Backend();
#else
std::unique_ptr<Backend> CreateSdl2Backend();
std::unique_ptr<Backend> CreateNullBackend();
#endif

}  // namespace platform
