// Showing, hiding, maximising and restoring a window: the one way, used by
// ShowWindow and by the form's Show and Hide.
#include <algorithm>

#include "Forms.h"
#include "Wgl.h"
#include "platform_state.h"

using platform::B;
using platform::Backend;
using platform::FrameExtents;

namespace {
// A frame the window manager reports is used only when it is one: no side
// negative, and the client area left inside the description's outer size.
bool Usable(const FrameExtents& e, const TFormDescription& d) {
    if (e.left < 0 || e.right < 0 || e.top < 0 || e.bottom < 0) return false;
    if (!(e.left || e.right || e.top || e.bottom)) return false;
    return static_cast<long>(e.left) + e.right < d.Width && static_cast<long>(e.top) + e.bottom < d.Height;
}

void FitInFrame(HWND window, const FrameExtents& e) {
    const TFormDescription& d = window->description;
    B().SetClientSize(window, std::max(1, d.Width - e.left - e.right), std::max(1, d.Height - e.top - e.bottom));
}

// Maps the window; the first time, places it so that its outer frame has the
// description's position and size.
void MapPlaced(HWND window) {
    if (window->placed) {
        B().Map(window);
        return;
    }
    window->placed = true;
    const TFormDescription& d = window->description;
    Backend& b = B();
    // Ask the window manager for the frame it will add before the window
    // appears, so that it appears at its size; where that answer does not
    // come, correct the size once it is framed.
    FrameExtents e;
    const bool answered = b.RequestFrameExtents(window, e);
    if (answered && Usable(e, d)) FitInFrame(window, e);
    b.Map(window);
    if (answered || !b.HasWindowManager(window)) return;
    if (b.AwaitFrameExtents(window, 300, e) && Usable(e, d)) {
        FitInFrame(window, e);
        if (d.Left >= 0 && d.Top >= 0) b.SetClientPosition(window, d.Left + e.left, d.Top + e.top);
    }
}
}  // namespace

BOOL ShowWindow(HWND window, int command) {
    if (!window) return FALSE;
    Backend& b = B();
    switch (command) {
        case SW_HIDE: b.Unmap(window); break;
        case SW_SHOWMAXIMIZED:
            MapPlaced(window);
            b.Maximize(window);
            break;
        case SW_SHOWMINIMIZED: b.Minimize(window); break;
        case SW_RESTORE: b.Restore(window); break;
        default: MapPlaced(window); break;
    }
    return TRUE;
}
