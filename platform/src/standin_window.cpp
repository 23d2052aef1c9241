// Showing, hiding, maximising and restoring a window on the stand-in: the
// one way, used by ShowWindow and by the form's Show and Hide, and the size
// cap.
#include <algorithm>

#include "Forms.h"
#include "Wgl.h"
#include "platform_state.h"
#include "standin_backend.h"

namespace platform {

StandInBackend& SB() { return static_cast<StandInBackend&>(B()); }

namespace {
// A frame the window manager reports is used only when it is one: no side
// negative, and the client area left inside the placement's outer size.
bool Usable(const FrameExtents& e, const Placement& at) {
    if (e.left < 0 || e.right < 0 || e.top < 0 || e.bottom < 0) return false;
    if (!(e.left || e.right || e.top || e.bottom)) return false;
    return static_cast<long>(e.left) + e.right < at.width && static_cast<long>(e.top) + e.bottom < at.height;
}

void FitInFrame(HWND window, const FrameExtents& e) {
    const Placement& at = window->placement;
    SB().SetClientSize(window, std::max(1, at.width - e.left - e.right), std::max(1, at.height - e.top - e.bottom));
}

// Maps the window; the first time, places it so that its outer frame has the
// placement's position and size.
void MapPlaced(HWND window) {
    StandInBackend& b = SB();
    // Destroyed by another program: no map can come.
    if (window->lost) return;
    if (window->placed) {
        b.Map(window);
        return;
    }
    window->placed = true;
    const Placement& at = window->placement;
    // Ask the window manager for the frame it will add before the window
    // appears, so that it appears at its size; where that answer does not
    // come, correct the size once it is framed.
    FrameExtents e;
    const bool answered = b.RequestFrameExtents(window, e);
    if (answered && Usable(e, at)) FitInFrame(window, e);
    b.Map(window);
    if (answered || !b.HasWindowManager(window)) return;
    if (b.AwaitFrameExtents(window, 300, e) && Usable(e, at)) {
        FitInFrame(window, e);
        b.SetClientPosition(window, at.x + e.left, at.y + e.top);
    }
}
}  // namespace

void StandInBackend::Show(HWND window) { ShowWindow(window, SW_SHOW); }

bool StandInBackend::MaximumClientSize(HWND window, int& width, int& height) {
    if (window->maxClientWidth <= 0 || window->maxClientHeight <= 0) return false;
    width = window->maxClientWidth;
    height = window->maxClientHeight;
    return true;
}

}  // namespace platform

BOOL ShowWindow(HWND window, int command) {
    if (!window) return FALSE;
    platform::StandInBackend& b = platform::SB();
    switch (command) {
        case SW_HIDE: b.Unmap(window); break;
        case SW_SHOWMAXIMIZED:
            platform::MapPlaced(window);
            b.Maximize(window);
            break;
        case SW_SHOWMINIMIZED: b.Minimize(window); break;
        case SW_RESTORE: b.Restore(window); break;
        default: platform::MapPlaced(window); break;
    }
    return TRUE;
}
