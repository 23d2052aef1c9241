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
    SDL_Keymod modifiers = KMOD_NONE;  // for mouse messages, which carry none
    int drawableWidth = 0;             // of the event's window, for WM_SIZE
    int drawableHeight = 0;
    bool maximized = false;
    int screenX = 0, screenY = 0;  // pointer on the screen, for WM_MOUSEWHEEL
};

// The virtual-key code of a key, 0 for keys without one. Digits and letters
// follow the main keyboard whatever the layout's case; keypad keys keep their
// own codes.
unsigned VirtualKeyOf(const SDL_Keysym& keysym);

// The modifier set bits of a key message's lParam; lock states are dropped.
LPARAM ModifierKeyData(std::uint16_t sdlMod);

class EventTranslator {
public:
    std::vector<RoutedMessage> Translate(const SDL_Event& event, const TranslateEnv& env);

private:
    WPARAM MouseKeyFlags(SDL_Keymod mods) const;
    std::uint32_t FButtons = 0;  // SDL_BUTTON masks currently held
    platform::DoubleClicks FDoubleClicks;
};
