#include "sdl2_translate.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kE0 = 0x100;  // the scan code has the E0 prefix

struct Row {
    SDL_Scancode scancode;
    unsigned vk;    // by position, as the US layout names it
    unsigned scan;  // set 1, kE0 for the prefixed ones
};

// Every key of a 105-key keyboard but the keypad's digits and point, and
// F13 to F24.
constexpr Row kKeys[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01},
    {SDL_SCANCODE_F1, VK_F1, 0x3B},
    {SDL_SCANCODE_F2, VK_F1 + 1, 0x3C},
    {SDL_SCANCODE_F3, VK_F1 + 2, 0x3D},
    {SDL_SCANCODE_F4, VK_F1 + 3, 0x3E},
    {SDL_SCANCODE_F5, VK_F1 + 4, 0x3F},
    {SDL_SCANCODE_F6, VK_F1 + 5, 0x40},
    {SDL_SCANCODE_F7, VK_F1 + 6, 0x41},
    {SDL_SCANCODE_F8, VK_F1 + 7, 0x42},
    {SDL_SCANCODE_F9, VK_F1 + 8, 0x43},
    {SDL_SCANCODE_F10, VK_F1 + 9, 0x44},
    {SDL_SCANCODE_F11, VK_F1 + 10, 0x57},
    {SDL_SCANCODE_F12, VK_F1 + 11, 0x58},
    {SDL_SCANCODE_F13, VK_F13, 0x64},
    {SDL_SCANCODE_F14, VK_F13 + 1, 0x65},
    {SDL_SCANCODE_F15, VK_F13 + 2, 0x66},
    {SDL_SCANCODE_F16, VK_F13 + 3, 0x67},
    {SDL_SCANCODE_F17, VK_F13 + 4, 0x68},
    {SDL_SCANCODE_F18, VK_F13 + 5, 0x69},
    {SDL_SCANCODE_F19, VK_F13 + 6, 0x6A},
    {SDL_SCANCODE_F20, VK_F13 + 7, 0x6B},
    {SDL_SCANCODE_F21, VK_F13 + 8, 0x6C},
    {SDL_SCANCODE_F22, VK_F13 + 9, 0x6D},
    {SDL_SCANCODE_F23, VK_F13 + 10, 0x6E},
    {SDL_SCANCODE_F24, VK_F13 + 11, 0x76},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, kE0 | 0x37},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46},
    // Its make code starts E1 1D 45; the window system reports 45 alone.
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29},
    {SDL_SCANCODE_1, '1', 0x02},
    {SDL_SCANCODE_2, '2', 0x03},
    {SDL_SCANCODE_3, '3', 0x04},
    {SDL_SCANCODE_4, '4', 0x05},
    {SDL_SCANCODE_5, '5', 0x06},
    {SDL_SCANCODE_6, '6', 0x07},
    {SDL_SCANCODE_7, '7', 0x08},
    {SDL_SCANCODE_8, '8', 0x09},
    {SDL_SCANCODE_9, '9', 0x0A},
    {SDL_SCANCODE_0, '0', 0x0B},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F},
    {SDL_SCANCODE_Q, 'Q', 0x10},
    {SDL_SCANCODE_W, 'W', 0x11},
    {SDL_SCANCODE_E, 'E', 0x12},
    {SDL_SCANCODE_R, 'R', 0x13},
    {SDL_SCANCODE_T, 'T', 0x14},
    {SDL_SCANCODE_Y, 'Y', 0x15},
    {SDL_SCANCODE_U, 'U', 0x16},
    {SDL_SCANCODE_I, 'I', 0x17},
    {SDL_SCANCODE_O, 'O', 0x18},
    {SDL_SCANCODE_P, 'P', 0x19},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A},
    {SDL_SCANCODE_A, 'A', 0x1E},
    {SDL_SCANCODE_S, 'S', 0x1F},
    {SDL_SCANCODE_D, 'D', 0x20},
    {SDL_SCANCODE_F, 'F', 0x21},
    {SDL_SCANCODE_G, 'G', 0x22},
    {SDL_SCANCODE_H, 'H', 0x23},
    {SDL_SCANCODE_J, 'J', 0x24},
    {SDL_SCANCODE_K, 'K', 0x25},
    {SDL_SCANCODE_L, 'L', 0x26},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28},
    // The key beside Enter: backslash on ANSI keyboards, '#' on some ISO ones.
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0x2B},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56},
    {SDL_SCANCODE_Z, 'Z', 0x2C},
    {SDL_SCANCODE_X, 'X', 0x2D},
    {SDL_SCANCODE_C, 'C', 0x2E},
    {SDL_SCANCODE_V, 'V', 0x2F},
    {SDL_SCANCODE_B, 'B', 0x30},
    {SDL_SCANCODE_N, 'N', 0x31},
    {SDL_SCANCODE_M, 'M', 0x32},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D},
    {SDL_SCANCODE_LGUI, VK_LWIN, kE0 | 0x5B},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39},
    {SDL_SCANCODE_RALT, VK_MENU, kE0 | 0x38},
    {SDL_SCANCODE_RGUI, VK_RWIN, kE0 | 0x5C},
    {SDL_SCANCODE_APPLICATION, VK_APPS, kE0 | 0x5D},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, kE0 | 0x1D},
    {SDL_SCANCODE_INSERT, VK_INSERT, kE0 | 0x52},
    {SDL_SCANCODE_HOME, VK_HOME, kE0 | 0x47},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, kE0 | 0x49},
    {SDL_SCANCODE_DELETE, VK_DELETE, kE0 | 0x53},
    {SDL_SCANCODE_END, VK_END, kE0 | 0x4F},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, kE0 | 0x51},
    {SDL_SCANCODE_UP, VK_UP, kE0 | 0x48},
    {SDL_SCANCODE_LEFT, VK_LEFT, kE0 | 0x4B},
    {SDL_SCANCODE_DOWN, VK_DOWN, kE0 | 0x50},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, kE0 | 0x4D},
    // NumLock is reported with the extended bit, Pause without it.
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, kE0 | 0x45},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, kE0 | 0x35},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, kE0 | 0x1C},
};

// The keypad keys with two labels: a number with NumLock, else navigation.
struct PadRow {
    SDL_Scancode scancode;
    unsigned number;
    unsigned navigation;
    unsigned scan;
};
constexpr PadRow kPad[] = {
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME, 0x47},    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP, 0x48},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR, 0x49},   {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT, 0x4B},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, VK_CLEAR, 0x4C},   {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT, 0x4D},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END, 0x4F},     {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN, 0x50},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT, 0x51},    {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT, 0x52},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE, 0x53},
};

// The punctuation keys' codes by the character the layout puts on them.
unsigned PunctuationKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_EQUALS:
        case SDLK_PLUS: return VK_OEM_PLUS;
        case SDLK_MINUS: return VK_OEM_MINUS;
        case SDLK_COMMA: return VK_OEM_COMMA;
        case SDLK_PERIOD: return VK_OEM_PERIOD;
        case SDLK_SEMICOLON: return VK_OEM_1;
        case SDLK_SLASH: return VK_OEM_2;
        case SDLK_BACKQUOTE: return VK_OEM_3;
        case SDLK_LEFTBRACKET: return VK_OEM_4;
        case SDLK_BACKSLASH: return VK_OEM_5;
        case SDLK_RIGHTBRACKET: return VK_OEM_6;
        case SDLK_QUOTE: return VK_OEM_7;
        default: return 0;
    }
}

bool IsLayoutKey(unsigned positionalVk) {
    return (positionalVk >= 'A' && positionalVk <= 'Z') || (positionalVk >= VK_OEM_1 && positionalVk <= VK_OEM_3) ||
           (positionalVk >= VK_OEM_4 && positionalVk <= VK_OEM_7) || positionalVk == VK_OEM_102;
}

}  // namespace

VirtualKey KeyOf(const SDL_Keysym& k) {
    // Pause with Ctrl is Break, a key of its own.
    if (k.scancode == SDL_SCANCODE_PAUSE && (k.mod & KMOD_CTRL)) return {VK_CANCEL, 0x46, true};
    for (const PadRow& p : kPad)
        if (p.scancode == k.scancode) {
            const bool numbers = (k.mod & KMOD_NUM) && !(k.mod & KMOD_SHIFT);
            return {numbers ? p.number : p.navigation, p.scan, false};
        }
    for (const Row& r : kKeys) {
        if (r.scancode != k.scancode) continue;
        VirtualKey key{r.vk, r.scan & 0xFF, (r.scan & kE0) != 0};
        if (IsLayoutKey(r.vk)) {
            // The layout's letter or punctuation, where it has one; a key
            // that types neither (a letter of another script) keeps its place.
            if (k.sym >= SDLK_a && k.sym <= SDLK_z)
                key.vk = 'A' + static_cast<unsigned>(k.sym - SDLK_a);
            else if (const unsigned p = PunctuationKey(k.sym))
                key.vk = p;
        }
        return key;
    }
    return {};
}

LPARAM ModifierKeyData(std::uint16_t mod) {
    LPARAM d = 0;
    // The shift, control and GUI masks each cover the left and the right key, so either one sets
    // the bit.
    if (mod & KMOD_SHIFT) d |= KEYDATA_SHIFT;
    if (mod & KMOD_CTRL) d |= KEYDATA_CTRL;
    if (mod & KMOD_LALT) d |= KEYDATA_ALT;
    // Right Alt is AltGr on the layouts that have one; the mode switch is the
    // same key on others.
    if (mod & (KMOD_RALT | KMOD_MODE)) d |= KEYDATA_ALTGR;
    if (mod & KMOD_GUI) d |= KEYDATA_SUPER;
    return d;
}

WPARAM EventTranslator::MouseKeyFlags() const {
    WPARAM w = 0;
    if (FButtons & SDL_BUTTON_LMASK) w |= MK_LBUTTON;
    if (FButtons & SDL_BUTTON_RMASK) w |= MK_RBUTTON;
    if (FButtons & SDL_BUTTON_MMASK) w |= MK_MBUTTON;
    if (FButtons & SDL_BUTTON_X1MASK) w |= MK_XBUTTON1;
    if (FButtons & SDL_BUTTON_X2MASK) w |= MK_XBUTTON2;
    // The keys as of this event, not as SDL has them after reading ahead.
    if (FKeys.Down(VK_SHIFT)) w |= MK_SHIFT;
    if (FKeys.Down(VK_CONTROL)) w |= MK_CONTROL;
    return w;
}

namespace {
// A pointer position in SDL's window units as a mouse message's client
// pixels.
int ToPixels(int v, int pixels, int units) {
    if (units <= 0 || pixels <= 0 || pixels == units) return v;
    return static_cast<int>(std::floor(static_cast<double>(v) * pixels / units));
}

LPARAM PointerLParam(int x, int y, const TranslateEnv& env) {
    return MAKELPARAM(ToPixels(x, env.drawableWidth, env.unitsWidth), ToPixels(y, env.drawableHeight, env.unitsHeight));
}

unsigned ButtonMessage(std::uint8_t button, bool down, bool doubleClick) {
    switch (button) {
        case SDL_BUTTON_LEFT: return down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
        case SDL_BUTTON_RIGHT: return down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
        case SDL_BUTTON_MIDDLE: return down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
        case SDL_BUTTON_X1:
        case SDL_BUTTON_X2: return down ? (doubleClick ? WM_XBUTTONDBLCLK : WM_XBUTTONDOWN) : WM_XBUTTONUP;
        default: return WM_NULL;
    }
}

void Push(std::vector<RoutedMessage>& out, std::uint32_t id, unsigned msg, WPARAM w, LPARAM l) {
    TMessage m;
    m.Msg = msg;
    m.WParam = w;
    m.LParam = l;
    out.push_back({id, m});
}

// The UTF-16 units of a UTF-8 text; a malformed byte is skipped.
std::vector<std::uint16_t> Utf16Of(const char* s) {
    std::vector<std::uint16_t> units;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        unsigned c = *p;
        int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        ++p;
        if (more < 0) continue;
        c &= more == 0 ? 0x7F : (0x3F >> more);
        bool ok = true;
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (*p & 0x3F);
        }
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) continue;
        if (c >= 0x10000) {
            c -= 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xD800 | (c >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 | (c & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(c));
        }
    }
    return units;
}

bool IsModifierOrLock(unsigned vk) {
    switch (vk) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL: return true;
        default: return false;
    }
}
}  // namespace

void EventTranslator::Key(const SDL_KeyboardEvent& ev, Emit& out) {
    const VirtualKey key = KeyOf(ev.keysym);
    if (key.vk == 0) return;
    const bool down = ev.type == SDL_KEYDOWN;
    const std::uint16_t mod = ev.keysym.mod;
    FKeys.SetLocks((mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0, (mod & KMOD_SCROLL) != 0);
    const LPARAM modifiers = ModifierKeyData(mod);
    const LPARAM position = platform::KeyData(key.scanCode, key.extended, 0, false, false);
    const bool wasDown = ev.repeat || FKeys.Down(platform::HandedKey(key.vk, position));
    const LPARAM data = platform::KeyData(key.scanCode, key.extended, modifiers, down && wasDown, !down);
    unsigned msg = platform::KeyMessage(down, key.vk, data);
    // Alt pressed and released with no other key between is a system key
    // both ways (the one that opens a window's menu); after a combination
    // its release is an ordinary one.
    const bool leftAlt = key.vk == VK_MENU && !key.extended;
    if (down && !wasDown) FLoneAlt = leftAlt && msg == WM_SYSKEYDOWN;
    if (!down && leftAlt) {
        if (FLoneAlt) msg = WM_SYSKEYUP;
        FLoneAlt = false;
    }
    Push(out, ev.windowID, msg, key.vk, data);
    FKeys.Apply(out.back().message);
    FPending.open = false;
    if (!down || IsModifierOrLock(key.vk)) return;

    const bool system = msg == WM_SYSKEYDOWN;
    FPending = {true, platform::TypesLayoutText(data), system, data, ev.windowID};
    const int c = platform::KeyCharacter(key.vk, data);
    if (c >= 0) Push(out, ev.windowID, system ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(c), data);
}

std::vector<RoutedMessage> EventTranslator::DeadKey(unsigned accent) {
    std::vector<RoutedMessage> out;
    if (!FPending.open) return out;
    FPending.open = false;
    Push(out, FPending.window, FPending.system ? WM_SYSDEADCHAR : WM_DEADCHAR, accent, FPending.keyData);
    return out;
}

void EventTranslator::Text(const SDL_TextInputEvent& ev, Emit& out) {
    // Text that follows a key-down is that key's; other text (from an input
    // method) comes as characters of a key that has none.
    const bool ofKey = FPending.open;
    FPending.open = false;
    if (ofKey && !FPending.layout) return;
    const unsigned msg = ofKey && FPending.system ? WM_SYSCHAR : WM_CHAR;
    const LPARAM data = ofKey ? FPending.keyData : 1;
    for (std::uint16_t unit : Utf16Of(ev.text)) Push(out, ev.windowID, msg, unit, data);
}

std::vector<RoutedMessage> EventTranslator::Translate(const SDL_Event& ev, const TranslateEnv& env) {
    std::vector<RoutedMessage> out;
    auto emit = [&out](std::uint32_t id, unsigned msg, WPARAM w, LPARAM l) { Push(out, id, msg, w, l); };
    switch (ev.type) {
        case SDL_QUIT: emit(0, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT: {
            const auto id = ev.window.windowID;
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    emit(id, WM_SIZE, env.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                         MAKELPARAM(env.drawableWidth, env.drawableHeight));
                    break;
                case SDL_WINDOWEVENT_EXPOSED: emit(id, WM_PAINT, 0, 0); break;
                case SDL_WINDOWEVENT_MAXIMIZED: emit(id, WM_SYSCOMMAND, SC_MAXIMIZE, 0); break;
                case SDL_WINDOWEVENT_MINIMIZED: emit(id, WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
                case SDL_WINDOWEVENT_RESTORED: emit(id, WM_SYSCOMMAND, SC_RESTORE, 0); break;
                case SDL_WINDOWEVENT_CLOSE: emit(id, WM_CLOSE, 0, 0); break;
                default: break;
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: Key(ev.key, out); break;
        case SDL_TEXTINPUT: Text(ev.text, out); break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            FButtons = ev.motion.state;
            emit(ev.motion.windowID, WM_MOUSEMOVE, MouseKeyFlags(), PointerLParam(ev.motion.x, ev.motion.y, env));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            const std::uint32_t mask = SDL_BUTTON(ev.button.button);
            if (down)
                FButtons |= mask;
            else
                FButtons &= ~mask;
            // SDL's own click count allows 32 px between the clicks.
            const bool dbl = down && FDoubleClicks.Press(ev.button.windowID, ev.button.button, ev.button.timestamp,
                                                         ev.button.x, ev.button.y);
            const unsigned msg = ButtonMessage(ev.button.button, down, dbl);
            if (msg == WM_NULL) break;
            WPARAM w = MouseKeyFlags();
            if (ev.button.button == SDL_BUTTON_X1) w |= WPARAM(XBUTTON1) << 16;
            if (ev.button.button == SDL_BUTTON_X2) w |= WPARAM(XBUTTON2) << 16;
            emit(ev.button.windowID, msg, w, PointerLParam(ev.button.x, ev.button.y, env));
            FKeys.Apply(out.back().message);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
            int notches = ev.wheel.y;
            long delta = static_cast<long>(notches) * WHEEL_DELTA;
            if (notches == 0 && ev.wheel.preciseY != 0.0f) {
                delta = std::lround(ev.wheel.preciseY * WHEEL_DELTA);
                if (delta == 0) delta = ev.wheel.preciseY > 0 ? 1 : -1;
            }
            if (delta == 0) break;  // horizontal scrolling is not a wheel message
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
            delta = std::clamp(delta, -32768L, 32767L);
            emit(ev.wheel.windowID, WM_MOUSEWHEEL,
                 MAKEWPARAM(static_cast<int>(MouseKeyFlags()), static_cast<int>(delta)),
                 MAKELPARAM(env.screenX, env.screenY));
            break;
        }
        default: break;
    }
    return out;
}
