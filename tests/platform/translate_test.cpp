// SDL events built by hand, translated into the window messages forms see.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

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

SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = 7;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}

// What the key lParam carries, low 32 bits: repeat count, scan code, bits
// 24 (extended), 29 (Alt), 30 (previously down), 31 (released).
constexpr LPARAM kWindowsBits = 0xE1FFFFFF;
LPARAM Data(unsigned scan, bool ext, bool alt, bool prev, bool up) {
    return 1 | (LPARAM(scan) << 16) | (ext ? LPARAM(1) << 24 : 0) | (alt ? LPARAM(1) << 29 : 0) |
           (prev ? LPARAM(1) << 30 : 0) | (up ? LPARAM(1) << 31 : 0);
}

struct Msg {
    unsigned msg;
    WPARAM w;
    LPARAM l;  // the Windows bits only
    bool operator==(const Msg&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Msg& m) {
    return o << "{0x" << std::hex << m.msg << ", " << std::dec << m.w << ", 0x" << std::hex << m.l << std::dec << "}";
}

std::vector<Msg> Messages(EventTranslator& t, const std::vector<SDL_Event>& events) {
    std::vector<Msg> out;
    for (const SDL_Event& e : events)
        for (const RoutedMessage& r : t.Translate(e, {}))
            out.push_back({r.message.Msg, r.message.WParam, r.message.LParam & kWindowsBits});
    return out;
}
std::vector<Msg> Messages(const std::vector<SDL_Event>& events) {
    EventTranslator t;
    return Messages(t, events);
}

// Every key of a 105-key keyboard (the keypad's two-label keys are below):
// its code, its set-1 scan code and whether that has the E0 prefix, down
// and up.
TEST(KeyTranslation, EveryKeyOfTheKeyboard) {
    const struct {
        SDL_Scancode sc;
        SDL_Keycode sym;
        unsigned vk;
        unsigned scan;  // 0xE0xx: extended
    } keys[] = {
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE, 0x01},
        {SDL_SCANCODE_F1, SDLK_F1, 0x70, 0x3B},
        {SDL_SCANCODE_F2, SDLK_F2, 0x71, 0x3C},
        {SDL_SCANCODE_F3, SDLK_F3, 0x72, 0x3D},
        {SDL_SCANCODE_F4, SDLK_F4, 0x73, 0x3E},
        {SDL_SCANCODE_F5, SDLK_F5, 0x74, 0x3F},
        {SDL_SCANCODE_F6, SDLK_F6, 0x75, 0x40},
        {SDL_SCANCODE_F7, SDLK_F7, 0x76, 0x41},
        {SDL_SCANCODE_F8, SDLK_F8, 0x77, 0x42},
        {SDL_SCANCODE_F9, SDLK_F9, 0x78, 0x43},
        {SDL_SCANCODE_F10, SDLK_F10, 0x79, 0x44},
        {SDL_SCANCODE_F11, SDLK_F11, 0x7A, 0x57},
        {SDL_SCANCODE_F12, SDLK_F12, 0x7B, 0x58},
        {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 0x2C, 0xE037},
        {SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, 0x91, 0x46},
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0x13, 0x45},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0xC0, 0x29},
        {SDL_SCANCODE_1, SDLK_1, '1', 0x02},
        {SDL_SCANCODE_2, SDLK_2, '2', 0x03},
        {SDL_SCANCODE_3, SDLK_3, '3', 0x04},
        {SDL_SCANCODE_4, SDLK_4, '4', 0x05},
        {SDL_SCANCODE_5, SDLK_5, '5', 0x06},
        {SDL_SCANCODE_6, SDLK_6, '6', 0x07},
        {SDL_SCANCODE_7, SDLK_7, '7', 0x08},
        {SDL_SCANCODE_8, SDLK_8, '8', 0x09},
        {SDL_SCANCODE_9, SDLK_9, '9', 0x0A},
        {SDL_SCANCODE_0, SDLK_0, '0', 0x0B},
        {SDL_SCANCODE_MINUS, SDLK_MINUS, 0xBD, 0x0C},
        {SDL_SCANCODE_EQUALS, SDLK_EQUALS, 0xBB, 0x0D},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, VK_BACK, 0x0E},
        {SDL_SCANCODE_TAB, SDLK_TAB, VK_TAB, 0x0F},
        {SDL_SCANCODE_Q, SDLK_q, 'Q', 0x10},
        {SDL_SCANCODE_W, SDLK_w, 'W', 0x11},
        {SDL_SCANCODE_E, SDLK_e, 'E', 0x12},
        {SDL_SCANCODE_R, SDLK_r, 'R', 0x13},
        {SDL_SCANCODE_T, SDLK_t, 'T', 0x14},
        {SDL_SCANCODE_Y, SDLK_y, 'Y', 0x15},
        {SDL_SCANCODE_U, SDLK_u, 'U', 0x16},
        {SDL_SCANCODE_I, SDLK_i, 'I', 0x17},
        {SDL_SCANCODE_O, SDLK_o, 'O', 0x18},
        {SDL_SCANCODE_P, SDLK_p, 'P', 0x19},
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 0xDB, 0x1A},
        {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, 0xDD, 0x1B},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN, 0x1C},
        {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0x14, 0x3A},
        {SDL_SCANCODE_A, SDLK_a, 'A', 0x1E},
        {SDL_SCANCODE_S, SDLK_s, 'S', 0x1F},
        {SDL_SCANCODE_D, SDLK_d, 'D', 0x20},
        {SDL_SCANCODE_F, SDLK_f, 'F', 0x21},
        {SDL_SCANCODE_G, SDLK_g, 'G', 0x22},
        {SDL_SCANCODE_H, SDLK_h, 'H', 0x23},
        {SDL_SCANCODE_J, SDLK_j, 'J', 0x24},
        {SDL_SCANCODE_K, SDLK_k, 'K', 0x25},
        {SDL_SCANCODE_L, SDLK_l, 'L', 0x26},
        {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0xBA, 0x27},
        {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 0xDE, 0x28},
        {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 0xDC, 0x2B},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_SHIFT, 0x2A},
        {SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0xE2, 0x56},
        {SDL_SCANCODE_Z, SDLK_z, 'Z', 0x2C},
        {SDL_SCANCODE_X, SDLK_x, 'X', 0x2D},
        {SDL_SCANCODE_C, SDLK_c, 'C', 0x2E},
        {SDL_SCANCODE_V, SDLK_v, 'V', 0x2F},
        {SDL_SCANCODE_B, SDLK_b, 'B', 0x30},
        {SDL_SCANCODE_N, SDLK_n, 'N', 0x31},
        {SDL_SCANCODE_M, SDLK_m, 'M', 0x32},
        {SDL_SCANCODE_COMMA, SDLK_COMMA, 0xBC, 0x33},
        {SDL_SCANCODE_PERIOD, SDLK_PERIOD, 0xBE, 0x34},
        {SDL_SCANCODE_SLASH, SDLK_SLASH, 0xBF, 0x35},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_SHIFT, 0x36},
        {SDL_SCANCODE_LCTRL, SDLK_LCTRL, VK_CONTROL, 0x1D},
        {SDL_SCANCODE_LGUI, SDLK_LGUI, 0x5B, 0xE05B},
        {SDL_SCANCODE_LALT, SDLK_LALT, VK_MENU, 0x38},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE, 0x39},
        {SDL_SCANCODE_RALT, SDLK_RALT, VK_MENU, 0xE038},
        {SDL_SCANCODE_RGUI, SDLK_RGUI, 0x5C, 0xE05C},
        {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0x5D, 0xE05D},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_CONTROL, 0xE01D},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, 0x2D, 0xE052},
        {SDL_SCANCODE_HOME, SDLK_HOME, 0x24, 0xE047},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0x21, 0xE049},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, 0x2E, 0xE053},
        {SDL_SCANCODE_END, SDLK_END, 0x23, 0xE04F},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0x22, 0xE051},
        {SDL_SCANCODE_UP, SDLK_UP, 0x26, 0xE048},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 0x25, 0xE04B},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, 0x28, 0xE050},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0x27, 0xE04D},
        {SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 0x90, 0xE045},
        {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 0x6F, 0xE035},
        {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 0x6A, 0x37},
        {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 0x6D, 0x4A},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0x6B, 0x4E},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN, 0xE01C},
        // Beyond the 105: F13 to F24.
        {SDL_SCANCODE_F13, SDLK_F13, 0x7C, 0x64},
        {SDL_SCANCODE_F23, SDLK_F23, 0x86, 0x6E},
        {SDL_SCANCODE_F24, SDLK_F24, 0x87, 0x76},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(SDL_GetScancodeName(k.sc));
        const bool ext = (k.scan & 0xFF00) == 0xE000;
        const unsigned scan = k.scan & 0xFF;
        EventTranslator t;
        // Left Alt comes with its own modifier, and is a system key.
        const bool alt = k.sc == SDL_SCANCODE_LALT;
        const auto down = t.Translate(Key(k.sc, k.sym, alt ? KMOD_LALT : KMOD_NONE), {});
        ASSERT_GE(down.size(), 1u);
        const unsigned kind = k.vk == VK_F10 || alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        EXPECT_EQ((Msg{down[0].message.Msg, down[0].message.WParam, down[0].message.LParam & kWindowsBits}),
                  (Msg{kind, k.vk, Data(scan, ext, alt, false, false)}));
        EXPECT_EQ(down[0].windowId, 7u);
        const auto up = t.Translate(Key(k.sc, k.sym, KMOD_NONE, false), {});
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ((Msg{up[0].message.Msg, up[0].message.WParam, up[0].message.LParam & kWindowsBits}),
                  (Msg{kind + 1, k.vk, Data(scan, ext, false, true, true)}));
    }
}

// The keypad's two-label keys: numbers with NumLock on, the navigation
// codes with it off or with Shift; never extended, unlike the keys of the
// navigation block.
TEST(KeyTranslation, KeypadFollowsNumLock) {
    const struct {
        SDL_Scancode sc;
        unsigned number, navigation, scan;
    } pad[] = {
        {SDL_SCANCODE_KP_7, 0x67, VK_HOME, 0x47},        {SDL_SCANCODE_KP_8, 0x68, VK_UP, 0x48},
        {SDL_SCANCODE_KP_9, 0x69, VK_PRIOR, 0x49},       {SDL_SCANCODE_KP_4, 0x64, VK_LEFT, 0x4B},
        {SDL_SCANCODE_KP_5, 0x65, 0x0C, 0x4C},           {SDL_SCANCODE_KP_6, 0x66, VK_RIGHT, 0x4D},
        {SDL_SCANCODE_KP_1, 0x61, VK_END, 0x4F},         {SDL_SCANCODE_KP_2, 0x62, VK_DOWN, 0x50},
        {SDL_SCANCODE_KP_3, 0x63, VK_NEXT, 0x51},        {SDL_SCANCODE_KP_0, 0x60, VK_INSERT, 0x52},
        {SDL_SCANCODE_KP_PERIOD, 0x6E, VK_DELETE, 0x53},
    };
    for (const auto& k : pad) {
        SCOPED_TRACE(SDL_GetScancodeName(k.sc));
        const struct {
            Uint16 mod;
            unsigned vk;
        } states[] = {{KMOD_NUM, k.number}, {KMOD_NONE, k.navigation}, {KMOD_NUM | KMOD_LSHIFT, k.navigation}};
        for (const auto& s : states) {
            const auto out = Translate(Key(k.sc, SDLK_UNKNOWN, s.mod));
            ASSERT_EQ(out.size(), 1u) << "mod " << s.mod;
            EXPECT_EQ(out[0].message.WParam, s.vk) << "mod " << s.mod;
            EXPECT_EQ(out[0].message.LParam & kWindowsBits, Data(k.scan, false, false, false, false));
        }
    }
    // Numbers type their digit, and the keypad's operators theirs.
    EXPECT_EQ(Messages({Key(SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM), Text("1")}),
              (std::vector<Msg>{{WM_KEYDOWN, 0x61, Data(0x4F, false, false, false, false)},
                                {WM_CHAR, '1', Data(0x4F, false, false, false, false)}}));
    EXPECT_EQ(Messages({Key(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), Text("+")}),
              (std::vector<Msg>{{WM_KEYDOWN, VK_ADD, Data(0x4E, false, false, false, false)},
                                {WM_CHAR, '+', Data(0x4E, false, false, false, false)}}));
}

// Codes follow the layout where it names a key: its letters and its
// punctuation; digits stay the main keyboard's digits.
TEST(KeyTranslation, LayoutCodes) {
    const struct {
        SDL_Scancode sc;
        SDL_Keycode sym;
        Uint16 mod;
        unsigned vk;
    } cases[] = {
        {SDL_SCANCODE_2, SDLK_AT, KMOD_SHIFT, '2'},
        {SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, 'A'},
        // Z and Y swapped, as a German layout has them.
        {SDL_SCANCODE_Y, SDLK_z, 0, 'Z'},
        {SDL_SCANCODE_Z, SDLK_y, 0, 'Y'},
        // '+' where ']' is on the US layout.
        {SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, 0, VK_OEM_PLUS},
        // A letter of another script keeps the key's place.
        {SDL_SCANCODE_F, 0x0430, 0, 'F'},
        {SDL_SCANCODE_SEMICOLON, 0x00F6, 0, VK_OEM_1},
    };
    for (const auto& c : cases) {
        const auto out = Translate(Key(c.sc, c.sym, c.mod));
        ASSERT_GE(out.size(), 1u);
        EXPECT_EQ(out[0].message.WParam, c.vk) << SDL_GetScancodeName(c.sc) << " sym " << c.sym;
    }
}

// Alt without Ctrl, and F10, make system keys; AltGr and Ctrl+Alt type.
TEST(KeyTranslation, SystemKeys) {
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
        ASSERT_GE(out.size(), 1u) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(out[0].message.Msg, c.msg) << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
    }
}

// Whole strokes: the key-down, the characters it makes (from the text that
// follows it, or by itself where the text has none), the key-up; the
// modifier keys themselves as either hand's code.
TEST(KeyTranslation, StrokesAndTheirCharacters) {
    const Uint16 lc = KMOD_LCTRL, ls = KMOD_LSHIFT, la = KMOD_LALT, ra = KMOD_RALT;
    auto D = [](unsigned scan, bool alt = false, bool prev = false) { return Data(scan, false, alt, prev, false); };
    auto U = [](unsigned scan, bool alt = false) { return Data(scan, false, alt, true, true); };
    const struct {
        const char* name;
        std::vector<SDL_Event> in;
        std::vector<Msg> out;
    } cases[] = {
        {"a",
         {Key(SDL_SCANCODE_A, SDLK_a), Text("a"), Key(SDL_SCANCODE_A, SDLK_a, 0, false)},
         {{WM_KEYDOWN, 'A', D(0x1E)}, {WM_CHAR, 'a', D(0x1E)}, {WM_KEYUP, 'A', U(0x1E)}}},
        {"Shift+1",
         {Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, ls), Key(SDL_SCANCODE_1, SDLK_1, ls), Text("!"),
          Key(SDL_SCANCODE_1, SDLK_1, ls, false), Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0, false)},
         {{WM_KEYDOWN, VK_SHIFT, D(0x2A)},
          {WM_KEYDOWN, '1', D(0x02)},
          {WM_CHAR, '!', D(0x02)},
          {WM_KEYUP, '1', U(0x02)},
          {WM_KEYUP, VK_SHIFT, U(0x2A)}}},
        {"right Shift, right Ctrl",
         {Key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT), Key(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL)},
         {{WM_KEYDOWN, VK_SHIFT, D(0x36)}, {WM_KEYDOWN, VK_CONTROL, Data(0x1D, true, false, false, false)}}},
        {"Ctrl+C: the control character, though SDL has no text for it",
         {Key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, lc), Key(SDL_SCANCODE_C, SDLK_c, lc)},
         {{WM_KEYDOWN, VK_CONTROL, D(0x1D)}, {WM_KEYDOWN, 'C', D(0x2E)}, {WM_CHAR, 3, D(0x2E)}}},
        {"Ctrl+Shift+A", {Key(SDL_SCANCODE_A, SDLK_a, lc | ls)}, {{WM_KEYDOWN, 'A', D(0x1E)}, {WM_CHAR, 1, D(0x1E)}}},
        {"Ctrl+1: no character, whatever text comes",
         {Key(SDL_SCANCODE_1, SDLK_1, lc), Text("1")},
         {{WM_KEYDOWN, '1', D(0x02)}}},
        {"Ctrl+[",
         {Key(SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, lc)},
         {{WM_KEYDOWN, VK_OEM_4, D(0x1A)}, {WM_CHAR, 27, D(0x1A)}}},
        {"Ctrl+Shift+2", {Key(SDL_SCANCODE_2, SDLK_2, lc | ls)}, {{WM_KEYDOWN, '2', D(0x03)}, {WM_CHAR, 0, D(0x03)}}},
        {"Ctrl+Shift+6", {Key(SDL_SCANCODE_6, SDLK_6, lc | ls)}, {{WM_KEYDOWN, '6', D(0x07)}, {WM_CHAR, 30, D(0x07)}}},
        {"Ctrl+Shift+-",
         {Key(SDL_SCANCODE_MINUS, SDLK_MINUS, lc | ls)},
         {{WM_KEYDOWN, VK_OEM_MINUS, D(0x0C)}, {WM_CHAR, 31, D(0x0C)}}},
        {"Ctrl+Enter",
         {Key(SDL_SCANCODE_RETURN, SDLK_RETURN, lc)},
         {{WM_KEYDOWN, VK_RETURN, D(0x1C)}, {WM_CHAR, 10, D(0x1C)}}},
        {"Ctrl+Backspace",
         {Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, lc)},
         {{WM_KEYDOWN, VK_BACK, D(0x0E)}, {WM_CHAR, 127, D(0x0E)}}},
        {"Ctrl+Space",
         {Key(SDL_SCANCODE_SPACE, SDLK_SPACE, lc)},
         {{WM_KEYDOWN, VK_SPACE, D(0x39)}, {WM_CHAR, 32, D(0x39)}}},
        {"Enter, Tab, Backspace, Escape",
         {Key(SDL_SCANCODE_RETURN, SDLK_RETURN), Key(SDL_SCANCODE_TAB, SDLK_TAB, ls),
          Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)},
         {{WM_KEYDOWN, VK_RETURN, D(0x1C)},
          {WM_CHAR, 13, D(0x1C)},
          {WM_KEYDOWN, VK_TAB, D(0x0F)},
          {WM_CHAR, 9, D(0x0F)},
          {WM_KEYDOWN, VK_BACK, D(0x0E)},
          {WM_CHAR, 8, D(0x0E)},
          {WM_KEYDOWN, VK_ESCAPE, D(0x01)},
          {WM_CHAR, 27, D(0x01)}}},
        {"Ctrl+Pause is Break",
         {Key(SDL_SCANCODE_PAUSE, SDLK_PAUSE, lc)},
         {{WM_KEYDOWN, VK_CANCEL, Data(0x46, true, false, false, false)},
          {WM_CHAR, 3, Data(0x46, true, false, false, false)}}},
        {"keypad Enter",
         {Key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)},
         {{WM_KEYDOWN, VK_RETURN, Data(0x1C, true, false, false, false)},
          {WM_CHAR, 13, Data(0x1C, true, false, false, false)}}},
        {"Alt+D: system key and character; Alt released after it is an ordinary key",
         {Key(SDL_SCANCODE_LALT, SDLK_LALT, la), Key(SDL_SCANCODE_D, SDLK_d, la), Text("d"),
          Key(SDL_SCANCODE_D, SDLK_d, la, false), Key(SDL_SCANCODE_LALT, SDLK_LALT, 0, false)},
         {{WM_SYSKEYDOWN, VK_MENU, D(0x38, true)},
          {WM_SYSKEYDOWN, 'D', D(0x20, true)},
          {WM_SYSCHAR, 'd', D(0x20, true)},
          {WM_SYSKEYUP, 'D', U(0x20, true)},
          {WM_KEYUP, VK_MENU, U(0x38)}}},
        {"Alt alone is a system key both ways",
         {Key(SDL_SCANCODE_LALT, SDLK_LALT, la), Key(SDL_SCANCODE_LALT, SDLK_LALT, 0, false)},
         {{WM_SYSKEYDOWN, VK_MENU, D(0x38, true)}, {WM_SYSKEYUP, VK_MENU, U(0x38)}}},
        {"Alt+Enter",
         {Key(SDL_SCANCODE_RETURN, SDLK_RETURN, la)},
         {{WM_SYSKEYDOWN, VK_RETURN, D(0x1C, true)}, {WM_SYSCHAR, 13, D(0x1C, true)}}},
        {"Ctrl+Alt+X: nothing typed", {Key(SDL_SCANCODE_X, SDLK_x, lc | la)}, {{WM_KEYDOWN, 'X', D(0x2D, true)}}},
        {"AltGr: the Polish programmer's letters",
         {Key(SDL_SCANCODE_RALT, SDLK_RALT, ra), Key(SDL_SCANCODE_A, SDLK_a, ra), Text("ą"),
          Key(SDL_SCANCODE_E, SDLK_e, ra), Text("ę"), Key(SDL_SCANCODE_L, SDLK_l, ra), Text("ł"),
          Key(SDL_SCANCODE_Z, SDLK_z, ra | ls), Text("Ż")},
         {{WM_KEYDOWN, VK_MENU, Data(0x38, true, false, false, false)},
          {WM_KEYDOWN, 'A', D(0x1E)},
          {WM_CHAR, 0x0105, D(0x1E)},
          {WM_KEYDOWN, 'E', D(0x12)},
          {WM_CHAR, 0x0119, D(0x12)},
          {WM_KEYDOWN, 'L', D(0x26)},
          {WM_CHAR, 0x0142, D(0x26)},
          {WM_KEYDOWN, 'Z', D(0x2C)},
          {WM_CHAR, 0x017B, D(0x2C)}}},
        {"a character outside the BMP: a surrogate pair",
         {Key(SDL_SCANCODE_E, SDLK_e), Text("\xF0\x9F\x98\x80")},
         {{WM_KEYDOWN, 'E', D(0x12)}, {WM_CHAR, 0xD83D, D(0x12)}, {WM_CHAR, 0xDE00, D(0x12)}}},
        {"an input method's text, of no key",
         {Key(SDL_SCANCODE_A, SDLK_a), Key(SDL_SCANCODE_A, SDLK_a, 0, false), Text("日本")},
         {{WM_KEYDOWN, 'A', D(0x1E)}, {WM_KEYUP, 'A', U(0x1E)}, {WM_CHAR, 0x65E5, 1}, {WM_CHAR, 0x672C, 1}}},
        {"an input method's text after a modifier",
         {Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, ls), Text("é")},
         {{WM_KEYDOWN, VK_SHIFT, D(0x2A)}, {WM_CHAR, 0xE9, 1}}},
        {"malformed UTF-8 is skipped",
         {Text("a\xC3(\xFF"
               "b")},
         {{WM_CHAR, 'a', 1}, {WM_CHAR, '(', 1}, {WM_CHAR, 'b', 1}}},
        {"a held key: key-downs with bit 30 and their characters, one key-up",
         {Key(SDL_SCANCODE_R, SDLK_r), Text("r"),
          [] {
              SDL_Event e = Key(SDL_SCANCODE_R, SDLK_r);
              e.key.repeat = 1;
              return e;
          }(),
          Text("r"), Key(SDL_SCANCODE_R, SDLK_r), Text("r"), Key(SDL_SCANCODE_R, SDLK_r, 0, false)},
         {{WM_KEYDOWN, 'R', D(0x13)},
          {WM_CHAR, 'r', D(0x13)},
          {WM_KEYDOWN, 'R', D(0x13, false, true)},
          {WM_CHAR, 'r', D(0x13, false, true)},
          // Down already, whether or not SDL marked it a repeat.
          {WM_KEYDOWN, 'R', D(0x13, false, true)},
          {WM_CHAR, 'r', D(0x13, false, true)},
          {WM_KEYUP, 'R', U(0x13)}}},
        {"keys without a code give nothing",
         {Key(SDL_SCANCODE_KP_EQUALS, SDLK_KP_EQUALS), Key(SDL_SCANCODE_MUTE, SDLK_MUTE)},
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Messages(c.in), c.out) << c.name;
}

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
    const LPARAM all = KEYDATA_SHIFT | KEYDATA_CTRL | KEYDATA_ALT | KEYDATA_ALTGR | KEYDATA_SUPER;
    for (const auto& c : cases) {
        const auto out = Translate(Key(SDL_SCANCODE_Q, SDLK_q, c.mod));
        ASSERT_GE(out.size(), 1u);
        const LPARAM l = out[0].message.LParam;
        EXPECT_EQ(l & all, c.bits) << "mod " << c.mod;
        EXPECT_EQ(KeyDataToShiftState(l), c.shift) << "mod " << c.mod;
        EXPECT_EQ(out[0].message.WParam, unsigned('Q'));
    }
    EXPECT_EQ(KeyDataToShiftState(ShiftStateToKeyData(S{ssAltGr} | S{ssSuper})), S{ssAltGr} | S{ssSuper});
}

// A dead key: its character is the accent, as WM_DEADCHAR between its
// key-down and key-up; the next key's text carries the accented letter.
TEST(KeyTranslation, DeadKeys) {
    EventTranslator t;
    std::vector<Msg> out;
    auto take = [&out](const std::vector<RoutedMessage>& routed) {
        for (const RoutedMessage& r : routed) {
            EXPECT_EQ(r.windowId, 7u);
            out.push_back({r.message.Msg, r.message.WParam, r.message.LParam & kWindowsBits});
        }
    };
    const LPARAM grave = Data(0x29, false, false, false, false), a = Data(0x1E, false, false, false, false);
    take(t.Translate(Key(SDL_SCANCODE_GRAVE, 0x40000000), {}));
    take(t.DeadKey(0x60));
    take(t.Translate(Key(SDL_SCANCODE_GRAVE, 0x40000000, KMOD_NONE, false), {}));
    // A release with no key-down of its own before it says nothing.
    take(t.DeadKey(0x60));
    take(t.Translate(Key(SDL_SCANCODE_A, SDLK_a), {}));
    take(t.Translate(Text("à"), {}));
    // With Alt, the system form.
    take(t.Translate(Key(SDL_SCANCODE_APOSTROPHE, 0x40000000, KMOD_LALT), {}));
    take(t.DeadKey(0xB4));
    EXPECT_EQ(out, (std::vector<Msg>{{WM_KEYDOWN, VK_OEM_3, grave},
                                     {WM_DEADCHAR, 0x60, grave},
                                     {WM_KEYUP, VK_OEM_3, Data(0x29, false, false, true, true)},
                                     {WM_KEYDOWN, 'A', a},
                                     {WM_CHAR, 0xE0, a},
                                     {WM_SYSKEYDOWN, VK_OEM_7, Data(0x28, false, true, false, false)},
                                     {WM_SYSDEADCHAR, 0xB4, Data(0x28, false, true, false, false)}}));
}

// GetKeyState's view: either hand's code down while one of the two keys is,
// each hand on its own, the lock keys' toggles, the mouse buttons.
TEST(KeyTranslation, KeyStates) {
    EventTranslator t;
    const platform::KeyStates& k = t.Keys();
    auto down = [&k](unsigned vk) { return (k.Get(static_cast<int>(vk)) & 0x8000) != 0; };
    t.Translate(Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), {});
    t.Translate(Key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_SHIFT), {});
    EXPECT_TRUE(down(VK_SHIFT) && down(VK_LSHIFT) && down(VK_RSHIFT));
    EXPECT_LT(k.Get(VK_SHIFT), 0);  // the high bit of a SHORT
    t.Translate(Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_RSHIFT, false), {});
    EXPECT_TRUE(down(VK_SHIFT) && !down(VK_LSHIFT) && down(VK_RSHIFT));
    t.Translate(Key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_NONE, false), {});
    EXPECT_FALSE(down(VK_SHIFT) || down(VK_RSHIFT));
    const struct {
        SDL_Scancode sc;
        unsigned hand, either;
    } hands[] = {{SDL_SCANCODE_RCTRL, VK_RCONTROL, VK_CONTROL},
                 {SDL_SCANCODE_LCTRL, VK_LCONTROL, VK_CONTROL},
                 {SDL_SCANCODE_LALT, VK_LMENU, VK_MENU},
                 {SDL_SCANCODE_RALT, VK_RMENU, VK_MENU}};
    for (const auto& h : hands) {
        t.Translate(Key(h.sc, SDLK_UNKNOWN), {});
        EXPECT_TRUE(down(h.hand) && down(h.either)) << h.hand;
        EXPECT_FALSE(down(h.hand ^ 1u)) << h.hand;
        t.Translate(Key(h.sc, SDLK_UNKNOWN, KMOD_NONE, false), {});
        EXPECT_FALSE(down(h.hand) || down(h.either)) << h.hand;
    }
    // The locks as SDL reports them with each key, and a press toggles.
    t.Translate(Key(SDL_SCANCODE_Q, SDLK_q, KMOD_CAPS | KMOD_SCROLL), {});
    EXPECT_EQ(k.Get(VK_CAPITAL) & 1, 1);
    EXPECT_EQ(k.Get(VK_NUMLOCK) & 1, 0);
    EXPECT_EQ(k.Get(VK_SCROLL) & 1, 1);
    EXPECT_TRUE(down('Q'));
    const SHORT before = k.Get('W') & 1;
    t.Translate(Key(SDL_SCANCODE_W, SDLK_w), {});
    t.Translate(Key(SDL_SCANCODE_W, SDLK_w, KMOD_NONE, false), {});
    EXPECT_NE(k.Get('W') & 1, before);
    EXPECT_FALSE(down('W'));
    // Mouse buttons.
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    for (Uint8 button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2}) {
        b.button.button = button;
        b.button.x = 10 * button;  // no double clicks
        t.Translate(b, {});
    }
    for (unsigned vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2}) EXPECT_TRUE(down(vk)) << vk;
    b.type = SDL_MOUSEBUTTONUP;
    b.button.button = SDL_BUTTON_X2;
    t.Translate(b, {});
    EXPECT_FALSE(down(VK_XBUTTON2));
    EXPECT_TRUE(down(VK_XBUTTON1));
    EXPECT_EQ(k.Get(-1), 0);
    EXPECT_EQ(k.Get(256), 0);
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

TEST(MouseTranslation, ButtonsFlagsAndCoordinates) {
    EventTranslator t;
    TMessage m = One(t, Button(true, SDL_BUTTON_LEFT, 10, 20));
    EXPECT_EQ(m.Msg, WM_LBUTTONDOWN);
    EXPECT_EQ(m.WParam, MK_LBUTTON);
    EXPECT_EQ(m.LParam, MAKELPARAM(10, 20));

    // Shift and Ctrl as of the events translated, either hand.
    t.Translate(Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), {});
    t.Translate(Key(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_LSHIFT | KMOD_RCTRL), {});
    const TranslateEnv shiftCtrl;
    m = One(t, Button(true, SDL_BUTTON_MIDDLE, 11, 21), shiftCtrl);
    EXPECT_EQ(m.Msg, WM_MBUTTONDOWN);
    EXPECT_EQ(m.WParam, MK_LBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL);

    m = One(t, Motion(SDL_BUTTON_LMASK | SDL_BUTTON_MMASK, 30, 40), shiftCtrl);
    EXPECT_EQ(m.Msg, WM_MOUSEMOVE);
    EXPECT_EQ(m.WParam, MK_LBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL);
    EXPECT_EQ(m.LParam, MAKELPARAM(30, 40));

    t.Translate(Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_RCTRL, false), {});
    t.Translate(Key(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_NONE, false), {});
    // The released button is no longer in its own up message.
    m = One(t, Button(false, SDL_BUTTON_MIDDLE, 31, 41));
    EXPECT_EQ(m.Msg, WM_MBUTTONUP);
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

TEST(MouseTranslation, PositionsInClientPixelsOnAScaledOutput) {
    EventTranslator t;
    // A window of 400 x 300 units drawn at 800 x 600 pixels (scale 2), and
    // one at 1.5.
    TranslateEnv twice;
    twice.drawableWidth = 800, twice.drawableHeight = 600, twice.unitsWidth = 400, twice.unitsHeight = 300;
    EXPECT_EQ(One(t, Button(true, SDL_BUTTON_LEFT, 10, 20), twice).LParam, MAKELPARAM(20, 40));
    EXPECT_EQ(One(t, Motion(SDL_BUTTON_LMASK, 399, -3), twice).LParam, MAKELPARAM(798, -6));
    EXPECT_EQ(One(t, Button(false, SDL_BUTTON_LEFT, 200, 150), twice).LParam, MAKELPARAM(400, 300));
    TranslateEnv half;
    half.drawableWidth = 600, half.drawableHeight = 450, half.unitsWidth = 400, half.unitsHeight = 300;
    EXPECT_EQ(One(t, Motion(0, 3, -1), half).LParam, MAKELPARAM(4, -2));
    // Unscaled, or no window known: as SDL gives them.
    TranslateEnv same;
    same.drawableWidth = same.unitsWidth = 640, same.drawableHeight = same.unitsHeight = 480;
    EXPECT_EQ(One(t, Motion(0, 7, 9), same).LParam, MAKELPARAM(7, 9));
    EXPECT_EQ(One(t, Motion(0, 7, 9)).LParam, MAKELPARAM(7, 9));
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
        t.Translate(Key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT), {});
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
