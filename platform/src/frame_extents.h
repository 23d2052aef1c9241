// The frame a window manager puts around a client area, in pixels.
#pragma once

namespace platform {
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};
}  // namespace platform
