// The frame a window manager puts around a client area, in pixels. Apart
// from standin_backend.h so that sources with the X headers, whose names
// collide with the form library's, can use it.
#pragma once

namespace platform {
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};
}  // namespace platform
