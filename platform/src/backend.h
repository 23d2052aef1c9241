// The seam between the shared platform code and a window system.
//
// The shared files (forms.cpp, timer.cpp, loop.cpp, dialogs.cpp, wgl.cpp,
// window.cpp) own every rule: which messages a modal loop drops, how an
// exception in a handler is shown, when a timer is due, what a box does when
// none can be shown, the pixel-format rules, how a window is placed, shown,
// maximised and restored. A backend only does what it is told and reports
// what happened: it creates and shows windows, binds and presents GL
// contexts, waits for events and translates them into window messages, and
// shows a box. It decides nothing.
//
// Backends: sdl2_*.cpp (SDL2 on X11, with the POSIX helpers posix_*.cpp) and
// null_backend.cpp (no window system). A native one implements the same
// class; nothing here names SDL, X11 or Win32.
//
// Everything runs on the GUI thread except Backend::Wake, which any thread
// may call.
//
// A native Win32/WGL backend maps onto this one to one: CreateWindow with a
// window class and a pixel format of its own, GetMessages with
// MsgWaitForMultipleObjects and PeekMessage (the messages need no
// translation), ShowBox with MessageBoxW (whose own loop disables the owner
// and still delivers paints and timer ticks), TakeQuitRequest from a console
// control handler or WM_ENDSESSION. platform_state.cpp chooses the backend,
// once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "Wgl.h"
#include "frame_extents.h"

class TTimer;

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
    bool glSurface = false;  // its surface can show OpenGL
    bool placed = false;     // first shown: outer frame put where the description says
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

// A translated message for one window; a null window stands for the
// application's main form.
struct WindowMessage {
    HWND window = nullptr;
    TMessage message;
};

// What became of a box.
enum class BoxOutcome {
    Closed,     // shown, and the user closed it
    NotShown,   // it could not be shown (no display, the helper failed)
    Cancelled,  // ended by the program (a quit request) before the user closed it
};

// What a backend asks of the shared code while a box is open: the nested
// message loop, which returns once `done` is true or the program is asked to
// quit.
class ModalLoop {
public:
    virtual ~ModalLoop() = default;
    virtual void RunUntil(const std::function<bool()>& done) = 0;
    // A quit request arrived while the box was open.
    virtual bool QuitRequested() const = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // False for the null backend: no event can ever arrive, only timers run.
    virtual bool DeliversEvents() const = 0;

    // -- Windows. Every function accepts only windows this backend created.

    // A hidden window for the form, sized and placed by the description's
    // outer rectangle as a first guess (shared code corrects it for the
    // frame when it first shows it). The surface supports OpenGL where it
    // can; where it cannot, the window is made without (glSurface false).
    // Null when no window can be made at all.
    virtual HWND CreateWindow(TForm* form, const TFormDescription& d, const std::string& caption) = 0;
    virtual void DestroyWindow(HWND window) = 0;
    virtual void SetCaption(HWND window, const std::string& caption) = 0;
    // The client area's size in pixels, and its top-left on the screen.
    virtual void SetClientSize(HWND window, int width, int height) = 0;
    virtual void SetClientPosition(HWND window, int x, int y) = 0;
    // The window manager is asked to keep the client area within this size.
    virtual void SetMaximumClientSize(HWND window, int width, int height) = 0;
    // The drawable's size in pixels.
    virtual void ClientSize(HWND window, int& width, int& height) = 0;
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

    // -- OpenGL. Contexts are compatibility-profile ones for a window whose
    // surface supports OpenGL.
    virtual PlatformGLContext* CreateContext(HWND window) = 0;
    // Binds rc to window's surface; both null unbinds. False on failure.
    virtual bool MakeCurrent(HWND window, PlatformGLContext* rc) = 0;
    virtual void DeleteContext(PlatformGLContext* rc) = 0;
    virtual void Present(HWND window) = 0;

    // -- Events
    // Waits until an event is ready or timeoutMs has passed (-1: no limit,
    // 0: no wait), then appends the messages of at most maxEvents ready
    // events.
    virtual void GetMessages(int timeoutMs, int maxEvents, std::vector<WindowMessage>& out) = 0;
    // Makes a waiting GetMessages return; callable from any thread.
    virtual void Wake() = 0;
    // A request from outside to end the program (a quit signal): the exit
    // status it asks for, 0 when none is pending. Taking it clears it.
    virtual int TakeQuitRequest() = 0;

    // -- The desktop's current size in pixels; 0 without one.
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;

    // -- Boxes. Shows one box with an OK button, owned by `owner` (may be
    // null), running `loop` while it is open; returns when it has ended.
    virtual BoxOutcome ShowBox(HWND owner, const std::string& title, const std::string& text, unsigned type,
                               ModalLoop& loop) = 0;
};

// The backends there are. Each returns null when it cannot run here (the
// reason on standard error).
std::unique_ptr<Backend> CreateSdl2Backend();
std::unique_ptr<Backend> CreateNullBackend();

}  // namespace platform
