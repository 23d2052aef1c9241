// Xlib's header before the form's: its type Screen and the form library's
// Forms::Screen live side by side.
#include <X11/Xlib.h>

#include <Prozel/Prozel.h>

int LiczbaEkranow() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return -1;
    Screen* ekran = DefaultScreenOfDisplay(d);
    const int n = ekran ? ScreenCount(d) : 0;
    XCloseDisplay(d);
    return n;
}
