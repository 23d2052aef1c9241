// SDL events into window messages. Kept free of any window or GL call so that
// tests can build events by hand and read the messages back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "Messages.h"
#include "standin_input.h"

struct RoutedMessage {
    std::uint32_t windowId;  // 0: the application's main window
    TMessage message;
};

// What a translation needs to know beyond the event itself.
struct TranslateEnv {
    int drawableWidth = 0;  // of the event's window, for WM_SIZE and the pointer
    int drawableHeight = 0;
    // The same window's size in SDL's units, which the pointer's position is
    // given in: on a scaled Wayland output a unit is several of the drawable's
    // pixels, and a window message counts client pixels. 0: the same as the
    // drawable.
    int unitsWidth = 0, unitsHeight = 0;
    bool maximized = false;
    int screenX = 0, screenY = 0;  // pointer on the screen, for WM_MOUSEWHEEL
};

// A key as a key message names it: its virtual-key code (0 for keys without
// one), its set-1 scan code and whether that has the E0 prefix.
struct VirtualKey {
    unsigned vk = 0;
    unsigned scanCode = 0;
    bool extended = false;
};

// Letters and the punctuation keys follow the layout (the key that types
// '+' is VK_OEM_PLUS wherever it is), digits the main keyboard's row; the
// keypad gives its number codes with NumLock on and no Shift, else the
// navigation codes of its second labels.
VirtualKey KeyOf(const SDL_Keysym& keysym);

// The modifier set bits of a key message's lParam; lock states are dropped.
LPARAM ModifierKeyData(std::uint16_t sdlMod);

class EventTranslator {
public:
    std::vector<RoutedMessage> Translate(const SDL_Event& event, const TranslateEnv& env);
    // The last key-down was a dead key: its WM_DEADCHAR (WM_SYSDEADCHAR with
    // Alt) with the accent's spacing form, where its character would be.
    std::vector<RoutedMessage> DeadKey(unsigned accent);
    // The keys and buttons as of the events translated so far.
    const platform::KeyStates& Keys() const { return FKeys; }

private:
    using Emit = std::vector<RoutedMessage>;
    void Key(const SDL_KeyboardEvent& key, Emit& out);
    void Text(const SDL_TextInputEvent& text, Emit& out);
    // MK_ flags: the buttons held and Shift and Ctrl.
    WPARAM MouseKeyFlags() const;

    std::uint32_t FButtons = 0;  // SDL_BUTTON masks currently held
    platform::DoubleClicks FDoubleClicks;
    platform::KeyStates FKeys;
    // The last key-down, whose lParam and kind the text that follows takes.
    struct PendingText {
        bool open = false;    // the text that comes next is this key's
        bool layout = false;  // the layout's text is what it types
        bool system = false;  // WM_SYSCHAR: it was a system key
        LPARAM keyData = 0;
        std::uint32_t window = 0;
    } FPending;
    // Left Alt was pressed and no key since: its release is a system key.
    bool FLoneAlt = false;
};
