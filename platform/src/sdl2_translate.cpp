/*
 * Turns one SDL event plus the facts in its TranslateEnv into window messages, each tagged with an
 * SDL window id and returned without being delivered. Keys are mapped to virtual-key codes by
 * position or by symbol, and their modifiers packed into lParam. Mouse events go through a
 * held-button mask that lives in the translator between calls, so one translator must see the
 * events in the order they arrived. The double-click tracker carries state across calls in the
 * same way. Events with no counterpart give an empty list.
 */
#include "sdl2_translate.h"

#include <algorithm>
#include <cmath>

// The first match wins, so the order of the tests decides whether a key's position or its symbol
// counts: digits, function keys and the keypad go by position, letters by symbol before position,
// the rest mostly by symbol.
unsigned VirtualKeyOf(const SDL_Keysym& k) {
    // The digit row by position: its virtual keys are digits on every layout.
    if (k.scancode >= SDL_SCANCODE_1 && k.scancode <= SDL_SCANCODE_9) return '1' + (k.scancode - SDL_SCANCODE_1);
    // SDL numbers the 0 key after 9, so the arithmetic above would give '1' + 9, which is ':'.
    if (k.scancode == SDL_SCANCODE_0) return '0';
    // The layout's letter comes first: on a French keyboard the key in the US Q position has the
    // symbol a and gives 'A'.
    if (k.sym >= SDLK_a && k.sym <= SDLK_z) return 'A' + (k.sym - SDLK_a);
    // Reached when the symbol is no Latin letter, as on a Cyrillic layout; the US position then
    // names the letter, so shortcuts keep working.
    if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z) return 'A' + (k.scancode - SDL_SCANCODE_A);
    if (k.scancode >= SDL_SCANCODE_F1 && k.scancode <= SDL_SCANCODE_F12) return VK_F1 + (k.scancode - SDL_SCANCODE_F1);
    // SDL's scancodes for F13 to F24 do not follow on from F12, hence a second range with its own
    // base.
    if (k.scancode >= SDL_SCANCODE_F13 && k.scancode <= SDL_SCANCODE_F24)
        return VK_F1 + 12 + (k.scancode - SDL_SCANCODE_F13);
    // Num Lock is not consulted: keypad 7 is VK_NUMPAD0 + 1 + 6 with the lock on or off.
    if (k.scancode >= SDL_SCANCODE_KP_1 && k.scancode <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + (k.scancode - SDL_SCANCODE_KP_1);
    switch (k.scancode) {
        case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
        case SDL_SCANCODE_KP_PLUS: return VK_ADD;
        case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
        case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
        case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
        case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
        // Shares its code with the main Return key; the scancode that Translate puts in lParam
        // still tells the two apart.
        case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
        case SDL_SCANCODE_KP_EQUALS: return 0;
        default: break;
    }
    // Punctuation follows the layout, since the symbol is what the key gives unshifted; that is
    // why a key whose own symbol is plus needs a case beside equals.
    switch (k.sym) {
        case SDLK_RETURN: return VK_RETURN;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_SPACE: return VK_SPACE;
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
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
        case SDLK_CAPSLOCK: return VK_CAPITAL;
        case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
        case SDLK_SCROLLLOCK: return VK_SCROLL;
        case SDLK_LSHIFT: return VK_LSHIFT;
        case SDLK_RSHIFT: return VK_RSHIFT;
        case SDLK_LCTRL: return VK_LCONTROL;
        case SDLK_RCTRL: return VK_RCONTROL;
        case SDLK_LALT: return VK_LMENU;
        case SDLK_RALT: return VK_RMENU;
        case SDLK_LGUI: return VK_LWIN;
        case SDLK_RGUI: return VK_RWIN;
        case SDLK_APPLICATION: return VK_APPS;
        default: break;
    }
    // The extra key beside left Shift on ISO keyboards, tested last so that a symbol known above
    // takes precedence: where it types a backslash it is VK_OEM_5.
    if (k.scancode == SDL_SCANCODE_NONUSBACKSLASH) return VK_OEM_102;
    return 0;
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

// Buttons come from FButtons and not from the event, so callers must update that mask first.
WPARAM EventTranslator::MouseKeyFlags(SDL_Keymod mods) const {
    WPARAM w = 0;
    if (FButtons & SDL_BUTTON_LMASK) w |= MK_LBUTTON;
    if (FButtons & SDL_BUTTON_RMASK) w |= MK_RBUTTON;
    if (FButtons & SDL_BUTTON_MMASK) w |= MK_MBUTTON;
    if (FButtons & SDL_BUTTON_X1MASK) w |= MK_XBUTTON1;
    if (FButtons & SDL_BUTTON_X2MASK) w |= MK_XBUTTON2;
    if (mods & KMOD_SHIFT) w |= MK_SHIFT;
    if (mods & KMOD_CTRL) w |= MK_CONTROL;
    return w;
}

namespace {
// A double click replaces the second press and leaves its release unchanged. WM_NULL stands for a
// button without a message, which Translate drops.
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
}  // namespace

std::vector<RoutedMessage> EventTranslator::Translate(const SDL_Event& ev, const TranslateEnv& env) {
    std::vector<RoutedMessage> out;
    auto emit = [&out](std::uint32_t id, unsigned msg, WPARAM w, LPARAM l) {
        TMessage m;
        m.Msg = msg;
        m.WParam = w;
        m.LParam = l;
        out.push_back({id, m});
    };
    switch (ev.type) {
        case SDL_QUIT: emit(0, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT: {
            const auto id = ev.window.windowID;
            switch (ev.window.event) {
                // SDL sends this for sizes set by the program as well as by the user; handling
                // SDL_WINDOWEVENT_RESIZED too would report a user's resize twice. The size is
                // taken from env, in drawable pixels, not from the event.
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
        case SDL_KEYUP: {
            const unsigned vk = VirtualKeyOf(ev.key.keysym);
            if (vk == 0) break;
            // Bit 0 is a repeat count of 1 and bits 16 to 23 hold SDL's scancode: the A key,
            // scancode 4, gives 0x40001 before modifiers. The mask keeps scancodes above 255 out
            // of the higher bits.
            LPARAM data = 1 | (static_cast<LPARAM>(ev.key.keysym.scancode & 0xFF) << 16) |
                          ModifierKeyData(ev.key.keysym.mod);
            if (ev.key.repeat) data |= KEYDATA_REPEAT;
            emit(ev.key.windowID, platform::KeyMessage(ev.type == SDL_KEYDOWN, vk, data), vk, data);
            break;
        }
        case SDL_MOUSEMOTION:
            // Mouse events that SDL makes up from touches are dropped before they can alter
            // FButtons.
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            // Motion carries the full button state, so replacing the mask also corrects it after a
            // press or release that was never seen.
            FButtons = ev.motion.state;
            emit(ev.motion.windowID, WM_MOUSEMOVE, MouseKeyFlags(env.modifiers), MAKELPARAM(ev.motion.x, ev.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            const std::uint32_t mask = SDL_BUTTON(ev.button.button);
            // Done before the flags are built: a press message includes its own button, a release
            // message no longer does.
            if (down)
                FButtons |= mask;
            else
                FButtons &= ~mask;
            // SDL's own click count allows 32 px between the clicks.
            const bool dbl = down && FDoubleClicks.Press(ev.button.windowID, ev.button.button, ev.button.timestamp,
                                                         ev.button.x, ev.button.y);
            const unsigned msg = ButtonMessage(ev.button.button, down, dbl);
            if (msg == WM_NULL) break;
            WPARAM w = MouseKeyFlags(env.modifiers);
            // Both extra buttons share one message, so the high word of wParam says which: 1 or 2.
            if (ev.button.button == SDL_BUTTON_X1) w |= WPARAM(1) << 16;
            if (ev.button.button == SDL_BUTTON_X2) w |= WPARAM(2) << 16;
            emit(ev.button.windowID, msg, w, MAKELPARAM(ev.button.x, ev.button.y));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
            int notches = ev.wheel.y;
            long delta = static_cast<long>(notches) * WHEEL_DELTA;
            // Less than a whole notch, as from a touchpad: a preciseY of 0.25 gives 30. Movement
            // that rounds to 0 becomes 1 or -1, so that it is not taken for horizontal scrolling
            // below.
            if (notches == 0 && ev.wheel.preciseY != 0.0f) {
                delta = std::lround(ev.wheel.preciseY * WHEEL_DELTA);
                if (delta == 0) delta = ev.wheel.preciseY > 0 ? 1 : -1;
            }
            if (delta == 0) break;  // horizontal scrolling is not a wheel message
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
            // The delta travels in a signed 16-bit word: 300 notches make 36000, which would read
            // back as -29536. Clamping follows the negation because -32768 negated no longer fits.
            delta = std::clamp(delta, -32768L, 32767L);
            // Unlike the other mouse messages, this one carries the pointer's screen position,
            // which the caller must have put in env.
            emit(ev.wheel.windowID, WM_MOUSEWHEEL,
                 MAKEWPARAM(static_cast<int>(MouseKeyFlags(env.modifiers)), static_cast<int>(delta)),
                 MAKELPARAM(env.screenX, env.screenY));
            break;
        }
        default: break;
    }
    return out;
}
