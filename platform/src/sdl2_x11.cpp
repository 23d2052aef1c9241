// The X11 specifics under SDL2. Apart from the other sources because the
// system headers' names (Screen, Window) collide with the form library's.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <unistd.h>

#include <X11/Xatom.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <tuple>

#include "error_line.h"
#include "sdl2_x11.h"

namespace {
// Without its display the program can do nothing more, and everything that
// runs at exit would speak to the dead connection again: leave at once.
int LostDisplay(Display*) {
    platform::ErrorLine("the connection to the X server was lost");
    _exit(1);
}

// The program's windows and those of them found lost, for the error
// handler, which has no other way to them. Xlib calls it on whatever thread
// reads the connection.
struct Windows {
    std::mutex m;
    std::set<unsigned long> own, lost, lostNew;
    std::set<std::tuple<int, int, int, unsigned long>> reported;
};
Windows& W() {
    static Windows* w = new Windows;
    return *w;
}

// Marks an own window lost; true when it is one.
bool MarkLost(unsigned long xid) {
    Windows& w = W();
    if (!w.own.count(xid)) return false;
    if (w.lost.insert(xid).second) w.lostNew.insert(xid);
    return true;
}

// Xlib's default would exit() from inside whatever call failed, with the
// program's state half taken down by the destructors; a protocol error
// concerns one request, and the program goes on. A window that is gone is
// said once by the loop, not once a request; and an error that repeats
// (each frame, say) is written the first time only.
int ReportError(Display* display, XErrorEvent* e) {
    {
        Windows& w = W();
        std::lock_guard<std::mutex> lock(w.m);
        if ((e->error_code == BadWindow || e->error_code == BadDrawable) && MarkLost(e->resourceid)) return 0;
        if (w.lost.count(e->resourceid)) return 0;
        if (!w.reported.insert({e->error_code, e->request_code, e->minor_code, e->resourceid}).second) return 0;
    }
    char text[256] = "";
    XGetErrorText(display, e->error_code, text, sizeof text);
    platform::ErrorLine("X error: %s (request %d.%d, resource 0x%lx)", text, e->request_code, e->minor_code,
                        e->resourceid);
    return 0;
}

bool X11Handles(SDL_Window* window, ::Display*& display, ::Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

bool ReadCardinals(::Display* display, ::Window w, Atom property, long* out, unsigned long count) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool ok = XGetWindowProperty(display, w, property, 0, static_cast<long>(count), False, AnyPropertyType, &type,
                                       &format, &items, &after, &data) == Success &&
                    format == 32 && items >= count;
    if (ok) std::memcpy(out, data, count * sizeof(long));
    if (data) XFree(data);
    return ok;
}
}  // namespace

namespace sdl2 {

void InstallX11Handlers() {
    XSetIOErrorHandler(LostDisplay);
    XSetErrorHandler(ReportError);
}

bool X11HasWindowManager(SDL_Window* window) {
    ::Display* display;
    ::Window xwindow;
    if (!X11Handles(window, display, xwindow)) return false;
    long check = 0;
    return ReadCardinals(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False),
                         &check, 1) &&
           check != 0;
}

namespace {
void SendFrameExtentsRequest(::Display* display, ::Window xwindow) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = xwindow;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
}

// Returns when the server has sent something, or after timeoutMs: the way to
// wait for another client's answer without a fixed sleep.
void AwaitTraffic(::Display* display, int timeoutMs) {
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, timeoutMs);
}

bool ReadFrameExtents(::Display* display, ::Window xwindow, platform::FrameExtents& e) {
    long v[4];
    if (!ReadCardinals(display, xwindow, XInternAtom(display, "_NET_FRAME_EXTENTS", False), v, 4)) return false;
    e.left = static_cast<int>(v[0]);
    e.right = static_cast<int>(v[1]);
    e.top = static_cast<int>(v[2]);
    e.bottom = static_cast<int>(v[3]);
    return true;
}
}  // namespace

void X11AskFrameExtents(SDL_Window* window) {
    ::Display* display;
    ::Window xwindow;
    if (X11HasWindowManager(window) && X11Handles(window, display, xwindow)) SendFrameExtentsRequest(display, xwindow);
}

bool X11RequestFrameExtents(SDL_Window* window, platform::FrameExtents& e) {
    ::Display* display;
    ::Window xwindow;
    if (!X11HasWindowManager(window) || !X11Handles(window, display, xwindow)) return false;
    // Asked for when the window was made: the answer is usually here already.
    if (ReadFrameExtents(display, xwindow, e)) return true;
    SendFrameExtentsRequest(display, xwindow);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < until) {
        if (ReadFrameExtents(display, xwindow, e)) return true;
        // The window manager's answer arrives as a property change on this
        // connection; the short cap covers one Xlib has already queued.
        AwaitTraffic(display, 1);
    }
    return false;
}

bool X11ResizeHidden(SDL_Window* window, int width, int height) {
    ::Display* display;
    ::Window xwindow;
    XWindowAttributes a;
    if (!X11Handles(window, display, xwindow) || !XGetWindowAttributes(display, xwindow, &a)) return false;
    if (a.width == width && a.height == height) return true;
    const int wasWidth = a.width, wasHeight = a.height;
    XResizeWindow(display, xwindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display);
    // A window manager takes the request first and may answer it a little
    // later, or not at all: wait as long as SDL would, but wake on traffic
    // instead of sleeping 10 ms between looks.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    do {
        if (XGetWindowAttributes(display, xwindow, &a) && (a.width != wasWidth || a.height != wasHeight)) break;
        AwaitTraffic(display, 1);
    } while (std::chrono::steady_clock::now() < until);
    return true;
}

namespace {
// What SDL's own wait looks for, and the window's end, which it does not.
struct MapWait {
    ::Window window;
    int type;  // MapNotify or UnmapNotify
    bool destroyed = false;
};

Bool MapStateOrDestroyed(::Display*, XEvent* ev, XPointer arg) {
    auto* w = reinterpret_cast<MapWait*>(arg);
    // Taken from the queue, as SDL's wait takes it.
    if (ev->type == w->type && ev->xany.window == w->window) return True;
    // Left for the loop, which says the window was lost.
    if (ev->type == DestroyNotify && ev->xdestroywindow.window == w->window) w->destroyed = true;
    return False;
}

bool IsLost(::Window xwindow) {
    Windows& w = W();
    std::lock_guard<std::mutex> lock(w.m);
    return w.lost.count(xwindow) != 0;
}
}  // namespace

bool X11SetMapped(SDL_Window* window, bool mapped) {
    ::Display* display;
    ::Window xwindow;
    if (!X11Handles(window, display, xwindow)) return true;
    XWindowAttributes a;
    // Fails for a window that is gone; the error handler has marked it lost.
    if (!XGetWindowAttributes(display, xwindow, &a)) return false;
    if ((a.map_state != IsUnmapped) == mapped) return true;
    if (mapped)
        XMapRaised(display, xwindow);
    else
        XWithdrawWindow(display, xwindow, XScreenNumberOfScreen(a.screen));
    MapWait wait{xwindow, mapped ? MapNotify : UnmapNotify};
    XEvent ev;
    for (;;) {
        // Flushes the request and reads what has come.
        if (XCheckIfEvent(display, &ev, MapStateOrDestroyed, reinterpret_cast<XPointer>(&wait))) return true;
        // Destroyed before the server could map it, or an error for it.
        if (wait.destroyed || IsLost(xwindow)) return false;
        // The short cap covers what Xlib has already read.
        AwaitTraffic(display, 20);
    }
}

void X11WaitForTraffic(SDL_Window* window, int timeoutMs) {
    ::Display* display;
    ::Window xwindow;
    if (!X11Handles(window, display, xwindow)) {
        SDL_Delay(static_cast<Uint32>(timeoutMs));
        return;
    }
    AwaitTraffic(display, timeoutMs);
}

unsigned long X11WindowId(SDL_Window* window) {
    ::Display* display;
    ::Window xwindow;
    return X11Handles(window, display, xwindow) ? xwindow : 0;
}

bool X11WatchRoot(SDL_Window* window, int& width, int& height) {
    ::Display* display;
    ::Window xwindow;
    if (!X11Handles(window, display, xwindow)) return false;
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, root, &a)) return false;
    // Adds to whatever the connection already selects on the root.
    XSelectInput(display, root, a.your_event_mask | StructureNotifyMask);
    width = a.width;
    height = a.height;
    return true;
}

bool X11RootResized(const SDL_SysWMmsg* msg, int& width, int& height) {
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& ev = msg->msg.x11.event;
    if (ev.type != ConfigureNotify || ev.xconfigure.window != DefaultRootWindow(ev.xconfigure.display)) return false;
    width = ev.xconfigure.width;
    height = ev.xconfigure.height;
    return true;
}

void X11Own(unsigned long xid) {
    Windows& w = W();
    std::lock_guard<std::mutex> lock(w.m);
    w.own.insert(xid);
}

void X11Disown(unsigned long xid) {
    Windows& w = W();
    std::lock_guard<std::mutex> lock(w.m);
    w.own.erase(xid);
    w.lostNew.erase(xid);
    // Errors for requests already sent may still come: they stay unwritten.
}

bool X11NoteDestroyed(const SDL_SysWMmsg* msg) {
    if (!msg || msg->subsystem != SDL_SYSWM_X11 || msg->msg.x11.event.type != DestroyNotify) return false;
    Windows& w = W();
    std::lock_guard<std::mutex> lock(w.m);
    return MarkLost(msg->msg.x11.event.xdestroywindow.window);
}

std::vector<unsigned long> X11TakeLost() {
    Windows& w = W();
    std::lock_guard<std::mutex> lock(w.m);
    std::vector<unsigned long> out(w.lostNew.begin(), w.lostNew.end());
    w.lostNew.clear();
    return out;
}

void X11BeforeDestroyingLost(SDL_Window* window) {
    ::Display* display;
    ::Window xwindow;
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) || !X11Handles(window, display, xwindow)) return;
    // The unmapping it waits for, put at the front of the queue; when SDL
    // does not wait, it reads it later for a window it no longer knows.
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.display = display;
    unmapped.xunmap.event = xwindow;
    unmapped.xunmap.window = xwindow;
    XPutBackEvent(display, &unmapped);
}

}  // namespace sdl2
