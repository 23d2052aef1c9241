// How key presses and clicks become messages, as the original platform
// decides it; the backends' translators apply these rules.
#pragma once

#include <cstdint>

#include "Messages.h"

namespace platform {

// WM_SYSKEYDOWN (WM_SYSKEYUP) for F10 and for keys pressed while Alt is held
// without Ctrl (Ctrl with Alt is AltGr, which types characters), else
// WM_KEYDOWN (WM_KEYUP).
unsigned KeyMessage(bool down, unsigned virtualKey, LPARAM keyData);

// A press is a double click when it is the second press of the same button
// in the same window within kTimeMs of the first and inside the kWidth x
// kHeight rectangle centred on it. The press after a double click starts
// over.
class DoubleClicks {
public:
    static constexpr std::uint32_t kTimeMs = 500;
    static constexpr int kWidth = 4;
    static constexpr int kHeight = 4;

    bool Press(std::uint32_t window, unsigned button, std::uint32_t timeMs, int x, int y);

private:
    bool FArmed = false;  // a first press is waiting for its second
    std::uint32_t FWindow = 0;
    unsigned FButton = 0;
    std::uint32_t FTime = 0;
    int FX = 0, FY = 0;
};

}  // namespace platform
