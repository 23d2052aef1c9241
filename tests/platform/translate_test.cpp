// SDL events built by hand, translated into the window messages forms see.
#include <gtest/gtest.h>

#include "Classes.h"
#include "sdl2_translate.h"

namespace {

// Builds SDL events by hand, passes them through EventTranslator and checks the messages that come
// out: message number, WParam, LParam and target window. The builders below fill in a zeroed
// SDL_Event, and a TranslateEnv supplies what the event itself does not carry, such as modifiers
// for mouse input, the pointer's screen position and the drawable size. Key tests get a new
// translator for each event, so their result depends on that event alone. Mouse tests often keep
// one translator across several events, because held buttons and the previous press carry over
// from call to call, and there the order of calls matters.
SDL_Event Key(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = 7;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// The translator lives for one call only, so no held button or earlier press can leak between
// cases. A test that needs such memory must hold its own EventTranslator.
std::vector<RoutedMessage> Translate(const SDL_Event& e, const TranslateEnv& env = {}) {
    EventTranslator t;
    return t.Translate(e, env);
}

// The scancode (position) and the sym (what the layout types) are separate fields because
// different keys are decided by different ones, and some rows make the two disagree on purpose.
struct KeyCase {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    unsigned vk;
};

// Position decides for the digit row and the keypad: SDL_SCANCODE_2 with SDLK_AT is '2', and
// SDL_SCANCODE_KP_1 with SDLK_1 is VK_NUMPAD0 + 1, not '1'. The sym decides for letters and for
// plus: SDL_SCANCODE_Y with SDLK_z is 'Z', and a plus typed on the right bracket's position is
// 187.
TEST(KeyTranslation, VirtualKeyTable) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_0, SDLK_0, 0, '0'},
        {SDL_SCANCODE_1, SDLK_1, 0, '1'},
        {SDL_SCANCODE_7, SDLK_7, 0, '7'},
        {SDL_SCANCODE_9, SDLK_9, 0, '9'},
        // A layout whose digit row types other characters still gives digits.
        {SDL_SCANCODE_2, SDLK_AT, KMOD_SHIFT, '2'},
        // Letters are the capitals whatever the case.
        {SDL_SCANCODE_A, SDLK_a, 0, 'A'},
        {SDL_SCANCODE_A, SDLK_a, KMOD_SHIFT, 'A'},
        {SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, 'A'},
        {SDL_SCANCODE_M, SDLK_m, 0, 'M'},
        {SDL_SCANCODE_Z, SDLK_z, 0, 'Z'},
        // A layout that moves letters: the letter counts, not the position.
        {SDL_SCANCODE_Y, SDLK_z, 0, 'Z'},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, VK_RETURN},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, VK_ESCAPE},
        {SDL_SCANCODE_F1, SDLK_F1, 0, VK_F1},
        {SDL_SCANCODE_F12, SDLK_F12, 0, VK_F1 + 11},
        // The main keyboard's '=/+' and '+' keys, and '-'.
        {SDL_SCANCODE_EQUALS, SDLK_EQUALS, 0, 187},
        {SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_SHIFT, 187},
        {SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, 0, 187},
        {SDL_SCANCODE_MINUS, SDLK_MINUS, 0, 189},
        // Keypad keys keep keypad codes, with or without NumLock, never digits.
        {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, VK_NUMPAD0},
        {SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, VK_NUMPAD0 + 1},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, 0, VK_NUMPAD0 + 5},
        {SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NUM, VK_NUMPAD0 + 9},
        {SDL_SCANCODE_KP_1, SDLK_1, KMOD_NUM, VK_NUMPAD0 + 1},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, VK_ADD},
        {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 0, VK_SUBTRACT},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, VK_RETURN},
    };
    for (const KeyCase& c : cases) {
        const auto out = Translate(Key(c.scancode, c.sym, c.mod));
        // ASSERT rather than EXPECT, because the lines below index out[0], which is undefined on
        // an empty vector.
        ASSERT_EQ(out.size(), 1u) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(out[0].message.Msg, WM_KEYDOWN);
        EXPECT_EQ(out[0].message.WParam, c.vk) << SDL_GetScancodeName(c.scancode) << " sym " << c.sym;
        EXPECT_EQ(out[0].windowId, 7u);
    }
}

// Alt without Ctrl, and F10, make system keys; AltGr and Ctrl+Alt type.
TEST(KeyTranslation, SystemKeys) {
    // The modifier state alone does not settle the message: F10 is a system key with KMOD_NONE,
    // while its neighbour F11 is not. The left Alt key's own press already carries KMOD_LALT and
    // counts as a system key too. KMOD_RALT stands for AltGr, so B with it stays WM_KEYDOWN.
    const struct {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        bool down;
        unsigned msg;
    } cases[] = {
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, true, WM_SYSKEYDOWN},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_LALT, true, WM_SYSKEYDOWN},
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT, true, WM_SYSKEYDOWN},
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT, false, WM_SYSKEYUP},
        {SDL_SCANCODE_M, SDLK_m, KMOD_LALT | KMOD_LSHIFT, true, WM_SYSKEYDOWN},
        {SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, true, WM_SYSKEYDOWN},
        {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, true, WM_SYSKEYDOWN},
        {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, false, WM_SYSKEYUP},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT | KMOD_LCTRL, true, WM_KEYDOWN},
        {SDL_SCANCODE_B, SDLK_b, KMOD_RALT, true, WM_KEYDOWN},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, true, WM_KEYDOWN},
        {SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, true, WM_KEYDOWN},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, false, WM_KEYUP},
    };
    for (const auto& c : cases) {
        const auto out = Translate(Key(c.scancode, c.sym, c.mod, c.down));
        ASSERT_EQ(out.size(), 1u) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(out[0].message.Msg, c.msg) << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
    }
}

TEST(KeyTranslation, KeyUpAndRepeat) {
    auto up = Translate(Key(SDL_SCANCODE_F1, SDLK_F1, 0, false));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].message.Msg, WM_KEYUP);
    EXPECT_EQ(up[0].message.WParam, VK_F1);

    // The same event is sent twice with only its repeat field changed. Each call uses a new
    // translator, so the repeat flag has to come from the event and not from a remembered press.
    SDL_Event e = Key(SDL_SCANCODE_A, SDLK_a);
    auto first = Translate(e);
    e.key.repeat = 1;
    auto again = Translate(e);
    EXPECT_EQ(first[0].message.LParam & KEYDATA_REPEAT, 0);
    EXPECT_NE(again[0].message.LParam & KEYDATA_REPEAT, 0);
    EXPECT_EQ(first[0].message.LParam & 0xFFFF, 1);  // repeat count
}

// Each row is checked in both directions: SDL modifiers into LParam bits, then those bits back
// into a TShiftState. Left and right merge for Shift, Ctrl and Super, but not for Alt: the right
// one is AltGr and has its own bit.
TEST(KeyTranslation, ModifierSetInKeyData) {
    using S = TShiftState;
    const struct {
        Uint16 mod;
        LPARAM bits;
        S shift;
    } cases[] = {
        {KMOD_NONE, 0, S{}},
        {KMOD_LSHIFT, KEYDATA_SHIFT, S{ssShift}},
        {KMOD_RSHIFT, KEYDATA_SHIFT, S{ssShift}},
        {KMOD_LCTRL, KEYDATA_CTRL, S{ssCtrl}},
        {KMOD_RCTRL, KEYDATA_CTRL, S{ssCtrl}},
        {KMOD_LALT, KEYDATA_ALT, S{ssAlt}},
        {KMOD_RALT, KEYDATA_ALTGR, S{ssAltGr}},
        {KMOD_MODE, KEYDATA_ALTGR, S{ssAltGr}},
        {KMOD_LGUI, KEYDATA_SUPER, S{ssSuper}},
        {KMOD_RGUI, KEYDATA_SUPER, S{ssSuper}},
        {KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT, KEYDATA_SHIFT | KEYDATA_CTRL | KEYDATA_ALT,
         S{ssShift} | S{ssCtrl} | S{ssAlt}},
        // Lock states are not modifiers.
        {KMOD_NUM, 0, S{}},
        {KMOD_CAPS, 0, S{}},
        {KMOD_SCROLL, 0, S{}},
        {KMOD_NUM | KMOD_CAPS | KMOD_SCROLL | KMOD_LSHIFT, KEYDATA_SHIFT, S{ssShift}},
    };
    // LParam also holds the repeat count in its low 16 bits, 1 for a single press, so without this
    // mask even the KMOD_NONE row would not compare equal to 0.
    const LPARAM all = KEYDATA_SHIFT | KEYDATA_CTRL | KEYDATA_ALT | KEYDATA_ALTGR | KEYDATA_SUPER;
    for (const auto& c : cases) {
        const auto out = Translate(Key(SDL_SCANCODE_Q, SDLK_q, c.mod));
        ASSERT_EQ(out.size(), 1u);
        const LPARAM l = out[0].message.LParam;
        EXPECT_EQ(l & all, c.bits) << "mod " << c.mod;
        EXPECT_EQ(KeyDataToShiftState(l), c.shift) << "mod " << c.mod;
        // Msg is not compared here because it varies by row: KMOD_LALT alone makes a system key.
        // The key code stays 'Q' under every modifier set in the table.
        EXPECT_EQ(out[0].message.WParam, unsigned('Q'));
    }
    // Round trip from the other end, with a pair of modifiers that no row above combines.
    EXPECT_EQ(KeyDataToShiftState(ShiftStateToKeyData(S{ssAltGr} | S{ssSuper})), S{ssAltGr} | S{ssSuper});
}

// --- Mouse ---

SDL_Event Button(bool down, Uint8 button, int x, int y, Uint8 clicks = 1) {
    // The timestamp stays 0 unless a test sets it, so presses built here count as simultaneous,
    // and two on the same spot fall within the double-click time.
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = 3;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(Uint32 state, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = 3;
    e.motion.state = state;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Wheel(int x, int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = 3;
    e.wheel.x = x;
    e.wheel.y = y;
    // The precise fields repeat the whole notches, so the event is consistent whichever pair is
    // read.
    e.wheel.preciseX = static_cast<float>(x);
    e.wheel.preciseY = static_cast<float>(y);
    e.wheel.direction = direction;
    return e;
}

// ASSERT_EQ works only in functions returning void, so a wrong count is recorded with EXPECT_EQ
// and an empty result becomes a blank TMessage instead of an out-of-range read.
TMessage One(EventTranslator& t, const SDL_Event& e, const TranslateEnv& env = {}) {
    auto out = t.Translate(e, env);
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? TMessage{} : out[0].message;
}

// One sequence on one translator: each expected WParam depends on the presses and releases before
// it, so steps cannot be reordered or dropped on their own.
TEST(MouseTranslation, ButtonsFlagsAndCoordinates) {
    EventTranslator t;
    TMessage m = One(t, Button(true, SDL_BUTTON_LEFT, 10, 20));
    EXPECT_EQ(m.Msg, WM_LBUTTONDOWN);
    EXPECT_EQ(m.WParam, MK_LBUTTON);
    EXPECT_EQ(m.LParam, MAKELPARAM(10, 20));

    TranslateEnv shiftCtrl;
    shiftCtrl.modifiers = static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_RCTRL);
    // The left button has not been released since the first press, so MK_LBUTTON appears beside
    // the newly pressed middle button. Shift and Ctrl come from the environment, as an SDL button
    // event has no modifier field.
    m = One(t, Button(true, SDL_BUTTON_MIDDLE, 11, 21), shiftCtrl);
    EXPECT_EQ(m.Msg, WM_MBUTTONDOWN);
    EXPECT_EQ(m.WParam, MK_LBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL);

    m = One(t, Motion(SDL_BUTTON_LMASK | SDL_BUTTON_MMASK, 30, 40), shiftCtrl);
    EXPECT_EQ(m.Msg, WM_MOUSEMOVE);
    EXPECT_EQ(m.WParam, MK_LBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL);
    EXPECT_EQ(m.LParam, MAKELPARAM(30, 40));

    // The released button is no longer in its own up message.
    m = One(t, Button(false, SDL_BUTTON_MIDDLE, 31, 41));
    EXPECT_EQ(m.Msg, WM_MBUTTONUP);
    // Shift and Ctrl are gone because this call passes a default environment: modifiers are taken
    // afresh for each event, while the held left button is remembered.
    EXPECT_EQ(m.WParam, MK_LBUTTON);
    m = One(t, Button(false, SDL_BUTTON_LEFT, 31, 41));
    EXPECT_EQ(m.Msg, WM_LBUTTONUP);
    EXPECT_EQ(m.WParam, 0u);

    m = One(t, Button(true, SDL_BUTTON_RIGHT, 1, 2));
    EXPECT_EQ(m.Msg, WM_RBUTTONDOWN);
    EXPECT_EQ(m.WParam, MK_RBUTTON);
    m = One(t, Button(false, SDL_BUTTON_RIGHT, 1, 2));
    EXPECT_EQ(m.Msg, WM_RBUTTONUP);
    EXPECT_EQ(m.WParam, 0u);
}

// The high word of WParam names the button that changed, 1 or 2, and the low word lists the
// buttons held. Pressing X2 while X1 is down gives both flags with 2 on top; a move names no
// button. Releasing X1 drops its flag but still puts 1 in the high word.
TEST(MouseTranslation, ExtraButtons) {
    EventTranslator t;
    TMessage m = One(t, Button(true, SDL_BUTTON_X1, 5, 5));
    EXPECT_EQ(m.Msg, WM_XBUTTONDOWN);
    EXPECT_EQ(m.WParam, MK_XBUTTON1 | (WPARAM(1) << 16));
    m = One(t, Button(true, SDL_BUTTON_X2, 5, 5));
    EXPECT_EQ(m.Msg, WM_XBUTTONDOWN);
    EXPECT_EQ(m.WParam, MK_XBUTTON1 | MK_XBUTTON2 | (WPARAM(2) << 16));
    m = One(t, Motion(SDL_BUTTON_X1MASK | SDL_BUTTON_X2MASK, 6, 6));
    EXPECT_EQ(m.WParam, MK_XBUTTON1 | MK_XBUTTON2);
    m = One(t, Button(false, SDL_BUTTON_X1, 6, 6));
    EXPECT_EQ(m.Msg, WM_XBUTTONUP);
    EXPECT_EQ(m.WParam, MK_XBUTTON2 | (WPARAM(1) << 16));
}

TEST(MouseTranslation, NegativeClientCoordinatesIn16Bits) {
    EventTranslator t;
    // Dragged out of the window to the left and above it.
    const TMessage m = One(t, Motion(SDL_BUTTON_LMASK, -5, -300));
    // Each coordinate keeps its low 16 bits: -5 is 65536 - 5 = 65531 = 0xFFFB, and -300 is 65236 =
    // 0xFED4. Reading the words back as signed short restores the sign; reading them unsigned
    // would put the pointer far to the right.
    EXPECT_EQ(LOWORD(m.LParam), 0xFFFB);
    EXPECT_EQ(HIWORD(m.LParam), 0xFED4);
    EXPECT_EQ(static_cast<short>(LOWORD(m.LParam)), -5);
    EXPECT_EQ(static_cast<short>(HIWORD(m.LParam)), -300);
    // A release is translated even though this translator never saw the press. 70000 does not fit
    // 16 bits and wraps to 70000 - 65536 = 4464.
    const TMessage b = One(t, Button(false, SDL_BUTTON_LEFT, -1, 70000));
    EXPECT_EQ(LOWORD(b.LParam), 0xFFFF);
    EXPECT_EQ(HIWORD(b.LParam), 70000 & 0xFFFF);
}

// A double click uses up its pair, so the third press starts anew and the fourth completes the
// next double.
TEST(MouseTranslation, DoubleClickOnEverySecondClick) {
    EventTranslator t;
    const unsigned expected[] = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK};
    for (Uint8 clicks = 1; clicks <= 4; ++clicks) {
        EXPECT_EQ(One(t, Button(true, SDL_BUTTON_LEFT, 1, 1, clicks)).Msg, expected[clicks - 1]) << int(clicks);
        EXPECT_EQ(One(t, Button(false, SDL_BUTTON_LEFT, 1, 1, clicks)).Msg, WM_LBUTTONUP);
    }
    // Both presses carry an SDL click count of 1, yet the second is a double click: the translator
    // pairs presses itself.
    EXPECT_EQ(One(t, Button(true, SDL_BUTTON_RIGHT, 1, 1)).Msg, WM_RBUTTONDOWN);
    EXPECT_EQ(One(t, Button(true, SDL_BUTTON_RIGHT, 1, 1)).Msg, WM_RBUTTONDBLCLK);
    EXPECT_EQ(One(t, Button(true, SDL_BUTTON_MIDDLE, 1, 1)).Msg, WM_MBUTTONDOWN);
    EXPECT_EQ(One(t, Button(true, SDL_BUTTON_MIDDLE, 1, 1)).Msg, WM_MBUTTONDBLCLK);
}

// SDL counts a second click up to 32 px away as a double click; the rule is
// 4 x 4 px and 500 ms, whatever SDL's count says.
TEST(MouseTranslation, DoubleClickNeedsTheSameSpotAndTime) {
    // The 4 x 4 px area is centred on the first press: (102, 98) is 2 px off on both axes and
    // passes, (103, 100) is 3 px off and fails. The time limit is inclusive, so 500 ms passes and
    // 501 does not.
    const struct {
        int x, y;
        Uint32 ms;
        Uint8 sdlClicks;
        unsigned second;
    } cases[] = {
        {100, 100, 100, 2, WM_LBUTTONDBLCLK}, {102, 98, 100, 2, WM_LBUTTONDBLCLK},
        {103, 100, 100, 2, WM_LBUTTONDOWN},   {110, 100, 100, 2, WM_LBUTTONDOWN},
        {130, 100, 100, 2, WM_LBUTTONDOWN},   {100, 100, 500, 2, WM_LBUTTONDBLCLK},
        {100, 100, 501, 1, WM_LBUTTONDOWN},   {100, 100, 100, 1, WM_LBUTTONDBLCLK},
    };
    for (const auto& c : cases) {
        // A new translator per row, since every row starts again at time 1000 and could otherwise
        // pair with the previous row's presses.
        EventTranslator t;
        SDL_Event first = Button(true, SDL_BUTTON_LEFT, 100, 100, 1);
        first.button.timestamp = 1000;
        SDL_Event second = Button(true, SDL_BUTTON_LEFT, c.x, c.y, c.sdlClicks);
        second.button.timestamp = 1000 + c.ms;
        EXPECT_EQ(One(t, first).Msg, WM_LBUTTONDOWN);
        // This release keeps timestamp 0 without spoiling the pair, as the time is measured from
        // press to press.
        One(t, Button(false, SDL_BUTTON_LEFT, 100, 100));
        EXPECT_EQ(One(t, second).Msg, c.second) << c.x << "," << c.y << " after " << c.ms << " ms";
    }
}

TEST(MouseTranslation, WheelNotches) {
    TranslateEnv env;
    env.screenX = 400;
    env.screenY = -2;
    env.modifiers = KMOD_LSHIFT;
    // One notch is 120, so three give 360. The signed delta sits in the high word of WParam and
    // the modifier flags in the low word.
    const struct {
        SDL_Event e;
        short delta;
    } cases[] = {
        {Wheel(0, 1), 120},
        {Wheel(0, -1), -120},
        {Wheel(0, 3), 360},
        {Wheel(0, -2), -240},
        // A flipped wheel reports the other way; away from the user stays positive.
        {Wheel(0, 1, SDL_MOUSEWHEEL_FLIPPED), -120},
        {Wheel(0, -1, SDL_MOUSEWHEEL_FLIPPED), 120},
    };
    for (const auto& c : cases) {
        EventTranslator t;
        const TMessage m = One(t, c.e, env);
        EXPECT_EQ(m.Msg, WM_MOUSEWHEEL);
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(m.WParam), c.delta) << c.e.wheel.y;
        EXPECT_EQ(LOWORD(m.WParam), MK_SHIFT);
        // Screen coordinates, as the wheel message carries them.
        EXPECT_EQ(m.LParam, MAKELPARAM(400, -2));
    }
}

// With no vertical movement the result is empty, rather than a WM_MOUSEWHEEL with a delta of 0
// that a form would still have to handle.
TEST(MouseTranslation, HorizontalScrollIsNoWheelMessage) {
    EventTranslator t;
    EXPECT_TRUE(t.Translate(Wheel(1, 0), {}).empty());
    EXPECT_TRUE(t.Translate(Wheel(-3, 0), {}).empty());
}

// --- Window events ---

SDL_Event Window(SDL_WindowEventID id, int d1 = 0, int d2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = 9;
    e.window.event = id;
    e.window.data1 = d1;
    e.window.data2 = d2;
    return e;
}

TEST(WindowTranslation, Messages) {
    EventTranslator t;
    TranslateEnv env;
    env.drawableWidth = 1600;  // drawable pixels, not the window's logical size
    env.drawableHeight = 900;
    // The event says 800 x 450 and the environment 1600 x 900; the message must carry the latter.
    // Maximized also comes from the environment, so the same kind of event gives SIZE_RESTORED
    // here and SIZE_MAXIMIZED below.
    TMessage m = One(t, Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 450), env);
    EXPECT_EQ(m.Msg, WM_SIZE);
    EXPECT_EQ(m.WParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(m.LParam), 1600);
    EXPECT_EQ(HIWORD(m.LParam), 900);
    env.maximized = true;
    m = One(t, Window(SDL_WINDOWEVENT_SIZE_CHANGED), env);
    EXPECT_EQ(m.WParam, SIZE_MAXIMIZED);

    EXPECT_EQ(One(t, Window(SDL_WINDOWEVENT_EXPOSED)).Msg, WM_PAINT);
    m = One(t, Window(SDL_WINDOWEVENT_MAXIMIZED));
    EXPECT_EQ(m.Msg, WM_SYSCOMMAND);
    // Windows uses the low four bits of a WM_SYSCOMMAND WParam internally, so they are masked off
    // before comparing.
    EXPECT_EQ(m.WParam & 0xFFF0, SC_MAXIMIZE);
    m = One(t, Window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(m.Msg, WM_SYSCOMMAND);
    EXPECT_EQ(m.WParam & 0xFFF0, SC_RESTORE);
    // Translate is called directly because One returns only the message and would lose the
    // windowId checked below.
    const auto close = t.Translate(Window(SDL_WINDOWEVENT_CLOSE), {});
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0].message.Msg, WM_CLOSE);
    EXPECT_EQ(close[0].windowId, 9u);
    // Events a form has no message for give none.
    EXPECT_TRUE(t.Translate(Window(SDL_WINDOWEVENT_MOVED, 5, 5), {}).empty());
}

}  // namespace
