#include "standin_input.h"

#include <cstdlib>

#include "standin_backend.h"

namespace platform {

unsigned KeyMessage(bool down, unsigned virtualKey, LPARAM keyData) {
    const bool sys = virtualKey == VK_F10 || ((keyData & KEYDATA_ALT) && !(keyData & KEYDATA_CTRL));
    if (sys) return down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    return down ? WM_KEYDOWN : WM_KEYUP;
}

LPARAM KeyData(unsigned scanCode, bool extended, LPARAM modifiers, bool wasDown, bool up) {
    LPARAM d = 1 | (static_cast<LPARAM>(scanCode & 0xFF) << 16) | modifiers;
    if (extended) d |= LPARAM(1) << 24;
    if (wasDown || up) d |= KEYDATA_REPEAT;
    if (up) d |= LPARAM(1) << 31;
    return d;
}

int KeyCharacter(unsigned vk, LPARAM keyData) {
    const bool shift = (keyData & KEYDATA_SHIFT) != 0;
    const bool ctrl = (keyData & KEYDATA_CTRL) != 0;
    // Ctrl with Alt (or AltGr) types the layout's third level, never a
    // control character.
    if ((ctrl && (keyData & KEYDATA_ALT)) || (keyData & KEYDATA_ALTGR)) return -1;
    if (!ctrl) {
        switch (vk) {
            case VK_RETURN: return '\r';
            case VK_TAB: return '\t';
            case VK_BACK: return '\b';
            case VK_ESCAPE: return 0x1B;
            default: return -1;
        }
    }
    if (vk >= 'A' && vk <= 'Z') return static_cast<int>(vk - 'A' + 1);
    switch (vk) {
        case VK_OEM_4: return 0x1B;  // [
        case VK_OEM_5:               // backslash
        case VK_OEM_102: return 0x1C;
        case VK_OEM_6: return 0x1D;  // ]
        case VK_RETURN: return '\n';
        case VK_BACK: return 0x7F;
        case VK_SPACE: return ' ';
        case VK_ESCAPE: return 0x1B;
        case VK_CANCEL: return 0x03;
        // The shifted ones: @, ^ and _ on the main keyboard.
        case '2': return shift ? 0x00 : -1;
        case '6': return shift ? 0x1E : -1;
        case VK_OEM_MINUS: return shift ? 0x1F : -1;
        default: return -1;
    }
}

bool TypesLayoutText(LPARAM keyData) {
    const bool ctrl = (keyData & KEYDATA_CTRL) != 0;
    return !ctrl || (keyData & (KEYDATA_ALT | KEYDATA_ALTGR)) != 0;
}

unsigned HandedKey(unsigned vk, LPARAM keyData) {
    switch (vk) {
        case VK_SHIFT: return ScanCodeOf(keyData) == 0x36 ? VK_RSHIFT : VK_LSHIFT;
        case VK_CONTROL: return IsExtended(keyData) ? VK_RCONTROL : VK_LCONTROL;
        case VK_MENU: return IsExtended(keyData) ? VK_RMENU : VK_LMENU;
        default: return vk;
    }
}

std::int16_t KeyStates::Get(int vk) const {
    if (vk < 0 || vk > 255) return 0;
    const std::uint8_t s = F[static_cast<unsigned>(vk)];
    return static_cast<std::int16_t>(((s & kDown) ? 0x8000 : 0) | (s & kToggled));
}

void KeyStates::Press(unsigned vk, bool down) {
    if (vk == 0 || vk > 255) return;
    std::uint8_t& s = F[vk];
    if (down && !(s & kDown)) s ^= kToggled;
    s = down ? (s | kDown) : (s & ~kDown);
}

void KeyStates::Apply(const TMessage& m) {
    switch (m.Msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            const bool down = m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN;
            const unsigned vk = static_cast<unsigned>(m.WParam & 0xFF);
            const unsigned hand = HandedKey(vk, m.LParam);
            Press(hand, down);
            if (hand != vk) {
                // Either hand: down while one of the two is.
                const unsigned other = hand ^ 1u;  // VK_L* and VK_R* are neighbours
                Press(vk, down || Down(other));
            }
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: Press(VK_LBUTTON, true); break;
        case WM_LBUTTONUP: Press(VK_LBUTTON, false); break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK: Press(VK_RBUTTON, true); break;
        case WM_RBUTTONUP: Press(VK_RBUTTON, false); break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK: Press(VK_MBUTTON, true); break;
        case WM_MBUTTONUP: Press(VK_MBUTTON, false); break;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONDBLCLK:
        case WM_XBUTTONUP: {
            const unsigned which = HIWORD(m.WParam);
            const unsigned vk = which == XBUTTON1 ? VK_XBUTTON1 : which == XBUTTON2 ? VK_XBUTTON2 : 0;
            Press(vk, m.Msg != WM_XBUTTONUP);
            break;
        }
        default: break;
    }
}

void KeyStates::SetLocks(bool caps, bool num, bool scroll) {
    const std::pair<unsigned, bool> locks[] = {{VK_CAPITAL, caps}, {VK_NUMLOCK, num}, {VK_SCROLL, scroll}};
    for (const auto& [vk, on] : locks) F[vk] = static_cast<std::uint8_t>((F[vk] & ~kToggled) | (on ? kToggled : 0));
}

bool DoubleClicks::Press(std::uint32_t window, unsigned button, std::uint32_t timeMs, int x, int y) {
    // Unsigned subtraction survives the clock's wrap: presses at 4294967290 and 10 are 16 ms
    // apart.
    const bool second = FArmed && window == FWindow && button == FButton &&
                        static_cast<std::uint32_t>(timeMs - FTime) <= kTimeMs && std::abs(x - FX) <= kWidth / 2 &&
                        std::abs(y - FY) <= kHeight / 2;
    if (second) {
        FArmed = false;
        return true;
    }
    FArmed = true;
    FWindow = window;
    FButton = button;
    FTime = timeMs;
    FX = x;
    FY = y;
    return false;
}

}  // namespace platform

SHORT GetKeyState(int nVirtKey) { return platform::SB().keys.Get(nVirtKey); }

SHORT GetAsyncKeyState(int vKey) {
    return static_cast<SHORT>(platform::SB().asyncKeys.Get(vKey) & static_cast<SHORT>(0x8000));
}
