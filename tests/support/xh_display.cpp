// The connection to the X server, and the window and window-manager queries.
#include "xh_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace xh {

// --- The display -----------------------------------------------------------

const char* const kNoDisplayMessage = "DISPLAY is not set; run under tests/run-with-x.sh";

// A DISPLAY that is set but empty counts as unset.
bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

namespace {

// Windows can vanish between finding and querying them; such errors must
// not end the test process, as Xlib's default handler would.
int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

}  // namespace

Display::Display(const std::string& name) {
    dpy_ = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!dpy_) {
        const char* d = std::getenv("DISPLAY");
        // The message names the display that was tried: the argument, or else the value of
        // $DISPLAY.
        throw std::runtime_error("cannot open X display " + (name.empty() ? std::string(d ? d : "(unset)") : name));
    }
    // Xlib keeps one error handler per process, so this covers every connection and stays in place
    // after this Display is destroyed.
    XSetErrorHandler(IgnoreXError);
    screen_ = DefaultScreen(dpy_);
    root_ = RootWindow(dpy_, screen_);
    int ev, er, maj, min;
    if (!XTestQueryExtension(dpy_, &ev, &er, &maj, &min)) {
        // The destructor does not run when a constructor throws, so the connection has to be
        // closed here.
        XCloseDisplay(dpy_);
        throw std::runtime_error("the X server has no XTEST extension");
    }
}

Display::~Display() {
    if (dpy_) XCloseDisplay(dpy_);
}

int Display::ScreenWidth() const { return DisplayWidth(dpy_, screen_); }
int Display::ScreenHeight() const { return DisplayHeight(dpy_, screen_); }

// Atoms keep their value as long as the server runs, so each name costs one round trip and is then
// served from atoms_. False lets the server create an atom it does not know yet.
unsigned long Display::Intern(const char* name) {
    auto it = atoms_.find(name);
    if (it != atoms_.end()) return it->second;
    const ::Atom a = XInternAtom(dpy_, name, False);
    atoms_.emplace(name, a);
    return a;
}

// Reads a format-32 property as a list. A missing property or one of another type or format gives
// nullopt; one that exists but holds nothing gives an empty vector, which is why callers test both
// before taking an element. The length of 1024 counts 32-bit units, so at most 1024 items come
// back.
std::optional<std::vector<unsigned long>> Display::CardinalProp(XWindow w, const char* name, unsigned long type) {
    ::Atom actual = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, w, Intern(name), 0, 1024, False, type, &actual, &format, &n, &after, &data) !=
            Success ||
        actual != type || format != 32) {
        // Xlib may have allocated data even when the type or format does not match, so it is freed
        // on this path too.
        if (data) XFree(data);
        return std::nullopt;
    }
    // Format-32 data comes back as an array of long, whatever the long's size.
    std::vector<unsigned long> v(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + n);
    XFree(data);
    return v;
}

// The counterpart of CardinalProp for text: format 8, so n counts bytes. The length is still in
// 32-bit units, which makes the limit 65536 * 4 = 262144 bytes.
std::optional<std::string> Display::StringProp(XWindow w, const char* name, const char* type) {
    ::Atom actual = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    const ::Atom t = Intern(type);
    if (XGetWindowProperty(dpy_, w, Intern(name), 0, 1 << 16, False, t, &actual, &format, &n, &after, &data) !=
            Success ||
        actual != t || format != 8) {
        if (data) XFree(data);
        return std::nullopt;
    }
    std::string s(reinterpret_cast<char*>(data), n);
    XFree(data);
    return s;
}

// The root names a check window, and that window must carry the same property pointing at itself.
std::optional<std::string> Display::WmName() {
    auto check = CardinalProp(root_, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (!check || check->empty()) return std::nullopt;
    // A stale property from a WM that has gone does not name itself back.
    auto self = CardinalProp((*check)[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (!self || self->empty() || (*self)[0] != (*check)[0]) return std::nullopt;
    auto name = StringProp((*check)[0], "_NET_WM_NAME", "UTF8_STRING");
    // A window manager without a readable name gives an empty string, so nullopt keeps its one
    // meaning: none is running.
    return name ? *name : std::string();
}

bool Display::WmSupports(const char* atom) {
    // _NET_SUPPORTED can outlive the window manager that set it, so the list counts only while one
    // is running.
    if (!WmName()) return false;
    auto list = CardinalProp(root_, "_NET_SUPPORTED", XA_ATOM);
    return list && std::find(list->begin(), list->end(), Intern(atom)) != list->end();
}

bool Display::IsClient(XWindow w) {
    ::Atom actual = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    const ::Atom wmState = Intern("WM_STATE");
    // A length of 0 asks for no contents: only the type is of interest, and it stays None when the
    // window has no WM_STATE.
    const bool has = XGetWindowProperty(dpy_, w, wmState, 0, 0, False, wmState, &actual, &format, &n, &after, &data) ==
                         Success &&
                     actual == wmState;
    if (data) XFree(data);
    return has;
}

// Walks the tree below w and adds the clients to out. A reparenting window manager puts its frame
// between the root and the client, hence the recursion. XQueryTree lists children bottom to top,
// and out keeps that order.
void Display::CollectClients(XWindow w, bool underRoot, std::vector<XWindow>& out) {
    ::Window rootRet, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy_, w, &rootRet, &parent, &kids, &n)) return;
    std::vector<XWindow> children(kids, kids + n);
    if (kids) XFree(kids);
    for (XWindow c : children) {
        if (IsClient(c)) {
            out.push_back(c);
            // The search stops at a client, so its own child windows are not reported separately.
            continue;
        }
        // If out has not grown after the recursion, nothing below c was a client.
        const size_t before = out.size();
        CollectClients(c, false, out);
        // A top-level with no WM_STATE anywhere below it is a client when no WM
        // manages it (none running, or not yet mapped); override-redirect
        // windows (menus, tooltips) never are.
        if (underRoot && out.size() == before) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy_, c, &a) && !a.override_redirect) out.push_back(c);
        }
    }
}

std::vector<XWindow> Display::ClientWindows() {
    std::vector<XWindow> out;
    CollectClients(root_, true, out);
    return out;
}

std::optional<pid_t> Display::PidOf(XWindow w) {
    auto v = CardinalProp(w, "_NET_WM_PID", XA_CARDINAL);
    if (!v || v->empty()) return std::nullopt;
    return pid_t((*v)[0]);
}

std::vector<XWindow> Display::ClientWindowsOf(pid_t pid) {
    std::vector<XWindow> out;
    for (XWindow w : ClientWindows())
        if (PidOf(w) == pid) out.push_back(w);
    return out;
}

// The hint is often absent; the call then returns 0 and so does this.
XWindow Display::TransientFor(XWindow w) {
    ::Window t = 0;
    return XGetTransientForHint(dpy_, w, &t) ? t : 0;
}

std::optional<XWindow> Display::FindWindowByPid(pid_t pid, Ms timeout) {
    return WaitFor<XWindow>(
        [&]() -> std::optional<XWindow> {
            // Holds the first mapped dialog, returned only if the same pass finds no mapped main
            // window.
            std::optional<XWindow> any;
            for (XWindow w : ClientWindowsOf(pid)) {
                if (!IsMapped(w)) continue;
                if (!TransientFor(w)) return w;  // a main window before any dialog of it
                if (!any) any = w;
            }
            return any;
        },
        timeout, Ms(20));
}

std::vector<XWindow> Display::OtherWindowsOfPid(XWindow w) {
    std::vector<XWindow> out;
    auto pid = PidOf(w);
    // Without _NET_WM_PID on w its siblings cannot be told, and the list stays empty.
    if (!pid) return out;
    for (XWindow o : ClientWindowsOf(*pid))
        if (o != w && IsMapped(o)) out.push_back(o);
    return out;
}

std::optional<XWindow> Display::FindWindowByTitle(const std::string& text, Ms timeout) {
    return WaitFor<XWindow>(
        [&]() -> std::optional<XWindow> {
            for (XWindow w : ClientWindows()) {
                auto t = Title(w);
                if (t && t->find(text) != std::string::npos && IsMapped(w)) return w;
            }
            return std::nullopt;
        },
        timeout, Ms(20));
}

void Display::Sync() { XSync(dpy_, False); }

std::optional<std::string> Display::WaitForTitle(XWindow w, const std::function<bool(const std::string&)>& pred,
                                                 Ms timeout) {
    return WaitFor<std::string>(
        [&]() -> std::optional<std::string> {
            auto t = Title(w);
            if (t && pred(*t)) return t;
            return std::nullopt;
        },
        timeout);
}

// Prefers the EWMH title, which is UTF-8 already; the older WM_NAME may come in several encodings
// and is converted below.
std::optional<std::string> Display::Title(XWindow w) {
    if (auto s = StringProp(w, "_NET_WM_NAME", "UTF8_STRING")) return s;
    XTextProperty tp{};
    if (!XGetWMName(dpy_, w, &tp) || !tp.value) return std::nullopt;
    std::string out;
    if (tp.encoding == XA_STRING) {
        // STRING is Latin-1 by definition; widen it to UTF-8 here rather than
        // depend on the process locale.
        for (unsigned long i = 0; i < tp.nitems; ++i) {
            const unsigned char c = tp.value[i];
            if (c < 0x80) {
                out.push_back(char(c));
            } else {
                // Two UTF-8 bytes, the top two bits in the first and the low six in the second:
                // 0xE9 becomes 0xC3 0xA9.
                out.push_back(char(0xc0 | (c >> 6)));
                out.push_back(char(0x80 | (c & 0x3f)));
            }
        }
    } else {
        char** list = nullptr;
        int n = 0;
        // Errors are negative; a positive result counts characters that could not be converted,
        // and the list is still usable then.
        if (Xutf8TextPropertyToTextList(dpy_, &tp, &list, &n) >= Success && list) {
            for (int i = 0; i < n; ++i) out += list[i];
            XFreeStringList(list);
        } else {
            // With no conversion possible, the raw bytes are better than no title.
            out.assign(reinterpret_cast<char*>(tp.value), tp.nitems);
        }
    }
    XFree(tp.value);
    return out;
}

std::optional<Rect> Display::ClientRect(XWindow w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy_, w, &a)) return std::nullopt;
    int x = 0, y = 0;
    ::Window child;
    // The x and y in the attributes are relative to the parent, which is the frame under a
    // reparenting window manager. Translating the window's own origin gives root coordinates in
    // either case.
    if (!XTranslateCoordinates(dpy_, w, root_, 0, 0, &x, &y, &child)) return std::nullopt;
    return Rect{x, y, a.width, a.height};
}

std::optional<Extents> Display::FrameExtents(XWindow w) {
    auto v = CardinalProp(w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    // The property holds four numbers: left, right, top, bottom.
    if (!v || v->size() < 4) return std::nullopt;
    return Extents{int((*v)[0]), int((*v)[1]), int((*v)[2]), int((*v)[3])};
}

std::optional<Rect> Display::OuterRect(XWindow w) {
    auto r = ClientRect(w);
    if (!r) return std::nullopt;
    const Extents e = FrameExtents(w).value_or(Extents{});
    // For example, a 640 x 480 client area at (100, 120) with extents left 4, right 4, top 24,
    // bottom 4 gives 648 x 508 at (96, 96).
    return Rect{r->x - e.left, r->y - e.top, r->w + e.left + e.right, r->h + e.top + e.bottom};
}

bool Display::IsMapped(XWindow w) {
    XWindowAttributes a;
    // IsViewable also requires mapped ancestors; a mapped window inside an unmapped frame is
    // IsUnviewable and gives false.
    return XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
}

bool Display::IsMaximized(XWindow w) {
    auto v = CardinalProp(w, "_NET_WM_STATE", XA_ATOM);
    if (!v) return false;
    auto has = [&](const char* a) { return std::find(v->begin(), v->end(), Intern(a)) != v->end(); };
    // A window maximized in one direction only does not count.
    return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

XWindow Display::FocusWindow() {
    ::Window f = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &f, &revert);
    return f == PointerRoot ? 0 : f;
}

// Toolkits may give the focus to a child window, so this climbs from the focused window towards
// the root and accepts w anywhere on the way.
bool Display::HasFocus(XWindow w) {
    for (XWindow f = FocusWindow(); f && f != root_;) {
        if (f == w) return true;
        ::Window rootRet, parent = 0, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy_, f, &rootRet, &parent, &kids, &n)) return false;
        if (kids) XFree(kids);
        f = parent;
    }
    return false;
}

// Sends a format-32 client message about w to the root window. The substructure masks are what
// delivers it to the window manager, which selects those events on the root; the meaning of d0 to
// d4 depends on type.
void Display::SendToRoot(XWindow w, const char* type, long d0, long d1, long d2, long d3, long d4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = Intern(type);
    e.xclient.format = 32;
    e.xclient.data.l[0] = d0;
    e.xclient.data.l[1] = d1;
    e.xclient.data.l[2] = d2;
    e.xclient.data.l[3] = d3;
    e.xclient.data.l[4] = d4;
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(dpy_, False);
}

void Display::RequestMaximize(XWindow w, bool on) {
    // Source 2 (pager): WMs apply no focus-stealing or policy filters to it.
    SendToRoot(w, "_NET_WM_STATE", on ? 1 : 0, long(Intern("_NET_WM_STATE_MAXIMIZED_VERT")),
               long(Intern("_NET_WM_STATE_MAXIMIZED_HORZ")), 2, 0);
}

void Display::Activate(XWindow w) {
    if (WmSupports("_NET_ACTIVE_WINDOW")) {
        // Here the source indication comes first, then the time; in _NET_CLOSE_WINDOW the time
        // comes first.
        SendToRoot(w, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0, 0, 0);
        return;
    }
    XRaiseWindow(dpy_, w);
    // The server refuses the focus to a window that is not viewable; IgnoreXError swallows that
    // error, so callers learn of it only through HasFocus.
    XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
    XSync(dpy_, False);
}

bool Display::Focus(XWindow w, Ms timeout) {
    if (!HasFocus(w)) Activate(w);
    // Activation is only a request, carried out later or not at all, so the result is polled.
    if (!WaitUntil([&] { return HasFocus(w); }, timeout)) return false;
    Sleep(kFocusSettle);
    return true;
}

void Display::RequestClose(XWindow w) {
    if (WmSupports("_NET_CLOSE_WINDOW")) {
        SendToRoot(w, "_NET_CLOSE_WINDOW", CurrentTime, 2, 0, 0, 0);
        return;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = Intern("WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(Intern("WM_DELETE_WINDOW"));
    e.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the message to the client that created w, whatever events it has
    // selected.
    XSendEvent(dpy_, w, False, NoEventMask, &e);
    XSync(dpy_, False);
}

}  // namespace xh
