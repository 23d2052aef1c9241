// How key presses and clicks become messages, as the original platform
// decides it; the backends' translators apply these rules.
#pragma once

#include <array>
#include <cstdint>

#include "Messages.h"

namespace platform {

// WM_SYSKEYDOWN (WM_SYSKEYUP) for F10 and for keys pressed while Alt is held
// without Ctrl (Ctrl with Alt is AltGr, which types characters), else
// WM_KEYDOWN (WM_KEYUP).
unsigned KeyMessage(bool down, unsigned virtualKey, LPARAM keyData);

// A key message's lParam: the repeat count 1, the set-1 scan code in bits
// 16 to 23, bit 24 for the keys whose scan code has the E0 prefix, the
// modifier bits (Alt, the context code, in bit 29), bit 30 when the key was
// down before, bit 31 for a release.
LPARAM KeyData(unsigned scanCode, bool extended, LPARAM modifiers, bool wasDown, bool up);

// The scan code and the extended bit back out of a key lParam.
constexpr unsigned ScanCodeOf(LPARAM keyData) { return static_cast<unsigned>((keyData >> 16) & 0xFF); }
constexpr bool IsExtended(LPARAM keyData) { return (keyData & (LPARAM(1) << 24)) != 0; }

// The character a key-down makes by itself, where no text comes with it:
// Enter, Tab, Backspace and Escape, and the control characters of Ctrl
// (Ctrl+C is 3, Ctrl+[ is 27, Ctrl+Enter 10, Ctrl+Backspace 127, Ctrl+Space
// 32). -1: none. keyData carries the modifiers.
int KeyCharacter(unsigned virtualKey, LPARAM keyData);

// Whether the layout's text of this key-down is what it types: not with Ctrl
// alone, which turns keys into control characters or nothing.
bool TypesLayoutText(LPARAM keyData);

// The keys and mouse buttons as GetKeyState reports them: the high bit while
// down, the low bit toggled by each press (the lock keys' state). VK_SHIFT,
// VK_CONTROL and VK_MENU are down while either hand's key is.
class KeyStates {
public:
    std::int16_t Get(int virtualKey) const;
    bool Down(unsigned virtualKey) const { return virtualKey < 256 && (F[virtualKey] & kDown) != 0; }
    // Follows a key or mouse-button message; others change nothing.
    void Apply(const TMessage& m);
    // The lock keys' toggles as the window system reports them.
    void SetLocks(bool caps, bool num, bool scroll);

private:
    static constexpr std::uint8_t kDown = 0x80;
    static constexpr std::uint8_t kToggled = 0x01;
    void Press(unsigned vk, bool down);
    std::array<std::uint8_t, 256> F{};
};

// The hand of a modifier key message: VK_LSHIFT for VK_SHIFT with the left
// key's scan code, and so on; other keys are their own.
unsigned HandedKey(unsigned virtualKey, LPARAM keyData);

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
