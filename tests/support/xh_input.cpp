// Pointer and key input through XTest.
#include "xh_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "xh_display.h"

namespace xh {

// --- Input -----------------------------------------------------------------

void Display::MoveToRoot(Point p) {
    XTestFakeMotionEvent(dpy_, screen_, p.x, p.y, CurrentTime);
    // XSync returns only once the server has processed the request, so input from successive calls
    // arrives in order. False leaves queued events in place.
    XSync(dpy_, False);
}

void Display::MoveTo(XWindow w, Point p) {
    // The position is looked up on every call, so p stays relative to the client area even if the
    // window has moved since the last one.
    auto r = ClientRect(w);
    if (!r) throw std::runtime_error("MoveTo: the window is gone");
    MoveToRoot({r->x + p.x, r->y + p.y});
}

void Display::ButtonDown(Button b) {
    XTestFakeButtonEvent(dpy_, b, True, CurrentTime);
    XSync(dpy_, False);
}

void Display::ButtonUp(Button b) {
    XTestFakeButtonEvent(dpy_, b, False, CurrentTime);
    XSync(dpy_, False);
}

void Display::Click(XWindow w, Point p, Button b, Mod mods) {
    MoveTo(w, p);
    ModKeys(mods, true);
    ButtonDown(b);
    ButtonUp(b);
    ModKeys(mods, false);
}

void Display::Wheel(XWindow w, Point p, Button direction, int n) {
    // The wheel is a button in X: one notch is one press and release. With n at zero or below only
    // the pointer moves.
    MoveTo(w, p);
    for (int i = 0; i < n; ++i) {
        ButtonDown(direction);
        ButtonUp(direction);
    }
}

void Display::Drag(XWindow w, Point from, Point to, Button b, int steps, Ms stepDelay, Mod mods) {
    // At least one step, since the loop divides by steps and must reach the end point.
    steps = std::max(steps, 1);
    MoveTo(w, from);
    ModKeys(mods, true);
    ButtonDown(b);
    Sleep(stepDelay);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on `to`: from 10 to 20 in 4
        // steps gives 12, 15, 17, 20.
        MoveTo(w, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        Sleep(stepDelay);
    }
    // The button goes up before the modifiers, so the release event still carries them.
    ButtonUp(b);
    ModKeys(mods, false);
}

void Display::FakeKey(unsigned keycode, bool down) {
    XTestFakeKeyEvent(dpy_, keycode, down ? True : False, CurrentTime);
    XSync(dpy_, False);
}

unsigned Display::KeycodeFor(unsigned long keysym, bool& needShift) {
    const KeyCode kc = XKeysymToKeycode(dpy_, keysym);
    if (!kc)
        throw std::runtime_error("no key produces keysym 0x" + [&] {
            char b[16];
            std::snprintf(b, sizeof b, "%lx", keysym);
            return std::string(b);
        }());
    // Shift is needed only if the keysym is on the key's second level and not its first. On a US
    // layout "A" needs it and "a" does not.
    needShift = XkbKeycodeToKeysym(dpy_, kc, 0, 0) != keysym && XkbKeycodeToKeysym(dpy_, kc, 0, 1) == keysym;
    return kc;
}

void Display::ModKeys(Mod mods, bool down) {
    const unsigned long syms[] = {XK_Shift_L, XK_Control_L, XK_Alt_L};
    const Mod bits[] = {kShift, kControl, kAlt};
    // Press in order, release in reverse, as fingers do.
    for (int k = 0; k < 3; ++k) {
        const int i = down ? k : 2 - k;
        if (mods & bits[i]) {
            bool unused;
            FakeKey(KeycodeFor(syms[i], unused), down);
        }
    }
}

void Display::KeyDown(unsigned long keysym, Mod mods) {
    bool shift = false;
    const unsigned kc = KeycodeFor(keysym, shift);
    // Modifiers go down before the key so that its press is seen with them. KeyUp works out the
    // same set again and lifts them after the key, so both calls need the same arguments.
    ModKeys(shift ? mods | kShift : mods, true);
    FakeKey(kc, true);
}

void Display::KeyUp(unsigned long keysym, Mod mods) {
    bool shift = false;
    const unsigned kc = KeycodeFor(keysym, shift);
    FakeKey(kc, false);
    ModKeys(shift ? mods | kShift : mods, false);
}

void Display::Tap(unsigned long keysym, Mod mods) {
    KeyDown(keysym, mods);
    KeyUp(keysym, mods);
}

}  // namespace xh
