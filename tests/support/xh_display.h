// xh: a connection to the X server, and what a test asks of it: find a
// program's windows, read their title, geometry, frame and state, ask the
// window manager to act on them, send input, and capture what they show.
//
// Everything runs on the calling thread. Functions that need a display take
// an xh::Display, opened from $DISPLAY (tests/run-with-x.sh provides one).
// The queries are defined in xh_display.cpp, the input in xh_input.cpp and
// the captures in xh_image.cpp.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "xh_image.h"
#include "xh_input.h"
#include "xh_process.h"

// Keep <X11/Xlib.h> out of users' translation units; its macros (None,
// Status, Bool, ...) collide with ordinary code.
struct _XDisplay;

namespace xh {

using XWindow = unsigned long;  // an X resource id, as Xlib's Window

// True when $DISPLAY is set; tests skip with kNoDisplayMessage otherwise.
bool HaveDisplay();
extern const char* const kNoDisplayMessage;

// X errors from windows that vanish mid-query are caught and turn into empty
// results instead of ending the process.
class Display {
public:
    // Opens $DISPLAY (or `name`). Throws std::runtime_error if it cannot.
    explicit Display(const std::string& name = {});
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    _XDisplay* Raw() const { return dpy_; }
    XWindow Root() const { return root_; }
    // Round trip to the server: everything sent so far (including XTest
    // input) has been processed by it.
    void Sync();
    int ScreenWidth() const;
    int ScreenHeight() const;

    // The running EWMH window manager's name, nullopt without one.
    std::optional<std::string> WmName();

    // -- Finding windows
    // Top-level client windows (those with WM_STATE, or, with no WM, the
    // non-override-redirect children of the root) whose _NET_WM_PID is pid,
    // mapped or not, in stacking order bottom to top.
    std::vector<XWindow> ClientWindowsOf(pid_t pid);
    // Waits for a mapped top-level client window of pid; the first one found
    // if there are several.
    std::optional<XWindow> FindWindowByPid(pid_t pid, Ms timeout);
    // The other top-level client windows of the same process as w, mapped
    // ones only (e.g. a message box the program opened).
    std::vector<XWindow> OtherWindowsOfPid(XWindow w);
    // Waits for a mapped top-level client window whose title contains text.
    std::optional<XWindow> FindWindowByTitle(const std::string& text, Ms timeout);
    // Every top-level client window on the display.
    std::vector<XWindow> ClientWindows();
    // The window w is transient for (WM_TRANSIENT_FOR), 0 if none.
    XWindow TransientFor(XWindow w);

    // -- Reading window state (empty/false results for a window that is gone)
    // _NET_WM_NAME (UTF-8) or, failing that, WM_NAME.
    std::optional<std::string> Title(XWindow w);
    // Waits until the title satisfies pred; returns the matching title.
    std::optional<std::string> WaitForTitle(XWindow w, const std::function<bool(const std::string&)>& pred, Ms timeout);
    // The client area (inside the window's border) in root coordinates.
    std::optional<Rect> ClientRect(XWindow w);
    // _NET_FRAME_EXTENTS as set by the WM; nullopt if it set none.
    std::optional<Extents> FrameExtents(XWindow w);
    // The client area grown by the frame extents (the client area without WM).
    std::optional<Rect> OuterRect(XWindow w);
    // Mapped and all its ancestors mapped, i.e. on screen unless covered.
    bool IsMapped(XWindow w);
    // Both _NET_WM_STATE_MAXIMIZED_VERT and _HORZ are set.
    bool IsMaximized(XWindow w);
    // The window that has the keyboard focus (0 if none or PointerRoot).
    XWindow FocusWindow();
    bool HasFocus(XWindow w);

    // -- Asking the WM (EWMH client messages to the root, as a pager does)
    void RequestMaximize(XWindow w, bool on);
    // Activates w unless it has the focus, waits until it has, then lets
    // kFocusSettle pass.
    bool Focus(XWindow w, Ms timeout);
    // Activates (focuses and raises) w; without a WM sets the input focus.
    void Activate(XWindow w);
    // Asks w to close: through the WM's _NET_CLOSE_WINDOW when one supports
    // it, else by sending WM_DELETE_WINDOW directly. Either way the program
    // receives WM_DELETE_WINDOW, as from the frame's close button.
    void RequestClose(XWindow w);

    // -- Input through XTest. Coordinates are relative to w's client area.
    // Each call flushes and syncs, so the server has queued the events for
    // the program when it returns.
    void Click(XWindow w, Point p, Button b = kLeft, Mod mods = kNoMod);
    // n clicks of the wheel (kWheelUp or kWheelDown) at p.
    void Wheel(XWindow w, Point p, Button direction, int n = 1);
    // Press at from, move to `to` in `steps` equal steps with `stepDelay`
    // between them, release. mods are held throughout.
    void Drag(XWindow w, Point from, Point to, Button b = kLeft, int steps = 10, Ms stepDelay = Ms(15),
              Mod mods = kNoMod);
    // Key by keysym (X11/keysymdef.h, e.g. XK_Return; for a Latin-1
    // character its code, e.g. 'a'). Modifier keys in mods are pressed first
    // and released last. A keysym found only on a shifted level (such as 'A'
    // or '!') gets Shift added. Throws if no key produces the keysym.
    void Tap(unsigned long keysym, Mod mods = kNoMod);
    // Tap's press and release on their own, for a key held down (the server
    // repeats it meanwhile).
    void Press(unsigned long keysym, Mod mods = kNoMod) { KeyDown(keysym, mods); }
    void Release(unsigned long keysym, Mod mods = kNoMod) { KeyUp(keysym, mods); }
    // A press, a move and a release on their own, for drags that stop between them.
    void MoveTo(XWindow w, Point p);
    void ButtonDown(Button b);
    void ButtonUp(Button b);

    // -- Screenshots: what is on the screen, read from the root window.
    // The client area of w. Pixels off the screen are black.
    std::optional<Image> Capture(XWindow w);
    Image CaptureScreen();
    // Waits until two captures of w taken `gap` apart are identical, e.g.
    // after a resize or an expose; returns the last one (nullopt on timeout).
    std::optional<Image> WaitForStableCapture(XWindow w, Ms timeout, Ms gap = Ms(50));

private:
    // SDL drops a click that arrives within 10 ms of the FocusIn it processed,
    // so input sent right after focusing could be lost.
    static constexpr Ms kFocusSettle{50};

    // Queries (xh_display.cpp)
    unsigned long Intern(const char* name);
    std::optional<std::vector<unsigned long>> CardinalProp(XWindow w, const char* name, unsigned long type);
    std::optional<std::string> StringProp(XWindow w, const char* name, const char* type);
    bool IsClient(XWindow w);
    void CollectClients(XWindow w, bool underRoot, std::vector<XWindow>& out);
    std::optional<pid_t> PidOf(XWindow w);
    bool WmSupports(const char* atom);
    void SendToRoot(XWindow w, const char* type, long d0, long d1, long d2, long d3, long d4);

    // Input (xh_input.cpp)
    void MoveToRoot(Point p);
    void KeyDown(unsigned long keysym, Mod mods);
    void KeyUp(unsigned long keysym, Mod mods);
    void ModKeys(Mod mods, bool down);
    void FakeKey(unsigned keycode, bool down);
    unsigned KeycodeFor(unsigned long keysym, bool& needShift);

    // Captures (xh_image.cpp): any rectangle of the screen in root
    // coordinates, off-screen parts black.
    Image CaptureRoot(Rect r);

    _XDisplay* dpy_ = nullptr;
    XWindow root_ = 0;
    int screen_ = 0;
    std::map<std::string, unsigned long> atoms_;
};

}  // namespace xh
