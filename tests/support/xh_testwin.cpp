// A plain Xlib window for the harness's own tests: it shows known colours,
// reports the input it receives on stdout, one line per event, and closes on
// WM_DELETE_WINDOW. Keys with a meaning of their own:
//   c  swap the fill colour with --color2
//   m  open a second top-level window, transient for the first (a "dialog")
//
// usage: xh_testwin [--title T] [--geometry WxH+X+Y] [--color RRGGBB]
//                   [--color2 RRGGBB] [--rect X,Y,W,H,RRGGBB] [--exit-code N]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Defaults hold for options left out. rect turns true only after a full --rect was parsed, so main
// tests it instead of treating a zero size as "none".
struct Options {
    std::string title = "xh test window";
    int x = 100, y = 100;
    unsigned w = 320, h = 240;
    unsigned long color = 0x3366cc, color2 = 0xcc6633;
    bool rect = false;
    int rx = 0, ry = 0;
    unsigned rw = 0, rh = 0;
    unsigned long rcolor = 0;
    int exitCode = 0;
};

// Status 2 covers a bad command line and also a display that cannot be opened, so a test that must
// tell these from a normal close needs another --exit-code.
[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr, "xh_testwin: %s\n", why);
    std::exit(2);
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Each option takes exactly one value, which is why this check can come before the name is
        // looked at. An unknown option in last place is thus reported as a missing value.
        if (i + 1 >= argc) Usage(("missing value for " + a).c_str());
        const char* v = argv[++i];
        if (a == "--title") {
            o.title = v;
        } else if (a == "--geometry") {
            // All four numbers are required: "320x240" alone fills two fields and exits. The plus
            // signs are literal and the offsets signed, so a negative x is written "+-5".
            if (std::sscanf(v, "%ux%u+%d+%d", &o.w, &o.h, &o.x, &o.y) != 4) Usage("bad --geometry");
        } else if (a == "--color") {
            o.color = std::strtoul(v, nullptr, 16);
        } else if (a == "--color2") {
            o.color2 = std::strtoul(v, nullptr, 16);
        } else if (a == "--rect") {
            if (std::sscanf(v, "%d,%d,%u,%u,%lx", &o.rx, &o.ry, &o.rw, &o.rh, &o.rcolor) != 5) Usage("bad --rect");
            o.rect = true;
        } else if (a == "--exit-code") {
            o.exitCode = std::atoi(v);
        } else {
            Usage(("unknown option " + a).c_str());
        }
    }
    return o;
}

// The default visual on Xvfb is 24-bit TrueColor, where 0xRRGGBB is the
// pixel value itself; going through XAllocColor keeps other visuals right.
unsigned long Pixel(Display* d, unsigned long rgb) {
    XColor c{};
    // XColor channels have 16 bits. Multiplying by 0x101 puts the byte in both halves, so 0xff
    // becomes 0xffff and 0x33 becomes 0x3333.
    c.red = ((rgb >> 16) & 0xff) * 0x101;
    c.green = ((rgb >> 8) & 0xff) * 0x101;
    c.blue = (rgb & 0xff) * 0x101;
    c.flags = DoRed | DoGreen | DoBlue;
    XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &c);
    return c.pixel;
}

// Sets the old WM_NAME and the UTF-8 name together, because readers such as Display::Title prefer
// the second and would otherwise see a stale title.
void SetTitle(Display* d, Window w, const std::string& t) {
    XStoreName(d, w, t.c_str());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(t.data()), int(t.size()));
}

Window MakeWindow(Display* d, const std::string& title, int x, int y, unsigned w, unsigned h, unsigned long bg) {
    const int s = DefaultScreen(d);
    XSetWindowAttributes a{};
    a.background_pixel = Pixel(d, bg);
    // StructureNotifyMask brings the map and configure events that main reports. The
    // WM_DELETE_WINDOW message needs no mask.
    a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | StructureNotifyMask | FocusChangeMask;
    const Window win = XCreateWindow(d, RootWindow(d, s), x, y, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
                                     CWBackPixel | CWEventMask, &a);
    SetTitle(d, win, title);
    // Xlib reads format-32 property data as an array of long, even where long has 64 bits; passing
    // an int here would make it read past the variable.
    const long pid = getpid();
    XChangeProperty(d, win, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
    // Opting in turns a close request into a ClientMessage. Otherwise a window manager would
    // usually cut the connection, and main could neither print "close" nor return the chosen exit
    // code.
    XSetWMProtocols(d, win, &del, 1);
    // USPosition makes every WM keep the requested place.
    XSizeHints* sh = XAllocSizeHints();
    sh->flags = USPosition | USSize | PPosition | PSize;
    sh->x = x;
    sh->y = y;
    sh->width = int(w);
    sh->height = int(h);
    XSetWMNormalHints(d, win, sh);
    XFree(sh);
    XWMHints* wh = XAllocWMHints();
    wh->flags = InputHint | StateHint;
    // WM_TAKE_FOCUS is not among the protocols, so the window relies on the manager to set the
    // focus, which this hint asks for.
    wh->input = True;
    wh->initial_state = NormalState;
    XSetWMHints(d, win, wh);
    XFree(wh);
    return win;
}

}  // namespace

int main(int argc, char** argv) {
    Options o = Parse(argc, argv);
    // Stdout is fully buffered by default when it goes to a file, as it does under Spawn. Line
    // buffering lets WaitForStdout see each event while the program still runs.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    Display* d = XOpenDisplay(nullptr);
    if (!d) Usage("cannot open the display");

    const Window win = MakeWindow(d, o.title, o.x, o.y, o.w, o.h, o.color);
    Window dialog = 0;
    GC gc = XCreateGC(d, win, 0, nullptr);
    // A swap changes only these two; the window's background stays o.color, and the server paints
    // exposed areas with it until draw covers them.
    unsigned long fill = o.color, other = o.color2;
    const Atom wmDelete = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XMapWindow(d, win);

    auto draw = [&] {
        XSetForeground(d, gc, Pixel(d, fill));
        // The size exceeds what a window here will have and the server clips it, so a resized
        // window is covered without asking for its size.
        XFillRectangle(d, win, gc, 0, 0, 0xffff, 0xffff);
        if (o.rect) {
            XSetForeground(d, gc, Pixel(d, o.rcolor));
            XFillRectangle(d, win, gc, o.rx, o.ry, o.rw, o.rh);
        }
        // Waits until the server has carried out the drawing, so a test that captures the window
        // after reading "drawn" finds the finished picture.
        XSync(d, False);
    };

    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        const char* where = e.xany.window == win ? "" : " dialog";
        switch (e.type) {
            case Expose:
                // count tells how many Expose events of the same batch still follow. Since draw
                // repaints everything, once at the end is enough. The dialog needs no drawing
                // beyond its white background.
                if (e.xexpose.window == win && e.xexpose.count == 0) {
                    draw();
                    std::printf("drawn%s\n", where);
                }
                break;
            case ConfigureNotify:
                std::printf("configure%s %dx%d\n", where, e.xconfigure.width, e.xconfigure.height);
                break;
            case MapNotify: std::printf("mapped%s\n", where); break;
            case FocusIn: std::printf("focus in%s\n", where); break;
            case FocusOut: std::printf("focus out%s\n", where); break;
            case KeyPress:
            case KeyRelease: {
                // Index 0 is the unshifted symbol: Shift+a is reported as "a" with the Shift bit
                // in state, while text holds "A".
                const KeySym ks = XLookupKeysym(&e.xkey, 0);
                char text[16] = {};
                KeySym unused;
                // XLookupString adds no terminator; keeping the last byte out of its reach leaves
                // text zero-terminated.
                XLookupString(&e.xkey, text, sizeof text - 1, &unused, nullptr);
                const char* name = XKeysymToString(ks);
                // Control characters are left out of text, since Return yields 0x0d and would
                // disturb the one-line format.
                std::printf("key %s%s %s state=0x%x text=%s\n", e.type == KeyPress ? "down" : "up", where,
                            name ? name : "?", e.xkey.state, text[0] >= 0x20 ? text : "");
                if (e.type == KeyPress && e.xkey.window == win) {
                    SetTitle(d, win, o.title + " [" + (name ? name : "?") + "]");
                    if (ks == 'c') {
                        std::swap(fill, other);
                        draw();
                        std::printf("drawn\n");
                    } else if (ks == 'm' && !dialog) {
                        // One dialog at a time: m does nothing until the open one is closed and
                        // dialog is 0 again. The offset counts from the requested position, not
                        // from where the window is now.
                        dialog = MakeWindow(d, o.title + " dialog", o.x + 40, o.y + 40, 200, 100, 0xffffff);
                        XSetTransientForHint(d, dialog, win);
                        const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
                        const Atom dlg = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
                        XChangeProperty(d, dialog, type, XA_ATOM, 32, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(&dlg), 1);
                        // Mapping comes last so that the manager finds the transient hint and the
                        // type already set when it first handles the dialog.
                        XMapWindow(d, dialog);
                    }
                }
                break;
            }
            case ButtonPress:
            case ButtonRelease:
                std::printf("button %s%s %u x=%d y=%d state=0x%x\n", e.type == ButtonPress ? "down" : "up", where,
                            e.xbutton.button, e.xbutton.x, e.xbutton.y, e.xbutton.state);
                break;
            case MotionNotify:
                std::printf("motion%s x=%d y=%d state=0x%x\n", where, e.xmotion.x, e.xmotion.y, e.xmotion.state);
                break;
            case ClientMessage:
                if (Atom(e.xclient.data.l[0]) == wmDelete) {
                    // Closing the dialog leaves the main window running: this break only ends the
                    // switch. Resetting dialog to 0 lets m open a new one.
                    if (e.xclient.window == dialog) {
                        XDestroyWindow(d, dialog);
                        dialog = 0;
                        std::printf("closed dialog\n");
                        break;
                    }
                    std::printf("close\n");
                    XFreeGC(d, gc);
                    XCloseDisplay(d);
                    return o.exitCode;
                }
                break;
            default: break;
        }
    }
}
