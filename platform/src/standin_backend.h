// What the Linux backends need beyond the seam to stand in for Win32 and
// WGL: the records behind HWND, HDC and HGLRC, GL contexts and presenting,
// frame extents, mapping, maximising and restoring, and the size cap. The
// rules over them (pixel formats, placement with the frame, ShowWindow, the
// cap) are in the other standin_ files; backends only carry them out.
#pragma once

#include <cstdint>

#include "backend.h"
#include "standin_frame_extents.h"
#include "standin_input.h"

// The device context of a window: the window and the pixel format set on it.
struct PlatformDC {
    PlatformWindow* window = nullptr;
    int pixelFormat = 0;  // 0 until SetPixelFormat
};

// A backend's window record behind an HWND. Backends derive from it and add
// their native handles; the shared code reads and writes only these fields.
struct PlatformWindow {
    virtual ~PlatformWindow() = default;
    std::uint32_t id = 0;  // the backend's number for the window, never 0
    TForm* form = nullptr;
    PlatformDC dc;
    TFormDescription description;
    platform::Placement placement;
    bool glSurface = false;  // its surface can show OpenGL
    bool placed = false;     // first shown: outer frame put where the placement says
    bool lost = false;       // destroyed by another program: nothing is drawn into it
    // The largest client area the GL implementation can render; 0: no cap known.
    int maxClientWidth = 0;
    int maxClientHeight = 0;
};

// A backend's GL context record behind an HGLRC.
struct PlatformGLContext {
    virtual ~PlatformGLContext() = default;
    PlatformWindow* window = nullptr;  // the surface it was created for
};

namespace platform {

class StandInBackend : public Backend {
public:
    // Shows through ShowWindow's rules (standin_window.cpp).
    void Show(HWND window) final;
    bool MaximumClientSize(HWND window, int& width, int& height) final;

    // The client area's top-left on the screen.
    virtual void SetClientPosition(HWND window, int x, int y) = 0;
    // The window manager is asked to keep the client area within this size.
    virtual void SetMaximumClientSize(HWND window, int width, int height) = 0;
    virtual void Map(HWND window) = 0;
    virtual void Unmap(HWND window) = 0;
    virtual void Maximize(HWND window) = 0;
    virtual void Minimize(HWND window) = 0;
    virtual void Restore(HWND window) = 0;
    // Whether a window manager frames the windows.
    virtual bool HasWindowManager(HWND window) = 0;
    // Asks the window manager for the frame it will add to a window not yet
    // mapped; false when it does not answer in time. Values are as reported,
    // unchecked.
    virtual bool RequestFrameExtents(HWND window, FrameExtents& e) = 0;
    // Waits up to timeoutMs for the frame of a just mapped window; false
    // when none was reported.
    virtual bool AwaitFrameExtents(HWND window, int timeoutMs, FrameExtents& e) = 0;

    // OpenGL: compatibility-profile contexts for a window whose surface
    // supports OpenGL.
    virtual PlatformGLContext* CreateContext(HWND window) = 0;
    // Binds rc to window's surface; both null unbinds. False on failure.
    virtual bool MakeCurrent(HWND window, PlatformGLContext* rc) = 0;
    virtual void DeleteContext(PlatformGLContext* rc) = 0;
    virtual void Present(HWND window) = 0;

    // The context bound by wglMakeCurrent.
    HGLRC current = nullptr;
    // GetKeyState's keys, as of the messages handed over, and
    // GetAsyncKeyState's, as of the input read.
    KeyStates keys;
    KeyStates asyncKeys;
};

// The backend, as the stand-in.
StandInBackend& SB();

}  // namespace platform
