/*
 * Chooses the message for a key and pairs mouse presses into double clicks; the key rule is
 * stateless, while the click rule remembers the last unpaired press.
 */
#include "standin_input.h"

#include <cstdlib>

namespace platform {

unsigned KeyMessage(bool down, unsigned virtualKey, LPARAM keyData) {
    const bool sys = virtualKey == VK_F10 || ((keyData & KEYDATA_ALT) && !(keyData & KEYDATA_CTRL));
    if (sys) return down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    return down ? WM_KEYDOWN : WM_KEYUP;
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
